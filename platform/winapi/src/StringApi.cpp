/*
 * Provides the Win32 string functions on a system whose narrow text is UTF-8: code page
 * conversion, copying and comparing, case mapping, stepping by character, classification and
 * formatting. Both conversion functions first classify the code page, build the whole result in a
 * string and pass it to one helper that applies the size rules. Narrow functions treat a UTF-8
 * sequence as a unit where they step or change case, and wide ones pair surrogates when stepping.
 * The only state kept between calls is a mutex-guarded cache of tables for single-byte code pages.
 */
#include <errhandlingapi.h>
#include <iconv.h>
#include <stringapiset.h>

#include <platform/Text.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// The route a conversion takes. Utf8 and Ansi share one encoder but decode differently, since only
// Ansi has a fallback for bytes that are not UTF-8.
enum class Encoding {
    Utf8, // explicit CP_UTF8: invalid input becomes U+FFFD
    Ansi, // the system code page: UTF-8, or 1252 for text that is not UTF-8
    Cp1252,
    Latin1,
    Ascii,
    SingleByte, // the other Windows code pages of one byte a character, through iconv
    Unsupported
};

// The four symbolic code pages all stand for the system one, so they share a case. A new
// single-byte page needs an entry here and a converter that iconv knows as "CP" plus its number.
Encoding Classify(UINT codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_MACCP:
    case CP_THREAD_ACP:
        return Encoding::Ansi;
    case CP_UTF8:
        return Encoding::Utf8;
    case 1252:
        return Encoding::Cp1252;
    case 28591:
        return Encoding::Latin1;
    case 20127:
        return Encoding::Ascii;
    case 874:
    case 1250:
    case 1251:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258:
        return Encoding::SingleByte;
    default:
        return Encoding::Unsupported;
    }
}

// The character of each byte of a single-byte Windows code page; -1 where the code page leaves
// the byte undefined. Built once per code page from the C library's converters.
const std::array<int, 256>& SingleByteTable(UINT codePage)
{
    static std::mutex mutex;
    static std::map<UINT, std::array<int, 256>> tables;
    // Held across lookup, building and insertion, so two threads cannot build or insert at once.
    // The returned reference stays usable after unlocking, because map entries do not move and are
    // neither changed nor erased here.
    const std::lock_guard lock(mutex);
    const auto found = tables.find(codePage);
    if (found != tables.end())
        return found->second;
    std::array<int, 256> table;
    table.fill(-1);
    const std::string name = "CP" + std::to_string(codePage);
    // Naming the byte order keeps iconv from writing a byte order mark, so each character comes
    // out as exactly four bytes, lowest first.
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    for (int b = 0; b < 256; ++b) {
        // ASCII bytes map to themselves without iconv. If the converter could not be opened, the
        // upper half stays undefined and the invalid descriptor is never used for conversion.
        if (b < 0x80 || cd == reinterpret_cast<iconv_t>(-1)) {
            table[b] = b < 0x80 ? b : -1;
            continue;
        }
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* pIn = &in;
        char* pOut = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        // Returns the converter to its initial state, so a failed or stateful conversion of one
        // byte cannot affect the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Only a full four-byte result counts. For byte 0xC0 of code page 1251 the output is 10 04
        // 00 00, which combines to 0x0410; the fourth byte is always zero for Unicode.
        if (iconv(cd, &pIn, &inLeft, &pOut, &outLeft) != static_cast<std::size_t>(-1)
            && outLeft == 0)
            table[b] = out[0] | (out[1] << 8) | (out[2] << 16);
    }
    if (cd != reinterpret_cast<iconv_t>(-1))
        iconv_close(cd);
    return tables.emplace(codePage, table).first->second;
}

// Counts units before the terminator, so callers that want it included add one. The pointer must
// not be null.
template <typename CharT> std::size_t Length(const CharT* s)
{
    return std::char_traits<CharT>::length(s);
}

