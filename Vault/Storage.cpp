/*
 * Reduces most typed properties of an object to a few operations that a derived storage supplies:
 * small integers pass through the LONG overloads, GUIDs and the geometric structures through the
 * binary ones. A load mirrors its save step by step, so the two must change together. References
 * are stored as object ids and turned back into objects through the manager, which also hears of
 * new storages and written references so that it can renew what it derived from them. Without a
 * manager plain values take the same path, while loading a reference fails.
 */
#include "Storage.h"

#include "BinStorage.h"
#include "PersistentObject.h"
#include "StorageManager.h"

#include <climits>
#include <cstring>
#include <typeinfo>

namespace {

// Writes the least significant byte first whatever the host's byte order: 0x01020304 becomes 04 03
// 02 01.
void PutLong(BYTE* p, LONG value)
{
    const auto u = static_cast<DWORD>(value);
    p[0] = static_cast<BYTE>(u);
    p[1] = static_cast<BYTE>(u >> 8);
    p[2] = static_cast<BYTE>(u >> 16);
    p[3] = static_cast<BYTE>(u >> 24);
}

LONG GetLong(const BYTE* p)
{
    // Each byte is widened to DWORD before the shift, because a BYTE promotes to signed int and a
    // top byte of 0x80 or more shifted by 24 would run into the sign bit.
    return static_cast<LONG>(static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8
                             | static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24);
}

// A structure loads only from a value of exactly its size, never partly.
bool LoadExact(CStorage& storage, const char* pszName, void* pBuffer, int nSize)
{
    // LoadBinary refuses only a buffer that is too small, so without the size test a 4-byte value
    // would leave half of an 8-byte SIZE buffer unset. An absent name has size 0, which matches no
    // structure.
    return storage.LoadBinarySize(pszName) == nSize && storage.LoadBinary(pszName, pBuffer, nSize);
}

} // namespace

CStorage::CStorage(CStorageManager* pManager)
    : m_pStorageManager(pManager)
{
    // It may take the place of a held record.
    NoteRecordWritten();
}

void CStorage::NoteRecordWritten()
{
    if (m_pStorageManager)
        m_pStorageManager->RecordsChanged();
}

CStorage::~CStorage() = default;

bool CStorage::Save(const char* pszName, DWORD value)
{
    // The bits survive the change of sign: 0xFFFFFFFF is stored as -1, and the DWORD load casts it
    // back.
    return Save(pszName, static_cast<LONG>(value));
}

bool CStorage::Save(const char* pszName, WORD value)
{
    return Save(pszName, static_cast<LONG>(value));
}

bool CStorage::Save(const char* pszName, BYTE value)
{
    return Save(pszName, static_cast<LONG>(value));
}

bool CStorage::Save(const char* pszName, SHORT value)
{
    // Sign-extended, so -1 stays -1, whereas the WORD 65535 is stored as 65535.
    return Save(pszName, static_cast<LONG>(value));
}

bool CStorage::Save(const char* pszName, const GUID& value)
{
    NoteRecordWritten(); // a reference, which the manager's table of owners reads
    // Stored as the bytes lie in memory, with no reordering as PutLong does; the load reads them
    // back into the same layout.
    return SaveBinary(pszName, &value, sizeof(GUID));
}

bool CStorage::Save(const char* pszName, const SIZE& value)
{
    // The layout is fixed here, cx at offset 0 and cy at 4, and the SIZE load reads the same
    // offsets.
    BYTE bytes[8];
    PutLong(bytes, value.cx);
    PutLong(bytes + 4, value.cy);
    return SaveBinary(pszName, bytes, sizeof(bytes));
}

bool CStorage::Save(const char* pszName, const POINT& value)
{
    BYTE bytes[8];
    PutLong(bytes, value.x);
    PutLong(bytes + 4, value.y);
    return SaveBinary(pszName, bytes, sizeof(bytes));
}

