#include "gantt/GanttOutlineGridCtrl.h"

#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "gantt/IGanttPanes.h"
#include "outline/GridCellNdBase.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Container.h>
#include <NdBase/Node.h>

#include <cstring>

BEGIN_MESSAGE_MAP(CGanttOutlineGridCtrl, COutlineGridCtrl)
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kGanttOutlineSummaryColour = RGB(236, 237, 239);
constexpr const char* kGanttOutlineContainer = "GanttOutlineContainer";
// Wider than any screen: a stored width beyond it is damage, and the column sums would overflow.
constexpr int kGanttOutlineMaxColumnWidth = 10000;

LOGFONT GanttOutlineGridFont(LONG weight)
{
    LOGFONT lf{};
    lf.lfHeight = -11;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

} // namespace

CGanttOutlineGridCtrl::CGanttOutlineGridCtrl() = default;

bool CGanttOutlineGridCtrl::InsertNodeRows(int& nRow, CBaseNode* pNode)
{
    const int row = nRow;
    if (!COutlineGridCtrl::InsertNodeRows(nRow, pNode))
        return false;
    if (!dynamic_cast<CNode*>(pNode) || row >= GetRowCount())
        return true;
    // The outline's head-row styling gives way to the summary tasks'.
    const bool bSummary = !pNode->GetSubNodes().empty();
    const LOGFONT bold = GanttOutlineGridFont(FW_BOLD);
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (CGridCellNdBase* pCell = GetNdCell(row, c)) {
            pCell->SetBackClr(bSummary ? kGanttOutlineSummaryColour : CLR_DEFAULT);
            pCell->SetFont(bSummary ? &bold : nullptr);
        }
    }
    SetRowHeight(row, kRowHeight);
    return true;
}

bool CGanttOutlineGridCtrl::GetNumberingPrefix(CBaseNode*, CString& text)
{
    text.Empty();
    return false;
}

BOOL CGanttOutlineGridCtrl::SetScrollPos32(int nBar, int nPos, BOOL bRedraw)
{
    const int before = GetScrollPos32(SB_VERT);
    const BOOL result = COutlineGridCtrl::SetScrollPos32(nBar, nPos, bRedraw);
    // The frame's scroll comes back to this list through both panes, with the flag off; the
    // guard keeps a second list from starting another round meanwhile.
    static bool s_bPassing = false;
    if (nBar != SB_VERT || !m_bScrollSync || s_bPassing || GetScrollPos32(SB_VERT) == before)
        return result;
    auto* pFrame = dynamic_cast<IGanttPanes*>(GetParentFrame());
    if (!pFrame)
        return result;
    s_bPassing = true;
    const int pos = GetScrollPos32(SB_VERT);
    pFrame->ScrollPanesTo((pos + kRowHeight - 1) / kRowHeight * kRowHeight);
    s_bPassing = false;
    return result;
}

void CGanttOutlineGridCtrl::EnableScrollBars(int nBar, BOOL)
{
    // The chart's bar scrolls the rows. The horizontal bar stays, idle while the columns fit, so
    // the rows end as high as the chart's above its own bar and both panes reach the same last
    // row.
    if (nBar == SB_VERT || nBar == SB_BOTH)
        COutlineGridCtrl::EnableScrollBars(SB_VERT, FALSE);
    if (nBar == SB_HORZ || nBar == SB_BOTH)
        COutlineGridCtrl::EnableScrollBars(SB_HORZ, TRUE);
}

BOOL CGanttOutlineGridCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // The chart moves both panes by its rows.
    auto* pDocument = dynamic_cast<CMindMapDoc*>(GetDocument());
    if (CView* pChart = pDocument ? pDocument->GetGanttView() : nullptr)
        pChart->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(nFlags, zDelta), MAKELPARAM(pt.x, pt.y));
    return TRUE;
}

bool CGanttOutlineGridCtrl::IsWidthStored(int nType)
{
    return nType == 0 || nType == 6 || nType == 10 || nType == 11;
}

CString CGanttOutlineGridCtrl::GetColumnName(int nType) const
{
    const CGridColumn* pColumn = GetColumnType(nType);
    return pColumn && pColumn->m_pCellClass ? CString(pColumn->m_pCellClass->m_lpszClassName)
                                            : CString();
}

BOOL CGanttOutlineGridCtrl::LoadColumnState(LPCTSTR lpszKey)
{
    const BOOL bLoaded = COutlineGridCtrl::LoadColumnState(lpszKey);
    LoadDocumentColumnState(lpszKey);
    return bLoaded;
}

void CGanttOutlineGridCtrl::LoadDocumentColumnState(const CString& key)
{
    auto* pDocument = dynamic_cast<CMindMapBaseDoc*>(GetDocument());
    if (!pDocument)
        return;
    const bool bShown = GetDocumentApp().GetProfileInt(key, "LoadDocumentProperties", 1) != 0;
    CContainer* pContainer = pDocument->HasContainer(kGanttOutlineContainer)
                                 ? pDocument->GetContainer(kGanttOutlineContainer)
                                 : nullptr;
    for (int i = 0; i < GetColumnTypeCount(); ++i) {
        CGridColumn* pColumn = GetColumnType(i);
        const CString name = GetColumnName(i);
        if (IsWidthStored(i)) {
            int width = 0;
            if (!pContainer || !pContainer->GetProperty(name + "_ColWidth", width) || width < 0
                || width > kGanttOutlineMaxColumnWidth) {
                // Measured as the heading cell draws it (its bold font and margins), and one
                // pixel for the grid line: the bare text in the window's font cut the heading.
                const int col = GetGridColumnOfType(i);
                CGridCellBase* pHeading = col >= 0 && GetFixedRowCount() > 0
                                              ? GetCell(0, col)
                                              : GetDefaultCell(TRUE, FALSE);
                CClientDC dc(this);
                width = pHeading->GetTextExtent(pColumn->GetHeading(), &dc).cx + 1;
            }
            pColumn->m_nWidth = width;
            if (const int col = GetGridColumnOfType(i); col >= 0)
                SetColumnWidth(col, width);
        }
        int shown = 0;
        if (bShown && pContainer && pContainer->GetProperty(name + "_Show", shown))
            ShowColumn(i, shown != 0);
    }
}

void CGanttOutlineGridCtrl::SaveDocumentColumnState()
{
    auto* pDocument = dynamic_cast<CMindMapBaseDoc*>(GetDocument());
    CContainer* pContainer = pDocument ? pDocument->GetContainer(kGanttOutlineContainer) : nullptr;
    if (!pContainer)
        return;
    for (int i = 0; i < GetColumnTypeCount(); ++i) {
        const CString name = GetColumnName(i);
        const int col = GetGridColumnOfType(i);
        if (IsWidthStored(i)) {
            CComVariant width(
                static_cast<long>(col >= 0 ? GetColumnWidth(col) : GetColumnType(i)->m_nWidth));
            pContainer->SetProperty(name + "_ColWidth", width);
        }
        CComVariant shown(static_cast<long>(col >= 0 ? 1 : 0));
        pContainer->SetProperty(name + "_Show", shown);
    }
}

void CGanttOutlineGridCtrl::OnNotify(unsigned int code)
{
    COutlineGridCtrl::OnNotify(code);
    if (code == CMindMapBaseDoc::NOTICE_BEFORE_STEP || code == CMindMapBaseDoc::NOTICE_SAVING)
        SaveDocumentColumnState();
}
