#include <oleauto.h>

#include <platform/CivilDate.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr ULONG kIgnoreCase = 0x00000001; // NORM_IGNORECASE
constexpr double kMinDate = -657434.0;    // 1 January 100
constexpr double kMaxDate = 2958466.0;    // the day after 31 December 9999
constexpr int kMaxDecimalScale = 28;

using Int128 = __int128;

Int128 Pow10(int n)
{
    Int128 v = 1;
    while (n-- > 0)
        v *= 10;
    return v;
}

// A number on its way between types: either exact (mantissa / 10^scale) or a real.
struct VariantNumber
{
    bool isReal = false;
    double real = 0;
    Int128 mantissa = 0;
    int scale = 0;

    static VariantNumber Exact(Int128 m, int s = 0)
    {
        VariantNumber n;
        n.mantissa = m;
        n.scale = s;
        return n;
    }
    static VariantNumber Real(double r)
    {
        VariantNumber n;
        n.isReal = true;
        n.real = r;
        return n;
    }

    long double AsReal() const
    {
        return isReal ? real
                      : static_cast<long double>(mantissa) / static_cast<long double>(Pow10(scale));
    }
};

// Divides by 10^shift rounding half to even, as Windows rounds reals to integers.
Int128 ShiftRound(Int128 m, int shift)
{
    if (shift <= 0)
        return m;
    if (shift > 38)
        return 0;
    const Int128 divisor = Pow10(shift);
    Int128 q = m / divisor;
    const Int128 r = m % divisor;
    const Int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > divisor || (twice == divisor && (q % 2) != 0))
        q += m < 0 ? -1 : 1;
    return q;
}

HRESULT ToInteger(const VariantNumber& n, Int128& out)
{
    if (n.isReal) {
        if (!std::isfinite(n.real) || std::fabs(n.real) >= 1e37)
            return DISP_E_OVERFLOW;
        out = static_cast<Int128>(std::nearbyint(n.real));
        return S_OK;
    }
    out = ShiftRound(n.mantissa, n.scale);
    return S_OK;
}

// A real's fifteen significant digits, as its own text shows them: the value is m / 10^scale.
bool RealDigits(double r, Int128& m, int& scale)
{
    if (!std::isfinite(r))
        return false;
    char text[64];
    std::snprintf(text, sizeof text, "%.14e", r);
    const char* e = std::strchr(text, 'e');
    m = 0;
    for (const char* p = text; p < e; ++p)
        if (*p >= '0' && *p <= '9')
            m = m * 10 + (*p - '0');
    if (text[0] == '-')
        m = -m;
    scale = m == 0 ? 0 : 14 - std::atoi(e + 1);
    while (scale > 0 && m % 10 == 0 && m != 0) {
        m /= 10;
        --scale;
    }
    return true;
}

// Rescales to `scale` digits after the point; false when the mantissa leaves 96 bits.
bool ToScaled(const VariantNumber& n, int scale, Int128& out)
{
    constexpr Int128 limit = static_cast<Int128>(1) << 96;
    Int128 m = n.mantissa;
    int from = n.scale;
    if (n.isReal) {
        if (!std::isfinite(n.real) || std::fabs(n.real) >= 8e28)
            return false;
        RealDigits(n.real, m, from);
    }
    if (from > scale) {
        m = ShiftRound(m, from - scale);
    } else if (from < scale) {
        if (scale - from > 38) {
            if (m != 0)
                return false;
            out = 0;
            return true;
        }
        const Int128 factor = Pow10(scale - from);
        if ((m < 0 ? -m : m) > (limit / factor))
            return false;
        m *= factor;
    }
    if (m >= limit || m <= -limit)
        return false;
    out = m;
    return true;
}

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'
           || c == 0xA0;
}

std::u16string Trimmed(const OLECHAR* text, UINT length)
{
    UINT begin = 0;
    UINT end = length;
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return std::u16string(text + begin, end - begin);
}

// Upper case for the scripts our users write; enough for comparisons that ignore case.
char16_t FoldCase(char16_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
    if (c == 0xFF)
        return 0x178;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        || (c >= 0x430 && c <= 0x44F))
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 0x50);
    // Latin Extended-A pairs each capital with the small letter after it.
    const bool smallIsOdd = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool smallIsEven = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((smallIsOdd && c % 2 == 1) || (smallIsEven && c % 2 == 0))
        return static_cast<char16_t>(c - 1);
    return c;
}

