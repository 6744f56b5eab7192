/*
 * Joins insertion and arrow-key navigation to the node that owns the time line. Both navigation
 * directions share one search through the owner's time-line collection, while additions also pass
 * through the base layout. Without a suitable owner, navigation returns null.
 */
#include "timeline/LayoutTimeLine.h"

#include "timeline/TimeLineDocumentNode.h"

#include <NdBase/BaseNode.h>
#include <NdBase/GraphicEngine.h>
#include <NdBase/NdBaseDocument.h>

#include <iterator>

CTimeLineDocumentNode* CLayoutTimeLine::GetTimeLineOwner() const
{
    // Null when the layout's node is of another kind, so callers must test the result.
    return dynamic_cast<CTimeLineDocumentNode*>(GetNode());
}

void CLayoutTimeLine::NodeAdded(CBaseNode* pNode, Location location)
{
    CLayout::NodeAdded(pNode, location);
    CTimeLineDocumentNode* pOwner = GetTimeLineOwner();
    if (!pOwner || pOwner->GetSubNodes().size() <= 1)
        return;
    // With more than one node the whole line is drawn from its root.
    if (CNdBaseDocument* pDocument = pOwner->GetNdBaseDocument())
        pDocument->SetDrawNode(pOwner);
}

void CLayoutTimeLine::InsertNode(CBaseNode* pNode, Location location)
{
    CBaseNode* pOwner = GetNode();
    if (!pOwner || !pNode)
        return;
    // The node goes to the back whatever location asks for; location only reaches the base layout.
    pOwner->InsertBack(pNode);
    CLayout::InsertNode(pNode, location);
}

CBaseNode* CLayoutTimeLine::Step(CBaseNode* pNode, bool bWrap, bool bForward) const
{
    CTimeLineDocumentNode* pOwner = GetTimeLineOwner();
    if (!pOwner || !pNode)
        return nullptr;
    const auto& nodes = pOwner->GetTimeLineNodes();
    auto it = nodes.begin();
    while (it != nodes.end() && it->second.pNode != pNode)
        ++it;
    if (it == nodes.end())
        return nullptr;
    if (bForward) {
        ++it;
        // With nodes A, B, C, going forward from C gives A if bWrap is set, otherwise null. A lone
        // node wraps to itself.
        if (it == nodes.end())
            return bWrap ? nodes.begin()->second.pNode : nullptr;
        return it->second.pNode;
    }
    // Tested before std::prev, because stepping back from begin() is undefined.
    if (it == nodes.begin())
        return bWrap ? std::prev(nodes.end())->second.pNode : nullptr;
    return std::prev(it)->second.pNode;
}

CBaseNode* CLayoutTimeLine::GetBottomNode(CBaseNode* pNode, bool bWrap)
{
    return Step(pNode, bWrap, true);
}

CBaseNode* CLayoutTimeLine::GetTopNode(CBaseNode* pNode, bool bWrap)
{
    return Step(pNode, bWrap, false);
}
