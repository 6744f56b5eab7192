/*
 * Extends _variant_t with conversions that give a number or a text for the common types and fall
 * back to 0 or an empty string instead of failing. The constructors and assignments fill the
 * VARIANT fields directly, and the destructor frees what they hold. GetInteger, GetFloat and
 * GetString switch on the type and leave strings and rounding to the helpers at the top.
 * ChangeType is different: it converts in place through the system and can throw.
 */
#include "Px8Variant.h"

#include <comdef.h>
#include <gcvt.h>

#include <charconv>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Accepts the space and the range from tab to carriage return; Unicode spaces such as the no-break
// space end the number instead.
bool Px8VariantIsSpace(OLECHAR c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The ASCII characters of a number at the start of the text, after its leading white space.
std::string Px8VariantNumberText(const OLECHAR* psz, UINT length)
{
    UINT i = 0;
    while (i < length && Px8VariantIsSpace(psz[i]))
        ++i;
    // Letters are copied too: " 12abc" becomes "12abc", and the reading function stops at the a. A
    // null or a non-ASCII character ends the text.
    std::string text;
    for (; i < length && psz[i] < 0x80 && psz[i] != 0; ++i)
        text += static_cast<char>(psz[i]);
    return text;
}

// Truncates through 64 bits and keeps the low 32, as the machine's conversion does; a value
// beyond 64 bits (infinities, NaN) is the conversion's marker value, whose low half is 0.
long Px8VariantTruncate(double value)
{
    // Written as a negated range test because NaN fails both comparisons and so lands here. The
    // bounds lie just inside 64 bits, which keeps the cast below defined. In range, -1.9 gives -1
    // and 4294967301 gives 5.
    if (!(value > -9.2e18 && value < 9.2e18))
        return 0;
    return static_cast<LONG>(static_cast<long long>(value));
}

long Px8VariantReadInteger(BSTR bstr)
{
    if (!bstr)
        return 0;
    const std::string text = Px8VariantNumberText(bstr, SysStringLen(bstr));
    size_t i = 0;
    bool bNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        bNegative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at 2147483648 keeps long inputs from overflowing. It is one above INT_MAX so
        // that "-2147483648" still comes out exact, while "2147483648" is cut to 2147483647 below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (bNegative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<long>(value);
}

double Px8VariantReadFloat(BSTR bstr)
{
    if (!bstr)
        return 0.0;
    const std::string text = Px8VariantNumberText(bstr, SysStringLen(bstr));
    size_t start = 0;
    bool bNegative = false;
    if (start < text.size() && (text[start] == '+' || text[start] == '-'))
        bNegative = text[start++] == '-';
    // from_chars takes no sign of its own and no hexadecimal without being asked.
    if (start < text.size() && (text[start] == '+' || text[start] == '-'))
        return 0.0;
    double value = 0.0;
    // Reads the longest number at the start, with a point as decimal sign in any locale: "1.5e3x"
    // gives 1500 and "0x10" gives 0.
    const auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (end == text.data() + start)
        return 0.0;
    (void)ec; // out of range keeps the limit from_chars chose
    return bNegative ? -value : value;
}

CStringEx Px8VariantNarrow(BSTR bstr)
{
    if (!bstr)
        return CStringEx();
    const int length = static_cast<int>(SysStringLen(bstr));
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered before the
    // call.
    if (length == 0)
        return CStringEx();
    const int size = WideCharToMultiByte(CP_ACP, 0, bstr, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, bstr, length, text.data(), size, nullptr, nullptr);
    // Goes through c_str, so the result ends at the first null inside the BSTR.
    return CStringEx(text.c_str());
}

BSTR Px8VariantWide(const char* pszText)
{
    // A length of -1 includes the terminator: "abc" in a single-byte code page gives size 4, and
    // the BSTR is made from 3 characters because it adds its own.
    const int size = MultiByteToWideChar(CP_ACP, 0, pszText, -1, nullptr, 0);
    if (size <= 0)
        return SysAllocString(u"");
    std::u16string text(static_cast<size_t>(size), u'\0');
    MultiByteToWideChar(CP_ACP, 0, pszText, -1, text.data(), size);
    return SysAllocStringLen(text.data(), static_cast<UINT>(size - 1));
}

CStringEx Px8VariantFloatText(double value, int digits)
{
    char buffer[64];
    return CStringEx(_gcvt(value, digits, buffer));
}

} // namespace

