/*
 * Lists items that other nodes own, and remembers by path those it cannot point to at present. A
 * deleted item leaves the list and its path becomes pending; UpdateResources looks pending paths
 * up under a root node and lists what it finds. Saving turns the paths into one string, which
 * loading makes pending again.
 */
#include "ShelfParasiteNode.h"

#include "ResourceItem.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <algorithm>

CShelfParasiteNode::~CShelfParasiteNode()
{
    m_resources.clear();
}

void CShelfParasiteNode::Destroy()
{
    // The items are borrowed, so the list is emptied before the base's Destroy could reach them.
    m_resources.clear();
    CShelfTreeNode::Destroy();
}

bool CShelfParasiteNode::AddResourceItem(CResourceItem* pItem)
{
    if (!pItem)
        return false;
    // Duplicates are judged by path, not pointer, as a rescan can make a new item for the same
    // file.
    const CString path = pItem->GetResource();
    for (CResourceItem* pListed : m_resources)
        if (pListed->GetResource() == path)
            return false;
    m_resources.push_back(pItem);
    return true;
}

void CShelfParasiteNode::UpdateResources(CShelfTreeNode* pRoot)
{
    if (m_pendingPaths.empty())
        return;
    // Paths already listed need no search. One found below stays pending until the next call
    // removes it here.
    for (CResourceItem* pItem : m_resources)
        m_pendingPaths.erase(pItem->GetResource());
    if (!pRoot)
        return;
    for (const CString& path : m_pendingPaths)
        if (CResourceItem* pFound = pRoot->FindResourceByFileName(path, true, false))
            AddResourceItem(pFound);
}

void CShelfParasiteNode::DeleteObjectNotification(CPersistentObject* pObject)
{
    auto* pItem = dynamic_cast<CResourceItem*>(pObject);
    if (!pItem)
        return;
    const auto found = std::find(m_resources.begin(), m_resources.end(), pItem);
    if (found == m_resources.end())
        return;
    // Reads the item, so the notification must arrive while it is still intact.
    m_pendingPaths.insert(pItem->GetResource());
    m_resources.erase(found);
}

int CShelfParasiteNode::SaveResourceFilesToString(CString& text)
{
    for (CResourceItem* pItem : m_resources)
        text.AppendFormat("%s;", static_cast<LPCSTR>(pItem->GetResource()));
    // Connected folders make new items at each rescan: their paths must survive until found.
    CPersistentObjectList connected;
    if (GetPOM() && GetPOM()->GetObjectsByType("CShelfConnectNode", connected) > 0)
        for (const CString& path : m_pendingPaths)
            text.AppendFormat("%s;", static_cast<LPCSTR>(path));
    return 0;
}

int CShelfParasiteNode::LoadResourceFilesFromString(const CString& text)
{
    m_pendingPaths.clear();
    CString path;
    for (int i = 0; i < text.GetLength(); ++i) {
        // Each path ends with a semicolon: "a;;b;" gives a and b, and text after the last
        // semicolon is ignored.
        if (text[i] != ';') {
            path += text[i];
            continue;
        }
        if (!path.IsEmpty())
            m_pendingPaths.insert(path);
        path.Empty();
    }
    return 0;
}

bool CShelfParasiteNode::Save(CStorage* pStorage, bool bDeep)
{
    CString paths;
    SaveResourceFilesToString(paths);
    pStorage->Save("ResourcePaths", static_cast<LPCSTR>(paths));
    // Never deep, whatever bDeep says: the owning nodes save the items.
    return CShelfTreeNode::Save(pStorage, false);
}

bool CShelfParasiteNode::Load(CStorage* pStorage)
{
    CShelfTreeNode::Load(pStorage);
    // The listed items belong to other nodes, which the base's load leaves out.
    ResourceItemList stored;
    stored.Load(pStorage, "ResourceList");
    m_resources.clear();
    for (CResourceItem* pItem : stored)
        if (std::find(m_resources.begin(), m_resources.end(), pItem) == m_resources.end())
            m_resources.push_back(pItem);
    CString paths;
    pStorage->Load("ResourcePaths", paths);
    LoadResourceFilesFromString(paths);
    // Equal counts are taken to mean that nothing is missing. With 3 items and 5 paths all 5 stay
    // pending, and UpdateResources strikes out the 3 listed.
    if (m_resources.size() == m_pendingPaths.size())
        m_pendingPaths.clear();
    return true;
}
