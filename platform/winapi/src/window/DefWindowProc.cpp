// The default window procedure.

#include "../menu/MenuBar.h"
#include "HostWidget.h"
#include "WindowState.h"

#include <QWindow>

#include <algorithm>
#include <cstring>

namespace platform::internal {

namespace {

// Answers the messages a window procedure leaves unhandled and so gives a window its default
// frame, text, erasing, activation and system commands. DefWindowProcA finds the Wnd record and
// switches on the message. Many cases do their work by sending a further message to the same
// window, its parent or its root, so a window procedure can step in between: a press on the
// caption becomes WM_SYSCOMMAND, and SC_MOVE there reaches StartSystemMove. Messages sent on the
// way may destroy the window, which is why several cases ask IsWindow before they touch the record
// again.
void DeflateNonClient(const Wnd& w, RECT* r)
{
    // Kept from before the frame comes off, because the menu bar is laid out in offsets from the
    // window's own corner.
    const RECT window = *r;
    int f = FrameWidth(w.m_style, w.m_exStyle);
    r->left += f;
    r->top += f;
    r->right -= f;
    r->bottom -= f;
    // The caption takes height from the top alone: with a frame of 4 and a caption of 18, a window
    // top of 100 becomes 104 and then 122.
    if (HasCaption(w.m_style))
        r->top +=
            GetSystemMetrics((w.m_exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    // LayoutMenuBar returns the height to take off. It runs before the scroll bars are subtracted,
    // so the menu bar also spans the column above a vertical scroll bar.
    if (!w.IsChild())
        r->top += platform::menu::LayoutMenuBar(w.m_hwnd, r->left - window.left,
                                                r->top - window.top, r->right - r->left);
    // A bar that no longer fits takes no room, although its style bit stays set.
    if ((w.m_style & WS_VSCROLL) && r->right - r->left >= GetSystemMetrics(SM_CXVSCROLL))
        r->right -= GetSystemMetrics(SM_CXVSCROLL);
    if ((w.m_style & WS_HSCROLL) && r->bottom - r->top >= GetSystemMetrics(SM_CYHSCROLL))
        r->bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // A window smaller than its frame would come out inverted. With a width of 6 and a frame of 4,
    // left is 4 and right is 2, so right is raised to 4 and the client area is empty.
    r->right = std::max(r->right, r->left);
    r->bottom = std::max(r->bottom, r->top);
}

// Prepares the DC a control paints with and returns the brush for its background. The brush comes
// back even without a DC, and it belongs to the system, so callers must not delete it.
LRESULT CtlColor(UINT msg, HDC hdc)
{
    int back = COLOR_3DFACE;
    if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX)
        back = COLOR_WINDOW;
    else if (msg == WM_CTLCOLORSCROLLBAR)
        back = COLOR_SCROLLBAR;
    if (hdc) {
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(back));
    }
    return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
}

// Keyboard commands go to the top-level window, so Alt+F4 pressed in a child control closes the
// window around it.
HWND Root(HWND hwnd)
{
    return GetAncestor(hwnd, GA_ROOT);
}

/// Moves or sizes w by the mouse from `screen`: the desktop does it for a top-level window where
/// it can (a window manager that offers it), the layer's own tracking everywhere else.
void StartSystemMove(Wnd& w, LRESULT hit, POINT screen)
{
    // A child or a window without a host leaves this null and goes straight to the layer's own
    // tracking.
    QWindow* window = w.IsChild() || !w.m_host ? nullptr : w.m_host->windowHandle();
    if (window) {
        // Stays empty for HTCAPTION, where the move call takes no edges.
        Qt::Edges edges;
        switch (hit) {
        case HTLEFT:
            edges = Qt::LeftEdge;
            break;
        case HTRIGHT:
            edges = Qt::RightEdge;
            break;
        case HTTOP:
            edges = Qt::TopEdge;
            break;
        case HTBOTTOM:
            edges = Qt::BottomEdge;
            break;
        case HTTOPLEFT:
            edges = Qt::TopEdge | Qt::LeftEdge;
            break;
        case HTTOPRIGHT:
            edges = Qt::TopEdge | Qt::RightEdge;
            break;
        case HTBOTTOMLEFT:
            edges = Qt::BottomEdge | Qt::LeftEdge;
            break;
        case HTBOTTOMRIGHT:
            edges = Qt::BottomEdge | Qt::RightEdge;
            break;
        }
        // Qt returns false when the platform cannot take the operation over, and control then
        // falls through to TrackMoveSize.
        if (hit == HTCAPTION ? window->startSystemMove() : window->startSystemResize(edges))
            return;
    }
    TrackMoveSize(w, static_cast<int>(hit), screen);
}

/// The mouse's place for a system command: where it was pressed, or where the pointer is when a
/// key or a menu gave the command.
POINT CommandPoint(WPARAM wParam, LPARAM lParam)
{
    // These macros extend the sign, so points on a monitor left of or above the primary one stay
    // negative.
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // A mouse command carries a hit code or an edge in the low four bits, as in SC_MOVE |
    // HTCAPTION. Without one, or with a zero lParam, the position is taken from the pointer.
    if (!(wParam & 0xF) || !lParam)
        GetCursorPos(&pt);
    return pt;
}

/// Alt or F10 (ch 0) selects the bar; Alt with a letter opens the bar item with that mnemonic,
/// else the window's WM_MENUCHAR answer names one.
void KeyMenu(HWND hwnd, char32_t ch)
{
    HMENU bar = platform::menu::BarMenu(hwnd);
    if (!bar)
        return;
    if (!ch) {
        platform::menu::OpenMenuBar(hwnd, -1, true);
        return;
    }
    // A negative index means that no item has this mnemonic, and the window itself is asked next.
    int item = platform::menu::MenuBarMnemonicItem(hwnd, ch);
    if (item < 0) {
        const LRESULT answer =
            SendMessageA(hwnd, WM_MENUCHAR, MAKEWPARAM(ch, 0), reinterpret_cast<LPARAM>(bar));
        // The answer holds an action in its high word and an item index in its low word:
        // MNC_EXECUTE with 2 opens item 2. Other actions leave the index negative and nothing
        // opens.
        if (HIWORD(answer) == MNC_EXECUTE || HIWORD(answer) == MNC_SELECT)
            item = LOWORD(answer);
    }
    // The index may come from the window's own answer, so it is checked against the menu, and the
    // handler may have destroyed the window.
    if (item >= 0 && item < GetMenuItemCount(bar) && IsWindow(hwnd))
        platform::menu::OpenMenuBar(hwnd, item, true);
}

} // namespace

} // namespace platform::internal

