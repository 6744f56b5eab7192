#pragma once

#pragma GCC visibility push(default)

// The compiler's COM support classes: _bstr_t, a shared BSTR, and _variant_t, a VARIANT that
// clears itself. Their failures throw _com_error (comdef.h).

#include "oleauto.h"

#include <cstddef>
#include <memory>
#include <string>

class _variant_t;

/// Copies share one string; changes through GetBSTR/GetAddress/Assign affect only this object.
class _bstr_t
{
public:
    _bstr_t() noexcept = default;
    _bstr_t(const _bstr_t& s) noexcept = default;
    _bstr_t(_bstr_t&& s) noexcept = default;
    /// 8-bit text in the system code page (UTF-8).
    _bstr_t(const char* s);
    _bstr_t(const OLECHAR* s);
    _bstr_t(const _variant_t& var);
    /// With fCopy false the object takes ownership of bstr.
    _bstr_t(BSTR bstr, bool fCopy);
    ~_bstr_t() = default;

    _bstr_t& operator=(const _bstr_t& s) noexcept = default;
    _bstr_t& operator=(_bstr_t&& s) noexcept = default;
    _bstr_t& operator=(const char* s);
    _bstr_t& operator=(const OLECHAR* s);
    _bstr_t& operator=(const _variant_t& var);

    _bstr_t& operator+=(const _bstr_t& s);
    _bstr_t operator+(const _bstr_t& s) const;
    friend _bstr_t operator+(const char* s1, const _bstr_t& s2);
    friend _bstr_t operator+(const OLECHAR* s1, const _bstr_t& s2);

    operator const OLECHAR*() const noexcept { return m_data ? m_data->m_wide : nullptr; }
    operator OLECHAR*() const noexcept { return m_data ? m_data->m_wide : nullptr; }
    /// Valid while this object lives and its text is unchanged.
    operator const char*() const;
    operator char*() const;

    bool operator!() const noexcept { return !m_data || !m_data->m_wide; }
    /// Code-unit comparisons; null equals the empty string.
    bool operator==(const _bstr_t& s) const noexcept { return Compare(s) == 0; }
    bool operator!=(const _bstr_t& s) const noexcept { return Compare(s) != 0; }
    bool operator<(const _bstr_t& s) const noexcept { return Compare(s) < 0; }
    bool operator>(const _bstr_t& s) const noexcept { return Compare(s) > 0; }
    bool operator<=(const _bstr_t& s) const noexcept { return Compare(s) <= 0; }
    bool operator>=(const _bstr_t& s) const noexcept { return Compare(s) >= 0; }
    bool operator==(const OLECHAR* s) const { return *this == _bstr_t(s); }
    bool operator!=(const OLECHAR* s) const { return *this != _bstr_t(s); }
    bool operator==(const char* s) const { return *this == _bstr_t(s); }
    bool operator!=(const char* s) const { return *this != _bstr_t(s); }
    bool operator==(std::nullptr_t) const noexcept { return !*this; }
    bool operator!=(std::nullptr_t) const noexcept { return !!*this; }

    unsigned int length() const noexcept { return m_data ? SysStringLen(m_data->m_wide) : 0; }
    /// With fCopy a new BSTR the caller frees, else the object's own.
    BSTR copy(bool fCopy = true) const;
    /// Replaces the text with a copy of s.
    void Assign(BSTR s);
    /// The object's own BSTR, for in/out use.
    BSTR& GetBSTR();
    /// Frees the text and gives the address for an out parameter.
    BSTR* GetAddress();
    /// Takes ownership of s.
    void Attach(BSTR s);
    /// The caller owns the result; the object becomes empty.
    BSTR Detach();

private:
    struct Data
    {
        explicit Data(BSTR wide)
            : m_wide(wide)
        {}
        Data(const Data&) = delete;
        Data& operator=(const Data&) = delete;
        ~Data() { SysFreeString(m_wide); }

        BSTR m_wide;
        std::unique_ptr<std::string> m_narrow; // made on first request
    };

    int Compare(const _bstr_t& s) const noexcept;
    Data& Own(); // a data block no other object shares

    std::shared_ptr<Data> m_data;
};

