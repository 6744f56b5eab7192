/*
 * Flattens a node tree into a list of topics by plain recursion that stops below collapsed nodes.
 */
#include "NDBaseHelper.h"

#include "BaseNode.h"
#include "Node.h"

void CNDBaseHelper::GetFlatVisibleStructure(CBaseNode* pNode, std::vector<CNode*>& nodes,
                                            bool bIncludeFirst, bool bReset)
{
    if (!pNode)
        return;
    if (bReset)
        nodes.clear();
    // Recursive calls pass `bReset` false, so they add their node.
    if (!bReset || bIncludeFirst) {
        if (auto* pTopic = dynamic_cast<CNode*>(pNode))
            nodes.push_back(pTopic);
    }
    if (pNode->IsCollapsed())
        return;
    for (CBaseNode* pSub : pNode->GetSubNodes())
        GetFlatVisibleStructure(pSub, nodes, bIncludeFirst, false);
}