CPx8Variant::CPx8Variant(const CPx8Variant& other)
    : _variant_t(static_cast<const VARIANT&>(other))
{}

CPx8Variant::CPx8Variant(const VARIANT& value)
    : _variant_t(value)
{}

// Stored as the integer 1 or 0, not as VT_BOOL, whose true value is -1.
CPx8Variant::CPx8Variant(bool value)
{
    vt = VT_I4;
    lVal = value ? 1 : 0;
}

CPx8Variant::CPx8Variant(long value)
{
    vt = VT_I4;
    lVal = static_cast<LONG>(value);
}

CPx8Variant::CPx8Variant(double value)
{
    vt = VT_R8;
    dblVal = value;
}

CPx8Variant::CPx8Variant(const char* pszText)
{
    vt = VT_BSTR;
    bstrVal = pszText ? Px8VariantWide(pszText) : nullptr;
}

CPx8Variant::CPx8Variant(IDispatch* pDispatch)
{
    // A null pointer leaves the variant VT_EMPTY. Otherwise the variant needs a reference of its
    // own, because VariantClear in the destructor releases one.
    if (!pDispatch)
        return;
    pDispatch->AddRef();
    vt = VT_DISPATCH;
    pdispVal = pDispatch;
}

// Clearing here lets a failure surface as _com_error, hence noexcept(false). After success the
// type is VT_EMPTY and the base destructor has nothing left to free.
CPx8Variant::~CPx8Variant() noexcept(false)
{
    const HRESULT hr = VariantClear(this);
    if (FAILED(hr))
        _com_issue_error(hr);
}

CPx8Variant& CPx8Variant::operator=(const CPx8Variant& other)
{
    if (this != &other) {
        const HRESULT hr = VariantCopy(this, &other);
        if (FAILED(hr))
            _com_issue_error(hr);
    }
    return *this;
}

CPx8Variant& CPx8Variant::operator=(long value)
{
    // VT_I4, VT_ERROR and VT_BOOL keep their type, so 5 assigned to a VT_BOOL becomes
    // VARIANT_TRUE. Other types, VT_I2 included, turn into VT_I4.
    if (vt == VT_I4 || vt == VT_ERROR) {
        lVal = static_cast<LONG>(value);
    } else if (vt == VT_BOOL) {
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        Clear();
        vt = VT_I4;
        lVal = static_cast<LONG>(value);
    }
    return *this;
}

CPx8Variant& CPx8Variant::operator=(double value)
{
    if (vt == VT_R8 || vt == VT_DATE) {
        dblVal = value;
    } else {
        Clear();
        vt = VT_R8;
        dblVal = value;
    }
    return *this;
}

CPx8Variant& CPx8Variant::operator=(const char* pszText)
{
    Clear();
    vt = VT_BSTR;
    bstrVal = pszText ? Px8VariantWide(pszText) : nullptr;
    return *this;
}

bool CPx8Variant::operator==(const CPx8Variant& other) const
{
    // Nothing is converted: a VT_I4 of 1 and a VT_R8 of 1.0 are unequal.
    if (vt != other.vt)
        return false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_I2:
    case VT_BOOL:
    case VT_UI2:
        return iVal == other.iVal;
    case VT_I4:
    case VT_UI4:
    case VT_ERROR:
        return lVal == other.lVal;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return punkVal == other.punkVal;
    case VT_UI1:
        return bVal == other.bVal;
    case VT_R4:
        return fltVal == other.fltVal;
    case VT_R8:
    case VT_DATE:
        return dblVal == other.dblVal;
    case VT_CY:
        return cyVal.int64 == other.cyVal.int64;
    // DECIMAL overlays the VARIANT from its first byte, type field included. The bytes are
    // compared, so 1.0 and 1.00 differ by their scale.
    case VT_DECIMAL:
        return std::memcmp(static_cast<const VARIANT*>(this), static_cast<const VARIANT*>(&other),
                           sizeof(DECIMAL))
               == 0;
    case VT_BSTR: {
        // Byte lengths let embedded nulls count, and a null BSTR equals an empty one because both
        // have length 0.
        const UINT length = SysStringByteLen(bstrVal);
        return length == SysStringByteLen(other.bstrVal)
               && (length == 0 || std::memcmp(bstrVal, other.bstrVal, length) == 0);
    }
    default:
        return false;
    }
}

