#pragma once

#include "gantt/GanttState.h"

/// A double click on a link opens the task information dialog on the link's task, at the link.
class CGanttStatePredecessorDlg : public CGanttState
{
public:
    int LButtonDblClk(UINT nFlags, CPoint& point) override;
};