bool CStorage::Save(const char* pszName, const RECT& value)
{
    BYTE bytes[16];
    PutLong(bytes, value.left);
    PutLong(bytes + 4, value.top);
    PutLong(bytes + 8, value.right);
    PutLong(bytes + 12, value.bottom);
    return SaveBinary(pszName, bytes, sizeof(bytes));
}

bool CStorage::Save(const char* pszName, long value)
{
    // The casts choose the fixed-width virtual overloads; a plain `value` would call this overload
    // again. 2147483647 still goes out as LONG, 2147483648 as the 64-bit integer.
    if (value >= INT32_MIN && value <= INT32_MAX)
        return Save(pszName, static_cast<LONG>(value));
    return Save(pszName, static_cast<long long>(value));
}

bool CStorage::Save(const char* pszName, unsigned long value)
{
    // 3000000000 fits in 32 unsigned bits, so it goes through DWORD and is held as the LONG
    // -1294967296; the loads below undo that.
    if (value <= UINT32_MAX)
        return Save(pszName, static_cast<DWORD>(value));
    return Save(pszName, static_cast<long long>(value));
}

bool CStorage::SaveObjectRef(const char* pszName, CPersistentObject* pObject, bool bDeep)
{
    if (!pObject)
        return true;
    // Noted here as well as in the GUID overload, since that one is virtual and an override need
    // not do it.
    NoteRecordWritten();
    if (!Save(pszName, pObject->GetObjectId()))
        return false;
    // The id is already stored at this point. With no manager CreateStorage answers null and the
    // reference alone is kept.
    if (bDeep) {
        if (CStorage* pStorage = CreateStorage(pObject))
            pObject->Save(pStorage, true);
    }
    return true;
}

bool CStorage::SaveObject(const char* pszName, CPersistentObject& object, bool bDeep)
{
    return SaveObjectRef(pszName, &object, bDeep);
}

bool CStorage::Load(const char* pszName, DWORD& value)
{
    // Read into a local first, so that `value` keeps its content when the load fails.
    LONG stored;
    if (!Load(pszName, stored))
        return false;
    value = static_cast<DWORD>(stored);
    return true;
}

bool CStorage::Load(const char* pszName, WORD& value)
{
    LONG stored;
    if (!Load(pszName, stored))
        return false;
    // Keeps the low 16 bits: a stored 70000 reads as 4464.
    value = static_cast<WORD>(stored);
    return true;
}

bool CStorage::Load(const char* pszName, BYTE& value)
{
    LONG stored;
    if (!Load(pszName, stored))
        return false;
    value = static_cast<BYTE>(stored);
    return true;
}

bool CStorage::Load(const char* pszName, SHORT& value)
{
    LONG stored;
    if (!Load(pszName, stored))
        return false;
    value = static_cast<SHORT>(stored);
    return true;
}

bool CStorage::Load(const char* pszName, GUID& value)
{
    GUID stored;
    if (!LoadExact(*this, pszName, &stored, sizeof(GUID)))
        return false;
    value = stored;
    return true;
}

bool CStorage::Load(const char* pszName, SIZE& value)
{
    BYTE bytes[8];
    if (!LoadExact(*this, pszName, bytes, sizeof(bytes)))
        return false;
    value.cx = GetLong(bytes);
    value.cy = GetLong(bytes + 4);
    return true;
}

bool CStorage::Load(const char* pszName, POINT& value)
{
    BYTE bytes[8];
    if (!LoadExact(*this, pszName, bytes, sizeof(bytes)))
        return false;
    value.x = GetLong(bytes);
    value.y = GetLong(bytes + 4);
    return true;
}

bool CStorage::Load(const char* pszName, RECT& value)
{
    BYTE bytes[16];
    if (!LoadExact(*this, pszName, bytes, sizeof(bytes)))
        return false;
    value.left = GetLong(bytes);
    value.top = GetLong(bytes + 4);
    value.right = GetLong(bytes + 8);
    value.bottom = GetLong(bytes + 12);
    return true;
}

