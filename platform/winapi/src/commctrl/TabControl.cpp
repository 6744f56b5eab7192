// "SysTabControl32": a row (or rows) of tabs or buttons over a display area, drawn by the layer
// with GDI; owner-drawn tabs through WM_DRAWITEM.

#include "../controls/Controls.h"
#include "CommonControls.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::internal {
namespace {

// The minimum for measured tabs until TCM_SETMINTABWIDTH sets another; fixed-width tabs ignore it.
constexpr int kMinTabWidth = 16;
constexpr int kDefaultFixedWidth = 96;

// The text, image, parameter and state come from the parent through SetItem. The rectangle and row
// are results of Layout and are out of date after any change to the tabs, font, images or sizes
// until it runs again.
struct TabItem
{
    std::string m_text;
    int m_image = -1;
    LPARAM m_lParam = 0;
    DWORD m_state = 0;
    RECT m_rect{}; // laid out by Layout, in client coordinates
    int m_row = 0;
};

struct TabState : ControlState
{
    std::vector<TabItem> m_items;
    // -1 when no tab is selected. With TCS_BUTTONS the focus can move by TCM_SETCURFOCUS without
    // the selection, so the two indexes are kept apart.
    int m_cur = -1;
    int m_focus = -1;
    HWND m_notify = nullptr;
    HFONT m_font = nullptr;
    // Borrowed from the parent: replacing the list hands the old one back, and WM_DESTROY leaves
    // it alone.
    HIMAGELIST m_images = nullptr;
    HWND m_toolTips = nullptr;
    bool m_ownTips = false;  // made for TCS_TOOLTIPS, so destroyed with the control
    int m_toolCount = 0;     // tools of m_toolTips that stand for tabs (ids 0 .. count - 1)
    HWND m_scroll = nullptr; // the arrows of single-line tabs wider than the control
    int m_first = 0;         // first tab shown while scrolled
    SIZE m_itemSize{0, 0};   // TCM_SETITEMSIZE; 0 means measured
    // The horizontal padding goes on both sides of a tab's content and again between icon and
    // text; the vertical one goes above and below.
    SIZE m_padding{6, 3};
    // Written by Layout, as is m_rowHeight; BandExtent and TCM_GETROWCOUNT rely on the values of
    // its last run. For vertical tabs a row is a column.
    int m_rows = 0;
    int m_rowHeight = 0;
    // Negative means the default, kMinTabWidth.
    int m_minWidth = -1;
    // Cleared by WM_SETREDRAW to hold back repaints; Layout still runs meanwhile, so the
    // rectangles stay right.
    bool m_redraw = true;
};

bool Valid(const TabState& s, int i)
{
    return i >= 0 && i < static_cast<int>(s.m_items.size());
}

void Redraw(HWND hWnd, const TabState& s)
{
    if (s.m_redraw)
        InvalidateRect(hWnd, nullptr, TRUE);
}

// Gives 0 by 0 without an image list or when the list can't tell its size. Callers take a width
// above 0 as the sign that icons can be drawn.
SIZE IconSize(const TabState& s)
{
    int cx = 0, cy = 0;
    if (!s.m_images || !ImageList_GetIconSize(s.m_images, &cx, &cy))
        cx = cy = 0;
    return {cx, cy};
}

// A height from TCM_SETITEMSIZE wins. Otherwise the taller of text line and icon decides: a line
// of 13 with padding 3 gives 19. For vertical tabs this is the width of a column.
int RowHeight(const TabState& s)
{
    if (s.m_itemSize.cy > 0)
        return s.m_itemSize.cy;
    return std::max<int>(LineHeight(s.m_font), IconSize(s).cy) + 2 * s.m_padding.cy;
}

int TabWidth(HWND hWnd, const TabState& s, const TabItem& item)
{
    const DWORD style = StyleOf(hWnd);
    if (style & TCS_FIXEDWIDTH)
        return s.m_itemSize.cx > 0 ? s.m_itemSize.cx : kDefaultFixedWidth;
    const SIZE icon = IconSize(s);
    // With padding 6, a text of 40 and an icon of 16 make 12 + 40 + 16 + 6 = 74; an icon alone
    // makes 28, as there is no text to keep apart from it. For vertical tabs this is the length
    // down the edge.
    int w = 2 * s.m_padding.cx + TextWidth(s.m_font, item.m_text);
    if (item.m_image >= 0 && icon.cx > 0)
        w += icon.cx + (item.m_text.empty() ? 0 : s.m_padding.cx);
    return std::max(w, s.m_minWidth >= 0 ? s.m_minWidth : kMinTabWidth);
}

void Layout(HWND hWnd, TabState& s);

// Tabs before the first shown one keep their place in m_items and have rectangles shifted off to
// the left, so drawing and tools must skip them by this test.
bool Shown(const TabState& s, int i)
{
    return i >= s.m_first;
}

/// Single-line tabs wider than the control get an up-down pair at the right end; the row then
/// starts at the first shown tab and may scroll until the last tab is in view.
void ScrollRow(HWND hWnd, TabState& s, const RECT& client, int rowWidth)
{
    // Called from the middle of Layout, while left and right hold each tab's place along the row
    // and top and bottom are still 0. m_rowHeight must already be set, as the arrow pair is two
    // row heights wide.
    const int arrows = 2 * s.m_rowHeight;
    const bool overflow = !s.m_items.empty() && rowWidth > client.right - 2;
    if (!overflow) {
        s.m_first = 0;
        // The member is null before the window goes, so a message that arrives during
        // DestroyWindow doesn't find the dying arrows.
        if (s.m_scroll)
            DestroyWindow(std::exchange(s.m_scroll, nullptr));
        return;
    }
    const int room = client.right - arrows - 2;
    const int last = static_cast<int>(s.m_items.size()) - 1;
    const LONG rowEnd = s.m_items.back().m_rect.right;
    // Steps back from the last tab while the tabs from there to the end still fit left of the
    // arrows. With five tabs of 60, a control 200 wide and rows of 19, the room is 160: the last
    // two take 120 and the last three 180, so scrolling stops at index 3.
    int maxFirst = last;
    while (maxFirst > 0
           && rowEnd - s.m_items[static_cast<size_t>(maxFirst - 1)].m_rect.left <= room)
        --maxFirst;
    // Callers may set m_first to any number and rely on this clamp; EnsureVisible notices the
    // row's end by it.
    s.m_first = std::clamp(s.m_first, 0, maxFirst);
    // Brings the first shown tab to x = 2, where an unscrolled row starts. Tabs before it get
    // smaller or negative coordinates.
    const LONG shift = s.m_items[static_cast<size_t>(s.m_first)].m_rect.left - 2;
    for (TabItem& item : s.m_items) {
        item.m_rect.left -= shift;
        item.m_rect.right -= shift;
    }
    // Made at 0, 0; Layout moves the arrows to their place once the row is done.
    if (!s.m_scroll)
        s.m_scroll = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_HORZ, 0, 0,
                                     arrows, s.m_rowHeight, hWnd, nullptr, nullptr, nullptr);
    if (s.m_scroll) {
        // The arrows count in tabs, not pixels, so the position they report in WM_HSCROLL is the
        // new m_first.
        SendMessageA(s.m_scroll, UDM_SETRANGE32, 0, maxFirst);
        SendMessageA(s.m_scroll, UDM_SETPOS32, 0, s.m_first);
    }
}

