#pragma once

#pragma GCC visibility push(default)

// The web browser control's interface in the least form a page object uses. No browser is
// installed here: a host window asked for the browser stays empty.

#include <oaidl.h>
#include <windows.h>

DEFINE_GUID(IID_IWebBrowser2, 0xD30C1661, 0xCDAF, 0x11D0, 0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2,
            0x6E);
DEFINE_GUID(DIID_DWebBrowserEvents2, 0x34A715A0, 0x6587, 0x11D0, 0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7,
            0xAC, 0x4D);

#define DISPID_STATUSTEXTCHANGE 102
#define DISPID_DOCUMENTCOMPLETE 259

struct IWebBrowser2 : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE Navigate(BSTR URL, VARIANT* Flags, VARIANT* TargetFrameName,
                                               VARIANT* PostData, VARIANT* Headers) = 0;
};
PLATFORM_DECLARE_IID(IWebBrowser2, IID_IWebBrowser2);

#pragma GCC visibility pop
