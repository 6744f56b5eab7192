#pragma once

#include <afx.h>
#include <guiddef.h>
#include <pagedefs_export.h>

#include <vector>

class CBaseNode;

/// A tree of texts, each with the id of the map object it stands for; what level and tree
/// lists are filled with. Copies are deep.
class PAGEDEFS_EXPORT CStringTree : public CString
{
public:
    CStringTree() = default;
    /// The id of a tree made from a text alone is the null id.
    explicit CStringTree(const CString& text);
    CStringTree(const CStringTree&) = default;
    CStringTree& operator=(const CStringTree&) = default;
    virtual ~CStringTree() = default;

    /// Null when the index is not below the number of children. Valid until the children
    /// change.
    CStringTree* GetChild(int index);
    /// Appends a child and returns it; valid until the children change.
    CStringTree* AddChild(const CString& text, const GUID& id);
    CStringTree* AddChild(const CString& text);
    int GetChildCount() const { return static_cast<int>(m_children.size()); }

    GUID m_objectId = {};
    std::vector<CStringTree> m_children;
};

/// A node's name on one line: each line break becomes one blank.
PAGEDEFS_EXPORT CString GetOneLineNodeName(CBaseNode* pNode);
/// The node as a tree of names down to `depth` levels (0 nothing, 1 the node alone, -1 no
/// limit); sub nodes excluded from export are left out with their branches.
PAGEDEFS_EXPORT void BuildStringTree(CBaseNode* pNode, CStringTree& tree, int depth);
/// The part of the map a level list shows around the node: the node with its sub nodes, in
/// its parent's and grandparent's context by its level.
PAGEDEFS_EXPORT void BuildLevelListStyleStringTree(CBaseNode* pNode, CStringTree& tree);
