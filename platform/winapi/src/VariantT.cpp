/*
 * Implements a VARIANT wrapper whose vt tag decides which union member is valid and what has to be
 * freed. Constructors give vt a valid value before anything reads it, and the destructor releases
 * what is held through VariantClear. Most assignments clear the old value, then set tag and
 * payload together; some keep a matching boolean, error or date tag instead. Typed reads go
 * through Converted, which works on a temporary and leaves this object unchanged. Moves, Attach
 * and Detach copy the raw bytes and then mark the giving side VT_EMPTY, so a string or interface
 * pointer has one owner.
 */
#include <comdef.h>
#include <comutil.h>

#include <cstring>

namespace {

// Turns a failing HRESULT into a _com_error exception. Success codes other than S_OK, such as
// S_FALSE, pass through.
void Check(HRESULT hr)
{
    if (FAILED(hr))
        _com_issue_error(hr);
}

} // namespace

_variant_t::_variant_t(const VARIANT& varSrc)
{
    // VariantCopy clears its destination first, so the tag must be valid before the call; a random
    // vt could make it free a garbage pointer.
    vt = VT_EMPTY;
    Check(VariantCopy(this, &varSrc));
}

_variant_t::_variant_t(const VARIANT* pSrc)
{
    vt = VT_EMPTY;
    if (!pSrc)
        _com_issue_error(E_POINTER);
    Check(VariantCopy(this, pSrc));
}

_variant_t::_variant_t(const _variant_t& varSrc)
{
    vt = VT_EMPTY;
    Check(VariantCopy(this, &varSrc));
}

// Takes over the source's resources without a copy or an AddRef. Emptying the source's tag keeps
// its destructor from releasing them a second time.
_variant_t::_variant_t(_variant_t&& varSrc) noexcept
{
    std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&varSrc), sizeof(VARIANT));
    varSrc.vt = VT_EMPTY;
}

// With fCopy false this object takes ownership and the caller's VARIANT is left VT_EMPTY; with
// fCopy true both sides own independent values.
_variant_t::_variant_t(VARIANT& varSrc, bool fCopy)
{
    vt = VT_EMPTY;
    if (fCopy) {
        Check(VariantCopy(this, &varSrc));
    } else {
        std::memcpy(static_cast<VARIANT*>(this), &varSrc, sizeof(VARIANT));
        varSrc.vt = VT_EMPTY;
    }
}

// For VT_BOOL a nonzero input is normalised, so 5 is stored as VARIANT_TRUE, which is -1. A tag
// other than VT_I2 or VT_BOOL throws before anything is stored.
_variant_t::_variant_t(short sSrc, VARTYPE vtSrc)
{
    if (vtSrc != VT_I2 && vtSrc != VT_BOOL)
        _com_issue_error(E_INVALIDARG);
    vt = vtSrc;
    if (vtSrc == VT_BOOL)
        boolVal = sSrc ? VARIANT_TRUE : VARIANT_FALSE;
    else
        iVal = sSrc;
}

_variant_t::_variant_t(LONG lSrc, VARTYPE vtSrc)
{
    if (vtSrc != VT_I4 && vtSrc != VT_ERROR && vtSrc != VT_BOOL)
        _com_issue_error(E_INVALIDARG);
    vt = vtSrc;
    if (vtSrc == VT_BOOL)
        boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
    else if (vtSrc == VT_ERROR)
        scode = lSrc;
    else
        lVal = lSrc;
}

_variant_t::_variant_t(float fltSrc) noexcept
{
    vt = VT_R4;
    fltVal = fltSrc;
}

_variant_t::_variant_t(double dblSrc, VARTYPE vtSrc)
{
    if (vtSrc != VT_R8 && vtSrc != VT_DATE)
        _com_issue_error(E_INVALIDARG);
    vt = vtSrc;
    // VT_DATE is also held as a double in the same storage, so one store serves both tags.
    dblVal = dblSrc;
}

_variant_t::_variant_t(const CY& cySrc) noexcept
{
    vt = VT_CY;
    cyVal = cySrc;
}

_variant_t::_variant_t(const _bstr_t& bstrSrc)
{
    // The assignment calls Clear, which reads vt, so the tag has to be valid beforehand.
    vt = VT_EMPTY;
    *this = bstrSrc;
}

_variant_t::_variant_t(const OLECHAR* pSrc)
{
    vt = VT_EMPTY;
    *this = pSrc;
}

