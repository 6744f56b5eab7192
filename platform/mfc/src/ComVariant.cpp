/*
 * Implements CComVariant, a VARIANT that owns its contents; vt says which union member is live and
 * so what VariantClear has to release. Constructors either set tag and value directly or mark the
 * variant empty and pass on to an assignment, which expects a valid tag to clear. Constructors and
 * assignments cannot return a code, so a failed copy or allocation turns the variant into VT_ERROR
 * with the HRESULT in scode. Copy, CopyTo, Attach, Detach and ChangeType return theirs instead.
 */
#include "atlcomcli.h"

#include <cstring>

// Overwrites the tag without clearing, so the variant must own nothing when this is called.
void CComVariant::SetError(HRESULT hr) noexcept
{
    vt = VT_ERROR;
    scode = hr;
}

// Call it only on a cleared variant, as the old value is overwritten. Null text still gives
// VT_BSTR; only a failed allocation for real text becomes E_OUTOFMEMORY.
void CComVariant::SetText(LPCOLESTR text, UINT length)
{
    bstrVal = SysAllocStringLen(text, length);
    if (bstrVal || !text)
        vt = VT_BSTR;
    else
        SetError(E_OUTOFMEMORY);
}

CComVariant::CComVariant(const CComVariant& varSrc)
{
    // VariantCopy clears its destination first, so an uninitialised tag could make it free a
    // garbage pointer.
    vt = VT_EMPTY;
    const HRESULT hr = VariantCopy(this, &varSrc);
    if (FAILED(hr))
        SetError(hr);
}

CComVariant::CComVariant(const VARIANT& varSrc)
{
    vt = VT_EMPTY;
    const HRESULT hr = VariantCopy(this, &varSrc);
    if (FAILED(hr))
        SetError(hr);
}

CComVariant::CComVariant(CComVariant&& varSrc) noexcept
{
    // Ownership moves with the raw bytes, with no AddRef or string copy; marking the source empty
    // keeps its destructor from releasing the same value.
    std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&varSrc), sizeof(VARIANT));
    varSrc.vt = VT_EMPTY;
}

CComVariant::CComVariant(LPCOLESTR lpszSrc)
{
    // The assignment reads vt and clears the variant, so the tag has to be valid beforehand.
    vt = VT_EMPTY;
    *this = lpszSrc;
}

CComVariant::CComVariant(LPCSTR lpszSrc)
{
    vt = VT_EMPTY;
    *this = lpszSrc;
}

CComVariant::CComVariant(const CComBSTR& bstrSrc)
{
    vt = VT_EMPTY;
    *this = bstrSrc;
}

CComVariant::CComVariant(const CString& strSrc)
{
    vt = VT_EMPTY;
    *this = strSrc;
}

CComVariant::CComVariant(bool bSrc)
{
    vt = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, so the bool cannot be stored as it is.
    boolVal = bSrc ? VARIANT_TRUE : VARIANT_FALSE;
}

// Only VT_ERROR and VT_INT are honoured as vtSrc; any other type falls back to VT_I4, so (5,
// VT_I2) still gives a VT_I4 of 5.
CComVariant::CComVariant(int nSrc, VARTYPE vtSrc)
{
    if (vtSrc == VT_ERROR) {
        SetError(nSrc);
        return;
    }
    vt = vtSrc == VT_INT ? VT_INT : VT_I4;
    // lVal and intVal share the same 32 bits of the union, so one store serves both tags.
    lVal = nSrc;
}

CComVariant::CComVariant(unsigned int nSrc, VARTYPE vtSrc)
{
    vt = vtSrc == VT_UINT ? VT_UINT : VT_UI4;
    ulVal = nSrc;
}

CComVariant::CComVariant(BYTE nSrc)
{
    vt = VT_UI1;
    bVal = nSrc;
}

CComVariant::CComVariant(char cSrc)
{
    vt = VT_I1;
    cVal = cSrc;
}

