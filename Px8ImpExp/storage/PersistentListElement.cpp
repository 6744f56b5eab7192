/*
 * Keeps an element's owner and links in step with its place in a list, and stores the neighbours
 * as references. GetStandingList tells whether the element is really linked, which Load uses to
 * protect a working chain.
 */
#include "PersistentListElement.h"

#include <Px8ImpExp/PersistentList.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

void CPersistentListElement::InsertHook(pravex::JDList<CPersistentListElement>* pList)
{
    // The cast requires the list to be part of a CPersistentList; any other JDList would give a
    // wrong owner.
    SetOwner(static_cast<CPersistentList*>(pList));
}

void CPersistentListElement::UnLinkHook(pravex::JDList<CPersistentListElement>*)
{
    m_pPrev = nullptr;
    m_pNext = nullptr;
    SetOwner(nullptr);
}

int CPersistentListElement::DeleteHook(pravex::JDList<CPersistentListElement>*)
{
    // The links are cleared first because the element may no longer exist after Delete.
    m_pPrev = nullptr;
    m_pNext = nullptr;
    Delete();
    return 1;
}

bool CPersistentListElement::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage)
        return false;
    pStorage->SaveObjectRef("PElement_Pre", m_pPrev, false);
    pStorage->SaveObjectRef("PElement_Next", m_pNext, false);
    return CChild::Save(pStorage, bDeep);
}

bool CPersistentListElement::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    // The links of a record loaded into a linked element (another element's named form, say)
    // say where that element stood: taken, they would link the list into a loop.
    if (GetStandingList())
        return true;
    m_pPrev = vault::FastCast<CPersistentListElement>(pStorage->LoadObjectRef("PElement_Pre"));
    m_pNext = vault::FastCast<CPersistentListElement>(pStorage->LoadObjectRef("PElement_Next"));
    return CChild::Load(pStorage);
}

CPersistentList* CPersistentListElement::GetStandingList() const
{
    auto* pList = dynamic_cast<CPersistentList*>(GetOwner());
    if (!pList)
        return nullptr;
    // Both sides must agree; at an end, the list's head or tail takes the place of the missing
    // neighbour.
    const bool bBefore = m_pPrev ? m_pPrev->m_pNext == this : pList->GetHead() == this;
    const bool bAfter = m_pNext ? m_pNext->m_pPrev == this : pList->GetTail() == this;
    return bBefore && bAfter ? pList : nullptr;
}
