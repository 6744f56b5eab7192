#include <gcvt.h>
#include <locale.h>
#include <tchar.h>
#include <unistd.h>
#include <wincrt.h>

#include <platform/Text.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int AsciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

template <typename CharT> int NoCaseCompare(const CharT* a, const CharT* b, std::size_t count)
{
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned int ca = static_cast<std::make_unsigned_t<CharT>>(a[i]);
        const unsigned int cb = static_cast<std::make_unsigned_t<CharT>>(b[i]);
        const int la =
            ca < 0x80 ? AsciiLower(static_cast<unsigned char>(ca)) : static_cast<int>(ca);
        const int lb =
            cb < 0x80 ? AsciiLower(static_cast<unsigned char>(cb)) : static_cast<int>(cb);
        if (la != lb)
            return la - lb;
        if (ca == 0)
            return 0;
    }
    return 0;
}

char* ToText(unsigned long long magnitude, bool negative, char* buffer, int radix)
{
    if (!buffer)
        return buffer;
    if (radix < 2 || radix > 36) {
        buffer[0] = '\0';
        return buffer;
    }
    char digits[72];
    int n = 0;
    do {
        const int d = static_cast<int>(magnitude % static_cast<unsigned>(radix));
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        magnitude /= static_cast<unsigned>(radix);
    } while (magnitude);
    char* p = buffer;
    if (negative)
        *p++ = '-';
    while (n)
        *p++ = digits[--n];
    *p = '\0';
    return buffer;
}

char* SignedToText(long long value, char* buffer, int radix, int bits)
{
    if (radix == 10 && value < 0)
        return ToText(0ULL - static_cast<unsigned long long>(value), true, buffer, radix);
    unsigned long long u = static_cast<unsigned long long>(value);
    if (bits < 64)
        u &= (1ULL << bits) - 1;
    return ToText(u, false, buffer, radix);
}

// The Microsoft run-time answers 0 and EINVAL for a null string rather than crash.
int NullNumber(char** endptr)
{
    if (endptr)
        *endptr = nullptr;
    errno = EINVAL;
    return 0;
}

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

} // namespace

int _stricmp(const char* string1, const char* string2)
{
    return NoCaseCompare(string1, string2, SIZE_MAX);
}

int _strnicmp(const char* string1, const char* string2, std::size_t count)
{
    return NoCaseCompare(string1, string2, count);
}

int _stricoll(const char* string1, const char* string2)
{
    return NoCaseCompare(string1, string2, SIZE_MAX);
}

int _wcsicmp(const WCHAR* string1, const WCHAR* string2)
{
    return NoCaseCompare(string1, string2, SIZE_MAX);
}

int _wcsicmp(const wchar_t* string1, const wchar_t* string2)
{
    return NoCaseCompare(string1, string2, SIZE_MAX);
}

int _wcsnicmp(const WCHAR* string1, const WCHAR* string2, std::size_t count)
{
    return NoCaseCompare(string1, string2, count);
}

char* _itoa(int value, char* buffer, int radix)
{
    return SignedToText(value, buffer, radix, 32);
}

char* _ltoa(LONG value, char* buffer, int radix)
{
    return SignedToText(value, buffer, radix, 32);
}

char* _ultoa(ULONG value, char* buffer, int radix)
{
    return ToText(value, false, buffer, radix);
}

char* _i64toa(INT64 value, char* buffer, int radix)
{
    return SignedToText(value, buffer, radix, 64);
}

char* _ui64toa(UINT64 value, char* buffer, int radix)
{
    return ToText(value, false, buffer, radix);
}

errno_t _itoa_s(int value, char* buffer, std::size_t size, int radix)
{
    char text[72];
    if (!buffer || size == 0 || radix < 2 || radix > 36) {
        if (buffer && size)
            buffer[0] = '\0';
        return EINVAL;
    }
    SignedToText(value, text, radix, 32);
    return strcpy_s(buffer, size, text);
}

errno_t _i64toa_s(INT64 value, char* buffer, std::size_t size, int radix)
{
    char text[72];
    if (!buffer || size == 0 || radix < 2 || radix > 36) {
        if (buffer && size)
            buffer[0] = '\0';
        return EINVAL;
    }
    SignedToText(value, text, radix, 64);
    return strcpy_s(buffer, size, text);
}

INT64 _atoi64(const char* str)
{
    return str ? std::strtoll(str, nullptr, 10) : 0;
}

INT64 _strtoi64(const char* str, char** endptr, int base)
{
    if (!str)
        return NullNumber(endptr);
    return std::strtoll(str, endptr, base);
}

