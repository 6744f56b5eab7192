#include "PageManager.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageList.h>
#include <Px8ImpExp/PageNode.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <windows.h>

#include <cstring>

namespace {

bool PageManagerIsNullId(const GUID& id)
{
    return std::memcmp(&id, &ID_NULL_OBJECT, sizeof(GUID)) == 0;
}

GUID PageManagerIdOf(const CPageNode* pNode)
{
    return pNode ? pNode->GetPageId() : ID_NULL_OBJECT;
}

} // namespace

void CPageManager::Init(CPx8Document* pDocument)
{
    m_pDocument = pDocument;
}

CPageList* CPageManager::GetPageList()
{
    if (!m_pPageList && GetPOM())
        m_pPageList = GetPOM()->CreateTypedObject<CPageList>("PageList");
    if (m_pPageList)
        m_pageListId = m_pPageList->GetObjectId();
    return m_pPageList;
}

CPageNode* CPageManager::FindPageNode(const GUID& id)
{
    if (PageManagerIsNullId(id))
        return nullptr;
    CPageList* pList = GetPageList();
    return pList ? pList->FindPageNode(id) : nullptr;
}

DWORD CPageManager::GetPageHash(const GUID& id)
{
    CPageNode* pNode = FindPageNode(id);
    return pNode ? pNode->GetHash() : 0;
}

CPageNode* CPageManager::FindNodeByName(const char* pszName)
{
    return dynamic_cast<CPageNode*>(GetObjectByName(pszName));
}

GUID CPageManager::GetPageIdByName(const char* pszName)
{
    return PageManagerIdOf(FindNodeByName(pszName));
}

CStringEx CPageManager::GetPageName(const GUID& id)
{
    CPageNode* pNode = FindPageNode(id);
    return pNode ? CStringEx(pNode->GetName()) : CStringEx();
}

CStringEx CPageManager::GetPageDescription(const GUID& id)
{
    CPageNode* pNode = FindPageNode(id);
    return pNode ? pNode->GetDescription() : CStringEx();
}

int CPageManager::SetPageDescription(const GUID& id, const char* pszDescription)
{
    CPageNode* pNode = FindPageNode(id);
    return pNode ? pNode->SetDescription(pszDescription) : 0;
}

int CPageManager::SetPageName(const GUID& id, const char* pszName)
{
    CPageNode* pNode = FindPageNode(id);
    if (!pNode || !pszName)
        return 0;
    if (lstrcmpiA(pNode->GetName(), pszName) == 0)
        return pNode->SetName(pszName, 0);
    if (!PageManagerIsNullId(GetObjectIdByName(pszName)))
        return 0;
    return pNode->SetName(pszName, 0);
}

int CPageManager::GetPageCount()
{
    return GetObjectCount();
}

GUID CPageManager::GetFirstPage(const GUID& id)
{
    if (CPageNode* pNode = FindPageNode(id)) {
        CPageList* pChildren = pNode->GetChildren(0);
        return pChildren ? PageManagerIdOf(pChildren->GetFirstNode()) : ID_NULL_OBJECT;
    }
    CPageList* pList = GetPageList();
    return pList ? PageManagerIdOf(pList->GetFirstNode()) : ID_NULL_OBJECT;
}

GUID CPageManager::GetLastPage(const GUID& id)
{
    if (CPageNode* pNode = FindPageNode(id)) {
        CPageList* pChildren = pNode->GetChildren(0);
        return pChildren ? PageManagerIdOf(pChildren->GetLastNode()) : ID_NULL_OBJECT;
    }
    CPageList* pList = GetPageList();
    return pList ? PageManagerIdOf(pList->GetLastNode()) : ID_NULL_OBJECT;
}

GUID CPageManager::GetNextPage(const GUID& id)
{
    if (CPageNode* pNode = FindPageNode(id))
        return PageManagerIdOf(pNode->GetNext());
    return GetFirstPage(id);
}

GUID CPageManager::GetPreviousPage(const GUID& id)
{
    if (CPageNode* pNode = FindPageNode(id))
        return PageManagerIdOf(pNode->GetPrevious());
    return GetFirstPage(id);
}

GUID CPageManager::GetParentPage(const GUID& id)
{
    CPageNode* pNode = FindPageNode(id);
    return pNode ? PageManagerIdOf(pNode->GetParent()) : ID_NULL_OBJECT;
}

int CPageManager::GetChildren(const GUID& id)
{
    if (PageManagerIsNullId(id))
        return m_pPageList ? m_pPageList->GetCount() : 0;
    CPageNode* pNode = FindPageNode(id);
    CPageList* pChildren = pNode ? pNode->GetChildren(0) : nullptr;
    return pChildren ? pChildren->GetCount() : 0;
}

CPage* CPageManager::LoadPage(const GUID& id)
{
    CPageNode* pNode = FindPageNode(id);
    return pNode ? pNode->GetPage(1) : nullptr;
}

void CPageManager::ReleasePage(CPage* pPage)
{
    if (pPage && pPage->GetPageNode())
        pPage->GetPageNode()->ReleasePage();
}

