#pragma once

#pragma GCC visibility push(default)

// ATL's window side: message maps of plain C++ objects (CMessageMap and the BEGIN_MSG_MAP
// family), CWindow, a thin wrapper of a window handle, and CWindowImpl, a window whose messages
// go to its own message map.

#include "afxstr.h"

#include <windows.h>

#include <cstdio>

/// An object that can be offered window messages.
class CMessageMap
{
public:
    virtual ~CMessageMap() = default;

    /// TRUE, with lResult set, when the map dwMsgMapID (0: the default map) took the message.
    virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD dwMsgMapID) = 0;
};

#define BEGIN_MSG_MAP(theClass)                                                                    \
public:                                                                                            \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,                  \
                              LRESULT& lResult, DWORD dwMsgMapID = 0)                              \
    {                                                                                              \
        BOOL bHandled = TRUE;                                                                      \
        (void)hWnd;                                                                                \
        (void)uMsg;                                                                                \
        (void)wParam;                                                                              \
        (void)lParam;                                                                              \
        (void)lResult;                                                                             \
        (void)bHandled;                                                                            \
        switch (dwMsgMapID) {                                                                      \
        case 0:

#define ALT_MSG_MAP(msgMapID)                                                                      \
    break;                                                                                         \
    case msgMapID:

#define MESSAGE_HANDLER(msg, func)                                                                 \
    if (uMsg == static_cast<UINT>(msg)) {                                                          \
        bHandled = TRUE;                                                                           \
        lResult = func(uMsg, wParam, lParam, bHandled);                                            \
        if (bHandled)                                                                              \
            return TRUE;                                                                           \
    }

#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func)                                             \
    if (uMsg >= static_cast<UINT>(msgFirst) && uMsg <= static_cast<UINT>(msgLast)) {               \
        bHandled = TRUE;                                                                           \
        lResult = func(uMsg, wParam, lParam, bHandled);                                            \
        if (bHandled)                                                                              \
            return TRUE;                                                                           \
    }

#define COMMAND_HANDLER(id, code, func)                                                            \
    if (uMsg == WM_COMMAND && static_cast<WORD>(id) == LOWORD(wParam)                              \
        && static_cast<WORD>(code) == HIWORD(wParam)) {                                            \
        bHandled = TRUE;                                                                           \
        lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);  \
        if (bHandled)                                                                              \
            return TRUE;                                                                           \
    }

#define COMMAND_ID_HANDLER(id, func)                                                               \
    if (uMsg == WM_COMMAND && static_cast<WORD>(id) == LOWORD(wParam)) {                           \
        bHandled = TRUE;                                                                           \
        lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);  \
        if (bHandled)                                                                              \
            return TRUE;                                                                           \
    }

#define COMMAND_CODE_HANDLER(code, func)                                                           \
    if (uMsg == WM_COMMAND && static_cast<WORD>(code) == HIWORD(wParam)) {                         \
        bHandled = TRUE;                                                                           \
        lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);  \
        if (bHandled)                                                                              \
            return TRUE;                                                                           \
    }

#define COMMAND_RANGE_HANDLER(idFirst, idLast, func)                                               \
    if (uMsg == WM_COMMAND && LOWORD(wParam) >= static_cast<WORD>(idFirst)                         \
        && LOWORD(wParam) <= static_cast<WORD>(idLast)) {                                          \
        bHandled = TRUE;                                                                           \
        lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);  \
        if (bHandled)                                                                              \
            return TRUE;                                                                           \
    }

#define NOTIFY_HANDLER(id, cd, func)                                                               \
    if (uMsg == WM_NOTIFY && lParam                                                                \
        && static_cast<UINT_PTR>(id) == reinterpret_cast<LPNMHDR>(lParam)->idFrom                  \
        && static_cast<UINT>(cd) == reinterpret_cast<LPNMHDR>(lParam)->code) {                     \
        bHandled = TRUE;                                                                           \
        lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);     \
        if (bHandled)                                                                              \
            return TRUE;                                                                           \
    }