bool EqualsIgnoringCase(const std::u16string& text, const char* ascii)
{
    size_t i = 0;
    for (; ascii[i]; ++i)
        if (i >= text.size() || FoldCase(text[i]) != FoldCase(static_cast<char16_t>(ascii[i])))
            return false;
    return i == text.size();
}

// Text as a number the way the English (US) locale writes it: blanks around, a sign, digits
// with optional thousands separators, a decimal point, an exponent; or &H / &O for hexadecimal
// and octal.
bool ParseNumber(const OLECHAR* text, UINT length, VariantNumber& out)
{
    const std::u16string s = Trimmed(text, length);
    if (s.empty())
        return false;
    size_t i = 0;
    if (s.size() > 2 && s[0] == u'&'
        && (s[1] == u'H' || s[1] == u'h' || s[1] == u'O' || s[1] == u'o')) {
        const int base = (s[1] == u'H' || s[1] == u'h') ? 16 : 8;
        unsigned long long v = 0;
        for (i = 2; i < s.size(); ++i) {
            int d = -1;
            const char16_t c = s[i];
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (base == 16 && c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (base == 16 && c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            if (d < 0 || d >= base || v > (~0ULL >> 4))
                return false;
            v = v * base + static_cast<unsigned>(d);
        }
        out = VariantNumber::Exact(static_cast<Int128>(v));
        return true;
    }
    std::string clean; // ASCII copy for the real-number parser
    bool negative = false;
    if (s[i] == u'+' || s[i] == u'-') {
        negative = s[i] == u'-';
        clean += static_cast<char>(s[i]);
        ++i;
    }
    Int128 mantissa = 0;
    int digits = 0;
    int scale = 0;
    bool exact = true;
    bool seenPoint = false;
    bool anyDigit = false;
    long magnitude = 0; // significant digits before the point, then plus the exponent
    for (; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            clean += static_cast<char>(c);
            if (mantissa != 0 || c != u'0') {
                ++digits;
                if (!seenPoint)
                    ++magnitude;
            }
            if (digits > 36) {
                exact = false;
            } else {
                mantissa = mantissa * 10 + (c - u'0');
                if (seenPoint)
                    ++scale;
            }
        } else if (c == u',' && !seenPoint && anyDigit) {
            continue;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            clean += '.';
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        clean += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
            negativeExponent = s[i] == u'-';
            clean += static_cast<char>(s[i++]);
        }
        int exponent = 0;
        bool anyExponentDigit = false;
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            anyExponentDigit = true;
            clean += static_cast<char>(s[i]);
            if (exponent < 100000)
                exponent = exponent * 10 + (s[i] - u'0');
        }
        if (!anyExponentDigit)
            return false;
        scale += negativeExponent ? exponent : -exponent;
        magnitude += negativeExponent ? -exponent : exponent;
    }
    if (i != s.size())
        return false;
    if (exact && scale < 0) {
        if (scale >= -36 && digits - scale <= 36)
            mantissa *= Pow10(-scale);
        else
            exact = false;
        scale = 0;
    }
    if (exact && scale <= 38) {
        out = VariantNumber::Exact(negative ? -mantissa : mantissa, scale);
        return true;
    }
    double real = 0;
    const char* first = clean.c_str() + (clean[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(first, clean.c_str() + clean.size(), real);
    if (result.ec == std::errc::result_out_of_range)
        real = magnitude > 0 ? std::numeric_limits<double>::infinity() * (negative ? -1 : 1) : 0.0;
    out = VariantNumber::Real(real);
    return true;
}

std::u16string Ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

std::string IntegerText(Int128 v)
{
    if (v == 0)
        return "0";
    std::string digits;
    const bool negative = v < 0;
    while (v != 0) {
        const int d = static_cast<int>(v % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (d < 0 ? -d : d)));
        v /= 10;
    }
    return negative ? "-" + digits : digits;
}

std::string ScaledText(Int128 m, int scale)
{
    std::string digits = IntegerText(m < 0 ? -m : m);
    if (scale > 0) {
        if (static_cast<int>(digits.size()) <= scale)
            digits.insert(0, static_cast<size_t>(scale + 1) - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(scale), ".");
        while (digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.')
            digits.pop_back();
    }
    return (m < 0 && digits != "0") ? "-" + digits : digits;
}

std::string RealText(double value, int significantDigits)
{
    if (value == 0)
        return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.*G", significantDigits, value);
    return text;
}

// Day 0 of an automation date, 30 December 1899, counted from 1970-01-01.
constexpr long long kOleEpochDay = -25569;

// The date part before the point; the fraction is the time whatever the sign, so -1.25 is
// 29 December 1899 06:00.
std::string DateText(DATE date)
{
    double whole = std::trunc(date);
    long long seconds = std::llround(std::fabs(date - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += date < 0 ? -1 : 1;
    }
    const auto days = static_cast<long long>(whole);
    char text[64];
    std::string result;
    if (days != 0) {
        int year = 0, month = 0, day = 0;
        platform::CivilFromDays(days + kOleEpochDay, year, month, day);
        std::snprintf(text, sizeof text, "%d/%d/%d", month, day, year);
        result = text;
    }
    if (seconds != 0 || days == 0) {
        const int hour = static_cast<int>(seconds / 3600);
        std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour % 12 == 0 ? 12 : hour % 12,
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60),
                      hour < 12 ? "AM" : "PM");
        if (!result.empty())
            result += ' ';
        result += text;
    }
    return result;
}

// "M/D/YYYY", "YYYY-MM-DD" and a time "h:mm[:ss][ AM|PM]", alone or after the date.
bool ParseDate(const OLECHAR* text, UINT length, DATE& out)
{
    const std::u16string s = Trimmed(text, length);
    size_t i = 0;
    auto readNumber = [&](int& value, int maxDigits) {
        const size_t start = i;
        value = 0;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9'
               && i - start < static_cast<size_t>(maxDigits))
            value = value * 10 + (s[i++] - u'0');
        return i > start;
    };
    auto skipSpaces = [&] {
        while (i < s.size() && IsSpace(s[i]))
            ++i;
    };
    int a = 0, b = 0, c = 0;
    bool haveDate = false;
    double days = 0;
    const size_t start = i;
    if (readNumber(a, 4) && i < s.size() && (s[i] == u'/' || s[i] == u'-')) {
        const char16_t separator = s[i++];
        if (!readNumber(b, 2) || i >= s.size() || s[i] != separator)
            return false;
        ++i;
        if (!readNumber(c, 4))
            return false;
        int year = 0, month = 0, day = 0;
        if (separator == u'-' && i - start >= 8 && a >= 100) {
            year = a, month = b, day = c;
        } else {
            month = a, day = b, year = c;
            if (year < 100)
                year += year < 30 ? 2000 : 1900;
        }
        if (month < 1 || month > 12 || day < 1 || day > platform::DaysInMonth(year, month)
            || year < 100 || year > 9999)
            return false;
        days = static_cast<double>(platform::DaysFromCivil(year, month, day) - kOleEpochDay);
        haveDate = true;
        skipSpaces();
        if (i < s.size() && (s[i] == u'T' || s[i] == u't'))
            ++i;
    } else {
        i = start;
    }
    double time = 0;
    if (i < s.size()) {
        int hour = 0, minute = 0, second = 0;
        if (!readNumber(hour, 2) || i >= s.size() || s[i] != u':')
            return false;
        ++i;
        if (!readNumber(minute, 2))
            return false;
        if (i < s.size() && s[i] == u':') {
            ++i;
            if (!readNumber(second, 2))
                return false;
        }
        skipSpaces();
        if (i < s.size()) {
            const std::u16string marker = s.substr(i);
            const bool pm = EqualsIgnoringCase(marker, "PM");
            if (!pm && !EqualsIgnoringCase(marker, "AM"))
                return false;
            if (hour < 1 || hour > 12)
                return false;
            hour = hour % 12 + (pm ? 12 : 0);
            i = s.size();
        }
        if (hour > 23 || minute > 59 || second > 59)
            return false;
        time = (hour * 3600 + minute * 60 + second) / 86400.0;
    } else if (!haveDate) {
        return false;
    }
    out = days < 0 ? days - time : days + time;
    return true;
}