CComVariant::CComVariant(short nSrc)
{
    vt = VT_I2;
    iVal = nSrc;
}

CComVariant::CComVariant(unsigned short nSrc)
{
    vt = VT_UI2;
    uiVal = nSrc;
}

CComVariant::CComVariant(LONGLONG nSrc)
{
    vt = VT_I8;
    llVal = nSrc;
}

CComVariant::CComVariant(ULONGLONG nSrc)
{
    vt = VT_UI8;
    ullVal = nSrc;
}

CComVariant::CComVariant(float fltSrc)
{
    vt = VT_R4;
    fltVal = fltSrc;
}

CComVariant::CComVariant(double dblSrc, VARTYPE vtSrc)
{
    vt = vtSrc == VT_DATE ? VT_DATE : VT_R8;
    // A VT_DATE value is also a double and occupies the same storage.
    dblVal = dblSrc;
}

CComVariant::CComVariant(CY cySrc)
{
    vt = VT_CY;
    cyVal = cySrc;
}

CComVariant::CComVariant(IDispatch* pSrc)
{
    vt = VT_DISPATCH;
    pdispVal = pSrc;
    // The variant keeps its own reference, which VariantClear releases. A null pointer is stored
    // as VT_DISPATCH with nothing to release.
    if (pSrc)
        pSrc->AddRef();
}

CComVariant::CComVariant(IUnknown* pSrc)
{
    vt = VT_UNKNOWN;
    punkVal = pSrc;
    if (pSrc)
        pSrc->AddRef();
}

CComVariant::CComVariant(const SAFEARRAY* pSrc)
{
    vt = VT_EMPTY;
    *this = pSrc;
}

CComVariant::~CComVariant()
{
    VariantClear(this);
}

CComVariant& CComVariant::operator=(const CComVariant& varSrc)
{
    // The cast picks the VARIANT overload; without it this operator would call itself.
    return *this = static_cast<const VARIANT&>(varSrc);
}

CComVariant& CComVariant::operator=(const VARIANT& varSrc)
{
    if (this != &varSrc) {
        const HRESULT hr = VariantCopy(this, &varSrc);
        if (FAILED(hr)) {
            // A failed copy can leave the old value in place, and SetError would overwrite its tag
            // and leak it.
            VariantClear(this);
            SetError(hr);
        }
    }
    return *this;
}

CComVariant& CComVariant::operator=(CComVariant&& varSrc) noexcept
{
    // On self-assignment the clear would destroy the value about to be moved.
    if (this != &varSrc) {
        VariantClear(this);
        std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&varSrc), sizeof(VARIANT));
        varSrc.vt = VT_EMPTY;
    }
    return *this;
}

CComVariant& CComVariant::operator=(LPCOLESTR lpszSrc)
{
    // The source may be this variant's own string.
    BSTR old = vt == VT_BSTR ? bstrVal : nullptr;
    // Hides the old string from VariantClear, so lpszSrc stays readable until SetText has copied
    // it; the string is freed afterwards.
    if (old)
        vt = VT_EMPTY;
    VariantClear(this);
    SetText(lpszSrc, lpszSrc ? static_cast<UINT>(std::char_traits<OLECHAR>::length(lpszSrc)) : 0);
    SysFreeString(old);
    return *this;
}

CComVariant& CComVariant::operator=(LPCSTR lpszSrc)
{
    VariantClear(this);
    // Null gives a string variant without text, not VT_EMPTY.
    if (!lpszSrc) {
        SetText(nullptr, 0);
        return *this;
    }
    const CStringW wide(lpszSrc);
    SetText(wide.GetString(), static_cast<UINT>(wide.GetLength()));
    return *this;
}