/// One tool per tab over its rectangle, its text asked of the parent (TTN_GETDISPINFO with the
/// tab's index as idFrom).
void SyncTools(HWND hWnd, TabState& s)
{
    // A tooltip given by TCM_SETTOOLTIPS isn't ours to fill, and ours may already be gone.
    if (!s.m_ownTips || !IsWindow(s.m_toolTips))
        return;
    const int count = static_cast<int>(s.m_items.size());
    TTTOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = hWnd;
    // Runs over the old and the new count to match the tools to the tabs. Going from 3 tabs to 5
    // moves tools 0 to 2 and adds 3 and 4; going from 5 to 2 moves 0 and 1 and deletes the rest.
    // As texts are asked for by index, no text has to move when a tab is inserted or deleted.
    for (int i = 0; i < std::max(count, s.m_toolCount); ++i) {
        ti.uId = static_cast<UINT_PTR>(i);
        if (i >= count) {
            SendMessageA(s.m_toolTips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
            continue;
        }
        // Tabs scrolled out of view get an empty rectangle, so that their tools don't answer for a
        // place where they aren't drawn.
        ti.rect = Shown(s, i) ? s.m_items[static_cast<size_t>(i)].m_rect : RECT{};
        if (i < s.m_toolCount) {
            SendMessageA(s.m_toolTips, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
        } else {
            ti.lpszText = LPSTR_TEXTCALLBACKA;
            SendMessageA(s.m_toolTips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        }
    }
    s.m_toolCount = count;
}

/// Places the tabs along the edge the style names; rows wrap only with TCS_MULTILINE (vertical
/// tabs are always in columns, as they need it).
void Layout(HWND hWnd, TabState& s)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    const DWORD style = StyleOf(hWnd);
    const bool vertical = (style & TCS_VERTICAL) != 0;
    const bool multi = (style & TCS_MULTILINE) || vertical;
    const bool buttons = (style & TCS_BUTTONS) != 0;
    // BandExtent counts the same 3 pixels between button rows, so change both together.
    const int gap = buttons ? 3 : 0;
    // Tabs start 2 pixels in, which leaves room for the selected one to grow by 2 in DrawnRect.
    const int start = buttons ? 0 : 2;
    const int extent = (vertical ? client.bottom : client.right) - start;
    s.m_rowHeight = RowHeight(s);
    int row = 0;
    int pos = 0;
    for (TabItem& item : s.m_items) {
        const int w = TabWidth(hWnd, s, item);
        // At an extent of 198, a third tab of 80 would end at 240 and so starts a new row. The
        // test for pos > 0 keeps a tab longer than the whole edge from leaving an empty row before
        // it.
        if (multi && pos > 0 && pos + w > extent) {
            ++row;
            pos = 0;
        }
        item.m_row = row;
        // Just the place along the edge for now, in left and right whatever the direction. The
        // second loop adds the place across it and swaps the axes for vertical tabs, after
        // ScrollRow has done its shift.
        item.m_rect = {start + pos, 0, start + pos + w, 0};
        pos += w + gap;
    }
    s.m_rows = s.m_items.empty() ? 0 : row + 1;
    // The width passed leaves out the gap after the last tab. Wrapped rows and buttons pass 0,
    // which can't overflow a control at least 2 pixels wide.
    ScrollRow(hWnd, s, client, multi || buttons ? 0 : start + pos - gap - start);
    const int rowStep = s.m_rowHeight + (buttons ? gap : 0);
    // Tab rows nearest the display area come last; buttons keep their order from the edge.
    for (TabItem& item : s.m_items) {
        const int lane = item.m_row;
        const int along0 = item.m_rect.left, along1 = item.m_rect.right;
        // With rows of 19, tab row 0 lies at 2..21 and row 1 at 21..40, while button rows lie at
        // 0..19 and 22..41.
        int across0 = lane * rowStep + (buttons ? 0 : 2);
        int across1 = across0 + s.m_rowHeight;
        // Rows are counted inwards from the far edge here: in a control 200 high, row 0 of height
        // 19 lies at 179..198. The bottom and right styles share one bit, so a single test serves
        // both directions.
        if (style & TCS_BOTTOM) { // TCS_RIGHT for vertical ones
            const int far = vertical ? client.right : client.bottom;
            across0 = far - (lane * rowStep + (buttons ? 0 : 2)) - s.m_rowHeight;
            across1 = across0 + s.m_rowHeight;
        }
        item.m_rect = vertical ? RECT{across0, along0, across1, along1}
                               : RECT{along0, across0, along1, across1};
    }
    // Done on each layout because the row height, the client size and the edge can all change
    // after the arrows were made.
    if (s.m_scroll) {
        const int h = s.m_rowHeight;
        const int y = (style & TCS_BOTTOM) ? client.bottom - 2 - h : 2;
        SetWindowPos(s.m_scroll, nullptr, client.right - 2 * h, y, 2 * h, h,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Comes last, since the tools copy the finished rectangles.
    SyncTools(hWnd, s);
}

/// Height (or width, for vertical tabs) of the band the tab rows take.
int BandExtent(HWND hWnd, const TabState& s)
{
    if (s.m_rows == 0)
        return 0;
    const bool buttons = (StyleOf(hWnd) & TCS_BUTTONS) != 0;
    // Two rows of 19 take 40 as tabs, with the 2 pixels Layout leaves at the edge, and 44 as
    // buttons, with 3 pixels after each row.
    return s.m_rows * s.m_rowHeight + (buttons ? (s.m_rows - 1) * 3 + 3 : 2);
}

// Turns a window rectangle into its display area, or the other way round when larger is set. Both
// ways use the same amounts, so one undoes the other. One row of 19 along the top turns {0, 0,
// 200, 100} into {4, 23, 196, 96}.
void AdjustRect(HWND hWnd, const TabState& s, BOOL larger, RECT* rc)
{
    const DWORD style = StyleOf(hWnd);
    const bool buttons = (style & TCS_BUTTONS) != 0;
    const int band = BandExtent(hWnd, s);
    const int border = buttons ? 0 : 4;
    RECT d = {border, border, border, border}; // amounts taken from each side
    const bool vertical = (style & TCS_VERTICAL) != 0;
    const bool far = (style & TCS_BOTTOM) != 0;
    // The side that carries the tabs gives up the band plus 2 pixels instead of the plain border.
    LONG* side = vertical ? (far ? &d.right : &d.left) : (far ? &d.bottom : &d.top);
    *side = band + (buttons ? 0 : 2);
    const int k = larger ? -1 : 1;
    rc->left += k * d.left;
    rc->top += k * d.top;
    rc->right -= k * d.right;
    rc->bottom -= k * d.bottom;
}

/// The tab's rectangle as drawn: the selected tab stands out by 2 pixels.
RECT DrawnRect(HWND hWnd, const TabState& s, int i)
{
    RECT rc = s.m_items[static_cast<size_t>(i)].m_rect;
    if (i == s.m_cur && !(StyleOf(hWnd) & TCS_BUTTONS))
        Inflate(&rc, 2, 2);
    return rc;
}

// The caller must have found the point inside tab i, as just x is compared here. The padding left
// of the icon counts as icon: a tab at 2 with padding 6 and an icon of 16 answers so up to x = 23.
UINT PartAt(const TabState& s, int i, POINT pt)
{
    const SIZE icon = IconSize(s);
    const TabItem& item = s.m_items[static_cast<size_t>(i)];
    const bool onIcon =
        item.m_image >= 0 && icon.cx > 0 && pt.x < item.m_rect.left + s.m_padding.cx + icon.cx;
    return onIcon ? TCHT_ONITEMICON : TCHT_ONITEMLABEL;
}

int HitTest(HWND hWnd, const TabState& s, POINT pt, UINT* flags)
{
    int hit = -1;
    // The selected tab is drawn over its neighbours, so it is hit first.
    if (Valid(s, s.m_cur) && Shown(s, s.m_cur) && Contains(DrawnRect(hWnd, s, s.m_cur), pt))
        hit = s.m_cur;
    // Starts at the first shown tab, because the ones before it are scrolled out, and stops at the
    // first hit. With no hit the result is -1, which Valid refuses, so callers may pass it
    // straight on.
    for (int i = s.m_first; i < static_cast<int>(s.m_items.size()) && hit < 0; ++i)
        if (Contains(s.m_items[static_cast<size_t>(i)].m_rect, pt))
            hit = i;
    if (flags)
        *flags = hit < 0 ? TCHT_NOWHERE : PartAt(s, hit, pt);
    return hit;
}

void DrawContent(HWND hWnd, const TabState& s, HDC hdc, int i, RECT rc)
{
    const TabItem& item = s.m_items[static_cast<size_t>(i)];
    // The parent draws all the content, including any focus mark; the control has already drawn
    // the edges. The rectangle is drawn in by 2 pixels to keep the parent's drawing off them.
    if (StyleOf(hWnd) & TCS_OWNERDRAWFIXED) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_TAB;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hWnd));
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (i == s.m_cur ? ODS_SELECTED : 0)
                        | (i == s.m_focus && GetFocus() == hWnd ? ODS_FOCUS : 0);
        dis.hwndItem = hWnd;
        dis.hDC = hdc;
        Inflate(&rc, -2, -2);
        dis.rcItem = rc;
        dis.itemData = static_cast<ULONG_PTR>(item.m_lParam);
        if (s.m_notify && IsWindow(s.m_notify))
            SendMessageA(s.m_notify, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    int x = rc.left + s.m_padding.cx;
    const SIZE icon = IconSize(s);
    if (item.m_image >= 0 && icon.cx > 0) {
        ImageList_Draw(s.m_images, item.m_image, hdc, x, (rc.top + rc.bottom - icon.cy) / 2,
                       ILD_TRANSPARENT);
        x += icon.cx + s.m_padding.cx;
    }
    RECT tr = {x, rc.top, rc.right - s.m_padding.cx + 2, rc.bottom};
    // A measured tab without an icon centres its text over its full width, which also suits short
    // texts widened to the minimum. Tabs with an icon or a fixed width keep the padded rectangle,
    // and the alignment below is picked by comparing the two.
    if (!(StyleOf(hWnd) & TCS_FIXEDWIDTH) && !(item.m_image >= 0 && icon.cx > 0))
        tr.left = rc.left, tr.right = rc.right;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    const UINT align = (tr.left == rc.left && tr.right == rc.right) ? DT_CENTER : DT_LEFT;
    // DT_NOPREFIX shows an ampersand as itself, and a text too long for a fixed-width tab ends in
    // an ellipsis.
    DrawTextA(hdc, item.m_text.c_str(), static_cast<int>(item.m_text.size()), &tr,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (i == s.m_focus && GetFocus() == hWnd) {
        RECT fr = rc;
        Inflate(&fr, -3, -3);
        DrawFocusRect(hdc, &fr);
    }
}

void Paint(HWND hWnd, TabState& s, HDC hdc)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    // Fills everything, since WM_ERASEBKGND leaves the background to this function.
    FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const DWORD style = StyleOf(hWnd);
    const bool buttons = (style & TCS_BUTTONS) != 0;
    HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(s.m_font));
    if (!buttons) {
        RECT frame = client;
        // The frame is the display area grown back by its 4 pixel border and cut to the client
        // area: {4, 23, 196, 96} becomes {0, 19, 200, 100}. The tabs reach down to 21 and are
        // drawn later, so they cover the frame's edge where they meet it.
        AdjustRect(hWnd, s, FALSE, &frame);
        Inflate(&frame, 4, 4);
        frame = {std::max(frame.left, client.left), std::max(frame.top, client.top),
                 std::min(frame.right, client.right), std::min(frame.bottom, client.bottom)};
        DrawEdge(hdc, &frame, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
    const int count = static_cast<int>(s.m_items.size());
    // The first pass draws the other tabs and the second the selected one, so that its enlarged
    // rectangle lies over its neighbours. HitTest follows the same order.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            if ((i == s.m_cur) != (pass == 1) || !Shown(s, i))
                continue;
            RECT rc = DrawnRect(hWnd, s, i);
            const bool selected =
                i == s.m_cur || (s.m_items[static_cast<size_t>(i)].m_state & TCIS_BUTTONPRESSED);
            if (buttons) {
                // A pressed or selected button looks sunken; with TCS_FLATBUTTONS the rest get no
                // edge at all.
                if (selected)
                    DrawEdge(hdc, &rc, EDGE_SUNKEN, BF_RECT);
                else if (!(style & TCS_FLATBUTTONS))
                    DrawEdge(hdc, &rc, EDGE_RAISED, BF_RECT);
            } else {
                FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNFACE));
                // The side facing the display area gets no edge, so the tab seems to run into the
                // page.
                UINT sides = BF_LEFT | BF_RIGHT | BF_TOP;
                if (style & TCS_VERTICAL)
                    sides = (style & TCS_RIGHT) ? (BF_TOP | BF_BOTTOM | BF_RIGHT)
                                                : (BF_TOP | BF_BOTTOM | BF_LEFT);
                else if (style & TCS_BOTTOM)
                    sides = BF_LEFT | BF_RIGHT | BF_BOTTOM;
                DrawEdge(hdc, &rc, EDGE_RAISED, sides | BF_SOFT);
            }
            DrawContent(hWnd, s, hdc, i, rc);
        }
    }
    // The device context must not keep our font selected after the paint.
    SelectObject(hdc, oldFont);
}

