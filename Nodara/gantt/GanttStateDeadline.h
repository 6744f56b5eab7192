/*
 * Declares a mouse state that overrides the press, move and release handlers, the cursor and the
 * activation test, and keeps one point, initially the origin, between calls.
 */
#pragma once

#include "gantt/GanttState.h"

/// Dragging a deadline marker moves the task's deadline.
class CGanttStateDeadline : public CGanttState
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

    CPoint m_last{0, 0};
};