void CPx8Variant::ChangeType(VARTYPE vtTarget, const _variant_t* pSrc)
{
    if (!pSrc)
        pSrc = this;
    if (pSrc == this && vt == vtTarget)
        return;
    const HRESULT hr = VariantChangeType(this, pSrc, 0, vtTarget);
    if (SUCCEEDED(hr))
        return;
    // A failed conversion to one of the numeric types below yields zero: "abc" to VT_I4 gives 0.
    // Other targets throw, and by then the old value is gone.
    VariantClear(this);
    switch (vtTarget) {
    case VT_I2:
    case VT_UI2:
        vt = vtTarget;
        iVal = 0;
        return;
    case VT_I4:
    case VT_UI4:
        vt = vtTarget;
        lVal = 0;
        return;
    case VT_R4:
        vt = VT_R4;
        fltVal = 0;
        return;
    case VT_R8:
        vt = VT_R8;
        dblVal = 0;
        return;
    default:
        _com_issue_error(hr);
    }
}

// VT_UI2, VT_UI4 and VT_DATE count as kOther, although GetInteger and GetFloat do read the two
// unsigned types.
int CPx8Variant::GetType() const
{
    switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_BOOL:
    case VT_UI1:
        return kInteger;
    case VT_BSTR:
        return kString;
    case VT_R4:
    case VT_R8:
        return kFloat;
    default:
        return kOther;
    }
}

long CPx8Variant::GetInteger() const
{
    switch (vt) {
    case VT_I2:
        return iVal;
    case VT_I4:
    // Shares the signed field, so a VT_UI4 of 4294967295 comes back as -1; GetFloat and GetString
    // give its unsigned value.
    case VT_UI4:
        return lVal;
    case VT_R4:
        return Px8VariantTruncate(fltVal);
    case VT_R8:
        return Px8VariantTruncate(dblVal);
    case VT_BSTR:
        return Px8VariantReadInteger(bstrVal);
    case VT_BOOL:
        return boolVal ? 1 : 0;
    case VT_UI1:
        return bVal;
    case VT_UI2:
        return uiVal;
    default:
        return 0;
    }
}

double CPx8Variant::GetFloat() const
{
    switch (vt) {
    case VT_I2:
        return iVal;
    case VT_I4:
        return lVal;
    case VT_UI1:
        return bVal;
    case VT_UI2:
        return uiVal;
    case VT_UI4:
        return ulVal;
    case VT_R4:
        return fltVal;
    case VT_R8:
        return dblVal;
    case VT_BSTR:
        return Px8VariantReadFloat(bstrVal);
    case VT_BOOL:
        return boolVal ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

CStringEx CPx8Variant::GetString() const
{
    switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_UI1:
        return CStringEx(std::to_string(GetInteger()).c_str());
    case VT_BOOL:
        return CStringEx(boolVal ? "1" : "0");
    case VT_UI2:
        return CStringEx(std::to_string(uiVal).c_str());
    case VT_UI4:
        return CStringEx(std::to_string(ulVal).c_str());
    case VT_R4:
        // Seven significant digits hide the noise of widening to double: a float 0.1, which widens
        // to about 0.10000000149, rounds back to 0.1.
        return Px8VariantFloatText(fltVal, 7);
    case VT_R8:
        return Px8VariantFloatText(dblVal, 15);
    case VT_BSTR:
        return Px8VariantNarrow(bstrVal);
    default:
        return CStringEx();
    }
}
