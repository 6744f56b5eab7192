#pragma once

#include "gantt/GanttState.h"

/// Dragging the right end of a bar changes the task's duration.
class CGanttStateTaskResize : public CGanttState
{
public:
    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT nHitTest, UINT message) override;
    void Activate(bool bActivate) override;
    bool WantsActivation() override;

private:
    bool WantsActivationAt(CPoint chart);
    /// The end of the bottom-tier step under x and the working time from the task's start to
    /// it; false without a task, calendar or view.
    bool Prospect(int x, CTimeTask& end, CTimeSpanTask& duration) const;

    CPoint m_press{0, 0};
    CPoint m_last{0, 0};
};
