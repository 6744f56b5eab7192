#include "ResourceRegistry.h"

#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser_dialog.h>

#include <platform/Text.h>

#include <cstring>
#include <string>

namespace {

// The string in slot `id & 15` of one block; false when the block is damaged or the slot empty.
bool SlotOf(const platform::resource::Entry& block, UINT id, const WCHAR*& text, int& length)
{
    const BYTE* p = block.data;
    const BYTE* end = p + block.size;
    for (UINT slot = 0;; ++slot) {
        if (end - p < 2)
            return false; // a damaged block ends early
        const int count = p[0] | p[1] << 8;
        p += 2;
        if (end - p < 2 * count)
            return false;
        if (slot == (id & 15)) {
            text = reinterpret_cast<const WCHAR*>(p);
            length = count;
            return count > 0;
        }
        p += 2 * count;
    }
}

// The string's UTF-16 text; false when no block holds it. A module built from several
// scripts has one block per script for the same sixteen ids, each with only its own strings
// filled in: the first block that holds the string answers.
bool FindString(HINSTANCE instance, UINT id, const WCHAR*& text, int& length)
{
    const LPCSTR blockName = MAKEINTRESOURCEA((id >> 4) + 1);
    const platform::resource::Entry* first =
        platform::resource::Find(instance, RT_STRING, blockName, true, 0);
    if (!first)
        return false;
    if (SlotOf(*first, id, text, length))
        return true;
    const uint32_t blockId = (id >> 4) + 1;
    bool found = false;
    platform::resource::ForEach(instance, [&](const platform::resource::Entry& block) {
        if (&block == first || block.type != 6 /* RT_STRING */ || block.nameName
            || block.name != blockId)
            return true;
        found = SlotOf(block, id, text, length);
        return !found;
    });
    return found;
}

void AppendUtf8(std::string& out, const WCHAR* text, int length)
{
    out += platform::Utf8FromUtf16(std::u16string_view(text, static_cast<size_t>(length)));
}

} // namespace

int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax)
{
    if (!lpBuffer || cchBufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const WCHAR* text = nullptr;
    int length = 0;
    const bool found = FindString(hInstance, uID, text, length);
    if (cchBufferMax == 0) {
        std::memcpy(lpBuffer, &text, sizeof(text)); // the caller passed a pointer's address
        return found ? length : 0;
    }
    if (!found) {
        lpBuffer[0] = 0;
        return 0;
    }
    const int n = length < cchBufferMax - 1 ? length : cchBufferMax - 1;
    std::memcpy(lpBuffer, text, sizeof(WCHAR) * static_cast<size_t>(n));
    lpBuffer[n] = 0;
    return n;
}

int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax)
{
    if (!lpBuffer || cchBufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const WCHAR* text = nullptr;
    int length = 0;
    if (!FindString(hInstance, uID, text, length)) {
        lpBuffer[0] = '\0';
        return 0;
    }
    std::string utf8;
    AppendUtf8(utf8, text, length);
    size_t n = utf8.size();
    if (n > static_cast<size_t>(cchBufferMax - 1)) {
        n = static_cast<size_t>(cchBufferMax - 1);
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n; // never half a character
    }
    std::memcpy(lpBuffer, utf8.data(), n);
    lpBuffer[n] = '\0';
    return static_cast<int>(n);
}
