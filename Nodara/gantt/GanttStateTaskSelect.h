#pragma once

#include "gantt/GanttState.h"

/// A click on a task selects it alone; the click still goes on to the dragging states.
class CGanttStateTaskSelect : public CGanttState
{
public:
    int LButtonDown(UINT nFlags, CPoint& point) override;
};
