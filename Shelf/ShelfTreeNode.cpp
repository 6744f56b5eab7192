/*
 * Fills a category from its folder and keeps the list of items it owns. SetBaseFolder stores the
 * path, reads the extension filter from shelf.ini and then lets UpdateContent make an item per
 * admitted file, which AddResourceItem lists and takes into ownership. LoadDirectory does the same
 * for the subfolders, one node per folder, and FindResourceByFileName later walks that tree. Items
 * come off the list in RemoveResourceItem and RemoveChild without being deleted, while Destroy
 * deletes those still listed. Load restores the stored state without scanning the folder.
 */
#include "ShelfTreeNode.h"

#include "ResourceItem.h"
#include "internal/ShelfFiles.h"
#include "resource.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <fileapi.h>
#include <winprofile.h>
#include <winuser_clipboard.h>

#include <algorithm>
#include <memory>

namespace {

// Subfolder rows take their background by depth.
constexpr COLORREF ShelfTreeNodePalette[4] = {0xA5A2A5, 0xBDBABD, 0xCCCCCC, 0xDDDDDD};

// Cuts off the directory part first, so that a dot in a folder name does not count:
// "/media/v1.2/Cat.JPG" gives ".jpg" and "/media/v1.2/readme" gives an empty string. Without a
// slash ReverseFind returns -1, and Mid(0) keeps the whole name.
CString ShelfTreeNodeExtension(const CString& path)
{
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    const CString name = path.Mid(slash + 1);
    const int dot = name.ReverseFind('.');
    CString extension = dot < 0 ? CString() : name.Mid(dot);
    extension.MakeLower();
    return extension;
}

} // namespace

CShelfTreeNode::CShelfTreeNode()
{
    SetSortFunkAddress(&CShelfTreeNode::CompareNodes);
}

CShelfTreeNode::~CShelfTreeNode() = default;

// Nodes of another type compare as false in both directions, which a sort takes as equal.
bool CShelfTreeNode::CompareNodes(CArborNode* pFirst, CArborNode* pSecond)
{
    auto* a = dynamic_cast<CShelfTreeNode*>(pFirst);
    auto* b = dynamic_cast<CShelfTreeNode*>(pSecond);
    if (!a || !b)
        return false;
    return a->GetSortedName().CompareNoCase(b->GetSortedName()) < 0;
}

void CShelfTreeNode::Destroy()
{
    // Works on a copy with m_resources already empty, because deleting an item may lead back into
    // this node's list and would upset a loop over it. ClearOwner comes before Delete so that the
    // item no longer refers to a node that is being destroyed.
    const std::vector<CResourceItem*> items(m_resources.begin(), m_resources.end());
    m_resources.clear();
    for (CResourceItem* pItem : items) {
        pItem->ClearOwner();
        pItem->Delete();
    }
    CArborNode::Destroy();
}

bool CShelfTreeNode::IsValidFile(const CString& path) const
{
    if (m_sValidExtensions.Find("*.*") >= 0)
        return true;
    // The extension is in lower case, so the list's entries must be too. With "*.jpg;*.png",
    // "a.JPG" is found as ".jpg"; a name without an extension passes only under "*.*".
    const CString extension = ShelfTreeNodeExtension(path);
    return !extension.IsEmpty() && m_sValidExtensions.Find(extension) >= 0;
}

bool CShelfTreeNode::LoadSettingsFromFile(CString path)
{
    return CArborNode::LoadSettingsFromFile(path);
}

void CShelfTreeNode::SetBaseFolder(CString folder, bool bUpdate)
{
    // Setting the same folder again does nothing, even with bUpdate, so this is no way to force a
    // rescan.
    if (folder == m_sBaseFolder)
        return;
    m_sBaseFolder = folder;
    if (folder.IsEmpty())
        return;
    // The filter has to be read before UpdateContent, which decides by it which files become
    // items. The present value serves as the default, so an ini file without the key leaves the
    // filter's entries in force.
    if (LoadSettingsFromFile(folder + "/shelf.ini")) {
        CString extensions = LoadStringA("ValidExtensions", m_sValidExtensions);
        extensions.MakeLower();
        m_sValidExtensions = extensions;
    }
    if (bUpdate)
        UpdateContent();
}

