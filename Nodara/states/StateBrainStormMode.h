#pragma once

#include "states/State.h"

class CNode;

/// A mode for collecting ideas: every click on a node adds a sub-branch to it and opens it
/// for typing; a new idea left untouched is removed again when the user moves on.
class CStateBrainStormMode : public CState
{
public:
    CStateBrainStormMode() = default;

    /// Toggles, whatever the argument.
    void Activate(bool bActivate) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    int ContextMenu(CWnd* pWnd, CPoint point) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

private:
    /// "Subject" for a main topic, "Idea" below, as the string table says.
    bool HasDefaultText(CNode* pNode) const;
};