UINT64 _strtoui64(const char* str, char** endptr, int base)
{
    if (!str)
        return NullNumber(endptr);
    return std::strtoull(str, endptr, base);
}

char* _strlwr(char* str)
{
    if (str)
        platform::MakeLowerAnsi(str, std::strlen(str));
    return str;
}

char* _strupr(char* str)
{
    if (str)
        platform::MakeUpperAnsi(str, std::strlen(str));
    return str;
}

char* _strdup(const char* str)
{
    if (!str)
        return nullptr;
    const std::size_t n = std::strlen(str) + 1;
    auto* copy = static_cast<char*>(std::malloc(n));
    if (copy)
        std::memcpy(copy, str, n);
    return copy;
}

char* _strrev(char* str)
{
    if (str)
        platform::ReverseAnsi(str, std::strlen(str));
    return str;
}

errno_t strcpy_s(char* dest, std::size_t size, const char* src)
{
    if (!dest || size == 0)
        return EINVAL;
    if (!src) {
        dest[0] = '\0';
        return EINVAL;
    }
    const std::size_t n = std::strlen(src);
    if (n >= size) {
        dest[0] = '\0';
        return ERANGE;
    }
    std::memcpy(dest, src, n + 1);
    return 0;
}

errno_t strcat_s(char* dest, std::size_t size, const char* src)
{
    if (!dest || size == 0)
        return EINVAL;
    if (!src) {
        dest[0] = '\0';
        return EINVAL;
    }
    const std::size_t used = strnlen(dest, size);
    if (used == size) { // not terminated within the buffer
        dest[0] = '\0';
        return EINVAL;
    }
    const std::size_t n = std::strlen(src);
    if (used + n >= size) {
        dest[0] = '\0';
        return ERANGE;
    }
    std::memcpy(dest + used, src, n + 1);
    return 0;
}

errno_t strncpy_s(char* dest, std::size_t size, const char* src, std::size_t count)
{
    if (!dest || size == 0)
        return EINVAL;
    if (!src) {
        dest[0] = '\0';
        return count == 0 ? 0 : EINVAL;
    }
    const std::size_t n = strnlen(src, count == _TRUNCATE ? size : count);
    if (n < size) {
        std::memcpy(dest, src, n);
        dest[n] = '\0';
        return 0;
    }
    if (count == _TRUNCATE) {
        std::memcpy(dest, src, size - 1);
        dest[size - 1] = '\0';
        return STRUNCATE;
    }
    dest[0] = '\0';
    return ERANGE;
}

errno_t strncat_s(char* dest, std::size_t size, const char* src, std::size_t count)
{
    if (!dest || size == 0)
        return EINVAL;
    const std::size_t used = strnlen(dest, size);
    if (used == size || (!src && count != 0)) {
        dest[0] = '\0';
        return EINVAL;
    }
    if (!src)
        return 0;
    const std::size_t room = size - used;
    const errno_t result = strncpy_s(dest + used, room, src, count);
    if (result == ERANGE)
        dest[0] = '\0';
    return result;
}