// Windows-1252's printable characters above 0x7F for encoding.
int EncodeCp1252(char16_t c)
{
    // These characters have the same value in Unicode and in Windows-1252.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The index plus 0x80 is the encoded byte: U+20AC at index 0 gives 0x80 and U+2122 at index 25
    // gives 0x99. The five bytes without a printable character hold their own value, such as
    // 0x0081, so they convert back unchanged.
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (high[i] == c)
            return 0x80 + i;
    return -1;
}

// Applies the size rules shared by both conversions. A size of 0 asks for the length, and a buffer
// that is too small gets nothing written. No terminator is added: "abc" converted with its
// terminator is 4 units, so size 0 returns 4, size 3 fails and size 4 succeeds.
template <typename CharT> int Finish(const std::basic_string<CharT>& text, CharT* out, int size)
{
    // The length is returned as an int, so a longer result is refused before the cast below.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    const int needed = static_cast<int>(text.size());
    if (size == 0)
        return needed;
    if (needed > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), out);
    return needed;
}

// Decides by code ranges, one UTF-16 unit at a time. Surrogates fall outside them all, so neither
// half of a pair counts as a letter.
BOOL IsAlpha16(char32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return TRUE;
    if (c < 0xAA)
        return FALSE;
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit in the middle of the
    // Latin letters.
    if (c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7))
        return TRUE;
    // Greek, Cyrillic, Armenian, Hebrew, Arabic and the large scripts of East Asia.
    return (c >= 0x370 && c <= 0x3FF && c != 0x37E && c != 0x387)
           || (c >= 0x400 && c <= 0x52F && !(c >= 0x482 && c <= 0x489))
           || (c >= 0x531 && c <= 0x587) || (c >= 0x5D0 && c <= 0x5EA) || (c >= 0x620 && c <= 0x64A)
           || (c >= 0x1E00 && c <= 0x1FFF) || (c >= 0x3041 && c <= 0x30FF)
           || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3)
           || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF21 && c <= 0xFF3A)
           || (c >= 0xFF41 && c <= 0xFF5A);
}

// A single byte above 0x7F is part of a UTF-8 character: never cased on its own.
bool IsAscii(CHAR ch)
{
    return static_cast<unsigned char>(ch) < 0x80;
}

// The bytes of a counted 8-bit buffer to case: a count that ends inside a UTF-8 character
// (upper-casing the first character of a text, say) leaves that partial character alone instead
// of reading its bytes as Windows-1252.
DWORD CasedLength(LPCSTR text, DWORD count)
{
    const std::string_view view(text, count);
    if (platform::IsValidUtf8(view))
        return count;
    DWORD tail = 0;
    // Steps back over continuation bytes, at most three, as a UTF-8 character has no more than
    // that after its lead byte.
    while (tail < 3 && tail < count
           && (static_cast<unsigned char>(text[count - 1 - tail]) & 0xC0) == 0x80)
        ++tail;
    // There is no lead byte to look at; this also covers a count of zero, which would make the
    // index below wrap.
    if (tail == count)
        return count;
    const auto lead = static_cast<unsigned char>(text[count - 1 - tail]);
    // How many continuation bytes the lead byte calls for; 0 means that it cannot start a longer
    // character.
    const DWORD needs = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
    const DWORD complete = count - 1 - tail;
    // The tail is left out only if the character is really cut short and everything before it is
    // valid. For "aé" with a count of 2, the bytes are 61 C3: C3 needs one more and has none, so 1
    // is returned. Otherwise the fault lies elsewhere and the full count goes to the case mapping.
    if (needs <= tail || !platform::IsValidUtf8(view.substr(0, complete)))
        return count;
    return complete;
}

// Word order of lstrcmp: case-insensitive first, then a lower-case letter before upper case.
template <typename View, typename Fold, typename Exact>
int WordCompare(View a, View b, Fold fold, Exact exact)
{
    // A difference that remains after case folding settles the order; case matters only between
    // texts that fold alike.
    const int folded = fold(a, b);
    if (folded != 0)
        return folded < 0 ? -1 : 1;
    // The sign is turned round on purpose. Where the exact comparison puts "A" (0x41) before "a"
    // (0x61), this returns -1 for "a" against "A".
    const int e = exact(a, b);
    return e == 0 ? 0 : (e < 0 ? 1 : -1);
}

} // namespace

