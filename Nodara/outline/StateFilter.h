#pragma once

#include "states/State.h"

class CBaseNode;

/// Shows only one branch of the map (Filter) and the whole map again (Filter Off). The map
/// view and the outline register it; the time line derives its own filter from it.
class CStateFilter : public CState
{
public:
    CStateFilter() = default;
    ~CStateFilter() override = default;

    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    /// The node the whole map is drawn from: the document node.
    virtual CBaseNode* GetUnfilteredRoot();
    virtual bool IsNotDrawNode(CDisplayableObject* pObject);
    /// One object selected, a node, and not the one drawn already.
    virtual bool CanFilter();
    virtual bool IsFiltered();
    /// Draws the map from the node, as one undo step; false for no node or the one drawn.
    virtual bool SetFilter(CBaseNode* pNode);

private:
    /// Runs the command; false for ids that are not the filter's.
    bool RunCommand(UINT nID);
};
