#pragma once

#include "gantt/GanttState.h"

/// A double click on a task opens the task information dialog on the selection.
class CGanttStateTaskDialog : public CGanttState
{
public:
    int LButtonDblClk(UINT nFlags, CPoint& point) override;
};
