#pragma once

#include "ShelfTreeNode.h"

#include <set>

/// A category that lists items other nodes own, and remembers them by full path so that it
/// finds them again when their owners make new item objects (a rescan, a reload).
class SHELF_EXPORT CShelfParasiteNode : public CShelfTreeNode
{
public:
    ~CShelfParasiteNode() override; // the listed items are not ours

    /// Finds the pending paths among the items below `pRoot`.
    virtual void UpdateResources(CShelfTreeNode* pRoot);
    /// A listed item about to be deleted leaves the list and becomes a pending path.
    virtual void DeleteObjectNotification(CPersistentObject* pObject);

    /// Lists the item without becoming its owner; false when its path is listed already.
    bool AddResourceItem(CResourceItem* pItem) override;
    int ContextMenu(CWnd* pWnd, CPoint point) override { return 1; }
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    const std::set<CString>& GetPendingPaths() const { return m_pendingPaths; }

protected:
    void Destroy() override;
    /// Appends "path;" for each listed item, and for each pending path while a connected folder
    /// exists. Returns 0.
    int SaveResourceFilesToString(CString& text);
    /// Replaces the pending paths by the ";"-ended paths of `text`. Returns 0.
    int LoadResourceFilesFromString(const CString& text);

    std::set<CString> m_pendingPaths;
};