bool IsValidBaseType(VARTYPE vt)
{
    switch (vt & VT_TYPEMASK) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_VARIANT:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_RECORD:
        return true;
    default:
        return false;
    }
}

bool IsValidType(VARTYPE vt)
{
    if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF))
        return false;
    const VARTYPE base = vt & VT_TYPEMASK;
    if (!IsValidBaseType(base))
        return false;
    // A plain VARIANT only exists by reference or in arrays; EMPTY and NULL never by reference.
    if (base == VT_VARIANT && !(vt & (VT_BYREF | VT_ARRAY)))
        return false;
    if ((base == VT_EMPTY || base == VT_NULL) && (vt & (VT_BYREF | VT_ARRAY)))
        return false;
    return true;
}

BSTR CopyBstr(BSTR s, HRESULT& hr)
{
    hr = S_OK;
    if (!s)
        return nullptr;
    BSTR copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s));
    if (!copy)
        hr = E_OUTOFMEMORY;
    return copy;
}

HRESULT NumberOf(const VARIANT& v, VariantNumber& n)
{
    switch (v.vt) {
    case VT_EMPTY:
        n = VariantNumber::Exact(0);
        return S_OK;
    case VT_I1:
        n = VariantNumber::Exact(v.cVal);
        return S_OK;
    case VT_UI1:
        n = VariantNumber::Exact(v.bVal);
        return S_OK;
    case VT_I2:
        n = VariantNumber::Exact(v.iVal);
        return S_OK;
    case VT_UI2:
        n = VariantNumber::Exact(v.uiVal);
        return S_OK;
    case VT_I4:
        n = VariantNumber::Exact(v.lVal);
        return S_OK;
    case VT_UI4:
        n = VariantNumber::Exact(v.ulVal);
        return S_OK;
    case VT_INT:
        n = VariantNumber::Exact(v.intVal);
        return S_OK;
    case VT_UINT:
        n = VariantNumber::Exact(v.uintVal);
        return S_OK;
    case VT_I8:
        n = VariantNumber::Exact(v.llVal);
        return S_OK;
    case VT_UI8:
        n = VariantNumber::Exact(v.ullVal);
        return S_OK;
    case VT_BOOL:
        n = VariantNumber::Exact(v.boolVal ? -1 : 0);
        return S_OK;
    case VT_R4:
        n = VariantNumber::Real(v.fltVal);
        return S_OK;
    case VT_R8:
        n = VariantNumber::Real(v.dblVal);
        return S_OK;
    case VT_DATE:
        n = VariantNumber::Real(v.date);
        return S_OK;
    case VT_CY:
        n = VariantNumber::Exact(v.cyVal.int64, 4);
        return S_OK;
    case VT_DECIMAL: {
        if (v.decVal.scale > kMaxDecimalScale)
            return E_INVALIDARG;
        const Int128 m = (static_cast<Int128>(v.decVal.Hi32) << 64) | v.decVal.Lo64;
        n = VariantNumber::Exact(v.decVal.sign & DECIMAL_NEG ? -m : m, v.decVal.scale);
        return S_OK;
    }
    case VT_BSTR:
        return ParseNumber(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal), n)
                   ? S_OK
                   : DISP_E_TYPEMISMATCH;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT TextOf(const VARIANT& v, USHORT flags, std::u16string& text)
{
    switch (v.vt) {
    case VT_EMPTY:
        text.clear();
        return S_OK;
    case VT_BSTR:
        text.assign(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal));
        return S_OK;
    case VT_BOOL:
        if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
            text = v.boolVal ? u"True" : u"False";
        else
            text = v.boolVal ? u"-1" : u"0";
        return S_OK;
    case VT_R4:
        text = Ascii(RealText(v.fltVal, 7));
        return S_OK;
    case VT_R8:
        text = Ascii(RealText(v.dblVal, 15));
        return S_OK;
    case VT_DATE:
        if (!(v.date >= kMinDate && v.date < kMaxDate))
            return E_INVALIDARG;
        text = Ascii(DateText(v.date));
        return S_OK;
    default: {
        VariantNumber n;
        const HRESULT hr = NumberOf(v, n);
        if (FAILED(hr))
            return hr;
        text = Ascii(ScaledText(n.mantissa, n.scale));
        return S_OK;
    }
    }
}

