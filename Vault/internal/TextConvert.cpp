#include "TextConvert.h"

#include <platform/Text.h>

#include <string_view>

namespace vault::internal {

std::u16string WideFromAnsi(const char* pszText, int nLength)
{
    if (!pszText || nLength <= 0)
        return {};
    return platform::Utf16FromAnsi(std::string_view(pszText, static_cast<size_t>(nLength)));
}

CString AnsiFromWide(const char16_t* pszText, int nLength)
{
    if (!pszText || nLength <= 0)
        return CString();
    const std::string text =
        platform::Utf8FromUtf16(std::u16string_view(pszText, static_cast<size_t>(nLength)));
    return CString(text.data(), static_cast<int>(text.size()));
}

CString AnsiFromStored(const char* pBytes, int nLength)
{
    if (!pBytes || nLength <= 0)
        return CString();
    const std::string text =
        platform::Utf8FromAnsi(std::string_view(pBytes, static_cast<size_t>(nLength)));
    return CString(text.data(), static_cast<int>(text.size()));
}

} // namespace vault::internal
