#include "PersistentListElement.h"

#include <Px8ImpExp/PersistentList.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

void CPersistentListElement::InsertHook(pravex::JDList<CPersistentListElement>* pList)
{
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
    m_pPrev = vault::FastCast<CPersistentListElement>(pStorage->LoadObjectRef("PElement_Pre"));
    m_pNext = vault::FastCast<CPersistentListElement>(pStorage->LoadObjectRef("PElement_Next"));
    return CChild::Load(pStorage);
}
