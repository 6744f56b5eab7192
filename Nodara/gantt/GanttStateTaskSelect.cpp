/*
 * On a press, looks up the hovered task's node by object id and makes it the sole selection,
 * unless another state is active.
 */
#include "gantt/GanttStateTaskSelect.h"

#include "gantt/GantView.h"

#include <NdBase/TaskTimeInfo.h>

int CGanttStateTaskSelect::LButtonDown(UINT, CPoint&)
{
    CGantView* pView = GetGanttView();
    CTaskTimeInfo* pTask = pView ? pView->GetHoveredTask() : nullptr;
    if (!IsOtherStateActive() && pTask)
        SelectOnly(pView->FindTaskNode(pTask->GetObjectId()));
    return 0;
}
