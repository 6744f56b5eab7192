#pragma once

#include <oleauto.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xml {

std::string ToUtf8(const OLECHAR* text, std::size_t length);
/// A null BSTR is the empty text, as COM treats it.
std::string ToUtf8(BSTR text);
std::u16string ToUtf16(std::string_view utf8);
/// Null when memory runs out.
BSTR AllocBstr(std::string_view utf8);
/// A property's text handed out to a COM caller.
inline HRESULT ReturnText(const std::string& text, BSTR* out)
{
    if (!out)
        return E_INVALIDARG;
    *out = AllocBstr(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}
bool IsValidUtf8(std::string_view bytes);

/// The text a node takes from a VARIANT: numbers in the invariant form, VT_BOOL as "-1"/"0"
/// (so that "0" alone reads back as false), VT_NULL and VT_EMPTY as empty text.
std::optional<std::string> VariantToText(const VARIANT& value);

/// Lines of 76 characters separated by a line feed.
std::string EncodeBase64(const unsigned char* data, std::size_t size);
/// Ignores white space; nullopt for any other character outside the alphabet.
std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text);
std::string EncodeHex(const unsigned char* data, std::size_t size);
std::optional<std::vector<unsigned char>> DecodeHex(std::string_view text);

} // namespace platform::xml