HRESULT StoreInteger(const VariantNumber& n, VARTYPE vt, VARIANT& result)
{
    Int128 v = 0;
    HRESULT hr = ToInteger(n, v);
    if (FAILED(hr))
        return hr;
    auto fits = [&](Int128 lo, Int128 hi) { return v >= lo && v <= hi; };
    switch (vt) {
    case VT_I1:
        if (!fits(-128, 127))
            return DISP_E_OVERFLOW;
        result.cVal = static_cast<CHAR>(v);
        break;
    case VT_UI1:
        if (!fits(0, 255))
            return DISP_E_OVERFLOW;
        result.bVal = static_cast<BYTE>(v);
        break;
    case VT_I2:
        if (!fits(-32768, 32767))
            return DISP_E_OVERFLOW;
        result.iVal = static_cast<SHORT>(v);
        break;
    case VT_UI2:
        if (!fits(0, 65535))
            return DISP_E_OVERFLOW;
        result.uiVal = static_cast<USHORT>(v);
        break;
    case VT_I4:
    case VT_INT:
        if (!fits(std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()))
            return DISP_E_OVERFLOW;
        result.lVal = static_cast<LONG>(v);
        break;
    case VT_UI4:
    case VT_UINT:
        if (!fits(0, std::numeric_limits<ULONG>::max()))
            return DISP_E_OVERFLOW;
        result.ulVal = static_cast<ULONG>(v);
        break;
    case VT_I8:
        if (!fits(std::numeric_limits<LONGLONG>::min(), std::numeric_limits<LONGLONG>::max()))
            return DISP_E_OVERFLOW;
        result.llVal = static_cast<LONGLONG>(v);
        break;
    case VT_UI8:
        if (!fits(0, std::numeric_limits<ULONGLONG>::max()))
            return DISP_E_OVERFLOW;
        result.ullVal = static_cast<ULONGLONG>(v);
        break;
    default:
        return DISP_E_TYPEMISMATCH;
    }
    result.vt = vt;
    return S_OK;
}