CComVariant& CComVariant::operator=(const CComBSTR& bstrSrc)
{
    // If the variant holds the very BSTR of bstrSrc, the clear below would free the text before it
    // was copied.
    if (vt == VT_BSTR && bstrVal == bstrSrc.m_str)
        return *this;
    VariantClear(this);
    BSTR copy = bstrSrc.Copy();
    if (bstrSrc.m_str && !copy) {
        SetError(E_OUTOFMEMORY);
        return *this;
    }
    // A null source string also ends here, as VT_BSTR with a null bstrVal, which counts as an
    // empty string.
    vt = VT_BSTR;
    bstrVal = copy;
    return *this;
}

CComVariant& CComVariant::operator=(const CString& strSrc)
{
    VariantClear(this);
    const CStringW wide(strSrc);
    SetText(wide.GetString(), static_cast<UINT>(wide.GetLength()));
    return *this;
}

CComVariant& CComVariant::operator=(bool bSrc)
{
    // Clearing comes first in these assignments because writing over the union would lose the only
    // pointer to a string, array or interface held there.
    VariantClear(this);
    vt = VT_BOOL;
    boolVal = bSrc ? VARIANT_TRUE : VARIANT_FALSE;
    return *this;
}

// The new tag follows the argument's type, not the old tag: a VT_INT variant becomes VT_I4.
CComVariant& CComVariant::operator=(int nSrc)
{
    VariantClear(this);
    vt = VT_I4;
    lVal = nSrc;
    return *this;
}

CComVariant& CComVariant::operator=(unsigned int nSrc)
{
    VariantClear(this);
    vt = VT_UI4;
    ulVal = nSrc;
    return *this;
}

CComVariant& CComVariant::operator=(BYTE nSrc)
{
    VariantClear(this);
    vt = VT_UI1;
    bVal = nSrc;
    return *this;
}

CComVariant& CComVariant::operator=(char cSrc)
{
    VariantClear(this);
    vt = VT_I1;
    cVal = cSrc;
    return *this;
}

CComVariant& CComVariant::operator=(short nSrc)
{
    VariantClear(this);
    vt = VT_I2;
    iVal = nSrc;
    return *this;
}

CComVariant& CComVariant::operator=(unsigned short nSrc)
{
    VariantClear(this);
    vt = VT_UI2;
    uiVal = nSrc;
    return *this;
}

CComVariant& CComVariant::operator=(LONGLONG nSrc)
{
    VariantClear(this);
    vt = VT_I8;
    llVal = nSrc;
    return *this;
}

CComVariant& CComVariant::operator=(ULONGLONG nSrc)
{
    VariantClear(this);
    vt = VT_UI8;
    ullVal = nSrc;
    return *this;
}

CComVariant& CComVariant::operator=(float fltSrc)
{
    VariantClear(this);
    vt = VT_R4;
    fltVal = fltSrc;
    return *this;
}

// A variant that held a VT_DATE becomes VT_R8 here; the date tag is not kept.
CComVariant& CComVariant::operator=(double dblSrc)
{
    VariantClear(this);
    vt = VT_R8;
    dblVal = dblSrc;
    return *this;
}

CComVariant& CComVariant::operator=(CY cySrc)
{
    VariantClear(this);
    vt = VT_CY;
    cyVal = cySrc;
    return *this;
}

CComVariant& CComVariant::operator=(IDispatch* pSrc)
{
    if (pSrc)
        pSrc->AddRef(); // before the clear, which may drop the last other reference
    VariantClear(this);
    vt = VT_DISPATCH;
    pdispVal = pSrc;
    return *this;
}

CComVariant& CComVariant::operator=(IUnknown* pSrc)
{
    if (pSrc)
        pSrc->AddRef();
    VariantClear(this);
    vt = VT_UNKNOWN;
    punkVal = pSrc;
    return *this;
}