#define NOTIFY_ID_HANDLER(id, func)                                                                \
    if (uMsg == WM_NOTIFY && lParam                                                                \
        && static_cast<UINT_PTR>(id) == reinterpret_cast<LPNMHDR>(lParam)->idFrom) {               \
        bHandled = TRUE;                                                                           \
        lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);     \
        if (bHandled)                                                                              \
            return TRUE;                                                                           \
    }

#define NOTIFY_CODE_HANDLER(cd, func)                                                              \
    if (uMsg == WM_NOTIFY && lParam                                                                \
        && static_cast<UINT>(cd) == reinterpret_cast<LPNMHDR>(lParam)->code) {                     \
        bHandled = TRUE;                                                                           \
        lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);     \
        if (bHandled)                                                                              \
            return TRUE;                                                                           \
    }

#define NOTIFY_RANGE_HANDLER(idFirst, idLast, func)                                                \
    if (uMsg == WM_NOTIFY && lParam                                                                \
        && reinterpret_cast<LPNMHDR>(lParam)->idFrom >= static_cast<UINT_PTR>(idFirst)             \
        && reinterpret_cast<LPNMHDR>(lParam)->idFrom <= static_cast<UINT_PTR>(idLast)) {           \
        bHandled = TRUE;                                                                           \
        lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);     \
        if (bHandled)                                                                              \
            return TRUE;                                                                           \
    }

#define CHAIN_MSG_MAP(theChainClass)                                                               \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0))               \
        return TRUE;

#define CHAIN_MSG_MAP_ALT(theChainClass, msgMapID)                                                 \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID))        \
        return TRUE;

#define CHAIN_MSG_MAP_MEMBER(theChainMember)                                                       \
    if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0))             \
        return TRUE;

#define CHAIN_MSG_MAP_ALT_MEMBER(theChainMember, msgMapID)                                         \
    if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID))      \
        return TRUE;

#define END_MSG_MAP()                                                                              \
    break;                                                                                         \
    default:                                                                                       \
        break;                                                                                     \
        }                                                                                          \
        return FALSE;                                                                              \
        }

#define DECLARE_EMPTY_MSG_MAP()                                                                    \
public:                                                                                            \
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0)                     \
    {                                                                                              \
        return FALSE;                                                                              \
    }

/// A window handle with the common window functions; it owns nothing.
class CWindow
{
public:
    HWND m_hWnd;

    CWindow(HWND hWnd = nullptr) noexcept
        : m_hWnd(hWnd)
    {}
    CWindow& operator=(HWND hWnd) noexcept
    {
        m_hWnd = hWnd;
        return *this;
    }
    operator HWND() const noexcept { return m_hWnd; }