HRESULT StoreNumber(const VariantNumber& n, VARTYPE vt, VARIANT& result)
{
    switch (vt) {
    case VT_R4: {
        const long double r = n.AsReal();
        if (std::isinf(r))
            return DISP_E_OVERFLOW;
        if (std::isfinite(static_cast<double>(r))
            && std::fabs(r) > std::numeric_limits<float>::max())
            return DISP_E_OVERFLOW;
        result.fltVal = static_cast<float>(r);
        break;
    }
    case VT_R8:
        if (std::isinf(n.AsReal()))
            return DISP_E_OVERFLOW; // text too large for a real
        result.dblVal = static_cast<double>(n.AsReal());
        break;
    case VT_DATE: {
        const long double r = n.AsReal();
        if (!(r >= kMinDate && r < kMaxDate))
            return DISP_E_OVERFLOW;
        result.date = static_cast<double>(r);
        break;
    }
    case VT_BOOL:
        result.boolVal = (n.isReal ? n.real != 0 : n.mantissa != 0) ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_CY: {
        Int128 m = 0;
        if (!ToScaled(n, 4, m) || m > std::numeric_limits<LONGLONG>::max()
            || m < std::numeric_limits<LONGLONG>::min())
            return DISP_E_OVERFLOW;
        result.cyVal.int64 = static_cast<LONGLONG>(m);
        break;
    }
    case VT_DECIMAL: {
        Int128 m = n.mantissa;
        int scale = n.scale;
        if (n.isReal && !RealDigits(n.real, m, scale))
            return DISP_E_OVERFLOW;
        if (scale > kMaxDecimalScale) {
            m = ShiftRound(m, scale - kMaxDecimalScale);
            scale = kMaxDecimalScale;
        }
        if (scale < 0) {
            if (!ToScaled(VariantNumber::Exact(m, scale), 0, m))
                return DISP_E_OVERFLOW;
            scale = 0;
        }
        const Int128 magnitude = m < 0 ? -m : m;
        if (magnitude >> 96)
            return DISP_E_OVERFLOW;
        DECIMAL d{};
        d.scale = static_cast<BYTE>(scale);
        d.sign = m < 0 ? DECIMAL_NEG : 0;
        d.Hi32 = static_cast<ULONG>(magnitude >> 64);
        d.Lo64 = static_cast<ULONGLONG>(magnitude);
        result.decVal = d;
        break;
    }
    default:
        return StoreInteger(n, vt, result);
    }
    result.vt = vt;
    return S_OK;
}

