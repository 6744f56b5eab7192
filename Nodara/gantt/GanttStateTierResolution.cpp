/*
 * Runs the tier dialog on a double click above the header's lower edge, staying active while it is
 * open.
 */
#include "gantt/GanttStateTierResolution.h"

#include "gantt/GantView.h"

int CGanttStateTierResolution::LButtonDblClk(UINT, CPoint& point)
{
    CGantView* pView = GetGanttView();
    if (!pView || point.y >= pView->GetHeaderHeight())
        return 0;
    Activate(true);
    pView->RunTierDialog();
    Activate(false);
    return 1;
}
