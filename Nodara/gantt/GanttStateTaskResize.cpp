/*
 * Changes a task's duration by dragging the right end of its bar. A press within the edge strip
 * stores the task and captures the mouse; each move turns the pointer's x into a duration through
 * Prospect() and previews it, and the release repeats that calculation and stores the duration
 * with an undo step. The start stays fixed throughout.
 */
#include "gantt/GanttStateTaskResize.h"

#include "document/MindMapDoc.h"
#include "gantt/GantView.h"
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
    // During a drag the edge test is skipped, because the pointer soon leaves the strip.
    if (IsActive())
        return true;
    const Gdiplus::Rect bar = pTask->GetGanttRect();
    // The strip is the last five pixels inside the bar: for a bar from x 100 with width 60 it
    // covers 155 to 159, since Contains() excludes the right edge at 160.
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
    Capture(bActivate);
    CGanttState::Activate(bActivate);
}

int CGanttStateTaskResize::LButtonDown(UINT, CPoint& point)
{
    const CPoint chart = ToChartPoint(point);
    if (IsActive() || !WantsActivationAt(chart))
        return 0;
    SetTask(HoveredBar(true));
    m_press = m_last = chart;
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
        // Dragging left of the bar's start still leaves a band one pixel wide.
        const Gdiplus::Rect feedback(bar.X, bar.Y + 3, std::max(m_last.x - bar.X, 1), 10);
        CTimeTask end(0.0);
        CTimeSpanTask duration;
        if (Prospect(m_last.x, end, duration)) {
            // The end the task will have: where its new working time runs out, not the step's
            // end, which on a day scale would read as the next day.
            CProjectBase* pCalendar = pView->GetMapDocument()->GetProject();
            const double start = pTask->GetStartTime();
            ShowInfoBox(
                FormatDragInfo(pTask, CTimeTask(start),
                               pCalendar->GetFinishDate(start, duration, pTask->IsElapsed()),
                               duration),
                m_press.x, feedback.GetBottom() + 20);
        }
        pView->SetDragFeedback(feedback, false);
    }
    return 1;
}

// The duration is derived from the scale step under the pointer, so a resize always takes in the
// whole step.
bool CGanttStateTaskResize::Prospect(int x, CTimeTask& end, CTimeSpanTask& duration) const
{
    CGantView* pView = GetGanttView();
    CTaskTimeInfo* pTask = GetTask();
    CMindMapDoc* pDocument = pView ? pView->GetMapDocument() : nullptr;
    CProjectBase* pCalendar = pDocument ? pDocument->GetProject() : nullptr;
    if (!pTask || !pCalendar)
        return false;
    const CString unit = pView->GetBottomUnit();
    end = pView->XToTime(x);
    SnapTimeToUnitStep(end, unit);
    // One step is added after snapping so that the touched step counts: on a day scale, a pointer
    // at Wednesday 15:00 snaps to Wednesday 00:00 and ends at Thursday 00:00.
    end = AddUnitSteps(end, unit);
    const double start = pTask->GetStartTime();
    // An end at or before the start gives a span of zero rather than a negative one.
    const double span = end.GetTime() > start ? end.GetTime() - start : 0.0;
    // Only working time inside the span counts, so free days under the bar do not lengthen the
    // task.
    duration = pCalendar->GetWorkingTime(CTimeTask(start), CTimeSpanTask(span));
    return true;
}

int CGanttStateTaskResize::LButtonUp(UINT, CPoint& point)
{
    if (!IsActive())
        return 0;
    CGantView* pView = GetGanttView();
    CTaskTimeInfo* pTask = GetTask();
    CTimeTask end(0.0);
    CTimeSpanTask duration;
    // The release point is evaluated afresh; if there is no task or calendar, the duration stays
    // as it was.
    if (Prospect(ToChartPoint(point).x, end, duration))
        pTask->SetDuration(duration, true);
    if (pView)
        pView->SetDragFeedback(Gdiplus::Rect(), false);
    Activate(false);
    SaveUndo(IDS_OUTLINE_TASK_DURATION_CHANGED);
    SetTask(nullptr);
    if (pView && pView->GetSafeHwnd())
        pView->Invalidate();
    return 1;
}
