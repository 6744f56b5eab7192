// "COMBOBOX": a selection field (an "EDIT" child for CBS_SIMPLE and CBS_DROPDOWN, drawn by the
// layer for CBS_DROPDOWNLIST) over a "ComboLBox" list, which is a popup while dropped or a child
// below the field for CBS_SIMPLE.
//
// A pick in the dropped list notifies CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP; a cancel
// CBN_SELENDCANCEL, CBN_CLOSEUP; opening CBN_DROPDOWN before the list shows.

#include "Controls.h"

namespace platform::internal {
namespace {

// Implements the combo box window class on top of a list window and, in two of the three kinds, a
// subclassed edit child. ComboProc attaches a ComboState to the window, builds the children on
// WM_CREATE and then offers messages to a row of handlers. The items and the current selection
// live in the list, so most CB_ messages become LB_ messages, and SyncField copies the selection
// back to the field. Mouse, keyboard, focus and list notices meet in ShowList, Pick and Cancel,
// which share m_dropped, m_selAtDrop and m_picking and tell the parent in a fixed order.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;

// Created on WM_NCCREATE and released on WM_NCDESTROY. The selection is not kept here: CurSel asks
// the list for it, so there is no second copy to keep in step.
struct ComboState : ControlState
{
    // Null for CBS_DROPDOWNLIST; the code tests this handle to tell a field with an edit from one
    // that PaintField draws itself.
    HWND m_edit = nullptr;
    HWND m_list = nullptr;
    HFONT m_font = nullptr;
    int m_fullHeight = 0;  // the height given at creation: field and dropped list
    // Kept at m_itemHeight + 8 wherever the item height is set: Create, WM_SETFONT and
    // CB_SETITEMHEIGHT. While it is 0, ClampToField leaves sizes alone.
    int m_fieldHeight = 0; // the selection field
    int m_itemHeight = 0;  // of the selection field's item
    // A minimum set by CB_SETDROPPEDWIDTH. The list is never narrower than the field, so 0 means
    // as wide as the field.
    int m_droppedWidth = 0;
    // Changed only by ShowList, which returns early for CBS_SIMPLE, so it stays false for that
    // kind.
    bool m_dropped = false;
    // Covers the combo box and its edit as one, so that moving the focus between them sends the
    // parent no second CBN_SETFOCUS.
    bool m_focus = false;
    bool m_extendedUI = false;
    // The selection Cancel goes back to, and the one Pick compares with to see whether anything
    // changed; -1 is no selection.
    int m_selAtDrop = -1;
    bool m_picking = false; // while the parent hears of a pick from the dropped list
    int m_quiet = 0;        // > 0 while the combo itself writes the edit
    // The edit's own window procedure, which ComboEditProc calls for what it does not take. Null
    // means the edit is not subclassed, or no longer.
    WNDPROC m_editProc = nullptr;
};

// The kind is a two-bit number, not a set of flags: CBS_DROPDOWNLIST (3) has the bits of both
// CBS_SIMPLE (1) and CBS_DROPDOWN (2). Compare the result with ==; testing a single bit would mix
// the kinds up.
DWORD Kind(HWND hWnd)
{
    return StyleOf(hWnd) & 3;
}

int CurSel(const ComboState& s)
{
    return static_cast<int>(SendMessageA(s.m_list, LB_GETCURSEL, 0, 0));
}

// Asks for the length first, because LB_GETTEXT takes no buffer size. An index the list rejects,
// such as -1, gives a negative length and so an empty string. The extra byte is room for the
// terminating null, which the final resize cuts off again.
std::string ItemText(const ComboState& s, int i)
{
    const auto len =
        static_cast<int>(SendMessageA(s.m_list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
    if (len < 0)
        return {};
    std::string text(static_cast<size_t>(len) + 1, '\0');
    SendMessageA(s.m_list, LB_GETTEXT, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(len));
    return text;
}

// An owner-drawn list without CBS_HASSTRINGS holds the caller's values instead of text, so
// SyncField must not ask it for a string. A list that is not owner-drawn holds strings whatever
// that flag says.
bool HasStrings(HWND hWnd)
{
    const DWORD style = StyleOf(hWnd);
    return !(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (style & CBS_HASSTRINGS);
}

/// The field shows the selected item.
void SyncField(HWND hWnd, ComboState& s)
{
    const int sel = CurSel(s);
    if (s.m_edit) {
        // Setting the text makes the edit send EN_UPDATE and EN_CHANGE before the call returns.
        // The raised count stops WM_COMMAND from passing them on as if the user had typed. It is a
        // count and not a flag, so that a nested write cannot end the silence early.
        ++s.m_quiet;
        SetWindowTextA(s.m_edit, sel >= 0 && HasStrings(hWnd) ? ItemText(s, sel).c_str() : "");
        SendMessageA(s.m_edit, EM_SETSEL, 0, -1);
        --s.m_quiet;
    }
    InvalidateRect(hWnd, nullptr, FALSE);
}

// The strip at the right end of the client area that opens the list, for hit testing, for placing
// the edit and for GetComboBoxInfo. In a client area narrower than a scroll bar it shrinks to the
// whole width instead of starting left of it.
RECT ButtonRect(HWND hWnd)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    rc.left = std::max(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL));
    return rc;
}

// Opens or closes the popup list. A call that asks for the present state does nothing, so the
// parent gets one CBN_CLOSEUP even if it closes the list itself while Pick is still notifying it.
void ShowList(HWND hWnd, ComboState& s, bool show)
{
    if (Kind(hWnd) == CBS_SIMPLE || show == s.m_dropped)
        return;
    if (show) {
        NotifyParent(hWnd, CBN_DROPDOWN);
        // The parent may do anything while it handles CBN_DROPDOWN, including destroying the combo
        // box or opening the list by a nested call. IsWindow is tested first so that the state of
        // a destroyed window is not read.
        if (!IsWindow(hWnd) || s.m_dropped)
            return;
        RECT wr{};
        GetWindowRect(hWnd, &wr);
        const int width = std::max(static_cast<int>(wr.right - wr.left), s.m_droppedWidth);
        // The list gets what the creation height leaves below the field, but at least one item and
        // its border. With an item height of 16 the field is 24: a full height of 200 gives a list
        // of 176, while a full height of 24 leaves 0 and gives 18.
        int height = std::max(s.m_fullHeight - s.m_fieldHeight, s.m_itemHeight + 2);
        // Read after CBN_DROPDOWN, since parents often fill the list or set the selection while
        // handling it.
        s.m_selAtDrop = CurSel(s);
        s.m_dropped = true;
        SetWindowPos(s.m_list, HWND_TOPMOST, wr.left, wr.bottom, width, height,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
        if (s.m_selAtDrop >= 0)
            SendMessageA(s.m_list, LB_SETTOPINDEX, static_cast<WPARAM>(s.m_selAtDrop), 0);
        // With the capture, the list also gets mouse messages for points outside it, and so can
        // learn of a click elsewhere.
        SetCapture(s.m_list);
        InvalidateRect(hWnd, nullptr, FALSE);
    } else {
        // Cleared before the list is hidden and the capture released, because both send messages.
        // A Cancel they lead to then finds the list closed and returns, instead of undoing a pick
        // or notifying twice.
        s.m_dropped = false;
        ShowWindow(s.m_list, SW_HIDE);
        if (GetCapture() == s.m_list)
            ReleaseCapture();
        InvalidateRect(hWnd, nullptr, FALSE);
        NotifyParent(hWnd, CBN_CLOSEUP);
    }
}

// Accepts the list's current selection. A drop-down kind updates the field, notifies the parent
// and then closes the list; CBS_SIMPLE has no list to close and returns after its two notices.
// CBN_SELENDOK goes out even if the selection is the one from the opening, but CBN_SELCHANGE then
// does not.
void Pick(HWND hWnd, ComboState& s)
{
    const int sel = CurSel(s);
    const bool changed = sel != s.m_selAtDrop || Kind(hWnd) == CBS_SIMPLE;
    // The field is updated before the parent hears of the pick, so a handler that reads the combo
    // box's text gets the new item.
    if (changed)
        SyncField(hWnd, s);
    if (Kind(hWnd) == CBS_SIMPLE) {
        NotifyParent(hWnd, CBN_SELENDOK);
        NotifyParent(hWnd, CBN_SELCHANGE);
        s.m_selAtDrop = sel;
        return;
    }
    // The pick is made: a parent that ends its use of the box as it hears of it (hides it,
    // takes its focus) does not cancel it.
    s.m_selAtDrop = sel;
    s.m_picking = true;
    if (changed)
        NotifyParent(hWnd, CBN_SELCHANGE);
    NotifyParent(hWnd, CBN_SELENDOK);
    s.m_picking = false;
    ShowList(hWnd, s, false);
    if (s.m_edit)
        SetFocus(s.m_edit);
}

// Closes the list without accepting the choice. It does nothing when the list is closed or a pick
// is being announced, so focus loss and disabling can call it without checking first.
void Cancel(HWND hWnd, ComboState& s)
{
    if (!s.m_dropped || s.m_picking)
        return;
    // Puts back the selection from the opening, before either notice, so the parent already sees
    // the old one when it asks. With -1 the list is left with no selection.
    SendMessageA(s.m_list, LB_SETCURSEL, static_cast<WPARAM>(s.m_selAtDrop), 0);
    NotifyParent(hWnd, CBN_SELENDCANCEL);
    ShowList(hWnd, s, false);
}

/// Moves the selection by keyboard while the list is closed, as a person stepping through it.
void Step(HWND hWnd, ComboState& s, WPARAM vk)
{
    // An empty list has to stop here: with a count of 0, the clamping below would yield index -1
    // for Down and 0 for Up.
    const auto count = static_cast<int>(SendMessageA(s.m_list, LB_GETCOUNT, 0, 0));
    if (count == 0)
        return;
    int sel = CurSel(s);
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        // With nothing selected, either arrow direction starts at the first item rather than
        // counting from -1.
        sel = sel < 0 ? 0 : std::max(0, sel - 1);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        sel = sel < 0 ? 0 : std::min(count - 1, sel + 1);
        break;
    case VK_HOME:
        sel = 0;
        break;
    case VK_END:
        sel = count - 1;
        break;
    case VK_PRIOR:
        // A page is eight items here, clamped at the ends: in a list of 5 with item 2 selected,
        // Page Down asks for 10 and gets 4, and Page Up asks for -6 and gets 0.
        sel = std::max(0, sel - 8);
        break;
    case VK_NEXT:
        sel = std::min(count - 1, sel + 8);
        break;
    default:
        return;
    }
    // At either end a key can leave the selection where it is; returning here spares the parent a
    // CBN_SELCHANGE for no change.
    if (sel == CurSel(s))
        return;
    SendMessageA(s.m_list, LB_SETCURSEL, static_cast<WPARAM>(sel), 0);
    SyncField(hWnd, s);
    NotifyParent(hWnd, CBN_SELCHANGE);
}

/// Keys of the combo box (or of its edit): true when taken.
bool OnKey(HWND hWnd, ComboState& s, WPARAM vk)
{
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
        if (Kind(hWnd) == CBS_SIMPLE)
            return false;
        // The opening key closes the list by accepting the choice; Escape is the key that gives it
        // up.
        if (s.m_dropped)
            Pick(hWnd, s);
        else
            ShowList(hWnd, s, true);
        return true;
    }
    if (s.m_dropped) {
        if (vk == VK_RETURN) {
            Pick(hWnd, s);
            return true;
        }
        if (vk == VK_ESCAPE) {
            Cancel(hWnd, s);
            return true;
        }
        if (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_HOME
            || vk == VK_END) {
            // The focus stays on the field while the list is open, so the list gets its movement
            // keys from here.
            SendMessageA(s.m_list, WM_KEYDOWN, vk, 0);
            return true;
        }
        return false;
    }
    if (vk == VK_DOWN && s.m_extendedUI && Kind(hWnd) != CBS_SIMPLE) {
        ShowList(hWnd, s, true);
        return true;
    }
    // With an edit, Left, Right, Home, End and the page keys are left to it for moving its caret.
    // A CBS_DROPDOWNLIST field has no caret, so there they change the selection.
    if (vk == VK_UP || vk == VK_DOWN
        || (Kind(hWnd) == CBS_DROPDOWNLIST
            && (vk == VK_HOME || vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_LEFT
                || vk == VK_RIGHT))) {
        Step(hWnd, s, vk);
        return true;
    }
    return false;
}

/// Alt+Down and Alt+Up arrive as system keys, since Alt is held: they open and close the list.
bool OnSysKey(HWND hWnd, ComboState& s, WPARAM vk, LPARAM lParam)
{
    // Bit 29 of a key message's lParam is set while Alt is held. The key is handed on as VK_F4,
    // which OnKey treats as the toggle. A real Alt+F4 does not match and keeps its system meaning.
    const bool alt = (lParam & (1 << 29)) != 0;
    return alt && (vk == VK_DOWN || vk == VK_UP) && OnKey(hWnd, s, VK_F4);
}

// Stands in front of the edit's own procedure so that the combo box sees keys first, since the
// edit has the focus while the user types. The state is found through the parent window. Without
// it, or once WM_DESTROY has cleared m_editProc, messages get default handling.
LRESULT CALLBACK ComboEditProc(HWND hEdit, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND combo = GetParent(hEdit);
    auto* s = combo ? StateOf<ComboState>(combo) : nullptr;
    if (!s || !s->m_editProc)
        return DefWindowProcA(hEdit, msg, wParam, lParam);
    StateGuard<ComboState> guard(s);
    // Copied before any key is handled: a key can notify the parent, which may destroy the combo
    // box, and WM_DESTROY clears the member.
    const WNDPROC editProc = s->m_editProc;
    switch (msg) {
    case WM_KEYDOWN:
        if (OnKey(combo, *s, wParam))
            return 0;
        break;
    case WM_SYSKEYDOWN:
        if (OnSysKey(combo, *s, wParam, lParam))
            return 0;
        break;
    case WM_CHAR:
        if (s->m_dropped && (wParam == '\r' || wParam == 0x1B))
            return 0;
        break;
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProcA(editProc, hEdit, msg, wParam, lParam);
        // In a dialog, Enter and Escape would otherwise go to the default and cancel buttons.
        // Asking for all keys while the list is open lets OnKey use them to pick or cancel.
        if (s->m_dropped)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    default:
        break;
    }
    return CallWindowProcA(editProc, hEdit, msg, wParam, lParam);
}

// Measures on a screen DC, so it works before the combo box has drawn anything. The old font is
// selected back before the DC is released, and the result is at least 1, so the field never has a
// zero item height.
int MeasureFieldHeight(HFONT font)
{
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, FontOrDefault(font));
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    return std::max<int>(1, tm.tmHeight);
}

// Places the children inside the client area. The popup list of a drop-down kind is left out, as
// ShowList places it on each opening.
void Layout(HWND hWnd, ComboState& s)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    const int border = 2;
    if (Kind(hWnd) == CBS_SIMPLE) {
        const int field = s.m_fieldHeight;
        if (s.m_edit)
            MoveWindow(s.m_edit, 0, 0, rc.right, field, TRUE);
        MoveWindow(s.m_list, 0, field, rc.right, std::max<int>(0, rc.bottom - field), TRUE);
        return;
    }
    if (s.m_edit) {
        // The edit keeps clear of the sunken edge and the button. With a client area of 120 by 24
        // and a scroll bar width of 17, the button starts at 103 and the edit gets 99 by 20 at (2,
        // 2).
        const RECT button = ButtonRect(hWnd);
        MoveWindow(s.m_edit, border, border, std::max<int>(0, button.left - border * 2),
                   std::max<int>(0, rc.bottom - border * 2), TRUE);
    }
}