/// Scrolls a scrolled row so that tab i is wholly left of the arrows (or as far as it goes).
void EnsureVisible(HWND hWnd, TabState& s, int i)
{
    if (!s.m_scroll || !Valid(s, i))
        return;
    // A tab left of the view becomes the first shown one, and Layout shifts the row to match.
    if (i < s.m_first) {
        s.m_first = i;
        Layout(hWnd, s);
        return;
    }
    RECT client{};
    GetClientRect(hWnd, &client);
    const LONG room = client.right - 2 * s.m_rowHeight;
    // Scrolls one tab at a time, as each Layout moves the rectangles the test reads. It stops when
    // tab i is itself the first, even if it is wider than the room, and m_scroll is read again
    // because Layout may remove the arrows.
    while (s.m_scroll && s.m_first < i && s.m_items[static_cast<size_t>(i)].m_rect.right > room) {
        const int before = s.m_first++;
        Layout(hWnd, s);
        // ScrollRow's clamp put the index back, so another round would repeat forever.
        if (s.m_first == before)
            break; // already at the end of the row
    }
}

// The path for changes the parent must hear of: mouse, keyboard and TCM_SETCURFOCUS on tabs. A
// selection that stays the same, or an index that is no tab, sends nothing.
bool ChangeSelection(HWND hWnd, TabState& s, int index)
{
    if (!Valid(s, index) || index == s.m_cur)
        return false;
    NMHDR hdr{};
    // A nonzero answer from the parent keeps the old selection.
    if (SendNotify(hWnd, s.m_notify, TCN_SELCHANGING, &hdr))
        return false;
    // The parent may have destroyed the control or deleted tabs while it handled the notification,
    // so the checks made before it no longer hold.
    if (s.m_destroyed || !Valid(s, index))
        return false;
    // Stored before TCN_SELCHANGE, so a parent that asks for TCM_GETCURSEL in its handler gets the
    // new tab. The state isn't touched after that notification, because the handler may destroy
    // the control.
    s.m_cur = index;
    s.m_focus = index;
    EnsureVisible(hWnd, s, index);
    Redraw(hWnd, s);
    SendNotify(hWnd, s.m_notify, TCN_SELCHANGE, &hdr);
    return true;
}

