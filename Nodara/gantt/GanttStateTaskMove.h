#pragma once

#include "gantt/GanttState.h"

#include <NdBase/TimeTask.h>

/// Dragging a bar moves its task; a drag that turns mostly downwards becomes a link.
class CGanttStateTaskMove : public CGanttState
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
    /// Where a move by dx pixels puts the task's start (scheduled from the start) or its end;
    /// false without a task, calendar or view.
    bool TargetTime(int dx, CTimeTask& time, bool& bFromStart) const;

    CPoint m_press{0, 0};
    CPoint m_last{0, 0};
};
