#pragma once

#pragma GCC visibility push(default)

#include "../minwindef.h"

#include <memory>

namespace platform {

/// Base of everything a kernel HANDLE names (files, find handles, events, mutexes, threads):
/// CloseHandle deletes it, WaitForSingleObject calls Wait.
struct KernelObject
{
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject();

    /// Waits up to ms milliseconds (0xFFFFFFFF: forever) and returns WAIT_OBJECT_0,
    /// WAIT_TIMEOUT or WAIT_FAILED. Objects with no signalled state (files) are always signalled.
    virtual DWORD Wait(DWORD ms);
};

/// Takes ownership of pObject and returns a new handle naming it (never null, never
/// INVALID_HANDLE_VALUE); null with ERROR_NOT_ENOUGH_MEMORY when pObject is null.
HANDLE MakeHandle(KernelObject* pObject);

/// The object a live handle names, or null (last error ERROR_INVALID_HANDLE). The pointer stays
/// valid until the handle is closed; code that blocks on the object uses ShareHandle instead.
KernelObject* FromHandle(HANDLE h);

/// Like FromHandle, but keeps the object alive while the caller holds the result, even when
/// another thread closes the handle meanwhile.
std::shared_ptr<KernelObject> ShareHandle(HANDLE h);

/// Typed lookup: null (ERROR_INVALID_HANDLE) when h is not a live handle of a T.
template <class T> T* FromHandleAs(HANDLE h)
{
    return dynamic_cast<T*>(FromHandle(h));
}

} // namespace platform

#pragma GCC visibility pop
