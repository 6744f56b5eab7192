/*
 * Lets the user change a task's duration by dragging the right end of its bar. LButtonDown stores
 * the task and activates the state, MouseMove only updates a preview strip, and LButtonUp computes
 * the new duration, writes it to the task and saves an undo step. Positions are compared as chart
 * points, so the scroll offset is added first.
 */
#include "outline/GanttStateTaskResize.h"

#include "document/MindMapDoc.h"
#include "outline/GantView.h"
#include "res/OutlineRes.h"
#include "tasks/TimeScaleUnits.h"

#include <NdBase/ProjectBase.h>
#include <NdBase/TaskTimeInfo.h>

#include <algorithm>

bool CGanttStateTaskResize::WantsActivation()
{
    return WantsActivationAt(GetCursorPoint());
}

bool CGanttStateTaskResize::WantsActivationAt(CPoint chart)
{
    if (IsOtherStateActive())
        return false;
    CTaskTimeInfo* pTask = HoveredBar(true);
    if (!pTask)
        return false;
    if (IsActive())
        return true;
    const Gdiplus::Rect bar = pTask->GetGanttRect();
    // The grip is the last 5 pixels: a bar at x 100 and 50 wide reacts from 145 to 149, since
    // Contains leaves out the right edge.
    return bar.Contains(chart.x, chart.y) && chart.x >= bar.GetRight() - 5;
}

int CGanttStateTaskResize::DoSetCursor(UINT, UINT)
{
    if (!IsActive() && !WantsActivation())
        return 0;
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
    return 1;
}

void CGanttStateTaskResize::Activate(bool bActivate)
{
    // Capture keeps the moves and the button release coming to the view even when the cursor
    // leaves it during the drag.
    Capture(bActivate);
    CGanttState::Activate(bActivate);
}

int CGanttStateTaskResize::LButtonDown(UINT, CPoint& point)
{
    const CPoint chart = ToChartPoint(point);
    if (IsActive() || !WantsActivationAt(chart))
        return 0;
    SetTask(HoveredBar(true));
    m_last = chart;
    Activate(true);
    return 1;
}

int CGanttStateTaskResize::MouseMove(UINT, CPoint& point)
{
    if (!IsActive())
        return 0;
    m_last = ToChartPoint(point);
    CGantView* pView = GetGanttView();
    if (CTaskTimeInfo* pTask = GetTask(); pTask && pView) {
        const Gdiplus::Rect bar = pTask->GetGanttRect();
        // The width is at least 1, so dragging to the left of the bar's start still leaves a thin
        // strip and never a negative width.
        pView->SetDragFeedback(Gdiplus::Rect(bar.X, bar.Y + 3, std::max(m_last.x - bar.X, 1), 10),
                               false);
    }
    return 1;
}

int CGanttStateTaskResize::LButtonUp(UINT, CPoint& point)
{
    if (!IsActive())
        return 0;
    CGantView* pView = GetGanttView();
    CTaskTimeInfo* pTask = GetTask();
    CMindMapDoc* pDocument = pView ? pView->GetMapDocument() : nullptr;
    CProjectBase* pCalendar = pDocument ? pDocument->GetProject() : nullptr;
    if (pTask && pCalendar) {
        // The end of the bottom-tier step under the cursor.
        const CString unit = pView->GetBottomUnit();
        CTimeTask end = pView->XToTime(ToChartPoint(point).x);
        SnapTimeToUnitStep(end, unit);
        end = AddUnitSteps(end, unit);
        const double start = pTask->GetStartTime();
        // An end at or before the start gives a span of zero, never a negative one. The calendar
        // then turns the span into working time, which is what the task stores.
        const double span = end.GetTime() > start ? end.GetTime() - start : 0.0;
        pTask->SetDuration(pCalendar->GetWorkingTime(CTimeTask(start), CTimeSpanTask(span)), true);
    }
    if (pView)
        pView->SetDragFeedback(Gdiplus::Rect(), false);
    Activate(false);
    SaveUndo(IDS_OUTLINE_TASK_DURATION_CHANGED);
    // The task is forgotten only after the undo step is saved, which leaves the state empty for
    // the next drag.
    SetTask(nullptr);
    if (pView && pView->GetSafeHwnd())
        pView->Invalidate();
    return 1;
}
