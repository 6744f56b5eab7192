/*
 * Registers a window class cloned from ATL's control host, whose procedure answers two private
 * messages and passes the rest to the original host. Through those messages, callers on other
 * threads can move the window or have a hidden control drawn on the window's own thread.
 * CActiveXWindow owns the handle, and a window must be created before a control can be made or
 * queried in it.
 */
#include "ActiveXWindow.h"

#include <atlhost.h>

#include <string>

namespace {

constexpr const char* kActiveXWindowClass = "Px8ActiveXWindow";
WNDPROC g_activeXHostProc = nullptr;

LRESULT CALLBACK ActiveXWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CActiveXWindow::kMoveMessage) {
        if (const auto* pRect = reinterpret_cast<const RECT*>(lParam))
            SetWindowPos(hWnd, nullptr, pRect->left, pRect->top, pRect->right - pRect->left,
                         pRect->bottom - pRect->top, SWP_NOZORDER);
        return 1;
    }
    if (message == CActiveXWindow::kSnapshotMessage) {
        if (const auto* pRect = reinterpret_cast<const RECT*>(lParam))
            CActiveXWindow::DrawSnapshot(hWnd, reinterpret_cast<HDC>(wParam), *pRect);
        return 1;
    }
    return CallWindowProcA(g_activeXHostProc, hWnd, message, wParam, lParam);
}

/// The host class with the two messages added; registered once.
bool ActiveXWindowRegister()
{
    // The static runs this once, whichever caller comes first; a failure is remembered too, and
    // later calls to Create then return null.
    static const bool registered = [] {
        if (!AtlAxWinInit())
            return false;
        WNDCLASSA wc{};
        if (!GetClassInfoA(nullptr, CAxWindowClassName, &wc))
            return false;
        // The original procedure must be stored before a window of the new class exists, as
        // ActiveXWindowProc forwards to it from the first message.
        g_activeXHostProc = wc.lpfnWndProc;
        wc.lpfnWndProc = ActiveXWindowProc;
        wc.lpszClassName = kActiveXWindowClass;
        return RegisterClassA(&wc) != 0;
    }();
    return registered;
}

} // namespace

CActiveXWindow::~CActiveXWindow()
{
    DestroyWindow();
}

HWND CActiveXWindow::Create(HWND hWndParent, const RECT& rect, const char* pszText, DWORD dwStyle)
{
    if (!ActiveXWindowRegister())
        return nullptr;
    m_hWnd = CreateWindowExA(0, kActiveXWindowClass, pszText ? pszText : "",
                             dwStyle ? dwStyle : kDefaultStyle, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, hWndParent, nullptr,
                             nullptr, nullptr);
    return m_hWnd;
}

void CActiveXWindow::DestroyWindow()
{
    // Destroying a parent window also destroys its children, so the handle may already be dead
    // here.
    if (m_hWnd && IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

HRESULT CActiveXWindow::QueryControl(REFIID riid, void** ppv) const
{
    return CAxWindow(m_hWnd).QueryControl(riid, ppv);
}

HRESULT CActiveXWindow::CreateControl(const char* pszName, IStream* pStream) const
{
    std::u16string wide;
    // The length counts the terminator: a class id of 38 characters gives 39, and the last resize
    // drops the terminator again.
    const int length = MultiByteToWideChar(CP_ACP, 0, pszName, -1, nullptr, 0);
    if (length > 1) {
        wide.resize(static_cast<size_t>(length));
        MultiByteToWideChar(CP_ACP, 0, pszName, -1, wide.data(), length);
        wide.resize(static_cast<size_t>(length - 1));
    }
    return CAxWindow(m_hWnd).CreateControl(wide.c_str(), pStream);
}

void CActiveXWindow::DrawSnapshot(HWND hWnd, HDC hdc, const RECT& rect)
{
    if (!hWnd || !hdc)
        return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return;
    if (IsWindowVisible(hWnd)) {
        HDC hWindowDC = GetDC(hWnd);
        BitBlt(hdc, rect.left, rect.top, width, height, hWindowDC, 0, 0, SRCCOPY);
        ReleaseDC(hWnd, hWindowDC);
        return;
    }
    IViewObject* pView = nullptr;
    if (FAILED(CAxWindow(hWnd).QueryControl(&pView)) || !pView)
        return;
    // Made from the target context, since a new memory context holds a monochrome bitmap and would
    // give a monochrome one.
    HBITMAP hBitmap = CreateCompatibleBitmap(hdc, width, height);
    HDC hMemory = CreateCompatibleDC(hdc);
    HGDIOBJ hOld = SelectObject(hMemory, hBitmap);
    PatBlt(hMemory, 0, 0, width, height, BLACKNESS);
    // The control draws at the origin and the copy moves it: for {10, 20, 110, 70} it draws 100 by
    // 50 pixels, which land at 10, 20.
    const RECTL bounds = {0, 0, width, height};
    pView->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, hMemory, &bounds, &bounds, nullptr,
                0);
    BitBlt(hdc, rect.left, rect.top, width, height, hMemory, 0, 0, SRCCOPY);
    // A bitmap can't be deleted while it is selected, so the old one goes back first.
    SelectObject(hMemory, hOld);
    DeleteDC(hMemory);
    DeleteObject(hBitmap);
    pView->Release();
}