/// A drop-down combo box is as high as its field, whatever height it is given: that height is
/// its dropped list's. Taller, its edit would centre the text out of sight of a short parent.
void ClampToField(HWND hWnd, ComboState& s, WINDOWPOS& wp)
{
    if ((wp.flags & SWP_NOSIZE) || Kind(hWnd) == CBS_SIMPLE || s.m_fieldHeight <= 0)
        return;
    // The requested height is remembered for the list before it is replaced. A request for 200
    // with a field of 24 stores 200 and yields a window 24 high, so whoever resizes the window
    // passes the full height, not the visible one.
    s.m_fullHeight = wp.cy;
    wp.cy = s.m_fieldHeight;
}

/// Brings the window to the field's height after the field changed, keeping the list's.
void FitField(HWND hWnd, const ComboState& s)
{
    // Asks for the full height on purpose: the call sends WM_WINDOWPOSCHANGING, where ClampToField
    // stores that height again and cuts the window to the field. Passing m_fieldHeight would
    // overwrite the list's height.
    RECT wr{};
    GetWindowRect(hWnd, &wr);
    SetWindowPos(hWnd, nullptr, 0, 0, wr.right - wr.left, s.m_fullHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaintField(HWND hWnd, HDC hdc, ComboState& s)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    if (Kind(hWnd) == CBS_SIMPLE) {
        return;
    }
    // WM_ERASEBKGND is answered without erasing, so this fill is the field's background.
    HBRUSH brush = ControlColor(hWnd, hdc, s.m_edit ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
    if (brush)
        FillRect(hdc, &rc, brush);
    RECT frame = rc;
    DrawEdge(hdc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // The button is a scroll bar's width inside the field's edge.
    RECT button = frame;
    button.left = std::max(frame.left, frame.right - GetSystemMetrics(SM_CXVSCROLL));
    UINT state = DFCS_SCROLLCOMBOBOX;
    if (s.m_dropped)
        state |= DFCS_PUSHED;
    if (!IsWindowEnabled(hWnd))
        state |= DFCS_INACTIVE;
    DrawFrameControl(hdc, &button, DFC_SCROLL, state);
    if (s.m_edit)
        return;

    RECT item = frame;
    item.right = button.left;
    Inflate(&item, -1, -1);
    const int sel = CurSel(s);
    const DWORD style = StyleOf(hWnd);
    // While the list is open it shows the highlight, so the field drops its own. ShowList
    // invalidates the field on opening and closing for this and for the pushed button.
    const bool focused = s.m_focus && !s.m_dropped;
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hWnd));
        // With no selection the parent gets -1 as an unsigned itemID and 0 as itemData, and must
        // not use that ID as an index. ODS_COMBOBOXEDIT tells it that the field is being drawn,
        // not a row of the list.
        dis.itemID = static_cast<UINT>(sel);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0)
                        | (IsWindowEnabled(hWnd) ? 0 : ODS_DISABLED);
        dis.hwndItem = hWnd;
        dis.hDC = hdc;
        dis.rcItem = item;
        dis.itemData = sel >= 0 ? static_cast<ULONG_PTR>(
                           SendMessageA(s.m_list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0))
                                : 0;
        if (HWND parent = GetParent(hWnd))
            SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    if (focused) {
        FillRect(hdc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!IsWindowEnabled(hWnd)) {
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    }
    if (sel >= 0) {
        const std::string text = ItemText(s, sel);
        HGDIOBJ old = SelectObject(hdc, FontOrDefault(s.m_font));
        const int oldMode = SetBkMode(hdc, TRANSPARENT);
        RECT tr = item;
        tr.left += 2;
        // DT_NOPREFIX shows an ampersand in an item as it is, instead of turning it into an
        // underline.
        DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &tr,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SetBkMode(hdc, oldMode);
        SelectObject(hdc, old);
    }
    if (focused)
        DrawFocusRect(hdc, &item);
}

// The list is made before FitField runs, because ComboProc passes messages to the handlers only
// once m_list is set. The WM_WINDOWPOSCHANGING that FitField causes must reach ClampToField, or
// the window would keep its full height.
void Create(HWND hWnd, ComboState& s, const CREATESTRUCTA& cs)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    s.m_fullHeight = cs.cy;
    s.m_itemHeight = MeasureFieldHeight(s.m_font);
    s.m_fieldHeight = s.m_itemHeight + 8;

    // The list has to sort, draw and store items the way the combo box's style asks, so the CBS_
    // flags are translated one by one; their bit values differ from the LBS_ ones.
    DWORD listStyle = LBS_COMBOBOX | LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
    if (style & CBS_SORT)
        listStyle |= LBS_SORT;
    if (style & CBS_OWNERDRAWFIXED)
        listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE)
        listStyle |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_HASSTRINGS)
        listStyle |= LBS_HASSTRINGS;
    if (style & CBS_NOINTEGRALHEIGHT)
        listStyle |= LBS_NOINTEGRALHEIGHT;
    if (style & CBS_DISABLENOSCROLL)
        listStyle |= LBS_DISABLENOSCROLL;
    const bool simple = (style & 3) == CBS_SIMPLE;
    if (simple)
        s.m_list = CreateWindowExA(0, "ComboLBox", nullptr, listStyle | WS_CHILD | WS_VISIBLE, 0,
                                   s.m_fieldHeight, cs.cx, std::max(0, cs.cy - s.m_fieldHeight),
                                   hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)),
                                   cs.hInstance, hWnd);
    else
        s.m_list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", nullptr,
                                   listStyle | WS_POPUP, 0, 0, cs.cx, 10, hWnd, nullptr,
                                   cs.hInstance, hWnd);
    if ((style & 3) != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT;
        if (style & CBS_AUTOHSCROLL)
            editStyle |= ES_AUTOHSCROLL;
        if (style & CBS_UPPERCASE)
            editStyle |= ES_UPPERCASE;
        if (style & CBS_LOWERCASE)
            editStyle |= ES_LOWERCASE;
        s.m_edit = CreateWindowExA(simple ? WS_EX_CLIENTEDGE : 0, "Edit", cs.lpszName, editStyle, 0,
                                   0, cs.cx, s.m_fieldHeight, hWnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)),
                                   cs.hInstance, nullptr);
        if (s.m_edit)
            s.m_editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
                s.m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboEditProc)));
    }
    // A drop-down combo box is as high as its field; the height it was given is for the list.
    if (!simple)
        FitField(hWnd, s);
    // Needed besides WM_SIZE, which does not come if the window already has the right size, and
    // for CBS_SIMPLE, which skips FitField.
    Layout(hWnd, s);
}

