#include <platform/Text.h>

#include <algorithm>

namespace platform {

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;
constexpr char16_t kReplacement = 0xFFFD;

// Windows-1252's 0x80-0x9F; the five unassigned bytes map to the C1 control of the same value,
// as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes one character and advances; an invalid sequence consumes its maximal invalid prefix
// (at least one byte) and answers kInvalid.
char32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char lead = *p++;
    if (lead < 0x80)
        return lead;
    int extra;
    char32_t c;
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        c = lead & 0x0F;
        if (lead == 0xE0)
            lo = 0xA0;
        else if (lead == 0xED)
            hi = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        c = lead & 0x07;
        if (lead == 0xF0)
            lo = 0x90;
        else if (lead == 0xF4)
            hi = 0x8F;
    } else {
        return kInvalid;
    }
    for (int i = 0; i < extra; ++i) {
        if (p == end || *p < lo || *p > hi)
            return kInvalid;
        c = (c << 6) | (*p++ & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    return c;
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

char16_t Cp1252ToUnicode(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b;
}

unsigned char Cp1252Case(unsigned char b, bool upper)
{
    if (upper) {
        if ((b >= 0xE0 && b <= 0xFE && b != 0xF7))
            return b - 0x20;
        if (b == 0x9A || b == 0x9C || b == 0x9E)
            return b - 0x10;
        if (b == 0xFF)
            return 0x9F;
        return b >= 'a' && b <= 'z' ? b - 0x20 : b;
    }
    if ((b >= 0xC0 && b <= 0xDE && b != 0xD7))
        return b + 0x20;
    if (b == 0x8A || b == 0x8C || b == 0x8E)
        return b + 0x10;
    if (b == 0x9F)
        return 0xFF;
    return b >= 'A' && b <= 'Z' ? b + 0x20 : b;
}

void CaseAnsi(char* text, std::size_t length, bool upper)
{
    auto* p = reinterpret_cast<unsigned char*>(text);
    auto* end = p + length;
    if (!IsValidUtf8(std::string_view(text, length))) {
        for (; p != end; ++p)
            *p = Cp1252Case(*p, upper);
        return;
    }
    while (p != end) {
        unsigned char* start = p;
        const unsigned char* q = p;
        const char32_t c = DecodeUtf8(q, end);
        p = const_cast<unsigned char*>(q);
        const char32_t m = upper ? ToUpperChar(c) : ToLowerChar(c);
        if (m == c)
            continue;
        // The mapping table only pairs characters of equal encoded length.
        if (m < 0x80 && p - start == 1) {
            *start = static_cast<unsigned char>(m);
        } else if (m >= 0x80 && m < 0x800 && p - start == 2) {
            start[0] = static_cast<unsigned char>(0xC0 | (m >> 6));
            start[1] = static_cast<unsigned char>(0x80 | (m & 0x3F));
        }
    }
}

void CaseUtf16(char16_t* text, std::size_t length, bool upper)
{
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        text[i] = static_cast<char16_t>(upper ? ToUpperChar(c) : ToLowerChar(c));
    }
}

// Code point of an 8-bit string for comparisons: invalid bytes compare by their byte value.
template <bool fold> int CompareAnsiImpl(std::string_view a, std::string_view b)
{
    auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    auto* ea = pa + a.size();
    auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    auto* eb = pb + b.size();
    while (pa != ea && pb != eb) {
        const unsigned char* sa = pa;
        const unsigned char* sb = pb;
        char32_t ca = DecodeUtf8(pa, ea);
        char32_t cb = DecodeUtf8(pb, eb);
        if (ca == kInvalid) {
            pa = sa + 1;
            ca = *sa;
        }
        if (cb == kInvalid) {
            pb = sb + 1;
            cb = *sb;
        }
        if constexpr (fold) {
            ca = ToLowerChar(ca);
            cb = ToLowerChar(cb);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (pa != ea)
        return 1;
    return pb != eb ? -1 : 0;
}

template <bool fold> int CompareUtf16Impl(std::u16string_view a, std::u16string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char32_t ca = a[i];
        char32_t cb = b[i];
        if constexpr (fold) {
            ca = ToLowerChar(ca);
            cb = ToLowerChar(cb);
        }
        if (ca != cb) {
            // Surrogates sort after the rest of the BMP, giving code point order.
            const auto key = [](char32_t c) {
                return c >= 0xD800 && c <= 0xDFFF ? c + 0x2000 : (c >= 0xE000 ? c - 0x800 : c);
            };
            return key(ca) < key(cb) ? -1 : 1;
        }
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsValidUtf8(std::string_view text)
{
    auto* p = reinterpret_cast<const unsigned char*>(text.data());
    auto* end = p + text.size();
    while (p != end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        if (DecodeUtf8(p, end) == kInvalid)
            return false;
    }
    return true;
}

std::string Utf8FromAnsi(std::string_view text)
{
    if (IsValidUtf8(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (const char ch : text)
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

std::u16string Utf16FromAnsi(std::string_view text)
{
    return IsValidUtf8(text) ? Utf16FromUtf8(text) : Utf16FromCp1252(text);
}

std::u16string Utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    auto* p = reinterpret_cast<const unsigned char*>(text.data());
    auto* end = p + text.size();
    while (p != end) {
        const char32_t c = DecodeUtf8(p, end);
        AppendUtf16(out, c == kInvalid ? kReplacement : c);
    }
    return out;
}

std::string Utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf16FromCp1252(std::string_view text)
{
    std::u16string out(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = Cp1252ToUnicode(static_cast<unsigned char>(text[i]));
    return out;
}

char32_t ToUpperChar(char32_t c)
{
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? c - 0x20 : c;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        || (c >= 0x430 && c <= 0x44F))
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if ((c >= 0x101 && c <= 0x12F && (c & 1)) || (c >= 0x133 && c <= 0x137 && (c & 1))
        || (c >= 0x13A && c <= 0x148 && !(c & 1)) || (c >= 0x14B && c <= 0x177 && (c & 1))
        || (c >= 0x17A && c <= 0x17E && !(c & 1)))
        return c - 1;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    return c;
}

char32_t ToLowerChar(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c == 0x178)
        return 0xFF;
    if ((c >= 0x100 && c <= 0x12E && !(c & 1)) || (c >= 0x132 && c <= 0x136 && !(c & 1))
        || (c >= 0x139 && c <= 0x147 && (c & 1)) || (c >= 0x14A && c <= 0x176 && !(c & 1))
        || (c >= 0x179 && c <= 0x17D && (c & 1)))
        return c + 1;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

void MakeUpperAnsi(char* text, std::size_t length)
{
    CaseAnsi(text, length, true);
}

void MakeLowerAnsi(char* text, std::size_t length)
{
    CaseAnsi(text, length, false);
}

void MakeUpperUtf16(char16_t* text, std::size_t length)
{
    CaseUtf16(text, length, true);
}

void MakeLowerUtf16(char16_t* text, std::size_t length)
{
    CaseUtf16(text, length, false);
}

int CompareAnsi(std::string_view a, std::string_view b)
{
    return CompareAnsiImpl<false>(a, b);
}

int CompareNoCaseAnsi(std::string_view a, std::string_view b)
{
    return CompareAnsiImpl<true>(a, b);
}

int CompareUtf16(std::u16string_view a, std::u16string_view b)
{
    return CompareUtf16Impl<false>(a, b);
}

int CompareNoCaseUtf16(std::u16string_view a, std::u16string_view b)
{
    return CompareUtf16Impl<true>(a, b);
}

void ReverseAnsi(char* text, std::size_t length)
{
    if (!IsValidUtf8(std::string_view(text, length))) {
        std::reverse(text, text + length);
        return;
    }
    auto* p = reinterpret_cast<const unsigned char*>(text);
    auto* end = p + length;
    std::string out(length, '\0');
    std::size_t pos = length;
    while (p != end) {
        const unsigned char* start = p;
        DecodeUtf8(p, end);
        pos -= static_cast<std::size_t>(p - start);
        std::copy(start, p, out.begin() + static_cast<std::ptrdiff_t>(pos));
    }
    std::copy(out.begin(), out.end(), text);
}

} // namespace platform