    void Attach(HWND hWndNew) noexcept { m_hWnd = hWndNew; }
    HWND Detach() noexcept
    {
        HWND hWnd = m_hWnd;
        m_hWnd = nullptr;
        return hWnd;
    }
    BOOL DestroyWindow()
    {
        if (!::DestroyWindow(m_hWnd))
            return FALSE;
        m_hWnd = nullptr;
        return TRUE;
    }
    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessage(m_hWnd, message, wParam, lParam);
    }

    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0)
    {
        return ModifyStyleAt(GWL_STYLE, dwRemove, dwAdd, nFlags);
    }
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0)
    {
        return ModifyStyleAt(GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
    }
    LONG GetWindowLong(int nIndex) const { return ::GetWindowLong(m_hWnd, nIndex); }
    LONG SetWindowLong(int nIndex, LONG dwNewLong)
    {
        return ::SetWindowLong(m_hWnd, nIndex, dwNewLong);
    }
    LONG_PTR GetWindowLongPtr(int nIndex) const { return ::GetWindowLongPtr(m_hWnd, nIndex); }
    LONG_PTR SetWindowLongPtr(int nIndex, LONG_PTR dwNewLong)
    {
        return ::SetWindowLongPtr(m_hWnd, nIndex, dwNewLong);
    }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

    BOOL SetWindowText(LPCTSTR lpszString) { return ::SetWindowText(m_hWnd, lpszString); }
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
    {
        return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
    }
    int GetWindowText(CString& strText) const
    {
        const int nLen = ::GetWindowTextLength(m_hWnd);
        if (nLen <= 0) {
            strText.Empty();
            return 0;
        }
        const int nGot = ::GetWindowText(m_hWnd, strText.GetBufferSetLength(nLen), nLen + 1);
        strText.ReleaseBuffer(nGot >= 0 && nGot <= nLen ? nGot : 0);
        return strText.GetLength();
    }
    int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

    CWindow GetParent() const { return CWindow(::GetParent(m_hWnd)); }
    CWindow SetParent(HWND hWndNewParent) { return CWindow(::SetParent(m_hWnd, hWndNewParent)); }
    CWindow GetTopLevelParent() const
    {
        HWND hWnd = m_hWnd;
        while (hWnd && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD)) {
            HWND hParent = ::GetParent(hWnd);
            if (!hParent)
                break;
            hWnd = hParent;
        }
        return CWindow(hWnd);
    }
    /// The first child with the id nID, or a null window.
    HWND GetDlgItem(int nID) const
    {
        for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
            if (::GetDlgCtrlID(hChild) == nID)
                return hChild;
        }
        return nullptr;
    }
    BOOL IsChild(HWND hWnd) const { return ::IsChild(m_hWnd, hWnd); }

    BOOL GetClientRect(LPRECT lpRect) const { return ::GetClientRect(m_hWnd, lpRect); }
    BOOL GetWindowRect(LPRECT lpRect) const { return ::GetWindowRect(m_hWnd, lpRect); }
    BOOL MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE)
    {
        return ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
    }
    BOOL MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE)
    {
        return ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                            lpRect->bottom - lpRect->top, bRepaint);
    }
    BOOL SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
    {
        return ::SetWindowPos(m_hWnd, hWndInsertAfter, x, y, cx, cy, nFlags);
    }
    BOOL ClientToScreen(LPPOINT lpPoint) const { return ::ClientToScreen(m_hWnd, lpPoint); }
    BOOL ScreenToClient(LPPOINT lpPoint) const { return ::ScreenToClient(m_hWnd, lpPoint); }

    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }

    BOOL Invalidate(BOOL bErase = TRUE) { return ::InvalidateRect(m_hWnd, nullptr, bErase); }
    BOOL InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE)
    {
        return ::InvalidateRect(m_hWnd, lpRect, bErase);
    }
    BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
    HDC GetDC() { return ::GetDC(m_hWnd); }
    int ReleaseDC(HDC hDC) { return ::ReleaseDC(m_hWnd, hDC); }

    HWND SetFocus() { return ::SetFocus(m_hWnd); }
    static HWND GetFocus() { return ::GetFocus(); }
    HWND SetCapture() { return ::SetCapture(m_hWnd); }
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr)
    {
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
    }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    BOOL SetProp(LPCTSTR lpszName, HANDLE hData) { return ::SetProp(m_hWnd, lpszName, hData); }
    HANDLE GetProp(LPCTSTR lpszName) const { return ::GetProp(m_hWnd, lpszName); }
    HANDLE RemoveProp(LPCTSTR lpszName) { return ::RemoveProp(m_hWnd, lpszName); }

private:
    BOOL ModifyStyleAt(int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
    {
        const DWORD dwStyle = static_cast<DWORD>(::GetWindowLong(m_hWnd, nIndex));
        const DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
        if (dwStyle == dwNewStyle)
            return FALSE;
        ::SetWindowLong(m_hWnd, nIndex, static_cast<LONG>(dwNewStyle));
        if (nFlags)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
        return TRUE;
    }
};

// Window classes of CWindowImpl