_variant_t::_variant_t(const char* pSrc)
{
    vt = VT_EMPTY;
    *this = pSrc;
}

// With fAddRef false the variant adopts the caller's reference and releases it later. A null
// pointer is accepted and still gives a VT_DISPATCH variant.
_variant_t::_variant_t(IDispatch* pSrc, bool fAddRef) noexcept
{
    vt = VT_DISPATCH;
    pdispVal = pSrc;
    if (pSrc && fAddRef)
        pSrc->AddRef();
}

_variant_t::_variant_t(bool boolSrc) noexcept
{
    vt = VT_BOOL;
    boolVal = boolSrc ? VARIANT_TRUE : VARIANT_FALSE;
}

_variant_t::_variant_t(IUnknown* pSrc, bool fAddRef) noexcept
{
    vt = VT_UNKNOWN;
    punkVal = pSrc;
    if (pSrc && fAddRef)
        pSrc->AddRef();
}

_variant_t::_variant_t(const DECIMAL& decSrc) noexcept
{
    // DECIMAL covers the whole VARIANT, with its wReserved field over vt. The tag must be written
    // last, or this copy would overwrite it.
    decVal = decSrc;
    vt = VT_DECIMAL;
}

_variant_t::_variant_t(BYTE bSrc) noexcept
{
    vt = VT_UI1;
    bVal = bSrc;
}

_variant_t::_variant_t(char cSrc) noexcept
{
    vt = VT_I1;
    cVal = cSrc;
}

_variant_t::_variant_t(unsigned short usSrc) noexcept
{
    vt = VT_UI2;
    uiVal = usSrc;
}

_variant_t::_variant_t(ULONG ulSrc, VARTYPE vtSrc)
{
    if (vtSrc != VT_UI4 && vtSrc != VT_UINT)
        _com_issue_error(E_INVALIDARG);
    vt = vtSrc;
    ulVal = ulSrc;
}

_variant_t::_variant_t(LONGLONG i8Src) noexcept
{
    vt = VT_I8;
    llVal = i8Src;
}

_variant_t::_variant_t(ULONGLONG ui8Src) noexcept
{
    vt = VT_UI8;
    ullVal = ui8Src;
}

_variant_t::~_variant_t()
{
    // The result is ignored here, whereas Clear throws on failure, because an exception must not
    // leave a destructor.
    VariantClear(this);
}

_variant_t& _variant_t::operator=(const VARIANT& varSrc)
{
    Check(VariantCopy(this, &varSrc));
    return *this;
}

_variant_t& _variant_t::operator=(const VARIANT* pSrc)
{
    if (!pSrc)
        _com_issue_error(E_POINTER);
    return *this = *pSrc;
}

_variant_t& _variant_t::operator=(const _variant_t& varSrc)
{
    // The cast selects the VARIANT overload; without it this operator would call itself forever.
    return *this = static_cast<const VARIANT&>(varSrc);
}

_variant_t& _variant_t::operator=(_variant_t&& varSrc) noexcept
{
    if (this != &varSrc) {
        // Calls VariantClear directly because Clear can throw, and an exception leaving a noexcept
        // function ends the program.
        VariantClear(this);
        std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&varSrc), sizeof(VARIANT));
        varSrc.vt = VT_EMPTY;
    }
    return *this;
}

_variant_t& _variant_t::operator=(short sSrc)
{
    // A VT_BOOL keeps its type, as the compiler's support class does.
    if (vt == VT_BOOL) {
        boolVal = sSrc ? VARIANT_TRUE : VARIANT_FALSE;
        return *this;
    }
    Clear();
    vt = VT_I2;
    iVal = sSrc;
    return *this;
}

// The current tag decides the outcome. Assigning 7 to a VT_BOOL stores VARIANT_TRUE, to a VT_ERROR
// stores scode 7, and to a VT_R8 replaces the value with a VT_I4 of 7.
_variant_t& _variant_t::operator=(LONG lSrc)
{
    if (vt == VT_BOOL) {
        boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
        return *this;
    }
    if (vt == VT_ERROR) {
        scode = lSrc;
        return *this;
    }
    Clear();
    vt = VT_I4;
    lVal = lSrc;
    return *this;
}

_variant_t& _variant_t::operator=(float fltSrc)
{
    Clear();
    vt = VT_R4;
    fltVal = fltSrc;
    return *this;
}

