#pragma once

#include <objidl.h>
#include <px8impexp_export.h>
#include <windows.h>

/// The host window of a generic control object: a host window that also moves itself
/// (WM_APP+1, lParam a RECT*) and draws its control into a device context (WM_APP+2, wParam the
/// HDC, lParam a RECT*) on its own thread, for callers on other threads.
class PX8IMPEXP_EXPORT CActiveXWindow
{
public:
    static constexpr UINT kMoveMessage = WM_APP + 1;
    static constexpr UINT kSnapshotMessage = WM_APP + 2;
    static constexpr DWORD kDefaultStyle =
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

    CActiveXWindow() = default;
    CActiveXWindow(const CActiveXWindow&) = delete;
    CActiveXWindow& operator=(const CActiveXWindow&) = delete;
    virtual ~CActiveXWindow();

    /// pszText names the control, or null for an empty host; style 0 takes kDefaultStyle.
    HWND Create(HWND hWndParent, const RECT& rect, const char* pszText, DWORD dwStyle);
    void DestroyWindow();
    HRESULT QueryControl(REFIID riid, void** ppv) const;
    /// Makes the named control in the empty host from the stream of its state.
    HRESULT CreateControl(const char* pszName, IStream* pStream) const;

    /// The control's picture at rect: copied from the window while it shows, else drawn by the
    /// control's IViewObject onto black; nothing without one.
    static void DrawSnapshot(HWND hWnd, HDC hdc, const RECT& rect);

    HWND m_hWnd = nullptr;
};
