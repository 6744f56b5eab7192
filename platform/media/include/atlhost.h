#pragma once

#pragma GCC visibility push(default)

// The host window of controls in its least form. A window of the class "AtlAxWin71" makes the
// control its window text names (a class id in braces or a ProgID) when it is created, or a
// named control later from a stream that holds the control's state. The controls are the
// classes registered with platform::RegisterComClass: this system registers none, so every
// name answers that its class is not available and the window stays empty. Tests register
// their own controls the same way. The host does not place, activate or paint a control.

#include "ocidl.h"

#include <windows.h>

#define CAxWindowClassName "AtlAxWin71"
/// Registered window messages: the control's IUnknown and the host's, or 0 for an empty
/// window. Neither answer carries a reference of its own.
#define WM_ATLGETCONTROL_NAME "WM_ATLGETCONTROL"
#define WM_ATLGETHOST_NAME "WM_ATLGETHOST"

DEFINE_GUID(IID_IAxWinHostWindow, 0xB6EA2050, 0x048A, 0x11D1, 0x82, 0xB9, 0x00, 0xC0, 0x4F, 0xB9,
            0x94, 0x2E);

/// The host of one window.
struct IAxWinHostWindow : public IUnknown
{
    /// Makes the named control in the host's window and has it load pStream when given (a new
    /// state otherwise), releasing the control the host held before; REGDB_E_CLASSNOTREG for a
    /// name nobody registered, the control's own failure when it cannot load the stream.
    virtual HRESULT STDMETHODCALLTYPE CreateControl(LPCOLESTR lpTricsData, HWND hWnd,
                                                    IStream* pStream) = 0;
    /// E_NOINTERFACE without a control.
    virtual HRESULT STDMETHODCALLTYPE QueryControl(REFIID riid, void** ppvObject) = 0;
};
PLATFORM_DECLARE_IID(IAxWinHostWindow, IID_IAxWinHostWindow);

/// Registers the host window class (once per process); FALSE when it cannot be.
BOOL AtlAxWinInit();
/// The control of a host window, with a reference; E_FAIL for an empty or foreign window.
HRESULT AtlAxGetControl(HWND h, IUnknown** pp);
/// The host of a host window, with a reference; E_FAIL for a foreign window.
HRESULT AtlAxGetHost(HWND h, IUnknown** pp);
/// Connects pUnk as the sink of riid to the connection point of pUnkCP; the cookie goes to
/// *pdw. E_INVALIDARG without an object, CONNECT_E_NOCONNECTION when pUnkCP fires no riid.
HRESULT AtlAdvise(IUnknown* pUnkCP, IUnknown* pUnk, const IID& riid, LPDWORD pdw);
HRESULT AtlUnadvise(IUnknown* pUnkCP, const IID& riid, DWORD dw);

/// A host window's handle with ATL's operations on it.
class CAxWindow
{
public:
    CAxWindow() = default;
    explicit CAxWindow(HWND hWnd)
        : m_hWnd(hWnd)
    {}
    virtual ~CAxWindow() = default;

    /// A child of hWndParent at rect, naming its control by pszName; null when the window
    /// cannot be made (the control being unavailable still makes an empty window).
    HWND Create(HWND hWndParent, const RECT& rect, LPCSTR pszName, DWORD dwStyle,
                DWORD dwExStyle = 0);
    BOOL DestroyWindow();
    BOOL ShowWindow(int nCmdShow) const;
    BOOL IsWindowVisible() const;

    HRESULT QueryControl(REFIID iid, void** ppUnk) const;
    HRESULT QueryHost(REFIID iid, void** ppUnk) const;
    template <class Q> HRESULT QueryControl(Q** ppUnk) const
    {
        return QueryControl(platform::IidOf<Q>(), reinterpret_cast<void**>(ppUnk));
    }
    template <class Q> HRESULT QueryHost(Q** ppUnk) const
    {
        return QueryHost(platform::IidOf<Q>(), reinterpret_cast<void**>(ppUnk));
    }
    /// Through the window's host: makes pszName and has it load pStream.
    HRESULT CreateControl(LPCOLESTR pszName, IStream* pStream = nullptr,
                          IUnknown** ppUnkContainer = nullptr) const;

    HWND m_hWnd = nullptr;
};

#pragma GCC visibility pop
