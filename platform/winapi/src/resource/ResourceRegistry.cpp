/*
 * Keeps the process-wide list of resource tables and answers lookups in it. Registration finds the
 * module that contains the table, parses the bytes into Entry records that point back into them,
 * renumbers clashing images and only then publishes the result. Lookups collect entry pointers
 * under one mutex and use them after releasing it, so an entry must neither move nor change once
 * its table is in the list. Unregistering destroys the record and ends every pointer handed out
 * from it.
 */
#include "ResourceRegistry.h"

#include <dlfcn.h>
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <link.h>
#include <strings.h>
#include <winerror.h>
#include <winnls.h>
#include <winuser_dialog.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace platform::resource {

namespace {

// Held through unique_ptr, so growth of the list moves only pointers and the entry addresses used
// as HRSRCs stay the same.
struct ResourceTable
{
    HMODULE module;
    // The address passed at registration, which is also the key for unregistering. Names and most
    // data pointers lead into this memory, so it must outlive the record.
    const unsigned char* bytes;
    std::vector<Entry> entries;
    std::vector<std::vector<BYTE>> directories; // group directories renumbered on registration
};

std::mutex& RegistryMutex()
{
    static auto* mutex = new std::mutex; // outlives the tables that unregister at exit
    return *mutex;
}

std::vector<std::unique_ptr<ResourceTable>>& Tables()
{
    // Created on first use, so a table that registers during static initialization finds the list
    // ready.
    static auto* tables = new std::vector<std::unique_ptr<ResourceTable>>;
    return *tables;
}

uint32_t Read32(const unsigned char* p)
{
    // Little-endian, read bytewise so p needs no alignment: 01 02 00 00 gives 513. The top byte is
    // widened before its shift because 0x80 << 24 does not fit an int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A name field: an ordinal, or the offset of a zero-terminated name inside the table.
bool ReadId(const unsigned char* table, size_t size, uint32_t field, uint32_t& ordinal,
            const char*& name)
{
    if (!(field & 0x80000000u)) {
        // Ordinals must fit 16 bits, or MAKEINTRESOURCEA could not carry them back to a caller.
        if (field > 0xFFFF)
            return false;
        ordinal = field;
        name = nullptr;
        return true;
    }
    const size_t offset = field & 0x7FFFFFFFu;
    // The range test comes first so that size - offset cannot wrap. Requiring the terminator
    // inside the table lets later string comparisons stop there. Field 0x80000040 names the string
    // at offset 64.
    if (offset >= size || !std::memchr(table + offset, 0, size - offset))
        return false;
    ordinal = 0;
    name = reinterpret_cast<const char*>(table + offset);
    return true;
}

// Any bad field rejects the whole table. Entries parsed before the failure remain in the vector,
// so the caller must discard it on false.
bool Parse(const unsigned char* table, size_t size, std::vector<Entry>& entries)
{
    constexpr size_t kHeader = 12, kEntry = 20;
    if (size < kHeader || std::memcmp(table, "NDRS", 4) != 0 || Read32(table + 4) != 1)
        return false;
    const size_t count = Read32(table + 8);
    // Dividing avoids an overflow that count * kEntry could have: 52 bytes leave room for (52 -
    // 12) / 20 = 2 entries. A count of zero is accepted.
    if (count > (size - kHeader) / kEntry)
        return false;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* e = table + kHeader + i * kEntry;
        Entry entry{};
        if (!ReadId(table, size, Read32(e), entry.type, entry.typeName)
            || !ReadId(table, size, Read32(e + 4), entry.name, entry.nameName))
            return false;
        entry.language = static_cast<WORD>(e[8] | e[9] << 8);
        const size_t offset = Read32(e + 12), length = Read32(e + 16);
        // Written as a subtraction so that a large offset plus length cannot wrap past the check.
        // An empty resource at the very end passes.
        if (offset > size || length > size - offset)
            return false;
        entry.data = table + offset;
        entry.size = static_cast<DWORD>(length);
        entries.push_back(entry);
    }
    return true;
}

// A type or name as the API passes it: an ordinal, "#123", or a name.
struct ResourceKey
{
    uint32_t ordinal = 0;
    // Borrowed from the caller, so a key must not outlive the call it was built for.
    const char* name = nullptr;

