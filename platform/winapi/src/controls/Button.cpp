// "BUTTON": drawn by the layer with GDI; the mouse and Space drive it through its messages, so a
// subclass sees every one first.

#include "Controls.h"
#include "platform/WidgetWindow.h"

namespace platform::internal {
namespace {

// Implements a push, check, radio, group-box and owner-drawn button as one window class, with its
// state held in a heap object whose pointer sits in the window's extra bytes. ButtonProc finds
// that object for each message, turns mouse and Space input into pressed-state changes, and ends a
// completed press in Click, which updates the check of the automatic types and then sends
// BN_CLICKED. State changes only mark the window for repainting; Paint later draws from the state
// and the current window style. The type is read from the style each time rather than cached, so
// BM_SETSTYLE can turn one kind of button into another. The state must exist before other messages
// are handled, so it is created in WM_NCCREATE and released in WM_NCDESTROY.
struct ButtonState : ControlState
{
    // Set by WM_SETFONT and not freed here. While null, Paint goes through FontOrDefault, and
    // WM_GETFONT returns null.
    HFONT m_font = nullptr;
    HANDLE m_image = nullptr;
    // Tells how m_image is to be drawn. It holds IMAGE_BITMAP or IMAGE_ICON, since BM_SETIMAGE
    // turns IMAGE_CURSOR into IMAGE_ICON.
    UINT m_imageType = IMAGE_BITMAP;
    UINT m_check = BST_UNCHECKED;
    bool m_pushed = false; // drawn pressed
    bool m_focus = false;
    bool m_tracking = false; // the left button went down on us and we hold the capture
    // Set between the press and release of Space, so that a key-up whose key-down went to another
    // window does not click.
    bool m_spaceDown = false;
    UINT m_ownerAction = ODA_DRAWENTIRE; // what changed since the last owner draw
};

// The type is a number in the low style bits, not a set of flags, so it must be compared whole:
// BS_AUTORADIOBUTTON is 9 and shares a bit with BS_DEFPUSHBUTTON, which is 1.
DWORD TypeOf(HWND hWnd)
{
    return StyleOf(hWnd) & BS_TYPEMASK;
}

bool IsCheckType(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE
           || type == BS_AUTO3STATE;
}
bool IsRadioType(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}
std::string WindowText(HWND hWnd)
{
    const int len = GetWindowTextLengthA(hWnd);
    if (len <= 0)
        return {};
    // One extra character leaves room for the terminator that GetWindowTextA writes; the resize
    // below then cuts the string to the count really copied.
    std::string text(static_cast<size_t>(len) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hWnd, text.data(), len + 1)));
    return text;
}

void Redraw(HWND hWnd)
{
    // No erase is asked for, as WM_ERASEBKGND paints nothing in this class.
    InvalidateRect(hWnd, nullptr, FALSE);
}

// Every change of the pressed look comes through here, from mouse, Space, capture loss or
// BM_SETSTATE. An unchanged value returns early, so dragging within the button neither repaints
// nor notifies again.
void SetPushed(HWND hWnd, ButtonState& s, bool pushed)
{
    if (s.m_pushed == pushed)
        return;
    s.m_pushed = pushed;
    // Added to the bits already waiting, so several changes before one paint reach the owner
    // together.
    s.m_ownerAction |= ODA_SELECT;
    if (StyleOf(hWnd) & BS_NOTIFY)
        NotifyParent(hWnd, pushed ? BN_PUSHED : BN_UNPUSHED);
    Redraw(hWnd);
}

