// "SysListView32": icon, small-icon, list and report views drawn by the layer with GDI, the
// report view's columns over a "SysHeader32" child; custom draw, owner draw, owner data, label
// editing, hot tracking and drag detection.

#include "../controls/Controls.h"
#include "CommonControls.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

namespace platform::internal {
namespace {

// Implements the list view window class on one ListState per window. ListViewProc hands messages
// to Handle, which feeds the info tips and then goes through handlers grouped by topic; each
// answers a message or returns nullopt to pass it on. ItemRect gives the geometry that painting,
// hit testing and scrolling share, ChangeState changes item states and tells the parent, and
// Relayout brings header, scroll bars and screen up to date. Notifications run the parent's code,
// which may delete items or the window, so indexes are checked again with Valid after them.
constexpr UINT_PTR kListEditTimer = 0x7EEE;
constexpr int kHeaderId = 0; // the header's control id, as the parent sees it in HDN_ codes

// With m_callback set, m_text is empty and TextOf asks the parent for the text whenever it is
// needed.
struct LvText
{
    std::string m_text;
    bool m_callback = false;
};

// One item with stored data. With LVS_OWNERDATA there are none of these: the parent has the data,
// and the control keeps a count and states.
struct LvItem
{
    std::vector<LvText> m_texts{1}; // [0] the label, then one per subitem
    // I_IMAGECALLBACK here makes ImageOf ask the parent.
    int m_image = 0;
    LPARAM m_lParam = 0;
    // The LVIS_ bits, with the overlay number in bits 8 to 11 and the state image number in bits
    // 12 to 15.
    UINT m_state = 0;
    int m_indent = 0;
    POINT m_pos{0, 0}; // icon views: top-left in view coordinates
};

// A column's position in m_columns is the subitem index whose text it shows; m_subItem is stored
// and handed back, but does not choose the text. The order on screen is kept by the header.
struct LvColumn
{
    int m_fmt = LVCFMT_LEFT;
    int m_cx = 0;
    std::string m_text;
    int m_subItem = 0;
    int m_image = 0;
};

/// Icon views: how many items sit at each place, so that a new item finds the first free grid
/// cell without looking at every other item.
class ListViewPlaces
{
public:
    // Places are counted, since several items may sit at the same point.
    void Add(POINT pt) { ++m_used[Key(pt)]; }
    void Remove(POINT pt)
    {
        const auto found = m_used.find(Key(pt));
        // Nothing more to do for a place that was not recorded or that another item still
        // occupies.
        if (found == m_used.end() || --found->second > 0)
            return;
        m_used.erase(found);
        m_freeFrom = 0; // a cell before the remembered one may be free again
    }
    void Clear()
    {
        m_used.clear();
        m_freeFrom = 0;
    }
    /// The lowest top edge an item has, 0 without items.
    LONG Lowest() const { return m_used.empty() ? 0 : m_used.rbegin()->first.first; }
    /// The first grid cell, in reading order, that no item sits at.
    POINT FirstFree(SIZE cell, int perRow)
    {
        // Cell numbers mean other points once the cell size or the row length changes, so the
        // search starts over.
        if (cell.cx != m_cell.cx || cell.cy != m_cell.cy || perRow != m_perRow) {
            m_cell = cell;
            m_perRow = perRow;
            m_freeFrom = 0;
        }
        // Every cell before m_freeFrom is taken: items are only added since it was found.
        for (int k = m_freeFrom;; ++k) {
            const POINT slot = {(k % perRow) * cell.cx, (k / perRow) * cell.cy};
            if (!m_used.count(Key(slot))) {
                // Remembers the cell itself and not the one after it, because the caller may not
                // put an item there; the next search looks at it again.
                m_freeFrom = k;
                return slot;
            }
        }
    }

private:
    static std::pair<LONG, LONG> Key(POINT pt) { return {pt.y, pt.x}; }
    std::map<std::pair<LONG, LONG>, int> m_used; // by row, so the lowest item is the last
    SIZE m_cell{0, 0};
    int m_perRow = 0;
    int m_freeFrom = 0;
};

// Everything one list view window remembers. Indexes such as m_focusItem, m_mark and m_hot use -1
// for none and have to be moved along when items are inserted, deleted or sorted.
struct ListState : ControlState
{
    std::vector<LvItem> m_items;
    ListViewPlaces m_places;      // where the items of m_items sit
    int m_count = 0;              // LVS_OWNERDATA: the number of items
    // May be shorter than m_count: it grows when a state is written, and a missing entry reads as
    // 0.
    std::vector<UINT> m_odStates; // LVS_OWNERDATA: the control's own states by index
    std::vector<LvColumn> m_columns;
    HWND m_header = nullptr;
    // The window that gets the WM_NOTIFY, WM_MEASUREITEM and WM_DRAWITEM messages.
    HWND m_notify = nullptr;
    HFONT m_font = nullptr;
    HIMAGELIST m_large = nullptr;
    HIMAGELIST m_small = nullptr;
    // State image number n is drawn from image n of this list. It may be the same list as
    // m_checkBoxes, which matters when lists are destroyed or handed back.
    HIMAGELIST m_stateList = nullptr;
    HIMAGELIST m_checkBoxes = nullptr; // made for LVS_EX_CHECKBOXES, owned
    DWORD m_exStyle = 0;
    ItemTips m_itemTips; // made when LVS_EX_INFOTIP is first set
    UINT m_callbackMask = 0;
    COLORREF m_bk = CLR_DEFAULT;
    COLORREF m_text = CLR_DEFAULT;
    COLORREF m_textBk = CLR_DEFAULT;
    int m_top = 0; // report and list: first shown row (list: first shown column)
    int m_xOffset = 0;
    POINT m_origin{0, 0}; // icon views: view coordinates at the client's top-left
    // Mirrors the LVIS_FOCUSED bit; ChangeState keeps the two together.
    int m_focusItem = -1;
    // The anchor of a selection extended with Shift.
    int m_mark = -1;
    int m_hot = -1;
    int m_rowHeight = 0; // owner-drawn rows: as WM_MEASUREITEM answered
    // Set by LVM_SETICONSPACING; zero lets CellSize work out the cell.
    SIZE m_spacing{0, 0};
    bool m_focus = false;
    // The WM_SETREDRAW state. While it is false, Relayout does nothing and Redraw does not
    // invalidate.
    bool m_redraw = true;
    int m_listWidth = -1; // the list view's column width, measured once per change
    // Mouse tracking
    bool m_tracking = false;
    bool m_right = false;
    // The item under the button press, -1 for a press beside the items.
    int m_pressItem = -1;
    POINT m_pressPt{0, 0};
    // The press hit an item that was already selected, so choosing it alone waits for the release.
    bool m_collapseOnUp = false;
    // The release should start the timer that opens the label editor.
    bool m_editOnUp = false;
    // Label editing
    HWND m_edit = nullptr;
    int m_editItem = -1;
    // True while the editor is being closed, so that messages caused by closing it do not enter
    // EndEdit a second time.
    bool m_ending = false;
};

DWORD View(HWND hWnd)
{
    return StyleOf(hWnd) & LVS_TYPEMASK;
}
bool OwnerData(HWND hWnd)
{
    return (StyleOf(hWnd) & LVS_OWNERDATA) != 0;
}
int Count(HWND hWnd, const ListState& s)
{
    return OwnerData(hWnd) ? s.m_count : static_cast<int>(s.m_items.size());
}
bool Valid(HWND hWnd, const ListState& s, int i)
{
    return i >= 0 && i < Count(hWnd, s);
}
void Redraw(HWND hWnd, ListState& s)
{
    // Forgets the measured list column width as well, since whatever needs a redraw may have
    // changed a label. This happens even while redrawing is off.
    s.m_listWidth = -1;
    if (s.m_redraw)
        InvalidateRect(hWnd, nullptr, TRUE);
}

// Expects a valid index: stored items are accessed without a check.
UINT ItemState(HWND hWnd, const ListState& s, int i)
{
    if (OwnerData(hWnd))
        return static_cast<size_t>(i) < s.m_odStates.size() ? s.m_odStates[static_cast<size_t>(i)]
                                                            : 0;
    return s.m_items[static_cast<size_t>(i)].m_state;
}
// Writes the state without any notification; ChangeState is the way to tell the parent.
void PutState(HWND hWnd, ListState& s, int i, UINT state)
{
    if (OwnerData(hWnd)) {
        if (s.m_odStates.size() <= static_cast<size_t>(i))
            s.m_odStates.resize(static_cast<size_t>(i) + 1, 0);
        s.m_odStates[static_cast<size_t>(i)] = state;
    } else {
        s.m_items[static_cast<size_t>(i)].m_state = state;
    }
}

/// Asks the parent for what the item keeps as callbacks (or everything, with owner data).
void DispInfo(HWND hWnd, ListState& s, int i, int sub, UINT mask, char* buffer, int cch,
              LVITEMA* out)
{
    // The parent fills di.item in place. It may write into the buffer or point pszText at memory
    // of its own, so callers have to look at the pointer that comes back.
    NMLVDISPINFOA di{};
    di.item.mask = mask;
    di.item.iItem = i;
    di.item.iSubItem = sub;
    di.item.pszText = buffer;
    di.item.cchTextMax = cch;
    di.item.stateMask = s.m_callbackMask;
    if (!OwnerData(hWnd) && Valid(hWnd, s, i))
        di.item.lParam = s.m_items[static_cast<size_t>(i)].m_lParam;
    // A parent that does not answer then leaves an empty text behind.
    if (buffer && cch > 0)
        buffer[0] = '\0';
    SendNotify(hWnd, s.m_notify, LVN_GETDISPINFOA, &di.hdr);
    *out = di.item;
    // With LVIF_DI_SETITEM the parent wants its answer kept: the text is stored and loses its
    // callback mark, so it is not asked for again. The item is looked up anew because the
    // notification may have removed it.
    if ((di.item.mask & LVIF_DI_SETITEM) && !OwnerData(hWnd) && Valid(hWnd, s, i)) {
        LvItem& item = s.m_items[static_cast<size_t>(i)];
        if ((mask & LVIF_TEXT) && di.item.pszText && static_cast<size_t>(sub) < item.m_texts.size())
            item.m_texts[static_cast<size_t>(sub)] = {di.item.pszText, false};
        if ((mask & LVIF_IMAGE) && sub == 0)
            item.m_image = di.item.iImage;
    }
}

// Returns the stored text, or asks the parent for callback texts and owner data. A bad index or a
// subitem without text gives an empty string. Since it can notify, callers that go on using the
// item check it again.
std::string TextOf(HWND hWnd, ListState& s, int i, int sub)
{
    if (!Valid(hWnd, s, i) || sub < 0)
        return {};
    if (!OwnerData(hWnd)) {
        const LvItem& item = s.m_items[static_cast<size_t>(i)];
        if (static_cast<size_t>(sub) >= item.m_texts.size())
            return {};
        if (!item.m_texts[static_cast<size_t>(sub)].m_callback)
            return item.m_texts[static_cast<size_t>(sub)].m_text;
    }
    char buffer[1024];
    LVITEMA out{};
    DispInfo(hWnd, s, i, sub, LVIF_TEXT, buffer, sizeof buffer, &out);
    // A parent may answer with the callback marker itself, which is no readable address.
    if (!out.pszText || out.pszText == LPSTR_TEXTCALLBACKA)
        return {};
    // The length is bounded in case the text has no end: 1023 characters in our buffer, 65536 in
    // the parent's memory.
    return std::string(out.pszText,
                       strnlen(out.pszText, out.pszText == buffer ? sizeof buffer - 1 : 65536));
}

// Needs a valid index, and can notify the parent when the image is a callback.
int ImageOf(HWND hWnd, ListState& s, int i)
{
    if (!OwnerData(hWnd) && s.m_items[static_cast<size_t>(i)].m_image != I_IMAGECALLBACK)
        return s.m_items[static_cast<size_t>(i)].m_image;
    LVITEMA out{};
    DispInfo(hWnd, s, i, 0, LVIF_IMAGE, nullptr, 0, &out);
    return out.iImage;
}

// A missing list measures 0x0, so layout sums can include it without testing for it first.
SIZE IconSize(HIMAGELIST list)
{
    int cx = 0, cy = 0;
    if (list && ImageList_GetIconSize(list, &cx, &cy))
        return {cx, cy};
    return {0, 0};
}

int HeaderHeight(HWND hWnd, const ListState& s)
{
    if (View(hWnd) != LVS_REPORT || !s.m_header || (StyleOf(hWnd) & LVS_NOCOLUMNHEADER))
        return 0;
    // Reads the real window, so the value is right once LayoutHeader has placed the header.
    RECT rc{};
    GetWindowRect(s.m_header, &rc);
    return rc.bottom - rc.top;
}

// The tallest of text, icon and state image counts: a 13-pixel line gives 16, and a 16-pixel icon
// raises it to 17. Owner-drawn rows use the height the parent gave in MeasureRows.
int RowHeight(HWND hWnd, const ListState& s)
{
    if (s.m_rowHeight > 0 && (StyleOf(hWnd) & LVS_OWNERDRAWFIXED))
        return s.m_rowHeight;
    int h = LineHeight(s.m_font) + 3;
    h = std::max<int>(h, IconSize(s.m_small).cy + 1);
    h = std::max<int>(h, IconSize(s.m_stateList).cy + 1);
    return h;
}

/// An icon view's label broken at spaces into at most two lines that fit width; the second
/// keeps the rest, to be cut with an ellipsis when it is still too wide.
std::vector<std::string> IconLabelLines(HFONT font, const std::string& text, int width)
{
    if (TextWidth(font, text) <= width)
        return {text};
    size_t cut = std::string::npos;
    // Tries each space in turn and keeps the last one whose left part still fits. If "New text"
    // fits and "New text file" does not, the lines are "New text" and "file".
    for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
        if (TextWidth(font, text.substr(0, at)) > width)
            break;
        cut = at;
    }
    // The first word alone is too wide or there is no space, so the label stays on one line.
    if (cut == std::string::npos)
        return {text};
    return {text.substr(0, cut), text.substr(cut + 1)};
}

/// Icon and small-icon views: the grid cell of an item.
SIZE CellSize(HWND hWnd, const ListState& s)
{
    if (View(hWnd) == LVS_ICON) {
        if (s.m_spacing.cx > 0)
            return s.m_spacing;
        // The cell leaves room for two label lines. A 32-pixel icon gives a width of 75, a
        // 48-pixel icon 91; with 13-pixel lines the height for a 32-pixel icon is 32 + 26 + 14 =
        // 72.
        const SIZE icon = IconSize(s.m_large);
        return {std::max<LONG>(icon.cx + 43, 75), icon.cy + 2 * LineHeight(s.m_font) + 14};
    }
    // Small icons ignore m_spacing. A 16-pixel icon would need 116, so the minimum of 150 applies.
    return {std::max<LONG>(150, IconSize(s.m_small).cx + 100), RowHeight(hWnd, s)};
}

int ListColumnWidth(HWND hWnd, ListState& s)
{
    // Every item's place depends on it: measuring the labels each time would make painting
    // quadratic in the number of items.
    if (s.m_listWidth >= 0)
        return s.m_listWidth;
    int w = 0;
    // Measures no more than the first 2000 labels, which bounds the work and the number of
    // questions to the parent. A longer label further down does not widen the column.
    for (int i = 0; i < Count(hWnd, s) && i < 2000; ++i)
        w = std::max(w, TextWidth(s.m_font, TextOf(hWnd, s, i, 0)));
    s.m_listWidth = IconSize(s.m_small).cx + IconSize(s.m_stateList).cx + w + 12;
    return s.m_listWidth;
}

// How many items a list view column holds. The result is at least 1, because callers divide by it.
int RowsPerColumn(HWND hWnd, const ListState& s)
{
    return std::max(1, static_cast<int>(Client(hWnd).bottom) / std::max(1, RowHeight(hWnd, s)));
}

// Counts the rows that fit completely under the header, and at least 1 even in a tiny window.
int PageRows(HWND hWnd, const ListState& s)
{
    return std::max(1, static_cast<int>(Client(hWnd).bottom - HeaderHeight(hWnd, s))
                           / std::max(1, RowHeight(hWnd, s)));
}

/// Left edges of the report view's columns by subitem index, in header order.
std::vector<int> ColumnLefts(HWND hWnd, const ListState& s)
{
    std::vector<int> lefts(s.m_columns.size(), 0);
    std::vector<int> order(s.m_columns.size());
    // The plain order stands when there is no header to ask.
    std::iota(order.begin(), order.end(), 0);
    if (s.m_header && !order.empty())
        SendMessageA(s.m_header, HDM_GETORDERARRAY, order.size(),
                     reinterpret_cast<LPARAM>(order.data()));
    int x = -s.m_xOffset;
    // Walks the columns as they appear on screen but files each left edge under its subitem index.
    // Widths 100, 50 and 80 shown in the order 2, 0, 1 give the lefts 80, 180 and 0.
    for (int index : order) {
        if (index < 0 || static_cast<size_t>(index) >= s.m_columns.size())
            continue;
        lefts[static_cast<size_t>(index)] = x;
        x += s.m_columns[static_cast<size_t>(index)].m_cx;
    }
    (void)hWnd;
    return lefts;
}

int TotalWidth(const ListState& s)
{
    int w = 0;
    for (const LvColumn& c : s.m_columns)
        w += c.m_cx;
    return w;
}

// Puts every item of an icon view into the grid by index, which discards positions set by hand.
// Other views and owner data are left alone.
void Arrange(HWND hWnd, ListState& s)
{
    if (OwnerData(hWnd) || (View(hWnd) != LVS_ICON && View(hWnd) != LVS_SMALLICON))
        return;
    const SIZE cell = CellSize(hWnd, s);
    const int perRow =
        std::max(1, static_cast<int>(Client(hWnd).right) / std::max<int>(1, cell.cx));
    // The record of places is rebuilt along with the positions, since InsertItem relies on the two
    // agreeing.
    s.m_places.Clear();
    for (size_t i = 0; i < s.m_items.size(); ++i) {
        const int k = static_cast<int>(i);
        s.m_items[i].m_pos = {(k % perRow) * cell.cx, (k / perRow) * cell.cy};
        s.m_places.Add(s.m_items[i].m_pos);
    }
}

/// Bounds of an item in client coordinates with the LVIR_ part.
bool ItemRect(HWND hWnd, ListState& s, int i, int code, RECT* rc)
{
    // Works out all three rectangles first and picks the wanted part at the end. Items scrolled
    // out of view get coordinates outside the client area. Measuring a label may ask the parent
    // for its text.
    if (!Valid(hWnd, s, i))
        return false;
    const DWORD view = View(hWnd);
    const int h = RowHeight(hWnd, s);
    const SIZE stateSize = IconSize(s.m_stateList);
    RECT bounds{};
    RECT icon{};
    RECT label{};
    if (view == LVS_REPORT || view == LVS_LIST) {
        int x = 0, y = 0, width = 0;
        if (view == LVS_REPORT) {
            const std::vector<int> lefts = ColumnLefts(hWnd, s);
            x = lefts.empty() ? -s.m_xOffset : lefts[0];
            // Under a 20-pixel header with row 10 at the top and rows 17 high, item 12 starts at
            // 20 + 2 * 17 = 54.
            y = HeaderHeight(hWnd, s) + (i - s.m_top) * h;
            width = s.m_columns.empty() ? 0 : s.m_columns[0].m_cx;
            bounds = {-s.m_xOffset, y, -s.m_xOffset + TotalWidth(s), y + h};
        } else {
            const int rows = RowsPerColumn(hWnd, s);
            width = ListColumnWidth(hWnd, s);
            // Items fill a column from top to bottom before the next begins: with 10 rows and
            // column 1 leftmost, item 23 is in column 2, one width from the left edge, at row 3.
            x = (i / rows - s.m_top) * width;
            y = (i % rows) * h;
            bounds = {x, y, x + width, y + h};
        }
        // Indentation is counted in small icon widths, so it has no effect without a small image
        // list.
        const int indent = OwnerData(hWnd) ? 0 : s.m_items[static_cast<size_t>(i)].m_indent;
        const int iconLeft = x + stateSize.cx + indent * IconSize(s.m_small).cx;
        const int iconW = s.m_small ? IconSize(s.m_small).cx : 0;
        icon = {iconLeft, y, iconLeft + iconW, y + h};
        label = {icon.right, y, std::max<LONG>(icon.right, x + width), y + h};
        // The list view's label ends just after its text, so the space beside a short label does
        // not belong to it.
        if (view == LVS_LIST)
            label.right = std::min<LONG>(
                label.right, icon.right + TextWidth(s.m_font, TextOf(hWnd, s, i, 0)) + 6);
    } else {
        const POINT pos = OwnerData(hWnd) ? POINT{0, 0} : s.m_items[static_cast<size_t>(i)].m_pos;
        const int x = pos.x - s.m_origin.x;
        const int y = pos.y - s.m_origin.y;
        const SIZE cell = CellSize(hWnd, s);
        if (view == LVS_ICON) {
            const SIZE iconSize = IconSize(s.m_large);
            // Centres the icon in the cell: a 32-pixel icon in a 75-pixel cell runs from 21 to 53.
            icon = {x + (cell.cx - iconSize.cx) / 2, y + 2, x + (cell.cx + iconSize.cx) / 2,
                    y + 2 + iconSize.cy};
            const std::vector<std::string> lines =
                IconLabelLines(s.m_font, TextOf(hWnd, s, i, 0), cell.cx - 4);
            int tw = 0;
            for (const std::string& line : lines)
                tw = std::max(tw, TextWidth(s.m_font, line) + 4);
            // A label that cannot be broken is cut at the cell's width.
            tw = std::min<int>(cell.cx, tw);
            label = {x + (cell.cx - tw) / 2, icon.bottom + 2, x + (cell.cx + tw) / 2,
                     icon.bottom + 2 + static_cast<LONG>(lines.size()) * LineHeight(s.m_font) + 2};
            bounds = {x, y, x + cell.cx, label.bottom};
        } else {
            const SIZE iconSize = IconSize(s.m_small);
            icon = {x + stateSize.cx, y, x + stateSize.cx + iconSize.cx, y + h};
            label = {icon.right, y, icon.right + TextWidth(s.m_font, TextOf(hWnd, s, i, 0)) + 6,
                     y + h};
            bounds = {x, y, label.right, y + h};
        }
    }
    switch (code) {
    case LVIR_BOUNDS:
        *rc = bounds;
        return true;
    case LVIR_ICON:
        *rc = icon;
        return true;
    case LVIR_LABEL:
        *rc = label;
        return true;
    case LVIR_SELECTBOUNDS:
        // With full-row selection the selectable part is the whole row; otherwise it runs from the
        // icon to the label's right edge and leaves out the state image.
        if (view == LVS_REPORT && (s.m_exStyle & LVS_EX_FULLROWSELECT))
            *rc = bounds;
        else
            *rc = {icon.left, std::min(icon.top, label.top), label.right,
                   std::max(icon.bottom, label.bottom)};
        return true;
    default:
        return false;
    }
}

bool SubItemRect(HWND hWnd, ListState& s, int i, int sub, int code, RECT* rc)
{
    // A report view without columns still has its subitem 0.
    if (View(hWnd) != LVS_REPORT || sub < 0
        || static_cast<size_t>(sub) >= std::max<size_t>(1, s.m_columns.size()))
        return false;
    if (sub == 0) {
        if (!ItemRect(hWnd, s, i, code == LVIR_LABEL ? LVIR_LABEL : code, rc))
            return false;
        // An item's bounds span all columns, so for the first cell they are narrowed to its own
        // column.
        if (code == LVIR_BOUNDS && !s.m_columns.empty()) {
            const std::vector<int> lefts = ColumnLefts(hWnd, s);
            rc->left = lefts[0];
            rc->right = lefts[0] + s.m_columns[0].m_cx;
        }
        return true;
    }
    if (!ItemRect(hWnd, s, i, LVIR_BOUNDS, rc))
        return false;
    const std::vector<int> lefts = ColumnLefts(hWnd, s);
    rc->left = lefts[static_cast<size_t>(sub)];
    rc->right = rc->left + s.m_columns[static_cast<size_t>(sub)].m_cx;
    // Subitems have no icon here, so that part is an empty rectangle at the cell's left edge.
    if (code == LVIR_ICON)
        rc->right = rc->left;
    return true;
}

/// The item at a client point with its LVHT_ flags; bySubItem treats a report row's other
/// cells as part of the item, as a subitem hit test does.
int HitTest(HWND hWnd, ListState& s, POINT pt, UINT* flags, int* sub, bool bySubItem = false)
{
    const RECT client = Client(hWnd);
    *sub = 0;
    UINT f = 0;
    if (pt.x < 0)
        f |= LVHT_TOLEFT;
    else if (pt.x >= client.right)
        f |= LVHT_TORIGHT;
    if (pt.y < 0)
        f |= LVHT_ABOVE;
    else if (pt.y >= client.bottom)
        f |= LVHT_BELOW;
    // A point outside the client area yields directions alone; they can combine, as in above and
    // to the left.
    if (f) {
        *flags = f;
        return -1;
    }
    const DWORD view = View(hWnd);
    int candidate = -1;
    if (view == LVS_REPORT) {
        const int y = pt.y - HeaderHeight(hWnd, s);
        // A point on the header leaves no candidate. Below it, 40 pixels down at 17 per row is the
        // third row shown.
        if (y >= 0)
            candidate = s.m_top + y / std::max(1, RowHeight(hWnd, s));
    } else if (view == LVS_LIST) {
        const int width = std::max(1, ListColumnWidth(hWnd, s));
        candidate = (pt.x / width + s.m_top) * RowsPerColumn(hWnd, s)
                    + pt.y / std::max(1, RowHeight(hWnd, s));
    } else {
        // Searches from the last item because Paint draws in ascending order, so where items
        // overlap the later one is on top.
        for (int i = Count(hWnd, s) - 1; i >= 0; --i) {
            RECT rc{};
            ItemRect(hWnd, s, i, LVIR_SELECTBOUNDS, &rc);
            if (Contains(rc, pt)) {
                candidate = i;
                break;
            }
        }
    }
    if (!Valid(hWnd, s, candidate)) {
        *flags = LVHT_NOWHERE;
        return -1;
    }
    RECT icon{}, label{}, bounds{};
    ItemRect(hWnd, s, candidate, LVIR_ICON, &icon);
    ItemRect(hWnd, s, candidate, LVIR_LABEL, &label);
    ItemRect(hWnd, s, candidate, LVIR_BOUNDS, &bounds);
    if (view == LVS_REPORT) {
        const std::vector<int> lefts = ColumnLefts(hWnd, s);
        // Finds the column under the point by its place on screen, so reordered columns work too.
        for (size_t c = 0; c < s.m_columns.size(); ++c)
            if (pt.x >= lefts[c] && pt.x < lefts[c] + s.m_columns[c].m_cx)
                *sub = static_cast<int>(c);
    }
    // State images stand directly left of the icon, except in the icon view, which does not show
    // them.
    const int stateLeft = icon.left - IconSize(s.m_stateList).cx;
    if (s.m_stateList && pt.x >= stateLeft && pt.x < icon.left && view != LVS_ICON)
        f = LVHT_ONITEMSTATEICON;
    else if (Contains(icon, pt))
        f = LVHT_ONITEMICON;
    else if (Contains(label, pt))
        f = LVHT_ONITEMLABEL;
    else if (view == LVS_REPORT && Contains(bounds, pt))
        f = (s.m_exStyle & LVS_EX_FULLROWSELECT) || (bySubItem && *sub > 0) ? LVHT_ONITEMLABEL
                                                                            : LVHT_NOWHERE;
    else
        f = LVHT_NOWHERE;
    *flags = f;
    // Beside the first column's label the row is only hit with full-row selection, but the
    // index is reported all the same.
    return f == LVHT_NOWHERE ? -1 : candidate;
}

// Sets ranges and positions from the current contents. It also pulls m_top and m_xOffset of a
// report view back into range, so scrolling code can overshoot and leave the limit to this.
void UpdateScrollBars(HWND hWnd, ListState& s)
{
    if (StyleOf(hWnd) & LVS_NOSCROLL)
        return;
    const DWORD view = View(hWnd);
    const RECT client = Client(hWnd);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (view == LVS_REPORT) {
        const int n = Count(hWnd, s);
        const int page = PageRows(hWnd, s);
        // The last page stays full: with 50 rows and 10 on a page the top row is at most 40. After
        // deletions this also moves the view back up.
        s.m_top = std::clamp(s.m_top, 0, std::max(0, n - page));
        // The range includes its end, so the last row's index is used and not the count.
        si.nMax = std::max(0, n - 1);
        si.nPage = static_cast<UINT>(page);
        si.nPos = s.m_top;
        const bool need = n > page;
        ShowScrollBar(hWnd, SB_VERT, need);
        if (need)
            SetScrollInfo(hWnd, SB_VERT, &si, TRUE);
        const bool needH = TotalWidth(s) > client.right;
        // When everything fits there is no bar to scroll back with, so the offset must return to
        // 0.
        if (!needH)
            s.m_xOffset = 0;
        ShowScrollBar(hWnd, SB_HORZ, needH);
        if (needH) {
            si.nMax = TotalWidth(s) - 1;
            si.nPage = static_cast<UINT>(client.right);
            si.nPos = s.m_xOffset;
            SetScrollInfo(hWnd, SB_HORZ, &si, TRUE);
        }
    } else if (view == LVS_LIST) {
        // Rounds up, so a partly filled column counts: 23 items at 10 rows make 3 columns.
        const int columns = (Count(hWnd, s) + RowsPerColumn(hWnd, s) - 1) / RowsPerColumn(hWnd, s);
        const int shown =
            std::max(1, static_cast<int>(client.right) / std::max(1, ListColumnWidth(hWnd, s)));
        const bool need = columns > shown;
        ShowScrollBar(hWnd, SB_HORZ, need);
        if (need) {
            si.nMax = columns - 1;
            si.nPage = static_cast<UINT>(shown);
            si.nPos = s.m_top;
            SetScrollInfo(hWnd, SB_HORZ, &si, TRUE);
        }
    } else {
        // Every item is as tall as the first, so the lowest place gives the bottom.
        int bottom = 0;
        RECT rc{};
        // ItemRect fails for an empty view, which leaves the height at 0 and hides the bar.
        if (ItemRect(hWnd, s, 0, LVIR_BOUNDS, &rc))
            bottom =
                std::max<int>(0, (OwnerData(hWnd) ? 0 : s.m_places.Lowest()) + rc.bottom - rc.top);
        const bool need = bottom > client.bottom;
        ShowScrollBar(hWnd, SB_VERT, need);
        if (need) {
            si.nMax = bottom - 1;
            si.nPage = static_cast<UINT>(client.bottom);
            si.nPos = s.m_origin.y;
            SetScrollInfo(hWnd, SB_VERT, &si, TRUE);
        }
    }
}

void LayoutHeader(HWND hWnd, ListState& s)
{
    if (!s.m_header)
        return;
    const bool shown = View(hWnd) == LVS_REPORT && !(StyleOf(hWnd) & LVS_NOCOLUMNHEADER);
    ShowWindow(s.m_header, shown ? SW_SHOWNA : SW_HIDE);
    if (!shown)
        return;
    RECT rc = Client(hWnd);
    // The header moves left with the scrolled columns and is made wide enough to reach the last
    // one.
    rc.left -= s.m_xOffset;
    rc.right = std::max<LONG>(rc.right, rc.left + TotalWidth(s));
    WINDOWPOS wp{};
    HDLAYOUT layout{&rc, &wp};
    // The header answers with the position it wants inside the rectangle; applying it is left to
    // the next call.
    SendMessageA(s.m_header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    SetWindowPos(s.m_header, nullptr, wp.x, wp.y, wp.cx, wp.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Relayout(HWND hWnd, ListState& s)
{
    // Bulk changes under WM_SETREDRAW FALSE lay out once when redrawing is switched back on.
    if (!s.m_redraw)
        return;
    // The header goes first, because the number of rows on a page depends on its height.
    LayoutHeader(hWnd, s);
    UpdateScrollBars(hWnd, s);
    Redraw(hWnd, s);
}

// Sends a notification about one item, or about none with -1, and returns the parent's answer. For
// codes that ask permission a non-zero answer is a refusal.
LRESULT NotifyList(HWND hWnd, ListState& s, UINT code, int item, int sub, UINT newState,
                   UINT oldState, UINT changed, POINT pt = {0, 0})
{
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.iSubItem = sub;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    nm.ptAction = pt;
    if (item >= 0 && !OwnerData(hWnd) && Valid(hWnd, s, item))
        nm.lParam = s.m_items[static_cast<size_t>(item)].m_lParam;
    return SendNotify(hWnd, s.m_notify, code, &nm.hdr);
}

UINT KeyFlags()
{
    return (GetKeyState(VK_MENU) < 0 ? LVKF_ALT : 0)
           | (GetKeyState(VK_CONTROL) < 0 ? LVKF_CONTROL : 0)
           | (GetKeyState(VK_SHIFT) < 0 ? LVKF_SHIFT : 0);
}

// Like NotifyList, for clicks and activation, which also carry the modifier keys and the item's
// current state.
LRESULT NotifyActivate(HWND hWnd, ListState& s, UINT code, int item, int sub, POINT pt)
{
    NMITEMACTIVATE nm{};
    nm.iItem = item;
    nm.iSubItem = sub;
    nm.ptAction = pt;
    nm.uKeyFlags = KeyFlags();
    if (Valid(hWnd, s, item)) {
        nm.uNewState = ItemState(hWnd, s, item);
        if (!OwnerData(hWnd))
            nm.lParam = s.m_items[static_cast<size_t>(item)].m_lParam;
    }
    return SendNotify(hWnd, s.m_notify, code, &nm.hdr);
}

/// Changes the masked state bits of an item, asking the parent first; false when refused.
bool ChangeState(HWND hWnd, ListState& s, int i, UINT state, UINT mask)
{
    if (!Valid(hWnd, s, i))
        return false;
    const UINT old = ItemState(hWnd, s, i);
    // Bits outside the mask survive: a selected and focused item (3) changed with state 0 and mask
    // 2 keeps the focus alone (1).
    const UINT now = (old & ~mask) | (state & mask);
    // No change means no notification and counts as success.
    if (now == old)
        return true;
    // Owner data sends no such question, so its changes cannot be refused here.
    if (!OwnerData(hWnd) && NotifyList(hWnd, s, LVN_ITEMCHANGING, i, 0, now, old, LVIF_STATE))
        return false;
    if (!Valid(hWnd, s, i))
        return false;
    // One item has the focus at a time. The former holder gives it up through its own call, so the
    // parent hears of that change before this one.
    if ((now & LVIS_FOCUSED) && s.m_focusItem != i) {
        if (Valid(hWnd, s, s.m_focusItem) && s.m_focusItem != i)
            ChangeState(hWnd, s, s.m_focusItem, 0, LVIS_FOCUSED);
        s.m_focusItem = i;
    } else if (!(now & LVIS_FOCUSED) && s.m_focusItem == i) {
        s.m_focusItem = -1;
    }
    // Stored before the parent is told, so a parent that reads the state back in LVN_ITEMCHANGED
    // sees the new one.
    PutState(hWnd, s, i, now);
    Redraw(hWnd, s);
    NotifyList(hWnd, s, LVN_ITEMCHANGED, i, 0, now, old, LVIF_STATE);
    return true;
}

void SetAllStates(HWND hWnd, ListState& s, UINT state, UINT mask, int except = -1)
{
    // The count is read anew on each pass, since the parent may delete items in answer. Items that
    // already match are skipped and send nothing.
    for (int i = 0; i < Count(hWnd, s); ++i)
        if (i != except && ((ItemState(hWnd, s, i) & mask) != (state & mask)))
            ChangeState(hWnd, s, i, state, mask);
}

// Scrolls as little as needed to bring the item into view, then lays the view out again even if
// nothing moved.
void EnsureVisible(HWND hWnd, ListState& s, int i)
{
    if (!Valid(hWnd, s, i))
        return;
    const DWORD view = View(hWnd);
    if (view == LVS_REPORT) {
        const int page = PageRows(hWnd, s);
        if (i < s.m_top)
            s.m_top = i;
        else if (i >= s.m_top + page)
            s.m_top = i - page + 1;
    } else if (view == LVS_LIST) {
        const int col = i / RowsPerColumn(hWnd, s);
        const int shown = std::max(1, static_cast<int>(Client(hWnd).right)
                                          / std::max(1, ListColumnWidth(hWnd, s)));
        if (col < s.m_top)
            s.m_top = col;
        else if (col >= s.m_top + shown)
            s.m_top = col - shown + 1;
    } else {
        RECT rc{};
        ItemRect(hWnd, s, i, LVIR_BOUNDS, &rc);
        const RECT client = Client(hWnd);
        // The rectangle is in client coordinates, so the part that sticks out is the distance to
        // move the origin.
        if (rc.top < 0)
            s.m_origin.y += rc.top;
        else if (rc.bottom > client.bottom)
            s.m_origin.y += rc.bottom - client.bottom;
    }
    Relayout(hWnd, s);
}

/// Selects i alone (or adds it with toggle), moves the focus to it and sets the mark.
void SelectByUser(HWND hWnd, ListState& s, int i, bool extend, bool toggle)
{
    const bool single = (StyleOf(hWnd) & LVS_SINGLESEL) != 0;
    // A single-selection view ignores both modifiers.
    if (single)
        extend = toggle = false;
    // Selects the range between the mark and i: with mark 3 and item 6 that is 3 to 6. Without
    // toggle everything else is deselected. The mark stays, so the next Shift click starts from
    // the same anchor.
    if (extend && Valid(hWnd, s, s.m_mark)) {
        const int lo = std::min(s.m_mark, i), hi = std::max(s.m_mark, i);
        for (int k = 0; k < Count(hWnd, s); ++k)
            if (!toggle || (k >= lo && k <= hi))
                ChangeState(hWnd, s, k, (k >= lo && k <= hi) ? LVIS_SELECTED : 0, LVIS_SELECTED);
    } else if (toggle) {
        ChangeState(hWnd, s, i, ItemState(hWnd, s, i) ^ LVIS_SELECTED, LVIS_SELECTED);
        s.m_mark = i;
    } else {
        // The others are cleared before the new item is selected, so two items are not selected at
        // once in between.
        SetAllStates(hWnd, s, 0, LVIS_SELECTED, i);
        ChangeState(hWnd, s, i, LVIS_SELECTED, LVIS_SELECTED);
        s.m_mark = i;
    }
    ChangeState(hWnd, s, i, LVIS_FOCUSED, LVIS_FOCUSED);
    EnsureVisible(hWnd, s, i);
}

// Closes the label editor and offers its text to the parent. The kEndLabelEdit message, a mouse
// press and a new edit all lead here.
void EndEdit(HWND hWnd, ListState& s, bool cancel)
{
    if (!s.m_edit || s.m_ending)
        return;
    s.m_ending = true;
    HWND edit = s.m_edit;
    const int i = s.m_editItem;
    std::string text;
    const int len = GetWindowTextLengthA(edit);
    // One character more than the text makes room for the terminator; the second resize cuts the
    // string to what was copied.
    text.resize(static_cast<size_t>(len) + 1);
    text.resize(static_cast<size_t>(GetWindowTextA(edit, text.data(), len + 1)));
    if (Valid(hWnd, s, i)) {
        NMLVDISPINFOA di{};
        di.item.mask = LVIF_TEXT;
        di.item.iItem = i;
        // A null text tells the parent that editing was cancelled.
        di.item.pszText = cancel ? nullptr : text.data();
        di.item.cchTextMax = static_cast<int>(text.size()) + 1;
        if (!OwnerData(hWnd))
            di.item.lParam = s.m_items[static_cast<size_t>(i)].m_lParam;
        const LRESULT accept = SendNotify(hWnd, s.m_notify, LVN_ENDLABELEDITA, &di.hdr);
        // The new label counts when the parent answers non-zero, and the item has to have survived
        // the notification.
        if (!cancel && accept && Valid(hWnd, s, i)) {
            // The control does not store such a label, so the parent is asked to keep the text
            // itself.
            if (OwnerData(hWnd) || s.m_items[static_cast<size_t>(i)].m_texts[0].m_callback) {
                NMLVDISPINFOA set{};
                set.item.mask = LVIF_TEXT;
                set.item.iItem = i;
                set.item.pszText = text.data();
                SendNotify(hWnd, s.m_notify, LVN_SETDISPINFOA, &set.hdr);
            } else {
                s.m_items[static_cast<size_t>(i)].m_texts[0].m_text = text;
            }
        }
    }
    // Cleared before the window goes, so messages sent while it is destroyed find no editor.
    s.m_edit = nullptr;
    s.m_editItem = -1;
    // Has to be read before the editor is destroyed, because afterwards the focus is elsewhere.
    const bool hadFocus = GetFocus() == edit;
    if (IsWindow(edit))
        DestroyWindow(edit);
    if (hadFocus && IsWindow(hWnd))
        SetFocus(hWnd);
    s.m_ending = false;
    Redraw(hWnd, s);
}

HWND EditLabel(HWND hWnd, ListState& s, int i)
{
    // An edit already under way is finished with its text kept, as there is one editor per view.
    if (s.m_edit)
        EndEdit(hWnd, s, false);
    if (!Valid(hWnd, s, i))
        return nullptr;
    if (GetFocus() != hWnd)
        SetFocus(hWnd);
    EnsureVisible(hWnd, s, i);
    std::string text = TextOf(hWnd, s, i, 0);
    NMLVDISPINFOA di{};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = i;
    di.item.pszText = text.data();
    if (!OwnerData(hWnd))
        di.item.lParam = s.m_items[static_cast<size_t>(i)].m_lParam;
    // A non-zero answer refuses the edit. The item may also be gone by now.
    if (SendNotify(hWnd, s.m_notify, LVN_BEGINLABELEDITA, &di.hdr) || !Valid(hWnd, s, i))
        return nullptr;
    RECT rc{};
    ItemRect(hWnd, s, i, LVIR_LABEL, &rc);
    // Leaves at least 60 pixels for typing when the label is short or empty.
    rc.right = std::max<LONG>(rc.right, rc.left + 60);
    s.m_editItem = i;
    s.m_edit = CreateLabelEditor(hWnd, rc, text, FontOrDefault(s.m_font));
    if (s.m_edit)
        SetFocus(s.m_edit);
    return s.m_edit;
}

void DeleteOne(HWND hWnd, ListState& s, int i, bool notify)
{
    // Sent while the item still exists, so the parent receives its lParam and can free what
    // belongs to it.
    if (notify)
        NotifyList(hWnd, s, LVN_DELETEITEM, i, 0, 0, 0, 0);
    if (!Valid(hWnd, s, i))
        return;
    // The editor of a vanishing item is dropped without storing its text. The members are cleared
    // first so that its closing messages do nothing.
    if (s.m_editItem == i && s.m_edit) {
        HWND edit = s.m_edit;
        s.m_edit = nullptr;
        s.m_editItem = -1;
        DestroyWindow(edit);
    }
    if (OwnerData(hWnd)) {
        --s.m_count;
        if (static_cast<size_t>(i) < s.m_odStates.size())
            s.m_odStates.erase(s.m_odStates.begin() + i);
    } else {
        // The place has to be given back before the item that knows it is erased.
        s.m_places.Remove(s.m_items[static_cast<size_t>(i)].m_pos);
        s.m_items.erase(s.m_items.begin() + i);
    }
    // Remembered indexes follow their items: deleting item 3 turns a focus on 5 into 4, and
    // deleting item 5 itself turns it into -1.
    for (int* p : {&s.m_focusItem, &s.m_mark, &s.m_hot, &s.m_pressItem, &s.m_editItem}) {
        if (*p == i)
            *p = -1;
        else if (*p > i)
            --*p;
    }
}

void DeleteAll(HWND hWnd, ListState& s)
{
    // A non-zero answer says the parent does not want one LVN_DELETEITEM per item; with owner data
    // they are not sent in any case.
    const bool quiet =
        NotifyList(hWnd, s, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0) != 0 || OwnerData(hWnd);
    // Deleting from the end keeps the remaining indexes as they are and avoids shifting the vector
    // each time.
    while (Count(hWnd, s) > 0)
        DeleteOne(hWnd, s, Count(hWnd, s) - 1, !quiet);
    s.m_odStates.clear();
    s.m_top = 0;
    s.m_origin = {0, 0};
    s.m_focusItem = s.m_mark = s.m_hot = -1;
}

// Copies the fields the mask names into a stored item. State bits are left to the callers, which
// send notifications for them.
void ApplyItem(LvItem& item, const LVITEMA& lv, size_t columns)
{
    if (lv.mask & LVIF_TEXT) {
        const size_t sub = static_cast<size_t>(std::max(0, lv.iSubItem));
        // Grows to at least one text per column, so later subitems do not resize it again.
        if (item.m_texts.size() <= sub)
            item.m_texts.resize(std::max(sub + 1, columns));
        LvText& t = item.m_texts[sub];
        t.m_callback = lv.pszText == LPSTR_TEXTCALLBACKA;
        // A null text is stored as an empty one.
        t.m_text = t.m_callback || !lv.pszText ? std::string() : lv.pszText;
    }
    // Image, lParam and indent belong to the item as a whole, so a call for a subitem sets its
    // text alone.
    if (lv.iSubItem != 0)
        return;
    if (lv.mask & LVIF_IMAGE)
        item.m_image = lv.iImage;
    if (lv.mask & LVIF_PARAM)
        item.m_lParam = lv.lParam;
    if (lv.mask & LVIF_INDENT)
        item.m_indent = lv.iIndent;
}

int InsertItem(HWND hWnd, ListState& s, const LVITEMA* lv)
{
    // A new item starts with its label; subitems are filled in afterwards. Owner data grows
    // through LVM_SETITEMCOUNT instead.
    if (!lv || lv->iSubItem != 0 || OwnerData(hWnd))
        return -1;
    LvItem item;
    item.m_texts.resize(std::max<size_t>(1, s.m_columns.size()));
    ApplyItem(item, *lv, s.m_columns.size());
    // State image 1 is the unchecked box. A state image given by the caller replaces it below.
    if ((s.m_exStyle & LVS_EX_CHECKBOXES))
        item.m_state = INDEXTOSTATEIMAGEMASK(1);
    UINT state = 0;
    if (lv->mask & LVIF_STATE) {
        item.m_state = (item.m_state & ~lv->stateMask) | (lv->state & lv->stateMask);
        state = item.m_state;
        item.m_state &= ~(LVIS_SELECTED | LVIS_FOCUSED); // set below, with notifications
    }
    // An index past the end appends, so callers can pass a very large one.
    int at = std::clamp(lv->iItem, 0, Count(hWnd, s));
    const DWORD style = StyleOf(hWnd);
    // A sorted view ignores the requested index. The new item goes behind those with an equal
    // label, so equal ones keep the order in which they came.
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        const bool up = (style & LVS_SORTASCENDING) != 0;
        const std::string text = item.m_texts[0].m_text;
        at = 0;
        while (at < Count(hWnd, s)) {
            const int c = lstrcmpiA(TextOf(hWnd, s, at, 0).c_str(), text.c_str());
            if (up ? c > 0 : c < 0)
                break;
            ++at;
        }
    }
    s.m_items.insert(s.m_items.begin() + at, std::move(item));
    // Items from this place on have moved down by one, and the remembered indexes go with them.
    for (int* p : {&s.m_focusItem, &s.m_mark, &s.m_hot})
        if (*p >= at)
            ++*p;
    const bool iconView = View(hWnd) == LVS_ICON || View(hWnd) == LVS_SMALLICON;
    if (iconView && (style & LVS_AUTOARRANGE)) {
        Arrange(hWnd, s); // places the new item with the others
    } else {
        POINT& pos = s.m_items[static_cast<size_t>(at)].m_pos;
        if (iconView) {
            // The new item takes the first free cell; the others stay where they were put.
            const SIZE cell = CellSize(hWnd, s);
            const int perRow =
                std::max(1, static_cast<int>(Client(hWnd).right) / std::max<int>(1, cell.cx));
            pos = s.m_places.FirstFree(cell, perRow);
        }
        // Recorded in the other views as well, at (0, 0), because DeleteOne takes each item's
        // place out again.
        s.m_places.Add(pos);
    }
    NotifyList(hWnd, s, LVN_INSERTITEM, at, 0, 0, 0, 0);
    // Goes through ChangeState after LVN_INSERTITEM, so the parent knows the item before it hears
    // of its selection or focus.
    if (state & (LVIS_SELECTED | LVIS_FOCUSED))
        ChangeState(hWnd, s, at, state, LVIS_SELECTED | LVIS_FOCUSED);
    Relayout(hWnd, s);
    return at;
}

// With owner data just the state can be set; texts and the rest stay with the parent, though the
// call still succeeds.
bool SetItem(HWND hWnd, ListState& s, const LVITEMA* lv)
{
    if (!lv || !Valid(hWnd, s, lv->iItem) || lv->iSubItem < 0)
        return false;
    if (!OwnerData(hWnd)) {
        // Subitem 0 exists even without columns; higher ones need a column.
        if (lv->iSubItem > 0
            && static_cast<size_t>(lv->iSubItem) >= std::max<size_t>(1, s.m_columns.size()))
            return false;
        ApplyItem(s.m_items[static_cast<size_t>(lv->iItem)], *lv, s.m_columns.size());
    }
    if ((lv->mask & LVIF_STATE) && lv->iSubItem == 0)
        ChangeState(hWnd, s, lv->iItem, lv->state, lv->stateMask);
    Redraw(hWnd, s);
    return true;
}

bool GetItem(HWND hWnd, ListState& s, LVITEMA* lv)
{
    if (!lv || !Valid(hWnd, s, lv->iItem) || lv->iSubItem < 0)
        return false;
    const int i = lv->iItem;
    if (lv->mask & LVIF_TEXT) {
        const std::string text = TextOf(hWnd, s, i, lv->iSubItem);
        if (lv->pszText && lv->cchTextMax > 0)
            CopyTextOut(text, static_cast<WPARAM>(lv->cchTextMax),
                        reinterpret_cast<LPARAM>(lv->pszText));
    }
    // Fetching the text may have asked the parent, who could have deleted the item. The same goes
    // for the image below.
    if (!Valid(hWnd, s, i))
        return false;
    if ((lv->mask & LVIF_IMAGE) && lv->iSubItem == 0)
        lv->iImage = ImageOf(hWnd, s, i);
    if (!Valid(hWnd, s, i))
        return false;
    if (lv->mask & LVIF_STATE)
        lv->state = ItemState(hWnd, s, i) & lv->stateMask;
    if (!OwnerData(hWnd)) {
        const LvItem& item = s.m_items[static_cast<size_t>(i)];
        if (lv->mask & LVIF_PARAM)
            lv->lParam = item.m_lParam;
        if (lv->mask & LVIF_INDENT)
            lv->iIndent = item.m_indent;
    }
    return true;
}

int NextItem(HWND hWnd, ListState& s, int start, UINT flags)
{
    // All requested states must be present. Without any, every item matches and the next one is
    // returned.
    const UINT want =
        (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0)
        | (flags & LVNI_CUT ? LVIS_CUT : 0) | (flags & LVNI_DROPHILITED ? LVIS_DROPHILITED : 0);
    const int n = Count(hWnd, s);
    int step = 1;
    if (flags & (LVNI_ABOVE | LVNI_TOLEFT))
        step = -1;
    if (View(hWnd) == LVS_ICON || View(hWnd) == LVS_SMALLICON) {
        const int perRow = std::max(1, static_cast<int>(Client(hWnd).right)
                                           / std::max<int>(1, CellSize(hWnd, s).cx));
        // Up and down move by a whole grid row: with 4 items in a row, the one below item 5 is
        // item 9. In a list view left and right jump by a column instead.
        if (flags & (LVNI_ABOVE | LVNI_BELOW))
            step *= perRow;
    } else if (View(hWnd) == LVS_LIST && (flags & (LVNI_TOLEFT | LVNI_TORIGHT))) {
        step *= RowsPerColumn(hWnd, s);
    }
    // The start itself is not examined. A start of -1 means before the first item, or behind the
    // last when going backwards.
    for (int i = start < 0 ? (step > 0 ? 0 : n - 1) : start + step; i >= 0 && i < n; i += step)
        if ((ItemState(hWnd, s, i) & want) == want)
            return i;
    return -1;
}

int FindItem(HWND hWnd, ListState& s, int start, const LVFINDINFOA* fi)
{
    if (!fi)
        return -1;
    // The control has no texts to search with owner data, so the parent's answer is the result.
    if (OwnerData(hWnd)) {
        NMLVFINDITEMA nm{};
        nm.iStart = start + 1;
        nm.lvfi = *fi;
        return static_cast<int>(SendNotify(hWnd, s.m_notify, LVN_ODFINDITEMA, &nm.hdr));
    }
    const int n = Count(hWnd, s);
    const int first = start < 0 ? 0 : start + 1;
    const bool wrap = (fi->flags & LVFI_WRAP) != 0;
    // Looks at no more than n items, beginning after start. With 5 items, start 3 and wrapping,
    // the order is 4, 0, 1, 2, 3.
    for (int k = 0; k < n; ++k) {
        const int i = first + k;
        if (i >= n && !wrap)
            break;
        const int index = i % n;
        const LvItem& item = s.m_items[static_cast<size_t>(index)];
        // A search by lParam does not look at the text.
        if (fi->flags & LVFI_PARAM) {
            if (item.m_lParam == fi->lParam)
                return index;
            continue;
        }
        if ((fi->flags & (LVFI_STRING | LVFI_PARTIAL | LVFI_SUBSTRING)) && fi->psz) {
            const bool prefix = (fi->flags & (LVFI_PARTIAL | LVFI_SUBSTRING)) != 0;
            if (CompareNoCase(TextOf(hWnd, s, index, 0), fi->psz, prefix))
                return index;
        }
    }
    return -1;
}

// The width that shows the column's texts, measured on the first 5000 items at most, plus 12
// pixels of margin. The first column also needs room for its icon and state image.
int AutoWidth(HWND hWnd, ListState& s, int column, bool useHeader)
{
    int w = 0;
    for (int i = 0; i < Count(hWnd, s) && i < 5000; ++i)
        w = std::max(w, TextWidth(s.m_font, TextOf(hWnd, s, i, column)));
    w += 12;
    if (column == 0)
        w += IconSize(s.m_small).cx + IconSize(s.m_stateList).cx;
    if (useHeader) {
        w = std::max(w, TextWidth(s.m_font, s.m_columns[static_cast<size_t>(column)].m_text) + 16);
        // The last column takes what is left of the width.
        if (static_cast<size_t>(column) + 1 == s.m_columns.size()) {
            int others = 0;
            for (size_t c = 0; c + 1 < s.m_columns.size(); ++c)
                others += s.m_columns[c].m_cx;
            // With a client width of 400 and 250 taken by the others, the last column gets at
            // least 150.
            w = std::max<int>(w, Client(hWnd).right - others);
        }
    }
    return w;
}

// Copies a column's data to the header. All fields are filled in, and the mask decides which of
// them the header takes over.
void SyncHeaderItem(ListState& s, int column, UINT mask)
{
    if (!s.m_header)
        return;
    const LvColumn& c = s.m_columns[static_cast<size_t>(column)];
    HDITEMA hd{};
    hd.mask = mask;
    hd.cxy = c.m_cx;
    hd.pszText = const_cast<LPSTR>(c.m_text.c_str());
    hd.fmt = HDF_STRING
             | ((c.m_fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? HDF_RIGHT
                : (c.m_fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? HDF_CENTER
                                                                  : HDF_LEFT)
             | (c.m_fmt & LVCFMT_IMAGE ? HDF_IMAGE : 0);
    hd.iImage = c.m_image;
    SendMessageA(s.m_header, HDM_SETITEMA, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&hd));
}

int InsertColumn(HWND hWnd, ListState& s, int at, const LVCOLUMNA* lc)
{
    if (!lc || at < 0)
        return -1;
    // A position past the end appends the column.
    at = std::min(at, static_cast<int>(s.m_columns.size()));
    LvColumn c;
    if (lc->mask & LVCF_FMT)
        c.m_fmt = at == 0 ? (lc->fmt & ~LVCFMT_JUSTIFYMASK) : lc->fmt; // the first is left-aligned
    if (lc->mask & LVCF_WIDTH)
        c.m_cx = std::max(0, lc->cx);
    if ((lc->mask & LVCF_TEXT) && lc->pszText && lc->pszText != LPSTR_TEXTCALLBACKA)
        c.m_text = lc->pszText;
    c.m_subItem = (lc->mask & LVCF_SUBITEM) ? lc->iSubItem : at;
    if (lc->mask & LVCF_IMAGE)
        c.m_image = lc->iImage;
    s.m_columns.insert(s.m_columns.begin() + at, c);
    // Texts behind the new column move up by one so that they stay with theirs. The label at 0
    // does not move, and an item with fewer texts needs nothing.
    for (LvItem& item : s.m_items)
        if (item.m_texts.size() > static_cast<size_t>(at) && at > 0)
            item.m_texts.insert(item.m_texts.begin() + at, LvText{});
    if (s.m_header) {
        HDITEMA hd{};
        hd.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
        hd.cxy = c.m_cx;
        hd.pszText = const_cast<LPSTR>(c.m_text.c_str());
        hd.fmt = HDF_STRING;
        if (lc->mask & LVCF_ORDER) {
            hd.mask |= HDI_ORDER;
            hd.iOrder = lc->iOrder;
        }
        SendMessageA(s.m_header, HDM_INSERTITEMA, static_cast<WPARAM>(at),
                     reinterpret_cast<LPARAM>(&hd));
        // The new header item was inserted with plain text format; alignment and image follow here
        // from the stored column.
        SyncHeaderItem(s, at, HDI_FORMAT | HDI_IMAGE);
    }
    Relayout(hWnd, s);
    return at;
}

void Sort(HWND hWnd, ListState& s, PFNLVCOMPARE compare, LPARAM param, bool byIndex)
{
    if (!compare || OwnerData(hWnd))
        return;
    // Sorts a list of indexes rather than the items, which also leaves a trail of where each item
    // went.
    std::vector<int> order(s.m_items.size());
    std::iota(order.begin(), order.end(), 0);
    // The items stay where they are until the end, so an index the callback is given still
    // names the item it meant.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // LVM_SORTITEMSEX gives the callback item indexes, LVM_SORTITEMS the lParam values.
        const LPARAM x = byIndex ? a : s.m_items[static_cast<size_t>(a)].m_lParam;
        const LPARAM y = byIndex ? b : s.m_items[static_cast<size_t>(b)].m_lParam;
        return compare(x, y, param) < 0;
    });
    std::vector<LvItem> sorted;
    sorted.reserve(order.size());
    int focus = -1, mark = -1;
    for (size_t k = 0; k < order.size(); ++k) {
        // order[k] is the old index of the item now at k, so focus and mark stay on the same
        // items. With the order 2, 0, 1 a focus on item 0 moves to 1.
        if (order[k] == s.m_focusItem)
            focus = static_cast<int>(k);
        if (order[k] == s.m_mark)
            mark = static_cast<int>(k);
        sorted.push_back(std::move(s.m_items[static_cast<size_t>(order[k])]));
    }
    s.m_items = std::move(sorted);
    s.m_focusItem = focus;
    s.m_mark = mark;
    Arrange(hWnd, s);
    Redraw(hWnd, s);
}

void DrawText1(HDC hdc, const std::string& text, RECT rc, UINT align)
{
    DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &rc,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align);
}

// Draws one item: an owner-drawn row is left to the parent, otherwise custom draw is offered
// around images, cells and the focus rectangle. The answer to the view's CDDS_PREPAINT decides
// whether items are announced at all.
void DrawItem(HWND hWnd, ListState& s, HDC hdc, int i, LRESULT prepaint)
{
    const DWORD view = View(hWnd);
    const DWORD style = StyleOf(hWnd);
    const UINT state = ItemState(hWnd, s, i);
    const bool selected = (state & (LVIS_SELECTED | LVIS_DROPHILITED)) != 0;
    // A selection is hidden while the view lacks the focus, unless the style keeps it; a drop
    // target is shown regardless.
    const bool showSel =
        selected && (s.m_focus || (style & LVS_SHOWSELALWAYS) || (state & LVIS_DROPHILITED));
    // Decides between the highlight colours and the grey ones used without the focus.
    const bool active = s.m_focus || (state & LVIS_DROPHILITED);
    const COLORREF bk = ColorOr(s.m_bk, COLOR_WINDOW);
    RECT bounds{}, icon{}, label{};
    ItemRect(hWnd, s, i, LVIR_BOUNDS, &bounds);
    ItemRect(hWnd, s, i, LVIR_ICON, &icon);
    ItemRect(hWnd, s, i, LVIR_LABEL, &label);
    const LPARAM lParam = OwnerData(hWnd) ? 0 : s.m_items[static_cast<size_t>(i)].m_lParam;

    // The parent paints the entire row itself, and custom draw does not take part.
    if ((style & LVS_OWNERDRAWFIXED) && view == LVS_REPORT) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTVIEW;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hWnd));
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState =
            (selected ? ODS_SELECTED : 0) | (s.m_focus && i == s.m_focusItem ? ODS_FOCUS : 0);
        dis.hwndItem = hWnd;
        dis.hDC = hdc;
        dis.rcItem = bounds;
        dis.itemData = static_cast<ULONG_PTR>(lParam);
        SendMessageA(s.m_notify, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }

    NMLVCUSTOMDRAW cd{};
    cd.nmcd.hdc = hdc;
    cd.nmcd.rc = bounds;
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
    cd.nmcd.uItemState = (showSel ? CDIS_SELECTED : 0)
                         | (s.m_focus && i == s.m_focusItem ? CDIS_FOCUS : 0)
                         | (i == s.m_hot ? CDIS_HOT : 0);
    cd.nmcd.lItemlParam = lParam;
    const COLORREF defText =
        showSel ? GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT)
        : i == s.m_hot && (s.m_exStyle & (LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE))
            ? GetSysColor(COLOR_HOTLIGHT)
            : ColorOr(s.m_text, COLOR_WINDOWTEXT);
    const COLORREF defBk =
        showSel ? GetSysColor(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE)
                : (s.m_textBk == CLR_DEFAULT || s.m_textBk == CLR_NONE ? bk : s.m_textBk);
    cd.clrText = defText;
    cd.clrTextBk = defBk;
    // Font and colours that the parent or this function sets are undone by RestoreDC, so they do
    // not reach the next item.
    const int saved = SaveDC(hdc);
    LRESULT answer = CDRF_DODEFAULT;
    if (prepaint & CDRF_NOTIFYITEMDRAW) {
        cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        answer = SendNotify(hWnd, s.m_notify, NM_CUSTOMDRAW, &cd.nmcd.hdr);
        // The parent may have deleted the item in its answer; the DC still has to be restored.
        if (!Valid(hWnd, s, i)) {
            RestoreDC(hdc, saved);
            return;
        }
    }
    if (!(answer & CDRF_SKIPDEFAULT)) {
        // With CDRF_NEWFONT the parent has already selected its font, which must stay.
        if (!(answer & CDRF_NEWFONT))
            SelectObject(hdc, FontOrDefault(s.m_font));
        SetBkMode(hdc, TRANSPARENT);
        // The number is in bits 12 to 15, so state 0x2000 asks for image 2; 0 means none.
        const UINT stateImage = (state & LVIS_STATEIMAGEMASK) >> 12;
        const SIZE stateSize = IconSize(s.m_stateList);
        if (s.m_stateList && stateImage && view != LVS_ICON)
            ImageList_Draw(s.m_stateList, static_cast<int>(stateImage), hdc,
                           icon.left - stateSize.cx, (icon.top + icon.bottom - stateSize.cy) / 2,
                           ILD_TRANSPARENT);
        HIMAGELIST images = view == LVS_ICON ? s.m_large : s.m_small;
        if (images) {
            const SIZE size = IconSize(images);
            const int image = ImageOf(hWnd, s, i);
            // A negative index draws no image, but its space stays reserved.
            if (image >= 0)
                ImageList_Draw(images, image, hdc, icon.left,
                               (icon.top + icon.bottom - size.cy) / 2,
                               ILD_TRANSPARENT | (state & LVIS_OVERLAYMASK)
                                   | (showSel && active ? ILD_SELECTED : 0)
                                   | (state & LVIS_CUT ? ILD_BLEND50 : 0));
        }
        const int columns =
            view == LVS_REPORT ? std::max<int>(1, static_cast<int>(s.m_columns.size())) : 1;
        // The item is checked before every cell, because texts and custom draw can run the
        // parent's code.
        for (int sub = 0; sub < columns && Valid(hWnd, s, i); ++sub) {
            RECT cell{};
            if (view == LVS_REPORT && !s.m_columns.empty())
                SubItemRect(hWnd, s, i, sub, sub == 0 ? LVIR_LABEL : LVIR_BOUNDS, &cell);
            else
                cell = label;
            // Every cell starts from the colours the parent chose for the item, and a change made
            // for one cell does not carry over to the next.
            NMLVCUSTOMDRAW sub_cd = cd;
            LRESULT subAnswer = CDRF_DODEFAULT;
            if (view == LVS_REPORT && (answer & CDRF_NOTIFYSUBITEMDRAW)) {
                sub_cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
                sub_cd.iSubItem = sub;
                sub_cd.nmcd.rc = cell;
                subAnswer = SendNotify(hWnd, s.m_notify, NM_CUSTOMDRAW, &sub_cd.nmcd.hdr);
                if (!Valid(hWnd, s, i))
                    break;
                if (subAnswer & CDRF_SKIPDEFAULT)
                    continue;
            }
            const bool fullRow = view == LVS_REPORT && (s.m_exStyle & LVS_EX_FULLROWSELECT);
            const bool highlighted = sub == 0 || fullRow;
            // Without full-row selection the highlight covers the first column alone. Other cells
            // go back to normal colours, unless the parent's colour differs from the default, in
            // which case it is kept.
            const COLORREF textColor = highlighted ? sub_cd.clrText
                                                   : (sub_cd.clrText == defText && showSel
                                                          ? ColorOr(s.m_text, COLOR_WINDOWTEXT)
                                                          : sub_cd.clrText);
            const COLORREF backColor =
                highlighted ? sub_cd.clrTextBk
                            : (sub_cd.clrTextBk == defBk && showSel ? bk : sub_cd.clrTextBk);
            // The background has been painted already, so a cell is filled when its colour
            // differs. With CLR_NONE nothing was painted, so a shown selection is filled as well.
            if (backColor != bk || (s.m_bk == CLR_NONE && highlighted && showSel)) {
                HBRUSH brush = CreateSolidBrush(backColor);
                FillRect(hdc, &cell, brush);
                DeleteObject(brush);
            }
            SetTextColor(hdc, textColor);
            RECT tr = cell;
            // The label gets a smaller left margin than the other columns.
            tr.left += sub == 0 ? 2 : 6;
            tr.right -= 2;
            const int fmt = view == LVS_REPORT && !s.m_columns.empty()
                                ? s.m_columns[static_cast<size_t>(sub)].m_fmt & LVCFMT_JUSTIFYMASK
                                : LVCFMT_LEFT;
            const UINT align = view == LVS_ICON       ? DT_CENTER
                               : fmt == LVCFMT_RIGHT  ? DT_RIGHT
                               : fmt == LVCFMT_CENTER ? DT_CENTER
                                                      : DT_LEFT;
            if (view == LVS_ICON) {
                const int line = LineHeight(s.m_font);
                RECT row = tr;
                row.top += 1;
                // Breaks the label at the same width as ItemRect does, so the lines drawn match
                // the measured rectangle.
                for (const std::string& text : IconLabelLines(s.m_font, TextOf(hWnd, s, i, sub),
                                                              cell.right - cell.left - 4)) {
                    row.bottom = row.top + line;
                    DrawText1(hdc, text, row, align);
                    row.top = row.bottom;
                }
            } else {
                DrawText1(hdc, TextOf(hWnd, s, i, sub), tr, align);
            }
            if (view == LVS_REPORT && (answer & CDRF_NOTIFYSUBITEMDRAW)
                && (subAnswer & CDRF_NOTIFYPOSTPAINT)) {
                sub_cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT | CDDS_SUBITEM;
                SendNotify(hWnd, s.m_notify, NM_CUSTOMDRAW, &sub_cd.nmcd.hdr);
            }
        }
        if (Valid(hWnd, s, i) && s.m_focus && i == s.m_focusItem) {
            RECT focus = label;
            if (view == LVS_REPORT && (s.m_exStyle & LVS_EX_FULLROWSELECT))
                focus = bounds;
            DrawFocusRect(hdc, &focus);
        }
    }
    // The DC is back in its earlier state before the parent gets its after-paint call.
    RestoreDC(hdc, saved);
    if ((answer & CDRF_NOTIFYPOSTPAINT) && Valid(hWnd, s, i)) {
        cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
        SendNotify(hWnd, s.m_notify, NM_CUSTOMDRAW, &cd.nmcd.hdr);
    }
}

