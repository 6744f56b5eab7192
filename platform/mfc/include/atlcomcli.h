#pragma once

#pragma GCC visibility push(default)

// ATL's COM client helpers: smart interface pointers, BSTR and VARIANT wrappers.

#include "afxstr.h"

#include <ole2.h>
#include <windows.h>

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

#ifndef ATLASSERT
#define ATLASSERT(expr) assert(expr)
#endif

/// Holds one reference to p: taken on assignment, dropped on release or destruction.
template <class T> class CComPtr
{
public:
    CComPtr() noexcept = default;
    CComPtr(T* lp) noexcept
        : p(lp)
    {
        if (p)
            p->AddRef();
    }
    CComPtr(const CComPtr& lp) noexcept
        : CComPtr(lp.p)
    {}
    CComPtr(CComPtr&& lp) noexcept
        : p(lp.p)
    {
        lp.p = nullptr;
    }
    ~CComPtr()
    {
        if (p)
            p->Release();
    }

    T* operator=(T* lp) noexcept
    {
        if (lp)
            lp->AddRef(); // first, in case lp is the object p holds the last reference to
        if (p)
            p->Release();
        p = lp;
        return p;
    }
    T* operator=(const CComPtr& lp) noexcept { return *this = lp.p; }
    CComPtr& operator=(CComPtr&& lp) noexcept
    {
        if (this != std::addressof(lp)) {
            T* old = p;
            p = lp.p;
            lp.p = nullptr;
            if (old)
                old->Release();
        }
        return *this;
    }

    operator T*() const noexcept { return p; }
    T& operator*() const
    {
        ATLASSERT(p != nullptr);
        return *p;
    }
    /// For out parameters: the pointer must be empty, or its reference would leak.
    T** operator&()
    {
        ATLASSERT(p == nullptr);
        return &p;
    }
    T* operator->() const
    {
        ATLASSERT(p != nullptr);
        return p;
    }
    bool operator!() const noexcept { return p == nullptr; }
    bool operator<(T* pT) const noexcept { return p < pT; }
    bool operator==(T* pT) const noexcept { return p == pT; }
    bool operator!=(T* pT) const noexcept { return p != pT; }

    void Release() noexcept
    {
        T* temp = p;
        if (temp) {
            p = nullptr;
            temp->Release();
        }
    }
    /// Whether both are the same object, compared through their IUnknown identities.
    bool IsEqualObject(IUnknown* pOther) const
    {
        if (!p && !pOther)
            return true;
        if (!p || !pOther)
            return false;
        CComPtr<IUnknown> mine;
        CComPtr<IUnknown> theirs;
        p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&mine));
        pOther->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&theirs));
        return mine == theirs.p;
    }
    /// Takes over p2's reference without AddRef; the reference held before is released.
    void Attach(T* p2) noexcept
    {
        if (p)
            p->Release();
        p = p2;
    }
    /// Gives up the reference without Release; the caller owns it.
    T* Detach() noexcept
    {
        T* pt = p;
        p = nullptr;
        return pt;
    }
    HRESULT CopyTo(T** ppT) const noexcept
    {
        if (!ppT)
            return E_POINTER;
        *ppT = p;
        if (p)
            p->AddRef();
        return S_OK;
    }
    template <class Q> HRESULT QueryInterface(Q** pp) const
    {
        ATLASSERT(pp != nullptr);
        return p ? p->QueryInterface(platform::IidOf<Q>(), reinterpret_cast<void**>(pp))
                 : E_POINTER;
    }
    HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter = nullptr,
                             DWORD dwClsContext = CLSCTX_ALL)
    {
        ATLASSERT(p == nullptr);
        return ::CoCreateInstance(rclsid, pUnkOuter, dwClsContext, platform::IidOf<T>(),
                                  reinterpret_cast<void**>(&p));
    }
    /// The class named by a ProgID or by the braced text of its CLSID.
    HRESULT CoCreateInstance(LPCOLESTR szProgID, LPUNKNOWN pUnkOuter = nullptr,
                             DWORD dwClsContext = CLSCTX_ALL)
    {
        CLSID clsid;
        const HRESULT hr = CLSIDFromString(szProgID, &clsid);
        if (FAILED(hr))
            return hr == CO_E_CLASSSTRING ? REGDB_E_CLASSNOTREG : hr;
        return CoCreateInstance(clsid, pUnkOuter, dwClsContext);
    }

    T* p = nullptr;
};

