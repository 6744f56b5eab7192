/*
 * Links two tasks by a mouse drag. The gesture begins in LButtonDown() on a summary bar, or in
 * Start() when a bar move hands its task over; both set the source task and capture the mouse.
 * MouseMove() then tracks the pointer, and LButtonUp() validates the pair, adds the relation with
 * an undo step and ends the gesture. Apart from the drag, the state offers a menu for a link and
 * handles the command that edits the hovered one.
 */
#include "gantt/GanttStatePredecessor.h"

#include "document/MindMapDoc.h"
#include "gantt/GantView.h"
#include "res/OutlineRes.h"

#include <NdBase/IPlanEngine.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>

bool CGanttStatePredecessor::WantsActivation()
{
    if (IsOtherStateActive())
        return false;
    CGantView* pView = GetGanttView();
    CTaskTimeInfo* pHovered = pView ? pView->GetHoveredTask() : nullptr;
    // Summary bars cannot move, so dragging one links it.
    return (pHovered && pHovered->IsSummary()) || GetTask();
}

int CGanttStatePredecessor::DoSetCursor(UINT, UINT)
{
    if (!IsActive() && !WantsActivation())
        return 0;
    ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
    return 1;
}

void CGanttStatePredecessor::Activate(bool bActivate)
{
    m_bGesture = bActivate;
    Capture(bActivate);
    // The task has to go here because WantsActivation() accepts any task that is set; one left
    // behind would let the next press start a link from it.
    if (!bActivate)
        SetTask(nullptr);
    CGanttState::Activate(bActivate);
}

void CGanttStatePredecessor::Start(CTaskTimeInfo* pTask, CPoint chart)
{
    SetTask(pTask);
    // A null task clears the current one and leaves the state inactive.
    if (!pTask)
        return;
    const Gdiplus::Rect bar = pTask->GetGanttRect();
    // The line starts at the pointer's x but at the bar's vertical middle: a bar at y 40 with
    // height 16 gives y 48.
    m_lineStart = CPoint(chart.x, bar.Y + bar.Height / 2);
    m_last = m_lineStart;
    Activate(true);
}

int CGanttStatePredecessor::LButtonDown(UINT, CPoint& point)
{
    if (IsActive() || !WantsActivation())
        return 0;
    CGantView* pView = GetGanttView();
    // Without a set task, WantsActivation() has already found a hovered summary bar, so pView is
    // not null here.
    CTaskTimeInfo* pSource = GetTask() ? GetTask() : pView->GetHoveredTask();
    Start(pSource, ToChartPoint(point));
    return 1;
}

int CGanttStatePredecessor::MouseMove(UINT, CPoint& point)
{
    if (!IsActive())
        return 0;
    m_last = ToChartPoint(point);
    return 1;
}

int CGanttStatePredecessor::LButtonUp(UINT, CPoint&)
{
    if (!IsActive())
        return 0;
    CGantView* pView = GetGanttView();
    CTaskTimeInfo* pSource = GetTask();
    CTaskTimeInfo* pTarget = pView ? pView->GetHoveredTask() : nullptr;
    // A release over empty chart or over the source bar adds no link, yet the gesture still ends
    // below.
    if (pSource && pTarget && pTarget != pSource) {
        CMindMapDoc* pDocument = pView->GetMapDocument();
        // The relation is checked before it is added; a refused pair shows its reason and makes no
        // undo step.
        const unsigned long code = pDocument->ValidateTaskRelation(pSource, pTarget);
        if (code != TRE_VALID) {
            AfxMessageBox(pDocument->GetErrorDescription(code), MB_OK | MB_ICONEXCLAMATION);
        } else {
            pTarget->AddPredecessorTask(pSource, LT_FINISH_TO_START);
            SaveUndo(IDS_OUTLINE_PREDECESSOR_CHANGED);
        }
    }
    Activate(false);
    if (pView && pView->GetSafeHwnd())
        pView->Invalidate();
    return 1;
}

int CGanttStatePredecessor::ContextMenu(CWnd* pWnd, CPoint point)
{
    CGantView* pView = GetGanttView();
    if (!pView || !pView->GetSafeHwnd())
        return 0;
    if (point.x == -1 && point.y == -1) // from the keyboard: no link is under a position
        return CGanttState::ContextMenu(pWnd, point);
    CPoint client = point;
    pView->ScreenToClient(&client);
    if (ContextMenuAt(client) >= 0)
        return 0;
    ShowContextMenu(IDR_GANTT_POPUP_LINK, point);
    return 1;
}

BOOL CGanttStatePredecessor::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                                      AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nID != ID_GANTT_EDIT_LINK)
        return CGanttState::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
        return TRUE;
    }
    if (nCode != static_cast<int>(CN_COMMAND))
        return FALSE;
    CGantView* pView = GetGanttView();
    CTaskRelation* pLink = pView ? pView->GetHoveredRelation() : nullptr;
    CTaskTimeInfo* pTask = pLink ? pLink->GetSuccessorTask() : nullptr;
    if (pTask) {
        // The successor is selected first, so the dialog opens on the task that owns the link's
        // end.
        SelectOnly(pView->FindTaskNode(pTask->GetObjectId()));
        RunTaskDialog(pLink);
    }
    return TRUE;
}
