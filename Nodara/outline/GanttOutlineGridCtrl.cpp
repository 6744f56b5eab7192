/*
 * Adapts the outline grid to stand beside the Gantt chart. Rows are inserted by the base and then
 * restyled to the chart's height and the summary look, numbering is switched off, and the leading
 * columns are fixed. Vertical movement is left to others: the grid's own vertical bar stays
 * disabled and the mouse wheel is handed to the chart view.
 */
#include "outline/GanttOutlineGridCtrl.h"

#include "document/MindMapDoc.h"
#include "outline/GridCellNdBase.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>

#include <cstring>

BEGIN_MESSAGE_MAP(CGanttOutlineGridCtrl, COutlineGridCtrl)
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kGanttOutlineSummaryColour = RGB(236, 237, 239);

LOGFONT GanttOutlineGridFont(LONG weight)
{
    LOGFONT lf{};
    // A negative height asks for the character height, not the cell height.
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
    // The base takes nRow by reference and may move it on, so the node's own row is remembered
    // first.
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

void CGanttOutlineGridCtrl::EnableScrollBars(int nBar, BOOL bEnable)
{
    if (!bEnable || nBar == SB_HORZ) {
        COutlineGridCtrl::EnableScrollBars(nBar, bEnable);
        return;
    }
    // A request to enable the vertical bar turns it off instead; for SB_BOTH only the horizontal
    // bar is then enabled.
    COutlineGridCtrl::EnableScrollBars(SB_VERT, FALSE);
    if (nBar == SB_BOTH)
        COutlineGridCtrl::EnableScrollBars(SB_HORZ, TRUE);
}

void CGanttOutlineGridCtrl::UpdateColumns()
{
    COutlineGridCtrl::UpdateColumns();
    // Hidden types have no grid column: only the shown ones of the fixed group count.
    int fixed = 0;
    // With two of the six leading types hidden, four columns are fixed; counting all six would
    // freeze two ordinary columns as well.
    for (int i = 0; i < kFixedTypes && i < GetColumnTypeCount(); ++i)
        fixed += GetGridColumnOfType(i) >= 0 ? 1 : 0;
    SetFixedColumnCount(fixed);
}

BOOL CGanttOutlineGridCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // The chart moves both panes by its rows.
    auto* pDocument = dynamic_cast<CMindMapDoc*>(GetDocument());
    if (CView* pChart = pDocument ? pDocument->GetGanttView() : nullptr)
        pChart->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(nFlags, zDelta), MAKELPARAM(pt.x, pt.y));
    // The message counts as handled even without a chart, so the grid does not scroll by itself.
    return TRUE;
}
