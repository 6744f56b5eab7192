#pragma once

// How the page definitions make, name, store and drop what they own.

#include <NdBase/FileHandle.h>
#include <Vault/Child.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <afx.h>

#include <iterator>

namespace pagedefs::internal {

/// A new object of `pszType` in `pPOM` with a fresh id, when the table's creator makes a T
/// under that name; one of another class is deleted again, so it is not left ownerless in the
/// table. Null otherwise.
template <class T> T* CreateOwned(CPOM* pPOM, const char* pszType)
{
    if (!pPOM)
        return nullptr;
    CPersistentObject* pObject = pPOM->CreateObject(pszType, ID_NULL_OBJECT);
    T* pTyped = dynamic_cast<T*>(pObject);
    if (pObject && !pTyped)
        pObject->Delete();
    return pTyped;
}

/// Detaches the object from its owner, deletes it and forgets it.
template <class T> void DropOwned(T*& pObject)
{
    if (!pObject)
        return;
    T* pGone = pObject;
    pObject = nullptr; // the deletion reaches back through RemoveChild
    pGone->ClearOwner();
    pGone->Delete();
}

/// The referenced object when it is a T that the stream stores as `pSelf`'s own, else null: a
/// damaged file may name one object under two owners, and both would delete it.
template <class T>
T* LoadOwnedRef(CStorage* pStorage, const char* pszName, CPersistentObject* pSelf)
{
    T* pObject = dynamic_cast<T*>(pStorage->LoadObjectRef(pszName));
    if (pObject && CChild::IsStoredUnderOtherOwner(pStorage, pObject, pSelf))
        return nullptr;
    return pObject;
}

/// Drops from a loaded list the items listed twice and those the stream stores under another
/// owner, for the same reason.
template <class TList> void KeepOwnItems(TList& list, CStorage* pStorage, CPersistentObject* pSelf)
{
    for (auto it = list.begin(); it != list.end();) {
        bool bDrop = CChild::IsStoredUnderOtherOwner(pStorage, *it, pSelf);
        for (auto before = list.begin(); !bDrop && before != it; ++before)
            bDrop = *before == *it;
        it = bDrop ? list.erase(it) : std::next(it);
    }
}

/// The handle's path, or empty without a handle.
CString HandlePath(CFileHandle* pHandle);

/// Sets the path on the owner's handle, first making the handle (type "CFileHandle", owned
/// by `pOwner`) when there is none. False when the handle cannot be made.
bool SetHandlePath(CFileHandle*& pHandle, COwner* pOwner, CString path);

/// Loads the integers (or colours) of one run in order: the first missing key ends the run.
/// True when every key was read.
struct RunKey
{
    const char* pszName;
    enum Kind { Int, Dword, String } kind;
    void* pValue;
};
bool LoadRun(CStorage* pStorage, const RunKey* pKeys, int nKeys);

inline RunKey Key(const char* pszName, int& value)
{
    return {pszName, RunKey::Int, &value};
}
inline RunKey Key(const char* pszName, DWORD& value)
{
    return {pszName, RunKey::Dword, &value};
}
inline RunKey Key(const char* pszName, CString& value)
{
    return {pszName, RunKey::String, &value};
}

} // namespace pagedefs::internal