using namespace platform::internal;

// An unknown handle and a message without a case of its own both answer 0.
LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return 0;
    switch (Msg) {
    case WM_NCCREATE: {
        // The name may be a resource ordinal packed into the pointer, which must not be read as a
        // string.
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            w->m_text = cs->lpszName;
        for (int bar = 0; bar < 2; ++bar)
            w->m_bars[bar] = ScrollBar{};
        if (w->m_host && w->m_host->isWindow())
            w->m_host->setWindowTitle(QString::fromStdString(w->m_text));
        // FALSE here would make the creation of the window fail.
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        if (!lParam)
            return 0;
        // Both forms of the message begin with the window rectangle and get the client rectangle
        // back in the same place. SetWindowPos sends the TRUE form, ComputeClient the FALSE form.
        RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                         : reinterpret_cast<RECT*>(lParam);
        DeflateNonClient(*w, r);
        return 0;
    }
    case WM_NCHITTEST:
        return NcHitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
        NcPaint(*w);
        return 0;
    case WM_NCACTIVATE:
        // Activation changes the look of the caption, so a window without one needs no repaint.
        if (HasCaption(w->m_style))
            NcPaint(*w);
        return TRUE;
    case WM_SETTEXT:
        w->m_text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (w->m_host && w->m_host->isWindow())
            w->m_host->setWindowTitle(QString::fromStdString(w->m_text));
        if (HasCaption(w->m_style))
            NcPaint(*w);
        return TRUE;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPSTR>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // One byte is kept for the terminator; a zero wParam has returned above, so the
        // subtraction cannot wrap. For the three bytes of "aé" and a buffer of 3, n starts at 2,
        // lands inside the second character and steps back to 1, so "a" is copied.
        size_t n = std::min(w->m_text.size(), static_cast<size_t>(wParam) - 1);
        // Never cut a UTF-8 character in two.
        while (n > 0 && n < w->m_text.size()
               && (static_cast<unsigned char>(w->m_text[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(buffer, w->m_text.data(), n);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        // Counted in bytes of UTF-8, without the terminator.
        return static_cast<LRESULT>(w->m_text.size());
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_ERASEBKGND: {
        HBRUSH brush = w->m_class ? w->m_class->m_hbrBackground : nullptr;
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Zero tells the sender that the background has not been erased.
        if (!brush || !dc)
            return 0;
        RECT r;
        GetClientRect(hWnd, &r);
        FillRect(dc, &r, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair validates the update region; without it the same WM_PAINT would come again and
        // again.
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_PRINT: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        if ((lParam & PRF_CHECKVISIBLE) && !IsWindowVisible(hWnd))
            return 0;
        if (lParam & PRF_ERASEBKGND)
            SendMessageA(hWnd, WM_ERASEBKGND, wParam, 0);
        if (lParam & PRF_CLIENT)
            SendMessageA(hWnd, WM_PRINTCLIENT, wParam, lParam);
        if ((lParam & PRF_CHILDREN) && IsWindow(hWnd)) {
            // Handles are copied first, because a child's handler may change m_children. The list
            // runs from front to back, so it is walked in reverse and the front sibling is painted
            // last.
            std::vector<HWND> kids;
            for (auto it = w->m_children.rbegin(); it != w->m_children.rend(); ++it)
                kids.push_back((*it)->m_hwnd);
            for (HWND k : kids) {
                Wnd* c = GetWnd(k);
                if (!c || !(c->m_style & WS_VISIBLE))
                    continue;
                // Saved around each child, so that neither the shifted origin nor objects the
                // child selects reach the next sibling.
                int saved = SaveDC(dc);
                POINT org;
                GetViewportOrgEx(dc, &org);
                SetViewportOrgEx(dc, org.x + c->m_rect.left + c->m_client.left,
                                 org.y + c->m_rect.top + c->m_client.top, nullptr);
                // With PRF_CHILDREN still set, a child that uses this default goes on to its own
                // children.
                SendMessageA(k, WM_PRINT, wParam, (lParam & ~PRF_NONCLIENT) | PRF_CHECKVISIBLE);
                RestoreDC(dc, saved);
            }
        }
        return 0;
    }
    case WM_SETCURSOR:
        // The parent is asked first, and a nonzero answer from it settles the cursor.
        if (w->IsChild() && w->m_parent) {
            if (SendMessageA(w->m_parent->m_hwnd, WM_SETCURSOR, wParam, lParam))
                return TRUE;
            if (!IsWindow(hWnd))
                return FALSE;
        }
        CursorForWindow(*w, static_cast<short>(LOWORD(lParam)), HIWORD(lParam));
        return FALSE;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_HELP:
        // A parent that does not handle the message either passes it on in the same way, so it
        // climbs as far as the top-level window.
        if (w->IsChild() && w->m_parent)
            return SendMessageA(w->m_parent->m_hwnd, Msg, wParam, lParam);
        return 0;
    case WM_CONTEXTMENU:
        if (w->IsChild() && w->m_parent)
            SendMessageA(w->m_parent->m_hwnd, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_RBUTTONUP: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The click arrives in client coordinates, but WM_CONTEXTMENU carries screen coordinates.
        ClientToScreen(hWnd, &pt);
        SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_NCRBUTTONUP:
        if (wParam == HTCAPTION || wParam == HTSYSMENU || wParam == HTBORDER || wParam == HTVSCROLL
            || wParam == HTHSCROLL)
            SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), lParam);
        return 0;
    case WM_KEYUP:
        // A position of -1 marks a context menu asked for by keyboard.
        if (wParam == VK_APPS)
            SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd),
                         static_cast<LPARAM>(-1));
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN)) {
            // Posted rather than sent, so the window is not closed while this key message is still
            // being handled.
            PostMessageA(Root(hWnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
            SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd),
                         static_cast<LPARAM>(-1));
        }
        return 0;
    // Shift is excluded because Shift+F10 has already asked for the context menu on the way down.
    case WM_SYSKEYUP:
        // Alt opens the bar only when released with nothing pressed since it went down.
        if (((wParam == VK_MENU && AltPressedAlone()) || wParam == VK_F10)
            && GetKeyState(VK_SHIFT) >= 0)
            SendMessageA(Root(hWnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCHAR:
        if (wParam != VK_RETURN && wParam != VK_ESCAPE && wParam != VK_TAB && wParam != ' ')
            SendMessageA(Root(hWnd), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits carry a hit code or an edge and are masked off to find the command.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageA(hWnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hWnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hWnd, SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(hWnd, SW_RESTORE);
            break;
        case SC_MOVE:
            if (!(w->m_style & WS_MAXIMIZE))
                StartSystemMove(*w, HTCAPTION, CommandPoint(wParam, lParam));
            break;
        // Edge 8 gives HTLEFT - 1 + 8, that is 10 - 1 + 8 = 17, HTBOTTOMRIGHT.
        case SC_SIZE:
            // The low bits name the edge as the hit codes do, left (1) first.
            if ((wParam & 0xF) && !(w->m_style & WS_MAXIMIZE))
                StartSystemMove(*w, HTLEFT - 1 + static_cast<LRESULT>(wParam & 0xF),
                                CommandPoint(wParam, lParam));
            break;
        case SC_KEYMENU:
            KeyMenu(hWnd, static_cast<char32_t>(lParam));
            break;
        case SC_MOUSEMENU:
            if (int item = platform::menu::MenuBarItemAt(
                    hWnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                item >= 0)
                platform::menu::OpenMenuBar(hWnd, item, false);
            break;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        switch (wParam) {
        case HTVSCROLL:
        case HTHSCROLL:
            TrackScrollBar(*w, wParam == HTVSCROLL ? SB_VERT : SB_HORZ,
                           POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            break;
        case HTMENU:
            // Activation runs handlers that may destroy the window, hence the check before the
            // menu command is sent.
            if (!w->IsChild() && GetActiveWindow() != hWnd)
                SetActiveWindow(hWnd);
            if (IsWindow(hWnd))
                SendMessageA(hWnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lParam);
            break;
        case HTCLOSE:
            SendMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
            break;
        case HTMINBUTTON:
            // NcHitTest reports both buttons when the window has either style, so the style of the
            // pressed one is tested here.
            if (w->m_style & WS_MINIMIZEBOX)
                SendMessageA(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
            break;
        case HTMAXBUTTON:
            if (w->m_style & WS_MAXIMIZEBOX)
                SendMessageA(hWnd, WM_SYSCOMMAND, IsZoomed(hWnd) ? SC_RESTORE : SC_MAXIMIZE,
                             lParam);
            break;
        default:
            if (!w->IsChild() && GetActiveWindow() != hWnd)
                SetActiveWindow(hWnd);
            if (IsWindow(hWnd) && !(w->m_style & WS_MAXIMIZE)) {
                // A child is sized by the layer's own tracking directly, without a system command.
                if (w->IsChild()) {
                    if ((w->m_style & WS_THICKFRAME) && wParam != HTCAPTION)
                        TrackMoveSize(*w, static_cast<int>(wParam),
                                      POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                } else if (wParam == HTCAPTION) {
                    // Through the system command, so a window that refuses it stays put.
                    SendMessageA(hWnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
                } else if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT) {
                    // The reverse of the SC_SIZE case: HTBOTTOMRIGHT gives 17 - 10 + 1 = 8.
                    SendMessageA(hWnd, WM_SYSCOMMAND, SC_SIZE | (wParam - HTLEFT + 1), lParam);
                }
            }
            break;
        }
        return 0;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && (w->m_style & WS_MAXIMIZEBOX))
            SendMessageA(hWnd, WM_SYSCOMMAND, IsZoomed(hWnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        if (w->IsChild() && w->m_parent) {
            // A nonzero answer from the parent wins, so a parent can refuse activation for a click
            // in its child.
            if (LRESULT r = SendMessageA(w->m_parent->m_hwnd, WM_MOUSEACTIVATE, wParam, lParam))
                return r;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        // A nonzero high word means the window is minimized, and then it does not take the focus.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            SetFocus(hWnd);
        return 0;
    case WM_WINDOWPOSCHANGING: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        // Limits hold for sizable and for overlapped windows in their normal state. A minimized or
        // maximized window is let through, or its special size would be clamped.
        if (wp && !(wp->flags & SWP_NOSIZE)
            && ((w->m_style & WS_THICKFRAME) || !(w->m_style & (WS_POPUP | WS_CHILD)))
            && !(w->m_style & (WS_MINIMIZE | WS_MAXIMIZE))) {
            MINMAXINFO mmi{};
            mmi.ptMaxSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
            mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
            mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
            SendMessageA(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
            // The lower bound is itself limited by the maximum, since clamp needs ordered bounds:
            // with a minimum of 120 and a maximum of 100, cx becomes 100.
            wp->cx = std::clamp<int>(wp->cx, std::min(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x),
                                     mmi.ptMaxTrackSize.x);
            wp->cy = std::clamp<int>(wp->cy, std::min(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y),
                                     mmi.ptMaxTrackSize.y);
        }
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!wp)
            return 0;
        // SetWindowPos sets this flag when the client area kept its place, so WM_MOVE is left out
        // then. The position is in the parent's client coordinates for a child.
        if (!(wp->flags & kNoClientMove))
            SendMessageA(
                hWnd, WM_MOVE, 0,
                MAKELPARAM(w->m_rect.left + w->m_client.left, w->m_rect.top + w->m_client.top));
        if (!(wp->flags & kNoClientSize) && IsWindow(hWnd)) {
            WPARAM type = (w->m_style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                          : (w->m_style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                       : SIZE_RESTORED;
            SendMessageA(hWnd, WM_SIZE, type,
                         MAKELPARAM(w->m_client.right - w->m_client.left,
                                    w->m_client.bottom - w->m_client.top));
        }
        return 0;
    }
    case WM_CANCELMODE:
        // Losing the capture also ends the loops in TrackScrollBar and TrackMoveSize, which test
        // it on each turn.
        if (GetCapture() == hWnd)
            ReleaseCapture();
        return 0;
    case WM_SETREDRAW:
        w->m_redraw = wParam != 0;
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return CtlColor(Msg, reinterpret_cast<HDC>(wParam));
    case WM_NCDESTROY:
        w->m_props.clear();
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_NOTIFYFORMAT:
        return 1; // NFR_ANSI
    case WM_SHOWWINDOW:
    case WM_GETMINMAXINFO:
    default:
        return 0;
    }
}
