#pragma once

#include "states/State.h"

class CBaseNode;
class CNode;

/// Builds and prunes the map from the keyboard, the topic's context menu and the Insert and
/// Delete commands: sub-branches, branches beside the selection, pre-branches, new main topics,
/// deletion, branch pictures. Every change is one undo step.
class CStateEditNodes : public CState
{
public:
    CStateEditNodes() = default;

    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    int ContextMenu(CWnd* pWnd, CPoint point) override;

    virtual void InsertBranchPicture();
    virtual void DeleteBranchPicture();
    virtual void DeleteSelection();
    virtual void AddSubBranch();
    virtual void AddBranch();
    virtual void AddPreBranch();
    virtual void AddNewMap();
    virtual void UpdateNewMapCommand(CCmdUI* pCmdUI);
    virtual void DetachBranchPicture();
    virtual void DeleteBranchSection();

    /// The topic's context menu for the node as it is now: items that do not apply to it are
    /// left out. The caller destroys it.
    static HMENU BuildNodeMenu(CNode* pNode);
    /// The same from another topic popup of the map's menus, given by its position.
    static HMENU BuildNodeMenu(CNode* pNode, int nPopup);

protected:
    /// Selects the topic under the point (the first selected one for the menu key) and opens
    /// the given popup for it; 0 when there is no topic.
    int OpenNodeMenu(CPoint point, int nPopup);

private:
    /// "Add Idea" in the language of the string table.
    CString AddIdeaName() const;
    void EditNewNode();

    CBaseNode* m_pInsertAfterNode = nullptr;
};
