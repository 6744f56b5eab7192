#pragma once

#include "states/State.h"

/// Expands and collapses the selected branches: the Expand and Collapse commands and a click on
/// a topic's collapse marker. The outline and Gantt grids call the two operations too.
class CStateExpandCollapse : public CState
{
public:
    CStateExpandCollapse() = default;

    int LButtonDown(UINT nFlags, CPoint& point) override;
    int DoOnKeyDown(UINT, UINT, UINT) override { return 0; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    void ExpandSelection();
    void CollapseSelection();

private:
    /// Exactly one topic with children and a collapse marker, collapsed as asked.
    bool CanToggle(bool bCollapsed) const;
};
