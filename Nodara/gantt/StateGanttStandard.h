#pragma once

#include "states/State.h"

/// The Gantt window's commands that need no mouse gesture: linking and unlinking the selected
/// tasks, going to the selected task and the chart's options. It never becomes active.
class CStateGanttStandard : public CState
{
public:
    bool WantsActivation() override { return false; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG*) override { return 0; }

    /// Each selected task after the first gets the one selected before it as finish-to-start
    /// predecessor.
    void LinkSelectedTasks();
    /// With one task selected all its links go; with more, only links between selected tasks.
    void UnlinkSelectedTasks();

protected:
    /// "Customize Gantt Chart...": always enabled; runs the options dialog on the map.
    BOOL RunOptionsDialog(int nCode, void* pExtra);
};