void Paint(HWND hWnd, ListState& s, HDC hdc)
{
    const RECT client = Client(hWnd);
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    cd.nmcd.hdc = hdc;
    cd.nmcd.rc = client;
    // The background is there before CDDS_PREPAINT is sent, so what the parent draws in answer
    // lies on top of it. CLR_NONE leaves the DC as it is.
    if (s.m_bk != CLR_NONE) {
        HBRUSH back = CreateSolidBrush(ColorOr(s.m_bk, COLOR_WINDOW));
        FillRect(hdc, &client, back);
        DeleteObject(back);
    }
    const LRESULT prepaint = SendNotify(hWnd, s.m_notify, NM_CUSTOMDRAW, &cd.nmcd.hdr);
    if (prepaint & CDRF_SKIPDEFAULT)
        return;
    const DWORD view = View(hWnd);
    int first = 0, last = Count(hWnd, s) - 1;
    if (view == LVS_REPORT) {
        first = s.m_top;
        // One row more than fits completely, to cover a row cut off at the bottom: top 10 with 5
        // to a page draws rows 10 to 15.
        last = std::min(last, s.m_top + PageRows(hWnd, s));
    } else if (view == LVS_LIST) {
        const int rows = RowsPerColumn(hWnd, s);
        first = s.m_top * rows;
        // Likewise a column more than fits: a width of 300 with 120-pixel columns draws 3 of them.
        last = std::min(
            last,
            first
                + rows
                      * (static_cast<int>(client.right) / std::max(1, ListColumnWidth(hWnd, s)) + 1)
                - 1);
    }
    // Tells the parent which range comes next, so it can load that at once before it is asked item
    // by item.
    if (OwnerData(hWnd) && first <= last) {
        NMLVCACHEHINT hint{};
        hint.iFrom = first;
        hint.iTo = last;
        SendNotify(hWnd, s.m_notify, LVN_ODCACHEHINT, &hint.hdr);
    }
    // Icon views place items anywhere: only those reaching into the clip box are drawn, so
    // repainting a few cells of a large list does not ask the parent about every item.
    RECT box{};
    // An error or an empty clip region gives no usable box, and then nothing is skipped.
    const bool culled =
        (view == LVS_ICON || view == LVS_SMALLICON) && GetClipBox(hdc, &box) > NULLREGION;
    const auto reaches = [&box](const RECT& rc) {
        return rc.left < box.right && box.left < rc.right && rc.top < box.bottom
               && box.top < rc.bottom;
    };
    HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(s.m_font));
    // The count is checked on each pass, since drawing can run parent code that deletes items.
    for (int i = first; i <= last && i < Count(hWnd, s); ++i) {
        if (culled) {
            RECT bounds{}, icon{};
            ItemRect(hWnd, s, i, LVIR_BOUNDS, &bounds);
            ItemRect(hWnd, s, i, LVIR_ICON, &icon);
            // The icon is tested on its own because it can reach beyond the cell when it is wider
            // than the spacing.
            if (!reaches(bounds) && !reaches(icon))
                continue;
        }
        DrawItem(hWnd, s, hdc, i, prepaint);
    }
    if (view == LVS_REPORT && (s.m_exStyle & LVS_EX_GRIDLINES)) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
        HGDIOBJ old = SelectObject(hdc, pen);
        const int h = RowHeight(hWnd, s);
        // Row lines continue below the last item to the bottom of the window.
        for (int y = HeaderHeight(hWnd, s) + h - 1; y < client.bottom; y += h) {
            MoveToEx(hdc, 0, y, nullptr);
            LineTo(hdc, client.right, y);
        }
        int x = -s.m_xOffset;
        for (const LvColumn& c : s.m_columns) {
            x += c.m_cx;
            MoveToEx(hdc, x - 1, HeaderHeight(hWnd, s), nullptr);
            LineTo(hdc, x - 1, client.bottom);
        }
        // The pen has to leave the DC before it can be deleted.
        SelectObject(hdc, old);
        DeleteObject(pen);
    }
    SelectObject(hdc, oldFont);
    if (prepaint & CDRF_NOTIFYPOSTPAINT) {
        cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
        SendNotify(hWnd, s.m_notify, NM_CUSTOMDRAW, &cd.nmcd.hdr);
    }
}

