#pragma once

#include <px8impexp_export.h>
#include <windows.h>

class CPx8View;

/// The host window of a page object's control: a child of the view's window over the object's
/// rectangle, naming its control by its window text. Every control operation asks the window
/// for the interface it needs and does nothing when the window holds no control.
class PX8IMPEXP_EXPORT CControlHost
{
public:
    /// Null when the window cannot be made; an unavailable control still makes an empty one.
    static HWND Create(CPx8View* pView, const RECT& rect, const char* pszControl, bool bVisible);
    /// Clears hWnd.
    static void Destroy(HWND& hWnd);
    /// E_FAIL without a window or control, E_NOINTERFACE when the control lacks riid.
    static HRESULT QueryControl(HWND hWnd, REFIID riid, void** ppv);
    template <class Q> static HRESULT QueryControl(HWND hWnd, Q** ppv)
    {
        return QueryControl(hWnd, platform::IidOf<Q>(), reinterpret_cast<void**>(ppv));
    }
    static void Show(HWND hWnd, bool bShow);
};
