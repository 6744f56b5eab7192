/*
 * Makes, adopts, deletes and stores the one event list an object owns. Wherever m_pEventList takes
 * a list, the list's owner is set to this object too, so both ends of the link agree. Asking for
 * an event makes the list when there is none, while HasEvents only looks.
 */
#include "EventSource.h"

#include "EventList.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

CEventList* CEventSource::GetEventList(int)
{
    if (!m_pEventList && GetPOM()) {
        m_pEventList = GetPOM()->CreateTypedObject<CEventList>("EventList");
        if (m_pEventList)
            m_pEventList->SetOwner(this);
    }
    return m_pEventList;
}

CPx8Event* CEventSource::CreateEventA(const GUID& id)
{
    CEventList* pList = GetEventList(1);
    return pList ? pList->CreateEventA(id) : nullptr;
}

bool CEventSource::HasEvents() const
{
    return m_pEventList && m_pEventList->GetHead();
}

void CEventSource::AdoptEventList(CEventList* pList)
{
    // Without this test the list already held would be deleted and then taken again.
    if (pList == m_pEventList)
        return;
    if (m_pEventList)
        m_pEventList->Delete();
    m_pEventList = pList;
    if (pList)
        pList->SetOwner(this);
}

void CEventSource::DeleteAllChildren()
{
    if (CEventList* pList = m_pEventList) {
        // Cleared first, so a RemoveChild arriving during the deletion finds no match and the list
        // is deleted once.
        m_pEventList = nullptr;
        pList->Delete();
    }
}

bool CEventSource::RemoveChild(CChild* pChild)
{
    if (!pChild || pChild != static_cast<CChild*>(m_pEventList))
        return false;
    // Only the link is dropped here; the list itself is not deleted.
    m_pEventList = nullptr;
    return true;
}

void CEventSource::Destroy()
{
    COwner::Destroy();
    CChild::Destroy();
}

bool CEventSource::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage)
        return false;
    pStorage->SaveObjectRef("Events", m_pEventList, bDeep);
    return CChild::Save(pStorage, bDeep);
}

bool CEventSource::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    auto* pList = vault::FastCast<CEventList>(pStorage->LoadObjectRef("Events"));
    // The list stores no owner: one already taken by another object stays with it, so a
    // damaged stream cannot give one list two owners that both delete it.
    if (pList
        && (!pList->CChild::GetOwner() || pList->CChild::GetOwner() == static_cast<COwner*>(this)))
        AdoptEventList(pList);
    return CChild::Load(pStorage);
}