_variant_t& _variant_t::operator=(double dblSrc)
{
    // A date stays a date and takes the number as its new value; other types become VT_R8.
    if (vt == VT_DATE) {
        date = dblSrc;
        return *this;
    }
    Clear();
    vt = VT_R8;
    dblVal = dblSrc;
    return *this;
}

_variant_t& _variant_t::operator=(const CY& cySrc)
{
    Clear();
    vt = VT_CY;
    cyVal = cySrc;
    return *this;
}

_variant_t& _variant_t::operator=(const _bstr_t& bstrSrc)
{
    BSTR copy = bstrSrc.copy(); // before the clear: the source may be this variant's text
    Clear();
    vt = VT_BSTR;
    bstrVal = copy;
    return *this;
}

_variant_t& _variant_t::operator=(const OLECHAR* pSrc)
{
    // The temporary holds its own copy of the text, so pSrc may point into the string this variant
    // is about to free.
    return *this = _bstr_t(pSrc);
}

_variant_t& _variant_t::operator=(const char* pSrc)
{
    return *this = _bstr_t(pSrc);
}

_variant_t& _variant_t::operator=(IDispatch* pSrc)
{
    // The new reference is taken before the old one is released. If both are the same object,
    // clearing first could destroy it.
    if (pSrc)
        pSrc->AddRef();
    Clear();
    vt = VT_DISPATCH;
    pdispVal = pSrc;
    return *this;
}

_variant_t& _variant_t::operator=(bool boolSrc)
{
    Clear();
    vt = VT_BOOL;
    boolVal = boolSrc ? VARIANT_TRUE : VARIANT_FALSE;
    return *this;
}

_variant_t& _variant_t::operator=(IUnknown* pSrc)
{
    if (pSrc)
        pSrc->AddRef();
    Clear();
    vt = VT_UNKNOWN;
    punkVal = pSrc;
    return *this;
}

_variant_t& _variant_t::operator=(const DECIMAL& decSrc)
{
    Clear();
    decVal = decSrc;
    vt = VT_DECIMAL;
    return *this;
}

_variant_t& _variant_t::operator=(BYTE bSrc)
{
    Clear();
    vt = VT_UI1;
    bVal = bSrc;
    return *this;
}

_variant_t& _variant_t::operator=(char cSrc)
{
    Clear();
    vt = VT_I1;
    cVal = cSrc;
    return *this;
}

_variant_t& _variant_t::operator=(unsigned short usSrc)
{
    Clear();
    vt = VT_UI2;
    uiVal = usSrc;
    return *this;
}

_variant_t& _variant_t::operator=(ULONG ulSrc)
{
    Clear();
    vt = VT_UI4;
    ulVal = ulSrc;
    return *this;
}

_variant_t& _variant_t::operator=(LONGLONG i8Src)
{
    Clear();
    vt = VT_I8;
    llVal = i8Src;
    return *this;
}

_variant_t& _variant_t::operator=(ULONGLONG ui8Src)
{
    Clear();
    vt = VT_UI8;
    ullVal = ui8Src;
    return *this;
}

bool _variant_t::operator==(const VARIANT& varSrc) const noexcept
{
    return *this == &varSrc;
}

// Compares without conversion, so a VT_I2 of 5 and a VT_I4 of 5 are unequal. A null pointer equals
// nothing, not even an empty variant.
bool _variant_t::operator==(const VARIANT* pSrc) const noexcept
{
    if (!pSrc)
        return false;
    if (this == pSrc)
        return true;
    if (vt != pSrc->vt)
        return false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BSTR:
        // Lengths are in bytes and compared first, which keeps memcmp within both strings and
        // includes embedded nulls. A null BSTR has length 0 and so equals an empty one.
        return SysStringByteLen(bstrVal) == SysStringByteLen(pSrc->bstrVal)
               && std::memcmp(bstrVal ? bstrVal : u"", pSrc->bstrVal ? pSrc->bstrVal : u"",
                              SysStringByteLen(bstrVal))
                      == 0;
    case VT_I1:
    case VT_UI1:
        return bVal == pSrc->bVal;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return iVal == pSrc->iVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        return lVal == pSrc->lVal;
    case VT_R4:
        return fltVal == pSrc->fltVal;
    case VT_R8:
    case VT_DATE:
        return dblVal == pSrc->dblVal;
    case VT_I8:
    case VT_UI8:
    case VT_CY:
        return llVal == pSrc->llVal;
    case VT_DECIMAL:
        // Compares the stored form, including the scale: 1 with scale 0 differs from 10 with scale
        // 1. The bytes shared with vt already match at this point.
        return std::memcmp(&decVal, &pSrc->decVal, sizeof(DECIMAL)) == 0;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        // Both interface types share the same pointer storage, and only the pointer values are
        // compared.
        return punkVal == pSrc->punkVal;
    default:
        // Arrays and references are equal when they are the same.
        return byref == pSrc->byref;
    }
}