HRESULT ConvertValue(const VARIANT& source, USHORT flags, VARTYPE vt, VARIANT& result, int depth);

// An object converts through its default value, as Automation clients expect.
HRESULT ConvertObject(const VARIANT& source, USHORT flags, VARTYPE vt, VARIANT& result, int depth)
{
    if ((flags & VARIANT_NOVALUEPROP) || !source.pdispVal || depth > 4)
        return DISP_E_TYPEMISMATCH;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = source.pdispVal->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                                         &value, nullptr, nullptr);
    if (SUCCEEDED(hr))
        hr = ConvertValue(value, flags, vt, result, depth + 1);
    else
        hr = DISP_E_TYPEMISMATCH;
    VariantClear(&value);
    return hr;
}

HRESULT ConvertValue(const VARIANT& source, USHORT flags, VARTYPE vt, VARIANT& result, int depth)
{
    if (source.vt == vt)
        return VariantCopy(&result, &source);
    if ((vt & (VT_ARRAY | VT_BYREF)) || (source.vt & VT_ARRAY))
        return DISP_E_TYPEMISMATCH;
    if (vt == VT_EMPTY) {
        result.vt = VT_EMPTY;
        return S_OK;
    }
    if (source.vt == VT_NULL || vt == VT_NULL || source.vt == VT_ERROR || vt == VT_ERROR)
        return DISP_E_TYPEMISMATCH;
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        if (source.vt != VT_DISPATCH && source.vt != VT_UNKNOWN)
            return DISP_E_TYPEMISMATCH;
        void* p = nullptr;
        if (source.punkVal) {
            const HRESULT hr = source.punkVal->QueryInterface(
                vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p);
            if (FAILED(hr))
                return hr;
        }
        result.punkVal = static_cast<IUnknown*>(p);
        result.vt = vt;
        return S_OK;
    }
    if (source.vt == VT_DISPATCH)
        return ConvertObject(source, flags, vt, result, depth);
    if (vt == VT_BSTR) {
        std::u16string text;
        const HRESULT hr = TextOf(source, flags, text);
        if (FAILED(hr))
            return hr;
        BSTR s = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!s)
            return E_OUTOFMEMORY;
        result.bstrVal = s;
        result.vt = VT_BSTR;
        return S_OK;
    }
    if (source.vt == VT_BSTR) {
        const OLECHAR* text = source.bstrVal ? source.bstrVal : u"";
        const UINT length = SysStringLen(source.bstrVal);
        if (vt == VT_BOOL) {
            const std::u16string word = Trimmed(text, length);
            if (EqualsIgnoringCase(word, "True") || EqualsIgnoringCase(word, "False")) {
                result.boolVal = EqualsIgnoringCase(word, "True") ? VARIANT_TRUE : VARIANT_FALSE;
                result.vt = VT_BOOL;
                return S_OK;
            }
        }
        if (vt == VT_DATE) {
            DATE date = 0;
            if (ParseDate(text, length, date)) {
                result.date = date;
                result.vt = VT_DATE;
                return S_OK;
            }
        }
    }
    switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BOOL:
    case VT_DECIMAL: {
        VariantNumber n;
        const HRESULT hr = NumberOf(source, n);
        if (FAILED(hr))
            return hr;
        return StoreNumber(n, vt, result);
    }
    default:
        return IsValidType(vt) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
    }
}

int CompareText(const OLECHAR* a, UINT lengthA, const OLECHAR* b, UINT lengthB, bool ignoreCase)
{
    const UINT n = lengthA < lengthB ? lengthA : lengthB;
    for (UINT i = 0; i < n; ++i) {
        const char16_t x = ignoreCase ? FoldCase(a[i]) : a[i];
        const char16_t y = ignoreCase ? FoldCase(b[i]) : b[i];
        if (x != y)
            return x < y ? VARCMP_LT : VARCMP_GT;
    }
    if (lengthA == lengthB)
        return VARCMP_EQ;
    return lengthA < lengthB ? VARCMP_LT : VARCMP_GT;
}

