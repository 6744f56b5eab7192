/*
 * Wraps a VARIANT so that its resources are freed with the object, and gives it construction,
 * assignment, comparison and conversion. Failed Automation calls become MFC exceptions. Values
 * that own memory, such as strings, go through VariantCopy or a fresh allocation, while plain
 * numbers are written straight into the union once an old value of another type is cleared. vt has
 * to be valid before a clear or a copy, since it decides what is freed.
 */
#include "afxolevar.h"

#include <cstring>

namespace {

void CheckError(HRESULT hr)
{
    if (hr == E_OUTOFMEMORY)
        AfxThrowMemoryException();
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

bool SameBstr(BSTR a, BSTR b)
{
    // Lengths are in bytes, so embedded zeros and odd-sized byte strings compare in full. A null
    // BSTR has length 0 and so equals an empty one; memcmp is then not reached.
    const UINT bytes = SysStringByteLen(a);
    return bytes == SysStringByteLen(b) && (bytes == 0 || std::memcmp(a, b, bytes) == 0);
}

bool SameValue(const VARIANT& a, const VARIANT& b);

bool SameArray(SAFEARRAY* a, SAFEARRAY* b)
{
    if (a == b)
        return true;
    if (!a || !b || SafeArrayGetDim(a) != SafeArrayGetDim(b)
        || SafeArrayGetElemsize(a) != SafeArrayGetElemsize(b))
        return false;
    size_t count = 1;
    for (UINT dim = 1; dim <= SafeArrayGetDim(a); ++dim) {
        LONG lowerA = 0, upperA = 0, lowerB = 0, upperB = 0;
        SafeArrayGetLBound(a, dim, &lowerA);
        SafeArrayGetUBound(a, dim, &upperA);
        SafeArrayGetLBound(b, dim, &lowerB);
        SafeArrayGetUBound(b, dim, &upperB);
        if (lowerA != lowerB || upperA != upperB)
            return false;
        // Widened before the subtraction so that extreme bounds do not overflow. Bounds 0..2 and
        // 1..4 give 3 * 4 = 12 elements, and an upper bound one below the lower gives 0.
        count *= static_cast<size_t>(static_cast<long long>(upperA) - lowerA + 1);
    }
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(a, &vt);
    if (count == 0)
        return true;
    if (!a->pvData || !b->pvData)
        return a->pvData == b->pvData;
    // Strings and nested variants hold pointers, so they are compared by content; comparing bytes
    // would call equal texts in separate buffers different.
    if (vt == VT_BSTR) {
        for (size_t i = 0; i < count; ++i)
            if (!SameBstr(static_cast<BSTR*>(a->pvData)[i], static_cast<BSTR*>(b->pvData)[i]))
                return false;
        return true;
    }
    if (vt == VT_VARIANT) {
        for (size_t i = 0; i < count; ++i)
            if (!SameValue(static_cast<VARIANT*>(a->pvData)[i],
                           static_cast<VARIANT*>(b->pvData)[i]))
                return false;
        return true;
    }
    return std::memcmp(a->pvData, b->pvData, count * SafeArrayGetElemsize(a)) == 0;
}

bool SameValue(const VARIANT& a, const VARIANT& b)
{
    if (&a == &b)
        return true;
    if (a.vt != b.vt)
        return false;
    // A by-reference array goes on to the switch, where default compares the pointer and not the
    // elements.
    if ((a.vt & VT_ARRAY) && !(a.vt & VT_BYREF))
        return SameArray(a.parray, b.parray);
    switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BSTR:
        return SameBstr(a.bstrVal, b.bstrVal);
    case VT_I1:
    case VT_UI1:
        return a.bVal == b.bVal;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return a.iVal == b.iVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        return a.lVal == b.lVal;
    case VT_R4:
        return a.fltVal == b.fltVal;
    case VT_R8:
    case VT_DATE:
        return a.dblVal == b.dblVal;
    case VT_I8:
    case VT_UI8:
    case VT_CY:
        return a.llVal == b.llVal;
    case VT_DECIMAL:
        // DECIMAL covers the whole VARIANT, with vt in its reserved word; the types already match
        // here, so those bytes agree.
        return std::memcmp(&a.decVal, &b.decVal, sizeof(DECIMAL)) == 0;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return a.punkVal == b.punkVal;
    default:
        return a.byref == b.byref;
    }
}

} // namespace