void OnButtonDown(HWND hWnd, ListState& s, LPARAM lParam, bool right)
{
    // A press in the view finishes a running label edit and keeps its text.
    if (s.m_edit)
        EndEdit(hWnd, s, false);
    // A further press cancels the edit that an earlier click had scheduled.
    KillTimer(hWnd, kListEditTimer);
    // Read before the focus is taken: the click that brings the focus here must not also open the
    // label editor.
    const bool hadFocus = GetFocus() == hWnd;
    if (!hadFocus)
        SetFocus(hWnd);
    const POINT pt = PointOf(lParam);
    UINT flags = 0;
    int sub = 0;
    int i = HitTest(hWnd, s, pt, &flags, &sub);
    if (!(flags & LVHT_ONITEM))
        i = -1;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // A click on the check box toggles it and does nothing else: no selection change and no drag.
    // Image 2 goes to 1, and anything else goes to 2.
    if (!right && i >= 0 && (flags & LVHT_ONITEMSTATEICON) && (s.m_exStyle & LVS_EX_CHECKBOXES)) {
        const UINT image = (ItemState(hWnd, s, i) & LVIS_STATEIMAGEMASK) >> 12;
        ChangeState(hWnd, s, i, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
        return;
    }
    s.m_collapseOnUp = false;
    s.m_editOnUp = false;
    if (i < 0) {
        // A press on empty space clears the selection, unless Ctrl or Shift says to keep it.
        if (!ctrl && !shift)
            SetAllStates(hWnd, s, 0, LVIS_SELECTED);
    } else if ((ItemState(hWnd, s, i) & LVIS_SELECTED) && !ctrl && !shift) {
        // A press on a selection keeps it for a drag; the release selects the item alone.
        s.m_collapseOnUp = true;
        // Editing starts from a left click on the label of an item that already had both selection
        // and focus, in a view that had the focus and allows editing.
        s.m_editOnUp = !right && hadFocus && (flags & LVHT_ONITEMLABEL) && i == s.m_focusItem
                       && (StyleOf(hWnd) & LVS_EDITLABELS);
        ChangeState(hWnd, s, i, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (!right || !(ItemState(hWnd, s, i) & LVIS_SELECTED)) {
        SelectByUser(hWnd, s, i, shift, ctrl);
    }
    s.m_tracking = true;
    s.m_right = right;
    s.m_pressItem = i;
    s.m_pressPt = pt;
    // With the capture, the release reaches this window even when the pointer has left it.
    SetCapture(hWnd);
}

void EndTracking(HWND hWnd, ListState& s)
{
    // Cleared first, because ReleaseCapture leads to WM_CAPTURECHANGED.
    s.m_tracking = false;
    if (GetCapture() == hWnd)
        ReleaseCapture();
}

void OnMouseMove(HWND hWnd, ListState& s, LPARAM lParam)
{
    const POINT pt = PointOf(lParam);
    if (s.m_exStyle & (LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE | LVS_EX_TWOCLICKACTIVATE)) {
        UINT flags = 0;
        int sub = 0;
        int hot = HitTest(hWnd, s, pt, &flags, &sub);
        if (!(flags & LVHT_ONITEM))
            hot = -1;
        // The parent hears of a change of the hot item, not of every movement over it.
        if (hot != s.m_hot) {
            // Leaving the items is told as well (item -1), so that a parent can end what the
            // hot item started; it cannot be refused.
            const bool refused = NotifyList(hWnd, s, LVN_HOTTRACK, hot, sub, 0, 0, 0, pt) != 0;
            if (hot < 0 || !refused) {
                s.m_hot = hot;
                Redraw(hWnd, s);
                // Requests the WM_MOUSELEAVE that clears the hot item when the pointer leaves the
                // window.
                TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hWnd, 0};
                TrackMouseEvent(&tme);
            }
        }
    }
    if (!s.m_tracking || s.m_pressItem < 0)
        return;
    // Small movements within the system's drag distance still count as a click.
    if (std::abs(pt.x - s.m_pressPt.x) <= GetSystemMetrics(SM_CXDRAG)
        && std::abs(pt.y - s.m_pressPt.y) <= GetSystemMetrics(SM_CYDRAG))
        return;
    const int i = s.m_pressItem;
    const bool right = s.m_right;
    // Tracking ends before the parent is told, since it may run its whole drag inside the
    // notification. The later release then finds no tracking and does not become a click.
    EndTracking(hWnd, s);
    s.m_collapseOnUp = false;
    s.m_editOnUp = false;
    NotifyList(hWnd, s, right ? LVN_BEGINRDRAG : LVN_BEGINDRAG, i, 0, 0, 0, 0, s.m_pressPt);
}

void OnButtonUp(HWND hWnd, ListState& s, bool right)
{
    // Reacts just to the release of the button whose press started the tracking.
    if (!s.m_tracking || s.m_right != right)
        return;
    const int pressed = s.m_pressItem;
    const POINT pt = s.m_pressPt;
    EndTracking(hWnd, s);
    // No drag came of the press, so the item becomes the sole selection now.
    if (s.m_collapseOnUp && Valid(hWnd, s, pressed) && !right)
        SelectByUser(hWnd, s, pressed, false, false);
    // The parent is told of the cell under the press, subitems included.
    UINT flags = 0;
    int sub = 0;
    const int i = HitTest(hWnd, s, pt, &flags, &sub, true);
    if (right) {
        // If the parent does not handle the right click, the view sends itself WM_CONTEXTMENU,
        // which carries screen coordinates.
        if (!NotifyActivate(hWnd, s, NM_RCLICK, i, sub, pt) && IsWindow(hWnd)) {
            POINT screen = pt;
            ClientToScreen(hWnd, &screen);
            SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd),
                         MAKELPARAM(screen.x, screen.y));
        }
        return;
    }
    NotifyActivate(hWnd, s, NM_CLICK, i, sub, pt);
    // The parent may have destroyed the window in its click handler.
    if (!IsWindow(hWnd))
        return;
    if (i >= 0 && (s.m_exStyle & LVS_EX_ONECLICKACTIVATE))
        NotifyActivate(hWnd, s, LVN_ITEMACTIVATE, i, sub, pt);
    else if (s.m_editOnUp && Valid(hWnd, s, i))
        SetTimer(hWnd, kListEditTimer, GetDoubleClickTime(), nullptr);
}

