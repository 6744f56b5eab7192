/*
 * Persists the two halves of an SQL action, a reference that names the database and an expression
 * with the SQL text, to an M7 stream and to a CStorage. Both slots are filled on demand, so saving
 * may itself create the reference. In the stream the order is fixed, reference and then text,
 * whereas the storage finds them by name.
 */
#include "SQLAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Reference.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

namespace {

// {4E3AAC10-E71A-11D0-A0C7-080009AB3411}
const GUID CLSID_SQLActionPlug = {
    0x4E3AAC10, 0xE71A, 0x11D0, {0xA0, 0xC7, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CSQLAction::GetClassIDM7Plug()
{
    return CLSID_SQLActionPlug;
}

CReference* CSQLAction::GetObjReference()
{
    return GetSlotReference(m_database);
}

// Falls back to "" both when no reference can be had and when the reference has no name, so
// callers get a string in either case.
CStringEx CSQLAction::GetDatabaseName()
{
    CReference* pRef = GetObjReference();
    const char* pszName = pRef ? pRef->GetName() : nullptr;
    return pszName ? pszName : "";
}

int CSQLAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CReference* pRef = GetObjReference();
        // The E_FAIL thrown here is caught below and becomes the return value, before anything is
        // saved through the wrapper.
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        CJOutStreamWrapper out(pStream);
        out.Save(pRef);
        SaveSlotM7(out, m_sql);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CSQLAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CReference* pRef = GetObjReference();
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        CJInStreamWrapper in(pStream);
        // Reads into the action's own reference, which has to exist by now; the SQL text follows
        // it in the stream.
        in.Load(pRef);
        LoadSlotM7(in, m_sql);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CSQLAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Db", GetObjReference(), bDeep);
    SaveSlot(pStorage, "Sql", m_sql, bDeep);
    return true;
}

bool CSQLAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    SetSlot(m_database, vault::FastCast<CReference>(pStorage->LoadObjectRef("Db")));
    LoadSlot(pStorage, "Sql", m_sql);
    return true;
}
