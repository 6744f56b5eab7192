/*
 * Moves a task by dragging its bar. LButtonDown() stores the task and the press point, MouseMove()
 * shows a shifted bar with the prospective dates, and LButtonUp() writes the new start or end and
 * saves an undo step. TargetTime() serves both, so the preview and the result follow the same
 * snapping rules. A drag that turns downwards ends here and is passed to CGanttStatePredecessor.
 */
#include "gantt/GanttStateTaskMove.h"

#include "document/MindMapDoc.h"
#include "gantt/GantView.h"
#include "gantt/GanttStatePredecessor.h"
#include "res/OutlineRes.h"
#include "tasks/TimeScaleUnits.h"

#include <NdBase/ProjectBase.h>
#include <NdBase/TaskTimeInfo.h>

#include <cstdlib>

bool CGanttStateTaskMove::WantsActivation()
{
    return WantsActivationAt(GetCursorPoint());
}

// The point is not used; the hovered bar alone decides.
bool CGanttStateTaskMove::WantsActivationAt(CPoint)
{
    return !IsOtherStateActive() && HoveredBar(false);
}

int CGanttStateTaskMove::DoSetCursor(UINT, UINT)
{
    if (!IsActive() && !WantsActivation())
        return 0;
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
    return 1;
}

void CGanttStateTaskMove::Activate(bool bActivate)
{
    m_bGesture = bActivate;
    Capture(bActivate);
    CGanttState::Activate(bActivate);
}

int CGanttStateTaskMove::LButtonDown(UINT, CPoint& point)
{
    const CPoint chart = ToChartPoint(point);
    if (!WantsActivationAt(chart))
        return 0;
    SetTask(HoveredBar(false));
    m_press = m_last = chart;
    Activate(true);
    return 1;
}

int CGanttStateTaskMove::MouseMove(UINT nFlags, CPoint& point)
{
    if (!IsActive() || !(nFlags & MK_LBUTTON))
        return 0;
    const CPoint chart = ToChartPoint(point);
    if (chart == m_press)
        return 1;
    const int dx = std::abs(chart.x - m_press.x);
    const int dy = std::abs(chart.y - m_press.y);
    // A drag of 12 down and 8 across becomes a link; 12 down and 20 across stays a move, and so
    // does anything up to 9 pixels down.
    if (dy > 9 && dy >= dx) {
        // Mostly downwards: the user is drawing a link from this bar.
        CTaskTimeInfo* pTask = GetTask();
        // The move must end before Start() captures the mouse and activates the link state. pTask
        // was read beforehand because SetTask(nullptr) clears the stored one, and m_press makes
        // the link line begin where the drag did.
        Activate(false);
        SetTask(nullptr);
        if (auto* pLink =
                dynamic_cast<CGanttStatePredecessor*>(FindState("CGanttStatePredecessor")))
            pLink->Start(pTask, m_press);
        if (CGantView* pView = GetGanttView())
            pView->SetDragFeedback(Gdiplus::Rect(), false);
        return 0;
    }
    m_last = chart;
    CGantView* pView = GetGanttView();
    if (CTaskTimeInfo* pTask = GetTask(); pTask && pView) {
        const Gdiplus::Rect bar = pTask->GetGanttRect();
        // The feedback is a band 10 pixels high, shifted only sideways, since a move changes time
        // and not the row.
        const Gdiplus::Rect moved(bar.X + chart.x - m_press.x, bar.Y + 3, bar.Width, 10);
        CTimeTask t(0.0);
        bool bFromStart = true;
        // Success here also proves that the document and its calendar exist, which the lines below
        // rely on.
        if (TargetTime(chart.x - m_press.x, t, bFromStart)) {
            // The other end follows from the duration, as the planning model will place it.
            CProjectBase* pCalendar = pView->GetMapDocument()->GetProject();
            const CTimeSpanTask duration = pTask->GetDuration();
            const CTimeTask start =
                bFromStart ? t : pCalendar->GetStartDate(t.GetTime(), duration, pTask->IsElapsed());
            const CTimeTask end =
                bFromStart ? pCalendar->GetFinishDate(t.GetTime(), duration, pTask->IsElapsed())
                           : t;
            ShowInfoBox(FormatDragInfo(pTask, start, end, duration), m_press.x,
                        moved.GetBottom() + 20);
        }
        pView->SetDragFeedback(moved, false);
    }
    return 1;
}

// The pixel shift is applied to the bar's start or end edge, depending on the project's scheduling
// direction, and the time found there is then moved to working time. On failure neither output is
// touched.
bool CGanttStateTaskMove::TargetTime(int dx, CTimeTask& time, bool& bFromStart) const
{
    CGantView* pView = GetGanttView();
    CTaskTimeInfo* pTask = GetTask();
    CMindMapDoc* pDocument = pView ? pView->GetMapDocument() : nullptr;
    CProjectBase* pCalendar = pDocument ? pDocument->GetProject() : nullptr;
    if (!pTask || !pCalendar)
        return false;
    const Gdiplus::Rect bar = pTask->GetGanttRect();
    const CString unit = pView->GetBottomUnit();
    const bool bWholeDays = GetUnitSeconds(unit, false) >= 86400;
    bFromStart = pCalendar->ScheduleFromStart();
    CTimeTask t = pView->XToTime(bFromStart ? bar.X + dx : bar.GetRight() + dx);
    // With steps of a day or more, the result lands on the start of work for a start, or on the
    // end of work for an end.
    if (bWholeDays) {
        t = pCalendar->FindNearestWorkingDay(t, !bFromStart,
                                             bFromStart ? IT_START_OF_WORK : IT_END_OF_WORK);
    } else {
        // Finer scales snap to the step first. If work resumes at 08:00 and t is 02:00, one minute
        // of work finishes at 08:01, and taking the minute off gives 08:00. Backwards, with work
        // ending at 17:00 and t at 20:00, that minute starts at 16:59 and adding it gives 17:00.
        SnapTimeToUnitStep(t, unit);
        // Time that falls outside work moves to where work resumes (or last stopped).
        if (pCalendar->GetWorkingTime(t, CTimeSpanTask(1.0)).GetSpan() == 0)
            t = bFromStart
                    ? CTimeTask(
                        pCalendar->GetFinishDate(t.GetTime(), 60, pTask->IsElapsed()).GetTime()
                        - 60)
                    : CTimeTask(
                        pCalendar->GetStartDate(t.GetTime(), 60, pTask->IsElapsed()).GetTime()
                        + 60);
    }
    time = t;
    return true;
}

int CGanttStateTaskMove::LButtonUp(UINT, CPoint& point)
{
    if (!IsActive())
        return 0;
    const CPoint chart = ToChartPoint(point);
    CGantView* pView = GetGanttView();
    CTaskTimeInfo* pTask = GetTask();
    CTimeTask t(0.0);
    bool bFromStart = true;
    // The time is worked out again from the release point, not from the last move. A release at
    // the same x leaves the task's dates alone.
    if (chart.x != m_press.x && TargetTime(chart.x - m_press.x, t, bFromStart)) {
        if (bFromStart)
            pTask->SetStartTime(t.GetTime(), true);
        else
            pTask->SetEndTime(t.GetTime(), true);
    }
    if (pView)
        pView->SetDragFeedback(Gdiplus::Rect(), false);
    Activate(false);
    // A release in place is still the end of a move, recorded as such.
    SaveUndo(IDS_OUTLINE_TASK_START_CHANGED);
    SetTask(nullptr);
    return 1;
}