template <DWORD t_dwStyle = 0, DWORD t_dwExStyle = 0> class CWinTraits
{
public:
    static DWORD GetWndStyle(DWORD dwStyle) { return dwStyle == 0 ? t_dwStyle : dwStyle; }
    static DWORD GetWndExStyle(DWORD dwExStyle) { return dwExStyle == 0 ? t_dwExStyle : dwExStyle; }
};

typedef CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0> CControlWinTraits;
typedef CWinTraits<WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                   WS_EX_APPWINDOW | WS_EX_WINDOWEDGE>
    CFrameWinTraits;

struct CWndClassInfo
{
    WNDCLASSEX m_wc;
    LPCTSTR m_lpszCursorID;
    ATOM m_atom;
    char m_szAutoName[40];

    /// Registers the class on first use; 0 on failure.
    ATOM Register(WNDPROC pfnStart)
    {
        if (m_atom)
            return m_atom;
        if (!m_wc.lpszClassName) {
            std::snprintf(m_szAutoName, sizeof m_szAutoName, "ATL:%p", static_cast<void*>(this));
            m_wc.lpszClassName = m_szAutoName;
        }
        m_wc.lpfnWndProc = pfnStart;
        if (!m_wc.hInstance)
            m_wc.hInstance = ::GetModuleHandle(nullptr);
        if (!m_wc.hCursor && m_lpszCursorID)
            m_wc.hCursor = ::LoadCursor(nullptr, m_lpszCursorID);
        WNDCLASSEX existing{};
        existing.cbSize = sizeof existing;
        if (::GetClassInfoEx(m_wc.hInstance, m_wc.lpszClassName, &existing))
            m_atom = 1; // registered by another object of the program: use it by name
        else
            m_atom = ::RegisterClassEx(&m_wc);
        return m_atom;
    }
};

#define DECLARE_WND_CLASS_EX(WndClassName, style, bkgnd)                                           \
    static CWndClassInfo& GetWndClassInfo()                                                        \
    {                                                                                              \
        static CWndClassInfo wc = {{sizeof(WNDCLASSEX), static_cast<UINT>(style), nullptr, 0, 0,   \
                                    nullptr, nullptr, nullptr,                                     \
                                    reinterpret_cast<HBRUSH>(static_cast<INT_PTR>((bkgnd) + 1)),   \
                                    nullptr, WndClassName, nullptr},                               \
                                   IDC_ARROW,                                                      \
                                   0,                                                              \
                                   {}};                                                            \
        return wc;                                                                                 \
    }
#define DECLARE_WND_CLASS(WndClassName)                                                            \
    DECLARE_WND_CLASS_EX(WndClassName, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW)

namespace platform::internal {

/// The CWindowImpl object whose window the thread is creating; the start procedure takes it.
inline void*& AtlCreatingObject()
{
    thread_local void* pObject = nullptr;
    return pObject;
}

inline const char* AtlThisProperty()
{
    return "Nodara.AtlWindowImpl";
}

} // namespace platform::internal

