#pragma once

#include <NdBase/Layout.h>

#include <list>

/// One column of sub nodes beside the owner, on the side where the owner lies.
class CLayoutLeftRight : public CLayout
{
public:
    CLayoutLeftRight() = default;
    ~CLayoutLeftRight() override = default;

    /// The map root's gaps; 0 outside a map.
    virtual int GetHorizontalGap();
    virtual int GetVerticalGap();
    /// Stacks `nodes` top to bottom on `side` (SIDE_LEFT or SIDE_RIGHT), each branch's inner edge
    /// one horizontal gap from the owner's connection point, the column centred on it.
    virtual void ArrangeSide(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes, Location side);

    void InsertNode(CBaseNode* pNode, Location location) override;
    void RemoveNode(CBaseNode* pNode) override;
    void UpdateLayout() override;
    Gdiplus::Point GetNextInsertionPoint(CBaseNode* pNode) override;
    Gdiplus::Point GetInsertionPoint(CBaseNode* pNode, CBaseNode* pTarget,
                                     Location location) override;
    bool IsValidMove(CBaseNode* pTarget, CBaseNode* pNode, Location location) override;
    CBaseNode* GetBottomNode(CBaseNode* pNode, bool bWrap) override;
    CBaseNode* GetTopNode(CBaseNode* pNode, bool bWrap) override;
    CBaseNode* GetLeftNode(CBaseNode* pNode, bool bWrap) override;
    CBaseNode* GetRightNode(CBaseNode* pNode, bool bWrap) override;
    Location GetOwnerDirection() override;

protected:
    /// Clears the changed flag without placing anything.
    void ClearChanged() { CLayout::UpdateLayout(); }
    /// Moves the node with its sub-branch so that its fixed position lands on `target`.
    static void MoveTo(CBaseNode* pNode, Gdiplus::Point target);
};
