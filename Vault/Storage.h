#pragma once

#include <afx.h>
#include <guiddef.h>
#include <oleauto.h>
#include <vault_export.h>

class CPersistentObject;
class CStorageManager;

/// The named, typed properties of one object; a name holds one value.
///
/// Integer widths. What is stored is 32 bits for every integer type up to 32 bits, 64 bits for
/// the 64-bit type. The virtual operations take fixed-width types: DWORD (also UINT, ULONG,
/// COLORREF), WORD, BYTE, SHORT, LONG (also int, INT, BOOL) and `long long` (the 64-bit
/// integer). On this system `long` is 64 bits and the same type as LONGLONG, so the
/// non-virtual `long` and `unsigned long` overloads store a value that fits in 32 bits as the
/// 32-bit integer (as the same code does on Windows) and a larger one as the 64-bit integer,
/// and their loads accept both. Derived storages override the virtual operations and bring
/// the rest in with `using CStorage::Save; using CStorage::Load;`.
class VAULT_EXPORT CStorage
{
public:
    /// `pManager` is not owned.
    explicit CStorage(CStorageManager* pManager);
    virtual ~CStorage();

    virtual bool Save(const char* pszName, DWORD value);
    virtual bool Save(const char* pszName, WORD value);
    virtual bool Save(const char* pszName, BYTE value);
    virtual bool Save(const char* pszName, SHORT value);
    virtual bool Save(const char* pszName, const GUID& value);
    virtual bool Save(const char* pszName, const SIZE& value);
    virtual bool Save(const char* pszName, const POINT& value);
    virtual bool Save(const char* pszName, const RECT& value);
    virtual bool Save(const char* pszName, const VARIANT& value) = 0;
    virtual bool Save(const char* pszName, const WCHAR* value) = 0;
    virtual bool Save(const char* pszName, const char* value) = 0;
    virtual bool Save(const char* pszName, long long value) = 0;
    virtual bool Save(const char* pszName, bool value) = 0;
    virtual bool Save(const char* pszName, double value) = 0;
    virtual bool Save(const char* pszName, float value) = 0;
    virtual bool Save(const char* pszName, LONG value) = 0;
    /// `pData` may be null only when `nLength` is 0.
    virtual bool SaveBinary(const char* pszName, const void* pData, int nLength) = 0;
    /// Stores the object's id (nothing for null); with `bDeep` the object saves itself into a
    /// storage of its own as well.
    virtual bool SaveObjectRef(const char* pszName, CPersistentObject* pObject, bool bDeep);
    virtual bool SaveObject(const char* pszName, CPersistentObject& object, bool bDeep);

    // Loads return false and leave the target unchanged when the property is absent or of
    // another kind.
    virtual bool Load(const char* pszName, DWORD& value);
    virtual bool Load(const char* pszName, WORD& value);
    virtual bool Load(const char* pszName, BYTE& value);
    virtual bool Load(const char* pszName, SHORT& value);
    virtual bool Load(const char* pszName, GUID& value);
    virtual bool Load(const char* pszName, SIZE& value);
    virtual bool Load(const char* pszName, POINT& value);
    virtual bool Load(const char* pszName, RECT& value);
    /// The caller clears the VARIANT it receives.
    virtual bool Load(const char* pszName, VARIANT& value) = 0;
    virtual bool Load(const char* pszName, CStringW& value) = 0;
    virtual bool Load(const char* pszName, CString& value) = 0;
    virtual bool Load(const char* pszName, long long& value) = 0;
    virtual bool Load(const char* pszName, bool& value) = 0;
    virtual bool Load(const char* pszName, double& value) = 0;
    virtual bool Load(const char* pszName, float& value) = 0;
    virtual bool Load(const char* pszName, LONG& value) = 0;
    /// Bytes held under the name; 0 when there are none.
    virtual int LoadBinarySize(const char* pszName) = 0;
    /// False when `pBuffer` is null or smaller than what is held.
    virtual bool LoadBinary(const char* pszName, void* pBuffer, int nSize) = 0;
    /// The referenced object after id remapping; null when absent or unresolved.
    virtual CPersistentObject* LoadObjectRef(const char* pszName);
    /// Moves `object` into the manager's table under the stored (remapped) id.
    virtual bool LoadObject(const char* pszName, CPersistentObject& object);
    virtual bool HasProperty(const char* pszName) = 0;
    /// The manager's storage for `pObject`; owned by the manager.
    virtual CStorage* CreateStorage(CPersistentObject* pObject);
    virtual bool SaveVaultListBegin(const char* pszName);
    virtual bool SaveVaultListEnd(const char* pszName, const void* pData, int nLength);
    /// The object this storage belongs to, or null.
    virtual CPersistentObject* GetObjectA();

    bool Save(const char* pszName, long value);
    bool Save(const char* pszName, unsigned long value);
    bool Save(const char* pszName, unsigned long long value)
    {
        return Save(pszName, static_cast<long long>(value));
    }
    bool Save(const char* pszName, const CString& value)
    {
        return Save(pszName, value.GetString());
    }
    bool Save(const char* pszName, const CStringW& value)
    {
        return Save(pszName, value.GetString());
    }
    bool Load(const char* pszName, long& value);
    bool Load(const char* pszName, unsigned long& value);
    bool Load(const char* pszName, unsigned long long& value);

    CStorageManager* GetStorageManager() const { return m_pStorageManager; }
    bool LoadGUID(const char* pszName, GUID& value) { return Load(pszName, value); }

protected:
    /// Tells the manager that a record was made or a reference written, so that what it
    /// worked out from the records is read again.
    void NoteRecordWritten();

    CStorageManager* m_pStorageManager;
};
