#include "Child.h"

#include "Owner.h"
#include "Storage.h"

void CChild::ClearOwner()
{
    if (!m_pOwner)
        return;
    m_pOwner->SetDirty();
    SetDirty();
    m_pOwner = nullptr;
}

void CChild::SetOwner(COwner* pOwner)
{
    if (pOwner == m_pOwner)
        return;
    SetDirty();
    if (m_pOwner)
        m_pOwner->RemoveChild(this);
    m_pOwner = pOwner;
}

void CChild::Destroy()
{
    if (!m_pOwner)
        return;
    SetDirty();
    m_pOwner->RemoveChild(this);
    m_pOwner = nullptr;
}

bool CChild::Save(CStorage* pStorage, bool)
{
    if (m_pOwner)
        pStorage->SaveObjectRef("Owner", m_pOwner, false);
    return true;
}

bool CChild::Load(CStorage* pStorage)
{
    m_pOwner = dynamic_cast<COwner*>(pStorage->LoadObjectRef("Owner"));
    return true;
}
