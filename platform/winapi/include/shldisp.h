#pragma once

#pragma GCC visibility push(default)

// The shell's auto-complete object: an edit window suggests the texts of a caller's
// enumerator that begin with what the user typed.

#include "objidl_enumstring.h"
#include "unknwn.h"

DEFINE_GUID(CLSID_AutoComplete, 0x00BB2763, 0x6A77, 0x11D0, 0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7,
            0xD0, 0x62);
DEFINE_GUID(IID_IAutoComplete, 0x00BB2762, 0x6A77, 0x11D0, 0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0,
            0x62);
DEFINE_GUID(IID_IAutoComplete2, 0xEAC04BC0, 0x3791, 0x11D2, 0xBB, 0x95, 0x00, 0x60, 0x97, 0x7B,
            0x46, 0x4C);

enum AUTOCOMPLETEOPTIONS {
    ACO_NONE = 0x00,
    ACO_AUTOSUGGEST = 0x01,
    ACO_AUTOAPPEND = 0x02,
    ACO_SEARCH = 0x04,
    ACO_FILTERPREFIXES = 0x08,
    ACO_USETAB = 0x10,
    ACO_UPDOWNKEYDROPSLIST = 0x20,
    ACO_RTLREADING = 0x40,
};

struct IAutoComplete : public IUnknown
{
    /// Binds a single-line "EDIT" window to punkACL's IEnumString, which the binding holds
    /// until the window goes. The registry path and quick-complete format are not used here.
    /// E_INVALIDARG for another window or no enumerator; E_UNEXPECTED when already bound.
    virtual HRESULT STDMETHODCALLTYPE Init(HWND hwndEdit, IUnknown* punkACL,
                                           LPCOLESTR pwszRegKeyPath,
                                           LPCOLESTR pwszQuickComplete) = 0;
    virtual HRESULT STDMETHODCALLTYPE Enable(BOOL fEnable) = 0;
};

struct IAutoComplete2 : public IAutoComplete
{
    /// ACO_AUTOSUGGEST drops a list of the matching texts as the user types;
    /// ACO_UPDOWNKEYDROPSLIST lets Up and Down open it. Without ACO_AUTOSUGGEST the first
    /// match is completed in place.
    virtual HRESULT STDMETHODCALLTYPE SetOptions(DWORD dwFlag) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetOptions(DWORD* pdwFlag) = 0;
};

PLATFORM_DECLARE_IID(IAutoComplete, IID_IAutoComplete);
PLATFORM_DECLARE_IID(IAutoComplete2, IID_IAutoComplete2);

#pragma GCC visibility pop