bool IsNumeric(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY:
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BOOL:
    case VT_DECIMAL:
        return true;
    default:
        return false;
    }
}

int CompareNumbers(const VariantNumber& a, const VariantNumber& b)
{
    if (!a.isReal && !b.isReal) {
        // Both exact: bring them to the larger scale unless that would overflow.
        const int scale = a.scale > b.scale ? a.scale : b.scale;
        const Int128 factorA = Pow10(scale - a.scale);
        const Int128 factorB = Pow10(scale - b.scale);
        constexpr Int128 largest = ~(static_cast<Int128>(1) << 127);
        auto fits = [&](Int128 m, Int128 factor) { return (m < 0 ? -m : m) <= largest / factor; };
        if (scale - a.scale <= 38 && scale - b.scale <= 38 && fits(a.mantissa, factorA)
            && fits(b.mantissa, factorB)) {
            const Int128 x = a.mantissa * factorA;
            const Int128 y = b.mantissa * factorB;
            return x < y ? VARCMP_LT : (x > y ? VARCMP_GT : VARCMP_EQ);
        }
    }
    const long double x = a.AsReal();
    const long double y = b.AsReal();
    return x < y ? VARCMP_LT : (x > y ? VARCMP_GT : VARCMP_EQ);
}

} // namespace

void VariantInit(VARIANTARG* pvarg)
{
    if (pvarg)
        pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* pvarg)
{
    if (!pvarg)
        return E_INVALIDARG;
    if (!IsValidType(pvarg->vt))
        return DISP_E_BADVARTYPE;
    if (!(pvarg->vt & VT_BYREF)) {
        if (pvarg->vt & VT_ARRAY) {
            const HRESULT hr = SafeArrayDestroy(pvarg->parray);
            if (FAILED(hr))
                return hr;
        } else if (pvarg->vt == VT_BSTR) {
            SysFreeString(pvarg->bstrVal);
        } else if (pvarg->vt == VT_UNKNOWN || pvarg->vt == VT_DISPATCH) {
            if (pvarg->punkVal)
                pvarg->punkVal->Release();
        }
    }
    pvarg->vt = VT_EMPTY;
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc)
{
    if (!pvargDest || !pvargSrc)
        return E_INVALIDARG;
    if (pvargDest == pvargSrc)
        return S_OK;
    if (!IsValidType(pvargSrc->vt))
        return DISP_E_BADVARTYPE;
    VARIANT copy = *pvargSrc;
    HRESULT hr = S_OK;
    if (!(pvargSrc->vt & VT_BYREF)) {
        if (pvargSrc->vt & VT_ARRAY) {
            hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
        } else if (pvargSrc->vt == VT_BSTR) {
            copy.bstrVal = CopyBstr(pvargSrc->bstrVal, hr);
        } else if (pvargSrc->vt == VT_UNKNOWN || pvargSrc->vt == VT_DISPATCH) {
            if (copy.punkVal)
                copy.punkVal->AddRef();
        } else if (pvargSrc->vt == VT_RECORD) {
            hr = E_NOTIMPL;
        }
    }
    if (FAILED(hr))
        return hr;
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *pvargDest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc)
{
    if (!pvarDest || !pvargSrc)
        return E_INVALIDARG;
    if (!(pvargSrc->vt & VT_BYREF))
        return VariantCopy(pvarDest, pvargSrc);
    if (!IsValidType(pvargSrc->vt))
        return DISP_E_BADVARTYPE;
    if (!pvargSrc->byref)
        return E_INVALIDARG;
    const VARTYPE vt = pvargSrc->vt & ~VT_BYREF;
    VARIANT value;
    value.vt = vt;
    if (vt & VT_ARRAY) {
        value.parray = *pvargSrc->pparray;
    } else {
        switch (vt) {
        case VT_VARIANT: {
            const VARIANT* inner = pvargSrc->pvarVal;
            // A reference to a reference is not a value that can be copied.
            if (inner->vt == (VT_VARIANT | VT_BYREF))
                return E_INVALIDARG;
            if (inner == pvarDest)
                return S_OK;
            return VariantCopyInd(pvarDest, inner);
        }
        case VT_I1:
        case VT_UI1:
            value.bVal = *pvargSrc->pbVal;
            break;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            value.iVal = *pvargSrc->piVal;
            break;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_ERROR:
        case VT_R4:
            value.lVal = *pvargSrc->plVal;
            break;
        case VT_I8:
        case VT_UI8:
        case VT_R8:
        case VT_DATE:
        case VT_CY:
            value.llVal = *pvargSrc->pllVal;
            break;
        case VT_BSTR:
            value.bstrVal = *pvargSrc->pbstrVal;
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            value.punkVal = *pvargSrc->ppunkVal;
            break;
        case VT_DECIMAL:
            value.decVal = *pvargSrc->pdecVal;
            value.vt = VT_DECIMAL;
            break;
        default:
            return DISP_E_BADVARTYPE;
        }
    }
    if (pvarDest == pvargSrc) {
        // Copying over the source: take the value first, then the reference may go.
        VARIANT copy;
        VariantInit(&copy);
        const HRESULT hr = VariantCopy(&copy, &value);
        if (FAILED(hr))
            return hr;
        *pvarDest = copy;
        return S_OK;
    }
    return VariantCopy(pvarDest, &value);
}

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID, USHORT wFlags,
                            VARTYPE vt)
{
    if (!pvargDest || !pvarSrc)
        return E_INVALIDARG;
    if (!IsValidType(vt))
        return DISP_E_BADVARTYPE;
    VARIANT source;
    VariantInit(&source);
    HRESULT hr = VariantCopyInd(&source, pvarSrc);
    if (FAILED(hr))
        return hr;
    VARIANT result;
    VariantInit(&result);
    hr = ConvertValue(source, wFlags, vt, result, 0);
    VariantClear(&source);
    if (FAILED(hr))
        return hr;
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *pvargDest = result;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags,
                          VARTYPE vt)
{
    return VariantChangeTypeEx(pvargDest, pvarSrc, 0, wFlags, vt);
}