// Returns an independent value, copied when the type already matches and converted otherwise. A
// failed conversion throws: a VT_I4 of 70000 read as short overflows VT_I2.
_variant_t _variant_t::Converted(VARTYPE vartype) const
{
    if (vt == vartype)
        return *this;
    _variant_t result;
    Check(VariantChangeType(&result, this, 0, vartype));
    return result;
}

_variant_t::operator short() const
{
    return Converted(VT_I2).iVal;
}

_variant_t::operator LONG() const
{
    return Converted(VT_I4).lVal;
}

_variant_t::operator float() const
{
    return Converted(VT_R4).fltVal;
}

_variant_t::operator double() const
{
    return Converted(VT_R8).dblVal;
}

_variant_t::operator CY() const
{
    return Converted(VT_CY).cyVal;
}

_variant_t::operator _bstr_t() const
{
    return _bstr_t(*this);
}

// The caller receives a counted reference and must Release it, even when this variant already held
// an IDispatch.
_variant_t::operator IDispatch*() const
{
    _variant_t value = Converted(VT_DISPATCH);
    IDispatch* p = value.pdispVal;
    value.vt = VT_EMPTY; // its reference goes to the caller
    return p;
}

_variant_t::operator bool() const
{
    return Converted(VT_BOOL).boolVal != VARIANT_FALSE;
}

_variant_t::operator IUnknown*() const
{
    _variant_t value = Converted(VT_UNKNOWN);
    IUnknown* p = value.punkVal;
    // Emptying the tag stops the temporary's destructor from releasing the reference being
    // returned.
    value.vt = VT_EMPTY;
    return p;
}

_variant_t::operator DECIMAL() const
{
    DECIMAL d = Converted(VT_DECIMAL).decVal;
    // This field overlays the tag and still holds VT_DECIMAL, so it is zeroed to return a plain
    // DECIMAL.
    d.wReserved = 0;
    return d;
}

_variant_t::operator BYTE() const
{
    return Converted(VT_UI1).bVal;
}

_variant_t::operator char() const
{
    return Converted(VT_I1).cVal;
}

_variant_t::operator unsigned short() const
{
    return Converted(VT_UI2).uiVal;
}

_variant_t::operator ULONG() const
{
    return Converted(VT_UI4).ulVal;
}

_variant_t::operator LONGLONG() const
{
    return Converted(VT_I8).llVal;
}

_variant_t::operator ULONGLONG() const
{
    return Converted(VT_UI8).ullVal;
}

void _variant_t::Clear()
{
    Check(VariantClear(this));
}

void _variant_t::Attach(VARIANT& varSrc)
{
    // Runs before the source is touched, so if clearing throws, the caller still owns varSrc.
    Clear();
    std::memcpy(static_cast<VARIANT*>(this), &varSrc, sizeof(VARIANT));
    varSrc.vt = VT_EMPTY;
}

// Ownership passes to the caller, who must call VariantClear on the result.
VARIANT _variant_t::Detach() noexcept
{
    VARIANT value;
    std::memcpy(&value, static_cast<VARIANT*>(this), sizeof(VARIANT));
    vt = VT_EMPTY;
    return value;
}

// Meant for output parameters: the old value is released first, since a callee writing through the
// pointer would otherwise leak it.
VARIANT* _variant_t::GetAddress()
{
    Clear();
    return this;
}

// A null pSrc converts this variant in place, and nothing happens if it already has the type. With
// another variant as source, the call runs even for equal types, because the value still has to be
// brought over.
void _variant_t::ChangeType(VARTYPE vartype, const _variant_t* pSrc)
{
    const VARIANT* source = pSrc ? pSrc : this;
    if (source == this && vt == vartype)
        return;
    Check(VariantChangeType(this, source, 0, vartype));
}

void _variant_t::SetString(const char* pSrc)
{
    *this = pSrc;
}