namespace platform::internal {

int StoreSnprintf(char* buffer, std::size_t count, const std::string& text)
{
    if (!buffer)
        return count == 0 ? static_cast<int>(text.size()) : -1;
    if (text.size() > count) {
        std::memcpy(buffer, text.data(), count);
        return -1;
    }
    std::memcpy(buffer, text.data(), text.size());
    if (text.size() < count)
        buffer[text.size()] = '\0';
    return static_cast<int>(text.size());
}

int StoreSprintfS(char* buffer, std::size_t size, const std::string& text)
{
    if (!buffer || size == 0)
        return -1;
    if (text.size() >= size) {
        buffer[0] = '\0';
        return -1;
    }
    std::memcpy(buffer, text.data(), text.size() + 1);
    return static_cast<int>(text.size());
}

int StoreSnprintfS(char* buffer, std::size_t size, std::size_t count, const std::string& text)
{
    if (!buffer || size == 0)
        return -1;
    if (count == _TRUNCATE) {
        if (text.size() >= size) {
            CopyTruncated(buffer, size, text);
            return -1;
        }
        return StoreSprintfS(buffer, size, text);
    }
    const std::size_t n = std::min(count, text.size());
    if (n >= size) {
        buffer[0] = '\0';
        return -1;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n < text.size() ? -1 : static_cast<int>(n);
}

int StoreUnbounded(char* buffer, const std::string& text)
{
    if (!buffer)
        return -1;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

} // namespace platform::internal

int _vsnprintf(char* buffer, std::size_t count, const char* format, va_list argptr)
{
    return platform::internal::StoreSnprintf(buffer, count, platform::FormatVa(format, argptr));
}

int _vscprintf(const char* format, va_list argptr)
{
    return static_cast<int>(platform::FormatVa(format, argptr).size());
}

int vsprintf_s(char* buffer, std::size_t size, const char* format, va_list argptr)
{
    return platform::internal::StoreSprintfS(buffer, size, platform::FormatVa(format, argptr));
}

int _vsnprintf_s(char* buffer, std::size_t size, std::size_t count, const char* format,
                 va_list argptr)
{
    return platform::internal::StoreSnprintfS(buffer, size, count,
                                              platform::FormatVa(format, argptr));
}

int _vstprintf(char* buffer, const char* format, va_list argptr)
{
    return platform::internal::StoreUnbounded(buffer, platform::FormatVa(format, argptr));
}

char* _tcstok(char* strToken, const char* strDelimit)
{
    thread_local char* t_next = nullptr;
    return strtok_r(strToken, strDelimit, &t_next);
}

long _tcstol(const char* str, char** endptr, int base)
{
    if (!str)
        return NullNumber(endptr);
    const long long v = std::strtoll(str, endptr, base);
    if (v > INT32_MAX) {
        errno = ERANGE;
        return INT32_MAX;
    }
    if (v < INT32_MIN) {
        errno = ERANGE;
        return INT32_MIN;
    }
    return static_cast<long>(v);
}

unsigned long _tcstoul(const char* str, char** endptr, int base)
{
    if (!str)
        return NullNumber(endptr);
    const char* p = str;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const bool negative = *p == '-';
    const int saved = errno;
    errno = 0;
    const unsigned long long v = std::strtoull(str, endptr, base);
    const bool overflow = errno == ERANGE;
    errno = saved;
    // A negated magnitude wraps in 32 bits, as with Windows' 32-bit unsigned long.
    const unsigned long long magnitude = negative ? 0ULL - v : v;
    if (overflow || magnitude > UINT32_MAX) {
        errno = ERANGE;
        return UINT32_MAX;
    }
    return static_cast<std::uint32_t>(v);
}

double _tcstod(const char* str, char** endptr)
{
    if (!str)
        return NullNumber(endptr);
    if (const locale_t c = CLocale())
        return strtod_l(str, endptr, c);
    return std::strtod(str, endptr);
}

FILE* _tfopen(const char* filename, const char* mode)
{
    if (!filename || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    std::string m(mode);
    const std::size_t comma = m.find(',');
    if (comma != std::string::npos)
        m.erase(comma);
    m.erase(std::remove_if(m.begin(), m.end(), [](char c) { return c == 't' || c == ' '; }),
            m.end());
    return std::fopen(filename, m.c_str());
}

int _taccess(const char* path, int mode)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    int how = F_OK;
    if (mode & 2)
        how |= W_OK;
    if (mode & 4)
        how |= R_OK;
    return access(path, how);
}

char* _gcvt(double value, int digits, char* buffer)
{
    if (!buffer)
        return nullptr;
    if (digits < 1)
        digits = 1;
    if (!std::isfinite(value)) {
        std::snprintf(buffer, 16, "%s", std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"));
        return buffer;
    }
    // The exponent of the first significant digit before any rounding: enough digits that
    // no carry reaches it.
    int exponent = -1;
    if (value != 0) {
        char probe[64];
        std::snprintf(probe, sizeof(probe), "%.40e", value);
        exponent = std::atoi(std::strchr(probe, 'e') + 1);
    }
    std::string text;
    char work[400];
    // printf writes the locale's decimal point; the run time's is always '.'.
    const char point = *localeconv()->decimal_point;
    const auto printed = [&](const char* format, int precision) {
        std::snprintf(work, sizeof(work), format, precision, value);
        std::string result = work;
        if (point != '.')
            std::replace(result.begin(), result.end(), point, '.');
        return result;
    };
    if (exponent < -1 || exponent > digits - 1) {
        text = printed("%.*e", digits - 1);
        const std::size_t e = text.find('e');
        std::string mantissa = text.substr(0, e);
        if (mantissa.find('.') == std::string::npos)
            mantissa += '.';
        while (mantissa.back() == '0')
            mantissa.pop_back();
        const int shown = std::atoi(text.c_str() + e + 1);
        char tail[16];
        std::snprintf(tail, sizeof(tail), "e%c%03d", shown < 0 ? '-' : '+', std::abs(shown));
        text = mantissa + tail;
    } else {
        text = printed("%.*f", digits - 1 - exponent);
        if (text.find('.') == std::string::npos)
            text += '.';
        while (text.back() == '0')
            text.pop_back();
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}