// Checks the arguments, decodes the whole input into a string and lets Finish handle the length
// query and the copy. The return value counts UTF-16 units, and 0 means failure with the reason in
// the last error.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar)
{
    const Encoding cp = Classify(CodePage);
    // The only negative length allowed is -1, for terminated input. A null output is fine when its
    // size is 0, and converting in place is refused.
    if (cp == Encoding::Unsupported || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1
        || cchWideChar < 0 || (cchWideChar > 0 && !lpWideCharStr)
        || (cchWideChar > 0 && static_cast<const void*>(lpMultiByteStr) == lpWideCharStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminator is converted too, so the output ends in one. With an explicit count
    // it does so only if the counted input did.
    const std::size_t length =
        cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<std::size_t>(cbMultiByte);
    const std::string_view in(lpMultiByteStr, length);
    std::u16string out;
    switch (cp) {
    case Encoding::Utf8:
        // Validity has to be tested before decoding, since the decoder replaces bad input and
        // leaves no trace of an error.
        if ((dwFlags & MB_ERR_INVALID_CHARS) && !platform::IsValidUtf8(in)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        out = platform::Utf16FromUtf8(in);
        break;
    // Bytes that are not UTF-8 are read as 1252 here, so the invalid-character flag is not
    // consulted.
    case Encoding::Ansi:
        out = platform::Utf16FromAnsi(in);
        break;
    case Encoding::Cp1252:
        out = platform::Utf16FromCp1252(in);
        break;
    case Encoding::Latin1:
    case Encoding::Ascii:
        out.resize(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            const auto b = static_cast<unsigned char>(in[i]);
            if (cp == Encoding::Ascii && b >= 0x80) {
                if (dwFlags & MB_ERR_INVALID_CHARS) {
                    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                    return 0;
                }
                // A byte outside ASCII loses its top bit: 0xC1 becomes 0x41, "A".
                out[i] = b & 0x7F;
            } else {
                out[i] = b;
            }
        }
        break;
    case Encoding::SingleByte: {
        const std::array<int, 256>& table = SingleByteTable(CodePage);
        out.resize(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            const auto b = static_cast<unsigned char>(in[i]);
            if (table[b] < 0 && (dwFlags & MB_ERR_INVALID_CHARS)) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            // A byte the code page leaves undefined keeps its value, as Windows maps it.
            out[i] = static_cast<char16_t>(table[b] < 0 ? b : table[b]);
        }
        break;
    }
    // Rejected at the top; the case is there so that the switch covers the whole enum.
    case Encoding::Unsupported:
        break;
    }
    return Finish(out, lpWideCharStr, cchWideChar);
}

// Mirrors MultiByteToWideChar: check, encode everything into a string, then Finish. UTF-8 targets
// go through the platform encoder, while the others are encoded unit by unit with a default
// character for what does not fit.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar)
{
    const Encoding cp = Classify(CodePage);
    // UTF-8 never needs a default character: Windows refuses one for CP_UTF8. The system code
    // page accepts it, because code written for a 1252 system passes it there.
    const bool defaultRefused = cp == Encoding::Utf8 && (lpDefaultChar || lpUsedDefaultChar);
    if (cp == Encoding::Unsupported || defaultRefused || !lpWideCharStr || cchWideChar == 0
        || cchWideChar < -1 || cbMultiByte < 0 || (cbMultiByte > 0 && !lpMultiByteStr)
        || (cbMultiByte > 0 && static_cast<const void*>(lpWideCharStr) == lpMultiByteStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t length =
        cchWideChar == -1 ? Length(lpWideCharStr) + 1 : static_cast<std::size_t>(cchWideChar);
    const std::u16string_view in(lpWideCharStr, length);
    std::string out;
    bool usedDefault = false;
    // This loop only looks for unpaired surrogates, to fail or to note the replacement; the
    // conversion itself follows it.
    if (cp == Encoding::Utf8 || cp == Encoding::Ansi) {
        for (std::size_t i = 0; i < in.size(); ++i) {
            const char16_t c = in[i];
            // The bounds test comes before in[i + 1], so a high surrogate at the very end counts
            // as unpaired.
            const bool paired = c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size()
                                && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF;
            if (c >= 0xD800 && c <= 0xDFFF && !paired) {
                if (dwFlags & WC_ERR_INVALID_CHARS) {
                    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                    return 0;
                }
                usedDefault = true;
            }
            // Skips the low half, which would otherwise be taken for an unpaired surrogate on the
            // next turn.
            if (paired)
                ++i;
        }
        out = platform::Utf8FromUtf16(in);
    } else {
        // Only the first byte of the caller's default character is used.
        const char fallback = lpDefaultChar ? *lpDefaultChar : '?';
        // Matters for Latin-1 and ASCII alone, where every character below the limit is its own
        // byte; the other encodings return from the lambda earlier.
        const int limit = cp == Encoding::Cp1252 ? 0x100 : (cp == Encoding::Latin1 ? 0x100 : 0x80);
        const std::array<int, 256>* pTable =
            cp == Encoding::SingleByte ? &SingleByteTable(CodePage) : nullptr;
        const auto encode = [cp, limit, pTable](char16_t c) {
            if (cp == Encoding::Cp1252)
                return EncodeCp1252(c);
            if (pTable) {
                // Searches the decoding table backwards from character to byte. The -1 of
                // undefined bytes cannot match, because a char16_t is never negative.
                const auto found = std::find(pTable->begin(), pTable->end(), c);
                return found == pTable->end() ? -1 : static_cast<int>(found - pTable->begin());
            }
            return c < limit ? static_cast<int>(c) : -1;
        };
        out.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            const char16_t c = in[i];
            int b = encode(c);
            // Encoding "A" and an emoji to 1252 gives "A?": the high surrogate yields the default
            // character and the low one is skipped.
            if (b < 0) {
                b = static_cast<unsigned char>(fallback);
                usedDefault = true;
                if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00
                    && in[i + 1] <= 0xDFFF)
                    ++i; // one default character for the whole pair
            }
            out += static_cast<char>(b);
        }
    }
    const int result = Finish(out, lpMultiByteStr, cbMultiByte);
    // Written even when Finish reports a length or a buffer that is too small, but not after the
    // earlier error returns.
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    return result;
}

// Agrees with Classify, which treats CP_ACP as the UTF-8 system code page.
UINT GetACP()
{
    return CP_UTF8;
}

UINT GetOEMCP()
{
    return CP_UTF8;
}

// The symbolic values are excluded although the conversions accept them: CP_ACP gives FALSE and
// 1252 gives TRUE.
BOOL IsValidCodePage(UINT CodePage)
{
    return CodePage != CP_ACP && CodePage != CP_OEMCP && CodePage != CP_MACCP
                   && CodePage != CP_THREAD_ACP && Classify(CodePage) != Encoding::Unsupported
               ? TRUE
               : FALSE;
}

// Counts bytes, not characters: "é" is 2 in UTF-8. A null pointer counts as 0.
int lstrlenA(LPCSTR lpString)
{
    return lpString ? static_cast<int>(std::strlen(lpString)) : 0;
}

int lstrlenW(LPCWSTR lpString)
{
    return lpString ? static_cast<int>(Length(lpString)) : 0;
}

// Nothing limits the copy, so the target must have room for the source and its terminator. With a
// null argument nothing is written.
LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2)
{
    if (!lpString1 || !lpString2)
        return nullptr;
    return std::strcpy(lpString1, lpString2);
}

LPWSTR lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2)
{
    if (!lpString1 || !lpString2)
        return nullptr;
    const std::size_t n = Length(lpString2);
    // The extra unit is the terminator.
    std::copy(lpString2, lpString2 + n + 1, lpString1);
    return lpString1;
}

// Copies at most iMaxLength - 1 bytes and then always terminates: "hello" with a limit of 4 gives
// "hel". A null pointer or a limit below 1 leaves the target untouched.
LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength)
{
    if (!lpString1 || !lpString2 || iMaxLength <= 0)
        return lpString1;
    int i = 0;
    for (; i < iMaxLength - 1 && lpString2[i]; ++i)
        lpString1[i] = lpString2[i];
    lpString1[i] = '\0';
    return lpString1;
}