COleVariant::COleVariant() noexcept
{
    vt = VT_EMPTY;
}

COleVariant::COleVariant(const VARIANT& varSrc)
{
    // VariantCopy first frees what the target holds, so an uninitialised vt would make it free
    // garbage.
    vt = VT_EMPTY;
    CheckError(VariantCopy(this, &varSrc));
}

COleVariant::COleVariant(LPCVARIANT pSrc)
{
    vt = VT_EMPTY;
    if (!pSrc)
        AfxThrowOleException(E_POINTER);
    CheckError(VariantCopy(this, pSrc));
}

COleVariant::COleVariant(const COleVariant& varSrc)
    : COleVariant(static_cast<const VARIANT&>(varSrc))
{}

COleVariant::COleVariant(LPCTSTR lpszSrc)
{
    vt = VT_EMPTY;
    *this = lpszSrc;
}

COleVariant::COleVariant(LPCTSTR lpszSrc, VARTYPE vtSrc)
{
    vt = VT_EMPTY;
    // vtSrc only chooses how the text is converted; the stored type is VT_BSTR either way.
    SetString(lpszSrc, vtSrc);
}

COleVariant::COleVariant(const CString& strSrc)
{
    vt = VT_EMPTY;
    *this = strSrc;
}

COleVariant::COleVariant(BYTE nSrc)
{
    vt = VT_UI1;
    bVal = nSrc;
}

COleVariant::COleVariant(short nSrc, VARTYPE vtSrc)
{
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        // VARIANT_TRUE is -1, not 1, so a nonzero number is turned into it: 7 is stored as -1.
        boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = nSrc;
    }
}

COleVariant::COleVariant(LONG lSrc, VARTYPE vtSrc)
{
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vtSrc == VT_ERROR) {
        vt = VT_ERROR;
        scode = lSrc;
    } else {
        vt = VT_I4;
        lVal = lSrc;
    }
}

COleVariant::COleVariant(LONGLONG nSrc)
{
    vt = VT_I8;
    llVal = nSrc;
}

COleVariant::COleVariant(ULONGLONG nSrc)
{
    vt = VT_UI8;
    ullVal = nSrc;
}

COleVariant::COleVariant(float fltSrc)
{
    vt = VT_R4;
    fltVal = fltSrc;
}

COleVariant::COleVariant(double dblSrc)
{
    vt = VT_R8;
    dblVal = dblSrc;
}

COleVariant::COleVariant(const COleDateTime& dateSrc)
{
    vt = VT_DATE;
    date = static_cast<DATE>(dateSrc);
}

COleVariant::~COleVariant()
{
    // Called directly and not through Clear, which can throw, as an exception must not leave a
    // destructor.
    VariantClear(this);
}

const COleVariant& COleVariant::operator=(const VARIANT& varSrc)
{
    CheckError(VariantCopy(this, &varSrc));
    return *this;
}

const COleVariant& COleVariant::operator=(LPCVARIANT pSrc)
{
    if (!pSrc)
        AfxThrowOleException(E_POINTER);
    return *this = *pSrc;
}

const COleVariant& COleVariant::operator=(const COleVariant& varSrc)
{
    // The cast selects the VARIANT overload; without it this operator would call itself without
    // end.
    return *this = static_cast<const VARIANT&>(varSrc);
}

const COleVariant& COleVariant::operator=(LPCTSTR lpszSrc)
{
    SetString(lpszSrc, VT_BSTR);
    return *this;
}

const COleVariant& COleVariant::operator=(const CString& strSrc)
{
    // Allocated before clearing, so a failure leaves the old value whole.
    BSTR text = strSrc.AllocSysString();
    if (!text)
        AfxThrowMemoryException();
    Clear();
    vt = VT_BSTR;
    bstrVal = text;
    return *this;
}