    explicit ResourceKey(LPCSTR id)
    {
        // This test must come first, since an ordinal is no address and id[0] would read through
        // it. "#300" becomes 300, and "#65537" is masked to 1.
        if (IS_INTRESOURCE(id))
            ordinal = static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(id));
        else if (id[0] == '#')
            ordinal = static_cast<uint32_t>(std::strtoul(id + 1, nullptr, 10)) & 0xFFFF;
        else
            name = id;
    }
    bool Matches(uint32_t entryOrdinal, const char* entryName) const
    {
        if (name)
            return entryName && strcasecmp(name, entryName) == 0;
        return !entryName && entryOrdinal == ordinal;
    }
};

// Each script numbers its icon and cursor images from 1, and a module may carry several scripts:
// images that clash with ones the module already has get free numbers, and the table's group
// directories are rewritten to name them.
void RenumberImages(ResourceTable& table, const std::vector<std::unique_ptr<ResourceTable>>& tables)
{
    // The two arrays run in parallel: kGroup[kind] is the type of the directories that refer to
    // images of type kImage[kind].
    constexpr uint32_t kImage[] = {3, 1}, kGroup[] = {14, 12}; // icon, cursor
    constexpr size_t kHeader = 6, kDirEntry = 14, kIdOffset = 12;
    for (int kind = 0; kind < 2; ++kind) {
        // Image numbers taken by the module's other tables. The new table must not be in the list
        // yet, or all its own images would count as clashes.
        std::set<uint32_t> used;
        for (const auto& other : tables)
            if (other->module == table.module)
                for (const Entry& e : other->entries)
                    if (e.type == kImage[kind] && !e.typeName && !e.nameName)
                        used.insert(e.name);
        if (used.empty())
            continue;
        // Numbers this table uses itself. A replacement has to avoid these too, or it could land
        // on an image that keeps its number.
        std::set<uint32_t> own;
        for (const Entry& e : table.entries)
            if (e.type == kImage[kind] && !e.typeName && !e.nameName)
                own.insert(e.name);
        std::map<uint32_t, uint32_t> renamed;
        uint32_t next = 1;
        for (uint32_t id : own) {
            // With used {1, 2} and own {1, 2, 3}, image 1 becomes 4, image 2 becomes 5 and image 3
            // stays.
            if (!used.count(id))
                continue;
            while (next <= 0xFFFF && (used.count(next) || own.count(next)))
                ++next;
            if (next > 0xFFFF)
                return; // no free numbers: leave the table as it came
            renamed[id] = next;
            used.insert(next++);
        }
        if (renamed.empty())
            continue;
        // The mapping for this kind is complete before any entry changes. Images that share a
        // number in several languages receive the same new one, so directories still reach all of
        // them.
        for (Entry& e : table.entries) {
            if (e.type == kImage[kind] && !e.typeName && !e.nameName) {
                if (auto it = renamed.find(e.name); it != renamed.end())
                    e.name = it->second;
            } else if (e.type == kGroup[kind] && !e.typeName && e.size >= kHeader) {
                // The table's bytes are const, so the directory is edited in a copy of the same
                // size.
                std::vector<BYTE> directory(e.data, e.data + e.size);
                const size_t count = directory[4] | directory[5] << 8;
                // Stops at the last whole entry even if the stored count is larger: 34 bytes hold
                // 6 + 2 * 14, so two entries at most.
                for (size_t i = 0; i < count && kHeader + (i + 1) * kDirEntry <= directory.size();
                     ++i) {
                    BYTE* id = &directory[kHeader + i * kDirEntry + kIdOffset];
                    if (auto it = renamed.find(id[0] | id[1] << 8); it != renamed.end()) {
                        id[0] = static_cast<BYTE>(it->second);
                        id[1] = static_cast<BYTE>(it->second >> 8);
                    }
                }
                table.directories.push_back(std::move(directory));
                // Points at the vector's heap buffer, which stays in place when directories grows
                // and moves its elements.
                e.data = table.directories.back().data();
            }
        }
    }
}

} // namespace

HMODULE Resolve(HMODULE module)
{
    return module ? module : GetModuleHandleA(nullptr);
}