// Same limit rule as lstrcpynA, counted in UTF-16 units.
LPWSTR lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength)
{
    if (!lpString1 || !lpString2 || iMaxLength <= 0)
        return lpString1;
    int i = 0;
    for (; i < iMaxLength - 1 && lpString2[i]; ++i)
        lpString1[i] = lpString2[i];
    lpString1[i] = u'\0';
    return lpString1;
}

LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2)
{
    if (!lpString1 || !lpString2)
        return nullptr;
    return std::strcat(lpString1, lpString2);
}

LPWSTR lstrcatW(LPWSTR lpString1, LPCWSTR lpString2)
{
    if (!lpString1 || !lpString2)
        return nullptr;
    // The copy starts on the old terminator and brings its own, so the target needs room for both
    // texts and one terminator.
    lstrcpyW(lpString1 + Length(lpString1), lpString2);
    return lpString1;
}

// Null arguments are replaced first, because a string_view cannot be built from a null pointer.
int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2)
{
    return WordCompare(std::string_view(lpString1 ? lpString1 : ""),
                       std::string_view(lpString2 ? lpString2 : ""), platform::CompareNoCaseAnsi,
                       platform::CompareAnsi);
}

int lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2)
{
    return WordCompare(std::u16string_view(lpString1 ? lpString1 : u""),
                       std::u16string_view(lpString2 ? lpString2 : u""),
                       platform::CompareNoCaseUtf16, platform::CompareUtf16);
}

