/*
 * Refers to a named object by id, with its name as the way to find it again. The id leads once it
 * is known: GetName refreshes the name from the target, so a rename is followed, and GetId asks
 * the name pool only while the id is all zero. Save and Load keep id, name and pool, while the M7
 * methods go by the name.
 */
#include "Reference.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/NamePool.h>
#include <Px8ImpExp/NamedObject.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/StorageManager.h>

#include <cstring>

namespace {

bool ReferenceIsNullId(const GUID& id)
{
    return std::memcmp(&id, &ID_NULL_OBJECT, sizeof(GUID)) == 0;
}

// {E9B3A180-07D0-11D0-A799-444553540000}
constexpr GUID kReferenceClassId = {
    0xE9B3A180, 0x07D0, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

CReference::CReference(const char* pszName)
    : m_name(pszName ? pszName : "")
{}

GUID CReference::GetClassID()
{
    return kReferenceClassId;
}

void CReference::SetName(const char* pszName)
{
    // The old id is dropped first, so a name the pool does not know leaves the reference
    // unresolved instead of on its former target.
    m_targetId = ID_NULL_OBJECT;
    m_name = pszName ? pszName : "";
    if (m_pNamePool) {
        if (CNamedObject* pTarget = m_pNamePool->GetObjectByName(m_name.c_str()))
            m_targetId = pTarget->GetObjectId();
    }
}

const char* CReference::GetName()
{
    if (!ReferenceIsNullId(m_targetId) && GetPOM()) {
        if (auto* pTarget = dynamic_cast<CNamedObject*>(GetPOM()->GetObjectA(m_targetId)))
            m_name = pTarget->GetName();
    }
    return m_name.c_str();
}

void CReference::SetNamePool(CNamePool* pPool)
{
    m_pNamePool = pPool;
}

GUID CReference::GetId()
{
    if (ReferenceIsNullId(m_targetId) && m_pNamePool) {
        if (CNamedObject* pTarget = m_pNamePool->GetObjectByName(m_name.c_str()))
            m_targetId = pTarget->GetObjectId();
    }
    // A target missing from the table gives the zero id, but the stored id is kept, so the
    // reference works again if the object returns.
    if (GetPOM() && GetPOM()->GetObjectA(m_targetId))
        return m_targetId;
    return ID_NULL_OBJECT;
}

CNamedObject* CReference::GetObjectA()
{
    if (!GetPOM())
        return nullptr;
    return dynamic_cast<CNamedObject*>(GetPOM()->GetObjectA(GetId()));
}

bool CReference::Save(CStorage* pStorage, bool)
{
    if (!pStorage)
        return false;
    pStorage->Save("refid", GetId());
    // GetId has just resolved the target if it could, so GetName writes its current name.
    pStorage->Save("Name", GetName());
    pStorage->SaveObjectRef("NamePool", m_pNamePool, false);
    return true;
}

bool CReference::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    GUID stored = ID_NULL_OBJECT;
    if (pStorage->Load("refid", stored)) {
        GUID mapped = stored;
        if (CStorageManager* pManager = pStorage->GetStorageManager())
            mapped = pManager->GetRemappedId(stored);
        // An id outside the stream keeps its value when the table holds its object.
        if (ReferenceIsNullId(mapped) && GetPOM() && GetPOM()->GetObjectA(stored))
            mapped = stored;
        m_targetId = mapped;
    }
    CString name;
    if (pStorage->Load("Name", name))
        m_name = name.GetString();
    m_pNamePool = dynamic_cast<CNamePool*>(pStorage->LoadObjectRef("NamePool"));
    return true;
}

int CReference::LoadM7(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        // Version 1 with page number 7 reads no name and leaves m_name as it was; version 1 with
        // 0, or version 2 with either, reads it.
        unsigned int nPage = 0;
        in >> nPage;
        // Old records that name a page by its number carry no name.
        if (version > 1 || nPage == 0)
            in >> m_name;
        return 1;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
}

int CReference::SaveM7(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        // The number 0 makes LoadM7 take the name that follows, whatever the version.
        out << 0u << GetName();
        return 1;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
}
