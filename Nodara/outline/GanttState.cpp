/*
 * Common ground for the mouse states of the Gantt chart: finding the view, turning mouse positions
 * into chart points, capturing the mouse, saving undo steps and showing drag information. The
 * state manager is expected to be a CGantView, and most helpers quietly do nothing or return an
 * empty result when it is not. The task being worked on is held by object ID and looked up again
 * through the view on each GetTask call, so callers must be ready for null.
 */
#include "outline/GanttState.h"

#include "document/MindMapDoc.h"
#include "outline/GantView.h"
#include "res/OutlineRes.h"
#include "tasks/DurationFormatter.h"
#include "tasks/TaskInfoDlg.h"

#include <NdBase/Node.h>
#include <NdBase/TaskTimeInfo.h>

void CGanttState::SetTask(CTaskTimeInfo* pTask)
{
    m_taskId = pTask ? pTask->GetObjectId() : ID_NULL_OBJECT;
}

CTaskTimeInfo* CGanttState::GetTask() const
{
    CGantView* pView = GetGanttView();
    return pView ? pView->FindTask(m_taskId) : nullptr;
}

CGantView* CGanttState::GetGanttView() const
{
    return dynamic_cast<CGantView*>(GetStateManager());
}

CPoint CGanttState::ToChartPoint(CPoint point) const
{
    // Only y is shifted, by the rows scrolled away: a client y of 30 with an offset of 190 is
    // chart y 220. Bars must be compared with chart points, not client points.
    if (CGantView* pView = GetGanttView())
        point.y += pView->GetRowScrollOffset();
    return point;
}

CPoint CGanttState::GetCursorPoint() const
{
    CPoint point(0, 0);
    CGantView* pView = GetGanttView();
    if (!pView || !pView->GetSafeHwnd())
        return point;
    ::GetCursorPos(&point);
    pView->ScreenToClient(&point);
    return ToChartPoint(point);
}

CGanttState* CGanttState::FindState(const char* pszClassName) const
{
    return dynamic_cast<CGanttState*>(LookupState(pszClassName));
}

void CGanttState::Capture(bool bCapture) const
{
    CGantView* pView = GetGanttView();
    // Capture is released only if this view holds it, so another window's capture is left alone.
    if (bCapture && pView && pView->GetSafeHwnd())
        ::SetCapture(pView->GetSafeHwnd());
    else if (!bCapture && pView && ::GetCapture() == pView->GetSafeHwnd())
        ::ReleaseCapture();
}

void CGanttState::SaveUndo(UINT nDescription) const
{
    CGantView* pView = GetGanttView();
    CMindMapDoc* pDocument = pView ? pView->GetMapDocument() : nullptr;
    if (!pDocument)
        return;
    if (pDocument->IsUndoEnabled()) {
        // Changed objects are brought up to date before the state is saved, so that the undo step
        // includes them. With undo off, the view is only repainted.
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(nDescription));
    } else if (pView->GetSafeHwnd()) {
        pView->Invalidate();
    }
}

CTaskTimeInfo* CGanttState::HoveredBar(bool bNoMilestone) const
{
    CGantView* pView = GetGanttView();
    CTaskTimeInfo* pTask = pView ? pView->GetHoveredTask() : nullptr;
    // Summary tasks are never offered for dragging; milestones are left out only when the caller
    // asks for it.
    if (!pTask || pTask->IsSummary() || (bNoMilestone && pTask->IsMilestone()))
        return nullptr;
    return pTask;
}

CString CGanttState::FormatDragInfo(CTaskTimeInfo* pTask, const CTimeTask& start,
                                    const CTimeTask& end, const CTimeSpanTask& duration) const
{
    CGantView* pView = GetGanttView();
    CMindMapDoc* pDocument = pView ? pView->GetMapDocument() : nullptr;
    if (!pTask || !pDocument)
        return CString();
    const CDurationFormatter formatter;
    const int code = pTask->GetDurationFormat();
    const double value = formatter.SpanToUnits(duration, code, pTask->GetProject());
    CString units;
    units.Format("%d %s", static_cast<int>(value), formatter.FormatUnit(value, code).GetString());
    CString text;
    // The resource text must hold exactly three %s places, filled in the order start, end,
    // duration; a translation that changes their number or order breaks the output.
    text.Format(pDocument->GetAppString(IDS_GANTT_DRAG_INFO).GetString(),
                pView->FormatDateText(start).GetString(), pView->FormatDateText(end).GetString(),
                units.GetString());
    return text;
}

void CGanttState::ShowInfoBox(const CString& text, int x, int y) const
{
    if (CGantView* pView = GetGanttView())
        pView->SetDragInfo(text, x, y);
}

void CGanttState::SelectOnly(CNode* pNode) const
{
    CGantView* pView = GetGanttView();
    CMindMapDoc* pDocument = pView ? pView->GetMapDocument() : nullptr;
    if (!pDocument || !pNode)
        return;
    // The selection is emptied first, so the toggle that follows leaves pNode as the only selected
    // object.
    pDocument->CSelectSet::Clear(false);
    pDocument->ToggleSelect(pNode, true);
}

void CGanttState::RunTaskDialog(CTaskRelation* pLink) const
{
    CGantView* pView = GetGanttView();
    if (!pView)
        return;
    CTaskInfoDlg dialog(pView, pView->GetMapDocument());
    // A link opens the dialog on page 1 with that link preset on the predecessors page. Both have
    // to be set before DoModal, which returns only when the dialog is closed.
    if (pLink) {
        dialog.m_nInitialPage = 1;
        dialog.GetPredecessorsPage().SetTaskObject(pLink);
    }
    dialog.DoModal();
}
