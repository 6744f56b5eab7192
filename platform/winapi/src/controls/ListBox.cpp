// "LISTBOX" and the "ComboLBox" list of a combo box: drawn by the layer with GDI (owner-drawn
// items through WM_DRAWITEM), driven by the mouse and keyboard messages that reach this procedure.

#include "Controls.h"

#include <algorithm>
#include <vector>

namespace platform::internal {
namespace {

// One row of the list. Which field carries the content depends on HasStrings: a list with strings
// fills m_text on insertion and leaves m_data at 0 until LB_SETITEMDATA, while a list without them
// keeps the caller's value in m_data and m_text stays empty.
struct Item
{
    std::string m_text;
    ULONG_PTR m_data = 0;
    bool m_selected = false;
    // 0 means no height of its own, and ItemHeight then falls back to the list's common height.
    // Only MeasureItem and SetItemHeight set it, both just for LBS_OWNERDRAWVARIABLE.
    UINT m_height = 0; // LBS_OWNERDRAWVARIABLE
};

// Everything a list window remembers between messages. The indices below point into m_items, so
// Insert, Delete and Reset must shift or clear them whenever the items move.
struct ListBoxState : ControlState
{
    std::vector<Item> m_items;
    // -1 when nothing is selected. It must agree with Item::m_selected, which is why SelectSingle
    // changes both together; with multiple selection the flags on the items alone tell what is
    // selected.
    int m_curSel = -1; // single selection
    int m_caret = 0;   // the focus item
    // The fixed end of a range extended with Shift; -1 until a selection sets it, and then MoveTo
    // starts the range at the caret.
    int m_anchor = -1;
    // Index of the first item shown. Scrolling goes by whole items, so the scroll bar position is
    // this same number.
    int m_top = 0;
    // The height of every item that has none of its own, in pixels. It comes from the font, from
    // the parent's WM_MEASUREITEM answer or from LB_SETITEMHEIGHT.
    UINT m_itemHeight = 0;
    int m_horzExtent = 0;
    HFONT m_font = nullptr;
    bool m_focus = false;
    // True from a button press on an item until EndTracking; mouse moves in between drag the
    // selection.
    bool m_tracking = false;
    // Collects changes during a drag so that the parent hears one LBN_SELCHANGE at its end instead
    // of one for each item passed.
    bool m_changedWhileTracking = false;
    HWND m_combo = nullptr; // set for a "ComboLBox"
    LCID m_locale = 0x0409;
    // The WM_SETREDRAW switch. Redraw obeys it, so a caller can add many items without a repaint
    // for each.
    bool m_redraw = true;
    std::string m_typed; // the characters typed in quick succession, searched as one prefix
    DWORD m_typedAt = 0;
};

bool OwnerDraw(DWORD style)
{
    return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
// Tells whether the list owns text or just the caller's values; only owner-drawn lists without
// LBS_HASSTRINGS lack text. It decides how lParam is read when inserting and finding, and what
// LB_GETTEXT copies out, so those places must all ask here.
bool HasStrings(DWORD style)
{
    return !OwnerDraw(style) || (style & LBS_HASSTRINGS);
}
bool MultiSel(DWORD style)
{
    return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}
int Count(const ListBoxState& s)
{
    return static_cast<int>(s.m_items.size());
}
bool Valid(const ListBoxState& s, int i)
{
    return i >= 0 && i < Count(s);
}

/// The id of the control the parent sees: the combo's for a combo's list.
HWND NotifyTarget(HWND hWnd, const ListBoxState& s)
{
    return s.m_combo ? s.m_combo : hWnd;
}

// Focus changes reach the parent whatever the style; the other codes need LBS_NOTIFY. For a
// combo's list this sends nothing, and callers send the kComboList messages to the combo instead.
void Notify(HWND hWnd, const ListBoxState& s, int code)
{
    if (s.m_combo)
        return; // the combo box speaks for its list
    if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS || (StyleOf(hWnd) & LBS_NOTIFY))
        NotifyParent(hWnd, code);
}

// Works for an index out of range too, giving the common height; ItemRect relies on that for item
// 0 of an empty list.
UINT ItemHeight(const ListBoxState& s, int i)
{
    if (!Valid(s, i))
        return s.m_itemHeight;
    return s.m_items[static_cast<size_t>(i)].m_height ? s.m_items[static_cast<size_t>(i)].m_height
                                                      : s.m_itemHeight;
}

int ClientHeight(HWND hWnd)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    return rc.bottom - rc.top;
}

/// Items that fit whole from the top index (at least one).
int VisibleCount(HWND hWnd, const ListBoxState& s)
{
    const int h = ClientHeight(hWnd);
    int y = 0;
    int n = 0;
    for (int i = s.m_top; i < Count(s); ++i) {
        y += static_cast<int>(ItemHeight(s, i));
        if (y > h)
            break;
        ++n;
    }
    // Nothing fitted: either the list is empty or the top item is taller than the window. The
    // count is then estimated from the common height, so an empty list 100 pixels high with
    // 16-pixel items gives 100 / 16 = 6. The test for zero also guards the division.
    if (n == 0 && s.m_itemHeight)
        n = std::max(1, h / static_cast<int>(s.m_itemHeight));
    return std::max(1, n);
}

// Range, page and position are all counted in items, not pixels. Call it after anything that
// changes the item count, the heights, the client size or m_top, since the page comes from
// VisibleCount and depends on them all.
void UpdateScrollBar(HWND hWnd, ListBoxState& s)
{
    const DWORD style = StyleOf(hWnd);
    if (!(style & WS_VSCROLL))
        return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (style & LBS_DISABLENOSCROLL)
        si.fMask |= SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // The range includes its maximum, so ten items run from 0 to 9; an empty list gives 0 to 0.
    si.nMax = std::max(0, Count(s) - 1);
    si.nPage = static_cast<UINT>(VisibleCount(hWnd, s));
    si.nPos = s.m_top;
    SetScrollInfo(hWnd, SB_VERT, &si, TRUE);
}

void Redraw(HWND hWnd, ListBoxState& s)
{
    if (s.m_redraw)
        InvalidateRect(hWnd, nullptr, TRUE);
}

/// The first item of the last page: the lowest top that leaves no room below the last item.
int MaxTop(HWND hWnd, const ListBoxState& s)
{
    const int h = ClientHeight(hWnd);
    int y = 0;
    int top = Count(s);
    // Adds heights from the last item upwards until one no longer fits. With ten items of 16
    // pixels in a window of 50, items 9, 8 and 7 take 48 and item 6 would make 64, so the result
    // is 7.
    while (top > 0) {
        y += static_cast<int>(ItemHeight(s, top - 1));
        if (y > h)
            break;
        --top;
    }
    // If even the last item is taller than the window, the loop stops at once with top equal to
    // the count; this brings it back to the last item. An empty list gives 0.
    return std::min(top, std::max(0, Count(s) - 1));
}

// The one way to scroll. Any value may be passed, as it is clamped between 0 and MaxTop: SB_BOTTOM
// simply passes the item count, and paging up may pass a negative number.
void SetTop(HWND hWnd, ListBoxState& s, int top)
{
    const int maxTop = MaxTop(hWnd, s);
    top = std::clamp(top, 0, std::max(0, std::max(maxTop, 0)));
    if (top > Count(s) - 1)
        top = std::max(0, Count(s) - 1);
    // Nothing is refreshed when the top stays put, so a caller that changed the size or the
    // heights has to update the scroll bar itself, as WM_SIZE does.
    if (top == s.m_top)
        return;
    s.m_top = top;
    UpdateScrollBar(hWnd, s);
    Redraw(hWnd, s);
}

// Scrolls as little as needed: an item above the window becomes the top one, an item below ends up
// as the last that fits.
void EnsureVisible(HWND hWnd, ListBoxState& s, int i)
{
    if (!Valid(s, i))
        return;
    if (i < s.m_top) {
        SetTop(hWnd, s, i);
        return;
    }
    // One item at a time, since heights may differ and VisibleCount has to be taken again for each
    // new top.
    while (i >= s.m_top + VisibleCount(hWnd, s) && s.m_top < i)
        SetTop(hWnd, s, s.m_top + 1);
}

// Gives client coordinates relative to the current top, whether or not the item is in view. With
// m_top 3 and 16-pixel items, item 5 starts at 32 and item 1 at -32.
bool ItemRect(HWND hWnd, const ListBoxState& s, int i, RECT* rc)
{
    // Item 0 of an empty list is accepted and gets a rectangle of the common height; any other
    // index that doesn't exist fails and leaves rc untouched.
    if (!Valid(s, i) && !(i == 0 && Count(s) == 0))
        return false;
    RECT client{};
    GetClientRect(hWnd, &client);
    int y = 0;
    if (i >= s.m_top) {
        for (int k = s.m_top; k < i; ++k)
            y += static_cast<int>(ItemHeight(s, k));
    } else {
        for (int k = i; k < s.m_top; ++k)
            y -= static_cast<int>(ItemHeight(s, k));
    }
    rc->left = client.left;
    // A horizontal extent wider than the window widens the item, never narrows it.
    rc->right = std::max(client.right, static_cast<LONG>(s.m_horzExtent));
    rc->top = y;
    rc->bottom = y + static_cast<int>(ItemHeight(s, i));
    return true;
}

/// The item at client point y, or the nearest one; *outside when the point is past the items.
int ItemAt(HWND hWnd, const ListBoxState& s, int x, int y, bool* outside)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    bool out = x < client.left || x >= client.right || y < 0 || y >= client.bottom;
    if (Count(s) == 0) {
        if (outside)
            *outside = true;
        return 0;
    }
    int index = s.m_top;
    if (y < 0) {
        // Above the window the answer is the item just before the top one, so dragging upwards
        // scrolls back one item per mouse move through EnsureVisible.
        index = std::max(0, s.m_top - 1);
    } else {
        int top = 0;
        // The answer when the point lies below every item. The loop doesn't stop at the window's
        // bottom edge, so a point dragged below the window names a hidden item there, with
        // *outside set, and MoveTo scrolls to it.
        index = Count(s) - 1;
        bool found = false;
        for (int i = s.m_top; i < Count(s); ++i) {
            const int h = static_cast<int>(ItemHeight(s, i));
            if (y < top + h) {
                index = i;
                found = true;
                break;
            }
            top += h;
        }
        if (!found)
            out = true;
    }
    if (outside)
        *outside = out;
    return index;
}

