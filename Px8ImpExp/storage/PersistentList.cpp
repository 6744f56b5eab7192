/*
 * Keeps an owner's children as a linked chain and stores only its two ends, while each element
 * stores its own neighbours. After loading, the chain is therefore only as good as the elements'
 * records, and RepairLinks checks it against back links and owners, cutting it where they
 * disagree.
 */
#include "PersistentList.h"

#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <unordered_set>

CPersistentList::~CPersistentList()
{
    // Here, not in the base: the elements' hooks and RemoveChild still reach this class.
    DeleteAll();
}

void CPersistentList::DeleteAllChildren()
{
    SetDirty();
    // The list is asked anew on each pass, so no pointer to a deleted element is kept.
    while (!IsEmpty())
        DeleteFirst();
}

bool CPersistentList::RemoveChild(CChild* pChild)
{
    // The head has no previous link, so it is compared directly below.
    auto* pElement = dynamic_cast<CPersistentListElement*>(pChild);
    if (!pElement)
        return false;
    // An element taken off the list keeps no previous link, so the walk is needed only for
    // one that has one (or one a damaged file linked wrongly).
    if (pElement != m_pHead && (!pElement->m_pPrev || !IsInList(pElement)))
        return false;
    UnLink(pElement);
    return true;
}

bool CPersistentList::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage)
        return false;
    pStorage->SaveObjectRef("PList_First", m_pHead, false);
    pStorage->SaveObjectRef("PList_Last", m_pTail, false);
    if (!bDeep)
        return true;
    CStorageManager* pManager = pStorage->GetStorageManager();
    for (CPersistentListElement* p = m_pHead; p; p = p->m_pNext) {
        if (CStorage* pElementStorage = pManager ? pStorage->CreateStorage(p) : nullptr)
            p->Save(pElementStorage, true);
    }
    return true;
}

bool CPersistentList::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    // The ends are set directly, not by insertion, so no hook runs here.
    m_pHead = vault::FastCast<CPersistentListElement>(pStorage->LoadObjectRef("PList_First"));
    m_pTail = vault::FastCast<CPersistentListElement>(pStorage->LoadObjectRef("PList_Last"));
    // With one end missing, the list becomes empty instead of half set.
    if (!m_pHead || !m_pTail)
        m_pHead = m_pTail = nullptr;
    return true;
}

int CPersistentList::GetCount() const
{
    // The walk needs a chain that ends; a loop would never finish.
    int nCount = 0;
    for (const CPersistentListElement* p = m_pHead; p; p = p->m_pNext)
        ++nCount;
    return nCount;
}

bool CPersistentList::RepairLinks()
{
    std::unordered_set<const CPersistentListElement*> seen;
    CPersistentListElement* pLast = nullptr;
    for (CPersistentListElement* p = m_pHead; p; p = p->m_pNext) {
        // With A, B, C linked forward but C's back link naming A, the chain is cut after B, which
        // becomes the tail. The elements cut off are neither deleted nor changed.
        if (p->m_pPrev != pLast || p->GetOwner() != static_cast<COwner*>(this)
            || !seen.insert(p).second) {
            if (pLast)
                pLast->m_pNext = nullptr;
            else
                m_pHead = nullptr;
            m_pTail = pLast;
            return true;
        }
        pLast = p;
    }
    // The chain is sound here, but the stored tail may still name another element; correcting it
    // also counts as a repair.
    if (m_pTail == pLast)
        return false;
    m_pTail = pLast;
    return true;
}