bool CShelfTreeNode::AddResourceItem(CResourceItem* pItem)
{
    if (!pItem)
        return false;
    // Paths are compared exactly, including case. On false the item gets no owner here, so the
    // caller still has to dispose of it, as UpdateContent does.
    const CString path = pItem->GetResource();
    for (CResourceItem* pListed : m_resources)
        if (pListed->GetResource() == path)
            return false;
    m_resources.push_back(pItem);
    pItem->SetOwner(this);
    return true;
}

bool CShelfTreeNode::RemoveResourceItem(CResourceItem* pItem)
{
    const auto found = std::find(m_resources.begin(), m_resources.end(), pItem);
    if (found == m_resources.end())
        return false;
    m_resources.erase(found);
    return true;
}

CString CShelfTreeNode::TakeFailure()
{
    CString failure = m_failure;
    m_failure.Empty();
    return failure;
}

bool CShelfTreeNode::DeleteResourceItem(CResourceItem* pItem)
{
    // The search compares addresses alone, so an unlisted pointer is never followed and an item
    // listed elsewhere is not deleted through this node.
    if (std::find(m_resources.begin(), m_resources.end(), pItem) == m_resources.end())
        return false;
    pItem->Delete();
    return true;
}

// Takes a listed item off without deleting it; child nodes and unlisted items go on to CArborNode.
bool CShelfTreeNode::RemoveChild(CChild* pChild)
{
    // Not through RemoveResourceItem: a user category's deletes the files.
    if (auto* pItem = dynamic_cast<CResourceItem*>(pChild)) {
        const auto found = std::find(m_resources.begin(), m_resources.end(), pItem);
        if (found != m_resources.end()) {
            m_resources.erase(found);
            return true;
        }
    }
    return CArborNode::RemoveChild(pChild);
}

CResourceItem* CShelfTreeNode::CreateResourceFromExtention(CString extension)
{
    CPOM* pPOM = GetPOM();
    if (!pPOM)
        return nullptr;
    const CString prefix = GetTypePrefix();
    // For ".jpg" this asks for "shelf.jpg" and then "shelfunknown"; a user category, whose prefix
    // is "user", asks for "user.jpg" and "userunknown". An object that is no CResourceItem is
    // deleted before the next name is tried, as nobody else would hold it.
    for (const CString& type : {prefix + extension, prefix + "unknown"}) {
        CPersistentObject* pObject = pPOM->CreateObject(type, ID_NULL_OBJECT);
        if (!pObject)
            continue;
        if (auto* pItem = dynamic_cast<CResourceItem*>(pObject))
            return pItem;
        pObject->Delete();
    }
    return nullptr;
}

// Only adds: a rescan makes a new item for each admitted file and deletes it again when
// AddResourceItem finds the path listed, so existing item objects survive.
void CShelfTreeNode::UpdateContent()
{
    if (m_sBaseFolder.IsEmpty())
        return;
    WIN32_FIND_DATAA found{};
    HANDLE hFind = FindFirstFileA(m_sBaseFolder + "/*.*", &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const CString name = found.cFileName;
        const CString extension = ShelfTreeNodeExtension(name);
        // Ini files are left out even under "*.*", which keeps the folder's own shelf.ini from
        // showing up as an item.
        if (!IsValidFile(name) || extension == ".ini")
            continue;
        CResourceItem* pItem = CreateResourceFromExtention(extension);
        if (!pItem)
            continue;
        // The path must be set before AddResourceItem, whose duplicate check reads it.
        pItem->SetResource(m_sBaseFolder + "/" + name);
        if (!AddResourceItem(pItem))
            pItem->Delete();
    } while (FindNextFileA(hFind, &found));
    FindClose(hFind);
}