const Entry* Find(HMODULE module, LPCSTR type, LPCSTR name, bool anyLanguage, WORD language)
{
    if (!type || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    module = Resolve(module);
    const ResourceKey typeKey(type), nameKey(name);
    std::vector<const Entry*> candidates;
    // These record how far the search got, so a miss can report a missing table, type or name.
    bool hasTable = false, hasType = false;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        for (const auto& table : Tables()) {
            if (table->module != module)
                continue;
            hasTable = true;
            for (const Entry& e : table->entries) {
                if (!typeKey.Matches(e.type, e.typeName))
                    continue;
                hasType = true;
                if (nameKey.Matches(e.name, e.nameName))
                    candidates.push_back(&e);
            }
        }
    }
    if (candidates.empty()) {
        SetLastError(!hasTable  ? ERROR_RESOURCE_DATA_NOT_FOUND
                     : !hasType ? ERROR_RESOURCE_TYPE_NOT_FOUND
                                : ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // A specific language needs an exact match: 0x0409 does not accept 0x0809. A neutral primary
    // language falls through to the preference order below.
    if (!anyLanguage && PRIMARYLANGID(language) != LANG_NEUTRAL) {
        for (const Entry* e : candidates)
            if (e->language == language)
                return e;
        SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
        return nullptr;
    }
    // Separate passes let a better rule win over an earlier position: neutral, the user's
    // language, the same primary language, then the first registered. For user 0x0809 with entries
    // 0x0407 and 0x0409, the third rule picks 0x0409.
    const WORD user = GetUserDefaultLangID();
    for (const Entry* e : candidates)
        if (e->language == LANG_NEUTRAL)
            return e;
    for (const Entry* e : candidates)
        if (e->language == user)
            return e;
    for (const Entry* e : candidates)
        if (PRIMARYLANGID(e->language) == PRIMARYLANGID(user))
            return e;
    return candidates.front();
}

bool ForEach(HMODULE module, const std::function<bool(const Entry&)>& visit)
{
    module = Resolve(module);
    // A snapshot in registration order; entries that a callback causes to be registered are not
    // visited in this walk.
    std::vector<const Entry*> entries;
    bool hasTable = false;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        for (const auto& table : Tables()) {
            if (table->module != module)
                continue;
            hasTable = true;
            for (const Entry& e : table->entries)
                entries.push_back(&e);
        }
    }
    // Visited outside the lock: a callback may load a library that registers a table.
    for (const Entry* e : entries)
        if (!visit(*e))
            break;
    // True even when visit stopped the walk early or the table had no entries.
    return hasTable;
}

bool BelongsTo(HMODULE module, const Entry* entry)
{
    module = Resolve(module);
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // A table's entries are contiguous, so its first and last addresses bound them. The empty test
    // must precede front() and back().
    for (const auto& table : Tables())
        if (table->module == module && !table->entries.empty() && entry >= &table->entries.front()
            && entry <= &table->entries.back())
            return true;
    return false;
}

} // namespace platform::resource

namespace platform {

void RegisterResourceTable(const unsigned char* table, std::size_t size)
{
    Dl_info info;
    link_map* map = nullptr;
    // The module is derived from the table's address, so the table has to lie inside a loaded
    // module's image; otherwise it is ignored.
    if (!table || !dladdr1(table, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return;
    auto entry = std::make_unique<resource::ResourceTable>();
    // Lookups compare this with the caller's handle, so module handles here are link_map
    // addresses.
    entry->module = reinterpret_cast<HMODULE>(map);
    entry->bytes = table;
    // Parsing touches no shared state and needs no lock; a rejected table's record is freed on
    // return.
    if (!resource::Parse(table, size, entry->entries))
        return;
    // Held across both steps, so two tables registering at once cannot choose the same free image
    // numbers.
    std::lock_guard<std::mutex> lock(resource::RegistryMutex());
    resource::RenumberImages(*entry, resource::Tables());
    resource::Tables().push_back(std::move(entry));
}

void UnregisterResourceTable(const unsigned char* table)
{
    std::lock_guard<std::mutex> lock(resource::RegistryMutex());
    auto& tables = resource::Tables();
    // An address that is not in the list is ignored, which covers tables that registration
    // rejected.
    for (auto it = tables.begin(); it != tables.end(); ++it)
        if ((*it)->bytes == table) {
            tables.erase(it);
            return;
        }
}

} // namespace platform