// Fills just the fields the caller's mask names. The text is cut to cchTextMax including its
// terminator, so a buffer of 8 gets 7 characters at most.
LRESULT GetItem(const TabState& s, int index, TCITEMA* out)
{
    if (!Valid(s, index) || !out)
        return FALSE;
    const TabItem& item = s.m_items[static_cast<size_t>(index)];
    if (out->mask & TCIF_TEXT) {
        if (out->pszText && out->cchTextMax > 0)
            lstrcpynA(out->pszText, item.m_text.c_str(), out->cchTextMax);
    }
    if (out->mask & TCIF_IMAGE)
        out->iImage = item.m_image;
    if (out->mask & TCIF_PARAM)
        out->lParam = item.m_lParam;
    if (out->mask & TCIF_STATE)
        out->dwState = item.m_state & out->dwStateMask;
    return TRUE;
}

void SetItem(TabItem& item, const TCITEMA& in)
{
    // LPSTR_TEXTCALLBACKA is a marker and not a readable string, so it is compared as a pointer
    // and stored as an empty text, like null.
    if (in.mask & TCIF_TEXT)
        item.m_text = in.pszText && in.pszText != LPSTR_TEXTCALLBACKA ? in.pszText : "";
    if (in.mask & TCIF_IMAGE)
        item.m_image = in.iImage;
    if (in.mask & TCIF_PARAM)
        item.m_lParam = in.lParam;
    // Bits outside dwStateMask keep their value: setting TCIS_HIGHLIGHTED under its own mask
    // leaves TCIS_BUTTONPRESSED as it was.
    if (in.mask & TCIF_STATE)
        item.m_state = (item.m_state & ~in.dwStateMask) | (in.dwState & in.dwStateMask);
}

