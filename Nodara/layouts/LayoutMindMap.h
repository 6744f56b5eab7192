#pragma once

#include "layouts/LayoutLeftRight.h"

#include <NdBase/GDIRect.h>
#include <Vault/VaultList.h>

#include <unordered_map>

/// The layout of a main topic: its main branches in two columns, the right one from top to
/// bottom and the left one from bottom to top, so that the child list runs clockwise.
class CLayoutMindMap : public CLayoutLeftRight
{
public:
    CLayoutMindMap();
    ~CLayoutMindMap() override = default;

    virtual void ArrangeRightBranches(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes);
    virtual void ArrangeLeftBranches(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes);

    /// Where the column of `nodes` on `side` starts: on the right the top edge of its first
    /// branch, on the left the bottom edge of its first (lowest) one. `nGap` may be widened so
    /// that a short column straddles the main topic.
    Gdiplus::Point GetColumnStart(const std::list<CBaseNode*>& nodes, int& nGap, Location side);
    /// Sorts the main branches into the two columns; `bForce` keeps the stored sides.
    void DistributeBranches(bool bForce);

    void EnableLayout(bool bEnable) override;
    void InsertNode(CBaseNode* pNode, Location location) override;
    /// Measures every branch afresh.
    void UpdateLayout() override;
    /// Reuses the extents measured by the last layout for the branches not forgotten since:
    /// for a caller that reports every change below the main topic (ForgetBranchExtent).
    void UpdateLayoutKeepingExtents();
    /// Something in `pBranch` (a child of the main topic) or below it changed; null: anything.
    void ForgetBranchExtent(CBaseNode* pBranch);
    void AutoArrange() override;
    Gdiplus::Point GetNextInsertionPoint(CBaseNode* pNode) override;
    void Insert(CBaseNode* pRef, CBaseNode* pNode, Location location) override;
    bool IsValidMove(CBaseNode* pTarget, CBaseNode* pNode, Location location) override;
    CBaseNode* GetBottomNode(CBaseNode* pNode, bool bWrap) override;
    CBaseNode* GetTopNode(CBaseNode* pNode, bool bWrap) override;
    Location GetOwnerDirection() override { return 0; }
    /// Half the main topic's width plus the map root's horizontal gap.
    int GetHorizontalGap() override;
    int GetVerticalGap() override;

    /// Takes "AutoAdjustBranches(TEST)" and "ExGap(TEST)"; false for other names.
    bool UpdateProperty(const CString& id, const CString& value) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    const CVaultList<CBaseNode*>& GetLeftBranches() const { return m_leftBranches; }
    const CVaultList<CBaseNode*>& GetRightBranches() const { return m_rightBranches; }
    int GetBranchCount() const { return m_branchCount; }
    static int GetExGap() { return s_exGap; }

private:
    /// The rectangle of the branch and all below it; within UpdateLayout each is measured
    /// once, as long as the branch has not been moved.
    CGDIRect BranchRect(CBaseNode* pNode);
    void Arrange();
    /// Whether the map's root holds placement for an import (CMMDocumentNode::HoldPlacement).
    bool IsPlacementHeld();
    /// Files a new last branch in the left column without measuring its siblings.
    void InsertInLeftColumn(CBaseNode* pNode);
    int BranchesHeight(const std::list<CBaseNode*>& nodes);

    CVaultList<CBaseNode*> m_leftBranches;
    CVaultList<CBaseNode*> m_rightBranches;
    int m_branchCount = 0;
    bool m_autoAdjustBranches = true;
    bool m_bMeasuring = false; // while UpdateLayout runs
    /// A branch's extent and its own rectangle when it was measured: a branch moved since is
    /// measured again.
    struct CBranchExtent
    {
        CGDIRect extent;
        CGDIRect own;
    };
    /// Those of the last layout's branches, kept for UpdateLayoutKeepingExtents.
    std::unordered_map<CBaseNode*, CBranchExtent> m_branchRects;
    /// The extents kept from the last layout while one runs.
    std::unordered_map<CBaseNode*, CBranchExtent> m_keptRects;
    /// The clearance kept above and below the main topic, shared by all of them.
    static int s_exGap;
};
