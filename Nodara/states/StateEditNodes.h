#pragma once

#include "states/State.h"

class CBaseNode;

/// Builds and prunes the map from the keyboard and the Insert and Delete commands: sub-branches,
/// branches beside the selection, pre-branches, new main topics, deletion. Every change is one
/// undo step.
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

    CStateEditNodes() = default;

    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    virtual void DeleteSelection();
    virtual void AddSubBranch();
    virtual void AddBranch();
    virtual void AddPreBranch();
    virtual void AddNewMap();
    virtual void UpdateNewMapCommand(CCmdUI* pCmdUI);
    virtual void DeleteBranchSection();

private:
    /// "Add Idea" in the language of the string table.
    CString AddIdeaName() const;
    void EditNewNode();

    CBaseNode* m_pInsertAfterNode = nullptr;
};
