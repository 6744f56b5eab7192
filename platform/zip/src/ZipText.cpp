/*
 * Brings item names into one form, UTF-8 with forward slashes, and tells whether a relative path
 * would leave its folder. NameToUtf8 keeps names that are marked or pass the byte check and
 * recodes the others byte by byte. ClimbsOut works on a copy with its slashes turned, so both
 * separators count. No state is kept between calls.
 */
#include "ZipText.h"

namespace platform::zipkit {

namespace {

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
        // C0 and C1 could only start an overlong form of an ASCII character. The length test
        // refuses a sequence cut short: E2 as the last byte still needs two more.
        if (extra < 0 || (extra == 1 && b < 0xC2)
            || i + extra >= text.size() + (extra == 0 ? 1 : 0))
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Windows-1252's characters at 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr char16_t k1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

std::string ForwardSlashes(std::string_view name)
{
    std::string out(name);
    for (char& c : out) {
        if (c == '\\')
            c = '/';
    }
    return out;
}

std::string NameToUtf8(std::string_view stored, bool markedUtf8)
{
    if (markedUtf8 || IsValidUtf8(stored))
        return std::string(stored);
    std::string out;
    for (const char ch : stored) {
        const auto b = static_cast<unsigned char>(ch);
        // 0xE9 keeps its value as a code point and becomes C3 A9; 0x80 goes through the table to
        // U+20AC and becomes E2 82 AC.
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? k1252[b - 0x80] : b);
    }
    return out;
}

bool ClimbsOut(std::string_view path)
{
    const std::string name = ForwardSlashes(path);
    // An empty path names no file to write, so it is refused too.
    if (name.empty() || name[0] == '/')
        return true;
    if (name.size() >= 2 && name[1] == ':')
        return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        auto end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        // Whole parts are compared: "a/../b" is refused, "a..b" passes.
        if (name.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace platform::zipkit
