/*
 * Maps opaque HANDLE values to shared kernel objects in one process-wide table guarded by a mutex.
 * MakeHandle takes ownership of an object and issues a number, ShareHandle turns the number back
 * into a shared reference, and CloseHandle removes the entry. An object therefore lives until its
 * handle is closed and the last shared reference is gone.
 */
#include <errhandlingapi.h>
#include <fileapi.h>

#include <platform/KernelObject.h>

#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

struct HandleTable
{
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
    // Handles are multiples of 4, as on Windows, and never reused soon, so a stale handle
    // rarely names a newer object.
    std::uintptr_t next = 0x1000;
};

HandleTable& Table()
{
    static HandleTable* table = new HandleTable; // outlives static destructors that close handles
    return *table;
}

} // namespace

KernelObject::~KernelObject() = default;

DWORD KernelObject::Wait(DWORD)
{
    return 0; // WAIT_OBJECT_0
}

// Owns pObject from here on. Null is reported as lack of memory, so the result of a failed
// allocation can be passed straight in.
HANDLE MakeHandle(KernelObject* pObject)
{
    if (!pObject) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::shared_ptr<KernelObject> owned(pObject);
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    std::uintptr_t value = table.next;
    // Skips numbers still in use and the two values that callers read as failure, which matters
    // once the counter has wrapped.
    while (table.objects.count(value) || value == 0
           || value == reinterpret_cast<std::uintptr_t>(INVALID_HANDLE_VALUE))
        value += 4;
    table.next = value + 4;
    table.objects.emplace(value, std::move(owned));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> ShareHandle(HANDLE h)
{
    HandleTable& table = Table();
    {
        std::lock_guard lock(table.mutex);
        auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(h));
        if (it != table.objects.end())
            return it->second;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

// The raw pointer keeps nothing alive: it is good only while the handle stays open or someone else
// holds a shared reference.
KernelObject* FromHandle(HANDLE h)
{
    return ShareHandle(h).get();
}

} // namespace platform

BOOL CloseHandle(HANDLE hObject)
{
    std::shared_ptr<platform::KernelObject> object;
    {
        platform::HandleTable& table = platform::Table();
        std::lock_guard lock(table.mutex);
        auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(hObject));
        if (it == table.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = std::move(it->second);
        table.objects.erase(it);
    }
    // Destroyed outside the lock: a file's destructor may block on close().
    object.reset();
    return TRUE;
}