void CShelfTreeNode::LoadDirectory(CString folder, bool bIncludeSubfolders, CString nodeType)
{
    // No folder is no category: an empty one would walk the whole file system from its root.
    if (folder.IsEmpty())
        return;
    // Exactly one separator is needed for the paths built below: "/media" becomes "/media/", and
    // its subfolder "cats" becomes "/media/cats".
    if (folder.Right(1) != "/" && folder.Right(1) != "\\")
        folder += "/";
    if (!bIncludeSubfolders || !GetPOM())
        return;
    shelf::internal::ForEachSubfolder(folder, [&](const CString& name) {
        auto* pNode =
            dynamic_cast<CShelfTreeNode*>(GetPOM()->CreateObject(nodeType, ID_NULL_OBJECT));
        if (!pNode)
            return;
        pNode->SetNodeName(name);
        AddChild(pNode);
        // Needs the place in the tree that AddChild gave the node; depth 6 gives 6 % 4 = 2, so
        // 0xCCCCCC.
        pNode->SetBgColor(ShelfTreeNodePalette[pNode->GetIndentIndex() % 4]);
        pNode->SetGapColor(0xC6C3C6);
        // Fills the node with its own files, while the LoadDirectory call after it adds the nodes
        // below. The descent ends at folders without subfolders.
        pNode->SetBaseFolder(folder + name, true);
        pNode->LoadDirectory(folder + name, bIncludeSubfolders, nodeType);
    });
}

CResourceItem* CShelfTreeNode::FindResourceByFileName(CString name, bool bRecursive,
                                                      bool bByFileName)
{
    // The node's own items come before those of its children, so of several matches the one higher
    // up on the same branch wins. Case is ignored here, unlike in AddResourceItem.
    for (CResourceItem* pItem : m_resources) {
        const CString candidate = bByFileName ? pItem->GetResourceFile() : pItem->GetResource();
        if (candidate.CompareNoCase(name) == 0)
            return pItem;
    }
    if (!bRecursive)
        return nullptr;
    for (CArborNode* pChild : m_children)
        if (auto* pNode = dynamic_cast<CShelfTreeNode*>(pChild))
            if (CResourceItem* pFound = pNode->FindResourceByFileName(name, true, bByFileName))
                return pFound;
    return nullptr;
}

int CShelfTreeNode::ContextMenu(CWnd* pWnd, CPoint point)
{
    CMenu menu;
    if (!menu.Attach(LoadMenuA(shelf::internal::OwnModule(), MAKEINTRESOURCE(IDR_SHELF_MENU))))
        return 1;
    if (CMenu* pPopup = menu.GetSubMenu(5)) {
        // The command stays grey unless the clipboard holds a list of files.
        if (!IsClipboardFormatAvailable(CF_HDROP))
            pPopup->EnableMenuItem(30043, MF_BYCOMMAND | MF_GRAYED);
        // Commands go to the window around the list box; pWnd steps in when the node has no list
        // box or that has no parent.
        CWnd* pTarget = GetListBox() ? GetListBox()->GetParent() : pWnd;
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y,
                               pTarget ? pTarget : pWnd);
    }
    return 1;
}

bool CShelfTreeNode::Save(CStorage* pStorage, bool bDeep)
{
    // The key names, spelling included, must stay the same as in Load, or stored catalogues lose
    // these values.
    m_resources.Save(pStorage, "ResourceList", bDeep);
    pStorage->Save("ValidFileExtentions", static_cast<LPCSTR>(m_sValidExtensions));
    pStorage->Save("BaseFolder", static_cast<LPCSTR>(m_sBaseFolder));
    return CArborNode::Save(pStorage, bDeep);
}

bool CShelfTreeNode::Load(CStorage* pStorage)
{
    const bool loaded = CArborNode::Load(pStorage);
    // A damaged repository may name an item twice or one that another node owns: only the
    // items this node may own are kept, once each.
    ResourceItemList stored;
    stored.Load(pStorage, "ResourceList");
    m_resources.clear();
    for (CResourceItem* pItem : stored) {
        // Compares object addresses, not paths as AddResourceItem does.
        if (std::find(m_resources.begin(), m_resources.end(), pItem) != m_resources.end())
            continue;
        if (CChild::IsStoredUnderOtherOwner(pStorage, pItem, this))
            continue;
        m_resources.push_back(pItem);
    }
    pStorage->Load("ValidFileExtentions", m_sValidExtensions);
    // Written directly rather than through SetBaseFolder, so neither shelf.ini nor the folder is
    // read. A later SetBaseFolder with the same path returns early.
    pStorage->Load("BaseFolder", m_sBaseFolder);
    return loaded;
}
