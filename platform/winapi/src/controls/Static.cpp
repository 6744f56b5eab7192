// "STATIC": drawn by the layer with GDI into the window's back buffer.

#include "Controls.h"

namespace platform::internal {
namespace {

struct StaticState : ControlState
{
    HFONT m_font = nullptr;
    HANDLE m_image = nullptr; // HICON for SS_ICON, HBITMAP for SS_BITMAP
};

void DrawImage(HWND hWnd, HDC hdc, const RECT& rc, const StaticState& s, DWORD style)
{
    const DWORD type = style & SS_TYPEMASK;
    if (!s.m_image)
        return;
    int cx = 0;
    int cy = 0;
    if (type == SS_BITMAP) {
        BITMAP bm{};
        if (!GetObjectA(s.m_image, sizeof bm, &bm))
            return;
        cx = bm.bmWidth;
        cy = bm.bmHeight;
    } else {
        cx = GetSystemMetrics(SM_CXICON);
        cy = GetSystemMetrics(SM_CYICON);
    }
    int x = rc.left;
    int y = rc.top;
    if (style & SS_CENTERIMAGE) {
        x = rc.left + (rc.right - rc.left - cx) / 2;
        y = rc.top + (rc.bottom - rc.top - cy) / 2;
    }
    if (type == SS_BITMAP) {
        HDC mem = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(mem, s.m_image);
        BitBlt(hdc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    } else {
        DrawIconEx(hdc, x, y, static_cast<HICON>(s.m_image), cx, cy, 0, nullptr, DI_NORMAL);
    }
    (void)hWnd;
}

void Paint(HWND hWnd, HDC hdc, StaticState& s)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
    const DWORD type = style & SS_TYPEMASK;
    RECT rc{};
    GetClientRect(hWnd, &rc);

    switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
        const int color = type == SS_BLACKRECT  ? COLOR_3DDKSHADOW
                          : type == SS_GRAYRECT ? COLOR_3DSHADOW
                                                : COLOR_3DHILIGHT;
        FillRect(hdc, &rc, GetSysColorBrush(color));
        return;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
        const int color = type == SS_BLACKFRAME  ? COLOR_3DDKSHADOW
                          : type == SS_GRAYFRAME ? COLOR_3DSHADOW
                                                 : COLOR_3DHILIGHT;
        FrameRect(hdc, &rc, GetSysColorBrush(color));
        return;
    }
    case SS_ETCHEDHORZ:
        rc.bottom = rc.top + 2;
        DrawEdge(hdc, &rc, EDGE_ETCHED, BF_TOP);
        return;
    case SS_ETCHEDVERT:
        rc.right = rc.left + 2;
        DrawEdge(hdc, &rc, EDGE_ETCHED, BF_LEFT);
        return;
    case SS_ETCHEDFRAME:
        DrawEdge(hdc, &rc, EDGE_ETCHED, BF_RECT);
        return;
    case SS_OWNERDRAW: {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_STATIC;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hWnd));
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = IsWindowEnabled(hWnd) ? 0 : ODS_DISABLED;
        dis.hwndItem = hWnd;
        dis.hDC = hdc;
        dis.rcItem = rc;
        ControlColor(hWnd, hdc, WM_CTLCOLORSTATIC);
        if (HWND parent = GetParent(hWnd))
            SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    default:
        break;
    }

    HBRUSH brush = ControlColor(hWnd, hdc, WM_CTLCOLORSTATIC);
    if (type == SS_ICON || type == SS_BITMAP) {
        if (brush)
            FillRect(hdc, &rc, brush);
        DrawImage(hWnd, hdc, rc, s, style);
        return;
    }
    if (style & SS_SUNKEN) {
        DrawEdge(hdc, &rc, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    // SS_SIMPLE leaves the background outside the text alone, as Windows draws it.
    if (type != SS_SIMPLE && brush)
        FillRect(hdc, &rc, brush);

    const int len = GetWindowTextLengthA(hWnd);
    if (len <= 0)
        return;
    std::string text(static_cast<size_t>(len) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hWnd, text.data(), len + 1)));

    UINT format = DT_EXPANDTABS;
    switch (type) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
        format |= DT_SINGLELINE | DT_VCENTER;
        break;
    case SS_LEFTNOWORDWRAP:
        format |= DT_LEFT;
        break;
    default:
        format |= DT_LEFT | DT_WORDBREAK;
        break;
    }
    if (type == SS_SIMPLE)
        format &= ~DT_VCENTER;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if ((style & SS_CENTERIMAGE) && type <= SS_RIGHT)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS:
        format = (format & ~DT_WORDBREAK) | DT_END_ELLIPSIS | DT_SINGLELINE;
        break;
    case SS_PATHELLIPSIS:
        format = (format & ~DT_WORDBREAK) | DT_PATH_ELLIPSIS | DT_SINGLELINE;
        break;
    case SS_WORDELLIPSIS:
        format = (format & ~DT_WORDBREAK) | DT_WORD_ELLIPSIS | DT_SINGLELINE;
        break;
    default:
        break;
    }
    HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(s.m_font));
    const int oldMode = SetBkMode(hdc, type == SS_SIMPLE ? OPAQUE : TRANSPARENT);
    if (type == SS_SIMPLE && !IsWindowEnabled(hWnd)) {
        // An opaque copy would cover the embossing.
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &rc, format);
    } else {
        DrawControlText(hdc, text, &rc, format, IsWindowEnabled(hWnd));
    }
    SetBkMode(hdc, oldMode);
    SelectObject(hdc, oldFont);
}

