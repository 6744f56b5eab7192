#include "outline/GanttState.h"

#include "document/MindMapDoc.h"
#include "outline/GantView.h"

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
    if (!pTask || pTask->IsSummary() || (bNoMilestone && pTask->IsMilestone()))
        return nullptr;
    return pTask;
}
