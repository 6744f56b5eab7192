/*
 * Drags a task's deadline marker along the chart. The deadline is written into the task on each
 * move and the chart is laid out again, so the marker follows the mouse. The release replaces that
 * rough time with a settled one: the close of the day when the lower time scale unit is a day or
 * longer, otherwise a step of that unit.
 */
#include "gantt/GanttStateDeadline.h"

#include "document/MindMapDoc.h"
#include "gantt/GantView.h"
#include "res/OutlineRes.h"
#include "tasks/TimeScaleUnits.h"

#include <NdBase/ProjectBase.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/WeekDay.h>

#include <cmath>

bool CGanttStateDeadline::WantsActivation()
{
    return WantsActivationAt(GetCursorPoint());
}

bool CGanttStateDeadline::WantsActivationAt(CPoint chart)
{
    if (IsOtherStateActive())
        return false;
    CGantView* pView = GetGanttView();
    CTaskTimeInfo* pTask = pView ? pView->GetHoveredTask() : nullptr;
    // A deadline of zero counts as no deadline, so there is no marker to take hold of.
    if (!pTask || pTask->GetDeadline().GetTime() == 0)
        return false;
    // Two extra pixels on each side make the small marker easier to hit.
    Gdiplus::Rect marker = pTask->GetDeadLineRect();
    marker.Inflate(2, 2);
    return marker.Contains(chart.x, chart.y);
}

int CGanttStateDeadline::DoSetCursor(UINT, UINT)
{
    if (!IsActive() && !WantsActivation())
        return 0;
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
    return 1;
}

void CGanttStateDeadline::Activate(bool bActivate)
{
    Capture(bActivate);
    CGanttState::Activate(bActivate);
}

int CGanttStateDeadline::LButtonDown(UINT, CPoint& point)
{
    const CPoint chart = ToChartPoint(point);
    // The mouse is taken only by a press that starts a drag: a click elsewhere must leave the
    // next click free for the task list.
    if (IsActive() || !WantsActivationAt(chart))
        return 0;
    // WantsActivationAt returns true only with a view and a hovered task, so neither is tested
    // again.
    SetTask(GetGanttView()->GetHoveredTask());
    m_last = chart;
    Activate(true);
    return 1;
}

int CGanttStateDeadline::MouseMove(UINT, CPoint& point)
{
    if (!IsActive())
        return 0;
    m_last = ToChartPoint(point);
    CGantView* pView = GetGanttView();
    // GetTask returns null when there is no view, so a task found here also vouches for pView.
    if (CTaskTimeInfo* pTask = GetTask()) {
        pTask->SetDeadline(pView->XToTime(m_last.x));
        pView->LayoutTasks();
        if (pView->GetSafeHwnd())
            pView->RedrawWindow();
    }
    return 1;
}

int CGanttStateDeadline::LButtonUp(UINT, CPoint& point)
{
    if (!IsActive())
        return 0;
    // Activate(false) below asks for the release again, which does nothing once the chart no
    // longer holds the mouse.
    Capture(false);
    CGantView* pView = GetGanttView();
    CTaskTimeInfo* pTask = GetTask();
    CMindMapDoc* pDocument = pView ? pView->GetMapDocument() : nullptr;
    CProjectBase* pCalendar = pDocument ? pDocument->GetProject() : nullptr;
    if (pTask && pCalendar) {
        const CString unit = pView->GetBottomUnit();
        CTimeTask t = pView->XToTime(ToChartPoint(point).x);
        if (GetUnitSeconds(unit, false) >= 86400) {
            // A whole day: the deadline is the close of that day's work.
            const double day = t.GetTotalDays() * 86400.0;
            CWeekDay* pDay = pCalendar->IsWorkingDay(t) ? pCalendar->GetDay(t) : nullptr;
            // On a day without working time the calendar's default finish is used. The remainder
            // keeps only the time of day: a close of 234000 seconds, two days and 17 hours, adds
            // 61200 to the start of the day.
            const double close = pDay ? pDay->GetEndWorkingTime().GetTime()
                                      : pCalendar->GetDefaultFinishTime().GetTime();
            t = CTimeTask(day + std::fmod(close, 86400.0));
        } else {
            SnapTimeToUnitStep(t, unit);
        }
        pTask->SetDeadline(t);
        pView->LayoutTasks();
        if (pView->GetSafeHwnd())
            pView->RedrawWindow();
        SaveUndo(IDS_GANTT_DEADLINE_CHANGED);
    }
    Activate(false);
    SetTask(nullptr);
    return 1;
}