// The 64-bit load is tried first: the XML storages read every integer text through it at full
// width, and the binary storage answers it only for a 64-bit record. The binary storage tells
// either width from one look-up instead.
bool CStorage::Load(const char* pszName, long& value)
{
    long long wide;
    // Matches CBinStorage itself and no class derived from it, so a derived storage still goes
    // through its own virtual loads below.
    if (typeid(*this) == typeid(CBinStorage)) {
        if (!static_cast<CBinStorage*>(this)->LoadInteger(pszName, wide))
            return false;
        value = static_cast<long>(wide);
        return true;
    }
    if (Load(pszName, wide)) {
        value = static_cast<long>(wide);
        return true;
    }
    // The 64-bit load has refused the record, so a 32-bit one is tried; widening it to long keeps
    // the sign.
    LONG stored;
    if (!Load(pszName, stored))
        return false;
    value = stored;
    return true;
}

bool CStorage::Load(const char* pszName, unsigned long& value)
{
    long long wide;
    int nWidth = 0;
    if (typeid(*this) == typeid(CBinStorage)) {
        nWidth = static_cast<CBinStorage*>(this)->LoadInteger(pszName, wide);
        if (nWidth == 0)
            return false;
    }
    // Width 0 here means another kind of storage, as the binary one has already returned for it.
    // Where such a storage reads 3000000000 back as -1294967296, the cast to DWORD restores it.
    if (nWidth == 64 || (nWidth == 0 && Load(pszName, wide))) {
        // A negative 32-bit value was stored from a 32-bit type: as on Windows it reads back
        // as its 32 bits.
        value = wide < 0 && wide >= INT32_MIN ? static_cast<DWORD>(wide)
                                              : static_cast<unsigned long>(wide);
        return true;
    }
    if (nWidth == 32) {
        // Through DWORD, so the upper half becomes zero: a stored -1 gives 4294967295, not the
        // largest 64-bit value.
        value = static_cast<DWORD>(wide);
        return true;
    }
    DWORD stored;
    if (!Load(pszName, stored))
        return false;
    value = stored;
    return true;
}

bool CStorage::Load(const char* pszName, unsigned long long& value)
{
    // Goes through the unsigned long overload, so both record widths and its treatment of negative
    // values apply here too.
    unsigned long stored;
    if (!Load(pszName, stored))
        return false;
    value = stored;
    return true;
}

CPersistentObject* CStorage::LoadObjectRef(const char* pszName)
{
    GUID id;
    if (!m_pStorageManager || !Load(pszName, id))
        return nullptr;
    // Remapped before the look-up, because after a load with fresh ids the object is no longer
    // known by the id in the record.
    return m_pStorageManager->GetObjectById(m_pStorageManager->GetRemappedId(id));
}

bool CStorage::LoadObject(const char* pszName, CPersistentObject& object)
{
    GUID id;
    if (!m_pStorageManager || !Load(pszName, id))
        return false;
    // Only the identity is set here; the object's own properties are not read.
    object.SetPOM(m_pStorageManager->GetPOM(), m_pStorageManager->GetRemappedId(id));
    return true;
}

CStorage* CStorage::CreateStorage(CPersistentObject* pObject)
{
    return m_pStorageManager ? m_pStorageManager->CreateStorage(pObject) : nullptr;
}

bool CStorage::SaveVaultListBegin(const char*)
{
    return true;
}

bool CStorage::SaveVaultListEnd(const char* pszName, const void* pData, int nLength)
{
    // The default list form is one binary value written at the end, which is why the begin call
    // has nothing to store.
    return SaveBinary(pszName, pData, nLength);
}

CPersistentObject* CStorage::GetObjectA()
{
    // Walks the manager's storages to find this one, so the cost grows with their number.
    return m_pStorageManager ? m_pStorageManager->GetObjectFromStorage(this) : nullptr;
}