// Stores a check value after fitting it to the type; types other than check and radio ignore the
// call. It sends no notification, so a parent may call it through BM_SETCHECK while handling
// BN_CLICKED without starting a loop.
void SetCheck(HWND hWnd, ButtonState& s, UINT check)
{
    const DWORD type = TypeOf(hWnd);
    if (!IsCheckType(type) && !IsRadioType(type))
        return;
    // Out-of-range values count as checked, and so does the indeterminate value on a two-state
    // type: 5 becomes 1 anywhere, and 2 becomes 1 on a plain check box but stays 2 on a
    // three-state one.
    if (check > BST_INDETERMINATE)
        check = BST_CHECKED;
    if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
        check = BST_CHECKED;
    if (s.m_check == check)
        return;
    s.m_check = check;
    if (IsRadioType(type)) {
        // A checked radio button is the tab stop of its group.
        const LONG style = GetWindowLongA(hWnd, GWL_STYLE);
        // Unchecking takes the tab stop away again, so Tab enters the group at the checked button.
        SetWindowLongA(hWnd, GWL_STYLE, check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
    }
    Redraw(hWnd);
}

/// Unchecks the other automatic radio buttons of hWnd's WS_GROUP group.
void UncheckGroupSiblings(HWND hWnd)
{
    HWND parent = GetParent(hWnd);
    if (!parent)
        return;
    // Walks back through the siblings to the one that carries WS_GROUP, or to the first sibling if
    // none does.
    HWND first = hWnd;
    while (!(GetWindowLongA(first, GWL_STYLE) & WS_GROUP)) {
        HWND prev = GetWindow(first, GW_HWNDPREV);
        if (!prev)
            break;
        first = prev;
    }
    for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
        // The next WS_GROUP begins another group. The starting window is exempt because it usually
        // carries the style itself. With siblings A (group), B, C (group), D, a click on B starts
        // at A, unchecks A and stops at C.
        if (w != first && (GetWindowLongA(w, GWL_STYLE) & WS_GROUP))
            break;
        if (w == hWnd)
            continue;
        // Longer class names are cut to 15 characters, which still cannot match the six of
        // "Button".
        char cls[16] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (lstrcmpiA(cls, "Button") != 0)
            continue;
        // Only automatic radio buttons are cleared. Sending the message lets each sibling drop its
        // own tab stop and repaint.
        if ((GetWindowLongA(w, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageA(w, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// The check changes before BN_CLICKED goes out, so a parent that asks for it in the handler reads
// the new value. The types that are not automatic keep their check and leave it to the parent.
void Click(HWND hWnd, ButtonState& s)
{
    switch (TypeOf(hWnd)) {
    case BS_AUTOCHECKBOX:
        SetCheck(hWnd, s, s.m_check ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        // Cycles unchecked 0, checked 1, indeterminate 2, then back to 0.
        SetCheck(hWnd, s, (s.m_check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        SetCheck(hWnd, s, BST_CHECKED);
        UncheckGroupSiblings(hWnd);
        break;
    default:
        break;
    }
    NotifyParent(hWnd, BN_CLICKED);
}

RECT ContentRect(HWND hWnd)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    return rc;
}

// Draws the image if the style asks for one and one is set, otherwise the window text. The
// caller's format gives the default alignment, which the style may override.
void DrawLabel(HWND hWnd, HDC hdc, const ButtonState& s, RECT rc, UINT format)
{
    const DWORD style = StyleOf(hWnd);
    if ((style & (BS_ICON | BS_BITMAP)) && s.m_image) {
        int cx = 0;
        int cy = 0;
        if (s.m_imageType == IMAGE_BITMAP) {
            BITMAP bm{};
            if (!GetObjectA(s.m_image, sizeof bm, &bm))
                return;
            cx = bm.bmWidth;
            cy = bm.bmHeight;
        } else {
            cx = GetSystemMetrics(SM_CXICON);
            cy = GetSystemMetrics(SM_CYICON);
        }
        // Centres the image: a 32-pixel icon in a 75-pixel width starts 21 pixels from the left.
        // An image larger than the rectangle gets a negative offset and sticks out on both sides.
        const int x = rc.left + (rc.right - rc.left - cx) / 2;
        const int y = rc.top + (rc.bottom - rc.top - cy) / 2;
        if (s.m_imageType == IMAGE_BITMAP) {
            HDC mem = CreateCompatibleDC(hdc);
            HGDIOBJ old = SelectObject(mem, s.m_image);
            BitBlt(hdc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
            // The bitmap belongs to the caller and must be out of the memory DC before that is
            // deleted.
            SelectObject(mem, old);
            DeleteDC(mem);
        } else {
            DrawIconEx(hdc, x, y, static_cast<HICON>(s.m_image), cx, cy, 0, nullptr, DI_NORMAL);
        }
        return;
    }
    const std::string text = WindowText(hWnd);
    if (text.empty())
        return;
    // BS_CENTER is the BS_LEFT and BS_RIGHT bits together, so the masked value is one of these
    // three or zero, and zero keeps the caller's alignment.
    switch (style & BS_CENTER) {
    case BS_LEFT:
        format = (format & ~(DT_CENTER | DT_RIGHT)) | DT_LEFT;
        break;
    case BS_RIGHT:
        format = (format & ~(DT_CENTER | DT_LEFT)) | DT_RIGHT;
        break;
    case BS_CENTER:
        format = (format & ~(DT_LEFT | DT_RIGHT)) | DT_CENTER;
        break;
    default:
        break;
    }
    // DT_VCENTER works on single lines only, so wrapped text is measured first and its top moved
    // down: 26 pixels of text in a height of 40 start 7 lower. Text taller than the space starts
    // at the top.
    if (style & BS_MULTILINE) {
        format = (format & ~DT_SINGLELINE) | DT_WORDBREAK;
        RECT calc = rc;
        DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &calc, format | DT_CALCRECT);
        const int h = calc.bottom - calc.top;
        rc.top += std::max(0, (rc.bottom - rc.top - h) / 2);
    }
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    DrawControlText(hdc, text, &rc, format, IsWindowEnabled(hWnd));
    SetBkMode(hdc, oldMode);
}

void PaintOwnerDraw(HWND hWnd, HDC hdc, ButtonState& s)
{
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hWnd));
    dis.itemAction = s.m_ownerAction;
    dis.itemState = (s.m_pushed ? ODS_SELECTED : 0) | (s.m_focus ? ODS_FOCUS : 0)
                    | (IsWindowEnabled(hWnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hWnd;
    dis.hDC = hdc;
    dis.rcItem = ContentRect(hWnd);
    // Reset before the parent is called, so a change made while it draws is kept for the next
    // paint. The value never falls to zero: a press after this gives ODA_DRAWENTIRE with
    // ODA_SELECT.
    s.m_ownerAction = ODA_DRAWENTIRE;
    HBRUSH brush = ControlColor(hWnd, hdc, WM_CTLCOLORBTN);
    (void)brush;
    if (HWND parent = GetParent(hWnd))
        SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// Picks the drawing by type. The caller's font is put back at the end, so no branch may return
// early.
void Paint(HWND hWnd, HDC hdc, ButtonState& s)
{
    const DWORD style = StyleOf(hWnd);
    const DWORD type = style & BS_TYPEMASK;
    RECT rc = ContentRect(hWnd);
    HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(s.m_font));

    if (type == BS_OWNERDRAW) {
        PaintOwnerDraw(hWnd, hdc, s);
    } else if (type == BS_GROUPBOX) {
        HBRUSH brush = ControlColor(hWnd, hdc, WM_CTLCOLORSTATIC);
        TEXTMETRICA tm{};
        GetTextMetricsA(hdc, &tm);
        const std::string text = WindowText(hWnd);
        RECT frame = rc;
        // The frame's top edge runs through the middle of the caption's line: with a text height
        // of 13 it lies 6 pixels down.
        frame.top += tm.tmHeight / 2;
        DrawEdge(hdc, &frame, EDGE_ETCHED, BF_RECT);
        if (!text.empty()) {
            RECT tr = {rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight};
            RECT calc = tr;
            DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &calc,
                      DT_SINGLELINE | DT_CALCRECT);
            // Narrows the strip to the caption, so that filling it breaks the frame line only
            // there. A 40-pixel caption fills from 8 to 50 and is drawn from 9, leaving a pixel
            // free on each side.
            tr.right = std::min(tr.right, calc.right + 2);
            if (brush)
                FillRect(hdc, &tr, brush);
            tr.left += 1;
            DrawLabel(hWnd, hdc, s, tr, DT_SINGLELINE | DT_LEFT | DT_TOP);
        }
    } else if (IsCheckType(type) || IsRadioType(type)) {
        HBRUSH brush = ControlColor(hWnd, hdc, WM_CTLCOLORSTATIC);
        if (brush)
            FillRect(hdc, &rc, brush);
        const int box = 13;
        const bool leftText = (style & BS_LEFTTEXT) != 0;
        if (style & BS_PUSHLIKE) {
            UINT state = DFCS_BUTTONPUSH;
            if (s.m_pushed || s.m_check)
                state |= DFCS_PUSHED;
            if (style & BS_FLAT)
                state |= DFCS_FLAT;
            DrawFrameControl(hdc, &rc, DFC_BUTTON, state);
            DrawLabel(hWnd, hdc, s, rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        } else {
            RECT boxRect{};
            // Centres the box vertically: in a height of 20 it starts at 3.
            boxRect.top = rc.top + (rc.bottom - rc.top - box) / 2;
            boxRect.bottom = boxRect.top + box;
            boxRect.left = leftText ? rc.right - box : rc.left;
            boxRect.right = boxRect.left + box;
            UINT state = IsRadioType(type) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
            if (s.m_check == BST_CHECKED)
                state |= DFCS_CHECKED;
            // Replaces the state instead of adding to it, so it must stay ahead of the pushed,
            // inactive and flat bits.
            if (s.m_check == BST_INDETERMINATE)
                state = DFCS_BUTTON3STATE | DFCS_CHECKED;
            if (s.m_pushed)
                state |= DFCS_PUSHED;
            if (!IsWindowEnabled(hWnd))
                state |= DFCS_INACTIVE;
            if (style & BS_FLAT)
                state |= DFCS_FLAT;
            DrawFrameControl(hdc, &boxRect, DFC_BUTTON, state);
            RECT tr = rc;
            if (leftText)
                tr.right = boxRect.left - 4;
            else
                tr.left = boxRect.right + 4;
            DrawLabel(hWnd, hdc, s, tr,
                      DT_SINGLELINE | DT_VCENTER | (leftText ? DT_RIGHT : DT_LEFT));
            if (s.m_focus) {
                RECT fr = tr;
                fr.left -= 1;
                DrawFocusRect(hdc, &fr);
            }
        }
    } else {
        HBRUSH brush = ControlColor(hWnd, hdc, WM_CTLCOLORBTN);
        (void)brush;
        RECT face = rc;
        // The default button gets a one-pixel black frame, and the face shrinks to fit inside it.
        if (type == BS_DEFPUSHBUTTON) {
            FrameRect(hdc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            Inflate(&face, -1, -1);
        }
        UINT state = DFCS_BUTTONPUSH;
        if (s.m_pushed || (s.m_check && (style & BS_PUSHLIKE)))
            state |= DFCS_PUSHED;
        if (style & BS_FLAT)
            state |= DFCS_FLAT;
        if (!IsWindowEnabled(hWnd))
            state |= DFCS_INACTIVE;
        DrawFrameControl(hdc, &face, DFC_BUTTON, state);
        // The label keeps off the raised edges, where a BS_MULTILINE label wraps; drawn over
        // the whole face, a label just narrower than the button was clipped by its frame.
        RECT tr = face;
        Inflate(&tr, -3, -3);
        // The label moves with the pressed face, while the focus rectangle below is taken from the
        // face and stays put.
        if (s.m_pushed)
            Offset(&tr, 1, 1);
        DrawLabel(hWnd, hdc, s, tr, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (s.m_focus) {
            RECT fr = face;
            Inflate(&fr, -3, -3);
            DrawFocusRect(hdc, &fr);
        }
    }
    SelectObject(hdc, oldFont);
}

bool InsideClient(HWND hWnd, LPARAM lParam)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    // The coordinates are signed: under capture the pointer can be left of or above the window,
    // and 0xFFFB must read as -5, not 65531.
    POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return Contains(rc, pt);
}

LRESULT CALLBACK ButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* s = StateOf<ButtonState>(hWnd);
    StateGuard<ButtonState> guard(s);
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when there is no
    // state yet.
    if (!s && msg != WM_NCCREATE)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE:
        SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(new ButtonState));
        // A group box only frames its controls: the dialog and they show through it.
        if ((reinterpret_cast<CREATESTRUCTA*>(lParam)->style & BS_TYPEMASK) == BS_GROUPBOX)
            platform::SetWindowTransparentBackground(hWnd);
        // The default procedure must still run: it stores the window text, and its result lets the
        // creation go on.
        break;
    case WM_NCDESTROY:
        ReleaseState(hWnd, s);
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        // A DC passed in wParam is drawn on directly; BeginPaint and EndPaint are used only as a
        // pair when there is none.
        HDC hdc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(hWnd, &ps);
        Paint(hWnd, hdc, *s);
        if (!wParam)
            EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(hWnd, reinterpret_cast<HDC>(wParam), *s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        s->m_font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            Redraw(hWnd);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->m_font);
    case WM_SETTEXT: {
        // The default procedure stores the new text, which WindowText reads back when painting.
        const LRESULT r = DefWindowProcA(hWnd, msg, wParam, lParam);
        Redraw(hWnd);
        return r;
    }
    case WM_ENABLE:
        Redraw(hWnd);
        return 0;
    case WM_GETDLGCODE: {
        const DWORD type = TypeOf(hWnd);
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        if (IsRadioType(type))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON || type == BS_PUSHBOX)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    }
    case WM_NCHITTEST:
        // Lets the mouse through to the windows that the group box surrounds.
        if (TypeOf(hWnd) == BS_GROUPBOX)
            return HTTRANSPARENT;
        break;
    case WM_SETFOCUS:
        s->m_focus = true;
        s->m_ownerAction |= ODA_FOCUS;
        Redraw(hWnd);
        if (StyleOf(hWnd) & BS_NOTIFY)
            NotifyParent(hWnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->m_focus = false;
        s->m_ownerAction |= ODA_FOCUS;
        s->m_spaceDown = false;
        // ReleaseCapture sends WM_CAPTURECHANGED while m_tracking is still set, and that handler
        // ends the press without a click. The SetPushed below covers a press by Space.
        if (s->m_tracking && GetCapture() == hWnd)
            ReleaseCapture();
        SetPushed(hWnd, *s, false);
        Redraw(hWnd);
        if (StyleOf(hWnd) & BS_NOTIFY)
            NotifyParent(hWnd, BN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDBLCLK: {
        const DWORD type = TypeOf(hWnd);
        if (type == BS_GROUPBOX)
            return 0;
        // Radio and owner-drawn buttons report double clicks always, the others with BS_NOTIFY;
        // otherwise the second click is a click like the first.
        if (IsRadioType(type) || type == BS_OWNERDRAW || (StyleOf(hWnd) & BS_NOTIFY)) {
            NotifyParent(hWnd, BN_DBLCLK);
            return 0;
        }
        [[fallthrough]];
    }
    case WM_LBUTTONDOWN:
        if (TypeOf(hWnd) == BS_GROUPBOX)
            return 0;
        if (GetFocus() != hWnd)
            SetFocus(hWnd);
        SetCapture(hWnd);
        s->m_tracking = true;
        SetPushed(hWnd, *s, true);
        return 0;
    case WM_MOUSEMOVE:
        // Dragging off the button lifts it and dragging back presses it again, as long as the
        // press began here.
        if (s->m_tracking)
            SetPushed(hWnd, *s, InsideClient(hWnd, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!s->m_tracking)
            return 0;
        const bool inside = InsideClient(hWnd, lParam);
        // Cleared before the capture is released, so that the WM_CAPTURECHANGED this causes finds
        // nothing left to do.
        s->m_tracking = false;
        SetPushed(hWnd, *s, false);
        if (GetCapture() == hWnd)
            ReleaseCapture();
        // Click comes last, after the button is up and the capture is free, because the parent's
        // handler may open a dialog or move the focus.
        if (inside)
            Click(hWnd, *s);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window took the capture in mid-press: the press is dropped and no click is sent.
        if (s->m_tracking) {
            s->m_tracking = false;
            SetPushed(hWnd, *s, false);
        }
        return 0;
    case WM_KEYDOWN:
        // Bit 30 of lParam is set when the key was already down, so auto-repeat does not start the
        // press again.
        if (wParam == VK_SPACE && !(lParam & 0x40000000) && TypeOf(hWnd) != BS_GROUPBOX) {
            s->m_spaceDown = true;
            SetPushed(hWnd, *s, true);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && s->m_spaceDown) {
            s->m_spaceDown = false;
            SetPushed(hWnd, *s, false);
            Click(hWnd, *s);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == ' ')
            return 0;
        break;
    case BM_GETCHECK:
        return s->m_check;
    case BM_SETCHECK:
        SetCheck(hWnd, *s, static_cast<UINT>(wParam));
        return 0;
    case BM_GETSTATE:
        return s->m_check | (s->m_pushed ? BST_PUSHED : 0) | (s->m_focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(hWnd, *s, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        const LONG style = GetWindowLongA(hWnd, GWL_STYLE);
        // Only the low 16 bits, which hold the button styles, are replaced; WS_ bits such as
        // WS_TABSTOP and WS_GROUP stay. The check value is left as it was.
        SetWindowLongA(hWnd, GWL_STYLE, (style & ~0xFFFF) | static_cast<LONG>(LOWORD(wParam)));
        if (lParam)
            Redraw(hWnd);
        return 0;
    }
    case BM_CLICK:
        if (IsWindowEnabled(hWnd) && TypeOf(hWnd) != BS_GROUPBOX)
            Click(hWnd, *s);
        return 0;
    case BM_GETIMAGE:
        return wParam == s->m_imageType ? reinterpret_cast<LRESULT>(s->m_image) : 0;
    case BM_SETIMAGE: {
        if (wParam != IMAGE_BITMAP && wParam != IMAGE_ICON && wParam != IMAGE_CURSOR)
            return 0;
        HANDLE old = wParam == s->m_imageType ? s->m_image : nullptr;
        // Only the handle is stored. The previous one is returned if its type matches, and neither
        // is destroyed here.
        s->m_image = reinterpret_cast<HANDLE>(lParam);
        s->m_imageType = static_cast<UINT>(wParam == IMAGE_CURSOR ? IMAGE_ICON : wParam);
        Redraw(hWnd);
        return reinterpret_cast<LRESULT>(old);
    }
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterButtonClass()
{
    WNDCLASSA wc{};
    // Without CS_DBLCLKS the second press would arrive as WM_LBUTTONDOWN, and BN_DBLCLK would
    // never be sent.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ButtonProc;
    // Room for the state pointer that WM_NCCREATE stores at offset 0.
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = "Button";
    return RegisterClassA(&wc);
}

} // namespace platform::internal