void CPageManager::SaveAllPages()
{
    if (CPageList* pList = GetPageList())
        pList->SaveAll();
}

CPage* CPageManager::CreateNewPage(const char* pszName, const char* pszParent,
                                   const char* pszAnchor)
{
    CPageNode* pParent = FindNodeByName(pszParent);
    CPageList* pTarget = pParent ? pParent->GetChildren(1) : GetPageList();
    if (!pTarget || !GetPOM())
        return nullptr;
    CPageNode* pAnchor = FindNodeByName(pszAnchor);
    if (pAnchor && !pTarget->IsInList(pAnchor))
        pAnchor = nullptr;
    auto* pNode = GetPOM()->CreateTypedObject<CPageNode>("PageNode");
    if (!pNode)
        return nullptr;
    if (!pNode->SetNamePool(this) || !pNode->SetName(pszName, 1)) {
        pNode->Delete();
        return nullptr;
    }
    pTarget->Insert(pAnchor, pNode);
    pNode->SetNeedToBeSaved(1);
    pNode->SetDescription(pszName);
    return pNode->GetPage(1);
}

int CPageManager::DeletePage(const GUID& id)
{
    CPageNode* pNode = FindPageNode(id);
    // Checked for the whole subtree first, so no stream goes while a node stays.
    if (!pNode || pNode->HasLoadedPage() || !pNode->DeleteStream(1))
        return 0;
    auto* pList = dynamic_cast<CPageList*>(pNode->CChild::GetOwner());
    if (pList && pList->IsInList(pNode))
        pList->DeleteElement(pNode);
    else
        pNode->Delete();
    return 1;
}

int CPageManager::SetParent(const GUID& id, const GUID& parentId, const GUID& anchorId)
{
    CPageNode* pNode = FindPageNode(id);
    if (!pNode && GetPOM()) {
        if (auto* pPage = dynamic_cast<CPage*>(GetPOM()->GetObjectA(id)))
            pNode = pPage->GetPageNode();
    }
    if (!pNode)
        return 0;
    CPageNode* pParent = FindPageNode(parentId);
    // Under itself the subtree would leave the tree and take its own list as its owner.
    if (pParent && pNode->FindPageNode(pParent->GetPageId()))
        return 0;
    CPageList* pCurrent = dynamic_cast<CPageList*>(pNode->CChild::GetOwner());
    if (!pCurrent && pNode->GetParent())
        pCurrent = pNode->GetParent()->GetChildren(0);
    if (pCurrent && pCurrent->IsInList(pNode))
        pCurrent->UnLink(pNode);
    CPageList* pTarget = pParent ? pParent->GetChildren(1) : GetPageList();
    if (!pTarget)
        return 0;
    CPageNode* pAnchor = FindPageNode(anchorId);
    if (pAnchor && !pTarget->IsInList(pAnchor))
        pAnchor = nullptr;
    pTarget->Insert(pAnchor, pNode);
    return 1;
}

void CPageManager::Destroy()
{
    // The list may have gone before the manager when the whole table is cleared.
    if (m_pPageList && GetPOM() && GetPOM()->GetObjectA(m_pageListId) == m_pPageList) {
        for (CPageNode* p = m_pPageList->GetFirstNode(); p; p = p->GetNext())
            p->ForgetMasterPages();
        CPageList* pList = m_pPageList;
        m_pPageList = nullptr;
        pList->Delete();
    }
    m_pPageList = nullptr;
    CNamePool::Destroy();
}

bool CPageManager::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage)
        return false;
    pStorage->SaveObjectRef("PageList", GetPageList(), bDeep);
    return true;
}

bool CPageManager::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    m_pPageList = vault::FastCast<CPageList>(pStorage->LoadObjectRef("PageList"));
    m_pageListId = m_pPageList ? m_pPageList->GetObjectId() : ID_NULL_OBJECT;
    return true;
}

GUID CPageManager::GetClassID()
{
    return {0x24DD3CC0, 0xD645, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
}

void CPageManager::NumberPages(CPageList* pList, DWORD parent, DWORD& next)
{
    for (CPageNode* pNode = pList ? pList->GetFirstNode() : nullptr; pNode;
         pNode = pNode->GetNext()) {
        const DWORD number = next++;
        pNode->SetHash(number);
        m_hashes.InsertAt(m_hashes.GetSize(), number);
        m_parentHashes.InsertAt(m_parentHashes.GetSize(), parent);
        NumberPages(pNode->GetChildren(0), number, next);
    }
}

int CPageManager::SaveM7(CJOutStream* pStream)
{
    m_hashes.Destroy();
    m_parentHashes.Destroy();
    DWORD next = 1;
    NumberPages(GetPageList(), 0, next);
    try {
        CJOutStreamWrapper out(pStream);
        out << static_cast<unsigned int>(next);
        m_hashes.SaveToStream(out);
        m_parentHashes.SaveToStream(out);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CPageManager::LoadM7(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        unsigned int countPlusOne = 0;
        in >> countPlusOne;
        m_hashes.LoadFromStream(in, version);
        m_parentHashes.LoadFromStream(in, version);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}