void OnKeyDown(HWND hWnd, TabState& s, WPARAM vk, LPARAM lParam)
{
    NMTCKEYDOWN kd{};
    kd.wVKey = static_cast<WORD>(vk);
    kd.flags = static_cast<UINT>(HIWORD(lParam));
    // The parent hears of every key, even ones that move nothing, and may destroy the control or
    // empty it, hence the check that follows.
    SendNotify(hWnd, s.m_notify, TCN_KEYDOWN, &kd.hdr);
    if (s.m_destroyed || s.m_items.empty())
        return;
    const int last = static_cast<int>(s.m_items.size()) - 1;
    // Without a selection the keys count from tab 0, so Left selects tab 0 and Right selects tab 1
    // if there is one. At either end the index stays put, and ChangeSelection ignores it.
    const int from = Valid(s, s.m_cur) ? s.m_cur : 0;
    int to = from;
    switch (vk) {
    case VK_LEFT:
    case VK_UP:
        to = std::max(0, from - 1);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        to = std::min(last, from + 1);
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = last;
        break;
    default:
        return;
    }
    ChangeSelection(hWnd, s, to);
}

LRESULT Handle(HWND hWnd, TabState& st, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The tooltip is a window of its own and sees the mouse over the tabs just through these
    // relayed messages. Relaying can run the parent's code, so m_destroyed is checked before the
    // message is handled.
    if (st.m_ownTips && msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && IsWindow(st.m_toolTips)) {
        MSG m{};
        m.hwnd = hWnd;
        m.message = msg;
        m.wParam = wParam;
        m.lParam = lParam;
        SendMessageA(st.m_toolTips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
        if (st.m_destroyed)
            return 0;
    }
    switch (msg) {
    case WM_CREATE:
        if (StyleOf(hWnd) & TCS_TOOLTIPS) {
            st.m_toolTips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0,
                                            0, 0, hWnd, nullptr, nullptr, nullptr);
            // If the tooltip couldn't be made, the control goes on without one and SyncTools does
            // nothing.
            st.m_ownTips = st.m_toolTips != nullptr;
            SyncTools(hWnd, st);
        }
        return 0;
    // Destroys just the tooltip made in WM_CREATE; one given by TCM_SETTOOLTIPS is left to its
    // owner. The handles are cleared so that later messages don't use them.
    case WM_DESTROY:
        if (st.m_ownTips && IsWindow(st.m_toolTips))
            DestroyWindow(st.m_toolTips);
        st.m_toolTips = nullptr;
        st.m_ownTips = false;
        st.m_scroll = nullptr; // a child, destroyed with us
        return 0;
    case WM_HSCROLL:
        // Takes just the final position the arrows report and ignores other scroll codes. The
        // value needs no check here, as ScrollRow clamps it during Layout.
        if (st.m_scroll && reinterpret_cast<HWND>(lParam) == st.m_scroll
            && LOWORD(wParam) == SB_THUMBPOSITION) {
            st.m_first = static_cast<short>(HIWORD(wParam));
            Layout(hWnd, st);
            Redraw(hWnd, st);
        }
        return 0;
    case WM_NOTIFY: {
        // Our tooltip asks its tools' window, us, for the texts; the parent has them.
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->hwndFrom == st.m_toolTips && st.m_toolTips && st.m_notify
            && IsWindow(st.m_notify))
            return SendMessageA(st.m_notify, WM_NOTIFY, hdr->idFrom, lParam);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
    case WM_STYLECHANGED:
        Layout(hWnd, st);
        Redraw(hWnd, st);
        return 0;
    case WM_SETFONT:
        // Row height and measured widths depend on the font, so the layout is redone even if the
        // sender asked for no repaint.
        Layout(hWnd, st);
        if (LOWORD(lParam))
            Redraw(hWnd, st);
        return 0;
    case WM_SETREDRAW:
        st.m_redraw = wParam != 0;
        // Changes made while drawing was off marked nothing for repaint, so the whole control is
        // marked now.
        if (st.m_redraw)
            InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys to move between controls, so that they reach
        // OnKeyDown.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Redraw(hWnd, st);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(hWnd, st, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const DWORD style = StyleOf(hWnd);
        if ((style & TCS_FOCUSONBUTTONDOWN) && !(style & TCS_FOCUSNEVER))
            SetFocus(hWnd);
        // SetFocus sends messages to other windows, whose handlers may destroy this control.
        if (st.m_destroyed)
            return 0;
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ChangeSelection(hWnd, st, HitTest(hWnd, st, pt, nullptr));
        return 0;
    }
    case WM_LBUTTONUP: {
        NMHDR hdr{};
        SendNotify(hWnd, st.m_notify, NM_CLICK, &hdr);
        return 0;
    }
    case WM_RBUTTONUP: {
        NMHDR hdr{};
        // A nonzero answer means the parent dealt with the click. Otherwise the control sends
        // itself WM_CONTEXTMENU, which expects screen coordinates.
        if (!SendNotify(hWnd, st.m_notify, NM_RCLICK, &hdr) && !st.m_destroyed) {
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hWnd, &pt);
            SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd),
                         MAKELPARAM(pt.x, pt.y));
        }
        return 0;
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(st.m_images);
    case TCM_SETIMAGELIST: {
        HIMAGELIST old = st.m_images;
        st.m_images = reinterpret_cast<HIMAGELIST>(lParam);
        Layout(hWnd, st);
        Redraw(hWnd, st);
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETITEMCOUNT:
        return static_cast<LRESULT>(st.m_items.size());
    case TCM_GETITEMA:
        return GetItem(st, static_cast<int>(wParam), reinterpret_cast<TCITEMA*>(lParam));
    case TCM_SETITEMA: {
        const auto* in = reinterpret_cast<const TCITEMA*>(lParam);
        const int i = static_cast<int>(wParam);
        if (!in || !Valid(st, i))
            return FALSE;
        SetItem(st.m_items[static_cast<size_t>(i)], *in);
        // A new text or image can change this tab's width and so move every tab after it.
        Layout(hWnd, st);
        Redraw(hWnd, st);
        return TRUE;
    }
    case TCM_INSERTITEMA: {
        const auto* in = reinterpret_cast<const TCITEMA*>(lParam);
        const int at = static_cast<int>(wParam);
        if (!in || at < 0)
            return -1;
        // An index past the end appends: 99 with 3 tabs inserts at 3 and returns 3.
        const int index = std::min(at, static_cast<int>(st.m_items.size()));
        TabItem item;
        SetItem(item, *in);
        st.m_items.insert(st.m_items.begin() + index, item);
        if (st.m_items.size() == 1) {
            st.m_cur = 0; // the first tab is selected, without notifications
            st.m_focus = 0;
        } else {
            // Keeps the same tabs selected and focused: with tab 2 selected, inserting at 1 makes
            // the selection 3. An index of -1 stays -1.
            if (st.m_cur >= index)
                ++st.m_cur;
            if (st.m_focus >= index)
                ++st.m_focus;
        }
        Layout(hWnd, st);
        Redraw(hWnd, st);
        return index;
    }
    case TCM_DELETEITEM: {
        const int i = static_cast<int>(wParam);
        if (!Valid(st, i))
            return FALSE;
        st.m_items.erase(st.m_items.begin() + i);
        // Deleting the selected tab leaves none selected, and the parent isn't notified. Deleting
        // an earlier one moves the index down, so 3 becomes 2 after tab 1 goes.
        for (int* sel : {&st.m_cur, &st.m_focus}) {
            if (*sel == i)
                *sel = -1;
            else if (*sel > i)
                --*sel;
        }
        Layout(hWnd, st);
        Redraw(hWnd, st);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        st.m_items.clear();
        st.m_cur = st.m_focus = -1;
        Layout(hWnd, st);
        Redraw(hWnd, st);
        return TRUE;
    // Gives the rectangle as laid out, without the 2 pixels the selected tab grows by when drawn.
    case TCM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        const int i = static_cast<int>(wParam);
        if (!rc || !Valid(st, i))
            return FALSE;
        *rc = st.m_items[static_cast<size_t>(i)].m_rect;
        return TRUE;
    }
    case TCM_GETCURSEL:
        return st.m_cur;
    // Selects without TCN_SELCHANGING or TCN_SELCHANGE, unlike a click. The result is the former
    // index, which is also -1 if no tab was selected.
    case TCM_SETCURSEL: {
        const int i = static_cast<int>(wParam);
        if (!Valid(st, i))
            return -1;
        const int old = st.m_cur;
        st.m_cur = st.m_focus = i;
        Redraw(hWnd, st);
        return old;
    }
    case TCM_GETCURFOCUS:
        return st.m_focus;
    case TCM_SETCURFOCUS: {
        const int i = static_cast<int>(wParam);
        if (!Valid(st, i))
            return 0;
        // Buttons can have the focus on one tab and the selection on another, so just the focus
        // moves. For plain tabs the two go together, with the notifications.
        if (StyleOf(hWnd) & TCS_BUTTONS) {
            st.m_focus = i;
            Redraw(hWnd, st);
        } else {
            ChangeSelection(hWnd, st, i);
        }
        return 0;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        return HitTest(hWnd, st, info->pt, &info->flags);
    }
    case WM_NCHITTEST: {
        // Away from its tabs the control lets the pages shown in its display area, siblings
        // beneath it, take the mouse.
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // This message carries screen coordinates, unlike the other mouse messages handled here.
        ScreenToClient(hWnd, &pt);
        UINT flags = 0;
        if (HitTest(hWnd, st, pt, &flags) < 0)
            return HTTRANSPARENT;
        break;
    }
    case TCM_SETITEMEXTRA:
        return FALSE; // the item data is always an LPARAM
    case TCM_ADJUSTRECT:
        if (lParam)
            AdjustRect(hWnd, st, static_cast<BOOL>(wParam), reinterpret_cast<RECT*>(lParam));
        return 0;
    // A width or height of 0 brings back the defaults: the measured height, and kDefaultFixedWidth
    // for fixed-width tabs.
    case TCM_SETITEMSIZE: {
        const LRESULT old = MAKELPARAM(st.m_itemSize.cx, st.m_itemSize.cy);
        st.m_itemSize = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        Layout(hWnd, st);
        Redraw(hWnd, st);
        return old;
    }
    case TCM_SETMINTABWIDTH: {
        // Reports the default that is really in use rather than the -1 that stands for it.
        const int old = st.m_minWidth >= 0 ? st.m_minWidth : kMinTabWidth;
        st.m_minWidth = static_cast<int>(lParam);
        Layout(hWnd, st);
        Redraw(hWnd, st);
        return old;
    }
    case TCM_SETPADDING:
        st.m_padding = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        Layout(hWnd, st);
        Redraw(hWnd, st);
        return 0;
    case TCM_GETROWCOUNT:
        return st.m_rows;
    case TCM_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(st.m_toolTips);
    case TCM_SETTOOLTIPS:
        // The one set from outside keeps the tools its owner gave it.
        st.m_toolTips = reinterpret_cast<HWND>(wParam);
        st.m_ownTips = false;
        st.m_toolCount = 0;
        return 0;
    case TCM_DESELECTALL:
        for (TabItem& item : st.m_items)
            if (!wParam || static_cast<int>(&item - st.m_items.data()) != st.m_cur)
                item.m_state &= ~TCIS_BUTTONPRESSED;
        Redraw(hWnd, st);
        return 0;
    case TCM_HIGHLIGHTITEM: {
        const int i = static_cast<int>(wParam);
        if (!Valid(st, i))
            return FALSE;
        DWORD& state = st.m_items[static_cast<size_t>(i)].m_state;
        state = LOWORD(lParam) ? (state | TCIS_HIGHLIGHTED) : (state & ~TCIS_HIGHLIGHTED);
        Redraw(hWnd, st);
        return TRUE;
    }
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK TabProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const ControlClass<TabState> kClass{
        Handle, [](HWND h, TabState& st, HDC hdc) { Paint(h, st, hdc); }, nullptr, nullptr};
    return ControlProc(kClass, hWnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterTabControlClass()
{
    WNDCLASSA wc{};
    // With CS_DBLCLKS the second press of a quick pair arrives as WM_LBUTTONDBLCLK, which is why
    // Handle treats it like WM_LBUTTONDOWN; otherwise quick clicks on two tabs could lose the
    // second.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TabProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_TABCONTROLA;
    return RegisterClassA(&wc);
}

} // namespace platform::internal
