#pragma once

#include <NdBase/Layout.h>

/// An organisation chart: the owner's children hang below it in one row, centred under it.
class CLayoutTD : public CLayout
{
public:
    CLayoutTD() = default;
    ~CLayoutTD() override = default;

    void InsertNode(CBaseNode* pNode, Location location) override;
    void UpdateLayout() override;
    Gdiplus::Point GetNextInsertionPoint(CBaseNode* pNode) override;
    Gdiplus::Point GetInsertionPoint(CBaseNode* pNode, CBaseNode* pTarget,
                                     Location location) override;
    /// Before `pRef` for left (1) or 0x100, else after it.
    void Insert(CBaseNode* pRef, CBaseNode* pNode, Location location) override;
    bool IsValidMove(CBaseNode* pTarget, CBaseNode* pNode, Location location) override;
    CBaseNode* GetBottomNode(CBaseNode* pNode, bool bWrap) override;
    CBaseNode* GetTopNode(CBaseNode* pNode, bool bWrap) override;
    CBaseNode* GetLeftNode(CBaseNode* pNode, bool bWrap) override;
    CBaseNode* GetRightNode(CBaseNode* pNode, bool bWrap) override;
    Location GetStartConnectionPointLocation() override { return 8; }
    Location GetEndConnectionPointLocation() override { return 4; }
    Location GetOwnerDirection() override { return 4; }

private:
    /// The map root's gaps; `fallback` outside a map.
    int GetHorizontalGap(int fallback = 0);
    int GetVerticalGap(int fallback = 0);
    /// With the layout off, only keeps a main node's children below its bottom edge.
    void PushChildrenBelow(CBaseNode* pOwner);
};
