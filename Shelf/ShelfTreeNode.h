#pragma once

#include <Arbor/ArborNode.h>
#include <Vault/VaultList.h>

#include <shelf_export.h>

class CResourceItem;
using ResourceItemList = CVaultList<CResourceItem*>;

/// A category of the standard catalogue: it mirrors one folder, lists the media files in it as
/// items it owns and has a child node per subfolder. Its looks come from the folder's
/// "shelf.ini".
class SHELF_EXPORT CShelfTreeNode : public CArborNode
{
public:
    CShelfTreeNode();
    ~CShelfTreeNode() override;

    virtual void SetBaseFolder(CString folder, bool bUpdate);
    virtual CString GetBaseFolder() { return m_sBaseFolder; }
    /// What siblings sort by, without regard to case.
    virtual CString GetSortedName() { return m_sBaseFolder; }
    virtual ResourceItemList& GetResourceList() { return m_resources; }
    virtual void SetValidFileExtentions(CString extensions) { m_sValidExtensions = extensions; }
    /// False, with nothing changed, when an item of the same full path is listed already.
    virtual bool AddResourceItem(CResourceItem* pItem);
    /// Deletes the item object when it is listed.
    virtual bool DeleteResourceItem(CResourceItem* pItem);
    /// Takes the item off the list without deleting it.
    virtual bool RemoveResourceItem(CResourceItem* pItem);
    /// Why the last RemoveResourceItem or rename failed, for the window to tell the user; empty
    /// when it did not fail or has nothing to say. Reading it clears it.
    CString TakeFailure();
    /// Sent to the tree's parent window, the node in wParam, when a node that was asked from
    /// the tree itself (a key, a click) keeps a failure for the window to show.
    static constexpr UINT WM_NODE_FAILURE = WM_APP + 4017;
    /// Adds a child node of type `nodeType` per subfolder of `folder`, further down when
    /// `bIncludeSubfolders`.
    virtual void LoadDirectory(CString folder, bool bIncludeSubfolders, CString nodeType);
    /// A new item of the type for `extension` (".jpg"), or of the unknown kind; null when
    /// neither is registered.
    virtual CResourceItem* CreateResourceFromExtention(CString extension);
    virtual CResourceItem* FindResourceByFileName(CString name, bool bRecursive, bool bByFileName);

    int ContextMenu(CWnd* pWnd, CPoint point) override;
    bool LoadSettingsFromFile(CString path) override;
    void ActivateEditPopup() override {}
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CString GetValidFileExtentions() const { return m_sValidExtensions; }
    /// Whether the node lists a file of this name.
    bool IsValidFile(const CString& path) const;

    /// The order of sibling categories: by GetSortedName, without regard to case.
    static bool CompareNodes(CArborNode* pFirst, CArborNode* pSecond);

protected:
    /// Adds an item for each admitted file of the base folder that is not listed yet.
    virtual void UpdateContent();
    void Destroy() override;
    /// The prefix of the item type names this node asks for.
    virtual CString GetTypePrefix() { return "shelf"; }

    CString m_failure; // see TakeFailure
    CString m_sValidExtensions = "*.*";
    CString m_sBaseFolder;
    ResourceItemList m_resources;
};
