#include "Utf8Text.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <vector>

namespace platform::spelling {

namespace {

locale_t Utf8Locale()
{
    static locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return l ? l : newlocale(LC_CTYPE_MASK, "C", nullptr);
    }();
    return locale;
}

char32_t Lower(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), Utf8Locale()));
}

char32_t Upper(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), Utf8Locale()));
}

std::u32string Decode(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        size_t len = 1;
        out.push_back(DecodeAt(text, pos, &len));
        pos += len;
    }
    return out;
}

template <typename Map> std::string MapCase(std::string_view text, Map map)
{
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        size_t len = 1;
        const char32_t cp = DecodeAt(text, pos, &len);
        if (len == 1 && static_cast<unsigned char>(text[pos]) >= 0x80)
            out.push_back(text[pos]); // a stray byte stays as it was
        else
            AppendUtf8(out, map(cp));
        pos += len;
    }
    return out;
}

} // namespace

char32_t DecodeAt(std::string_view text, size_t pos, size_t* length)
{
    const auto b = static_cast<unsigned char>(text[pos]);
    *length = 1;
    if (b < 0x80)
        return b;
    size_t need = 0;
    char32_t cp = 0;
    if ((b & 0xE0) == 0xC0) {
        need = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        need = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        need = 3;
        cp = b & 0x07;
    } else {
        return b;
    }
    if (pos + need >= text.size())
        return b;
    for (size_t i = 1; i <= need; ++i) {
        const auto c = static_cast<unsigned char>(text[pos + i]);
        if ((c & 0xC0) != 0x80)
            return b;
        cp = (cp << 6) | (c & 0x3F);
    }
    *length = need + 1;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsLetter(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    if (cp < 0xC0)
        return cp == 0xAA || cp == 0xB5 || cp == 0xBA;
    if (cp == 0xD7 || cp == 0xF7)
        return false;
    if (cp >= 0x2000 && cp <= 0x2BFF) // punctuation, symbols, arrows, box drawing
        return false;
    if (cp >= 0x3000 && cp <= 0x303F)
        return false;
    return cp != 0xFEFF;
}

bool IsDigit(char32_t cp)
{
    return cp >= '0' && cp <= '9';
}

bool IsApostrophe(char32_t cp)
{
    return cp == '\'' || cp == 0x2019;
}

std::string ToLower(std::string_view text)
{
    return MapCase(text, Lower);
}

std::string ToUpper(std::string_view text)
{
    return MapCase(text, Upper);
}

std::string Capitalise(std::string_view text)
{
    if (text.empty())
        return {};
    size_t len = 1;
    const char32_t cp = DecodeAt(text, 0, &len);
    std::string out;
    AppendUtf8(out, Upper(cp));
    out.append(text.substr(len));
    return out;
}

bool HasUpper(std::string_view text)
{
    for (size_t pos = 0; pos < text.size();) {
        size_t len = 1;
        const char32_t cp = DecodeAt(text, pos, &len);
        if (IsLetter(cp) && Lower(cp) != cp)
            return true;
        pos += len;
    }
    return false;
}

bool HasLower(std::string_view text)
{
    for (size_t pos = 0; pos < text.size();) {
        size_t len = 1;
        const char32_t cp = DecodeAt(text, pos, &len);
        if (IsLetter(cp) && Upper(cp) != cp)
            return true;
        pos += len;
    }
    return false;
}

bool IsCapitalised(std::string_view text)
{
    if (text.empty())
        return false;
    size_t len = 1;
    const char32_t cp = DecodeAt(text, 0, &len);
    return Lower(cp) != cp && !HasUpper(text.substr(len));
}

int EditDistance(std::string_view a, std::string_view b)
{
    const std::u32string s = Decode(a);
    const std::u32string t = Decode(b);
    const size_t n = s.size();
    const size_t m = t.size();
    std::vector<int> prev2(m + 1), prev(m + 1), cur(m + 1);
    for (size_t j = 0; j <= m; ++j)
        prev[j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i) {
        cur[0] = static_cast<int>(i);
        for (size_t j = 1; j <= m; ++j) {
            const int cost = Lower(s[i - 1]) == Lower(t[j - 1]) ? 0 : 1;
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
            if (i > 1 && j > 1 && s[i - 1] == t[j - 2] && s[i - 2] == t[j - 1])
                cur[j] = std::min(cur[j], prev2[j - 2] + 1);
        }
        prev2.swap(prev);
        prev.swap(cur);
    }
    return prev[m];
}

size_t CodePointCount(std::string_view text)
{
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) {
        size_t len = 1;
        DecodeAt(text, pos, &len);
        pos += len;
    }
    return count;
}

} // namespace platform::spelling
