#include "Child.h"

#include "Owner.h"
#include "POM.h"
#include "Storage.h"
#include "StorageManager.h"

#include <unordered_set>

void CChild::ClearOwner()
{
    if (!m_pOwner)
        return;
    // A damaged file can name an owner that the table deleted before this child.
    CPOM* pPOM = GetPOM();
    if (!pPOM || dynamic_cast<COwner*>(pPOM->GetObjectA(m_ownerId)) == m_pOwner)
        m_pOwner->SetDirty();
    SetDirty();
    m_pOwner = nullptr;
    m_ownerId = ID_NULL_OBJECT;
}

void CChild::SetOwner(COwner* pOwner)
{
    if (pOwner == m_pOwner)
        return;
    auto* pOwnerObject = dynamic_cast<CPersistentObject*>(pOwner);
    if (pOwnerObject && OwnersReach(nullptr, pOwnerObject, this))
        return;
    SetDirty();
    if (m_pOwner)
        m_pOwner->RemoveChild(this);
    m_pOwner = pOwner;
    m_ownerId = pOwnerObject ? pOwnerObject->GetObjectId() : ID_NULL_OBJECT;
}

void CChild::Destroy()
{
    if (!m_pOwner)
        return;
    SetDirty(); // the undo snapshot keeps the owner
    COwner* pOwner = m_pOwner;
    m_pOwner = nullptr;
    if (CPOM* pPOM = GetPOM()) {
        if (dynamic_cast<COwner*>(pPOM->GetObjectA(m_ownerId)) != pOwner)
            return; // the owner is gone already
    }
    pOwner->RemoveChild(this);
}

bool CChild::Save(CStorage* pStorage, bool)
{
    if (m_pOwner)
        pStorage->SaveObjectRef("Owner", m_pOwner, false);
    return true;
}

bool CChild::Load(CStorage* pStorage)
{
    CPersistentObject* pOwnerObject = pStorage->LoadObjectRef("Owner");
    m_pOwner = dynamic_cast<COwner*>(pOwnerObject);
    if (m_pOwner && OwnersReach(pStorage->GetStorageManager(), pOwnerObject, this))
        m_pOwner = nullptr;
    m_ownerId = m_pOwner ? pOwnerObject->GetObjectId() : ID_NULL_OBJECT;
    return true;
}

CPersistentObject* CChild::NextOwner(CStorageManager* pManager, CPersistentObject* pObject)
{
    if (CStorage* pRecord = pManager ? pManager->GetStorage(pObject->GetObjectId()) : nullptr) {
        CPersistentObject* pOwner = pRecord->LoadObjectRef("Owner");
        return dynamic_cast<COwner*>(pOwner) ? pOwner : nullptr;
    }
    auto* pChild = dynamic_cast<CChild*>(pObject);
    if (!pChild || !pChild->m_pOwner)
        return nullptr;
    // A damaged file can name an owner that the table deleted already: only the table's
    // object may be looked at.
    CPOM* pPOM = pChild->GetPOM();
    if (!pPOM)
        return dynamic_cast<CPersistentObject*>(pChild->m_pOwner);
    CPersistentObject* pOwner = pPOM->GetObjectA(pChild->m_ownerId);
    return pOwner && dynamic_cast<COwner*>(pOwner) == pChild->m_pOwner ? pOwner : nullptr;
}

// A loop above `pSelf` that does not hold it ends the walk: its own members refuse it.
bool CChild::OwnersReach(CStorageManager* pManager, CPersistentObject* pFirst,
                         const CPersistentObject* pSelf)
{
    std::unordered_set<const CPersistentObject*> seen;
    for (CPersistentObject* pOwner = pFirst; pOwner; pOwner = NextOwner(pManager, pOwner)) {
        if (pOwner == pSelf)
            return true;
        if (!seen.insert(pOwner).second)
            return false;
    }
    return false;
}

bool CChild::IsOnStoredOwnerLoop(CStorage* pStorage, CPersistentObject* pObject)
{
    if (!pObject)
        return false;
    CStorageManager* pManager = pStorage ? pStorage->GetStorageManager() : nullptr;
    return OwnersReach(pManager, NextOwner(pManager, pObject), pObject);
}