// Moves the caret alone, without selecting or scrolling; callers add EnsureVisible when the item
// has to be in view.
void SetFocusItem(HWND hWnd, ListBoxState& s, int i)
{
    if (s.m_caret == i)
        return;
    s.m_caret = i;
    Redraw(hWnd, s);
}

/// Single selection: select i (or nothing for -1). True when it changed.
bool SelectSingle(HWND hWnd, ListBoxState& s, int i)
{
    // Every index out of range means no selection, so LB_SETCURSEL with -1 or with a stale index
    // clears it.
    if (!Valid(s, i))
        i = -1;
    const bool changed = s.m_curSel != i;
    // The old flag goes before the new one is set, so that at most one item is flagged, also when
    // i is the item already selected.
    if (Valid(s, s.m_curSel))
        s.m_items[static_cast<size_t>(s.m_curSel)].m_selected = false;
    s.m_curSel = i;
    // Clearing the selection leaves the caret where it was.
    if (i >= 0) {
        s.m_items[static_cast<size_t>(i)].m_selected = true;
        s.m_caret = i;
    }
    if (changed)
        Redraw(hWnd, s);
    return changed;
}

/// Multiple selection: sets items [from, to] to sel. True when any changed.
bool SelectRange(HWND hWnd, ListBoxState& s, int from, int to, bool sel)
{
    // Either order is accepted. Selecting all in an empty list passes 0 and -1, which become -1
    // and 0, and the loop below then finds nothing to do.
    if (from > to)
        std::swap(from, to);
    bool changed = false;
    for (int i = std::max(0, from); i <= to && i < Count(s); ++i) {
        Item& it = s.m_items[static_cast<size_t>(i)];
        if (it.m_selected != sel) {
            it.m_selected = sel;
            changed = true;
        }
    }
    if (changed)
        Redraw(hWnd, s);
    return changed;
}

// Orders a new item against the one at index: negative means the new one goes before it. With
// strings the list compares by itself; without them it has to ask the parent through
// WM_COMPAREITEM, as only the parent knows what the values mean. index must be valid.
int Compare(HWND hWnd, const ListBoxState& s, const std::string& text, ULONG_PTR data, int index,
            UINT newId)
{
    const DWORD style = StyleOf(hWnd);
    const Item& it = s.m_items[static_cast<size_t>(index)];
    if (HasStrings(style))
        return CompareItemsNoCase(text, it.m_text);
    COMPAREITEMSTRUCT cis{};
    HWND target = NotifyTarget(hWnd, s);
    cis.CtlType = s.m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
    cis.CtlID = static_cast<UINT>(GetDlgCtrlID(target));
    cis.hwndItem = target;
    cis.itemID1 = newId;
    cis.itemData1 = data;
    cis.itemID2 = static_cast<UINT>(index);
    cis.itemData2 = it.m_data;
    cis.dwLocaleId = s.m_locale;
    HWND parent = GetParent(target);
    // Without a parent to ask, all items count as equal, so new ones go to the end.
    return parent ? static_cast<int>(
               SendMessageA(parent, WM_COMPAREITEM, cis.CtlID, reinterpret_cast<LPARAM>(&cis)))
                  : 0;
}

