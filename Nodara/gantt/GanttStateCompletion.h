#pragma once

#include "gantt/GanttState.h"

/// Dragging the completion mark along a bar sets the task's percent complete.
class CGanttStateCompletion : public CGanttState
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