void OnDoubleClick(HWND hWnd, ListState& s, LPARAM lParam, bool right)
{
    KillTimer(hWnd, kListEditTimer);
    const POINT pt = PointOf(lParam);
    UINT flags = 0;
    int sub = 0;
    int i = HitTest(hWnd, s, pt, &flags, &sub, true);
    if (!(flags & LVHT_ONITEM))
        i = -1;
    NotifyActivate(hWnd, s, right ? NM_RDBLCLK : NM_DBLCLK, i, sub, pt);
    // With one-click activation the single click has already activated the item.
    if (!right && i >= 0 && IsWindow(hWnd) && !(s.m_exStyle & (LVS_EX_ONECLICKACTIVATE)))
        NotifyActivate(hWnd, s, LVN_ITEMACTIVATE, i, sub, pt);
}

void OnKey(HWND hWnd, ListState& s, WPARAM vk)
{
    NMLVKEYDOWN kd{};
    kd.wVKey = static_cast<WORD>(vk);
    // The parent hears of every key first and may close the window in answer.
    SendNotify(hWnd, s.m_notify, LVN_KEYDOWN, &kd.hdr);
    if (!IsWindow(hWnd))
        return;
    const int n = Count(hWnd, s);
    if (n == 0)
        return;
    const DWORD view = View(hWnd);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const int focus = Valid(hWnd, s, s.m_focusItem) ? s.m_focusItem : -1;
    int target = focus;
    // Index steps for Left and Right and for Up and Down. In a list view a sideways step crosses a
    // column, in an icon view a downward step crosses a row, and in a report view Left and Right
    // do nothing.
    int across = 1, down = 1;
    if (view == LVS_LIST) {
        across = RowsPerColumn(hWnd, s);
    } else if (view == LVS_ICON || view == LVS_SMALLICON) {
        down = std::max(1, static_cast<int>(Client(hWnd).right)
                               / std::max<int>(1, CellSize(hWnd, s).cx));
    } else {
        across = 0;
    }
    // A report page is one row short of the window, so one row stays in sight as a bridge; the
    // other views move by three steps down.
    const int page = view == LVS_REPORT ? std::max(1, PageRows(hWnd, s) - 1) : down * 3;
    switch (vk) {
    case VK_UP:
        target = focus < 0 ? 0 : focus - down;
        break;
    case VK_DOWN:
        target = focus < 0 ? 0 : focus + down;
        break;
    case VK_LEFT:
        if (across == 0)
            return;
        target = focus < 0 ? 0 : focus - across;
        break;
    case VK_RIGHT:
        if (across == 0)
            return;
        target = focus < 0 ? 0 : focus + across;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = n - 1;
        break;
    case VK_PRIOR:
        target = focus - page;
        break;
    case VK_NEXT:
        target = focus + page;
        break;
    // Toggles the check box of the focused item, or selects it, adding to the selection with Ctrl.
    case VK_SPACE:
        if (focus < 0)
            return;
        if (s.m_exStyle & LVS_EX_CHECKBOXES) {
            const UINT image = (ItemState(hWnd, s, focus) & LVIS_STATEIMAGEMASK) >> 12;
            ChangeState(hWnd, s, focus, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2),
                        LVIS_STATEIMAGEMASK);
        } else {
            SelectByUser(hWnd, s, focus, false, ctrl);
        }
        return;
    case VK_RETURN: {
        NMHDR hdr{};
        SendNotify(hWnd, s.m_notify, NM_RETURN, &hdr);
        // Looks at m_focusItem again, as the parent may have moved the focus during NM_RETURN.
        if (IsWindow(hWnd) && Valid(hWnd, s, s.m_focusItem))
            NotifyActivate(hWnd, s, LVN_ITEMACTIVATE, s.m_focusItem, 0, {0, 0});
    }
        return;
    default:
        return;
    }
    // Steps past either end stop at the first or last item.
    target = std::clamp(target, 0, n - 1);
    // Ctrl moves the focus and leaves the selection alone; with Shift the selection is extended
    // from the mark.
    if (ctrl && !shift) {
        ChangeState(hWnd, s, target, LVIS_FOCUSED, LVIS_FOCUSED);
        EnsureVisible(hWnd, s, target);
    } else {
        SelectByUser(hWnd, s, target, shift, false);
    }
}

