/*
 * Copies parts of the node map into trees of one-line names with ids. BuildStringTree does the
 * recursive copying; BuildLevelListStyleStringTree calls it with depth 2 on an ancestor, finds the
 * entry of the next node down by id, and expands that entry in place. Only the branch leading to
 * the node is opened, while its siblings stay plain names.
 */
#include "StringTree.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>

CStringTree::CStringTree(const CString& text)
    : CString(text)
{}

CStringTree* CStringTree::GetChild(int index)
{
    if (index < 0 || index >= static_cast<int>(m_children.size()))
        return nullptr;
    return &m_children[index];
}

CStringTree* CStringTree::AddChild(const CString& text, const GUID& id)
{
    m_children.emplace_back(text);
    m_children.back().m_objectId = id;
    return &m_children.back();
}

CStringTree* CStringTree::AddChild(const CString& text)
{
    m_children.emplace_back(text);
    return &m_children.back();
}

namespace {

/// The entry with that id among the tree's children, or null.
CStringTree* StringTreeEntry(CStringTree& tree, const GUID& id)
{
    for (CStringTree& child : tree.m_children) {
        if (IsEqualGUID(child.m_objectId, id))
            return &child;
    }
    return nullptr;
}

} // namespace

void BuildStringTree(CBaseNode* pNode, CStringTree& tree, int depth)
{
    if (depth == 0 || !pNode)
        return;
    // Replaces text, id and children together, so expanding an entry that is already filled does
    // not duplicate its children.
    tree = CStringTree(GetOneLineNodeName(pNode));
    tree.m_objectId = pNode->GetObjectId();
    if (depth == 1)
        return;
    for (CBaseNode* pSub : pNode->GetSubNodes()) {
        auto* pSubNode = dynamic_cast<CNode*>(pSub);
        if (!pSubNode || !pSubNode->IncludeInExport())
            continue;
        CStringTree* pChild = tree.AddChild(GetOneLineNodeName(pSubNode), pSubNode->GetObjectId());
        // pChild stays valid because the recursion adds only to the child's own list. A limit of 2
        // passes 1 down, which stops there; -1 is passed on unchanged.
        BuildStringTree(pSubNode, *pChild, depth == -1 ? -1 : depth - 1);
    }
}

void BuildLevelListStyleStringTree(CBaseNode* pNode, CStringTree& tree)
{
    if (!pNode)
        return;
    const int level = pNode->GetLevel();
    if (level == 0)
        return;
    if (level == 1) {
        BuildStringTree(pNode, tree, 2);
        return;
    }
    CBaseNode* pParent = pNode->GetParentNode();
    if (!pParent)
        return;
    if (level == 2) {
        BuildStringTree(pParent, tree, 2);
        // The entry is missing when the node is excluded from export; the tree then shows just the
        // parent and its exported sub nodes.
        if (CStringTree* pEntry = StringTreeEntry(tree, pNode->GetObjectId()))
            BuildStringTree(pNode, *pEntry, 2);
        return;
    }
    CBaseNode* pGrandparent = pParent->GetParentNode();
    if (!pGrandparent)
        return;
    // For a node at level 3 or deeper, the root of the tree is the grandparent, not the top of the
    // map.
    BuildStringTree(pGrandparent, tree, 2);
    if (CStringTree* pParentEntry = StringTreeEntry(tree, pParent->GetObjectId())) {
        BuildStringTree(pParent, *pParentEntry, 2);
        if (CStringTree* pEntry = StringTreeEntry(*pParentEntry, pNode->GetObjectId()))
            BuildStringTree(pNode, *pEntry, 2);
    }
}

CString GetOneLineNodeName(CBaseNode* pNode)
{
    auto* pNamed = dynamic_cast<CNode*>(pNode);
    if (!pNamed)
        return pNode->GetEvaluatedName();
    CString name = pNamed->GetName();
    // The forms with a leading blank go first: "A \r\nB" becomes "A B", whereas replacing "\r\n"
    // first would leave two blanks.
    name.Replace(" \r\n", " ");
    name.Replace("\r\n", " ");
    name.Replace(" \n", " ");
    name.Replace("\n", " ");
    return name;
}
