/*
 * Builds the task list pane of a Gantt window and keeps its rows level with the chart beside it.
 * CreateGrid adds the states and the task columns to a new grid, styles it and stores it in
 * m_pGrid, which the update and scroll handlers then work on. The parent frame, reached as
 * IGanttPanes, is asked about vertical movement: the scroll bar handler gets a position from it
 * and applies it through ScrollGridTo, while the wheel handler asks it to scroll the panes. Zoom,
 * print and fit requests go to the chart, which is found through the document.
 */
#include "gantt/GanttOutlineView.h"

#include "document/MindMapDoc.h"
#include "gantt/GantView.h"
#include "gantt/GanttOutlineGridCtrl.h"
#include "gantt/GridCellTaskIndex.h"
#include "gantt/GridCellTaskIndicator.h"
#include "gantt/GridCellTaskPredecessors.h"
#include "gantt/IGanttPanes.h"
#include "gantt/StateGanttStandard.h"
#include "outline/GridCellBranchPicture.h"
#include "outline/GridCellComment.h"
#include "outline/GridCellIcons.h"
#include "outline/GridCellResources.h"
#include "outline/GridCellTaskDuration.h"
#include "outline/GridCellTaskFinishTime.h"
#include "outline/GridCellTaskResourceNames.h"
#include "outline/GridCellTaskStartTime.h"
#include "outline/GridCellTreeCtrl.h"
#include "outline/StateOutlineFindReplace.h"
#include "outline/StateOutlineMoveBranches.h"
#include "outline/StateSpellCheckManagerOutline.h"
#include "res/OutlineRes.h"
#include "res/TasksRes.h"
#include "res/resource.h"
#include "states/IMapFrame.h"
#include "states/StateConvertDocument.h"
#include "states/StateOutdentIndent.h"
#include "states/StateUndoRedo.h"

#include <NdBase/BaseNode.h>

#include <cstring>
#include <memory>

IMPLEMENT_DYNCREATE(CGanttOutlineView, COutlineView)

BEGIN_MESSAGE_MAP(CGanttOutlineView, COutlineView)
ON_MESSAGE(WM_GANTT_FIRST_ROW, OnFirstRow)
ON_MESSAGE(WM_NODARA_ZOOM, OnZoomRequest)
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

// The negative height asks GDI for a character height of 11 pixels, not a cell height. The
// structure starts zeroed and the copy leaves out the last byte, so a face name that is too long
// is cut and still ends in a null.
LOGFONT GanttOutlineViewFont(const char* pszFace, LONG weight)
{
    LOGFONT lf{};
    lf.lfHeight = -11;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    std::strncpy(lf.lfFaceName, pszFace, sizeof(lf.lfFaceName) - 1);
    return lf;
}

} // namespace

CGanttOutlineView::CGanttOutlineView()
{
    // CreateGrid passes this key to LoadColumnState, so it has to be in place before the grid is
    // made.
    m_strColumnStateKey = "GanttOutlineState";
}

// Null until CreateGrid has succeeded, and also when m_pGrid holds another class of grid, so
// callers have to test the result.
CGanttOutlineGridCtrl* CGanttOutlineView::GetGanttGrid() const
{
    return dynamic_cast<CGanttOutlineGridCtrl*>(m_pGrid);
}

// Null when the parent frame does not implement IGanttPanes; the scroll bar handler then does
// nothing, and the wheel handler goes straight to the base class.
IGanttPanes* CGanttOutlineView::GetPanes() const
{
    return dynamic_cast<IGanttPanes*>(GetParentFrame());
}