HRESULT VarBstrCmp(BSTR bstrLeft, BSTR bstrRight, LCID, ULONG dwFlags)
{
    return CompareText(bstrLeft ? bstrLeft : u"", SysStringLen(bstrLeft),
                       bstrRight ? bstrRight : u"", SysStringLen(bstrRight),
                       (dwFlags & kIgnoreCase) != 0);
}

HRESULT VarCmp(LPVARIANT pvarLeft, LPVARIANT pvarRight, LCID lcid, ULONG dwFlags)
{
    if (!pvarLeft || !pvarRight)
        return E_INVALIDARG;
    VARIANT left;
    VARIANT right;
    VariantInit(&left);
    VariantInit(&right);
    HRESULT hr = VariantCopyInd(&left, pvarLeft);
    if (SUCCEEDED(hr))
        hr = VariantCopyInd(&right, pvarRight);
    if (SUCCEEDED(hr)) {
        const VARTYPE a = left.vt;
        const VARTYPE b = right.vt;
        if (a == VT_NULL || b == VT_NULL) {
            hr = VARCMP_NULL;
        } else if (a == VT_BSTR && b == VT_BSTR) {
            hr = VarBstrCmp(left.bstrVal, right.bstrVal, lcid, dwFlags);
        } else if ((a == VT_BSTR && b == VT_EMPTY) || (a == VT_EMPTY && b == VT_BSTR)) {
            // Empty stands for the empty string beside text.
            hr = VarBstrCmp(a == VT_BSTR ? left.bstrVal : nullptr,
                            b == VT_BSTR ? right.bstrVal : nullptr, lcid, dwFlags);
        } else if (a == VT_BSTR && IsNumeric(b)) {
            hr = VARCMP_GT; // a number sorts before any text
        } else if (IsNumeric(a) && b == VT_BSTR) {
            hr = VARCMP_LT;
        } else if (IsNumeric(a) && IsNumeric(b)) {
            VariantNumber x;
            VariantNumber y;
            hr = NumberOf(left, x);
            if (SUCCEEDED(hr))
                hr = NumberOf(right, y);
            if (SUCCEEDED(hr))
                hr = CompareNumbers(x, y);
        } else {
            hr = (IsValidType(a) && IsValidType(b)) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
        }
    }
    VariantClear(&left);
    VariantClear(&right);
    return hr;
}