// Case folding alone decides, so "a" and "A" are equal here though lstrcmpA orders them. The
// result is reduced to -1, 0 or 1.
int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2)
{
    const int r =
        platform::CompareNoCaseAnsi(lpString1 ? lpString1 : "", lpString2 ? lpString2 : "");
    return r == 0 ? 0 : (r < 0 ? -1 : 1);
}

int lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2)
{
    const int r =
        platform::CompareNoCaseUtf16(lpString1 ? lpString1 : u"", lpString2 ? lpString2 : u"");
    return r == 0 ? 0 : (r < 0 ? -1 : 1);
}

LPSTR CharUpperA(LPSTR lpsz)
{
    const auto value = reinterpret_cast<std::uintptr_t>(lpsz);
    // The argument is either a pointer to text or a single character passed in the pointer's low
    // 16 bits. Null falls on the character side and is not dereferenced.
    if (value >> 16 == 0) {
        char c = static_cast<char>(value & 0xFF);
        if (IsAscii(c))
            platform::MakeUpperAnsi(&c, 1);
        // The cast through unsigned char prevents sign extension, which would turn a byte such as
        // 0xC3 into a huge pointer value.
        return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(static_cast<unsigned char>(c)));
    }
    platform::MakeUpperAnsi(lpsz, std::strlen(lpsz));
    return lpsz;
}

// Takes a pointer or a character like CharUpperA, but here all 16 bits form the character, so
// letters beyond ASCII are cased too.
LPWSTR CharUpperW(LPWSTR lpsz)
{
    const auto value = reinterpret_cast<std::uintptr_t>(lpsz);
    if (value >> 16 == 0)
        return reinterpret_cast<LPWSTR>(
            static_cast<std::uintptr_t>(platform::ToUpperChar(static_cast<char16_t>(value))));
    platform::MakeUpperUtf16(lpsz, Length(lpsz));
    return lpsz;
}