// The array is copied before the clear, so pSrc may be the one this variant holds. A null pSrc
// gives VT_ERROR with E_INVALIDARG.
CComVariant& CComVariant::operator=(const SAFEARRAY* pSrc)
{
    auto* source = const_cast<SAFEARRAY*>(pSrc);
    SAFEARRAY* copy = nullptr;
    VARTYPE elementType = VT_EMPTY;
    HRESULT hr = source ? SafeArrayGetVartype(source, &elementType) : E_INVALIDARG;
    if (SUCCEEDED(hr))
        hr = SafeArrayCopy(source, &copy);
    VariantClear(this);
    if (FAILED(hr)) {
        SetError(hr);
        return *this;
    }
    // The tag joins the array flag and the element type: for VT_I4 elements 0x2000 | 3 gives
    // 0x2003.
    vt = VT_ARRAY | elementType;
    parray = copy;
    return *this;
}

bool CComVariant::operator==(const VARIANT& varSrc) const
{
    if (this == &varSrc)
        return true;
    // VarCmp answers VARCMP_NULL when a side is VT_NULL, so a pair of nulls has to be matched by
    // hand.
    if (vt == VT_NULL && varSrc.vt == VT_NULL)
        return true;
    // Equality does not convert: a VT_I4 of 5 and a VT_I2 of 5 are unequal here. The ordering
    // operators have no such test and let VarCmp convert, so neither of those two is less than the
    // other.
    if (vt != varSrc.vt)
        return false;
    return VarCmp(const_cast<CComVariant*>(this), const_cast<VARIANT*>(&varSrc), 0, 0) == VARCMP_EQ;
}

bool CComVariant::operator<(const VARIANT& varSrc) const
{
    if (vt == VT_NULL && varSrc.vt == VT_NULL)
        return false;
    return VarCmp(const_cast<CComVariant*>(this), const_cast<VARIANT*>(&varSrc), 0, 0) == VARCMP_LT;
}

bool CComVariant::operator>(const VARIANT& varSrc) const
{
    if (vt == VT_NULL && varSrc.vt == VT_NULL)
        return false;
    return VarCmp(const_cast<CComVariant*>(this), const_cast<VARIANT*>(&varSrc), 0, 0) == VARCMP_GT;
}

// Unlike assignment, a failure is only returned; the variant is not turned into VT_ERROR.
HRESULT CComVariant::Copy(const VARIANT* pSrc)
{
    return VariantCopy(this, pSrc);
}

HRESULT CComVariant::CopyTo(BSTR* pstrDest) const
{
    if (!pstrDest)
        return E_POINTER;
    if (vt != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
    *pstrDest = bstrVal ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(bstrVal),
                                                SysStringByteLen(bstrVal))
                        : nullptr;
    return (bstrVal && !*pstrDest) ? E_OUTOFMEMORY : S_OK;
}

// Moves the value out of pSrc, which is left empty so that it has one owner. If the clear fails,
// for instance on a locked array, pSrc keeps its value.
HRESULT CComVariant::Attach(VARIANT* pSrc)
{
    if (!pSrc)
        return E_INVALIDARG;
    if (pSrc == this)
        return S_OK;
    const HRESULT hr = VariantClear(this);
    if (FAILED(hr))
        return hr;
    std::memcpy(static_cast<VARIANT*>(this), pSrc, sizeof(VARIANT));
    pSrc->vt = VT_EMPTY;
    return S_OK;
}

// pDest must already be a valid VARIANT, since it is cleared before the value moves in; an
// uninitialised one needs VariantInit first.
HRESULT CComVariant::Detach(VARIANT* pDest)
{
    if (!pDest)
        return E_POINTER;
    if (pDest == this)
        return S_OK;
    const HRESULT hr = VariantClear(pDest);
    if (FAILED(hr))
        return hr;
    std::memcpy(pDest, static_cast<VARIANT*>(this), sizeof(VARIANT));
    vt = VT_EMPTY;
    return S_OK;
}

// A null pSrc converts the variant in place, which VariantChangeType allows.
HRESULT CComVariant::ChangeType(VARTYPE vtNew, const VARIANT* pSrc)
{
    return VariantChangeType(this, pSrc ? pSrc : this, 0, vtNew);
}
