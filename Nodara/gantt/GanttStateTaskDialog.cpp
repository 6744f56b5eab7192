/*
 * Runs the task dialog without a link when something is selected and a task is hovered.
 */
#include "gantt/GanttStateTaskDialog.h"

#include "gantt/GantView.h"

int CGanttStateTaskDialog::LButtonDblClk(UINT, CPoint&)
{
    CGantView* pView = GetGanttView();
    if (!pView || !SelectedAt(1) || !pView->GetHoveredTask())
        return 0;
    RunTaskDialog(nullptr);
    return 1;
}