/// A window whose messages go to its own ProcessWindowMessage (the BEGIN_MSG_MAP of T), then to
/// the class procedure it replaced. OnFinalMessage is its last call, after WM_NCDESTROY.
template <class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImplBaseT : public TBase, public CMessageMap
{
public:
    WNDPROC m_pfnSuperWindowProc = ::DefWindowProcA;
    const MSG* m_pCurrentMsg = nullptr;

    const MSG* GetCurrentMessage() const { return m_pCurrentMsg; }

    virtual void OnFinalMessage(HWND) {}

    LRESULT DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        return ::CallWindowProc(m_pfnSuperWindowProc, this->m_hWnd, uMsg, wParam, lParam);
    }
    LRESULT DefWindowProc()
    {
        const MSG* pMsg = m_pCurrentMsg;
        return pMsg ? DefWindowProc(pMsg->message, pMsg->wParam, pMsg->lParam) : 0;
    }

    BOOL SubclassWindow(HWND hWnd)
    {
        if (this->m_hWnd || !::IsWindow(hWnd))
            return FALSE;
        ::SetProp(hWnd, platform::internal::AtlThisProperty(), static_cast<HANDLE>(this));
        m_pfnSuperWindowProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc)));
        this->m_hWnd = hWnd;
        return TRUE;
    }
    HWND UnsubclassWindow()
    {
        HWND hWnd = this->m_hWnd;
        if (!hWnd)
            return nullptr;
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuperWindowProc));
        ::RemoveProp(hWnd, platform::internal::AtlThisProperty());
        m_pfnSuperWindowProc = ::DefWindowProcA;
        this->m_hWnd = nullptr;
        return hWnd;
    }

    static LRESULT CALLBACK StartWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        auto* pThis = static_cast<CWindowImplBaseT*>(platform::internal::AtlCreatingObject());
        if (!pThis)
            return ::DefWindowProc(hWnd, uMsg, wParam, lParam);
        platform::internal::AtlCreatingObject() = nullptr;
        pThis->m_hWnd = hWnd;
        ::SetProp(hWnd, platform::internal::AtlThisProperty(), static_cast<HANDLE>(pThis));
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
        return WindowProc(hWnd, uMsg, wParam, lParam);
    }

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        auto* pThis =
            static_cast<CWindowImplBaseT*>(::GetProp(hWnd, platform::internal::AtlThisProperty()));
        if (!pThis)
            return ::DefWindowProc(hWnd, uMsg, wParam, lParam);
        MSG msg{hWnd, uMsg, wParam, lParam, 0, {0, 0}};
        const MSG* pOldMsg = pThis->m_pCurrentMsg;
        pThis->m_pCurrentMsg = &msg;
        LRESULT lResult = 0;
        const BOOL bHandled = pThis->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0);
        pThis->m_pCurrentMsg = pOldMsg;
        if (!bHandled)
            lResult = pThis->DefWindowProc(uMsg, wParam, lParam);
        if (uMsg == WM_NCDESTROY) {
            // Give the window its own procedure back for whatever it still receives.
            if (::GetWindowLongPtr(hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&WindowProc))
                ::SetWindowLongPtr(hWnd, GWLP_WNDPROC,
                                   reinterpret_cast<LONG_PTR>(pThis->m_pfnSuperWindowProc));
            ::RemoveProp(hWnd, platform::internal::AtlThisProperty());
            pThis->m_hWnd = nullptr;
            pThis->OnFinalMessage(hWnd); // may delete the object
        }
        return lResult;
    }

protected:
    HWND CreateWithClass(CWndClassInfo& info, HWND hWndParent, const RECT& rect,
                         LPCTSTR szWindowName, DWORD dwStyle, DWORD dwExStyle, HMENU hMenu,
                         LPVOID lpCreateParam)
    {
        if (this->m_hWnd || !info.Register(&StartWindowProc))
            return nullptr;
        // The class procedure the window replaces is the one registered before StartWindowProc.
        m_pfnSuperWindowProc = ::DefWindowProcA;
        platform::internal::AtlCreatingObject() = this;
        HWND hWnd = ::CreateWindowEx(TWinTraits::GetWndExStyle(dwExStyle), info.m_wc.lpszClassName,
                                     szWindowName, TWinTraits::GetWndStyle(dwStyle), rect.left,
                                     rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                     hWndParent, hMenu, info.m_wc.hInstance, lpCreateParam);
        platform::internal::AtlCreatingObject() = nullptr;
        return hWnd;
    }
};

template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImpl : public CWindowImplBaseT<TBase, TWinTraits>
{
public:
    DECLARE_WND_CLASS(nullptr)

    /// Null when the class cannot be registered or the window not created.
    HWND Create(HWND hWndParent, const RECT& rect, LPCTSTR szWindowName = nullptr,
                DWORD dwStyle = 0, DWORD dwExStyle = 0, UINT nID = 0,
                LPVOID lpCreateParam = nullptr)
    {
        return this->CreateWithClass(T::GetWndClassInfo(), hWndParent, rect, szWindowName, dwStyle,
                                     dwExStyle, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)),
                                     lpCreateParam);
    }
};

#pragma GCC visibility pop