/// A VARIANT that clears itself; failed conversions and copies throw _com_error.
class _variant_t : public tagVARIANT
{
public:
    _variant_t() noexcept { vt = VT_EMPTY; }
    _variant_t(const VARIANT& varSrc);
    _variant_t(const VARIANT* pSrc);
    _variant_t(const _variant_t& varSrc);
    _variant_t(_variant_t&& varSrc) noexcept;
    /// With fCopy false the object takes over varSrc's value without copying it.
    _variant_t(VARIANT& varSrc, bool fCopy);
    /// vtSrc may be VT_I2 or VT_BOOL.
    _variant_t(short sSrc, VARTYPE vtSrc = VT_I2);
    /// vtSrc may be VT_I4, VT_ERROR or VT_BOOL.
    _variant_t(LONG lSrc, VARTYPE vtSrc = VT_I4);
    _variant_t(float fltSrc) noexcept;
    /// vtSrc may be VT_R8 or VT_DATE.
    _variant_t(double dblSrc, VARTYPE vtSrc = VT_R8);
    _variant_t(const CY& cySrc) noexcept;
    _variant_t(const _bstr_t& bstrSrc);
    _variant_t(const OLECHAR* pSrc);
    _variant_t(const char* pSrc);
    _variant_t(IDispatch* pSrc, bool fAddRef = true) noexcept;
    _variant_t(bool boolSrc) noexcept;
    _variant_t(IUnknown* pSrc, bool fAddRef = true) noexcept;
    _variant_t(const DECIMAL& decSrc) noexcept;
    _variant_t(BYTE bSrc) noexcept;
    _variant_t(char cSrc) noexcept;
    _variant_t(unsigned short usSrc) noexcept;
    /// vtSrc may be VT_UI4 or VT_UINT.
    _variant_t(ULONG ulSrc, VARTYPE vtSrc = VT_UI4);
    _variant_t(LONGLONG i8Src) noexcept;
    _variant_t(ULONGLONG ui8Src) noexcept;
    ~_variant_t();

    _variant_t& operator=(const VARIANT& varSrc);
    _variant_t& operator=(const VARIANT* pSrc);
    _variant_t& operator=(const _variant_t& varSrc);
    _variant_t& operator=(_variant_t&& varSrc) noexcept;
    _variant_t& operator=(short sSrc);
    _variant_t& operator=(LONG lSrc);
    _variant_t& operator=(float fltSrc);
    _variant_t& operator=(double dblSrc);
    _variant_t& operator=(const CY& cySrc);
    _variant_t& operator=(const _bstr_t& bstrSrc);
    _variant_t& operator=(const OLECHAR* pSrc);
    _variant_t& operator=(const char* pSrc);
    _variant_t& operator=(IDispatch* pSrc);
    _variant_t& operator=(bool boolSrc);
    _variant_t& operator=(IUnknown* pSrc);
    _variant_t& operator=(const DECIMAL& decSrc);
    _variant_t& operator=(BYTE bSrc);
    _variant_t& operator=(char cSrc);
    _variant_t& operator=(unsigned short usSrc);
    _variant_t& operator=(ULONG ulSrc);
    _variant_t& operator=(LONGLONG i8Src);
    _variant_t& operator=(ULONGLONG ui8Src);

    /// Same type and same value; BSTRs compare by their bytes.
    bool operator==(const VARIANT& varSrc) const noexcept;
    bool operator==(const VARIANT* pSrc) const noexcept;
    bool operator!=(const VARIANT& varSrc) const noexcept { return !(*this == varSrc); }
    bool operator!=(const VARIANT* pSrc) const noexcept { return !(*this == pSrc); }

    // Conversions by VariantChangeType's rules; a failure throws _com_error.
    operator short() const;
    operator LONG() const;
    operator float() const;
    operator double() const;
    operator CY() const;
    operator _bstr_t() const;
    /// The caller gets an AddRef'd pointer.
    operator IDispatch*() const;
    operator bool() const;
    /// The caller gets an AddRef'd pointer.
    operator IUnknown*() const;
    operator DECIMAL() const;
    operator BYTE() const;
    operator char() const;
    operator unsigned short() const;
    operator ULONG() const;
    operator LONGLONG() const;
    operator ULONGLONG() const;

    void Clear();
    /// Takes over varSrc's value, leaving it VT_EMPTY.
    void Attach(VARIANT& varSrc);
    /// The caller owns the value; this becomes VT_EMPTY.
    VARIANT Detach() noexcept;
    VARIANT& GetVARIANT() noexcept { return *this; }
    VARIANT* GetAddress();
    /// Converts pSrc (this when null) into this; throws _com_error, leaving this unchanged.
    void ChangeType(VARTYPE vartype, const _variant_t* pSrc = nullptr);
    void SetString(const char* pSrc);

private:
    _variant_t Converted(VARTYPE vartype) const;
};

#pragma GCC visibility pop
