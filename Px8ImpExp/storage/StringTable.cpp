/*
 * Stores a string array in two ways: as named values in a CStorage, and as a stream record through
 * the inherited LoadFromStream and SaveToStream. The record methods turn exceptions into result
 * codes, so a caller gets 1 for success and an error code otherwise.
 */
#include "StringTable.h"

#include "HResultExcept.h"
#include "JInStreamWrapper.h"
#include "JOutStreamWrapper.h"

#include <Vault/Storage.h>

namespace {

// {75005B40-5432-11D0-89C5-444553540000}
const GUID CLSID_StringTable = {
    0x75005B40, 0x5432, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

CString ItemKey(int index)
{
    CString key;
    key.Format("item%i", index);
    return key;
}

} // namespace

void CStringTable::Destroy()
{
    CPersistentObject::Destroy();
    pravex::CStringArray::Destroy();
}

GUID CStringTable::GetClassID()
{
    return CLSID_StringTable;
}

bool CStringTable::Save(CStorage* pStorage, bool)
{
    if (!pStorage)
        return false;
    const LONG count = GetSize();
    bool ok = pStorage->Save("Count", count);
    for (int i = 0; i < count; ++i) {
        const char* pText = GetAt(i);
        // The save comes before "&& ok", so later items are still written after one has failed. A
        // null string is stored as "" and therefore loads as an empty string.
        ok = pStorage->Save(ItemKey(i), pText ? pText : "") && ok;
    }
    return ok;
}

bool CStringTable::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    // The qualified call clears the strings alone; the virtual Destroy would also run
    // CPersistentObject's part.
    pravex::CStringArray::Destroy();
    LONG count = 0;
    if (!pStorage->Load("Count", count))
        return false;
    for (int i = 0; i < count; ++i) {
        CString text;
        if (!pStorage->Load(ItemKey(i), text))
            return false; // a table cut short keeps what it read
        pravex::CStringArray::InsertAt(i, text.GetString());
    }
    return true;
}

int CStringTable::LoadM7(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        LoadFromStream(in, version);
        return 1;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    } catch (const XArray&) {
        // XArray carries no HRESULT to hand on, so a fixed one stands for it.
        return E_OUTOFMEMORY;
    }
}

int CStringTable::SaveM7(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        SaveToStream(out);
        return 1;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
}