// Results can be returned unchanged because the two message families agree on failures: LB_ERR and
// CB_ERR are both -1, LB_ERRSPACE and CB_ERRSPACE both -2.
LRESULT ForwardToList(ComboState& s, UINT lbMsg, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(s.m_list, lbMsg, wParam, lParam);
}

/// Destruction, painting, size, font, enabling, focus and the edit field's notices.
std::optional<LRESULT> OnWindowMessage(HWND hWnd, ComboState& s, UINT msg, WPARAM wParam,
                                       LPARAM lParam)
{
    switch (msg) {
    case WM_DESTROY:
        // The edit is still alive here, since children are destroyed after their parent's
        // WM_DESTROY. Giving it back its own procedure lets its last messages bypass this combo
        // box's state.
        if (s.m_edit && s.m_editProc)
            SetWindowLongPtrA(s.m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s.m_editProc));
        s.m_editProc = nullptr;
        // A popup is owned, not a child, so it is destroyed explicitly; the list of a CBS_SIMPLE
        // box goes with its parent. IsWindow covers a list that is already gone.
        if (IsWindow(s.m_list) && (GetWindowLongA(s.m_list, GWL_STYLE) & WS_POPUP))
            DestroyWindow(s.m_list);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        // A DC in wParam means the caller wants the field drawn there. BeginPaint and EndPaint are
        // then both skipped, as they belong to the window's own update region.
        HDC hdc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(hWnd, &ps);
        PaintField(hWnd, hdc, s);
        if (!wParam)
            EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_WINDOWPOSCHANGING:
        if (lParam)
            ClampToField(hWnd, s, *reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_SIZE:
        Layout(hWnd, s);
        return 0;
    case WM_SETFONT:
        s.m_font = reinterpret_cast<HFONT>(wParam);
        if (s.m_edit)
            SendMessageA(s.m_edit, WM_SETFONT, wParam, lParam);
        SendMessageA(s.m_list, WM_SETFONT, wParam, lParam);
        // Measuring again replaces a field height set earlier by CB_SETITEMHEIGHT. The window is
        // fitted before the layout, so that the edit is placed in the new client area.
        s.m_itemHeight = MeasureFieldHeight(s.m_font);
        s.m_fieldHeight = s.m_itemHeight + 8;
        if (Kind(hWnd) != CBS_SIMPLE) {
            FitField(hWnd, s);
        }
        Layout(hWnd, s);
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.m_font);
    case WM_ENABLE:
        if (s.m_edit)
            EnableWindow(s.m_edit, static_cast<BOOL>(wParam));
        EnableWindow(s.m_list, static_cast<BOOL>(wParam));
        if (!wParam)
            Cancel(hWnd, s);
        InvalidateRect(hWnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.m_dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
        if (s.m_edit) {
            // The parent is not told here: the edit answers with EN_SETFOCUS, and that case below
            // sends CBN_SETFOCUS.
            SetFocus(s.m_edit);
            return 0;
        }
        if (!s.m_focus) {
            s.m_focus = true;
            InvalidateRect(hWnd, nullptr, FALSE);
            NotifyParent(hWnd, CBN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS: {
        HWND to = reinterpret_cast<HWND>(wParam);
        if (to == s.m_edit || to == s.m_list)
            return 0;
        Cancel(hWnd, s);
        if (s.m_focus) {
            s.m_focus = false;
            InvalidateRect(hWnd, nullptr, FALSE);
            NotifyParent(hWnd, CBN_KILLFOCUS);
        }
        return 0;
    }
    case WM_COMMAND: {
        // From our edit: its notifications become the combo box's.
        if (reinterpret_cast<HWND>(lParam) != s.m_edit || !s.m_edit)
            break;
        switch (HIWORD(wParam)) {
        case EN_CHANGE:
            if (!s.m_quiet)
                NotifyParent(hWnd, CBN_EDITCHANGE);
            break;
        case EN_UPDATE:
            if (!s.m_quiet)
                NotifyParent(hWnd, CBN_EDITUPDATE);
            break;
        case EN_SETFOCUS:
            if (!s.m_focus) {
                s.m_focus = true;
                NotifyParent(hWnd, CBN_SETFOCUS);
            }
            SendMessageA(s.m_edit, EM_SETSEL, 0, -1);
            break;
        case EN_KILLFOCUS: {
            HWND to = GetFocus();
            if (to == hWnd || to == s.m_list)
                break;
            // The list is closed first, so CBN_SELENDCANCEL and CBN_CLOSEUP reach the parent
            // before CBN_KILLFOCUS.
            Cancel(hWnd, s);
            if (s.m_focus) {
                s.m_focus = false;
                NotifyParent(hWnd, CBN_KILLFOCUS);
            }
            break;
        }
        default:
            break;
        }
        return 0;
    }
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The mouse and the keyboard on the closed field.
std::optional<LRESULT> OnInputMessage(HWND hWnd, ComboState& s, UINT msg, WPARAM wParam,
                                      LPARAM lParam)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second press of a quick pair arrives as a double click.
    // Handled like a single one, it toggles the list again instead of being lost.
    case WM_LBUTTONDBLCLK: {
        if (s.m_edit) {
            if (GetFocus() != s.m_edit)
                SetFocus(s.m_edit);
        } else if (GetFocus() != hWnd) {
            SetFocus(hWnd);
        }
        if (Kind(hWnd) == CBS_SIMPLE)
            return 0;
        // The coordinates are signed 16-bit values; without the casts a point left of or above the
        // window would turn into a large positive one.
        const POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const RECT button = ButtonRect(hWnd);
        if (Kind(hWnd) == CBS_DROPDOWNLIST || Contains(button, pt)) {
            if (s.m_dropped)
                Cancel(hWnd, s);
            else
                ShowList(hWnd, s, true);
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (OnKey(hWnd, s, wParam))
            return 0;
        break;
    case WM_SYSKEYDOWN:
        if (OnSysKey(hWnd, s, wParam, lParam))
            return 0;
        break;
    case WM_CHAR:
        // Without an edit, printable characters go to the list, and control characters below 0x20,
        // such as Enter or Tab, are swallowed.
        if (!s.m_edit && wParam >= 0x20) {
            SendMessageA(s.m_list, WM_CHAR, wParam, lParam);
            return 0;
        }
        if (s.m_edit)
            return SendMessageA(s.m_edit, WM_CHAR, wParam, lParam);
        return 0;
    case WM_MOUSEWHEEL:
        if (!s.m_dropped) {
            // One wheel message moves one item, however large its delta; turning away from the
            // user goes up.
            Step(hWnd, s, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? VK_UP : VK_DOWN);
            return 0;
        }
        return SendMessageA(s.m_list, msg, wParam, lParam);
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The field's text and the clipboard.
std::optional<LRESULT> OnTextMessage(HWND hWnd, ComboState& s, UINT msg, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (msg) {
    case WM_SETTEXT:
        if (s.m_edit) {
            // Text set by a program is kept quiet like SyncField's own writes, so CBN_EDITCHANGE
            // is not sent for it.
            ++s.m_quiet;
            const LRESULT r = SendMessageA(s.m_edit, WM_SETTEXT, wParam, lParam);
            --s.m_quiet;
            return r;
        }
        {
            // With no edit there is no free text, so setting the text means selecting the item
            // that matches it in full. The search starts before the first item (-1); if nothing
            // matches, the selection stays and the caller gets CB_ERR.
            const auto i = static_cast<int>(
                SendMessageA(s.m_list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam));
            if (i < 0)
                return CB_ERR;
            SendMessageA(s.m_list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            InvalidateRect(hWnd, nullptr, FALSE);
            return TRUE;
        }
    case WM_GETTEXT:
        if (s.m_edit)
            return SendMessageA(s.m_edit, WM_GETTEXT, wParam, lParam);
        {
            const int sel = CurSel(s);
            return CopyTextOut(sel >= 0 ? ItemText(s, sel) : std::string(), wParam, lParam);
        }
    case WM_GETTEXTLENGTH:
        if (s.m_edit)
            return SendMessageA(s.m_edit, WM_GETTEXTLENGTH, 0, 0);
        {
            const int sel = CurSel(s);
            return sel >= 0 ? static_cast<LRESULT>(ItemText(s, sel).size()) : 0;
        }
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
        return s.m_edit ? SendMessageA(s.m_edit, msg, wParam, lParam) : 0;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// What the dropped list tells of the user's choice.
std::optional<LRESULT> OnListNoticeMessage(HWND hWnd, ComboState& s, UINT msg, WPARAM wParam,
                                           LPARAM lParam)
{
    switch (msg) {
    case kComboListPick:
        // A pick that arrives after a drop-down list has closed is ignored, so the parent gets no
        // second round of notices.
        if (s.m_dropped || Kind(hWnd) == CBS_SIMPLE)
            Pick(hWnd, s);
        return 0;
    case kComboListCancel:
        Cancel(hWnd, s);
        return 0;
    case kComboListSelChange:
        // The field follows the list, but m_selAtDrop is left alone, so a later Cancel can still
        // go back to the selection from the opening.
        SyncField(hWnd, s);
        if (Kind(hWnd) == CBS_SIMPLE)
            NotifyParent(hWnd, CBN_SELENDOK);
        NotifyParent(hWnd, CBN_SELCHANGE);
        return 0;
    case kComboListDblClk:
        if (Kind(hWnd) == CBS_SIMPLE)
            NotifyParent(hWnd, CBN_DBLCLK);
        return 0;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// Items, the current selection and finding a string, passed on to the list.
std::optional<LRESULT> OnItemMessage(HWND hWnd, ComboState& s, UINT msg, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (msg) {
    case CB_ADDSTRING:
        return ForwardToList(s, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
        return ForwardToList(s, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        // Asked before the deletion, since afterwards the list's selection can no longer tell
        // whether the deleted item was the selected one.
        const bool wasSel = CurSel(s) == static_cast<int>(wParam);
        const LRESULT r = ForwardToList(s, LB_DELETESTRING, wParam, lParam);
        if (wasSel)
            InvalidateRect(hWnd, nullptr, FALSE);
        return r;
    }
    case CB_RESETCONTENT:
        ForwardToList(s, LB_RESETCONTENT, 0, 0);
        if (s.m_edit) {
            ++s.m_quiet;
            SetWindowTextA(s.m_edit, "");
            --s.m_quiet;
        }
        InvalidateRect(hWnd, nullptr, FALSE);
        return CB_OKAY;
    case CB_GETCOUNT:
        return ForwardToList(s, LB_GETCOUNT, 0, 0);
    case CB_GETLBTEXT:
        return ForwardToList(s, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return ForwardToList(s, LB_GETTEXTLEN, wParam, lParam);
    case CB_SETITEMDATA:
        return ForwardToList(s, LB_SETITEMDATA, wParam, lParam);
    case CB_GETITEMDATA:
        return ForwardToList(s, LB_GETITEMDATA, wParam, lParam);
    case CB_FINDSTRING:
        return ForwardToList(s, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return ForwardToList(s, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SETCURSEL: {
        const LRESULT r = ForwardToList(s, LB_SETCURSEL, wParam, lParam);
        // A selection set by the program while the list is open becomes the one Cancel restores:
        // opened at 2 and set to 5, Escape leaves 5. It is read back from the list, so that a
        // rejected index is not stored.
        if (s.m_dropped)
            s.m_selAtDrop = CurSel(s);
        SyncField(hWnd, s);
        return r;
    }
    case CB_GETCURSEL:
        return CurSel(s);
    case CB_SELECTSTRING: {
        // LB_FINDSTRING matches the beginning of an item, so "ab" finds "abc". When nothing is
        // found, the selection and the field stay as they were.
        const auto i = static_cast<int>(ForwardToList(s, LB_FINDSTRING, wParam, lParam));
        if (i < 0)
            return CB_ERR;
        ForwardToList(s, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        SyncField(hWnd, s);
        return i;
    }
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The drop-down, the edit selection, item heights and the rest.
std::optional<LRESULT> OnDropDownMessage(HWND hWnd, ComboState& s, UINT msg, WPARAM wParam,
                                         LPARAM lParam)
{
    switch (msg) {
    // Closing this way goes straight to ShowList: the parent gets CBN_CLOSEUP but neither
    // CBN_SELENDOK nor CBN_SELENDCANCEL, and the list's selection is not put back.
    case CB_SHOWDROPDOWN:
        if (wParam)
            ShowList(hWnd, s, true);
        else if (s.m_dropped)
            ShowList(hWnd, s, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s.m_dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc)
            return CB_ERR;
        GetWindowRect(hWnd, rc);
        if (Kind(hWnd) != CBS_SIMPLE) {
            rc->right =
                rc->left + std::max(static_cast<int>(rc->right - rc->left), s.m_droppedWidth);
            // The rectangle covers the field and the list below it, by the same rule as ShowList.
            // With a field of 24 and items of 16 it is 200 high for a full height of 200, and at
            // least 24 + 16 + 2 = 42.
            rc->bottom = rc->top + std::max(s.m_fullHeight, s.m_fieldHeight + s.m_itemHeight + 2);
        }
        return CB_OKAY;
    }
    case CB_SETDROPPEDWIDTH: {
        RECT wr{};
        GetWindowRect(hWnd, &wr);
        s.m_droppedWidth = static_cast<int>(wParam);
        // Returns the width in effect, not the one asked for: 50 on a field 120 wide gives 120.
        // ShowList applies it at the next opening.
        return std::max(static_cast<int>(wr.right - wr.left), s.m_droppedWidth);
    }
    case CB_GETDROPPEDWIDTH: {
        RECT wr{};
        GetWindowRect(hWnd, &wr);
        return std::max(static_cast<int>(wr.right - wr.left), s.m_droppedWidth);
    }
    case CB_LIMITTEXT:
        if (!s.m_edit)
            return CB_ERR;
        SendMessageA(s.m_edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        if (!s.m_edit)
            return CB_ERR;
        return SendMessageA(s.m_edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        if (!s.m_edit)
            return CB_ERR;
        // Both ends come packed in lParam as 16-bit values. The signed casts turn 0xFFFF into -1,
        // which EM_SETSEL needs: 0 and -1 select everything, and a start of -1 removes the
        // selection.
        SendMessageA(s.m_edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                     static_cast<short>(HIWORD(lParam)));
        return TRUE;
    case CB_SETITEMHEIGHT:
        // Index -1 means the selection field, other values mean the list's items. Narrowing to 32
        // bits makes 0xFFFFFFFF and a full-width -1 compare alike in a 64-bit program. A height of
        // 20 makes the field 28; 0 or more than 255 is refused.
        if (static_cast<int>(static_cast<LONG>(wParam)) == -1) {
            if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255)
                return CB_ERR;
            s.m_itemHeight = LOWORD(lParam);
            s.m_fieldHeight = s.m_itemHeight + 8;
            if (Kind(hWnd) != CBS_SIMPLE)
                FitField(hWnd, s);
            Layout(hWnd, s);
            return CB_OKAY;
        }
        return ForwardToList(s, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETITEMHEIGHT:
        if (static_cast<int>(static_cast<LONG>(wParam)) == -1)
            return s.m_itemHeight;
        return ForwardToList(s, LB_GETITEMHEIGHT, wParam, lParam);
    case CB_SETEXTENDEDUI:
        s.m_extendedUI = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return s.m_extendedUI ? TRUE : FALSE;
    case CB_GETTOPINDEX:
        return ForwardToList(s, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX:
        // The list's success value is not passed on; callers get just CB_OKAY or CB_ERR.
        return ForwardToList(s, LB_SETTOPINDEX, wParam, 0) == LB_ERR ? CB_ERR : CB_OKAY;
    case CB_SETHORIZONTALEXTENT:
        ForwardToList(s, LB_SETHORIZONTALEXTENT, wParam, 0);
        return 0;
    case CB_GETHORIZONTALEXTENT:
        return ForwardToList(s, LB_GETHORIZONTALEXTENT, 0, 0);
    case CB_SETLOCALE:
        return ForwardToList(s, LB_SETLOCALE, wParam, 0);
    case CB_GETLOCALE:
        return ForwardToList(s, LB_GETLOCALE, 0, 0);
    case CB_INITSTORAGE:
        return ForwardToList(s, LB_INITSTORAGE, wParam, lParam);
    case CB_DIR:
        return CB_ERR;
    case CB_GETCOMBOBOXINFO:
        return GetComboBoxInfo(hWnd, reinterpret_cast<PCOMBOBOXINFO>(lParam));
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// The state pointer is null until WM_NCCREATE stores it, and some messages arrive before that, so
// they get default handling. Handlers return nullopt for messages they do not know.
LRESULT CALLBACK ComboProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* s = StateOf<ComboState>(hWnd);
    StateGuard<ComboState> guard(s);
    if (msg == WM_NCCREATE) {
        SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(new ComboState));
        // The scroll bars a script gives a combo box are its list's; the closed field has none.
        const LONG style = GetWindowLongA(hWnd, GWL_STYLE);
        SetWindowLongA(hWnd, GWL_STYLE, style & ~(WS_VSCROLL | WS_HSCROLL));
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
        ReleaseState(hWnd, s);
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (!s)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    if (msg == WM_CREATE) {
        Create(hWnd, *s, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
        // Returning -1 makes the window's creation fail. A combo box without its list is of no
        // use, as the handlers send to m_list without testing it.
        return s->m_list ? 0 : -1;
    }
    // Also covers messages that arrive while Create is still making the list.
    if (!s->m_list)
        return DefWindowProcA(hWnd, msg, wParam, lParam);

    static constexpr MessageHandler<ComboState> kHandlers[] = {OnWindowMessage, OnInputMessage,
                                                               OnTextMessage,   OnListNoticeMessage,
                                                               OnItemMessage,   OnDropDownMessage};
    return DispatchToHandlers(kHandlers, hWnd, *s, msg, wParam, lParam);
}

} // namespace

ATOM RegisterComboBoxClass()
{
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ComboProc;
    // Room for the ComboState pointer, which ComboProc stores at offset 0.
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = "ComboBox";
    return RegisterClassA(&wc);
}

} // namespace platform::internal

BOOL GetComboBoxInfo(HWND hwndCombo, PCOMBOBOXINFO pcbi)
{
    using namespace platform::internal;
    char cls[16] = {};
    // The caller must set cbSize beforehand. The class is checked before StateOf, because another
    // class's window does not hold a ComboState. The buffer may cut a long name short, but what is
    // left is still longer than "ComboBox" and cannot match.
    if (!pcbi || pcbi->cbSize != sizeof(COMBOBOXINFO) || !GetClassNameA(hwndCombo, cls, sizeof cls)
        || lstrcmpiA(cls, "ComboBox") != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* s = StateOf<ComboState>(hwndCombo);
    if (!s)
        return FALSE;
    RECT rc{};
    GetClientRect(hwndCombo, &rc);
    pcbi->hwndCombo = hwndCombo;
    // Without an edit, the combo box itself stands for the item window.
    pcbi->hwndItem = s->m_edit ? s->m_edit : hwndCombo;
    pcbi->hwndList = s->m_list;
    if (Kind(hwndCombo) == CBS_SIMPLE) {
        pcbi->rcItem = {0, 0, rc.right, s->m_fieldHeight};
        pcbi->rcButton = {};
        pcbi->stateButton = STATE_SYSTEM_INVISIBLE;
    } else {
        // With a client area of 120 by 24 and a scroll bar width of 17, the button is (103, 2) to
        // (118, 22) and the item (2, 2) to (103, 22), both within the two-pixel edge. The item's
        // right side is taken from the button, so the button is worked out first.
        pcbi->rcButton = ButtonRect(hwndCombo);
        Inflate(&pcbi->rcButton, 0, -2);
        pcbi->rcButton.right -= 2;
        pcbi->rcItem = {2, 2, pcbi->rcButton.left, rc.bottom - 2};
        pcbi->stateButton = s->m_dropped ? STATE_SYSTEM_PRESSED : 0;
    }
    return TRUE;
}
