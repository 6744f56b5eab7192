#include "FileNames.h"

#include <string>
#include <string_view>

namespace {

const char* SpelledOut(unsigned codePoint)
{
    switch (codePoint) {
    case 0xC0:
    case 0xC2:
        return "A";
    case 0xC4:
    case 0xC6:
        return "AE";
    case 0xC5:
        return "AA";
    case 0xC7:
        return "C";
    case 0xC8:
    case 0xC9:
    case 0xCB:
        return "E";
    case 0xCE:
    case 0xCF:
        return "I";
    case 0xD4:
        return "O";
    case 0xD6:
    case 0xD8:
        return "OE";
    case 0xD9:
        return "U";
    case 0xDC:
        return "UE";
    case 0xDF:
        return "ss";
    case 0xE0:
    case 0xE2:
        return "a";
    case 0xE4:
    case 0xE6:
        return "ae";
    case 0xE5:
        return "aa";
    case 0xE7:
        return "c";
    case 0xE8:
    case 0xE9:
    case 0xEB:
        return "e";
    case 0xEE:
    case 0xEF:
        return "i";
    case 0xF4:
        return "o";
    case 0xF6:
    case 0xF8:
        return "oe";
    case 0xF9:
        return "u";
    case 0xFC:
        return "ue";
    default:
        return nullptr;
    }
}

// The length of a well-formed UTF-8 sequence at text[i] with its code point, or 0.
size_t DecodeUtf8(std::string_view text, size_t i, unsigned& codePoint)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    unsigned minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint < 0xE000))
        return 0;
    return length;
}

} // namespace

void MakeFileNameValid(CString& name)
{
    for (const char* c : {"\\", "/", ":", "*", "?", "\"", ">", "<", "|"})
        name.Replace(c, "");
    name.Replace("\r\n", " ");
    name.Replace('\n', ' ');
    name.Replace('\r', ' ');
    name.Replace('\t', ' ');
}

CString ReplaceInvalidCharacters(CString text)
{
    const std::string_view source(text.GetString(), text.GetLength());
    std::string result;
    result.reserve(source.size());
    for (size_t i = 0; i < source.size();) {
        const char c = source[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_') {
            result += c;
            ++i;
            continue;
        }
        unsigned codePoint = 0;
        size_t length = DecodeUtf8(source, i, codePoint);
        if (length == 0) {
            codePoint = static_cast<unsigned char>(c);
            length = 1;
        }
        const char* spelled = SpelledOut(codePoint);
        result += spelled ? spelled : "_";
        i += length;
    }
    return CString(result.c_str());
}
