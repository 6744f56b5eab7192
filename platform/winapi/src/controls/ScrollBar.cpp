// "SCROLLBAR": drawn by the layer; clicks, drags and keys become WM_HSCROLL/WM_VSCROLL to the
// parent with the bar in lParam. As on Windows, the bar moves only when told to (SBM_SETPOS …),
// except that a dragged thumb follows the mouse.

#include "Controls.h"

namespace platform::internal {
namespace {

enum class Part { None, ArrowUp, PageUp, Thumb, PageDown, ArrowDown };

struct ScrollState : ControlState
{
    int m_min = 0;
    int m_max = 100;
    UINT m_page = 0;
    int m_pos = 0;
    int m_trackPos = 0;
    UINT m_arrows = ESB_ENABLE_BOTH; // ESB_DISABLE_* bits
    Part m_pressed = Part::None;
    bool m_inside = false;
    int m_grabOffset = 0; // mouse offset from the thumb's start while dragging
    bool m_keyScrolling = false;
};

bool Vertical(HWND hWnd)
{
    return (StyleOf(hWnd) & SBS_VERT) != 0;
}

int MaxPos(const ScrollState& s)
{
    return std::max(s.m_min, s.m_max - std::max(static_cast<int>(s.m_page) - 1, 0));
}

struct Geometry
{
    int m_length = 0; // along the bar
    int m_arrow = 0;
    int m_thumbStart = 0;
    int m_thumbSize = 0;
    bool m_hasThumb = false;
};

Geometry Measure(HWND hWnd, const ScrollState& s)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    Geometry g;
    const bool vert = Vertical(hWnd);
    g.m_length = vert ? rc.bottom : rc.right;
    const int thickness = vert ? rc.right : rc.bottom;
    g.m_arrow = std::min(thickness, g.m_length / 2);
    const int track = g.m_length - 2 * g.m_arrow;
    const int range = s.m_max - s.m_min + 1;
    if (track <= 0 || range <= 0 || s.m_max <= s.m_min
        || (s.m_arrows & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH)
        return g;
    const int minThumb = 8;
    g.m_thumbSize = s.m_page
                        ? std::max(minThumb, static_cast<int>(static_cast<long long>(track)
                                                              * static_cast<int>(s.m_page) / range))
                        : std::min(g.m_arrow, track);
    if (g.m_thumbSize >= track)
        return g;
    const int span = MaxPos(s) - s.m_min;
    const int pos = s.m_pressed == Part::Thumb ? s.m_trackPos : s.m_pos;
    g.m_thumbStart = g.m_arrow
                     + (span > 0 ? static_cast<int>(static_cast<long long>(track - g.m_thumbSize)
                                                    * (pos - s.m_min) / span)
                                 : 0);
    g.m_hasThumb = true;
    return g;
}

Part HitTest(HWND hWnd, const ScrollState& s, int x, int y)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    POINT pt = {x, y};
    if (!Contains(rc, pt))
        return Part::None;
    const Geometry g = Measure(hWnd, s);
    const int at = Vertical(hWnd) ? y : x;
    if (at < g.m_arrow)
        return Part::ArrowUp;
    if (at >= g.m_length - g.m_arrow)
        return Part::ArrowDown;
    if (!g.m_hasThumb)
        return Part::None;
    if (at < g.m_thumbStart)
        return Part::PageUp;
    if (at < g.m_thumbStart + g.m_thumbSize)
        return Part::Thumb;
    return Part::PageDown;
}

void SendScroll(HWND hWnd, int code, int pos = 0)
{
    HWND parent = GetParent(hWnd);
    if (!parent)
        return;
    SendMessageA(parent, Vertical(hWnd) ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                 reinterpret_cast<LPARAM>(hWnd));
}

int CodeOf(Part part)
{
    switch (part) {
    case Part::ArrowUp:
        return SB_LINEUP;
    case Part::ArrowDown:
        return SB_LINEDOWN;
    case Part::PageUp:
        return SB_PAGEUP;
    case Part::PageDown:
        return SB_PAGEDOWN;
    default:
        return -1;
    }
}

bool ArrowEnabled(const ScrollState& s, Part part)
{
    if (part == Part::ArrowUp)
        return !(s.m_arrows & ESB_DISABLE_LTUP);
    if (part == Part::ArrowDown)
        return !(s.m_arrows & ESB_DISABLE_RTDN);
    return true;
}

void Paint(HWND hWnd, HDC hdc, ScrollState& s)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    const bool vert = Vertical(hWnd);
    HWND parent = GetParent(hWnd);
    HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORSCROLLBAR,
                                                                  reinterpret_cast<WPARAM>(hdc),
                                                                  reinterpret_cast<LPARAM>(hWnd)))
                          : nullptr;
    if (!brush)
        brush = GetSysColorBrush(COLOR_SCROLLBAR);
    FillRect(hdc, &rc, brush);
    const Geometry g = Measure(hWnd, s);
    const bool enabled = IsWindowEnabled(hWnd) != FALSE;
    auto part = [&](int from, int size) {
        return vert ? RECT{rc.left, from, rc.right, from + size}
                    : RECT{from, rc.top, from + size, rc.bottom};
    };
    RECT up = part(0, g.m_arrow);
    RECT down = part(g.m_length - g.m_arrow, g.m_arrow);
    UINT upState = vert ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
    UINT downState = vert ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
    if (s.m_pressed == Part::ArrowUp && s.m_inside)
        upState |= DFCS_PUSHED;
    if (s.m_pressed == Part::ArrowDown && s.m_inside)
        downState |= DFCS_PUSHED;
    if (!enabled || !ArrowEnabled(s, Part::ArrowUp) || !g.m_hasThumb)
        upState |= DFCS_INACTIVE;
    if (!enabled || !ArrowEnabled(s, Part::ArrowDown) || !g.m_hasThumb)
        downState |= DFCS_INACTIVE;
    DrawFrameControl(hdc, &up, DFC_SCROLL, upState);
    DrawFrameControl(hdc, &down, DFC_SCROLL, downState);
    if (g.m_hasThumb && enabled) {
        if ((s.m_pressed == Part::PageUp || s.m_pressed == Part::PageDown) && s.m_inside) {
            RECT page = s.m_pressed == Part::PageUp
                            ? part(g.m_arrow, g.m_thumbStart - g.m_arrow)
                            : part(g.m_thumbStart + g.m_thumbSize,
                                   g.m_length - g.m_arrow - g.m_thumbStart - g.m_thumbSize);
            FillRect(hdc, &page, GetSysColorBrush(COLOR_3DDKSHADOW));
        }
        RECT thumb = part(g.m_thumbStart, g.m_thumbSize);
        DrawFrameControl(hdc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
}

LRESULT SetInfo(HWND hWnd, ScrollState& s, const SCROLLINFO* si, BOOL redraw)
{
    if (!si || (si->cbSize != sizeof(SCROLLINFO) && si->cbSize != sizeof(SCROLLINFO) - sizeof(int)))
        return s.m_pos;
    if (si->fMask & SIF_RANGE) {
        s.m_min = si->nMin;
        s.m_max = std::max(si->nMin, si->nMax);
    }
    if (si->fMask & SIF_PAGE)
        s.m_page = std::min<UINT>(si->nPage, static_cast<UINT>(s.m_max - s.m_min + 1));
    if (si->fMask & SIF_POS)
        s.m_pos = si->nPos;
    s.m_pos = std::clamp(s.m_pos, s.m_min, MaxPos(s));
    if (redraw)
        InvalidateRect(hWnd, nullptr, TRUE);
    return s.m_pos;
}

LRESULT CALLBACK ScrollBarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* s = StateOf<ScrollState>(hWnd);
    StateGuard<ScrollState> guard(s);
    if (msg == WM_NCCREATE) {
        auto* st = new ScrollState;
        // Windows' initial range is 0..100 for a bar of the control class as well.
        SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(st));
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
        ReleaseState(hWnd, s);
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (!s)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        // An aligned bar takes the standard thickness at one edge of the rectangle it was given.
        const LONG style = StyleOf(hWnd);
        const bool vert = (style & SBS_VERT) != 0;
        const bool bFar = (style & SBS_BOTTOMALIGN) != 0; // SBS_RIGHTALIGN for a vertical bar
        if (bFar || (style & SBS_TOPALIGN)) {
            RECT rc{};
            GetWindowRect(hWnd, &rc);
            MapWindowPoints(HWND_DESKTOP, GetParent(hWnd), reinterpret_cast<POINT*>(&rc), 2);
            const int thickness = GetSystemMetrics(vert ? SM_CXVSCROLL : SM_CYHSCROLL);
            if (vert)
                rc.left = bFar ? rc.right - thickness : rc.left;
            else
                rc.top = bFar ? rc.bottom - thickness : rc.top;
            SetWindowPos(hWnd, nullptr, rc.left, rc.top, vert ? thickness : rc.right - rc.left,
                         vert ? rc.bottom - rc.top : thickness, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC hdc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(hWnd, &ps);
        Paint(hWnd, hdc, *s);
        if (!wParam)
            EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_ENABLE:
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        const Part part = HitTest(hWnd, *s, x, y);
        if (part == Part::None || !ArrowEnabled(*s, part))
            return 0;
        if ((StyleOf(hWnd) & WS_TABSTOP) && GetFocus() != hWnd)
            SetFocus(hWnd);
        SetCapture(hWnd);
        s->m_pressed = part;
        s->m_inside = true;
        if (part == Part::Thumb) {
            const Geometry g = Measure(hWnd, *s);
            s->m_trackPos = s->m_pos;
            s->m_grabOffset = (Vertical(hWnd) ? y : x) - g.m_thumbStart;
        } else {
            SendScroll(hWnd, CodeOf(part));
        }
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (s->m_pressed == Part::None)
            return 0;
        const int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        if (s->m_pressed == Part::Thumb) {
            const Geometry g = Measure(hWnd, *s);
            const int track = g.m_length - 2 * g.m_arrow - g.m_thumbSize;
            const int at = (Vertical(hWnd) ? y : x) - s->m_grabOffset - g.m_arrow;
            const int span = MaxPos(*s) - s->m_min;
            int pos = track > 0 ? s->m_min
                                      + static_cast<int>(
                                          (static_cast<long long>(at) * span + track / 2) / track)
                                : s->m_min;
            pos = std::clamp(pos, s->m_min, MaxPos(*s));
            if (pos != s->m_trackPos) {
                s->m_trackPos = pos;
                InvalidateRect(hWnd, nullptr, TRUE);
                SendScroll(hWnd, SB_THUMBTRACK, pos);
            }
        } else {
            const bool inside = HitTest(hWnd, *s, x, y) == s->m_pressed;
            if (inside != s->m_inside) {
                s->m_inside = inside;
                InvalidateRect(hWnd, nullptr, TRUE);
            }
        }
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
        if (s->m_pressed == Part::None)
            return 0;
        const Part part = s->m_pressed;
        s->m_pressed = Part::None;
        if (msg == WM_LBUTTONUP && GetCapture() == hWnd)
            ReleaseCapture();
        if (part == Part::Thumb)
            SendScroll(hWnd, SB_THUMBPOSITION, s->m_trackPos);
        SendScroll(hWnd, SB_ENDSCROLL);
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    }
    case WM_KEYDOWN: {
        int code = -1;
        const bool vert = Vertical(hWnd);
        switch (wParam) {
        case VK_UP:
            code = vert ? SB_LINEUP : -1;
            break;
        case VK_LEFT:
            code = vert ? -1 : SB_LINELEFT;
            break;
        case VK_DOWN:
            code = vert ? SB_LINEDOWN : -1;
            break;
        case VK_RIGHT:
            code = vert ? -1 : SB_LINERIGHT;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            break;
        }
        if (code < 0)
            break;
        s->m_keyScrolling = true;
        SendScroll(hWnd, code);
        return 0;
    }
    case WM_KEYUP:
        if (s->m_keyScrolling) {
            s->m_keyScrolling = false;
            SendScroll(hWnd, SB_ENDSCROLL);
            return 0;
        }
        break;
    case SBM_SETPOS: {
        const int old = s->m_pos;
        s->m_pos = std::clamp(static_cast<int>(wParam), s->m_min, MaxPos(*s));
        if (lParam && old != s->m_pos)
            InvalidateRect(hWnd, nullptr, TRUE);
        return old;
    }
    case SBM_GETPOS:
        return s->m_pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        const int old = s->m_pos;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE;
        si.nMin = static_cast<int>(wParam);
        si.nMax = static_cast<int>(lParam);
        SetInfo(hWnd, *s, &si, msg == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE:
        if (auto* p = reinterpret_cast<LPINT>(wParam))
            *p = s->m_min;
        if (auto* p = reinterpret_cast<LPINT>(lParam))
            *p = s->m_max;
        return 0;
    case SBM_ENABLE_ARROWS: {
        const UINT old = s->m_arrows;
        s->m_arrows = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
        InvalidateRect(hWnd, nullptr, TRUE);
        return old != s->m_arrows ? TRUE : FALSE;
    }
    case SBM_SETSCROLLINFO:
        return SetInfo(hWnd, *s, reinterpret_cast<const SCROLLINFO*>(lParam),
                       static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!si)
            return FALSE;
        if (si->fMask & SIF_RANGE) {
            si->nMin = s->m_min;
            si->nMax = s->m_max;
        }
        if (si->fMask & SIF_PAGE)
            si->nPage = s->m_page;
        if (si->fMask & SIF_POS)
            si->nPos = s->m_pos;
        if (si->fMask & SIF_TRACKPOS)
            si->nTrackPos = s->m_pressed == Part::Thumb ? s->m_trackPos : s->m_pos;
        return TRUE;
    }
    case SBM_GETSCROLLBARINFO: {
        auto* info = reinterpret_cast<SCROLLBARINFO*>(lParam);
        if (!info || info->cbSize != sizeof(SCROLLBARINFO))
            return FALSE;
        GetWindowRect(hWnd, &info->rcScrollBar);
        const Geometry g = Measure(hWnd, *s);
        info->dxyLineButton = g.m_arrow;
        info->xyThumbTop = g.m_thumbStart;
        info->xyThumbBottom = g.m_thumbStart + g.m_thumbSize;
        for (DWORD& st : info->rgstate)
            st = 0;
        if (!IsWindowEnabled(hWnd))
            info->rgstate[0] = STATE_SYSTEM_UNAVAILABLE;
        if (!IsWindowVisible(hWnd))
            info->rgstate[0] |= STATE_SYSTEM_INVISIBLE;
        return TRUE;
    }
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterScrollBarClass()
{
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ScrollBarProc;
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = "ScrollBar";
    return RegisterClassA(&wc);
}

} // namespace platform::internal
