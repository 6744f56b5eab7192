#include "XmlConvert.h"

#include <platform/Text.h>

#include <cinttypes>
#include <cstdio>

namespace platform::xml {

namespace {

using platform::AppendUtf8;

// Decodes one sequence at text[i]; returns 0 with i unchanged for a malformed one.
char32_t NextUtf8(std::string_view text, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + extra >= text.size())
        return 0;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    i += extra + 1;
    return c;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string ToUtf8(const OLECHAR* text, std::size_t length)
{
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate has no UTF-8 form
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string ToUtf8(BSTR text)
{
    return text ? ToUtf8(text, SysStringLen(text)) : std::string();
}

std::u16string ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t start = i;
        char32_t c = NextUtf8(utf8, i);
        if (i == start) {
            c = 0xFFFD; // a byte that is no UTF-8
            ++i;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

BSTR AllocBstr(std::string_view utf8)
{
    const std::u16string wide = ToUtf16(utf8);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t start = i;
        NextUtf8(bytes, i);
        if (i == start)
            return false;
    }
    return true;
}

std::optional<std::string> VariantToText(const VARIANT& value)
{
    char buffer[64];
    const VARIANT* v = &value;
    if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal)
        v = v->pvarVal;
    switch (v->vt) {
    case VT_EMPTY:
    case VT_NULL:
        return std::string();
    case VT_BSTR:
        return ToUtf8(v->bstrVal);
    case VT_BSTR | VT_BYREF:
        return v->pbstrVal ? ToUtf8(*v->pbstrVal) : std::string();
    case VT_BOOL:
        return std::string(v->boolVal ? "-1" : "0");
    case VT_I1:
        return std::to_string(static_cast<int>(v->cVal));
    case VT_UI1:
        return std::to_string(static_cast<unsigned>(v->bVal));
    case VT_I2:
        return std::to_string(v->iVal);
    case VT_UI2:
        return std::to_string(v->uiVal);
    case VT_I4:
        return std::to_string(v->lVal);
    case VT_UI4:
        return std::to_string(v->ulVal);
    case VT_INT:
        return std::to_string(v->intVal);
    case VT_UINT:
        return std::to_string(v->uintVal);
    case VT_I8:
        return std::to_string(static_cast<long long>(v->llVal));
    case VT_UI8:
        return std::to_string(static_cast<unsigned long long>(v->ullVal));
    case VT_R4:
        std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(v->fltVal));
        return std::string(buffer);
    case VT_R8:
        std::snprintf(buffer, sizeof buffer, "%.15G", v->dblVal);
        return std::string(buffer);
    default:
        break;
    }
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, v, 0, VT_BSTR)))
        return std::nullopt;
    std::string result = ToUtf8(text.bstrVal);
    VariantClear(&text);
    return result;
}

std::string EncodeBase64(const unsigned char* data, std::size_t size)
{
    std::string out;
    out.reserve(size / 3 * 4 + size / 57 + 8);
    std::size_t column = 0;
    auto put = [&](char c) {
        if (column == 76) {
            out += '\n';
            column = 0;
        }
        out += c;
        ++column;
    };
    std::size_t i = 0;
    for (; i + 2 < size; i += 3) {
        const std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        put(kBase64[n >> 18]);
        put(kBase64[(n >> 12) & 63]);
        put(kBase64[(n >> 6) & 63]);
        put(kBase64[n & 63]);
    }
    if (size - i == 1) {
        const std::uint32_t n = data[i] << 16;
        put(kBase64[n >> 18]);
        put(kBase64[(n >> 12) & 63]);
        put('=');
        put('=');
    } else if (size - i == 2) {
        const std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8);
        put(kBase64[n >> 18]);
        put(kBase64[(n >> 12) & 63]);
        put(kBase64[(n >> 6) & 63]);
        put('=');
    }
    return out;
}

std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text)
{
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    int padding = 0;
    for (const char c : text) {
        if (IsXmlSpace(c))
            continue;
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=')
            value = -1;
        else
            return std::nullopt;
        if (value < 0) {
            ++padding;
            value = 0;
        } else if (padding > 0) {
            return std::nullopt; // data after the padding
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            out.push_back(static_cast<unsigned char>(bits >> 16));
            if (padding < 2)
                out.push_back(static_cast<unsigned char>(bits >> 8));
            if (padding < 1)
                out.push_back(static_cast<unsigned char>(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count != 0 || padding > 2)
        return std::nullopt;
    return out;
}

std::string EncodeHex(const unsigned char* data, std::size_t size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

std::optional<std::vector<unsigned char>> DecodeHex(std::string_view text)
{
    std::vector<unsigned char> out;
    int high = -1;
    for (const char c : text) {
        if (IsXmlSpace(c))
            continue;
        int value;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else
            return std::nullopt;
        if (high < 0) {
            high = value;
        } else {
            out.push_back(static_cast<unsigned char>(high * 16 + value));
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return out;
}

} // namespace platform::xml
