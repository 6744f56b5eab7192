#pragma once

#pragma GCC visibility push(default)

#include <minwindef.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform::resource {

/// One resource of a registered table. Its address is the HRSRC handed out; it stays valid
/// while the module's table is registered.
struct Entry
{
    uint32_t type; // an ordinal, or 0 with typeName set
    uint32_t name;
    const char* typeName; // upper case, inside the table
    const char* nameName;
    WORD language;
    const BYTE* data;
    DWORD size;
};

/// The module whose resources `module` names; the program for NULL.
HMODULE Resolve(HMODULE module);

/// `type`/`name` as the API takes them: ordinals, "#123" or names. Sets the last error when
/// nothing is found.
const Entry* Find(HMODULE module, LPCSTR type, LPCSTR name, bool anyLanguage, WORD language);

/// Calls `visit` for each entry of the module until it returns false; false if the module
/// has no table.
bool ForEach(HMODULE module, const std::function<bool(const Entry&)>& visit);

/// Whether `entry` came from `module`'s table.
bool BelongsTo(HMODULE module, const Entry* entry);

} // namespace platform::resource

namespace platform {

/// Called by the tables nodara-rc generates, as their module loads and unloads. A table that
/// is not in nodara-rc's layout is ignored.
void RegisterResourceTable(const unsigned char* table, std::size_t size);
void UnregisterResourceTable(const unsigned char* table);

} // namespace platform

#pragma GCC visibility pop
