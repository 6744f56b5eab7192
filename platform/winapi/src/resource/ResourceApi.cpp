/*
 * Serves the Win32 resource calls straight from the registered tables, without copying resource
 * data. A find call hands out the address of a registry Entry as the HRSRC, loading turns that
 * into the address of the entry's bytes, and locking returns the same address, so these pointers
 * last only as long as the module's table stays registered. The enumerations walk the entries
 * through ForEach and turn a callback's FALSE into ERROR_RESOURCE_ENUM_USER_STOP.
 */
#include "ResourceRegistry.h"

#include <errhandlingapi.h>
#include <strings.h>
#include <winerror.h>
#include <winuser_dialog.h>

#include <vector>

using platform::resource::Entry;

namespace {

LPSTR IdOf(uint32_t ordinal, const char* name)
{
    return name ? const_cast<LPSTR>(name) : MAKEINTRESOURCEA(ordinal);
}

bool SameId(uint32_t ordinalA, const char* nameA, uint32_t ordinalB, const char* nameB)
{
    // A named entry carries ordinal 0, so names are compared first: a name against a null name is
    // a mismatch, while "Logo" and "LOGO" are the same id.
    if (nameA || nameB)
        return nameA && nameB && strcasecmp(nameA, nameB) == 0;
    return ordinalA == ordinalB;
}

} // namespace

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType)
{
    // Find takes the type before the name, the reverse of this call's parameters. It also sets the
    // last error on a miss.
    const Entry* e = platform::resource::Find(hModule, lpType, lpName, true, 0);
    return reinterpret_cast<HRSRC>(const_cast<Entry*>(e));
}

HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage)
{
    const Entry* e = platform::resource::Find(hModule, lpType, lpName, false, wLanguage);
    return reinterpret_cast<HRSRC>(const_cast<Entry*>(e));
}

HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo)
{
    const auto* e = reinterpret_cast<const Entry*>(hResInfo);
    // BelongsTo compares addresses only, so a handle from another module is refused before e is
    // dereferenced.
    if (!e || !platform::resource::BelongsTo(hModule, e)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // Resources are read-only: the handle is the bytes themselves, as Win32 has it.
    return const_cast<BYTE*>(e->data);
}

LPVOID LockResource(HGLOBAL hResData)
{
    return hResData;
}

DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo)
{
    const auto* e = reinterpret_cast<const Entry*>(hResInfo);
    if (!e || !platform::resource::BelongsTo(hModule, e)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return e->size;
}

BOOL FreeResource(HGLOBAL)
{
    // The handle is the table's own memory, so there is nothing to release; FALSE is this call's
    // success value in Win32.
    return FALSE;
}

BOOL EnumResourceTypesA(HMODULE hModule, ENUMRESTYPEPROCA lpEnumFunc, LONG_PTR lParam)
{
    if (!lpEnumFunc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Holds the first entry met for each distinct type, so a type with many resources is reported
    // once.
    std::vector<const Entry*> seen;
    bool stopped = false;
    const bool found = platform::resource::ForEach(hModule, [&](const Entry& e) {
        for (const Entry* s : seen)
            if (SameId(s->type, s->typeName, e.type, e.typeName))
                return true;
        seen.push_back(&e);
        // ForEach returns only whether a table exists, so this flag has to record that the
        // callback ended the walk.
        stopped =
            !lpEnumFunc(platform::resource::Resolve(hModule), IdOf(e.type, e.typeName), lParam);
        return !stopped;
    });
    if (!found || seen.empty()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    if (stopped) {
        SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
        return FALSE;
    }
    return TRUE;
}

BOOL EnumResourceNamesA(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc,
                        LONG_PTR lParam)
{
    if (!lpEnumFunc || !lpType) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<const Entry*> seen;
    bool stopped = false;
    // The type is matched as FindResource matches it, through a lookup of each entry's name.
    const bool found = platform::resource::ForEach(hModule, [&](const Entry& e) {
        // Letting Find interpret lpType makes 6, "#6" and a name in either case work alike. The
        // nested call can take the registry lock because ForEach runs its visitor after releasing
        // it.
        const Entry* match =
            platform::resource::Find(hModule, lpType, IdOf(e.name, e.nameName), true, 0);
        if (!match || !SameId(match->type, match->typeName, e.type, e.typeName))
            return true;
        for (const Entry* s : seen)
            if (SameId(s->name, s->nameName, e.name, e.nameName))
                return true;
        seen.push_back(&e);
        stopped = !lpEnumFunc(platform::resource::Resolve(hModule), lpType,
                              IdOf(e.name, e.nameName), lParam);
        return !stopped;
    });
    if (!found || seen.empty()) {
        // A module with a table but no entry of this type gets a different error from a module
        // without a table.
        SetLastError(found ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    if (stopped) {
        SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
        return FALSE;
    }
    return TRUE;
}

BOOL EnumResourceLanguagesA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName,
                            ENUMRESLANGPROCA lpEnumFunc, LONG_PTR lParam)
{
    if (!lpEnumFunc || !lpType || !lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Resolves both ids to a real entry whose ids the walk can compare; on a miss Find has already
    // set the last error.
    const Entry* first = platform::resource::Find(hModule, lpType, lpName, true, 0);
    if (!first)
        return FALSE;
    std::vector<WORD> languages;
    platform::resource::ForEach(hModule, [&](const Entry& e) {
        if (SameId(e.type, e.typeName, first->type, first->typeName)
            && SameId(e.name, e.nameName, first->name, first->nameName))
            languages.push_back(e.language);
        return true;
    });
    // The languages were copied out first, so this loop reads no entries while callbacks run.
    for (WORD language : languages)
        if (!lpEnumFunc(platform::resource::Resolve(hModule), lpType, lpName, language, lParam)) {
            SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
            return FALSE;
        }
    return TRUE;
}