// Returns false when a grid exists already or its window cannot be created. In the second case the
// unique pointer destroys the half-made grid and m_pGrid stays null.
bool CGanttOutlineView::CreateGrid()
{
    if (m_pGrid)
        return false;
    auto* pDocument = dynamic_cast<CMindMapBaseDoc*>(m_pDocument);
    auto pGrid = std::make_unique<CGanttOutlineGridCtrl>();
    // The qualified name picks the state manager's one-argument SetDocument. The grid's own
    // two-argument version is called further down, once the columns have been added.
    pGrid->CStateManager::SetDocument(pDocument);
    pGrid->AddHook(new CStateUndoRedo);
    pGrid->AddHook(new CStateOutlineFindReplace);
    pGrid->AddHook(new CStateSpellCheckManagerOutline);
    pGrid->AddHook(new CStateOutlineMoveBranches);
    pGrid->AddHook(new CStateOutdentIndent);
    pGrid->AddHook(new CStateGanttStandard);
    CRect client;
    GetClientRect(&client);
    if (!pGrid->Create(client, this, IDC_OUTLINE_GRID,
                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP))
        return false;
    pGrid->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);

    // One entry per column, added in this order. The small picture columns use one class for
    // heading and cells, while the text columns pair a plain heading cell with their own cell
    // class. Entry and Task Name are the two that are shown and not hideable.
    struct Column
    {
        CRuntimeClass* pHeading;
        CRuntimeClass* pCell;
        UINT nHeading;
        BOOL bShown, bHideable;
        int nWidth;
    };
    // The small ones start hidden. The grid keeps fixed columns apart from its column types,
    // so the task list's leading columns scroll with the others.
    const Column columns[] = {
        {RUNTIME_CLASS(CGridCellTaskIndex), RUNTIME_CLASS(CGridCellTaskIndex), IDS_PRED_ENTRY, TRUE,
         FALSE, 40},
        {RUNTIME_CLASS(CGridCellBranchPicture), RUNTIME_CLASS(CGridCellBranchPicture),
         IDS_OUTLINE_BRANCH_PICTURE, FALSE, TRUE, 24},
        {RUNTIME_CLASS(CGridCellComment), RUNTIME_CLASS(CGridCellComment), IDS_OUTLINE_COMMENT,
         FALSE, TRUE, 24},
        {RUNTIME_CLASS(CGridCellResources), RUNTIME_CLASS(CGridCellResources),
         IDS_OUTLINE_ATTACHED_OBJECTS, FALSE, TRUE, 24},
        {RUNTIME_CLASS(CGridCellIcons), RUNTIME_CLASS(CGridCellIcons), IDS_OUTLINE_ICONS, FALSE,
         TRUE, 24},
        {RUNTIME_CLASS(CGridCellTaskIndicator), RUNTIME_CLASS(CGridCellTaskIndicator),
         IDS_OUTLINE_TASK_INDICATORS, FALSE, TRUE, 24},
        {RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTreeCtrl), IDS_PRED_TASK_NAME, TRUE,
         FALSE, 200},
        {RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskDuration), IDS_OUTLINE_TASK_DURATION,
         FALSE, TRUE, 0},
        {RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskStartTime), IDS_OUTLINE_TASK_START,
         FALSE, TRUE, 0},
        {RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskFinishTime), IDS_OUTLINE_TASK_END,
         FALSE, TRUE, 0},
        {RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskPredecessors),
         IDS_OUTLINE_TASK_PREDECESSORS, TRUE, TRUE, 100},
        {RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskResourceNames),
         IDS_OUTLINE_TASK_RESOURCES, TRUE, TRUE, 100},
    };
    for (const Column& c : columns)
        pGrid->AddColumn(
            new CGridColumn(c.pHeading, c.pCell, c.nHeading, c.bShown, c.bHideable, c.nWidth));
    pGrid->SetDocument(pDocument, 0);

    pGrid->SetGridBkColor(RGB(255, 255, 255));
    const LOGFONT heading = GanttOutlineViewFont("Verdana", FW_BOLD);
    const LOGFONT normal = GanttOutlineViewFont("Arial", FW_NORMAL);
    // The heading row draws on two default cells, one for ordinary columns and one for the corner
    // over fixed columns. Both get the same look, so the heading stays uniform.
    for (BOOL bFixedCol : {FALSE, TRUE}) {
        CGridCellBase* pHeading = pGrid->GetDefaultCell(TRUE, bFixedCol);
        pHeading->SetBackClr(RGB(61, 67, 91));
        pHeading->SetTextClr(RGB(255, 255, 255));
        pHeading->SetFont(&heading);
    }
    pGrid->GetDefaultCell(FALSE, FALSE)->SetFont(&normal);
    pGrid->GetDefaultCell(FALSE, TRUE)->SetBackClr(RGB(236, 237, 239));
    pGrid->UpdateColumns();
    pGrid->SetRowHeight(0, CGanttOutlineGridCtrl::kHeadingHeight);
    // Comes after the columns and their default widths are set, so that a stored layout is applied
    // over the defaults and not the other way round.
    pGrid->LoadColumnState(m_strColumnStateKey);
    // Until here m_pGrid is null, so an update that arrives during the setup finds no grid and
    // leaves the half-built one alone.
    m_pGrid = pGrid.release();
    // While the document is switching views the rows stay empty here, for the reason given in
    // OnUpdate.
    if (pDocument && !pDocument->IsMakingSwitchedViews())
        m_pGrid->Refill(dynamic_cast<CBaseNode*>(pDocument->GetDrawNode()));
    m_pGrid->EnableScrollBars(SB_BOTH);
    return true;
}