void OnChar(HWND hWnd, ListState& s, WPARAM ch)
{
    // Control characters such as Backspace and Escape are not searched for.
    if (ch < 0x20 || ch == 0x7F)
        return;
    const int n = Count(hWnd, s);
    const std::string prefix(1, static_cast<char>(ch));
    for (int k = 1; k <= n; ++k) {
        // Begins behind the focused item and comes back to it last: with 5 items and the focus on
        // 3 the order is 4, 0, 1, 2, 3. Typing the same letter again thus steps through the
        // matches.
        const int i = (std::max(0, s.m_focusItem) + k) % n;
        if (CompareNoCase(TextOf(hWnd, s, i, 0), prefix, true)) {
            SelectByUser(hWnd, s, i, false, false);
            return;
        }
    }
}

// Asks the parent for the height of owner-drawn rows, with the normal text height as a proposal.
// The answer is kept at 1 or more because row heights are divided by.
void MeasureRows(HWND hWnd, ListState& s)
{
    if (!(StyleOf(hWnd) & LVS_OWNERDRAWFIXED))
        return;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTVIEW;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hWnd));
    mis.itemHeight = static_cast<UINT>(LineHeight(s.m_font) + 3);
    SendMessageA(s.m_notify, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    s.m_rowHeight = std::max<int>(1, static_cast<int>(mis.itemHeight));
}

