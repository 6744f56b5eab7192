/*
 * Handles a double click over a link by selecting the link's successor task and running the task
 * dialog with that link.
 */
#include "gantt/GanttStatePredecessorDlg.h"

#include "gantt/GantView.h"

#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>

int CGanttStatePredecessorDlg::LButtonDblClk(UINT, CPoint&)
{
    // Capture is released before the checks, so a refused click releases it too.
    Capture(false);
    if (IsOtherStateActive())
        return 0;
    CGantView* pView = GetGanttView();
    CTaskRelation* pLink = pView ? pView->GetHoveredRelation() : nullptr;
    CTaskTimeInfo* pTask = pLink ? pLink->GetSuccessorTask() : nullptr;
    if (pTask) {
        SelectOnly(pView->FindTaskNode(pTask->GetObjectId()));
        RunTaskDialog(pLink);
    }
    return 1;
}
