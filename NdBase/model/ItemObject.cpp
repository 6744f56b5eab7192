#include "ItemObject.h"

#include "BaseView.h"
#include "internal/TypeCast.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

CItemObject::~CItemObject()
{
    Unlink();
}

void CItemObject::Initialize(CBaseView* pView, Arrange arrange, int nGap)
{
    if (pView == m_pObject && arrange == m_arrange && nGap == m_nGapToNextObject)
        return;
    SetDirty();
    SetContained(pView);
    m_arrange = arrange;
    m_nGapToNextObject = nGap;
}

void CItemObject::SetObject(CBaseView* pView)
{
    if (pView == m_pObject)
        return;
    SetDirty();
    SetContained(pView);
}

void CItemObject::Destroy()
{
    COwner::Destroy();
    CChild::Destroy();
}

void CItemObject::DeleteAllChildren()
{
    if (CBaseView* pView = m_pObject) {
        SetDirty();
        const bool bAlive = m_bLinked;
        Unlink();
        m_pObject = nullptr;
        // A damaged map may name a view that another object owns and has deleted already.
        // One known alive is the table's under its id while it stays in the table and keeps
        // that id; looking it up would miss the cache for every item of a closing map.
        if (CPOM* pPOM = GetPOM();
            pPOM && !(bAlive && pView->GetPOM() == pPOM && pView->GetObjectId() == m_objectId)
            && ndbase::internal::FastCast<CBaseView>(pPOM->GetObjectA(m_objectId)) != pView)
            return;
        pView->ClearOwner();
        pView->Delete();
    }
}

bool CItemObject::RemoveChild(CChild* pChild)
{
    if (!pChild || !m_pObject || pChild != static_cast<CChild*>(m_pObject))
        return false;
    SetDirty();
    Unlink();
    m_pObject = nullptr;
    return true;
}

void CItemObject::SetContained(CBaseView* pView)
{
    if (pView != m_pObject)
        Unlink();
    m_pObject = pView;
    m_objectId = pView ? pView->GetObjectId() : ID_NULL_OBJECT;
    if (pView && !m_bLinked)
        Link();
}

void CItemObject::Link()
{
    if (CItemObject* pOther = m_pObject->m_pShownBy; pOther && pOther != this)
        pOther->m_bLinked = false;
    m_pObject->m_pShownBy = this;
    m_bLinked = true;
}

void CItemObject::Unlink()
{
    if (!m_bLinked)
        return;
    m_bLinked = false;
    m_pObject->m_pShownBy = nullptr;
}

bool CItemObject::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("arrange", static_cast<LONG>(m_arrange));
    pStorage->Save("GapToNextObject", static_cast<LONG>(m_nGapToNextObject));
    pStorage->SaveObjectRef("ContainedObject", m_pObject, bDeep);
    return CChild::Save(pStorage, bDeep);
}

bool CItemObject::Load(CStorage* pStorage)
{
    LONG nValue = 0;
    if (pStorage->Load("arrange", nValue))
        m_arrange = nValue;
    CPersistentObject* const pStored = pStorage->LoadObjectRef("ContainedObject");
    if (pStorage->Load("GapToNextObject", nValue))
        m_nGapToNextObject = nValue;
    // Every item of every topic names its view: the cast is asked once per type of view.
    auto* const pView = ndbase::internal::FastCast<CBaseView>(pStored);
    const bool bLoaded = CChild::Load(pStorage);
    SetContained(pView);
    return bLoaded;
}