// Moves the view by a distance in pixels. Report and list views scroll by whole rows or columns
// and drop the rest: 40 pixels at 17 per row are 2 rows.
void Scroll(HWND hWnd, ListState& s, int dx, int dy)
{
    const DWORD view = View(hWnd);
    if (view == LVS_REPORT) {
        // Just the lower limit is applied here; UpdateScrollBars, called through Relayout, sets
        // the upper one.
        s.m_top = std::max(0, s.m_top + dy / std::max(1, RowHeight(hWnd, s)));
        s.m_xOffset = std::clamp(s.m_xOffset + dx, 0,
                                 std::max(0, TotalWidth(s) - static_cast<int>(Client(hWnd).right)));
    } else if (view == LVS_LIST) {
        s.m_top = std::max(0, s.m_top + dx / std::max(1, ListColumnWidth(hWnd, s)));
    } else {
        // The view scrolls no further than its items reach.
        int right = 0, bottom = 0;
        for (int i = 0; i < Count(hWnd, s); ++i) {
            RECT rc{};
            ItemRect(hWnd, s, i, LVIR_BOUNDS, &rc);
            // Adding the origin turns client coordinates back into view coordinates, so the extent
            // does not depend on the current scroll position.
            right = std::max<int>(right, rc.right + s.m_origin.x);
            bottom = std::max<int>(bottom, rc.bottom + s.m_origin.y);
        }
        const RECT client = Client(hWnd);
        s.m_origin.x = std::clamp(static_cast<int>(s.m_origin.x) + dx, 0,
                                  std::max(0, right - static_cast<int>(client.right)));
        s.m_origin.y = std::clamp(static_cast<int>(s.m_origin.y) + dy, 0,
                                  std::max(0, bottom - static_cast<int>(client.bottom)));
    }
    Relayout(hWnd, s);
}

// Translates scroll bar actions into a pixel distance for Scroll.
void OnScrollBar(HWND hWnd, ListState& s, bool vertical, WPARAM wParam)
{
    const DWORD view = View(hWnd);
    const int line = vertical ? (view == LVS_REPORT ? RowHeight(hWnd, s) : 16)
                              : (view == LVS_LIST ? ListColumnWidth(hWnd, s) : 16);
    const int pageSize = vertical
                             ? static_cast<int>(Client(hWnd).bottom) - HeaderHeight(hWnd, s) - line
                             : static_cast<int>(Client(hWnd).right);
    int delta = 0;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        delta = -line;
        break;
    case SB_LINEDOWN:
        delta = line;
        break;
    case SB_PAGEUP:
        // A page is at least one line, even in a window too small to hold one.
        delta = -std::max(line, pageSize);
        break;
    case SB_PAGEDOWN:
        delta = std::max(line, pageSize);
        break;
    case SB_TOP:
        // Far beyond any content, yet small enough that adding the current position does not
        // overflow an int. Scroll and Relayout then limit it to the real end.
        delta = -0x3FFFFFFF;
        break;
    case SB_BOTTOM:
        delta = 0x3FFFFFFF;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message carries the position as a signed 16-bit value.
        const int pos = static_cast<short>(HIWORD(wParam));
        const int current = vertical
                                ? (view == LVS_REPORT ? s.m_top : static_cast<int>(s.m_origin.y))
                                : (view == LVS_REPORT ? s.m_xOffset
                                   : view == LVS_LIST ? s.m_top
                                                      : static_cast<int>(s.m_origin.x));
        // Bars that count rows or columns are converted to pixels, because Scroll divides again:
        // thumb 12 with top row 10 and 17-pixel rows gives 34, which is 2 rows.
        delta = (pos - current)
                * ((vertical && view == LVS_REPORT) || (!vertical && view == LVS_LIST) ? line : 1);
        break;
    }
    default:
        return;
    }
    Scroll(hWnd, s, vertical ? 0 : delta, vertical ? delta : 0);
}

LRESULT OnHeaderNotify(HWND hWnd, ListState& s, WPARAM wParam, LPARAM lParam)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Notifications from other child windows are passed on to the parent with its answer.
    if (hdr->hwndFrom != s.m_header)
        return SendMessageA(s.m_notify, WM_NOTIFY, wParam, lParam);
    // The parent hears the header first, as it is the list view's child.
    const LRESULT r = SendMessageA(s.m_notify, WM_NOTIFY, wParam, lParam);
    // A non-zero answer stops the view's own reaction, so a parent can veto a width change, for
    // instance.
    if (r)
        return r;
    auto* nm = reinterpret_cast<NMHEADERA*>(lParam);
    switch (hdr->code) {
    case HDN_ITEMCLICKA:
        NotifyList(hWnd, s, LVN_COLUMNCLICK, -1, nm->iItem, 0, 0, 0);
        break;
    case HDN_ITEMCHANGEDA:
        // The header has the new width already, so the view takes it over without sending it back.
        if (nm->pitem && (nm->pitem->mask & HDI_WIDTH) && nm->iItem >= 0
            && static_cast<size_t>(nm->iItem) < s.m_columns.size()) {
            s.m_columns[static_cast<size_t>(nm->iItem)].m_cx = nm->pitem->cxy;
            UpdateScrollBars(hWnd, s);
            Redraw(hWnd, s);
        }
        break;
    case HDN_ENDDRAG:
        Redraw(hWnd, s); // the header moves the column when this returns
        break;
    case HDN_DIVIDERDBLCLICKA:
        if (nm->iItem >= 0 && static_cast<size_t>(nm->iItem) < s.m_columns.size()) {
            // A double click on a divider fits the column to its texts; the header is then told
            // the new width.
            s.m_columns[static_cast<size_t>(nm->iItem)].m_cx = AutoWidth(hWnd, s, nm->iItem, false);
            SyncHeaderItem(s, nm->iItem, HDI_WIDTH);
            Relayout(hWnd, s);
        }
        break;
    default:
        break;
    }
    return 0;
}

/// The parent's info tip for item i; a cut-off label comes to it whole, to keep or extend.
std::string TipText(HWND hWnd, ListState& s, int i)
{
    const std::string label = TextOf(hWnd, s, i, 0);
    RECT rc{};
    ItemRect(hWnd, s, i, LVIR_LABEL, &rc);
    // The 4 pixels are the margins DrawItem leaves around the label's text.
    const bool cut = TextWidth(s.m_font, label) + 4 > rc.right - rc.left;
    char buf[1024] = "";
    if (cut)
        lstrcpynA(buf, label.c_str(), sizeof buf);
    NMLVGETINFOTIPA it{};
    // LVGIT_UNFOLDED tells the parent that the label is fully visible, so the tip does not have to
    // repeat it.
    it.dwFlags = cut ? 0 : LVGIT_UNFOLDED;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    it.iItem = i;
    it.lParam = OwnerData(hWnd) ? 0 : s.m_items[static_cast<size_t>(i)].m_lParam;
    SendNotify(hWnd, s.m_notify, LVN_GETINFOTIPA, &it.hdr);
    // Ends the text even if the parent filled the buffer to its last byte.
    buf[sizeof buf - 1] = '\0';
    return buf;
}