LPSTR CharLowerA(LPSTR lpsz)
{
    const auto value = reinterpret_cast<std::uintptr_t>(lpsz);
    if (value >> 16 == 0) {
        char c = static_cast<char>(value & 0xFF);
        // A lone byte of a UTF-8 sequence is returned unchanged, as in CharUpperA.
        if (IsAscii(c))
            platform::MakeLowerAnsi(&c, 1);
        return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(static_cast<unsigned char>(c)));
    }
    platform::MakeLowerAnsi(lpsz, std::strlen(lpsz));
    return lpsz;
}

LPWSTR CharLowerW(LPWSTR lpsz)
{
    const auto value = reinterpret_cast<std::uintptr_t>(lpsz);
    if (value >> 16 == 0)
        return reinterpret_cast<LPWSTR>(
            static_cast<std::uintptr_t>(platform::ToLowerChar(static_cast<char16_t>(value))));
    platform::MakeLowerUtf16(lpsz, Length(lpsz));
    return lpsz;
}

// Cases a counted buffer in place, with no terminator needed. The full count is returned even if
// CasedLength left out a character cut off at the end.
DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength)
{
    if (!lpsz)
        return 0;
    platform::MakeUpperAnsi(lpsz, CasedLength(lpsz, cchLength));
    return cchLength;
}

DWORD CharUpperBuffW(LPWSTR lpsz, DWORD cchLength)
{
    if (!lpsz)
        return 0;
    platform::MakeUpperUtf16(lpsz, cchLength);
    return cchLength;
}

// Follows the same rule for a cut-off character as CharUpperBuffA.
DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength)
{
    if (!lpsz)
        return 0;
    platform::MakeLowerAnsi(lpsz, CasedLength(lpsz, cchLength));
    return cchLength;
}

DWORD CharLowerBuffW(LPWSTR lpsz, DWORD cchLength)
{
    if (!lpsz)
        return 0;
    platform::MakeLowerUtf16(lpsz, cchLength);
    return cchLength;
}

LPSTR CharNextA(LPCSTR lpsz)
{
    // At the terminator the pointer does not advance, so a scanning loop must test for the end
    // itself.
    if (!lpsz || !*lpsz)
        return const_cast<LPSTR>(lpsz);
    const auto lead = static_cast<unsigned char>(*lpsz);
    int n = lead >= 0xF0 && lead <= 0xF4   ? 4
            : lead >= 0xE0                 ? 3
            : lead >= 0xC2 && lead <= 0xDF ? 2
                                           : 1;
    // The test for 0xE0 above also catches 0xF5 and up, which cannot start a UTF-8 character.
    if (lead >= 0xF5)
        n = 1;
    int i = 1;
    // Only a well-formed sequence counts as one character; a stray byte is one by itself.
    while (i < n && (static_cast<unsigned char>(lpsz[i]) & 0xC0) == 0x80)
        ++i;
    // The count of continuation bytes is checked first, so the view never reaches past the
    // terminator. The validity test then rejects sequences of the right shape but a forbidden
    // value. C3 A9 advances by 2, C3 41 by 1.
    if (i < n || !platform::IsValidUtf8(std::string_view(lpsz, static_cast<std::size_t>(n))))
        i = 1;
    return const_cast<LPSTR>(lpsz + i);
}

LPWSTR CharNextW(LPCWSTR lpsz)
{
    if (!lpsz || !*lpsz)
        return const_cast<LPWSTR>(lpsz);
    // Reading lpsz[1] is within the text because lpsz[0] is not the terminator.
    if (lpsz[0] >= 0xD800 && lpsz[0] <= 0xDBFF && lpsz[1] >= 0xDC00 && lpsz[1] <= 0xDFFF)
        return const_cast<LPWSTR>(lpsz + 2);
    return const_cast<LPWSTR>(lpsz + 1);
}