/// A CComPtr filled by QueryInterface from any interface it is given.
template <class T, const IID* piid = nullptr> class CComQIPtr : public CComPtr<T>
{
public:
    CComQIPtr() noexcept = default;
    CComQIPtr(T* lp) noexcept
        : CComPtr<T>(lp)
    {}
    CComQIPtr(const CComQIPtr& lp) noexcept
        : CComPtr<T>(lp.p)
    {}
    /// Any other interface is asked for T.
    template <class Q>
    requires(!std::is_same_v<Q, T>) CComQIPtr(Q* lp) { Query(lp); }
    template <class Q> CComQIPtr(const CComPtr<Q>& lp)
    {
        if constexpr (std::is_same_v<Q, T>)
            CComPtr<T>::operator=(lp.p);
        else
            Query(lp.p);
    }

    T* operator=(T* lp) noexcept { return CComPtr<T>::operator=(lp); }
    T* operator=(const CComQIPtr& lp) noexcept { return CComPtr<T>::operator=(lp.p); }
    template <class Q>
    requires(!std::is_same_v<Q, T>) T* operator=(Q* lp)
    {
        T* found = nullptr;
        if (lp)
            lp->QueryInterface(Iid(), reinterpret_cast<void**>(&found));
        this->Attach(found);
        return this->p;
    }

private:
    static const IID& Iid() { return piid ? *piid : platform::IidOf<T>(); }
    void Query(IUnknown* lp)
    {
        if (lp)
            lp->QueryInterface(Iid(), reinterpret_cast<void**>(&this->p));
    }
};

/// Owns m_str, a BSTR; null is the empty string.
class CComBSTR
{
public:
    CComBSTR() noexcept = default;
    CComBSTR(std::nullptr_t) noexcept {}
    /// nSize characters, all NUL.
    explicit CComBSTR(int nSize);
    CComBSTR(int nSize, LPCOLESTR sz);
    CComBSTR(int nSize, LPCSTR sz);
    CComBSTR(LPCOLESTR pSrc);
    /// 8-bit text in the system code page (UTF-8).
    CComBSTR(LPCSTR pSrc);
    CComBSTR(const CString& str);
    CComBSTR(const CStringW& str);
    /// The registry form of the GUID, "{XXXXXXXX-...}".
    explicit CComBSTR(REFGUID guid);
    CComBSTR(const CComBSTR& src);
    CComBSTR(CComBSTR&& src) noexcept;
    ~CComBSTR();

    CComBSTR& operator=(const CComBSTR& src);
    CComBSTR& operator=(CComBSTR&& src) noexcept;
    CComBSTR& operator=(LPCOLESTR pSrc);
    CComBSTR& operator=(LPCSTR pSrc);
    CComBSTR& operator=(const CString& str);

    unsigned int Length() const noexcept { return SysStringLen(m_str); }
    unsigned int ByteLength() const noexcept { return SysStringByteLen(m_str); }
    operator BSTR() const noexcept { return m_str; }
    BSTR* operator&() noexcept { return &m_str; }
    bool operator!() const noexcept { return m_str == nullptr; }

    /// A new BSTR the caller frees; null when memory runs out or m_str is null.
    BSTR Copy() const;
    HRESULT CopyTo(BSTR* pbstr) const;
    HRESULT CopyTo(VARIANT* pvarDest) const;
    /// Takes ownership of src; the string held before is freed.
    void Attach(BSTR src) noexcept;
    /// The caller owns the result.
    BSTR Detach() noexcept;
    void Empty() noexcept;

    HRESULT Append(const CComBSTR& bstrSrc);
    HRESULT Append(LPCOLESTR lpsz);
    HRESULT Append(LPCOLESTR lpsz, int nLen);
    HRESULT Append(LPCSTR lpsz);
    HRESULT Append(char ch);
    HRESULT Append(WCHAR ch);
    HRESULT AppendBSTR(BSTR p);
    HRESULT AppendBytes(const char* lpsz, int nLen);
    CComBSTR& operator+=(const CComBSTR& bstrSrc);
    CComBSTR& operator+=(LPCOLESTR pszSrc);

    HRESULT ToLower();
    HRESULT ToUpper();
    /// The string resource of the current resource module; false, leaving the string empty,
    /// when there is none.
    bool LoadString(UINT nID);
    bool LoadString(HINSTANCE hInst, UINT nID);