void TrackTip(HWND hWnd, ListState& s, POINT pt)
{
    UINT flags = 0;
    int sub = 0;
    const int i = HitTest(hWnd, s, pt, &flags, &sub);
    RECT rc{};
    const bool on = i >= 0 && (flags & LVHT_ONITEM) && ItemRect(hWnd, s, i, LVIR_BOUNDS, &rc);
    // The key is the index plus one, because 0 stands for no item; the WM_NOTIFY handler subtracts
    // it again.
    TrackItemTip(hWnd, s.m_itemTips, on ? i + 1 : 0, rc);
}

/// Creation, destruction, size, style, font, redrawing and focus.
std::optional<LRESULT> OnWindowMessage(HWND hWnd, ListState& s, UINT msg, WPARAM wParam,
                                       LPARAM lParam)
{
    // A case that breaks goes on to DefWindowProcA below; nullopt in the default case lets another
    // handler look at the message.
    switch (msg) {
    case WM_CREATE:
        // The header has to exist before Relayout, which places it. It starts with no size, and
        // the view is its parent, so its notifications arrive here.
        s.m_header = CreateWindowExA(
            0, WC_HEADERA, "",
            WS_CHILD | HDS_HORZ | ((StyleOf(hWnd) & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS), 0, 0, 0,
            0, hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHeaderId)), nullptr, nullptr);
        MeasureRows(hWnd, s);
        Relayout(hWnd, s);
        return 0;
    case WM_DESTROY:
        if (s.m_edit) {
            // Marks the edit as ending, so that the editor's closing messages do not store a label
            // in a view that is going away.
            s.m_ending = true;
            DestroyWindow(s.m_edit);
            s.m_edit = nullptr;
        }
        // Runs while the view can still notify, so the parent gets its chance to free each item's
        // data.
        DeleteAll(hWnd, s);
        DestroyItemTips(s.m_itemTips);
        if (!(StyleOf(hWnd) & LVS_SHAREIMAGELISTS)) {
            for (HIMAGELIST list : {s.m_large, s.m_small})
                if (list)
                    ImageList_Destroy(list);
            // The check box images can be in use as the state list; they are freed once, further
            // down, even when the other lists are shared.
            if (s.m_stateList && s.m_stateList != s.m_checkBoxes)
                ImageList_Destroy(s.m_stateList);
        }
        if (s.m_checkBoxes)
            ImageList_Destroy(s.m_checkBoxes);
        s.m_large = s.m_small = s.m_stateList = s.m_checkBoxes = nullptr;
        return 0;
    case WM_PRINTCLIENT:
        Paint(hWnd, s, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the background itself, so erasing it first would just cause flicker.
        return 1;
    case WM_SIZE:
        // A new width changes how many items fit in a row, but positions set by hand are kept
        // unless the view arranges itself.
        if (StyleOf(hWnd) & LVS_AUTOARRANGE)
            Arrange(hWnd, s);
        Relayout(hWnd, s);
        break;
    case WM_STYLECHANGED:
        if (wParam == static_cast<WPARAM>(GWL_STYLE)) {
            Arrange(hWnd, s);
            Relayout(hWnd, s);
        }
        return 0;
    case WM_ENABLE:
    case WM_SYSCOLORCHANGE:
        Redraw(hWnd, s);
        break;
    case WM_SETREDRAW:
        s.m_redraw = wParam != 0;
        // Catches up on the layout that was skipped while redrawing was off.
        if (s.m_redraw)
            Relayout(hWnd, s);
        return 0;
    case WM_SETFONT:
        if (s.m_header)
            SendMessageA(s.m_header, WM_SETFONT, wParam, lParam);
        // The text height feeds into the row height, so owner-drawn rows are measured again.
        MeasureRows(hWnd, s);
        Relayout(hWnd, s);
        return 0;
    case WM_GETDLGCODE:
        // In a dialog this keeps arrow keys and characters coming to the view instead of moving
        // between controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: {
        s.m_focus = true;
        Redraw(hWnd, s);
        NMHDR hdr{};
        SendNotify(hWnd, s.m_notify, NM_SETFOCUS, &hdr);
        return 0;
    }
    case WM_KILLFOCUS: {
        s.m_focus = false;
        Redraw(hWnd, s);
        NMHDR hdr{};
        SendNotify(hWnd, s.m_notify, NM_KILLFOCUS, &hdr);
        return 0;
    }
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The mouse, the keyboard, scrolling, and what the header and the label editor tell.
std::optional<LRESULT> OnInputMessage(HWND hWnd, ListState& s, UINT msg, WPARAM wParam,
                                      LPARAM lParam)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        OnButtonDown(hWnd, s, lParam, msg == WM_RBUTTONDOWN);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        OnButtonUp(hWnd, s, msg == WM_RBUTTONUP);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        OnDoubleClick(hWnd, s, lParam, msg == WM_RBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(hWnd, s, lParam);
        return 0;
    case WM_MOUSELEAVE:
        // Clears the hot item when the pointer leaves the window and reports item -1, as
        // OnMouseMove does between items.
        if (s.m_hot >= 0) {
            s.m_hot = -1;
            Redraw(hWnd, s);
            NotifyList(hWnd, s, LVN_HOTTRACK, -1, 0, 0, 0, 0, POINT{-1, -1});
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window has taken the mouse, so the press can no longer become a click or a drag.
        if (reinterpret_cast<HWND>(lParam) != hWnd)
            s.m_tracking = false;
        return 0;
    case WM_TIMER:
        if (wParam == kListEditTimer) {
            // The timer would repeat, and one shot is wanted. The edit opens if the focus has
            // stayed here in the meantime.
            KillTimer(hWnd, kListEditTimer);
            if (GetFocus() == hWnd && Valid(hWnd, s, s.m_focusItem))
                EditLabel(hWnd, s, s.m_focusItem);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        OnKey(hWnd, s, wParam);
        return 0;
    case WM_CHAR:
        OnChar(hWnd, s, wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        // One notch scrolls three rows, or one column in a list view; turning the wheel away from
        // the user is positive and moves towards the start.
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        if (View(hWnd) == LVS_LIST)
            Scroll(hWnd, s, -notches * ListColumnWidth(hWnd, s), 0);
        else
            Scroll(hWnd, s, 0, -notches * 3 * RowHeight(hWnd, s));
        return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        OnScrollBar(hWnd, s, msg == WM_VSCROLL, wParam);
        return 0;
    case WM_NOTIFY:
        if (NMTTDISPINFOA* di = ItemTipRequest(s.m_itemTips, lParam)) {
            // The tip key is the item index plus one. The item may have been deleted since the key
            // was set, in which case the tip is empty.
            const int i = static_cast<int>(s.m_itemTips.m_key) - 1;
            std::string text = Valid(hWnd, s, i) ? TipText(hWnd, s, i) : std::string();
            // Asking the parent for the text may have destroyed the window, and then there is no
            // tip left to answer.
            if (!s.m_destroyed)
                AnswerItemTip(s.m_itemTips, di, std::move(text));
            return 0;
        }
        return OnHeaderNotify(hWnd, s, wParam, lParam);
    // A non-zero wParam cancels the edit, zero keeps the text.
    case kEndLabelEdit:
        EndEdit(hWnd, s, wParam != 0);
        return 0;
    case WM_COMMAND:
        return 0; // the label editor's notifications stay here
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// Items: adding, changing, reading, deleting and finding them, their rectangles and positions.
std::optional<LRESULT> OnItemMessage(HWND hWnd, ListState& s, UINT msg, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (msg) {
    case LVM_GETITEMCOUNT:
        return Count(hWnd, s);
    case LVM_SETITEMCOUNT:
        if (OwnerData(hWnd)) {
            // The parent has the data, so a new count is all there is to change. States and
            // remembered indexes beyond it are dropped.
            s.m_count = std::max(0, static_cast<int>(wParam));
            if (s.m_odStates.size() > static_cast<size_t>(s.m_count))
                s.m_odStates.resize(static_cast<size_t>(s.m_count));
            for (int* p : {&s.m_focusItem, &s.m_mark, &s.m_hot})
                if (*p >= s.m_count)
                    *p = -1;
            if (!(lParam & LVSICF_NOSCROLL))
                s.m_top = std::min(s.m_top, std::max(0, s.m_count - 1));
            Relayout(hWnd, s);
        } else {
            // With stored items the count is just a hint for memory; no items are added.
            s.m_items.reserve(static_cast<size_t>(wParam));
        }
        return TRUE;
    case LVM_INSERTITEMA:
        return InsertItem(hWnd, s, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_SETITEMA:
        return SetItem(hWnd, s, reinterpret_cast<const LVITEMA*>(lParam)) ? TRUE : FALSE;
    case LVM_GETITEMA:
        return GetItem(hWnd, s, reinterpret_cast<LVITEMA*>(lParam)) ? TRUE : FALSE;
    case LVM_SETITEMTEXTA: {
        auto* lv = reinterpret_cast<LVITEMA*>(lParam);
        if (!lv)
            return FALSE;
        // Works on a copy, so the caller's structure keeps its own mask and index.
        LVITEMA copy = *lv;
        copy.mask = LVIF_TEXT;
        copy.iItem = static_cast<int>(wParam);
        return SetItem(hWnd, s, &copy) ? TRUE : FALSE;
    }
    case LVM_GETITEMTEXTA: {
        auto* lv = reinterpret_cast<LVITEMA*>(lParam);
        const int i = static_cast<int>(wParam);
        if (!lv || !Valid(hWnd, s, i) || !lv->pszText || lv->cchTextMax <= 0)
            return 0;
        return CopyTextOut(TextOf(hWnd, s, i, lv->iSubItem), static_cast<WPARAM>(lv->cchTextMax),
                           reinterpret_cast<LPARAM>(lv->pszText));
    }
    case LVM_SETITEMSTATE: {
        auto* lv = reinterpret_cast<const LVITEMA*>(lParam);
        if (!lv)
            return FALSE;
        const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
        // Index -1 addresses every item. With owner data the states are written directly and the
        // parent gets a single notification for item -1, instead of one for each of possibly very
        // many.
        if (i == -1) {
            if (OwnerData(hWnd) && Count(hWnd, s) > 0) {
                for (int k = 0; k < Count(hWnd, s); ++k)
                    PutState(hWnd, s, k,
                             (ItemState(hWnd, s, k) & ~lv->stateMask)
                                 | (lv->state & lv->stateMask));
                NotifyList(hWnd, s, LVN_ITEMCHANGED, -1, 0, lv->state, 0, LVIF_STATE);
                Redraw(hWnd, s);
            } else {
                for (int k = 0; k < Count(hWnd, s); ++k)
                    ChangeState(hWnd, s, k, lv->state, lv->stateMask);
            }
            return TRUE;
        }
        if (!Valid(hWnd, s, i))
            return FALSE;
        // In a single-selection view the others are deselected before this item is selected.
        if ((lv->stateMask & LVIS_SELECTED) && (lv->state & LVIS_SELECTED)
            && (StyleOf(hWnd) & LVS_SINGLESEL))
            SetAllStates(hWnd, s, 0, LVIS_SELECTED, i);
        ChangeState(hWnd, s, i, lv->state, lv->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE: {
        const int i = static_cast<int>(wParam);
        return Valid(hWnd, s, i)
                   ? static_cast<LRESULT>(ItemState(hWnd, s, i) & static_cast<UINT>(lParam))
                   : 0;
    }
    case LVM_DELETEITEM: {
        const int i = static_cast<int>(wParam);
        if (!Valid(hWnd, s, i))
            return FALSE;
        DeleteOne(hWnd, s, i, !OwnerData(hWnd));
        // Closes the gap in an icon view by placing the remaining items anew.
        Arrange(hWnd, s);
        Relayout(hWnd, s);
        return TRUE;
    }
    case LVM_DELETEALLITEMS:
        DeleteAll(hWnd, s);
        Relayout(hWnd, s);
        return TRUE;
    case LVM_GETNEXTITEM:
        return NextItem(hWnd, s, static_cast<int>(static_cast<INT_PTR>(wParam)), LOWORD(lParam));
    case LVM_FINDITEMA:
        return FindItem(hWnd, s, static_cast<int>(static_cast<INT_PTR>(wParam)),
                        reinterpret_cast<const LVFINDINFOA*>(lParam));
    case LVM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        // The caller passes the wanted LVIR_ part in rc->left, which is read before the rectangle
        // is overwritten.
        return rc && ItemRect(hWnd, s, static_cast<int>(wParam), rc->left, rc) ? TRUE : FALSE;
    }
    case LVM_GETSUBITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        // Here two values arrive in the rectangle: the subitem in top and the LVIR_ part in left.
        return rc && SubItemRect(hWnd, s, static_cast<int>(wParam), rc->top, rc->left, rc) ? TRUE
                                                                                           : FALSE;
    }
    case LVM_SETITEMPOSITION:
    case LVM_SETITEMPOSITION32: {
        const int i = static_cast<int>(wParam);
        if (!Valid(hWnd, s, i) || OwnerData(hWnd))
            return FALSE;
        POINT pt{};
        // The 32-bit form passes a pointer to a POINT, the older one packs both coordinates into
        // lParam.
        if (msg == LVM_SETITEMPOSITION32) {
            if (!lParam)
                return FALSE;
            pt = *reinterpret_cast<const POINT*>(lParam);
        } else {
            pt = PointOf(lParam);
        }
        if (View(hWnd) != LVS_ICON && View(hWnd) != LVS_SMALLICON)
            return FALSE;
        POINT& pos = s.m_items[static_cast<size_t>(i)].m_pos;
        // The position comes in client coordinates and is stored in view coordinates, so it
        // survives scrolling.
        const POINT moved = {pt.x + s.m_origin.x, pt.y + s.m_origin.y};
        // Added before the old place is left, so an item set where it already is keeps the
        // free-cell search where it was.
        s.m_places.Add(moved);
        s.m_places.Remove(pos);
        pos = moved;
        Relayout(hWnd, s);
        return TRUE;
    }
    case LVM_GETITEMPOSITION: {
        auto* pt = reinterpret_cast<POINT*>(lParam);
        RECT rc{};
        if (!pt || !ItemRect(hWnd, s, static_cast<int>(wParam), LVIR_BOUNDS, &rc))
            return FALSE;
        *pt = {rc.left, rc.top};
        return TRUE;
    }
    case LVM_GETSTRINGWIDTHA:
        return lParam ? TextWidth(FontOrDefault(s.m_font), reinterpret_cast<LPCSTR>(lParam)) : 0;
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* ht = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!ht)
            return -1;
        int sub = 0;
        ht->iItem = HitTest(hWnd, s, ht->pt, &ht->flags, &sub, msg == LVM_SUBITEMHITTEST);
        if (msg == LVM_SUBITEMHITTEST)
            ht->iSubItem = ht->iItem >= 0 ? sub : 0;
        return ht->iItem;
    }
    case LVM_ENSUREVISIBLE:
        if (!Valid(hWnd, s, static_cast<int>(wParam)))
            return FALSE;
        EnsureVisible(hWnd, s, static_cast<int>(wParam));
        return TRUE;
    case LVM_SCROLL:
        Scroll(hWnd, s, static_cast<int>(wParam), static_cast<int>(lParam));
        return TRUE;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        Redraw(hWnd, s);
        return TRUE;
    case LVM_ARRANGE:
        Arrange(hWnd, s);
        Relayout(hWnd, s);
        return TRUE;
    case LVM_EDITLABELA:
        return reinterpret_cast<LRESULT>(
            EditLabel(hWnd, s, static_cast<int>(static_cast<INT_PTR>(wParam))));
    case LVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(s.m_edit);
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The report view's columns and its header.
std::optional<LRESULT> OnColumnMessage(HWND hWnd, ListState& s, UINT msg, WPARAM wParam,
                                       LPARAM lParam)
{
    switch (msg) {
    case LVM_GETCOLUMNA: {
        auto* lc = reinterpret_cast<LVCOLUMNA*>(lParam);
        const auto c = static_cast<size_t>(wParam);
        if (!lc || c >= s.m_columns.size())
            return FALSE;
        const LvColumn& col = s.m_columns[c];
        if (lc->mask & LVCF_FMT)
            lc->fmt = col.m_fmt;
        if (lc->mask & LVCF_WIDTH)
            lc->cx = col.m_cx;
        if ((lc->mask & LVCF_TEXT) && lc->pszText && lc->cchTextMax > 0)
            CopyTextOut(col.m_text, static_cast<WPARAM>(lc->cchTextMax),
                        reinterpret_cast<LPARAM>(lc->pszText));
        if (lc->mask & LVCF_SUBITEM)
            lc->iSubItem = col.m_subItem;
        if (lc->mask & LVCF_IMAGE)
            lc->iImage = col.m_image;
        // The header keeps the display order, so it is asked instead of the column.
        if (lc->mask & LVCF_ORDER) {
            HDITEMA hd{};
            hd.mask = HDI_ORDER;
            SendMessageA(s.m_header, HDM_GETITEMA, wParam, reinterpret_cast<LPARAM>(&hd));
            lc->iOrder = hd.iOrder;
        }
        return TRUE;
    }
    case LVM_SETCOLUMNA: {
        auto* lc = reinterpret_cast<const LVCOLUMNA*>(lParam);
        const auto c = static_cast<size_t>(wParam);
        if (!lc || c >= s.m_columns.size())
            return FALSE;
        LvColumn& col = s.m_columns[c];
        // Collects what changed, so that the header is sent just those fields.
        UINT mask = 0;
        if (lc->mask & LVCF_FMT) {
            // The first column stays left-aligned, as in InsertColumn.
            col.m_fmt = c == 0 ? (lc->fmt & ~LVCFMT_JUSTIFYMASK) : lc->fmt;
            mask |= HDI_FORMAT;
        }
        if (lc->mask & LVCF_WIDTH) {
            col.m_cx = std::max(0, lc->cx);
            mask |= HDI_WIDTH;
        }
        if ((lc->mask & LVCF_TEXT) && lc->pszText && lc->pszText != LPSTR_TEXTCALLBACKA) {
            col.m_text = lc->pszText;
            mask |= HDI_TEXT;
        }
        if (lc->mask & LVCF_SUBITEM)
            col.m_subItem = lc->iSubItem;
        if (lc->mask & LVCF_IMAGE) {
            col.m_image = lc->iImage;
            mask |= HDI_IMAGE;
        }
        SyncHeaderItem(s, static_cast<int>(c), mask);
        Relayout(hWnd, s);
        return TRUE;
    }
    case LVM_INSERTCOLUMNA:
        return InsertColumn(hWnd, s, static_cast<int>(wParam),
                            reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_DELETECOLUMN: {
        const auto c = static_cast<size_t>(wParam);
        if (c >= s.m_columns.size())
            return FALSE;
        s.m_columns.erase(s.m_columns.begin() + static_cast<std::ptrdiff_t>(c));
        // Removes the column's text from every item so that later columns keep theirs. Deleting
        // column 0 leaves the label, because an item cannot be without one.
        for (LvItem& item : s.m_items)
            if (c > 0 && item.m_texts.size() > c)
                item.m_texts.erase(item.m_texts.begin() + static_cast<std::ptrdiff_t>(c));
        if (s.m_header)
            SendMessageA(s.m_header, HDM_DELETEITEM, wParam, 0);
        Relayout(hWnd, s);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
        const auto c = static_cast<size_t>(wParam);
        // The list view has one width for all its columns, and the report widths do not apply.
        if (View(hWnd) == LVS_LIST)
            return ListColumnWidth(hWnd, s);
        return c < s.m_columns.size() ? s.m_columns[c].m_cx : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
        const auto c = static_cast<size_t>(wParam);
        if (c >= s.m_columns.size())
            return FALSE;
        // Read as signed, since the two automatic widths are negative constants that must not look
        // like large numbers.
        const int cx = static_cast<short>(LOWORD(lParam));
        s.m_columns[c].m_cx = cx == LVSCW_AUTOSIZE ? AutoWidth(hWnd, s, static_cast<int>(c), false)
                              : cx == LVSCW_AUTOSIZE_USEHEADER
                                  ? AutoWidth(hWnd, s, static_cast<int>(c), true)
                                  : std::max(0, cx);
        SyncHeaderItem(s, static_cast<int>(c), HDI_WIDTH);
        Relayout(hWnd, s);
        return TRUE;
    }
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(s.m_header);
    case LVM_SETCOLUMNORDERARRAY:
        return s.m_header ? SendMessageA(s.m_header, HDM_SETORDERARRAY, wParam, lParam) : FALSE;
    case LVM_GETCOLUMNORDERARRAY:
        return s.m_header ? SendMessageA(s.m_header, HDM_GETORDERARRAY, wParam, lParam) : FALSE;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The view as a whole: its rectangle, origin, page, selection mark, hot item and drag image.
std::optional<LRESULT> OnViewMessage(HWND hWnd, ListState& s, UINT msg, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (msg) {
    case LVM_CREATEDRAGIMAGE: {
        const int i = static_cast<int>(wParam);
        if (!Valid(hWnd, s, i))
            return 0;
        HIMAGELIST images = View(hWnd) == LVS_ICON ? s.m_large : s.m_small;
        RECT rc{};
        ItemRect(hWnd, s, i, LVIR_SELECTBOUNDS, &rc);
        if (auto* pt = reinterpret_cast<POINT*>(lParam))
            *pt = {rc.left, rc.top};
        // Without an image list the drag picture is made from the label alone, which image index
        // -1 stands for.
        return reinterpret_cast<LRESULT>(
            MakeDragImage(images, images ? ImageOf(hWnd, s, i) : -1, TextOf(hWnd, s, i, 0),
                          FontOrDefault(s.m_font), RowHeight(hWnd, s)));
    }
    case LVM_GETVIEWRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc)
            return FALSE;
        *rc = {0, 0, 0, 0};
        // Joins the bounds of all items. The first one sets the rectangle, so that the initial
        // zeros do not stretch it; an empty view gives an empty rectangle.
        for (int i = 0; i < Count(hWnd, s); ++i) {
            RECT b{};
            ItemRect(hWnd, s, i, LVIR_BOUNDS, &b);
            if (i == 0) {
                *rc = b;
                continue;
            }
            rc->left = std::min(rc->left, b.left);
            rc->top = std::min(rc->top, b.top);
            rc->right = std::max(rc->right, b.right);
            rc->bottom = std::max(rc->bottom, b.bottom);
        }
        return TRUE;
    }
    case LVM_GETORIGIN: {
        auto* pt = reinterpret_cast<POINT*>(lParam);
        // Report and list views scroll by rows and columns and have no origin.
        if (!pt || View(hWnd) == LVS_REPORT || View(hWnd) == LVS_LIST)
            return FALSE;
        *pt = s.m_origin;
        return TRUE;
    }
    case LVM_GETTOPINDEX:
        if (View(hWnd) == LVS_REPORT)
            return s.m_top;
        // m_top counts columns in a list view, so it is multiplied by the items in each.
        if (View(hWnd) == LVS_LIST)
            return s.m_top * RowsPerColumn(hWnd, s);
        return 0;
    case LVM_GETCOUNTPERPAGE:
        if (View(hWnd) == LVS_REPORT)
            return PageRows(hWnd, s);
        // Counts the columns that fit completely, and at least one.
        if (View(hWnd) == LVS_LIST)
            return RowsPerColumn(hWnd, s)
                   * std::max(1, static_cast<int>(Client(hWnd).right)
                                     / std::max(1, ListColumnWidth(hWnd, s)));
        return Count(hWnd, s);
    case LVM_GETSELECTEDCOUNT: {
        int n = 0;
        for (int i = 0; i < Count(hWnd, s); ++i)
            n += (ItemState(hWnd, s, i) & LVIS_SELECTED) != 0;
        return n;
    }
    case LVM_GETSELECTIONMARK:
        return s.m_mark;
    case LVM_SETSELECTIONMARK: {
        const int old = s.m_mark;
        s.m_mark = static_cast<int>(lParam);
        return old;
    }
    case LVM_SETHOTITEM: {
        const int old = s.m_hot;
        s.m_hot = static_cast<int>(static_cast<INT_PTR>(wParam));
        Redraw(hWnd, s);
        return old;
    }
    case LVM_GETHOTITEM:
        return s.m_hot;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// Image lists, extended styles, sorting, colours, spacing and the version.
std::optional<LRESULT> OnLookMessage(HWND hWnd, ListState& s, UINT msg, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (msg) {
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == LVSIL_NORMAL  ? s.m_large
                                         : wParam == LVSIL_SMALL ? s.m_small
                                         : wParam == LVSIL_STATE ? s.m_stateList
                                                                 : nullptr);
    case LVM_SETIMAGELIST: {
        HIMAGELIST* slot = wParam == LVSIL_NORMAL  ? &s.m_large
                           : wParam == LVSIL_SMALL ? &s.m_small
                           : wParam == LVSIL_STATE ? &s.m_stateList
                                                   : nullptr;
        if (!slot)
            return 0;
        // The replaced list is returned and not destroyed; it is the caller's again.
        HIMAGELIST old = *slot;
        *slot = reinterpret_cast<HIMAGELIST>(lParam);
        // The header shows the small images too, so it is given the same list.
        if (wParam == LVSIL_SMALL && s.m_header)
            SendMessageA(s.m_header, HDM_SETIMAGELIST, 0, lParam);
        Arrange(hWnd, s);
        Relayout(hWnd, s);
        // The control's own check box images are kept back, since a caller would destroy what it
        // gets.
        return reinterpret_cast<LRESULT>(old == s.m_checkBoxes && wParam == LVSIL_STATE ? nullptr
                                                                                        : old);
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = s.m_exStyle;
        // A mask of 0 means all bits. Otherwise just the masked bits change, so one style can be
        // set without knowing the others.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        s.m_exStyle = (s.m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        if ((s.m_exStyle & LVS_EX_INFOTIP) && !s.m_itemTips.m_tips)
            CreateItemTips(hWnd, s.m_itemTips);
        // Turning check boxes on makes their images once and shows them as state images. Items
        // without a state image become unchecked; those that have one keep it.
        if ((s.m_exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
            if (!s.m_checkBoxes)
                s.m_checkBoxes = MakeCheckBoxImages();
            s.m_stateList = s.m_checkBoxes;
            for (LvItem& item : s.m_items)
                if (!(item.m_state & LVIS_STATEIMAGEMASK))
                    item.m_state |= INDEXTOSTATEIMAGEMASK(1);
        } else if (!(s.m_exStyle & LVS_EX_CHECKBOXES) && (old & LVS_EX_CHECKBOXES)) {
            // The images remain for the next time; a state list set by the parent in the meantime
            // is left in place.
            if (s.m_stateList == s.m_checkBoxes)
                s.m_stateList = nullptr;
        }
        if (s.m_header) {
            // Dragging columns is a style of the header, so the extended style is passed on to it.
            const DWORD hs = static_cast<DWORD>(GetWindowLongA(s.m_header, GWL_STYLE));
            SetWindowLongA(s.m_header, GWL_STYLE,
                           static_cast<LONG>((s.m_exStyle & LVS_EX_HEADERDRAGDROP)
                                                 ? hs | HDS_DRAGDROP
                                                 : hs & ~HDS_DRAGDROP));
        }
        Relayout(hWnd, s);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return s.m_exStyle;
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
        // The callback comes in lParam and its extra argument in wParam.
        Sort(hWnd, s, reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam),
             msg == LVM_SORTITEMSEX);
        return lParam ? TRUE : FALSE;
    case LVM_SETCALLBACKMASK:
        s.m_callbackMask = static_cast<UINT>(wParam);
        return TRUE;
    case LVM_GETCALLBACKMASK:
        return s.m_callbackMask;
    case LVM_SETBKCOLOR:
        s.m_bk = static_cast<COLORREF>(lParam);
        Redraw(hWnd, s);
        return TRUE;
    case LVM_GETBKCOLOR:
        return s.m_bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s.m_bk;
    case LVM_SETTEXTCOLOR:
        s.m_text = static_cast<COLORREF>(lParam);
        Redraw(hWnd, s);
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return s.m_text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s.m_text;
    case LVM_SETTEXTBKCOLOR:
        s.m_textBk = static_cast<COLORREF>(lParam);
        Redraw(hWnd, s);
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return s.m_textBk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s.m_textBk;
    case LVM_GETITEMSPACING: {
        const SIZE cell = CellSize(hWnd, s);
        return MAKELONG(cell.cx, cell.cy);
    }
    case LVM_SETICONSPACING: {
        const SIZE old = CellSize(hWnd, s);
        const int cx = static_cast<short>(LOWORD(lParam));
        const int cy = static_cast<short>(HIWORD(lParam));
        // A size that is not positive in both directions returns to the calculated spacing.
        s.m_spacing = cx <= 0 || cy <= 0 ? SIZE{0, 0} : SIZE{cx, cy};
        Arrange(hWnd, s);
        Relayout(hWnd, s);
        return MAKELONG(old.cx, old.cy);
    }
    case LVM_SETHOVERTIME:
    case LVM_GETHOVERTIME:
        return static_cast<LRESULT>(-1);
    case LVM_SETTOOLTIPS:
        return 0;
    case LVM_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(s.m_itemTips.m_tips);
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT:
        return FALSE;
    case CCM_SETVERSION:
    case CCM_GETVERSION:
        return 6;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// Entry point for a window's messages. Mouse messages first serve the info tips, then every
// message goes to the handlers below.
LRESULT Handle(HWND hWnd, ListState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && s.m_itemTips.m_tips
        && (s.m_exStyle & LVS_EX_INFOTIP)) {
        // The tip has to know the item under the pointer before the same message is relayed to it.
        if (msg == WM_MOUSEMOVE)
            TrackTip(hWnd, s, PointOf(lParam));
        RelayToItemTips(hWnd, s.m_itemTips, msg, wParam, lParam);
        // Relaying can run the parent's code. If that destroyed the window, its state must not be
        // used any further.
        if (s.m_destroyed)
            return 0;
    }
    static constexpr MessageHandler<ListState> kHandlers[] = {OnWindowMessage, OnInputMessage,
                                                              OnItemMessage,   OnColumnMessage,
                                                              OnViewMessage,   OnLookMessage};
    return DispatchToHandlers(kHandlers, hWnd, s, msg, wParam, lParam);
}

LRESULT CALLBACK ListViewProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Shared by all list view windows; what differs between them is in their ListState.
    static const ControlClass<ListState> kClass{
        Handle, [](HWND h, ListState& st, HDC hdc) { Paint(h, st, hdc); }, nullptr, nullptr};
    return ControlProc(kClass, hWnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterListViewClass()
{
    WNDCLASSA wc{};
    // CS_DBLCLKS is needed for the double-click messages, and CS_GLOBALCLASS lets every module in
    // the process create the class.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ListViewProc;
    // Room for one pointer in each window.
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_LISTVIEWA;
    return RegisterClassA(&wc);
}

} // namespace platform::internal
