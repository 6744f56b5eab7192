// "MDICLIENT": holds an MDI frame's document windows, keeps which one is active and maximised,
// and lays them out; DefFrameProc and DefMDIChildProc are the frame's and children's defaults.

#include "windows.h"
#include "winuser_mdi.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr char kClientClass[] = "MDICLIENT";

struct ClientState
{
    HWND hActive = nullptr;
    bool bMaximized = false;
    HMENU hWindowMenu = nullptr;
    UINT idFirstChild = 0;
    int nCascade = 0;
};

// Windows are used on the thread that made them, and every MDI client lives on the GUI thread.
std::map<HWND, ClientState>& Clients()
{
    static auto* clients = new std::map<HWND, ClientState>;
    return *clients;
}

ClientState* StateOf(HWND hClient)
{
    auto it = Clients().find(hClient);
    return it == Clients().end() ? nullptr : &it->second;
}

std::vector<HWND> Children(HWND hClient, bool bVisibleOnly)
{
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(hClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (!bVisibleOnly || ::IsWindowVisible(h))
            children.push_back(h);
    }
    return children;
}

void FillClient(HWND hClient, HWND hChild)
{
    RECT rc{};
    ::GetClientRect(hClient, &rc);
    ::SetWindowPos(hChild, nullptr, 0, 0, rc.right, rc.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Activate(HWND hClient, ClientState& state, HWND hChild)
{
    if (hChild == state.hActive)
        return;
    HWND hOld = state.hActive;
    if (hOld && !::IsWindow(hOld))
        hOld = nullptr;
    state.hActive = hChild;
    if (hOld) {
        ::SendMessageA(hOld, WM_NCACTIVATE, FALSE, 0);
        ::SendMessageA(hOld, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hOld),
                       reinterpret_cast<LPARAM>(hChild));
    }
    if (!hChild)
        return;
    if (state.bMaximized) {
        // A maximised window hands its state on to the one activated after it.
        if (hOld) {
            ::SetWindowLongA(hOld, GWL_STYLE, ::GetWindowLongA(hOld, GWL_STYLE) & ~WS_MAXIMIZE);
        }
        ::SetWindowLongA(hChild, GWL_STYLE, ::GetWindowLongA(hChild, GWL_STYLE) | WS_MAXIMIZE);
        FillClient(hClient, hChild);
    }
    ::SetWindowPos(hChild, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessageA(hChild, WM_NCACTIVATE, TRUE, 0);
    ::SendMessageA(hChild, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hOld),
                   reinterpret_cast<LPARAM>(hChild));
    HWND hFocus = ::GetFocus();
    if (!hFocus || (hFocus != hChild && !::IsChild(hChild, hFocus)))
        ::SetFocus(hChild);
}

HWND NextChild(HWND hClient, HWND hFrom, bool bPrevious)
{
    std::vector<HWND> children = Children(hClient, true);
    std::erase(children, hFrom);
    if (children.empty())
        return nullptr;
    return bPrevious ? children.front() : children.back();
}

void Maximize(HWND hClient, ClientState& state, HWND hChild, bool bMaximize)
{
    if (!hChild)
        return;
    state.bMaximized = bMaximize;
    LONG style = ::GetWindowLongA(hChild, GWL_STYLE);
    if (bMaximize) {
        ::SetWindowLongA(hChild, GWL_STYLE, style | WS_MAXIMIZE);
        FillClient(hClient, hChild);
    } else if (style & WS_MAXIMIZE) {
        ::SetWindowLongA(hChild, GWL_STYLE, style & ~WS_MAXIMIZE);
        RECT rc{};
        ::GetClientRect(hClient, &rc);
        ::SetWindowPos(hChild, nullptr, 0, 0, rc.right * 3 / 4, rc.bottom * 3 / 4,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Activate(hClient, state, hChild);
}

void Cascade(HWND hClient)
{
    RECT rc{};
    ::GetClientRect(hClient, &rc);
    std::vector<HWND> children = Children(hClient, true);
    std::reverse(children.begin(), children.end()); // bottom of the stack first
    const int step = ::GetSystemMetrics(SM_CYCAPTION) + 4;
    int n = 0;
    for (HWND h : children) {
        const int off = step * n++;
        ::SetWindowPos(h, nullptr, off, off, std::max(100, (int)rc.right * 3 / 4),
                       std::max(80, (int)rc.bottom * 3 / 4), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Tile(HWND hClient, bool bVertical)
{
    RECT rc{};
    ::GetClientRect(hClient, &rc);
    std::vector<HWND> children = Children(hClient, true);
    const int count = static_cast<int>(children.size());
    for (int i = 0; i < count; ++i) {
        if (bVertical) {
            const int w = rc.right / count;
            ::SetWindowPos(children[i], nullptr, i * w, 0, w, rc.bottom,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            const int hgt = rc.bottom / count;
            ::SetWindowPos(children[i], nullptr, 0, i * hgt, rc.right, hgt,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

LRESULT CALLBACK MdiClientProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE: {
        ClientState& state = Clients()[hWnd];
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (const auto* ccs =
                cs ? static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr) {
            state.hWindowMenu = static_cast<HMENU>(ccs->hWindowMenu);
            state.idFirstChild = ccs->idFirstChild;
        }
        return 0;
    }
    case WM_NCDESTROY:
        Clients().erase(hWnd);
        break;
    case WM_MDICREATE: {
        const auto* mcs = reinterpret_cast<const MDICREATESTRUCTA*>(lParam);
        ClientState* state = StateOf(hWnd);
        if (!mcs || !state)
            return 0;
        const bool bMaximize = state->bMaximized || (mcs->style & WS_MAXIMIZE);
        DWORD style = (mcs->style & ~WS_POPUP) | WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE;
        style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        RECT rc{};
        ::GetClientRect(hWnd, &rc);
        int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
        if (x == CW_USEDEFAULT || cx == CW_USEDEFAULT) {
            const int off = (::GetSystemMetrics(SM_CYCAPTION) + 4) * (state->nCascade++ % 8);
            x = off;
            y = off;
            cx = std::max(100, (int)rc.right * 3 / 4);
            cy = std::max(80, (int)rc.bottom * 3 / 4);
        }
        HWND hChild = ::CreateWindowExA(
            WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style & ~WS_MAXIMIZE, x, y, cx, cy, hWnd,
            nullptr, static_cast<HINSTANCE>(mcs->hOwner), const_cast<MDICREATESTRUCTA*>(mcs));
        if (!hChild)
            return 0;
        if ((state = StateOf(hWnd))) {
            if (bMaximize)
                Maximize(hWnd, *state, hChild, true);
            else
                Activate(hWnd, *state, hChild);
        }
        return reinterpret_cast<LRESULT>(hChild);
    }
    case WM_MDIDESTROY: {
        HWND hChild = reinterpret_cast<HWND>(wParam);
        if (ClientState* state = StateOf(hWnd); state && state->hActive == hChild) {
            HWND hNext = NextChild(hWnd, hChild, false);
            Activate(hWnd, *state, hNext);
            if (!hNext)
                state->hActive = nullptr;
        }
        if (::IsWindow(hChild))
            ::DestroyWindow(hChild);
        return 0;
    }
    case WM_MDIACTIVATE:
        if (ClientState* state = StateOf(hWnd))
            Activate(hWnd, *state, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_MDIGETACTIVE: {
        ClientState* state = StateOf(hWnd);
        HWND hActive = state && ::IsWindow(state->hActive) ? state->hActive : nullptr;
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = hActive && state->bMaximized;
        return reinterpret_cast<LRESULT>(hActive);
    }
    case WM_MDINEXT:
        if (ClientState* state = StateOf(hWnd)) {
            HWND hFrom = wParam ? reinterpret_cast<HWND>(wParam) : state->hActive;
            std::vector<HWND> children = Children(hWnd, true);
            if (children.size() > 1 && hFrom) {
                // Next sends the active one to the bottom; previous raises the bottom one.
                HWND hNext = lParam ? children.back() : children[1];
                Activate(hWnd, *state, hNext);
                if (!lParam)
                    ::SetWindowPos(hFrom, HWND_BOTTOM, 0, 0, 0, 0,
                                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
        }
        return 0;
    case WM_MDIMAXIMIZE:
        if (ClientState* state = StateOf(hWnd))
            Maximize(hWnd, *state, reinterpret_cast<HWND>(wParam), true);
        return 0;
    case WM_MDIRESTORE:
        if (ClientState* state = StateOf(hWnd))
            Maximize(hWnd, *state, reinterpret_cast<HWND>(wParam), false);
        return 0;
    case WM_MDICASCADE:
        if (ClientState* state = StateOf(hWnd); state && state->bMaximized)
            Maximize(hWnd, *state, state->hActive, false);
        Cascade(hWnd);
        return TRUE;
    case WM_MDITILE:
        if (ClientState* state = StateOf(hWnd); state && state->bMaximized)
            Maximize(hWnd, *state, state->hActive, false);
        Tile(hWnd, !(wParam & MDITILE_HORIZONTAL));
        return TRUE;
    case WM_MDIICONARRANGE:
        return 0;
    case WM_MDISETMENU: {
        HWND hFrame = ::GetParent(hWnd);
        HMENU hOld = hFrame ? ::GetMenu(hFrame) : nullptr;
        if (ClientState* state = StateOf(hWnd); state && lParam)
            state->hWindowMenu = reinterpret_cast<HMENU>(lParam);
        if (wParam && hFrame && reinterpret_cast<HMENU>(wParam) != hOld)
            ::SetMenu(hFrame, reinterpret_cast<HMENU>(wParam));
        return reinterpret_cast<LRESULT>(hOld);
    }
    case WM_MDIREFRESHMENU:
        if (HWND hFrame = ::GetParent(hWnd))
            ::DrawMenuBar(hFrame);
        return reinterpret_cast<LRESULT>(::GetMenu(::GetParent(hWnd)));
    case WM_SIZE:
        if (ClientState* state = StateOf(hWnd);
            state && state->bMaximized && ::IsWindow(state->hActive))
            FillClient(hWnd, state->hActive);
        break;
    case WM_SETFOCUS:
        if (ClientState* state = StateOf(hWnd); state && ::IsWindow(state->hActive))
            ::SetFocus(state->hActive);
        return 0;
    case WM_ERASEBKGND: {
        RECT rc{};
        ::GetClientRect(hWnd, &rc);
        ::FillRect(reinterpret_cast<HDC>(wParam), &rc, ::GetSysColorBrush(COLOR_APPWORKSPACE));
        return 1;
    }
    default:
        break;
    }
    return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

[[maybe_unused]] const bool g_registered = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = MdiClientProc;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kClientClass;
    wc.style |= CS_GLOBALCLASS;
    return ::RegisterClassA(&wc) != 0;
}();

HWND ClientOf(HWND hChild)
{
    HWND hParent = ::GetParent(hChild);
    return hParent && StateOf(hParent) ? hParent : nullptr;
}

} // namespace

extern "C" {

LRESULT DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_SIZE:
        if (hWndMDIClient) {
            RECT rc{};
            ::GetClientRect(hWnd, &rc);
            ::MoveWindow(hWndMDIClient, 0, 0, rc.right, rc.bottom, TRUE);
        }
        return 0;
    case WM_SETFOCUS:
        if (hWndMDIClient)
            ::SetFocus(hWndMDIClient);
        return 0;
    case WM_COMMAND:
        if (ClientState* state = hWndMDIClient ? StateOf(hWndMDIClient) : nullptr;
            state && state->idFirstChild && LOWORD(wParam) >= state->idFirstChild) {
            // The window menu's items name the children in their order.
            std::vector<HWND> children = Children(hWndMDIClient, false);
            const size_t index = LOWORD(wParam) - state->idFirstChild;
            if (index < children.size()) {
                ::SendMessageA(hWndMDIClient, WM_MDIACTIVATE,
                               reinterpret_cast<WPARAM>(children[index]), 0);
                return 0;
            }
        }
        break;
    default:
        break;
    }
    return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

LRESULT DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    HWND hClient = ClientOf(hWnd);
    switch (uMsg) {
    case WM_CHILDACTIVATE:
        if (hClient)
            ::SendMessageA(hClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hWnd), 0);
        return 0;
    case WM_MOUSEACTIVATE:
        if (hClient)
            ::SendMessageA(hClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hWnd), 0);
        break;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            ::SendMessageA(hWnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MAXIMIZE:
            if (hClient)
                ::SendMessageA(hClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(hWnd), 0);
            return 0;
        case SC_RESTORE:
            if (hClient)
                ::SendMessageA(hClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(hWnd), 0);
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        // The client destroys it, so another child becomes active.
        if (hClient) {
            ::SendMessageA(hClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hWnd), 0);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        if (hClient) {
            BOOL bMax = FALSE;
            auto hActive = reinterpret_cast<HWND>(
                ::SendMessageA(hClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&bMax)));
            if (hActive != hWnd)
                ::SendMessageA(hClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hWnd), 0);
        }
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}
}