void CGanttOutlineView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    // The task columns stay whatever the time type, and the grid refills itself on the
    // document's notices: an update a notice sends (the grid's refill comes right after the
    // views') or the first update of a switch's new window (the switch's notice fills it) leaves
    // the rows as they are.
    auto* pDocument = dynamic_cast<CMindMapBaseDoc*>(m_pDocument);
    // A time type of zero prevents the refill as well. The repaint below does not depend on these
    // tests, so rows that are kept are still drawn again.
    if (m_pGrid && pDocument && pDocument->GetTimeType()
        && lHint != CMindMapBaseDoc::NOTICE_MODIFIED && !pDocument->IsMakingSwitchedViews())
        m_pGrid->Refill(dynamic_cast<CBaseNode*>(pDocument->GetDrawNode()));
    if (m_pGrid && m_pGrid->GetSafeHwnd())
        m_pGrid->Invalidate(TRUE);
}

// A command is offered to the view switch first, then to the chart if it is a zoom or print
// command, and last to the outline view. The chart's answer is final even when it is FALSE; only
// without a chart do these commands fall through. The notification code is passed on unchanged, so
// the chart also answers the requests that enable or grey these items.
BOOL CGanttOutlineView::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                                 AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // View Map as, with the way back to the map.
    if (CStateConvertDocument::RouteViewCommand(this, IDocumentView::VIEW_GANTT, nID, nCode, pExtra,
                                                pHandlerInfo))
        return TRUE;
    // The time scale's commands belong to the chart beside the list, and so does printing,
    // which prints the list with the chart.
    if (nID == ID_ZOOM_IN || nID == ID_ZOOM_OUT || nID == ID_FILE_PRINT
        || nID == ID_FILE_PRINT_PREVIEW || nID == ID_FILE_PRINT_DIRECT) {
        auto* pDocument = dynamic_cast<CMindMapDoc*>(m_pDocument);
        if (CView* pChart = pDocument ? pDocument->GetGanttView() : nullptr)
            return pChart->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    return COutlineView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CGanttOutlineView::ScrollGridTo(int pos)
{
    CGanttOutlineGridCtrl* pGrid = GetGanttGrid();
    if (!pGrid || !pGrid->GetSafeHwnd())
        return;
    // With the flag on, SetScrollPos32 would report this move as the list's own and the chart
    // would be moved in turn. The repaint is forced at once, so the list is already drawn at its
    // new place when the flag goes back on.
    pGrid->SetScrollSync(false);
    pGrid->SetScrollPos32(SB_VERT, pos, TRUE);
    pGrid->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    pGrid->SetScrollSync(true);
}

LRESULT CGanttOutlineView::OnFirstRow(WPARAM wParam, LPARAM)
{
    // The message carries a row index and the grid scrolls in pixels: row 4 becomes 4 * 19 = 76.
    // This holds only while the task rows keep the height kRowHeight.
    ScrollGridTo(static_cast<int>(wParam) * CGanttOutlineGridCtrl::kRowHeight);
    return 1;
}

// The frame works out the new position from the scroll code, the row height and the visible height
// of the grid. An unchanged position is dropped, which spares the full repaint in ScrollGridTo.
void CGanttOutlineView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    IGanttPanes* pFrame = GetPanes();
    CGanttOutlineGridCtrl* pGrid = GetGanttGrid();
    if (!pFrame || !pGrid || !pGrid->GetSafeHwnd())
        return;
    CRect client;
    pGrid->GetClientRect(&client);
    const int pos = pFrame->ComputeScrollPos(static_cast<int>(nSBCode), static_cast<int>(nPos),
                                             CGanttOutlineGridCtrl::kRowHeight, client.Height());
    if (pos != pGrid->GetScrollPos32(SB_VERT))
        ScrollGridTo(pos);
}

BOOL CGanttOutlineView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (IGanttPanes* pFrame = GetPanes()) {
        // Only the sign of the wheel delta counts: each message moves three rows, 57 pixels. From
        // position 190, turning away from the user asks for 133 and turning towards the user for
        // 247. The sum is not limited here, so it can be negative near the top.
        const int rows = 3 * CGanttOutlineGridCtrl::kRowHeight;
        pFrame->ScrollPanesTo(pFrame->GetScrollPos() + (zDelta > 0 ? -rows : rows));
    }
    return COutlineView::OnMouseWheel(nFlags, zDelta, pt);
}

LRESULT CGanttOutlineView::OnZoomRequest(WPARAM, LPARAM lParam)
{
    // Fit to Screen reaches the active pane, which is this list.
    auto* pDocument = dynamic_cast<CMindMapDoc*>(m_pDocument);
    auto* pChart = pDocument ? dynamic_cast<CGantView*>(pDocument->GetGanttView()) : nullptr;
    // Only a request with lParam 1 is acted on; other zoom requests end here without effect.
    if (pChart && lParam == 1)
        pChart->FitToProject();
    return 0;
}
