#pragma once

#pragma GCC visibility push(default)

// The compiler's COM error support: _com_error and _com_issue_error.

#include "comutil.h"
#include "oleauto.h"

#include <string>

/// An HRESULT failure, with the error object that describes it when there is one.
class _com_error
{
public:
    /// With fAddRef false the exception takes over the caller's reference to perrinfo.
    explicit _com_error(HRESULT hr, IErrorInfo* perrinfo = nullptr, bool fAddRef = false) noexcept;
    _com_error(const _com_error& that) noexcept;
    _com_error& operator=(const _com_error& that) noexcept;
    virtual ~_com_error();

    HRESULT Error() const noexcept { return m_hresult; }
    WORD WCode() const noexcept { return HRESULTToWCode(m_hresult); }
    /// An AddRef'd pointer the caller releases, or null.
    IErrorInfo* ErrorInfo() const noexcept;
    /// The error object's texts; empty when there is none.
    _bstr_t Description() const;
    _bstr_t Source() const;
    _bstr_t HelpFile() const;
    DWORD HelpContext() const;
    ::GUID GUID() const;
    /// The system's text for the HRESULT, or "Unknown error 0x…"; owned by the exception.
    const TCHAR* ErrorMessage() const;

    static HRESULT WCodeToHRESULT(WORD wCode) noexcept
    {
        return wCode >= 0xFE00 ? static_cast<HRESULT>(0x8004FFFF)
                               : static_cast<HRESULT>(0x80040200 + wCode);
    }
    static WORD HRESULTToWCode(HRESULT hr) noexcept
    {
        return (hr >= static_cast<HRESULT>(0x80040200) && hr <= static_cast<HRESULT>(0x8004FFFF))
                   ? static_cast<WORD>(hr - static_cast<HRESULT>(0x80040200))
                   : 0;
    }

private:
    HRESULT m_hresult;
    IErrorInfo* m_perrinfo;
    mutable std::string m_message;
};

/// Throws _com_error(hr).
[[noreturn]] void _com_issue_error(HRESULT hr);
/// Throws _com_error(hr, perrinfo, fAddRef).
[[noreturn]] void _com_issue_errorex(HRESULT hr, IUnknown* punk, REFIID riid);

#pragma GCC visibility pop
