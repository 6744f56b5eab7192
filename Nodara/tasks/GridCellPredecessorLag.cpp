/*
 * Shows a link's lag as text and writes an edited lag back to the row's LinkParseData. The record
 * holds the lag as a span value plus a unit code, so CDurationFormatter converts in both
 * directions, with the successor's project. Without a successor the cell is blank and read-only.
 */
#include "tasks/GridCellPredecessorLag.h"

#include "outline/InPlaceDurationEdit.h"
#include "res/TasksRes.h"
#include "tasks/DurationFormatter.h"

#include <NdBase/TaskTimeInfo.h>

#include <GridCtrl.h>

IMPLEMENT_DYNCREATE(CGridCellPredecessorLag, CGridCell)

CString CGridCellPredecessorLag::FormatLag(const LinkParseData& data)
{
    CDurationFormatter formatter;
    formatter.m_bAllowPercent = true;
    CProjectBase* pProject = data.m_pSuccessor ? data.m_pSuccessor->GetProject() : nullptr;
    const double value =
        formatter.SpanToUnits(CTimeSpanTask(data.m_dLag), data.m_nLagFormat, pProject);
    // The group bit also covers the code without a unit, hence the extra test. Percents join the
    // sign to the number, "50%"; others take a space, "2 days".
    const bool bPercent = (data.m_nLagFormat & DF_PERCENT_GROUP) && data.m_nLagFormat != DF_NONE;
    CString text;
    text.Format(bPercent ? "%s%s" : "%s %s",
                CDurationFormatter::FormatNumber(value, 2, true).GetString(),
                formatter.FormatUnit(value, data.m_nLagFormat).GetString());
    return text;
}

void CGridCellPredecessorLag::Update(LinkParseData* pData)
{
    m_pData = pData;
    if (!pData || !pData->m_pSuccessor) {
        SetState(GetState() | GVIS_READONLY);
        SetText("");
        return;
    }
    SetState(GetState() & ~GVIS_READONLY);
    SetText(FormatLag(*pData));
}

BOOL CGridCellPredecessorLag::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar)
{
    CGridCtrl* pGrid = GetGrid();
    if (!pGrid || !m_pData || !m_pData->m_pSuccessor)
        return FALSE;
    CDurationFormatter formatter;
    formatter.m_bAllowPercent = true;
    // The edit gets the value worked out anew from the record, since the cell's text is cut to two
    // decimals.
    const double value = formatter.SpanToUnits(
        CTimeSpanTask(m_pData->m_dLag), m_pData->m_nLagFormat, m_pData->m_pSuccessor->GetProject());
    m_bEditing = TRUE;
    auto* pEdit = new CInPlaceDurationEdit(pGrid, rect, 0, nID, nRow, nCol, CString(GetText()),
                                           nChar, value, m_pData->m_nLagFormat, true, true);
    if (!pEdit->GetSafeHwnd()) {
        delete pEdit;
        m_bEditing = FALSE;
        return FALSE;
    }
    m_pEditWnd = pEdit;
    return TRUE;
}

void CGridCellPredecessorLag::EndEdit()
{
    if (auto* pEdit = dynamic_cast<CInPlaceDurationEdit*>(m_pEditWnd))
        pEdit->EndEdit();
}

void CGridCellPredecessorLag::OnEndEdit()
{
    auto* pEdit = dynamic_cast<CInPlaceDurationEdit*>(m_pEditWnd);
    double value = 0;
    int code = DF_NONE;
    // The value is fetched before the base class ends the edit; afterwards pEdit is only tested
    // for null.
    if (pEdit)
        pEdit->GetDuration(value, code);
    CGridCell::OnEndEdit();
    if (!m_pData || !m_pData->m_pSuccessor)
        return;
    CDurationFormatter formatter;
    formatter.m_bAllowPercent = true;
    if (!pEdit) {
        // Read as the duration edit reads its text: the estimate only with its mark.
        value = CDurationFormatter::ParseNumber(m_strText, 2);
        // ParseUnit rewrites its argument, so it works on a copy and m_strText still holds the
        // mark searched for below.
        CString unit = m_strText;
        code = formatter.ParseUnit(value, unit);
        CString mark;
        mark.LoadString(IDS_DURATION_ESTIMATED);
        if (mark.IsEmpty() || m_strText.Find(mark) < 0)
            code &= ~DF_ESTIMATED;
    }
    m_pData->m_dLag =
        formatter.UnitsToSpan(value, code, m_pData->m_pSuccessor->GetProject()).GetTotalSeconds();
    m_pData->m_nLagFormat = code;
    // Writing the text anew from the record brings whatever was typed into the standard form.
    Update(m_pData);
}
