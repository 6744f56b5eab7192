#pragma once

#include "gantt/GanttState.h"

/// A double click in the chart's header opens the time-scale dialog.
class CGanttStateTierResolution : public CGanttState
{
public:
    int LButtonDblClk(UINT nFlags, CPoint& point) override;
};
