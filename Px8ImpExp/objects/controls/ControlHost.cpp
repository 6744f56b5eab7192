/*
 * Wraps an ATL control container window behind plain HWNDs. CAxWindow is only a temporary wrapper
 * that does not destroy its window when it goes out of scope, so the caller keeps the handle until
 * Destroy.
 */
#include "ControlHost.h"

#include <Px8ImpExp/Px8View.h>

#include <atlhost.h>

HWND CControlHost::Create(CPx8View* pView, const RECT& rect, const char* pszControl, bool bVisible)
{
    CAxWindow window;
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (bVisible ? WS_VISIBLE : 0);
    return window.Create(pView ? pView->GetWindowHandle() : nullptr, rect, pszControl, style);
}

void CControlHost::Destroy(HWND& hWnd)
{
    CAxWindow(hWnd).DestroyWindow();
    hWnd = nullptr;
}

HRESULT CControlHost::QueryControl(HWND hWnd, REFIID riid, void** ppv)
{
    return CAxWindow(hWnd).QueryControl(riid, ppv);
}

void CControlHost::Show(HWND hWnd, bool bShow)
{
    if (hWnd)
        ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
}