    /// Code-unit comparisons; a null string equals the empty one.
    bool operator==(const CComBSTR& other) const noexcept;
    bool operator==(LPCOLESTR psz) const noexcept;
    bool operator==(std::nullptr_t) const noexcept { return m_str == nullptr; }
    bool operator!=(const CComBSTR& other) const noexcept { return !(*this == other); }
    bool operator!=(LPCOLESTR psz) const noexcept { return !(*this == psz); }
    bool operator<(const CComBSTR& other) const noexcept;
    bool operator>(const CComBSTR& other) const noexcept { return other < *this; }

    BSTR m_str = nullptr;
};

/// A VARIANT that clears itself. Failures of the copies it makes leave VT_ERROR with the code.
class CComVariant : public tagVARIANT
{
public:
    CComVariant() noexcept { vt = VT_EMPTY; }
    CComVariant(const CComVariant& varSrc);
    CComVariant(const VARIANT& varSrc);
    CComVariant(CComVariant&& varSrc) noexcept;
    CComVariant(LPCOLESTR lpszSrc);
    /// 8-bit text in the system code page (UTF-8).
    CComVariant(LPCSTR lpszSrc);
    CComVariant(const CComBSTR& bstrSrc);
    CComVariant(const CString& strSrc);
    CComVariant(bool bSrc);
    /// vtSrc may be VT_I4, VT_INT or VT_ERROR.
    CComVariant(int nSrc, VARTYPE vtSrc = VT_I4);
    /// vtSrc may be VT_UI4 or VT_UINT.
    CComVariant(unsigned int nSrc, VARTYPE vtSrc = VT_UI4);
    CComVariant(BYTE nSrc);
    CComVariant(char cSrc);
    CComVariant(short nSrc);
    CComVariant(unsigned short nSrc);
    CComVariant(LONGLONG nSrc);
    CComVariant(ULONGLONG nSrc);
    CComVariant(float fltSrc);
    /// vtSrc may be VT_R8 or VT_DATE.
    CComVariant(double dblSrc, VARTYPE vtSrc = VT_R8);
    CComVariant(CY cySrc);
    CComVariant(IDispatch* pSrc);
    CComVariant(IUnknown* pSrc);
    /// A copy of the array, typed VT_ARRAY | its element type.
    CComVariant(const SAFEARRAY* pSrc);
    ~CComVariant();

    CComVariant& operator=(const CComVariant& varSrc);
    CComVariant& operator=(const VARIANT& varSrc);
    CComVariant& operator=(CComVariant&& varSrc) noexcept;
    CComVariant& operator=(LPCOLESTR lpszSrc);
    CComVariant& operator=(LPCSTR lpszSrc);
    CComVariant& operator=(const CComBSTR& bstrSrc);
    CComVariant& operator=(const CString& strSrc);
    CComVariant& operator=(bool bSrc);
    CComVariant& operator=(int nSrc);
    CComVariant& operator=(unsigned int nSrc);
    CComVariant& operator=(BYTE nSrc);
    CComVariant& operator=(char cSrc);
    CComVariant& operator=(short nSrc);
    CComVariant& operator=(unsigned short nSrc);
    CComVariant& operator=(LONGLONG nSrc);
    CComVariant& operator=(ULONGLONG nSrc);
    CComVariant& operator=(float fltSrc);
    CComVariant& operator=(double dblSrc);
    CComVariant& operator=(CY cySrc);
    CComVariant& operator=(IDispatch* pSrc);
    CComVariant& operator=(IUnknown* pSrc);
    CComVariant& operator=(const SAFEARRAY* pSrc);

    /// Same type and equal by VarCmp; two VT_NULL values are equal.
    bool operator==(const VARIANT& varSrc) const;
    bool operator!=(const VARIANT& varSrc) const { return !(*this == varSrc); }
    bool operator<(const VARIANT& varSrc) const;
    bool operator>(const VARIANT& varSrc) const;

    HRESULT Clear() { return VariantClear(this); }
    HRESULT Copy(const VARIANT* pSrc);
    /// The caller frees *pstrDest; DISP_E_TYPEMISMATCH unless this holds VT_BSTR.
    HRESULT CopyTo(BSTR* pstrDest) const;
    /// Takes over pSrc's value, leaving pSrc VT_EMPTY.
    HRESULT Attach(VARIANT* pSrc);
    /// Moves the value into pDest (cleared first), leaving this VT_EMPTY.
    HRESULT Detach(VARIANT* pDest);
    /// Converts pSrc (this when null) into this; on failure this is left as it was.
    HRESULT ChangeType(VARTYPE vtNew, const VARIANT* pSrc = nullptr);

private:
    void SetError(HRESULT hr) noexcept;
    void SetText(LPCOLESTR text, UINT length);
};

#pragma GCC visibility pop
