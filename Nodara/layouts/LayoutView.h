#pragma once

#include <NdBase/Layout.h>

/// The layout of the map root: main topics and floating topics stay where the user puts
/// them; it only places new ones and tidies overlaps.
class CLayoutView : public CLayout
{
public:
    CLayoutView() = default;
    ~CLayoutView() override = default;

    /// Below everything already on the map; the first one at (5000, 5000).
    void InsertNode(CBaseNode* pNode, Location location) override;
    /// Pushes main topics down just enough that none starts above the bottom of the one above.
    void AutoArrange() override;
    /// The first sub node of `pNode` on that side.
    CBaseNode* GetBottomNode(CBaseNode* pNode, bool bWrap) override;
    CBaseNode* GetTopNode(CBaseNode* pNode, bool bWrap) override;
    CBaseNode* GetLeftNode(CBaseNode* pNode, bool bWrap) override;
    CBaseNode* GetRightNode(CBaseNode* pNode, bool bWrap) override;
};
