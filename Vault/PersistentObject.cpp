#include "PersistentObject.h"

#include "BinStorageManager.h"
#include "POM.h"
#include "Storage.h"
#include "internal/GuidLess.h"

#include <cstdlib>

const GUID ID_NULL_OBJECT = {};

CPersistentObject::CPersistentObject()
    : m_id(ID_NULL_OBJECT)
    , m_pPOM(nullptr)
    , m_bDirty(false)
{}

CPersistentObject::~CPersistentObject()
{
    if (m_pPOM) {
        m_pPOM->RemoveObject(this);
        m_pPOM = nullptr;
    }
}

void CPersistentObject::Initialize(CPOM* pPOM, const char* pszType, const GUID& id)
{
    m_pPOM = pPOM;
    GUID newId = vault::internal::IsNullGuid(id) ? CreateObjectId() : id;
    if (vault::internal::IsNullGuid(newId))
        newId = CPOM::CreateObjectId();
    m_id = newId;
    if (pszType)
        m_strType = pszType;
    if (m_pPOM)
        m_pPOM->AddObject(this);
}

void CPersistentObject::Delete()
{
    Destroy();
    if (m_pPOM)
        m_pPOM->DeleteObject(this);
    else
        DoDelete();
}

void CPersistentObject::SetPOM(CPOM* pPOM, const GUID& id)
{
    if (m_pPOM)
        m_pPOM->RemoveObject(this);
    if (!vault::internal::IsNullGuid(id))
        m_id = id;
    m_pPOM = pPOM;
    if (m_pPOM)
        m_pPOM->AddObject(this);
}

void CPersistentObject::SetDirty()
{
    if (m_bDirty || !m_pPOM)
        return;
    m_bDirty = m_pPOM->DirtyObject(this);
}

void CPersistentObject::DoDelete()
{
    delete this;
}

GUID CPersistentObject::CreateObjectId()
{
    return ID_NULL_OBJECT;
}

void CPersistentObject::Destroy() {}

CPersistentObject* CPersistentObject::CloneObject(CPOM* pTarget)
{
    if (!pTarget)
        pTarget = m_pPOM;
    if (!pTarget || !m_pPOM)
        return nullptr;

    void* pData = nullptr;
    LONG nLength = 0;
    {
        CBinStorageManager source(m_pPOM);
        CStorage* pStorage = source.CreateStorage(this);
        if (!pStorage)
            return nullptr;
        Save(pStorage, true);
        const bool bSaved = source.Save(pData, nLength);
        source.CleanUp();
        if (!bSaved)
            return nullptr;
    }

    CBinStorageManager target(pTarget);
    // An object that fails to load is still copied as far as it loaded, as in any load.
    (void)target.Load(pData, nLength, true);
    std::free(pData);
    return pTarget->GetObjectA(target.GetRemappedId(m_id));
}
