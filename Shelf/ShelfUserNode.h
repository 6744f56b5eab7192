#pragma once

#include "ShelfTreeNode.h"

/// A category of the user's own area: the user creates, renames and deletes it, and deleting
/// one of its items deletes the files.
class SHELF_EXPORT CShelfUserNode : public CShelfTreeNode
{
public:
    CShelfUserNode();

    /// Replaces `oldText` by `newText` in the base folders of this node and its user categories.
    virtual bool UpdateBaseFolder(CString oldText, CString newText);
    /// Creates the folder, numbered "(1)", "(2)" … while the name is taken, and takes it as this
    /// node's folder and name; false when no folder could be made.
    virtual bool CreateNewCategory(CString folderPath);
    /// Deletes the category's folder with everything in it, then this node; false without a
    /// folder.
    virtual bool DeleteCategory();

    int ContextMenu(CWnd* pWnd, CPoint point) override;
    /// Renames the folder too; a failed move changes nothing.
    void SetNodeName(CString name) override;
    void ActivateEditPopup() override;
    CString GetSortedName() override { return "-"; }
    /// Deletes the item's media file and side file; the caller deletes the item object.
    bool RemoveResourceItem(CResourceItem* pItem) override;
    CResourceItem* CreateResourceFromExtention(CString extension) override;

protected:
    // Added categories keep the order the user made them in.
    virtual void SortChildren() {}
    /// Removes `folder` and everything below it, never following links out of it.
    static bool DeleteFolderRecursive(const CString& folder);
    CString GetTypePrefix() override { return "user"; }
    bool IsUnderUserCategory() const;
};
