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
    static constexpr UINT ID_DELETE = 32807;
    static constexpr UINT ID_SUB_BRANCH = 32820;
    static constexpr UINT ID_NEW_MAP = 32839;
    static constexpr UINT ID_BRANCH = 32859;
    static constexpr UINT ID_PRE_BRANCH = 32871;
    static constexpr UINT ID_BRANCH_SECTION = 32887;
    static constexpr UINT ID_NEW_MAP_HERE = 32952;
    static constexpr UINT ID_BRANCH_PICTURE = 823;
    static constexpr UINT ID_DELETE_BRANCH_PICTURE = 828;
    static constexpr UINT ID_DETACH_BRANCH_PICTURE = 32885;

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

private:
    /// "Add Idea" in the language of the string table.
    CString AddIdeaName() const;
    void EditNewNode();

    CBaseNode* m_pInsertAfterNode = nullptr;
};