const COleVariant& COleVariant::operator=(BYTE nSrc)
{
    if (vt != VT_UI1) {
        Clear();
        vt = VT_UI1;
    }
    bVal = nSrc;
    return *this;
}

const COleVariant& COleVariant::operator=(short nSrc)
{
    // A variant that already holds a BOOL stays one: assigning 5 stores VARIANT_TRUE, not a VT_I2.
    if (vt == VT_BOOL) {
        boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
        return *this;
    }
    if (vt != VT_I2) {
        Clear();
        vt = VT_I2;
    }
    iVal = nSrc;
    return *this;
}

const COleVariant& COleVariant::operator=(LONG lSrc)
{
    if (vt == VT_BOOL) {
        boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
        return *this;
    }
    // An error code keeps its type in the same way, and the LONG becomes the new scode.
    if (vt == VT_ERROR) {
        scode = lSrc;
        return *this;
    }
    if (vt != VT_I4) {
        Clear();
        vt = VT_I4;
    }
    lVal = lSrc;
    return *this;
}

const COleVariant& COleVariant::operator=(LONGLONG nSrc)
{
    Clear();
    vt = VT_I8;
    llVal = nSrc;
    return *this;
}

const COleVariant& COleVariant::operator=(ULONGLONG nSrc)
{
    Clear();
    vt = VT_UI8;
    ullVal = nSrc;
    return *this;
}

const COleVariant& COleVariant::operator=(float fltSrc)
{
    Clear();
    vt = VT_R4;
    fltVal = fltSrc;
    return *this;
}

const COleVariant& COleVariant::operator=(double dblSrc)
{
    Clear();
    vt = VT_R8;
    dblVal = dblSrc;
    return *this;
}

const COleVariant& COleVariant::operator=(const COleDateTime& dateSrc)
{
    Clear();
    vt = VT_DATE;
    date = static_cast<DATE>(dateSrc);
    return *this;
}

bool COleVariant::operator==(const VARIANT& varSrc) const
{
    return SameValue(*this, varSrc);
}

bool COleVariant::operator==(LPCVARIANT pSrc) const
{
    // A null pointer equals nothing, not even an empty variant.
    return pSrc && SameValue(*this, *pSrc);
}

void COleVariant::Clear()
{
    CheckError(VariantClear(this));
}

void COleVariant::ChangeType(VARTYPE vartype, LPVARIANT pSrc)
{
    // No source means converting in place, which is skipped when the type already fits. Another
    // source is converted even if the types match, so its value still arrives.
    if (!pSrc)
        pSrc = this;
    if (pSrc != this || vartype != vt)
        CheckError(VariantChangeType(this, pSrc, 0, vartype));
}

void COleVariant::Attach(VARIANT& varSrc)
{
    // Clearing first would destroy the value about to be taken.
    if (&varSrc == this)
        return;
    Clear();
    // A bitwise move: whatever the source owned now belongs here, and marking it VT_EMPTY keeps it
    // from being freed twice.
    std::memcpy(static_cast<VARIANT*>(this), &varSrc, sizeof(VARIANT));
    varSrc.vt = VT_EMPTY;
}

VARIANT COleVariant::Detach()
{
    // The caller takes over whatever the value owns and must clear it.
    VARIANT value;
    std::memcpy(&value, static_cast<VARIANT*>(this), sizeof(VARIANT));
    vt = VT_EMPTY;
    return value;
}

void COleVariant::SetString(LPCTSTR lpszSrc, VARTYPE vtSrc)
{
    // VT_BSTRT packs the single-byte text unconverted into the BSTR, so "abc" takes 3 bytes, where
    // the wide form takes 6. A null lpszSrc gives a VT_BSTR with a null pointer, which compares
    // equal to an empty string.
    BSTR text = nullptr;
    if (lpszSrc) {
        text = vtSrc == VT_BSTRT
                   ? SysAllocStringByteLen(lpszSrc, static_cast<UINT>(std::strlen(lpszSrc)))
                   : CString(lpszSrc).AllocSysString();
        if (!text)
            AfxThrowMemoryException();
    }
    // Cleared only now: lpszSrc may point into this variant's own string.
    Clear();
    vt = VT_BSTR;
    bstrVal = text;
}
