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
#include <memory>
#include <mutex>
#include <vector>

namespace platform::resource {

namespace {

struct ResourceTable
{
    HMODULE module;
    const unsigned char* bytes;
    std::vector<Entry> entries;
};

std::mutex& RegistryMutex()
{
    static auto* mutex = new std::mutex; // outlives the tables that unregister at exit
    return *mutex;
}

std::vector<std::unique_ptr<ResourceTable>>& Tables()
{
    static auto* tables = new std::vector<std::unique_ptr<ResourceTable>>;
    return *tables;
}

uint32_t Read32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A name field: an ordinal, or the offset of a zero-terminated name inside the table.
bool ReadId(const unsigned char* table, size_t size, uint32_t field, uint32_t& ordinal,
            const char*& name)
{
    if (!(field & 0x80000000u)) {
        if (field > 0xFFFF)
            return false;
        ordinal = field;
        name = nullptr;
        return true;
    }
    const size_t offset = field & 0x7FFFFFFFu;
    if (offset >= size || !std::memchr(table + offset, 0, size - offset))
        return false;
    ordinal = 0;
    name = reinterpret_cast<const char*>(table + offset);
    return true;
}

bool Parse(const unsigned char* table, size_t size, std::vector<Entry>& entries)
{
    constexpr size_t kHeader = 12, kEntry = 20;
    if (size < kHeader || std::memcmp(table, "NDRS", 4) != 0 || Read32(table + 4) != 1)
        return false;
    const size_t count = Read32(table + 8);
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
    const char* name = nullptr;

    explicit ResourceKey(LPCSTR id)
    {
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
    if (!anyLanguage && PRIMARYLANGID(language) != LANG_NEUTRAL) {
        for (const Entry* e : candidates)
            if (e->language == language)
                return e;
        SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
        return nullptr;
    }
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
    return hasTable;
}

bool BelongsTo(HMODULE module, const Entry* entry)
{
    module = Resolve(module);
    std::lock_guard<std::mutex> lock(RegistryMutex());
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
    if (!table || !dladdr1(table, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return;
    auto entry = std::make_unique<resource::ResourceTable>();
    entry->module = reinterpret_cast<HMODULE>(map);
    entry->bytes = table;
    if (!resource::Parse(table, size, entry->entries))
        return;
    std::lock_guard<std::mutex> lock(resource::RegistryMutex());
    resource::Tables().push_back(std::move(entry));
}

void UnregisterResourceTable(const unsigned char* table)
{
    std::lock_guard<std::mutex> lock(resource::RegistryMutex());
    auto& tables = resource::Tables();
    for (auto it = tables.begin(); it != tables.end(); ++it)
        if ((*it)->bytes == table) {
            tables.erase(it);
            return;
        }
}

} // namespace platform