LPSTR CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent)
{
    if (!lpszStart || !lpszCurrent || lpszCurrent <= lpszStart)
        return const_cast<LPSTR>(lpszStart);
    LPCSTR p = lpszCurrent - 1;
    // Walks back over continuation bytes to a possible lead byte, no further than four bytes and
    // never before the start.
    while (p > lpszStart && lpszCurrent - p < 4 && (static_cast<unsigned char>(*p) & 0xC0) == 0x80)
        --p;
    // Stepping forward again confirms the guess. In 61 C3 A9, going back from the end lands on C3,
    // whose next character is the end, so it stands. In 41 80, stepping from 41 ends too early, so
    // only the single byte 80 is taken.
    if (CharNextA(p) != lpszCurrent)
        p = lpszCurrent - 1;
    return const_cast<LPSTR>(p);
}

LPWSTR CharPrevW(LPCWSTR lpszStart, LPCWSTR lpszCurrent)
{
    if (!lpszStart || !lpszCurrent || lpszCurrent <= lpszStart)
        return const_cast<LPWSTR>(lpszStart);
    LPCWSTR p = lpszCurrent - 1;
    // The start is compared first, so p[-1] is never read in front of the text.
    if (p > lpszStart && *p >= 0xDC00 && *p <= 0xDFFF && p[-1] >= 0xD800 && p[-1] <= 0xDBFF)
        --p;
    return const_cast<LPWSTR>(p);
}

BOOL IsCharAlphaA(CHAR ch)
{
    // Letters beyond ASCII are UTF-8 sequences: their bytes count as letters so that scanning
    // byte by byte keeps a word whole.
    return !IsAscii(ch) || IsAlpha16(static_cast<unsigned char>(ch));
}

BOOL IsCharAlphaW(WCHAR ch)
{
    return IsAlpha16(ch);
}

// Bytes above 0x7F count here as well, through IsCharAlphaA.
BOOL IsCharAlphaNumericA(CHAR ch)
{
    return (ch >= '0' && ch <= '9') || IsCharAlphaA(ch);
}

BOOL IsCharAlphaNumericW(WCHAR ch)
{
    return (ch >= u'0' && ch <= u'9') || IsAlpha16(ch);
}

// Only ASCII letters qualify, so a byte of a UTF-8 sequence is neither upper nor lower case.
BOOL IsCharUpperA(CHAR ch)
{
    return ch >= 'A' && ch <= 'Z';
}

// A character is upper case if lower-casing changes it, which leaves out digits and letters
// without case.
BOOL IsCharUpperW(WCHAR ch)
{
    return platform::ToLowerChar(ch) != ch ? TRUE : FALSE;
}

BOOL IsCharLowerA(CHAR ch)
{
    return ch >= 'a' && ch <= 'z';
}

BOOL IsCharLowerW(WCHAR ch)
{
    // The sharp s, 0xDF, is named because its usual upper case is the two letters "SS", which a
    // one-character mapping cannot give.
    return platform::ToUpperChar(ch) != ch || ch == 0xDF ? TRUE : FALSE;
}

// The text is formatted in full and then cut to the fixed wsprintf limit. The output's real size
// is not known here, so the caller must provide for that limit.
int wvsprintfA(LPSTR lpOutput, LPCSTR lpFmt, va_list arglist)
{
    return static_cast<int>(platform::CopyTruncated(lpOutput, platform::internal::kWsprintfLimit,
                                                    platform::FormatVa(lpFmt, arglist)));
}

int wvsprintfW(LPWSTR lpOutput, LPCWSTR lpFmt, va_list arglist)
{
    return platform::internal::CopyWsprintfW(lpOutput, platform::FormatVa(lpFmt, arglist));
}

namespace platform::internal {

// Copies at most kWsprintfLimit - 1 units, keeping the last place for the terminator, and returns
// the number copied without it. A null output gives 0.
int CopyWsprintfW(LPWSTR lpOutput, const std::u16string& text)
{
    if (!lpOutput)
        return 0;
    const std::size_t n = std::min(text.size(), kWsprintfLimit - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), lpOutput);
    lpOutput[n] = u'\0';
    return static_cast<int>(n);
}

} // namespace platform::internal