HANDLE SetImage(HWND hWnd, StaticState& s, HANDLE image)
{
    HANDLE old = s.m_image;
    s.m_image = image;
    InvalidateRect(hWnd, nullptr, TRUE);
    return old;
}

LRESULT CALLBACK StaticProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* s = StateOf<StaticState>(hWnd);
    StateGuard<StaticState> guard(s);
    switch (msg) {
    case WM_NCCREATE:
        SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(new StaticState));
        break;
    case WM_NCDESTROY:
        ReleaseState(hWnd, s);
        break;
    case WM_CREATE: {
        // A template gives an image control its picture by resource name in the text.
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const DWORD type = static_cast<DWORD>(cs->style) & SS_TYPEMASK;
        if (s && cs->lpszName && (IS_INTRESOURCE(cs->lpszName) || *cs->lpszName)
            && (type == SS_ICON || type == SS_BITMAP))
            s->m_image =
                LoadImageA(cs->hInstance, cs->lpszName, type == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP,
                           0, 0, type == SS_ICON ? LR_DEFAULTSIZE : 0);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC hdc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(hWnd, &ps);
        if (s)
            Paint(hWnd, hdc, *s);
        if (!wParam)
            EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        if (s)
            Paint(hWnd, reinterpret_cast<HDC>(wParam), *s);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint fills what it needs
    case WM_SETFONT:
        if (s) {
            s->m_font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam))
                InvalidateRect(hWnd, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return s ? reinterpret_cast<LRESULT>(s->m_font) : 0;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProcA(hWnd, msg, wParam, lParam);
        InvalidateRect(hWnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(hWnd, nullptr, TRUE);
        if (GetWindowLongA(hWnd, GWL_STYLE) & SS_NOTIFY)
            NotifyParent(hWnd, wParam ? STN_ENABLE : STN_DISABLE);
        return 0;
    case WM_NCHITTEST:
        // Without SS_NOTIFY a static lets the mouse through to what lies under it.
        if (!(GetWindowLongA(hWnd, GWL_STYLE) & SS_NOTIFY))
            return HTTRANSPARENT;
        break;
    case WM_LBUTTONDOWN:
        if (GetWindowLongA(hWnd, GWL_STYLE) & SS_NOTIFY)
            NotifyParent(hWnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (GetWindowLongA(hWnd, GWL_STYLE) & SS_NOTIFY)
            NotifyParent(hWnd, STN_DBLCLK);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case STM_SETICON:
        if (!s)
            return 0;
        return reinterpret_cast<LRESULT>(SetImage(hWnd, *s, reinterpret_cast<HANDLE>(wParam)));
    case STM_GETICON:
        return s ? reinterpret_cast<LRESULT>(s->m_image) : 0;
    case STM_SETIMAGE: {
        if (!s)
            return 0;
        const DWORD type = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)) & SS_TYPEMASK;
        const bool fits = (wParam == IMAGE_BITMAP && type == SS_BITMAP)
                          || ((wParam == IMAGE_ICON || wParam == IMAGE_CURSOR) && type == SS_ICON);
        if (!fits)
            return 0;
        return reinterpret_cast<LRESULT>(SetImage(hWnd, *s, reinterpret_cast<HANDLE>(lParam)));
    }
    case STM_GETIMAGE:
        return s ? reinterpret_cast<LRESULT>(s->m_image) : 0;
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterStaticClass()
{
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = StaticProc;
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = "Static";
    return RegisterClassA(&wc);
}

} // namespace platform::internal