// Asks the parent for the height of one item, for LBS_OWNERDRAWVARIABLE only. The item must
// already be in m_items, as the parent is given its index and its data or text.
void MeasureItem(HWND hWnd, ListBoxState& s, int index)
{
    const DWORD style = StyleOf(hWnd);
    if (!(style & LBS_OWNERDRAWVARIABLE))
        return;
    Item& it = s.m_items[static_cast<size_t>(index)];
    HWND target = NotifyTarget(hWnd, s);
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = s.m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(target));
    mis.itemID = static_cast<UINT>(index);
    // Offered as the default: a parent that doesn't change it leaves the item at the common
    // height.
    mis.itemHeight = s.m_itemHeight;
    mis.itemData = HasStrings(style) ? reinterpret_cast<ULONG_PTR>(it.m_text.c_str()) : it.m_data;
    RECT rc{};
    GetClientRect(hWnd, &rc);
    mis.itemWidth = static_cast<UINT>(rc.right);
    if (HWND parent = GetParent(target))
        SendMessageA(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // Capped at 255, the limit SetItemHeight also sets. An answer of 0 is stored as 0 and so means
    // the common height.
    it.m_height = std::min<UINT>(mis.itemHeight, 255);
}

// Adds one item and returns its index, or LB_ERR for a position out of range. When sorted is true
// the index passed in is ignored; otherwise -1 appends.
LRESULT Insert(HWND hWnd, ListBoxState& s, int index, LPARAM lParam, bool sorted)
{
    const DWORD style = StyleOf(hWnd);
    Item item;
    if (HasStrings(style))
        item.m_text = TextFromLParam(lParam);
    else
        item.m_data = static_cast<ULONG_PTR>(lParam);
    if (sorted) {
        // After equal items, as Windows places them.
        index = Count(s);
        // Stops at the first item that sorts after the new one. Adding "c" to "a", "c", "e" passes
        // "a" and the equal "c", stops at "e" and gives index 2. The search is right only while
        // the items are in order, which LB_INSERTSTRING doesn't keep.
        for (int i = 0; i < Count(s); ++i) {
            if (Compare(hWnd, s, item.m_text, item.m_data, i, static_cast<UINT>(-1)) < 0) {
                index = i;
                break;
            }
        }
    } else if (index == -1) {
        index = Count(s);
    } else if (index < 0 || index > Count(s)) {
        return LB_ERR;
    }
    s.m_items.insert(s.m_items.begin() + index, std::move(item));
    // Items from index on have moved down by one, so the selection, caret and anchor follow their
    // items. With item 2 selected, inserting at 2 makes it 3; a value of -1 is below any index and
    // stays.
    if (s.m_curSel >= index)
        ++s.m_curSel;
    // The first item put into an empty list leaves the caret at 0, on that item; without the count
    // test it would point past the end.
    if (s.m_caret >= index && Count(s) > 1)
        ++s.m_caret;
    if (s.m_anchor >= index)
        ++s.m_anchor;
    MeasureItem(hWnd, s, index);
    UpdateScrollBar(hWnd, s);
    Redraw(hWnd, s);
    return index;
}

// Tells the parent of an owner-drawn list that an item is going, so that it can free what the
// item's data refers to. It has to run while the item is still in m_items, because itemData is
// read from there.
void SendDeleteItem(HWND hWnd, const ListBoxState& s, int index)
{
    const DWORD style = StyleOf(hWnd);
    if (!OwnerDraw(style))
        return;
    HWND target = NotifyTarget(hWnd, s);
    DELETEITEMSTRUCT dis{};
    dis.CtlType = s.m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(target));
    dis.itemID = static_cast<UINT>(index);
    dis.hwndItem = target;
    dis.itemData = s.m_items[static_cast<size_t>(index)].m_data;
    if (HWND parent = GetParent(target))
        SendMessageA(parent, WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

LRESULT Delete(HWND hWnd, ListBoxState& s, int index)
{
    if (!Valid(s, index))
        return LB_ERR;
    SendDeleteItem(hWnd, s, index);
    s.m_items.erase(s.m_items.begin() + index);
    // Deleting the selected item leaves nothing selected, and no notification is sent. An item
    // selected further down keeps its selection under an index one lower.
    if (s.m_curSel == index)
        s.m_curSel = -1;
    else if (s.m_curSel > index)
        --s.m_curSel;
    // The caret stays on the same item, or on the one that takes the place of a deleted item.
    // Deleting the last one moves it up: with caret 4 and five items, deleting item 4 leaves four
    // and the caret becomes 3.
    if (s.m_caret > index || s.m_caret >= Count(s))
        s.m_caret = std::max(0, s.m_caret - 1);
    if (s.m_anchor >= index)
        s.m_anchor = s.m_anchor == index ? -1 : s.m_anchor - 1;
    if (s.m_top >= Count(s))
        s.m_top = std::max(0, Count(s) - 1);
    UpdateScrollBar(hWnd, s);
    Redraw(hWnd, s);
    return Count(s);
}

// Empties the list and puts every index back to its starting value. The parent first gets
// WM_DELETEITEM for each item, in order, while all are still there. WM_DESTROY uses it too.
void Reset(HWND hWnd, ListBoxState& s)
{
    for (int i = 0; i < Count(s); ++i)
        SendDeleteItem(hWnd, s, i);
    s.m_items.clear();
    s.m_curSel = -1;
    s.m_caret = 0;
    s.m_anchor = -1;
    s.m_top = 0;
    UpdateScrollBar(hWnd, s);
    Redraw(hWnd, s);
}

// Looks through the whole list once, beginning after startAfter and wrapping round, so startAfter
// itself comes last. With five items and startAfter 3 the order is 4, 0, 1, 2, 3. Text is compared
// without regard to case, as a prefix unless exact is set; a list without strings compares raw
// with the items' data instead.
int Find(HWND hWnd, const ListBoxState& s, int startAfter, const std::string& text, bool exact,
         LPARAM raw)
{
    const int n = Count(s);
    if (n == 0)
        return LB_ERR;
    const bool strings = HasStrings(StyleOf(hWnd));
    // Anything out of range, such as the usual -1, starts at item 0.
    const int first = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        const Item& it = s.m_items[static_cast<size_t>(i)];
        if (!strings) {
            if (it.m_data == static_cast<ULONG_PTR>(raw))
                return i;
            continue;
        }
        if (CompareNoCase(it.m_text, text, !exact))
            return i;
    }
    return LB_ERR;
}

