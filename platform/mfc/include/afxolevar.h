#pragma once

#pragma GCC visibility push(default)

#include "afxobject.h"
#include "afxoledate.h"
#include "afxstr.h"

#include <ole2.h>
#include <windows.h>

// An 8-bit string stored in a BSTR as it is, as MFC's ANSI builds keep it.
#define VT_BSTRT VT_BSTR_BLOB

/// MFC's VARIANT wrapper: clears itself; a failed conversion throws COleException, running out
/// of memory CMemoryException.
class COleVariant : public tagVARIANT
{
public:
    COleVariant() noexcept;
    COleVariant(const VARIANT& varSrc);
    COleVariant(LPCVARIANT pSrc);
    COleVariant(const COleVariant& varSrc);
    /// A BSTR holding the text as UTF-16; a null pointer gives a null BSTR.
    COleVariant(LPCTSTR lpszSrc);
    /// vtSrc is VT_BSTR, or VT_BSTRT for the 8-bit bytes as they are.
    COleVariant(LPCTSTR lpszSrc, VARTYPE vtSrc);
    COleVariant(const CString& strSrc);
    COleVariant(BYTE nSrc);
    /// vtSrc may be VT_I2 or VT_BOOL.
    COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);
    /// vtSrc may be VT_I4, VT_ERROR or VT_BOOL.
    COleVariant(LONG lSrc, VARTYPE vtSrc = VT_I4);
    COleVariant(LONGLONG nSrc);
    COleVariant(ULONGLONG nSrc);
    COleVariant(float fltSrc);
    COleVariant(double dblSrc);
    COleVariant(const COleDateTime& dateSrc);
    ~COleVariant();

    const COleVariant& operator=(const VARIANT& varSrc);
    const COleVariant& operator=(LPCVARIANT pSrc);
    const COleVariant& operator=(const COleVariant& varSrc);
    const COleVariant& operator=(LPCTSTR lpszSrc);
    const COleVariant& operator=(const CString& strSrc);
    const COleVariant& operator=(BYTE nSrc);
    /// A VT_BOOL stays VT_BOOL.
    const COleVariant& operator=(short nSrc);
    /// A VT_BOOL or VT_ERROR keeps its type.
    const COleVariant& operator=(LONG lSrc);
    const COleVariant& operator=(LONGLONG nSrc);
    const COleVariant& operator=(ULONGLONG nSrc);
    const COleVariant& operator=(float fltSrc);
    const COleVariant& operator=(double dblSrc);
    const COleVariant& operator=(const COleDateTime& dateSrc);

    /// Same type and same value; BSTRs compare byte for byte, arrays element by element.
    bool operator==(const COleVariant& varSrc) const
    {
        return *this == static_cast<const VARIANT&>(varSrc);
    }
    bool operator!=(const COleVariant& varSrc) const { return !(*this == varSrc); }
    bool operator==(const VARIANT& varSrc) const;
    bool operator==(LPCVARIANT pSrc) const;
    bool operator!=(const VARIANT& varSrc) const { return !(*this == varSrc); }
    bool operator!=(LPCVARIANT pSrc) const { return !(*this == pSrc); }

    operator LPVARIANT() noexcept { return this; }
    operator LPCVARIANT() const noexcept { return this; }

    void Clear();
    /// Converts pSrc (this when null) into this; throws COleException with the failure code,
    /// leaving this unchanged.
    void ChangeType(VARTYPE vartype, LPVARIANT pSrc = NULL);
    /// Takes over varSrc's value, leaving it VT_EMPTY.
    void Attach(VARIANT& varSrc);
    /// The caller owns the value; this becomes VT_EMPTY.
    VARIANT Detach();
    void SetString(LPCTSTR lpszSrc, VARTYPE vtSrc);
};

#pragma GCC visibility pop
