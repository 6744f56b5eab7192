/*
 * Keeps accelerator tables behind HACCEL handles, which are plain pointers to AcceleratorTable
 * objects. Tables come from a module's resource, parsed once and found again by the address of its
 * bytes, or from a caller's array. One mutex guards both collections, and a handle is looked up in
 * them before its table is read or deleted. Created tables live until DestroyAcceleratorTable;
 * loaded ones stay.
 */
#include "ResourceRegistry.h"

#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser_dialog.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

struct AcceleratorTable
{
    std::vector<ACCEL> entries;
    std::vector<BYTE> source; // a loaded table's resource bytes
};

struct Accelerators
{
    std::mutex mutex;
    std::map<const void*, std::unique_ptr<AcceleratorTable>> loaded; // by resource bytes
    std::set<AcceleratorTable*> created;
};

Accelerators& State()
{
    static auto* state = new Accelerators; // handles stay valid through static destruction
    return *state;
}

// Compares addresses without dereferencing the pointer, so a stale or foreign handle can be
// tested. The caller must hold state.mutex.
bool IsTable(Accelerators& state, AcceleratorTable* table)
{
    if (state.created.count(table))
        return true;
    for (const auto& [key, loaded] : state.loaded)
        if (loaded.get() == table)
            return true;
    return false;
}

} // namespace

HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName)
{
    const platform::resource::Entry* e =
        platform::resource::Find(hInstance, RT_ACCELERATOR, lpTableName, true, 0);
    if (!e)
        return nullptr;
    Accelerators& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A reference into the map: a first load creates an empty slot here and the code below fills
    // it.
    auto& table = state.loaded[e->data];
    const std::vector<BYTE> source(e->data, e->data + e->size);
    // Another module loaded where an unloaded one was holds other bytes at the same address.
    if (!table || table->source != source) {
        // An existing object is refilled instead of replaced, so handles given out earlier for
        // this address still point to a live table.
        if (!table)
            table = std::make_unique<AcceleratorTable>();
        table->source = source;
        table->entries.clear();
        // Entries of 8 bytes: flags (0x80 on the last), key, command, padding.
        for (DWORD at = 0; at + 8 <= e->size; at += 8) {
            const BYTE* p = e->data + at;
            // Words are stored low byte first: command bytes 0x41, 0x9C give 0x9C41, which is
            // 40001. The mask drops the end mark from the flags.
            table->entries.push_back({static_cast<BYTE>(p[0] & 0x7F),
                                      static_cast<WORD>(p[2] | p[3] << 8),
                                      static_cast<WORD>(p[4] | p[5] << 8)});
            if (p[0] & 0x80)
                break;
        }
    }
    return reinterpret_cast<HACCEL>(table.get());
}

HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel)
{
    if (!paccel || cAccel <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto table = std::make_unique<AcceleratorTable>();
    table->entries.assign(paccel, paccel + cAccel);
    Accelerators& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The set holds raw pointers, so the table released below is owned by its handle until
    // DestroyAcceleratorTable deletes it.
    state.created.insert(table.get());
    return reinterpret_cast<HACCEL>(table.release());
}

BOOL DestroyAcceleratorTable(HACCEL hAccel)
{
    auto* table = reinterpret_cast<AcceleratorTable*>(hAccel);
    Accelerators& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Erasing first proves that the pointer came from CreateAcceleratorTableA; anything else is
    // never deleted.
    if (state.created.erase(table)) {
        delete table;
        return TRUE;
    }
    return IsTable(state, table); // a loaded table stays with its module
}

int CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries)
{
    auto* table = reinterpret_cast<AcceleratorTable*>(hAccelSrc);
    Accelerators& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!table || !IsTable(state, table)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const int count = static_cast<int>(table->entries.size());
    // Without a destination the call only reports how many entries there are, so a caller can size
    // its buffer.
    if (!lpAccelDst)
        return count;
    const int n = cAccelEntries < count ? cAccelEntries : count;
    for (int i = 0; i < n; ++i)
        lpAccelDst[i] = table->entries[static_cast<size_t>(i)];
    return n;
}
