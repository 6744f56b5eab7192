#pragma once

#include <Px8ImpExp/PersistentList.h>

#include <px8impexp_export.h>

class CPageGroup;
class CPageNode;

/// The children of a page node, or the top level of the page tree.
class PX8IMPEXP_EXPORT CPageList : public CPersistentList, public virtual CChild
{
public:
    CPageList() = default;

    static const char* _GetType() { return "PageList"; }

    /// Depth first, in list order.
    virtual CPageNode* FindPageNode(const GUID& id);
    /// Writes every changed page of the subtree.
    virtual void SaveAll();
    virtual void MakeContentsGroup(CPageGroup* pGroup);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CPageNode* GetFirstNode() const;
    /// RepairLinks down the whole tree; a node met twice loses its children.
    void RepairTree();
    CPageNode* GetLastNode() const;

    /// Grows whenever a page list or node of any tree is read or repaired: an index of a tree
    /// that saw it grow may no longer name what a walk finds.
    static unsigned GetTreeReloads();
    static void NoteTreeReload();

protected:
    void Destroy() override;
};
