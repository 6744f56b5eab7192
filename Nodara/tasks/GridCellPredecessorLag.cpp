#include "tasks/GridCellPredecessorLag.h"

#include "res/TasksRes.h"
#include "tasks/DurationFormatter.h"

#include <NdBase/TaskTimeInfo.h>

IMPLEMENT_DYNCREATE(CGridCellPredecessorLag, CGridCell)

CString CGridCellPredecessorLag::FormatLag(const LinkParseData& data)
{
    CDurationFormatter formatter;
    formatter.m_bAllowPercent = true;
    CProjectBase* pProject = data.m_pSuccessor ? data.m_pSuccessor->GetProject() : nullptr;
    const double value =
        formatter.SpanToUnits(CTimeSpanTask(data.m_dLag), data.m_nLagFormat, pProject);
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

void CGridCellPredecessorLag::OnEndEdit()
{
    CGridCell::OnEndEdit();
    if (!m_pData || !m_pData->m_pSuccessor)
        return;
    // Read as the duration edit reads its text: the estimate only with its mark.
    CDurationFormatter formatter;
    formatter.m_bAllowPercent = true;
    const double value = CDurationFormatter::ParseNumber(m_strText, 2);
    CString unit = m_strText;
    int code = formatter.ParseUnit(value, unit);
    CString mark;
    mark.LoadString(IDS_DURATION_ESTIMATED);
    if (mark.IsEmpty() || m_strText.Find(mark) < 0)
        code &= ~DF_ESTIMATED;
    m_pData->m_dLag =
        formatter.UnitsToSpan(value, code, m_pData->m_pSuccessor->GetProject()).GetTotalSeconds();
    m_pData->m_nLagFormat = code;
    Update(m_pData);
}
