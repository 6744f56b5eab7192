#include "Child.h"

#include "Owner.h"
#include "POM.h"
#include "Storage.h"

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
    SetDirty();
    if (m_pOwner)
        m_pOwner->RemoveChild(this);
    m_pOwner = pOwner;
    auto* pOwnerObject = dynamic_cast<CPersistentObject*>(pOwner);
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
    m_ownerId = m_pOwner ? pOwnerObject->GetObjectId() : ID_NULL_OBJECT;
    return true;
}