// Draws the background and then the items from the top one down. A WM_PAINT and a WM_PRINTCLIENT
// both end up here, so it must draw the whole client area with nothing but the given hdc.
void Paint(HWND hWnd, HDC hdc, ListBoxState& s)
{
    const DWORD style = StyleOf(hWnd);
    RECT client{};
    GetClientRect(hWnd, &client);
    HWND target = NotifyTarget(hWnd, s);
    HBRUSH brush = ControlColor(target, hdc, WM_CTLCOLORLISTBOX);
    // Read back after the parent has answered the colour message, since it may have set its own
    // colours on the hdc. They are needed again for each item, as drawing one changes them.
    const COLORREF textColor = GetTextColor(hdc);
    const COLORREF backColor = GetBkColor(hdc);
    if (brush)
        FillRect(hdc, &client, brush);
    HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(s.m_font));
    const bool enabled = IsWindowEnabled(hWnd) != FALSE;
    HWND parent = GetParent(target);
    for (int i = s.m_top; i < Count(s); ++i) {
        RECT rc{};
        ItemRect(hWnd, s, i, &rc);
        // Tests the item's upper edge, so an item only partly in view at the bottom is still
        // drawn.
        if (rc.top >= client.bottom)
            break;
        const Item& it = s.m_items[static_cast<size_t>(i)];
        const bool focusItem = s.m_focus && i == s.m_caret;
        if (OwnerDraw(style)) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = s.m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
            dis.CtlID = static_cast<UINT>(GetDlgCtrlID(target));
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (it.m_selected ? ODS_SELECTED : 0) | (focusItem ? ODS_FOCUS : 0)
                            | (enabled ? 0 : ODS_DISABLED);
            dis.hwndItem = target; // a combo's items are the combo's
            dis.hDC = hdc;
            dis.rcItem = rc;
            dis.itemData = it.m_data;
            // Set anew for every item, because the parent may have left other colours behind while
            // drawing the one before.
            SetTextColor(hdc, textColor);
            SetBkColor(hdc, backColor);
            if (parent)
                SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        if (it.m_selected) {
            FillRect(hdc, &rc, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            SetBkColor(hdc, GetSysColor(COLOR_HIGHLIGHT));
        } else {
            SetTextColor(hdc, enabled ? textColor : GetSysColor(COLOR_GRAYTEXT));
            SetBkColor(hdc, backColor);
        }
        RECT tr = rc;
        tr.left += 2;
        // The rectangle is already filled, so text must not paint its own background over it. The
        // mode is restored afterwards for whoever owns the hdc.
        const int oldMode = SetBkMode(hdc, TRANSPARENT);
        // DT_NOPREFIX makes an ampersand in an item show as it is instead of underlining the next
        // letter.
        DrawTextA(hdc, it.m_text.c_str(), static_cast<int>(it.m_text.size()), &tr,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX
                      | ((style & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
        SetBkMode(hdc, oldMode);
        // Drawn last, or the item's fill would cover it.
        if (focusItem)
            DrawFocusRect(hdc, &rc);
    }
    SelectObject(hdc, oldFont);
}

/// Moves the caret to i by keyboard or mouse, selecting as the style says; extend is Shift,
/// toggle is Ctrl (extended selection) or Space (multiple selection).
bool MoveTo(HWND hWnd, ListBoxState& s, int i, bool extend, bool toggle)
{
    const DWORD style = StyleOf(hWnd);
    if (!Valid(s, i))
        return false;
    bool changed = false;
    if (!MultiSel(style)) {
        // In a list with single selection, extend and toggle have no effect.
        changed = SelectSingle(hWnd, s, i);
    } else if (style & LBS_EXTENDEDSEL) {
        if (extend) {
            // The first Shift selection begins at the caret's old place, so this must come before
            // m_caret moves below. The anchor then stays: from anchor 2, going to 5 selects 2 to
            // 5, and going on to 1 selects 1 to 2.
            if (s.m_anchor < 0)
                s.m_anchor = s.m_caret;
            const int a = s.m_anchor;
            for (int k = 0; k < Count(s); ++k) {
                // Items outside the range are deselected unless toggle is set, in which case they
                // keep their state and the range is added to them.
                const bool want = (k >= std::min(a, i) && k <= std::max(a, i))
                                  || (toggle && s.m_items[static_cast<size_t>(k)].m_selected);
                if (s.m_items[static_cast<size_t>(k)].m_selected != want) {
                    s.m_items[static_cast<size_t>(k)].m_selected = want;
                    changed = true;
                }
            }
        } else if (toggle) {
            Item& it = s.m_items[static_cast<size_t>(i)];
            it.m_selected = !it.m_selected;
            s.m_anchor = i;
            changed = true;
        } else {
            for (int k = 0; k < Count(s); ++k) {
                const bool want = k == i;
                if (s.m_items[static_cast<size_t>(k)].m_selected != want) {
                    s.m_items[static_cast<size_t>(k)].m_selected = want;
                    changed = true;
                }
            }
            s.m_anchor = i;
        }
    } else if (toggle) { // LBS_MULTIPLESEL
        Item& it = s.m_items[static_cast<size_t>(i)];
        it.m_selected = !it.m_selected;
        changed = true;
    }
    s.m_caret = i;
    EnsureVisible(hWnd, s, i);
    Redraw(hWnd, s);
    return changed;
}

// Turns a key into a target item and moves there with MoveTo. The steps go in order: keys that
// close a combo's list, then the parent's say through WM_VKEYTOITEM, then the list's own handling.
void OnKey(HWND hWnd, ListBoxState& s, WPARAM vk)
{
    const DWORD style = StyleOf(hWnd);
    // While a combo's list is down, Return accepts the selected item; Escape and F4 cancel. The
    // combo decides what follows, so the list changes nothing here.
    if (s.m_combo && (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_F4)) {
        SendMessageA(s.m_combo, vk == VK_RETURN ? kComboListPick : kComboListCancel,
                     static_cast<WPARAM>(s.m_curSel), 0);
        return;
    }
    int caret = s.m_caret;
    if ((style & LBS_WANTKEYBOARDINPUT) && !s.m_combo) {
        const LRESULT r = SendMessageA(GetParent(hWnd), WM_VKEYTOITEM,
                                       MAKEWPARAM(static_cast<WORD>(vk), static_cast<WORD>(caret)),
                                       reinterpret_cast<LPARAM>(hWnd));
        // The parent has dealt with the key completely, so the list must not move as well.
        if (r == -2)
            return;
        if (r >= 0)
            caret = static_cast<int>(r);
    }
    if (Count(s) == 0)
        return;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // One less than a full window, so that one item stays in view as a landmark: with six visible,
    // Page Down moves by five.
    const int page = std::max(1, VisibleCount(hWnd, s) - 1);
    if (!MultiSel(style) && s.m_curSel < 0 && vk != VK_SPACE)
        caret = caret < 0 ? 0 : caret;
    int target = caret;
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        // With nothing selected yet, the first arrow key in either direction goes to item 0
        // instead of moving from the caret.
        target = (!MultiSel(style) && s.m_curSel < 0) ? 0 : caret - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        target = (!MultiSel(style) && s.m_curSel < 0) ? 0 : caret + 1;
        break;
    case VK_PRIOR:
        target = caret - page;
        break;
    case VK_NEXT:
        target = caret + page;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = Count(s) - 1;
        break;
    case VK_SPACE:
        // Space toggles the caret's item by itself in an LBS_MULTIPLESEL list, but needs Ctrl in
        // an extended one. In a list with single selection it does nothing.
        if ((style & LBS_MULTIPLESEL) || ((style & LBS_EXTENDEDSEL) && ctrl)) {
            if (MoveTo(hWnd, s, caret, false, true)) {
                Notify(hWnd, s, LBN_SELCHANGE);
            }
        }
        return;
    default:
        return;
    }
    // At either end the key has no further effect: Up on item 0 gives -1, which becomes 0, and
    // since the selection doesn't change no notification goes out.
    target = std::clamp(target, 0, Count(s) - 1);
    // In an LBS_MULTIPLESEL list keys move the caret without selecting, so the first branch always
    // yields false and nothing is reported.
    const bool changed = (style & LBS_MULTIPLESEL) ? (SetFocusItem(hWnd, s, target), false)
                                                   : MoveTo(hWnd, s, target, shift, false);
    if (style & LBS_MULTIPLESEL)
        EnsureVisible(hWnd, s, target);
    if (changed) {
        if (s.m_combo)
            SendMessageA(s.m_combo, kComboListSelChange, static_cast<WPARAM>(s.m_curSel), 0);
        else
            Notify(hWnd, s, LBN_SELCHANGE);
    }
}

// Selects an item by typing the start of its text. An owner-drawn list without strings has nothing
// to search, so with LBS_WANTKEYBOARDINPUT it asks the parent for an index through WM_CHARTOITEM
// instead.
void OnChar(HWND hWnd, ListBoxState& s, WPARAM ch)
{
    const DWORD style = StyleOf(hWnd);
    if ((style & LBS_WANTKEYBOARDINPUT) && !HasStrings(style) && !s.m_combo) {
        const LRESULT r =
            SendMessageA(GetParent(hWnd), WM_CHARTOITEM,
                         MAKEWPARAM(static_cast<WORD>(ch), static_cast<WORD>(s.m_caret)),
                         reinterpret_cast<LPARAM>(hWnd));
        if (r >= 0 && MoveTo(hWnd, s, static_cast<int>(r), false, false))
            Notify(hWnd, s, LBN_SELCHANGE);
        return;
    }
    // Control characters such as Tab, Return and Backspace arrive as WM_CHAR too and must not
    // become part of the search.
    if (ch < 0x20 || !HasStrings(style))
        return;
    // Characters typed in quick succession spell the start of one item ("5", "0" finds "50");
    // a pause, or a character that spells nothing, starts again from that character.
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps round to 0. With a
    // double-click time of 500 ms, a pause of more than 1000 ms starts a new word.
    if (now - s.m_typedAt > 2 * GetDoubleClickTime())
        s.m_typed.clear();
    s.m_typedAt = now;
    s.m_typed += static_cast<char>(ch);
    int found = LB_ERR;
    if (s.m_typed.size() > 1) {
        // Find begins after the index it is given, so caret - 1 tests the current item first: if
        // "5" went to "50", typing "0" stays there. At caret 0 this passes -1, which also starts
        // at item 0.
        found = Find(hWnd, s, s.m_caret - 1, s.m_typed, false, 0);
        if (found < 0)
            s.m_typed.assign(1, static_cast<char>(ch));
    }
    // A lone character searches from after the caret, so repeating it goes through the items that
    // start with it. Typing "a" twice tries "aa" first; if no item starts so, it falls back to "a"
    // and finds the next one.
    if (found < 0)
        found = Find(hWnd, s, s.m_caret, s.m_typed, false, 0);
    if (found >= 0 && MoveTo(hWnd, s, found, false, false)) {
        if (s.m_combo)
            SendMessageA(s.m_combo, kComboListSelChange, static_cast<WPARAM>(s.m_curSel), 0);
        else
            Notify(hWnd, s, LBN_SELCHANGE);
    }
}

// Starts a press: takes the focus and the capture, and selects the item under the mouse. The
// notification waits for EndTracking.
void OnMouseDown(HWND hWnd, ListBoxState& s, LPARAM lParam, WPARAM keys)
{
    const DWORD style = StyleOf(hWnd);
    // A combo's list must not take the focus, as the combo keeps it while the list is down.
    if (!s.m_combo && GetFocus() != hWnd)
        SetFocus(hWnd);
    bool outside = false;
    // The coordinates are signed: with the mouse captured they can be left of or above the window,
    // and an unsigned reading would turn -1 into 65535.
    const int i = ItemAt(hWnd, s, static_cast<short>(LOWORD(lParam)),
                         static_cast<short>(HIWORD(lParam)), &outside);
    if (s.m_combo && outside) {
        RECT rc{};
        GetClientRect(hWnd, &rc);
        POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // A press beyond the client area closes the combo's list. The blank space below the last
        // item is also outside for ItemAt, but there the list stays open and the press is ignored.
        if (!Contains(rc, pt)) {
            SendMessageA(s.m_combo, kComboListCancel, 0, 0);
            return;
        }
    }
    if (Count(s) == 0 || outside)
        return;
    SetCapture(hWnd);
    s.m_tracking = true;
    s.m_changedWhileTracking = false;
    bool changed = false;
    // With LBS_MULTIPLESEL each click flips the item, whatever keys are held.
    if (style & LBS_MULTIPLESEL)
        changed = MoveTo(hWnd, s, i, false, true);
    else
        changed = MoveTo(hWnd, s, i, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0);
    s.m_changedWhileTracking = changed;
}

// Ends a press, whether by the button coming up (pick is true) or by losing the focus or the
// capture. Only a combo's list looks at pick; an ordinary list reports a changed selection either
// way.
void EndTracking(HWND hWnd, ListBoxState& s, bool pick)
{
    if (!s.m_tracking)
        return;
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED
    // straight back to this window. Still set, it would lead into this function again and report
    // the change twice.
    s.m_tracking = false;
    if (!s.m_combo && GetCapture() == hWnd)
        ReleaseCapture();
    if (s.m_combo) {
        // The combo box closes the list and takes the capture back itself.
        if (pick)
            SendMessageA(s.m_combo, kComboListPick, static_cast<WPARAM>(s.m_curSel), 0);
        // Tested only after the pick message, since the combo may have hidden the list by then. A
        // list that is still visible and not a popup gives the capture up here; a popup keeps it.
        if (GetCapture() == hWnd && IsWindowVisible(hWnd) && (StyleOf(hWnd) & WS_POPUP) == 0)
            ReleaseCapture();
        return;
    }
    if (s.m_changedWhileTracking)
        Notify(hWnd, s, LBN_SELCHANGE);
    s.m_changedWhileTracking = false;
}

// Sets the height of one item in an LBS_OWNERDRAWVARIABLE list, and of all items in any other,
// where index is ignored. Heights outside 1 to 255 are refused.
LRESULT SetItemHeight(HWND hWnd, ListBoxState& s, int index, UINT height)
{
    if (height > 255 || height == 0)
        return LB_ERR;
    if (StyleOf(hWnd) & LBS_OWNERDRAWVARIABLE) {
        if (!Valid(s, index))
            return LB_ERR;
        s.m_items[static_cast<size_t>(index)].m_height = height;
    } else {
        s.m_itemHeight = height;
    }
    UpdateScrollBar(hWnd, s);
    Redraw(hWnd, s);
    return LB_OKAY;
}

// Measures on a screen DC, so no window is needed. The old font goes back in before the DC is
// released, and the result is at least 1, which keeps the common height usable as a divisor.
UINT FontHeight(HFONT font)
{
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, FontOrDefault(font));
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    return static_cast<UINT>(std::max<LONG>(1, tm.tmHeight));
}

/// Creation, destruction, painting, size, font and focus.
std::optional<LRESULT> OnWindowMessage(HWND hWnd, ListBoxState& s, UINT msg, WPARAM wParam,
                                       LPARAM lParam)
{
    const DWORD style = StyleOf(hWnd);
    switch (msg) {
    case WM_CREATE: {
        s.m_itemHeight = FontHeight(s.m_font);
        // A fixed height is asked for once, here; a list with varying heights asks for each item
        // in MeasureItem. m_combo was already set in WM_NCCREATE, so the question goes to the
        // right parent.
        if (style & LBS_OWNERDRAWFIXED) {
            HWND target = NotifyTarget(hWnd, s);
            MEASUREITEMSTRUCT mis{};
            mis.CtlType = s.m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
            mis.CtlID = static_cast<UINT>(GetDlgCtrlID(target));
            mis.itemHeight = s.m_itemHeight;
            if (HWND parent = GetParent(target))
                SendMessageA(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
            // An answer of 0 is ignored and the font's height stays.
            if (mis.itemHeight > 0)
                s.m_itemHeight = std::min<UINT>(mis.itemHeight, 255);
        }
        UpdateScrollBar(hWnd, s);
        return 0;
    }
    case WM_DESTROY:
        // Done while the window still exists, so the parent can handle each WM_DELETEITEM. The
        // state itself is freed later, in WM_NCDESTROY.
        Reset(hWnd, s);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        // A caller may pass its own DC in wParam. It is then drawn on directly, without BeginPaint
        // and EndPaint, which belong together.
        HDC hdc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(hWnd, &ps);
        Paint(hWnd, hdc, s);
        if (!wParam)
            EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(hWnd, reinterpret_cast<HDC>(wParam), s);
        return 0;
    case WM_ERASEBKGND:
        // Says the background is done, because Paint fills the whole client area itself; erasing
        // first would only add flicker.
        return 1;
    case WM_SIZE:
        // Grown, the list scrolls back so that no room is left empty below its last item.
        SetTop(hWnd, s, s.m_top);
        // Needed even though SetTop updates the bar: it returns early if the top didn't move,
        // while the page size has changed with the window.
        UpdateScrollBar(hWnd, s);
        break;
    case WM_SETREDRAW:
        s.m_redraw = wParam != 0;
        // What changed in the meantime wasn't recorded, so everything is repainted.
        if (s.m_redraw)
            InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        s.m_font = reinterpret_cast<HFONT>(wParam);
        // Owner-drawn items keep the height their parent chose.
        if (!OwnerDraw(style))
            s.m_itemHeight = FontHeight(s.m_font);
        UpdateScrollBar(hWnd, s);
        if (LOWORD(lParam))
            Redraw(hWnd, s);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.m_font);
    case WM_ENABLE:
        Redraw(hWnd, s);
        return 0;
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys and characters for its own navigation, so that
        // OnKey and OnChar get them.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        s.m_focus = true;
        Redraw(hWnd, s);
        Notify(hWnd, s, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s.m_focus = false;
        // Comes before the focus notification, so a parent hears about a selection changed in an
        // unfinished drag first and LBN_KILLFOCUS after it.
        EndTracking(hWnd, s, false);
        Redraw(hWnd, s);
        Notify(hWnd, s, LBN_KILLFOCUS);
        return 0;
    default:
        return std::nullopt;
    }
    // Reached by a break, as from WM_SIZE: the default procedure still gets the message. Returning
    // nullopt instead says that it wasn't handled here.
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The mouse, the keyboard and scrolling.
std::optional<LRESULT> OnInputMessage(HWND hWnd, ListBoxState& s, UINT msg, WPARAM wParam,
                                      LPARAM lParam)
{
    const DWORD style = StyleOf(hWnd);
    switch (msg) {
    case WM_LBUTTONDOWN:
        OnMouseDown(hWnd, s, lParam, wParam);
        return 0;
    case WM_MOUSEMOVE:
        // An LBS_MULTIPLESEL list doesn't drag, since each item passed would be flipped.
        if (s.m_tracking && !(style & LBS_MULTIPLESEL)) {
            bool outside = false;
            const int i = ItemAt(hWnd, s, static_cast<short>(LOWORD(lParam)),
                                 static_cast<short>(HIWORD(lParam)), &outside);
            if (i != s.m_caret || (!MultiSel(style) && i != s.m_curSel)) {
                // In an extended list the drag acts like Shift and stretches the range from the
                // anchor set by the press.
                if (MoveTo(hWnd, s, i, (style & LBS_EXTENDEDSEL) != 0, false))
                    s.m_changedWhileTracking = true;
            }
        } else if (s.m_combo && !s.m_tracking) {
            // A dropped list follows the mouse.
            bool outside = false;
            const int i = ItemAt(hWnd, s, static_cast<short>(LOWORD(lParam)),
                                 static_cast<short>(HIWORD(lParam)), &outside);
            if (!outside)
                SelectSingle(hWnd, s, i);
        }
        return 0;
    case WM_LBUTTONUP:
        EndTracking(hWnd, s, true);
        return 0;
    case WM_CAPTURECHANGED:
        // The capture went from this window to itself, so nothing was lost.
        if (reinterpret_cast<HWND>(lParam) == hWnd)
            return 0;
        if (s.m_tracking)
            EndTracking(hWnd, s, false);
        else if (s.m_combo && (style & WS_POPUP))
            SendMessageA(s.m_combo, kComboListCancel, 0, 0);
        return 0;
    case WM_MOUSEACTIVATE:
        if (s.m_combo)
            return MA_NOACTIVATE; // the combo box keeps the focus while its list is down
        break;
    case WM_LBUTTONDBLCLK:
        if (s.m_combo) {
            // The second press of a double click arrives as this message and not as
            // WM_LBUTTONDOWN, so the press is handled here before the combo hears of the double
            // click.
            OnMouseDown(hWnd, s, lParam, wParam);
            SendMessageA(s.m_combo, kComboListDblClk, 0, 0);
            return 0;
        }
        {
            bool outside = false;
            ItemAt(hWnd, s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                   &outside);
            if (!outside)
                Notify(hWnd, s, LBN_DBLCLK);
        }
        return 0;
    case WM_MOUSEWHEEL: {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        // Three items per notch: a delta of 120 gives 1 * 3 and scrolls up by three, -240 scrolls
        // down by six. SetTop keeps the result in range.
        SetTop(hWnd, s, s.m_top - delta / WHEEL_DELTA * 3);
        return 0;
    }
    case WM_VSCROLL: {
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            SetTop(hWnd, s, s.m_top - 1);
            break;
        case SB_LINEDOWN:
            SetTop(hWnd, s, s.m_top + 1);
            break;
        case SB_PAGEUP:
            SetTop(hWnd, s, s.m_top - VisibleCount(hWnd, s));
            break;
        case SB_PAGEDOWN:
            SetTop(hWnd, s, s.m_top + VisibleCount(hWnd, s));
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb position is an item index already, because UpdateScrollBar sets the range
            // in items.
            SetTop(hWnd, s, static_cast<short>(HIWORD(wParam)));
            break;
        case SB_TOP:
            SetTop(hWnd, s, 0);
            break;
        case SB_BOTTOM:
            SetTop(hWnd, s, Count(s));
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_KEYDOWN:
        OnKey(hWnd, s, wParam);
        return 0;
    case WM_CHAR:
        OnChar(hWnd, s, wParam);
        return 0;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// Items: adding, deleting, reading and finding them, and their data.
std::optional<LRESULT> OnItemMessage(HWND hWnd, ListBoxState& s, UINT msg, WPARAM wParam,
                                     LPARAM lParam)
{
    const DWORD style = StyleOf(hWnd);
    switch (msg) {
    case LB_ADDSTRING:
        return Insert(hWnd, s, -1, lParam, (style & LBS_SORT) != 0);
    case LB_INSERTSTRING:
        // Never sorted, even with LBS_SORT: the caller's position counts, with -1 for the end.
        return Insert(hWnd, s, static_cast<int>(static_cast<LONG>(wParam)), lParam, false);
    case LB_DELETESTRING:
        return Delete(hWnd, s, static_cast<int>(wParam));
    case LB_RESETCONTENT:
        Reset(hWnd, s);
        return 0;
    case LB_GETCOUNT:
        return Count(s);
    case LB_GETTEXT: {
        const int i = static_cast<int>(wParam);
        if (!Valid(s, i))
            return LB_ERR;
        const Item& it = s.m_items[static_cast<size_t>(i)];
        // Without strings the item's value itself is copied out, and its size in bytes is returned
        // in place of a text length.
        if (!HasStrings(style)) {
            if (lParam)
                std::memcpy(reinterpret_cast<void*>(lParam), &it.m_data, sizeof it.m_data);
            return sizeof(ULONG_PTR);
        }
        if (auto* out = reinterpret_cast<char*>(lParam)) {
            // Copies the terminating zero as well, so the caller's buffer needs room for
            // LB_GETTEXTLEN plus one. The returned length leaves the zero out.
            std::memcpy(out, it.m_text.c_str(), it.m_text.size() + 1);
        }
        return static_cast<LRESULT>(it.m_text.size());
    }
    case LB_GETTEXTLEN: {
        const int i = static_cast<int>(wParam);
        if (!Valid(s, i))
            return LB_ERR;
        return HasStrings(style)
                   ? static_cast<LRESULT>(s.m_items[static_cast<size_t>(i)].m_text.size())
                   : static_cast<LRESULT>(sizeof(ULONG_PTR));
    }
    case LB_SETITEMDATA: {
        const auto i = static_cast<int>(static_cast<LONG>(wParam));
        // An index of -1 sets the data of every item at once.
        if (i == -1) {
            for (Item& it : s.m_items)
                it.m_data = static_cast<ULONG_PTR>(lParam);
            return LB_OKAY;
        }
        if (!Valid(s, i))
            return LB_ERR;
        s.m_items[static_cast<size_t>(i)].m_data = static_cast<ULONG_PTR>(lParam);
        return LB_OKAY;
    }
    case LB_GETITEMDATA: {
        const int i = static_cast<int>(wParam);
        if (!Valid(s, i))
            return LB_ERR;
        return static_cast<LRESULT>(s.m_items[static_cast<size_t>(i)].m_data);
    }
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The selection, and finding a string to select.
std::optional<LRESULT> OnSelectionMessage(HWND hWnd, ListBoxState& s, UINT msg, WPARAM wParam,
                                          LPARAM lParam)
{
    const DWORD style = StyleOf(hWnd);
    switch (msg) {
    case LB_SETCURSEL: {
        if (MultiSel(style))
            return LB_ERR;
        s.m_typed.clear(); // a selection from outside ends the word being typed
        const auto i = static_cast<int>(static_cast<LONG>(wParam));
        SelectSingle(hWnd, s, i);
        if (Valid(s, i)) {
            EnsureVisible(hWnd, s, i);
            return i;
        }
        // Also the result for -1, although the selection has then been cleared as asked.
        return LB_ERR;
    }
    case LB_GETCURSEL:
        if (MultiSel(style))
            return Count(s) ? s.m_caret : LB_ERR;
        return s.m_curSel;
    case LB_SETSEL: {
        if (!MultiSel(style))
            return LB_ERR;
        // Here the index comes in lParam and the new state in wParam, the other way round from
        // most list messages. An index of -1 means every item.
        const auto i = static_cast<int>(static_cast<LONG>(lParam));
        if (i == -1) {
            SelectRange(hWnd, s, 0, Count(s) - 1, wParam != 0);
            return LB_OKAY;
        }
        if (!Valid(s, i))
            return LB_ERR;
        SelectRange(hWnd, s, i, i, wParam != 0);
        // Only selecting moves the caret and the anchor; deselecting an item leaves both alone.
        if (wParam) {
            s.m_caret = i;
            s.m_anchor = i;
        }
        return LB_OKAY;
    }
    case LB_GETSEL: {
        const int i = static_cast<int>(wParam);
        if (!Valid(s, i))
            return LB_ERR;
        return s.m_items[static_cast<size_t>(i)].m_selected ? 1 : 0;
    }
    case LB_GETSELCOUNT:
        if (!MultiSel(style))
            return LB_ERR;
        return std::count_if(s.m_items.begin(), s.m_items.end(),
                             [](const Item& it) { return it.m_selected; });
    case LB_GETSELITEMS: {
        if (!MultiSel(style))
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        const int max = static_cast<int>(wParam);
        int n = 0;
        // Fills the caller's array in ascending order and stops at its size; a null array gives 0.
        for (int i = 0; i < Count(s) && n < max && out; ++i)
            if (s.m_items[static_cast<size_t>(i)].m_selected)
                out[n++] = i;
        return n;
    }
    case LB_SELITEMRANGE:
        if (!MultiSel(style))
            return LB_ERR;
        SelectRange(hWnd, s, LOWORD(lParam), HIWORD(lParam), wParam != 0);
        return LB_OKAY;
    case LB_SELITEMRANGEEX: {
        if (!MultiSel(style))
            return LB_ERR;
        const auto first = static_cast<int>(static_cast<LONG>(wParam));
        const auto last = static_cast<int>(lParam);
        // A reversed range deselects.
        SelectRange(hWnd, s, first, last, first <= last);
        return LB_OKAY;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        // lParam is passed twice: as text for a list with strings, and raw for one without, where
        // it is compared with the items' data.
        return Find(hWnd, s, static_cast<int>(static_cast<LONG>(wParam)),
                    HasStrings(style) ? TextFromLParam(lParam) : std::string(),
                    msg == LB_FINDSTRINGEXACT, lParam);
    case LB_SELECTSTRING: {
        const int i =
            Find(hWnd, s, static_cast<int>(static_cast<LONG>(wParam)),
                 HasStrings(style) ? TextFromLParam(lParam) : std::string(), false, lParam);
        if (i < 0)
            return LB_ERR;
        if (MultiSel(style))
            return LB_ERR;
        SelectSingle(hWnd, s, i);
        EnsureVisible(hWnd, s, i);
        return i;
    }
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The top index, item rectangles and heights, the caret and the anchor, extents and the rest.
std::optional<LRESULT> OnViewMessage(HWND hWnd, ListBoxState& s, UINT msg, WPARAM wParam,
                                     LPARAM lParam)
{
    const DWORD style = StyleOf(hWnd);
    switch (msg) {
    case LB_SETTOPINDEX: {
        const int i = static_cast<int>(wParam);
        if (!Valid(s, i) && !(i == 0 && Count(s) == 0))
            return LB_ERR;
        SetTop(hWnd, s, i);
        return LB_OKAY;
    }
    case LB_GETTOPINDEX:
        return s.m_top;
    case LB_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc || !ItemRect(hWnd, s, static_cast<int>(wParam), rc))
            return LB_ERR;
        return LB_OKAY;
    }
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        const int i = ItemAt(hWnd, s, static_cast<short>(LOWORD(lParam)),
                             static_cast<short>(HIWORD(lParam)), &outside);
        // The index is in the low word, and the high word is 1 when the point isn't on an item.
        return MAKELONG(static_cast<WORD>(i), outside ? 1 : 0);
    }
    case LB_SETITEMHEIGHT:
        return SetItemHeight(hWnd, s, static_cast<int>(wParam), LOWORD(lParam));
    case LB_GETITEMHEIGHT: {
        const int i = static_cast<int>(wParam);
        if ((style & LBS_OWNERDRAWVARIABLE) && !Valid(s, i))
            return LB_ERR;
        // For fixed heights any index gives the common height, since no item has one of its own.
        return ItemHeight(s, i);
    }
    case LB_SETCARETINDEX: {
        const int i = static_cast<int>(wParam);
        if (!Valid(s, i))
            return LB_ERR;
        // Moves the caret only; the selection stays as it is.
        SetFocusItem(hWnd, s, i);
        EnsureVisible(hWnd, s, i);
        return LB_OKAY;
    }
    case LB_GETCARETINDEX:
        return Count(s) ? s.m_caret : 0;
    case LB_SETANCHORINDEX: {
        const int i = static_cast<int>(wParam);
        if (!Valid(s, i))
            return LB_ERR;
        s.m_anchor = i;
        return LB_OKAY;
    }
    case LB_GETANCHORINDEX:
        return s.m_anchor;
    case LB_SETHORIZONTALEXTENT:
        s.m_horzExtent = static_cast<int>(wParam);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return s.m_horzExtent;
    case LB_SETTABSTOPS:
        return (style & LBS_USETABSTOPS) ? TRUE : FALSE;
    case LB_SETCOLUMNWIDTH:
        return 0;
    case LB_INITSTORAGE:
        s.m_items.reserve(s.m_items.size() + wParam);
        return static_cast<LRESULT>(s.m_items.capacity());
    case LB_SETCOUNT:
        return LB_ERR; // only for LBS_NODATA, which is not offered
    case LB_SETLOCALE: {
        const LCID old = s.m_locale;
        // Goes out in WM_COMPAREITEM for the parent to use; this code doesn't pass it to its own
        // string comparison.
        s.m_locale = static_cast<LCID>(wParam);
        return old;
    }
    case LB_GETLOCALE:
        return s.m_locale;
    case LB_DIR:
    case LB_ADDFILE:
        return LB_ERR;
    case LB_GETLISTBOXINFO:
        return VisibleCount(hWnd, s);
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// The window procedure of both classes. It ties the state's life to the window: created in
// WM_NCCREATE, released in WM_NCDESTROY, and handed to the message handlers in between.
LRESULT CALLBACK ListBoxProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* s = StateOf<ListBoxState>(hWnd);
    StateGuard<ListBoxState> guard(s);
    if (msg == WM_NCCREATE) {
        auto* st = new ListBoxState;
        SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(st));
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // For a combo's list the creation parameter is the combo's window. It has to be stored
        // now, as WM_CREATE already sends messages that depend on it.
        if (cs && (cs->style & LBS_COMBOBOX))
            st->m_combo = static_cast<HWND>(cs->lpCreateParams);
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
        ReleaseState(hWnd, s);
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when there is no
    // state yet.
    if (!s)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    // No message appears in two handlers, so their order doesn't affect the result. A new case
    // should keep it that way.
    static constexpr MessageHandler<ListBoxState> kHandlers[] = {
        OnWindowMessage, OnInputMessage, OnItemMessage, OnSelectionMessage, OnViewMessage};
    return DispatchToHandlers(kHandlers, hWnd, *s, msg, wParam, lParam);
}

} // namespace

// Registers both classes with the same procedure; the LBS_COMBOBOX style at creation, not the
// class name, makes a list belong to a combo. The atom returned is that of "ListBox".
ATOM RegisterListBoxClass()
{
    WNDCLASSA wc{};
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all, and with it LBN_DBLCLK.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ListBoxProc;
    // Room for the pointer to the state, which WM_NCCREATE stores at offset 0.
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = "ListBox";
    ATOM atom = RegisterClassA(&wc);
    // CS_SAVEBITS suits a list that drops down for a moment: the system may keep what lies beneath
    // and put it back without a repaint.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpszClassName = "ComboLBox";
    RegisterClassA(&wc);
    return atom;
}

} // namespace platform::internal
