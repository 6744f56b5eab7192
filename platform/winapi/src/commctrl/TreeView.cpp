// "SysTreeView32": drawn by the layer with GDI, with custom draw, label editing in an "EDIT"
// child and drag detection, driven by the mouse and keyboard messages that reach it.

#include "../controls/Controls.h"
#include "CommonControls.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::internal {
namespace {

// Implements a tree control as a window procedure over per-window state. Messages pass through
// Handle to five handlers grouped by subject, whose helpers change the item tree, adjust the
// scroll bar and ask for a repaint. A map keyed by address owns the items, the same address is the
// handle given out, and rows are indexes into a list of uncollapsed items built afresh when
// needed. Notifications run the parent's code in the middle of an operation and may delete items,
// so a pointer held across one must be looked up in the map again before use.
constexpr UINT_PTR kEditTimer = 0x7EED;

// One node of the tree. Parent and child links are plain pointers that own nothing;
// TreeState::m_items holds the node, so unlinking it and erasing it from the map are separate
// steps.
struct TreeItem
{
    std::string m_text;
    // When set, m_text is empty or out of use and TextOf asks the parent for the label.
    // FillDispInfo clears the flag if the parent asks for its answer to be kept.
    bool m_textCallback = false;
    int m_image = 0;
    int m_selectedImage = 0;
    int m_children = 0; // cChildren: 0, 1 or I_CHILDRENCALLBACK
    // TVIS_ bits: selection, expansion and drop highlight, plus the state image number in bits 12
    // to 15. A checked box with image 2 reads 0x2000 under TVIS_STATEIMAGEMASK.
    UINT m_state = 0;
    LPARAM m_lParam = 0;
    int m_integral = 1;
    TreeItem* m_parent = nullptr; // the hidden root for top-level items
    // In display order. DrawItem also reads the front and back entries to decide where the
    // connecting lines begin and end.
    std::vector<TreeItem*> m_kids;
};

// Everything one tree window remembers between messages. The raw TreeItem pointers in it are weak
// references into m_items, and DeleteItem clears the ones that point at the item it removes; a new
// pointer member needs adding there too.
struct TreeState : ControlState
{
    // Held by value and absent from m_items, so ItemOf cannot return it and the item count leaves
    // it out. Code that walks up the parents stops at its address.
    TreeItem m_root;
    // Sole owner of the items. The key equals the address of the owned node, which lets a bare
    // handle be checked without reading the memory it points to.
    std::unordered_map<TreeItem*, std::unique_ptr<TreeItem>> m_items;
    HWND m_notify = nullptr;
    TreeItem* m_caret = nullptr;
    // Set by TVM_SELECTITEM or TVM_SETITEM together with TVIS_DROPHILITED, or by a right button
    // press without that bit. EndTracking uses the bit to tell the two apart.
    TreeItem* m_drop = nullptr;
    TreeItem* m_hot = nullptr;
    TreeItem* m_insertMark = nullptr;
    bool m_insertAfter = false;
    int m_top = 0; // index of the first shown row among the visible items
    int m_xOffset = 0;
    int m_indent = 19;
    int m_itemHeight = 0;
    // Chooses between m_itemHeight and a height computed from font and images. TVM_SETITEMHEIGHT
    // with -1 clears it.
    bool m_customHeight = false;
    HIMAGELIST m_normal = nullptr;
    // May be the program's list or m_checkBoxes. WM_DESTROY frees only the latter, so a list the
    // program supplied stays with the program.
    HIMAGELIST m_stateList = nullptr;
    HIMAGELIST m_checkBoxes = nullptr; // made for TVS_CHECKBOXES, owned
    HFONT m_font = nullptr;
    COLORREF m_bk = CLR_NONE;
    COLORREF m_text = CLR_NONE;
    COLORREF m_line = CLR_DEFAULT;
    COLORREF m_insertColor = 0;
    HWND m_tooltips = nullptr;
    ItemTips m_itemTips; // unless TVS_NOTOOLTIPS; also m_tooltips until the program sets one
    DWORD m_exStyle = 0;
    bool m_focus = false;
    // Follows WM_SETREDRAW. While it is false Redraw does nothing, and turning it on again updates
    // the scroll bar and invalidates the whole window to catch up.
    bool m_redraw = true;
    // Mouse tracking between a press and its release or the start of a drag.
    bool m_tracking = false;
    bool m_rightButton = false;
    // Null when the press hit no item. Tracking still runs then, so the release reports a click,
    // but no drag can start.
    TreeItem* m_pressItem = nullptr;
    POINT m_pressPt{0, 0};
    // True if the press landed on the label of an item that was already the caret in a focused
    // tree. Only such a click may open the label editor.
    bool m_wasCaret = false;
    // Label editing
    HWND m_edit = nullptr;
    TreeItem* m_editItem = nullptr;
    // Blocks re-entry into EndEdit, since the notification, the destruction of the editor and the
    // focus change in it can each lead back here.
    bool m_ending = false;
};

// Turns a handle from outside into an item, or nullptr if the tree does not hold it. Only the
// pointer value is compared, so a handle to a deleted item is not dereferenced. TVI_ROOT gives
// nullptr as well, so callers that accept the root test IsRootHandle first.
TreeItem* ItemOf(TreeState& s, HTREEITEM h)
{
    auto* item = reinterpret_cast<TreeItem*>(h);
    return s.m_items.count(item) ? item : nullptr;
}

HTREEITEM HandleOf(const TreeItem* item)
{
    return reinterpret_cast<HTREEITEM>(const_cast<TreeItem*>(item));
}

bool IsRootHandle(HTREEITEM h)
{
    return h == nullptr || h == TVI_ROOT;
}

void Redraw(HWND hWnd, TreeState& s)
{
    if (s.m_redraw)
        InvalidateRect(hWnd, nullptr, TRUE);
}

// Position among the siblings. The item must be linked under a parent: the hidden root has none,
// and an item missing from the list would yield the list's size.
int IndexIn(const TreeItem* item)
{
    const auto& kids = item->m_parent->m_kids;
    return static_cast<int>(std::find(kids.begin(), kids.end(), item) - kids.begin());
}

// Depth below the hidden root: 0 for a top-level item, 1 for its child. LayoutOf multiplies it by
// the indent.
int Level(const TreeState& s, const TreeItem* item)
{
    int level = 0;
    for (const TreeItem* p = item->m_parent; p && p != &s.m_root; p = p->m_parent)
        ++level;
    return level;
}

// Asks the parent for the fields named in mask and copies the whole answer to out. The copy is
// made before the item is looked up again, so the caller has an answer to use even if the parent
// deleted the item.
void FillDispInfo(HWND hWnd, TreeState& s, TreeItem* item, UINT mask, char* buffer, int cch,
                  TVITEMA* out)
{
    NMTVDISPINFOA di{};
    di.item.mask = mask;
    di.item.hItem = HandleOf(item);
    di.item.state = item->m_state;
    di.item.lParam = item->m_lParam;
    di.item.pszText = buffer;
    di.item.cchTextMax = cch;
    // An unanswered text request then reads as an empty label instead of whatever the caller's
    // buffer held.
    if (buffer && cch > 0)
        buffer[0] = '\0';
    SendNotify(hWnd, s.m_notify, TVN_GETDISPINFOA, &di.hdr);
    *out = di.item;
    if (!s.m_items.count(item))
        return; // the parent deleted it meanwhile
    // The parent can ask for its answer to be stored, which ends further callbacks for that field.
    // Only fields that were requested are taken over, because the others in the structure hold no
    // answer.
    if (di.item.mask & TVIF_DI_SETITEM) {
        if ((mask & TVIF_TEXT) && di.item.pszText) {
            item->m_text = di.item.pszText;
            item->m_textCallback = false;
        }
        if (mask & TVIF_IMAGE)
            item->m_image = di.item.iImage;
        if (mask & TVIF_SELECTEDIMAGE)
            item->m_selectedImage = di.item.iSelectedImage;
        if (mask & TVIF_CHILDREN)
            item->m_children = di.item.cChildren;
    }
}

// The label, from the item or from the parent. For a callback item this sends a notification, so
// callers must expect the tree to change during the call.
std::string TextOf(HWND hWnd, TreeState& s, TreeItem* item)
{
    if (!item->m_textCallback)
        return item->m_text;
    char buffer[1024];
    TVITEMA out{};
    FillDispInfo(hWnd, s, item, TVIF_TEXT, buffer, sizeof buffer, &out);
    if (!out.pszText)
        return {};
    // The parent may fill the buffer or point pszText at its own string. The scan is bounded in
    // both cases: 1023 characters for the buffer, which leaves out its last byte, and 65536 for a
    // foreign string.
    return std::string(out.pszText,
                       strnlen(out.pszText, out.pszText == buffer ? sizeof buffer - 1 : 65536));
}

int ImageOf(HWND hWnd, TreeState& s, TreeItem* item, bool selected)
{
    const int stored = selected ? item->m_selectedImage : item->m_image;
    if (stored != I_IMAGECALLBACK)
        return stored;
    TVITEMA out{};
    FillDispInfo(hWnd, s, item, selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE, nullptr, 0, &out);
    return selected ? out.iSelectedImage : out.iImage;
}

// Linked children settle the question without asking. Otherwise cChildren decides, so a program
// can declare children it has not added yet and supply them when TVN_ITEMEXPANDING arrives.
bool HasChildren(HWND hWnd, TreeState& s, TreeItem* item)
{
    if (!item->m_kids.empty())
        return true;
    if (item->m_children == I_CHILDRENCALLBACK) {
        TVITEMA out{};
        FillDispInfo(hWnd, s, item, TVIF_CHILDREN, nullptr, 0, &out);
        return out.cChildren != 0;
    }
    return item->m_children != 0;
}

bool Expanded(const TreeItem* item)
{
    return (item->m_state & TVIS_EXPANDED) != 0;
}

// Walks depth first, so an item comes right before its shown descendants. Recursion is as deep as
// the expanded nesting, and the parent's own expanded bit is not tested, which lets the hidden
// root start the walk.
void AppendVisible(const TreeItem* parent, std::vector<TreeItem*>& out)
{
    for (TreeItem* kid : parent->m_kids) {
        out.push_back(kid);
        if (Expanded(kid))
            AppendVisible(kid, out);
    }
}

// The items whose ancestors are all expanded, in row order, whether or not they are scrolled into
// view. The list is a snapshot that goes stale as soon as an item is inserted, deleted, expanded
// or collapsed, and building it costs time in proportion to its length.
std::vector<TreeItem*> VisibleItems(const TreeState& s)
{
    std::vector<TreeItem*> out;
    out.reserve(s.m_items.size());
    AppendVisible(&s.m_root, out);
    return out;
}

// Row number in the list from VisibleItems, or -1 for an item under a collapsed ancestor.
int RowOf(const std::vector<TreeItem*>& visible, const TreeItem* item)
{
    const auto it = std::find(visible.begin(), visible.end(), item);
    return it == visible.end() ? -1 : static_cast<int>(it - visible.begin());
}

// A height set by the program is used as stored. Otherwise the font's line height plus 3 competes
// with each image height plus 1, and the result is rounded down to even: a 16-pixel line with
// 16-pixel images gives max(19, 17), hence 18.
int ItemHeight(const TreeState& s)
{
    if (s.m_customHeight)
        return s.m_itemHeight;
    int h = LineHeight(s.m_font) + 3;
    int cx = 0, cy = 0;
    if (s.m_normal && ImageList_GetIconSize(s.m_normal, &cx, &cy))
        h = std::max(h, cy + 1);
    if (s.m_stateList && ImageList_GetIconSize(s.m_stateList, &cx, &cy))
        h = std::max(h, cy + 1);
    return h & ~1; // even heights keep the dotted lines aligned
}

// Whole rows that fit, so a row cut off at the bottom does not count: 100 pixels with 18-pixel
// rows give 5. The minimum of 1 keeps paging and clamping meaningful in a tiny window.
int PageRows(HWND hWnd, const TreeState& s)
{
    return std::max(1, static_cast<int>(Client(hWnd).bottom) / std::max(1, ItemHeight(s)));
}

/// Horizontal pieces of an item's row, in client coordinates.
struct TreeLayout
{
    int m_button = 0; // left edge of the button's slot
    int m_state = 0;  // left of the state image
    int m_image = 0;  // left of the image
    int m_label = 0;  // left of the label
    int m_labelEnd = 0;
};

int IconWidth(HIMAGELIST list)
{
    int cx = 0, cy = 0;
    return list && ImageList_GetIconSize(list, &cx, &cy) ? cx : 0;
}

// Lays out the slots from left to right, each starting where the one before it ends; a missing
// image gives its slot no width. HitTest, ItemRect and DrawItem all use this, so what is drawn and
// what is hit agree. Measuring the label can notify the parent through TextOf.
TreeLayout LayoutOf(HWND hWnd, TreeState& s, TreeItem* item)
{
    const DWORD style = StyleOf(hWnd);
    // Top-level items get a button column of their own only with TVS_LINESATROOT and something to
    // draw in it. Without it their x is 0 and the button slot lies left of the client area.
    const bool rootSlot = (style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS));
    TreeLayout l;
    // With a root slot, an indent of 19 and no scrolling, a child of a top-level item gets x = (1
    // + 1) * 19 = 38, so its button slot spans 19 to 38. With a 16-pixel state image and 16-pixel
    // icons, its image starts at 54 and its label at 54 + 16 + 3 = 73.
    const int x = (Level(s, item) + (rootSlot ? 1 : 0)) * s.m_indent - s.m_xOffset;
    l.m_button = x - s.m_indent;
    l.m_state = x;
    const bool hasState = s.m_stateList && ((item->m_state & TVIS_STATEIMAGEMASK) >> 12) != 0;
    l.m_image = l.m_state + (hasState ? IconWidth(s.m_stateList) : 0);
    l.m_label = l.m_image + (s.m_normal ? IconWidth(s.m_normal) + 3 : 0);
    l.m_labelEnd = l.m_label + TextWidth(s.m_font, TextOf(hWnd, s, item)) + 4;
    return l;
}

// Call after anything that changes the number of rows, their height or the client size. Besides
// the bar it pulls m_top back when the list has become too short; under TVS_NOSCROLL it does
// neither.
void UpdateScrollBars(HWND hWnd, TreeState& s)
{
    const DWORD style = StyleOf(hWnd);
    if (style & TVS_NOSCROLL)
        return;
    const int count = static_cast<int>(VisibleItems(s).size());
    const int page = PageRows(hWnd, s);
    const int maxTop = std::max(0, count - page);
    if (s.m_top > maxTop)
        s.m_top = maxTop;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // With nPage set, the furthest position the thumb reaches is nMax - nPage + 1, which equals
    // maxTop. For 30 rows and a page of 10 that is 29 - 10 + 1 = 20.
    si.nMax = std::max(0, count - 1);
    si.nPage = static_cast<UINT>(page);
    si.nPos = s.m_top;
    const bool need = count > page;
    // The bar is shown or hidden only when the need differs from the current window style, so
    // repeated calls with the same row count leave the frame alone.
    if (need != ((style & WS_VSCROLL) != 0))
        ShowScrollBar(hWnd, SB_VERT, need);
    if (need)
        SetScrollInfo(hWnd, SB_VERT, &si, TRUE);
}

// The common path for vertical scrolling. Callers may pass any row, negative or past the end: with
// 30 rows and a page of 10 the result stays within 0 to 20.
void SetTop(HWND hWnd, TreeState& s, int top)
{
    const int count = static_cast<int>(VisibleItems(s).size());
    top = std::clamp(top, 0, std::max(0, count - PageRows(hWnd, s)));
    if (top == s.m_top)
        return;
    s.m_top = top;
    UpdateScrollBars(hWnd, s);
    Redraw(hWnd, s);
}

// Scrolls by the least amount that shows the row whole. With 10 rows to a page and row 25 below
// the view, the top becomes 25 - 10 + 1 = 16. It opens no ancestors and returns false for an item
// hidden by a collapsed one.
bool EnsureRowVisible(HWND hWnd, TreeState& s, TreeItem* item)
{
    const std::vector<TreeItem*> visible = VisibleItems(s);
    const int row = RowOf(visible, item);
    if (row < 0)
        return false;
    const int page = PageRows(hWnd, s);
    if (row < s.m_top)
        SetTop(hWnd, s, row);
    else if (row >= s.m_top + page)
        SetTop(hWnd, s, row - page + 1);
    return true;
}

// Fills the handle, state and lParam for a notification. A null item gives a zeroed structure with
// an empty mask, which is how a missing old or new item is reported. Text is left out, and the
// editing code adds it where needed.
TVITEMA Describe(const TreeItem* item)
{
    TVITEMA tv{};
    if (!item)
        return tv;
    tv.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    tv.hItem = HandleOf(item);
    tv.state = item->m_state;
    tv.stateMask = 0xFFFF;
    tv.lParam = item->m_lParam;
    return tv;
}

// Sends one TVN_ code with the old and new item. For the codes sent before a change, a nonzero
// result is the parent's refusal. Both items are described before sending, so the parent sees them
// as they are at that moment.
LRESULT NotifyTree(HWND hWnd, TreeState& s, UINT code, UINT action, const TreeItem* oldItem,
                   const TreeItem* newItem, POINT pt = {0, 0})
{
    NMTREEVIEWA nm{};
    nm.action = action;
    nm.itemOld = Describe(oldItem);
    nm.itemNew = Describe(newItem);
    nm.ptDrag = pt;
    return SendNotify(hWnd, s.m_notify, code, &nm.hdr);
}

LRESULT NotifySimple(HWND hWnd, TreeState& s, UINT code)
{
    NMHDR hdr{};
    return SendNotify(hWnd, s.m_notify, code, &hdr);
}

// Declared ahead because Select and Expand call each other. Selecting opens ancestors, and
// collapsing may move the caret; the chain ends because the expanding branch does not select
// anything.
bool Expand(HWND hWnd, TreeState& s, TreeItem* item, UINT code, bool byUser);

/// Moves the caret; false when the parent refused it or the item vanished.
bool Select(HWND hWnd, TreeState& s, TreeItem* item, UINT action)
{
    // Reselecting the caret succeeds without notifications or scrolling, so a caller that needs
    // the row in view must ask for that separately.
    if (item == s.m_caret)
        return true;
    TreeItem* old = s.m_caret;
    if (NotifyTree(hWnd, s, TVN_SELCHANGINGA, action, old, item))
        return false;
    if (item && !s.m_items.count(item))
        return false;
    // The old caret may have been deleted by the parent while it was being asked. Both ends of the
    // change are therefore looked up again before their state bits are touched.
    if (old && !s.m_items.count(old))
        old = nullptr;
    if (old)
        old->m_state &= ~TVIS_SELECTED;
    s.m_caret = item;
    if (item) {
        item->m_state |= TVIS_SELECTED;
        // The caret is always shown: its collapsed ancestors open.
        std::vector<TreeItem*> closed;
        // Collected from the inside out and opened in reverse. For A > B > item with both closed,
        // the list is B, A, and A opens before B. It is gathered in full first because opening an
        // item notifies the parent, which could break a walk along the parent links.
        for (TreeItem* p = item->m_parent; p && p != &s.m_root; p = p->m_parent)
            if (!Expanded(p))
                closed.push_back(p);
        for (auto it = closed.rbegin(); it != closed.rend(); ++it)
            if (s.m_items.count(*it))
                Expand(hWnd, s, *it, TVE_EXPAND, false);
        if (s.m_items.count(item))
            EnsureRowVisible(hWnd, s, item);
    }
    Redraw(hWnd, s);
    // Sent after the state has changed, so the parent sees the new caret if it queries the tree.
    // The new item is reported as empty if the caret moved again or was deleted meanwhile.
    NotifyTree(hWnd, s, TVN_SELCHANGEDA, action, old, s.m_caret == item ? item : nullptr);
    return true;
}

// An item counts as its own ancestor here, since the walk starts at the item itself. Expand
// excludes that case separately.
bool IsAncestor(const TreeItem* ancestor, const TreeItem* item)
{
    for (const TreeItem* p = item; p; p = p->m_parent)
        if (p == ancestor)
            return true;
    return false;
}

void DeleteChildren(HWND hWnd, TreeState& s, TreeItem* parent);

// Returns true also when the item already is in the requested state, and false when the parent
// refuses, the item vanishes or there is nothing to expand. With byUser set, both notifications
// are sent each time the state changes.
bool Expand(HWND hWnd, TreeState& s, TreeItem* item, UINT code, bool byUser)
{
    // The low two bits hold the action and higher bits are modifiers: TVE_COLLAPSE |
    // TVE_COLLAPSERESET is 0x8001 and leaves 1, a collapse. A modifier without an action leaves 0
    // and fails.
    const UINT action = code & 3;
    if (action == 0)
        return false;
    const bool expanded = Expanded(item);
    const bool expand = action == TVE_EXPAND || (action == TVE_TOGGLE && !expanded);
    if (expand && expanded)
        return true;
    // A collapse with reset goes on even for an item that is already closed, because its children
    // still have to be deleted.
    if (!expand && !expanded && !(code & TVE_COLLAPSERESET))
        return true;
    if (expand && !HasChildren(hWnd, s, item))
        return false;
    // Code that expands an item it has expanded before hears nothing more of it.
    const bool notify = byUser || !(item->m_state & TVIS_EXPANDEDONCE);
    const UINT nmAction = expand ? TVE_EXPAND : TVE_COLLAPSE;
    // The parent may add the children during this notification, which is why an item that only
    // claims to have some gets this far. Nothing has been changed yet, so a refusal needs no
    // undoing.
    if (notify && NotifyTree(hWnd, s, TVN_ITEMEXPANDINGA, nmAction, nullptr, item))
        return false;
    if (!s.m_items.count(item))
        return false;
    if (expand) {
        // The second bit outlives a collapse and records that the program has already been asked
        // for this item's children. Only TVE_COLLAPSERESET clears it here.
        item->m_state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        item->m_state &= ~TVIS_EXPANDED;
        // The caret may not stay inside a closed branch, so it moves to the item being closed. The
        // expanded bit is cleared first, and Select opens only the ancestors of its target, so the
        // collapse is not undone.
        if (s.m_caret && s.m_caret != item && IsAncestor(item, s.m_caret))
            Select(hWnd, s, item, TVC_UNKNOWN);
        if (code & TVE_COLLAPSERESET) {
            item->m_state &= ~TVIS_EXPANDEDONCE;
            DeleteChildren(hWnd, s, item);
        }
    }
    if (!s.m_items.count(item))
        return false;
    UpdateScrollBars(hWnd, s);
    Redraw(hWnd, s);
    if (notify)
        NotifyTree(hWnd, s, TVN_ITEMEXPANDEDA, nmAction, nullptr, item);
    return true;
}

// Removes an item and its subtree, notifying the parent for each item before it is freed. With
// reselect set, a caret on this item moves to a neighbour first; a caret deeper in the subtree is
// simply cleared as its item goes. The caller updates the scroll bar and repaints.
void DeleteItem(HWND hWnd, TreeState& s, TreeItem* item, bool reselect)
{
    // Children go first; the parent may delete further items from a notification, so each
    // step looks the item up again.
    while (s.m_items.count(item) && !item->m_kids.empty())
        DeleteItem(hWnd, s, item->m_kids.back(), false);
    if (!s.m_items.count(item))
        return;
    if (item == s.m_caret && reselect) {
        const int index = IndexIn(item);
        const auto& siblings = item->m_parent->m_kids;
        // Next sibling, else previous, else parent, else nothing. Among A, B, C, deleting B at
        // index 1 picks C; deleting C at index 2 fails the test 3 < 3 and picks B. An only child
        // hands the caret to its parent unless that is the hidden root.
        TreeItem* next = index + 1 < static_cast<int>(siblings.size())
                             ? siblings[static_cast<size_t>(index + 1)]
                         : index > 0                   ? siblings[static_cast<size_t>(index - 1)]
                         : item->m_parent != &s.m_root ? item->m_parent
                                                       : nullptr;
        Select(hWnd, s, next, TVC_UNKNOWN);
        if (!s.m_items.count(item))
            return;
    }
    // Sent while the item is still linked and readable, so the parent can use the old item's
    // lParam to release data it attached.
    NotifyTree(hWnd, s, TVN_DELETEITEMA, 0, item, nullptr);
    if (!s.m_items.count(item))
        return;
    if (s.m_editItem == item && s.m_edit) {
        // The editor is forgotten before its window is destroyed, so an end-of-edit message caused
        // by the destruction finds no editor and returns, and no label is reported for an item on
        // its way out.
        s.m_editItem = nullptr;
        HWND edit = s.m_edit;
        s.m_edit = nullptr;
        DestroyWindow(edit);
    }
    auto& siblings = item->m_parent->m_kids;
    siblings.erase(std::find(siblings.begin(), siblings.end(), item));
    // Clears the remaining pointers to the item before its memory goes. The erase below must stay
    // last, because it frees the node that the lines above still read.
    for (TreeItem** p : {&s.m_caret, &s.m_drop, &s.m_hot, &s.m_insertMark, &s.m_pressItem})
        if (*p == item)
            *p = nullptr;
    s.m_items.erase(item);
}

// Deletes from the back until no child is left. The parent is looked up again on each round, as a
// delete notification may remove it; the hidden root is exempt because the map does not contain
// it.
void DeleteChildren(HWND hWnd, TreeState& s, TreeItem* parent)
{
    while (!parent->m_kids.empty() && (parent == &s.m_root || s.m_items.count(parent)))
        DeleteItem(hWnd, s, parent->m_kids.back(), false);
}

// Copies only the fields named in the mask, for both insertion and change. It notifies no one and
// redraws nothing; that is left to Insert and SetItem.
void ApplyItem(TreeItem* item, const TVITEMA& tv, bool insert)
{
    if (tv.mask & TVIF_TEXT) {
        // The callback marker is a special pointer value and not a readable string, so it must be
        // recognised before the text is copied. A null pointer stores an empty label.
        item->m_textCallback = tv.pszText == LPSTR_TEXTCALLBACKA;
        item->m_text = item->m_textCallback || !tv.pszText ? std::string() : tv.pszText;
    }
    if (tv.mask & TVIF_IMAGE)
        item->m_image = tv.iImage;
    if (tv.mask & TVIF_SELECTEDIMAGE)
        item->m_selectedImage = tv.iSelectedImage;
    if (tv.mask & TVIF_CHILDREN)
        item->m_children = tv.cChildren;
    if (tv.mask & TVIF_PARAM)
        item->m_lParam = tv.lParam;
    if (tv.mask & TVIF_STATE) {
        // Selection and the caret belong to the control when an item is inserted.
        const UINT mask = insert ? (tv.stateMask & ~(TVIS_SELECTED | TVIS_FOCUSED)) : tv.stateMask;
        // Bits outside the mask keep their value. With state 0x1020, mask 0xF000 and new value
        // 0x2000, the result is 0x0020 | 0x2000 = 0x2020: the image number changes and the
        // expanded bit stays.
        item->m_state = (item->m_state & ~mask) | (tv.state & mask);
    }
}

// Links a new item and returns it, or nullptr when the parent handle is unknown. The fields are
// filled in before linking, since placing the item with TVI_SORT needs its text.
TreeItem* Insert(HWND hWnd, TreeState& s, const TVINSERTSTRUCTA* tis)
{
    if (!tis)
        return nullptr;
    TreeItem* parent = &s.m_root;
    if (!IsRootHandle(tis->hParent)) {
        parent = ItemOf(s, tis->hParent);
        if (!parent)
            return nullptr;
    }
    auto owned = std::make_unique<TreeItem>();
    TreeItem* item = owned.get();
    item->m_parent = parent;
    ApplyItem(item, tis->item, true);
    // State image 1 is the unchecked box. An item that arrives with a state image of its own keeps
    // it.
    if ((StyleOf(hWnd) & TVS_CHECKBOXES) && !(item->m_state & TVIS_STATEIMAGEMASK))
        item->m_state |= INDEXTOSTATEIMAGEMASK(1);
    if (tis->item.mask & TVIF_INTEGRAL)
        item->m_integral = std::max(1, tis->itemex.iIntegral);
    auto& kids = parent->m_kids;
    // The end of the list is the default, used for TVI_LAST and TVI_ROOT, and also when
    // hInsertAfter names an item that is not a child of this parent.
    size_t at = kids.size();
    if (tis->hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (tis->hInsertAfter == TVI_SORT) {
        const std::string text = TextOf(hWnd, s, item);
        at = 0;
        // Passes over equal labels too, so a new item lands behind those that match it. Adding "b"
        // to a, B, c steps over a and B, since case is ignored, and stops at index 2.
        while (at < kids.size() && lstrcmpiA(TextOf(hWnd, s, kids[at]).c_str(), text.c_str()) <= 0)
            ++at;
    } else if (tis->hInsertAfter != TVI_LAST && tis->hInsertAfter != TVI_ROOT) {
        TreeItem* after = ItemOf(s, tis->hInsertAfter);
        const auto it = std::find(kids.begin(), kids.end(), after);
        if (it != kids.end())
            at = static_cast<size_t>(it - kids.begin()) + 1;
    }
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(at), item);
    s.m_items.emplace(item, std::move(owned));
    UpdateScrollBars(hWnd, s);
    Redraw(hWnd, s);
    return item;
}

/// The row's item at a client point, or nullptr; *flags gets the TVHT_ code.
TreeItem* HitTest(HWND hWnd, TreeState& s, POINT pt, UINT* flags)
{
    const RECT client = Client(hWnd);
    // Outside the client area the codes combine, so a point beyond a corner yields both a
    // horizontal and a vertical one. No item is returned there, even level with a row.
    UINT f = 0;
    if (pt.x < client.left)
        f |= TVHT_TOLEFT;
    else if (pt.x >= client.right)
        f |= TVHT_TORIGHT;
    if (pt.y < client.top)
        f |= TVHT_ABOVE;
    else if (pt.y >= client.bottom)
        f |= TVHT_BELOW;
    if (f) {
        *flags = f;
        return nullptr;
    }
    const std::vector<TreeItem*> visible = VisibleItems(s);
    // With 18-pixel rows and m_top at 5, y = 40 gives 40 / 18 = 2 and so row 7. The bounds check
    // below catches the empty space under the last item.
    const int row = s.m_top + pt.y / std::max(1, ItemHeight(s));
    if (row < 0 || row >= static_cast<int>(visible.size())) {
        *flags = TVHT_NOWHERE;
        return nullptr;
    }
    TreeItem* item = visible[static_cast<size_t>(row)];
    const TreeLayout l = LayoutOf(hWnd, s, item);
    const DWORD style = StyleOf(hWnd);
    // The tests run from left to right along the slots of LayoutOf, so each needs only its right
    // edge. A missing image has equal edges and cannot be hit.
    if (pt.x < l.m_button)
        f = TVHT_ONITEMINDENT;
    else if (pt.x < l.m_state)
        f = (style & TVS_HASBUTTONS) && HasChildren(hWnd, s, item)
                    && (item->m_parent != &s.m_root || (style & TVS_LINESATROOT))
                ? TVHT_ONITEMBUTTON
                : TVHT_ONITEMINDENT;
    else if (pt.x < l.m_image)
        f = TVHT_ONITEMSTATEICON;
    else if (pt.x < l.m_label)
        f = TVHT_ONITEMICON;
    else if (pt.x < l.m_labelEnd)
        f = TVHT_ONITEMLABEL;
    else
        f = TVHT_ONITEMRIGHT;
    *flags = f;
    return item;
}

// The rectangle is in client coordinates and may lie above or below the view for a row that is
// scrolled out. Only an item under a collapsed ancestor has no row and returns false, leaving the
// rectangle untouched.
bool ItemRect(HWND hWnd, TreeState& s, TreeItem* item, bool textOnly, RECT* rc)
{
    const std::vector<TreeItem*> visible = VisibleItems(s);
    const int row = RowOf(visible, item);
    if (row < 0)
        return false;
    const int h = ItemHeight(s);
    const int y = (row - s.m_top) * h;
    if (textOnly) {
        const TreeLayout l = LayoutOf(hWnd, s, item);
        *rc = {l.m_label, y, l.m_labelEnd, y + h};
    } else {
        *rc = {0, y, Client(hWnd).right, y + h};
    }
    return true;
}

void DrawButton(HDC hdc, int cx, int cy, bool expanded, COLORREF color)
{
    // The box spans 9 pixels, from centre - 4 up to but not including centre + 5, so the centre
    // falls on a pixel. LineTo also omits its end point, which makes each stroke 5 pixels long,
    // from -2 to +2.
    RECT box = {cx - 4, cy - 4, cx + 5, cy + 5};
    FillRect(hdc, &box, GetSysColorBrush(COLOR_WINDOW));
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_GRAYTEXT));
    FrameRect(hdc, &box, frame);
    DeleteObject(frame);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(hdc, pen);
    MoveToEx(hdc, cx - 2, cy, nullptr);
    LineTo(hdc, cx + 3, cy);
    if (!expanded) {
        MoveToEx(hdc, cx, cy - 2, nullptr);
        LineTo(hdc, cx, cy + 3);
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void DottedLine(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color)
{
    // Every other pixel, on even positions, so lines of neighbouring rows meet.
    if (x1 == x2) {
        // Parity is taken from the absolute coordinates, not from where the line starts. At x = 10
        // the pixels drawn have y = 0, 2, 4 and so on, so separately drawn pieces continue one
        // pattern.
        for (int y = std::min(y1, y2); y < std::max(y1, y2); ++y)
            if (((x1 + y) & 1) == 0)
                SetPixel(hdc, x1, y, color);
    } else {
        for (int x = std::min(x1, x2); x < std::max(x1, x2); ++x)
            if (((x + y1) & 1) == 0)
                SetPixel(hdc, x, y1, color);
    }
}

LRESULT CustomDraw(HWND hWnd, TreeState& s, NMTVCUSTOMDRAW& cd)
{
    return SendNotify(hWnd, s.m_notify, NM_CUSTOMDRAW, &cd.nmcd.hdr);
}

// Draws one row in steps: ask the parent, then lines, button, images, label, focus and insert
// mark, then the post-paint notice if requested. Several steps can run the parent's code, hence
// the repeated lookups of the item.
void DrawItem(HWND hWnd, TreeState& s, HDC hdc, TreeItem* item, const RECT& row, LRESULT prepaint)
{
    const DWORD style = StyleOf(hWnd);
    const TreeLayout l = LayoutOf(hWnd, s, item);
    const int h = row.bottom - row.top;
    // While a drop target exists, the caret is drawn unselected unless it is the target itself, so
    // two rows do not compete for the highlight.
    const bool selected =
        (item->m_state & (TVIS_SELECTED | TVIS_DROPHILITED)) != 0
        && (s.m_drop == nullptr || item == s.m_drop || (item->m_state & TVIS_DROPHILITED));
    const bool showSel =
        selected
        && (s.m_focus || (style & TVS_SHOWSELALWAYS) || (item->m_state & TVIS_DROPHILITED));
    // Decides between the highlight colours and the grey ones for a selection that is shown
    // without focus under TVS_SHOWSELALWAYS.
    const bool active = s.m_focus || (item->m_state & TVIS_DROPHILITED);
    const COLORREF bk = ColorOr(s.m_bk, COLOR_WINDOW);
    const COLORREF fg = ColorOr(s.m_text, COLOR_WINDOWTEXT);

    NMTVCUSTOMDRAW cd{};
    cd.nmcd.hdc = hdc;
    cd.nmcd.rc = row;
    cd.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(HandleOf(item));
    cd.nmcd.uItemState = (showSel ? CDIS_SELECTED : 0)
                         | (item == s.m_caret && s.m_focus ? CDIS_FOCUS : 0)
                         | (item == s.m_hot ? CDIS_HOT : 0);
    cd.nmcd.lItemlParam = item->m_lParam;
    cd.iLevel = Level(s, item);
    // These are the defaults offered to the parent, which may overwrite both colours in the
    // structure. The drawing below therefore reads them back from cd.
    cd.clrText = showSel ? GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT)
                 : item == s.m_hot && (style & TVS_TRACKSELECT) ? GetSysColor(COLOR_HOTLIGHT)
                                                                : fg;
    cd.clrTextBk = showSel ? GetSysColor(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : bk;
    // Saved before the parent gets the device context, so that a font or colour it selects does
    // not leak into the next row. Each way out after this point has to restore it.
    const int saved = SaveDC(hdc);
    LRESULT answer = CDRF_DODEFAULT;
    if (prepaint & CDRF_NOTIFYITEMDRAW) {
        cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        answer = CustomDraw(hWnd, s, cd);
        if (!s.m_items.count(item)) {
            RestoreDC(hdc, saved);
            return;
        }
    }
    if (!(answer & CDRF_SKIPDEFAULT)) {
        const COLORREF lineColor = s.m_line == CLR_DEFAULT ? GetSysColor(COLOR_GRAYTEXT) : s.m_line;
        const int cy = row.top + h / 2;
        const bool root = item->m_parent == &s.m_root;
        const bool rootSlot =
            (style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS));
        if ((style & TVS_HASLINES) && (!root || rootSlot)) {
            const int cx = l.m_button + s.m_indent / 2;
            const auto& siblings = item->m_parent->m_kids;
            const bool last = siblings.back() == item;
            const bool first = siblings.front() == item;
            // The first top-level item has nothing above it, so its line starts at the middle of
            // the row; a last sibling's line ends there. Items in between get the full height and
            // join up with their neighbours.
            DottedLine(hdc, cx, first && root ? cy : row.top, cx, last ? cy : row.bottom,
                       lineColor);
            DottedLine(hdc, cx, cy, l.m_state, cy, lineColor);
            // The vertical lines of ancestors that have later siblings.
            int x = cx - s.m_indent;
            // Moves one indent left for each ancestor. An ancestor that is a last child gets no
            // line, because nothing follows it further down. Without a root slot the walk stops at
            // the top-level ancestor, which has no column.
            for (TreeItem* p = item->m_parent; p && p != &s.m_root; p = p->m_parent) {
                if (p->m_parent == &s.m_root && !rootSlot)
                    break;
                if (p->m_parent->m_kids.back() != p)
                    DottedLine(hdc, x, row.top, x, row.bottom, lineColor);
                x -= s.m_indent;
            }
        }
        if ((style & TVS_HASBUTTONS) && (!root || rootSlot) && HasChildren(hWnd, s, item)
            && s.m_items.count(item))
            DrawButton(hdc, l.m_button + s.m_indent / 2, cy, Expanded(item),
                       GetSysColor(COLOR_WINDOWTEXT));
        const UINT stateImage = (item->m_state & TVIS_STATEIMAGEMASK) >> 12;
        int cx = 0, icy = 0;
        if (s.m_stateList && stateImage && ImageList_GetIconSize(s.m_stateList, &cx, &icy))
            ImageList_Draw(s.m_stateList, static_cast<int>(stateImage), hdc, l.m_state,
                           row.top + (h - icy) / 2, ILD_TRANSPARENT);
        if (s.m_normal && ImageList_GetIconSize(s.m_normal, &cx, &icy)) {
            // The caret shows its selected image whether or not the tree has the focus, matching
            // what TVM_CREATEDRAGIMAGE picks.
            const int image = ImageOf(hWnd, s, item, item == s.m_caret);
            if (image >= 0 && s.m_items.count(item))
                ImageList_Draw(s.m_normal, image, hdc, l.m_image, row.top + (h - icy) / 2,
                               ILD_TRANSPARENT | (item->m_state & TVIS_OVERLAYMASK)
                                   | (selected && active ? ILD_SELECTED : 0));
        }
        if (!s.m_items.count(item)) {
            RestoreDC(hdc, saved);
            return;
        }
        const std::string text = TextOf(hWnd, s, item);
        RECT label = {l.m_label, row.top, l.m_labelEnd, row.bottom};
        if (style & TVS_FULLROWSELECT)
            label.right = row.right;
        // Paint has already filled the window with bk, so a fill is needed only when the selection
        // or the parent chose another colour.
        if (cd.clrTextBk != bk) {
            HBRUSH back = CreateSolidBrush(cd.clrTextBk);
            FillRect(hdc, &label, back);
            DeleteObject(back);
        }
        // With CDRF_NEWFONT the parent has selected its own font into the device context, and
        // selecting the tree's font would override it.
        if (!(answer & CDRF_NEWFONT))
            SelectObject(hdc, FontOrDefault(s.m_font));
        SetTextColor(hdc, cd.clrText);
        SetBkMode(hdc, TRANSPARENT);
        RECT tr = {l.m_label + 2, row.top, l.m_labelEnd, row.bottom};
        DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &tr,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (item == s.m_caret && s.m_focus)
            DrawFocusRect(hdc, &label);
        if (item == s.m_insertMark) {
            const int y = s.m_insertAfter ? row.bottom - 1 : row.top;
            HPEN pen = CreatePen(PS_SOLID, 2, s.m_insertColor);
            HGDIOBJ old = SelectObject(hdc, pen);
            MoveToEx(hdc, l.m_label, y, nullptr);
            LineTo(hdc, row.right, y);
            SelectObject(hdc, old);
            DeleteObject(pen);
        }
    }
    RestoreDC(hdc, saved);
    if ((answer & CDRF_NOTIFYPOSTPAINT) && s.m_items.count(item)) {
        cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
        CustomDraw(hWnd, s, cd);
    }
}

// Used for normal painting and for WM_PRINTCLIENT. It fills the whole client area itself, which is
// why WM_ERASEBKGND can report the background as done.
void Paint(HWND hWnd, TreeState& s, HDC hdc)
{
    const RECT client = Client(hWnd);
    NMTVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    cd.nmcd.hdc = hdc;
    cd.nmcd.rc = client;
    const LRESULT prepaint = CustomDraw(hWnd, s, cd);
    if (prepaint & CDRF_SKIPDEFAULT)
        return;
    HBRUSH back = CreateSolidBrush(ColorOr(s.m_bk, COLOR_WINDOW));
    FillRect(hdc, &client, back);
    DeleteObject(back);
    HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(s.m_font));
    const std::vector<TreeItem*> visible = VisibleItems(s);
    const int h = ItemHeight(s);
    // Starts at the first shown row and stops at the first that begins below the client area, so a
    // partly visible last row is still drawn.
    for (int row = s.m_top; row < static_cast<int>(visible.size()); ++row) {
        const int y = (row - s.m_top) * h;
        if (y >= client.bottom)
            break;
        TreeItem* item = visible[static_cast<size_t>(row)];
        if (!s.m_items.count(item))
            break; // a custom-draw answer changed the tree: the rest shows on the next paint
        DrawItem(hWnd, s, hdc, item, RECT{0, y, client.right, y + h}, prepaint);
    }
    SelectObject(hdc, oldFont);
    if (prepaint & CDRF_NOTIFYPOSTPAINT) {
        cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
        CustomDraw(hWnd, s, cd);
    }
}

// Closes the label editor, offers the text to the parent and puts the focus back on the tree. Does
// nothing when no editor is open or one is already being closed.
void EndEdit(HWND hWnd, TreeState& s, bool cancel)
{
    if (!s.m_edit || s.m_ending)
        return;
    s.m_ending = true;
    HWND edit = s.m_edit;
    TreeItem* item = s.m_editItem;
    std::string text;
    const int len = GetWindowTextLengthA(edit);
    // One extra byte for the terminator GetWindowTextA writes, then cut to the length it returns.
    // For "abc" the string grows to 4 and shrinks to 3.
    text.resize(static_cast<size_t>(len) + 1);
    text.resize(static_cast<size_t>(GetWindowTextA(edit, text.data(), len + 1)));
    if (item && s.m_items.count(item)) {
        NMTVDISPINFOA di{};
        di.item = Describe(item);
        di.item.mask |= TVIF_TEXT;
        // A null text tells the parent that the edit was cancelled. The notification goes out in
        // both cases, so the parent can pair it with the one that began the edit.
        di.item.pszText = cancel ? nullptr : text.data();
        di.item.cchTextMax = static_cast<int>(text.size()) + 1;
        const LRESULT accept = SendNotify(hWnd, s.m_notify, TVN_ENDLABELEDITA, &di.hdr);
        if (!cancel && accept && s.m_items.count(item)) {
            // An item whose text comes from the parent keeps no label here, so the accepted text
            // is handed back for the parent to store.
            if (item->m_textCallback) {
                NMTVDISPINFOA set{};
                set.item = Describe(item);
                set.item.mask |= TVIF_TEXT;
                set.item.pszText = text.data();
                SendNotify(hWnd, s.m_notify, TVN_SETDISPINFOA, &set.hdr);
            } else {
                item->m_text = text;
            }
        }
    }
    s.m_edit = nullptr;
    s.m_editItem = nullptr;
    // Read before the window is destroyed, since afterwards the focus is no longer on it. The
    // focus returns to the tree only if the editor had it, so closing the editor by clicking
    // elsewhere does not steal it back.
    const bool hadFocus = GetFocus() == edit;
    if (IsWindow(edit))
        DestroyWindow(edit);
    if (hadFocus && IsWindow(hWnd))
        SetFocus(hWnd);
    s.m_ending = false;
    Redraw(hWnd, s);
}

// Opens an editor over the label and returns it, or nullptr if the item is gone or the parent
// refuses. An editor that is already open is closed first with its text offered to the parent, as
// only one can exist per tree.
HWND EditLabel(HWND hWnd, TreeState& s, TreeItem* item)
{
    if (!item)
        return nullptr;
    if (s.m_edit)
        EndEdit(hWnd, s, false);
    if (GetFocus() != hWnd)
        SetFocus(hWnd);
    // Closing the former editor and moving the focus both notify the parent, which may have
    // deleted this item.
    if (!s.m_items.count(item))
        return nullptr;
    EnsureRowVisible(hWnd, s, item);
    NMTVDISPINFOA di{};
    di.item = Describe(item);
    di.item.mask |= TVIF_TEXT;
    std::string text = TextOf(hWnd, s, item);
    di.item.pszText = text.data();
    if (SendNotify(hWnd, s.m_notify, TVN_BEGINLABELEDITA, &di.hdr) || !s.m_items.count(item))
        return nullptr;
    RECT rc{};
    ItemRect(hWnd, s, item, true, &rc);
    // Leaves room to type: 16 pixels more than the label and at least 60 in all, but not past the
    // client edge. A label from 100 to 130 gives max(146, 160) = 160, cut to 150 in a client area
    // 150 wide.
    rc.right = std::max(rc.right + 16, rc.left + 60);
    rc.right = std::min(rc.right, Client(hWnd).right);
    s.m_editItem = item;
    s.m_edit = CreateLabelEditor(hWnd, rc, text, FontOrDefault(s.m_font));
    if (s.m_edit)
        SetFocus(s.m_edit);
    return s.m_edit;
}

TreeItem* NextItem(HWND hWnd, TreeState& s, TreeItem* item, UINT code)
{
    // Two switches: the codes here work without an item, while those after the null check need
    // one. TVGN_CHILD sits here because a null item then means the hidden root.
    switch (code) {
    case TVGN_ROOT:
        return s.m_root.m_kids.empty() ? nullptr : s.m_root.m_kids.front();
    case TVGN_CARET:
        return s.m_caret;
    case TVGN_DROPHILITE:
        return s.m_drop;
    case TVGN_FIRSTVISIBLE: {
        const std::vector<TreeItem*> visible = VisibleItems(s);
        return s.m_top < static_cast<int>(visible.size()) ? visible[static_cast<size_t>(s.m_top)]
                                                          : nullptr;
    }
    case TVGN_LASTVISIBLE: {
        const std::vector<TreeItem*> visible = VisibleItems(s);
        // The last uncollapsed item of the whole tree, which may lie far below the part on screen.
        return visible.empty() ? nullptr : visible.back();
    }
    case TVGN_CHILD: {
        TreeItem* parent = item ? item : &s.m_root;
        return parent->m_kids.empty() ? nullptr : parent->m_kids.front();
    }
    case TVGN_NEXTSELECTED:
        return nullptr;
    default:
        break;
    }
    if (!item)
        return nullptr;
    switch (code) {
    case TVGN_NEXT: {
        const auto& kids = item->m_parent->m_kids;
        const size_t i = static_cast<size_t>(IndexIn(item));
        return i + 1 < kids.size() ? kids[i + 1] : nullptr;
    }
    case TVGN_PREVIOUS: {
        const int i = IndexIn(item);
        return i > 0 ? item->m_parent->m_kids[static_cast<size_t>(i - 1)] : nullptr;
    }
    case TVGN_PARENT:
        // The hidden root is kept from callers: a top-level item reports no parent.
        return item->m_parent == &s.m_root ? nullptr : item->m_parent;
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        const std::vector<TreeItem*> visible = VisibleItems(s);
        const int row = RowOf(visible, item);
        if (row < 0)
            return nullptr;
        const int next = row + (code == TVGN_NEXTVISIBLE ? 1 : -1);
        return next >= 0 && next < static_cast<int>(visible.size())
                   ? visible[static_cast<size_t>(next)]
                   : nullptr;
    }
    default:
        return nullptr;
    }
    (void)hWnd;
}

// Image 1 is unchecked and 2 is checked. 1 becomes 2, while 2 and any other number, including
// none, become 1.
void ToggleCheck(HWND hWnd, TreeState& s, TreeItem* item)
{
    const UINT current = (item->m_state & TVIS_STATEIMAGEMASK) >> 12;
    const UINT next = current == 1 ? 2 : 1;
    item->m_state = (item->m_state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(next);
    Redraw(hWnd, s);
}

void OnKey(HWND hWnd, TreeState& s, WPARAM vk)
{
    NMTVKEYDOWN kd{};
    kd.wVKey = static_cast<WORD>(vk);
    // The parent hears of the key first, and the row list is built afterwards so that it reflects
    // what the parent changed in response.
    SendNotify(hWnd, s.m_notify, TVN_KEYDOWN, &kd.hdr);
    const DWORD style = StyleOf(hWnd);
    const std::vector<TreeItem*> visible = VisibleItems(s);
    if (visible.empty())
        return;
    TreeItem* caret = s.m_caret;
    int row = caret ? RowOf(visible, caret) : -1;
    // Clamping makes the edges simple: Up on the first row and Down on the last aim at the caret
    // itself, and Select then returns without notifying.
    auto go = [&](int target) {
        target = std::clamp(target, 0, static_cast<int>(visible.size()) - 1);
        Select(hWnd, s, visible[static_cast<size_t>(target)], TVC_BYKEYBOARD);
    };
    switch (vk) {
    case VK_UP:
        go(row < 0 ? 0 : row - 1);
        break;
    case VK_DOWN:
        go(row < 0 ? 0 : row + 1);
        break;
    case VK_HOME:
        go(0);
        break;
    case VK_END:
        go(static_cast<int>(visible.size()) - 1);
        break;
    case VK_PRIOR:
        // Moves a page less one row, so with 10 rows to a page row 20 leads to row 11. The inner
        // maximum keeps a one-row window moving.
        go(row - std::max(1, PageRows(hWnd, s) - 1));
        break;
    case VK_NEXT:
        go(row + std::max(1, PageRows(hWnd, s) - 1));
        break;
    case VK_LEFT:
        if (!caret)
            break;
        // Left first closes an open item, and only the next press climbs to the parent. Right
        // mirrors this: it opens first, then steps to the first child.
        if (Expanded(caret))
            Expand(hWnd, s, caret, TVE_COLLAPSE, true);
        else if (caret->m_parent != &s.m_root)
            Select(hWnd, s, caret->m_parent, TVC_BYKEYBOARD);
        break;
    case VK_BACK:
        if (caret && caret->m_parent != &s.m_root)
            Select(hWnd, s, caret->m_parent, TVC_BYKEYBOARD);
        break;
    case VK_RIGHT:
        if (!caret)
            break;
        if (!Expanded(caret))
            Expand(hWnd, s, caret, TVE_EXPAND, true);
        else if (!caret->m_kids.empty())
            Select(hWnd, s, caret->m_kids.front(), TVC_BYKEYBOARD);
        break;
    case VK_ADD:
        if (caret)
            Expand(hWnd, s, caret, TVE_EXPAND, true);
        break;
    case VK_SUBTRACT:
        if (caret)
            Expand(hWnd, s, caret, TVE_COLLAPSE, true);
        break;
    case VK_MULTIPLY:
        if (caret) {
            // Opens the whole subtree with a work list instead of recursion. Children are added
            // only after their parent has been expanded, because the program may create them
            // during that call.
            std::vector<TreeItem*> pending = {caret};
            while (!pending.empty()) {
                TreeItem* item = pending.back();
                pending.pop_back();
                if (!s.m_items.count(item))
                    continue;
                Expand(hWnd, s, item, TVE_EXPAND, true);
                if (s.m_items.count(item))
                    pending.insert(pending.end(), item->m_kids.begin(), item->m_kids.end());
            }
        }
        break;
    case VK_SPACE:
        if (caret && (style & TVS_CHECKBOXES))
            ToggleCheck(hWnd, s, caret);
        break;
    case VK_RETURN:
        NotifySimple(hWnd, s, NM_RETURN);
        break;
    default:
        break;
    }
}

void OnChar(HWND hWnd, TreeState& s, WPARAM ch)
{
    if (ch < 0x20 || ch == 0x7F)
        return;
    // Incremental search by the first letter, from the item after the caret.
    const std::vector<TreeItem*> visible = VisibleItems(s);
    const int n = static_cast<int>(visible.size());
    if (n == 0)
        return;
    // The search begins below the caret and wraps, so repeated presses cycle through the matches
    // and the caret is tried last. With 5 rows and the caret in row 3 the order is 4, 0, 1, 2, 3.
    // A missing or hidden caret gives start 0.
    const int start = s.m_caret ? RowOf(visible, s.m_caret) + 1 : 0;
    const std::string prefix(1, static_cast<char>(ch));
    for (int k = 0; k < n; ++k) {
        TreeItem* item = visible[static_cast<size_t>((start + k) % n)];
        if (CompareNoCase(TextOf(hWnd, s, item), prefix, true)) {
            Select(hWnd, s, item, TVC_BYKEYBOARD);
            return;
        }
    }
}

void OnButtonDown(HWND hWnd, TreeState& s, LPARAM lParam, bool right)
{
    if (s.m_edit)
        EndEdit(hWnd, s, false);
    // Cancels an editor scheduled by an earlier click, as this press may begin a drag or select
    // something else.
    KillTimer(hWnd, kEditTimer);
    // Taken before SetFocus, so that the click that brings the focus to the tree does not also
    // count towards opening the label editor.
    const bool hadFocus = GetFocus() == hWnd;
    if (!hadFocus)
        SetFocus(hWnd);
    const POINT pt = PointOf(lParam);
    UINT flags = 0;
    TreeItem* item = HitTest(hWnd, s, pt, &flags);
    const DWORD style = StyleOf(hWnd);
    // Buttons and check boxes act on the press and return before tracking starts, so their release
    // sends no click and does not move the caret.
    if (!right && item && (flags & TVHT_ONITEMBUTTON)) {
        Expand(hWnd, s, item, TVE_TOGGLE, true);
        return;
    }
    if (!right && item && (flags & TVHT_ONITEMSTATEICON) && (style & TVS_CHECKBOXES)) {
        ToggleCheck(hWnd, s, item);
        return;
    }
    const bool onItem =
        item
        && ((flags & TVHT_ONITEM) || ((style & TVS_FULLROWSELECT) && (flags & TVHT_ONITEMRIGHT)));
    // From here the press stays open until OnButtonUp, OnMouseMove or a loss of capture ends it.
    // The selection waits for the release, which lets a drag start from an item without selecting
    // it.
    s.m_tracking = true;
    s.m_rightButton = right;
    s.m_pressItem = onItem ? item : nullptr;
    s.m_pressPt = pt;
    s.m_wasCaret = hadFocus && onItem && item == s.m_caret && (flags & TVHT_ONITEMLABEL);
    if (right && onItem) {
        s.m_drop = item;
        Redraw(hWnd, s);
    }
    SetCapture(hWnd);
}

// Ends a press for whatever reason. The press item, point and caret flag keep their values, so
// callers can still use them afterwards.
void EndTracking(HWND hWnd, TreeState& s)
{
    // Cleared before the capture is released, because releasing it sends WM_CAPTURECHANGED, which
    // would otherwise call this function again.
    s.m_tracking = false;
    // Removes only a target that the right press itself set. One marked with TVIS_DROPHILITED was
    // set by the program and stays.
    if (s.m_rightButton && s.m_drop && s.m_drop == s.m_pressItem
        && !(s.m_drop->m_state & TVIS_DROPHILITED)) {
        s.m_drop = nullptr;
        Redraw(hWnd, s);
    }
    if (GetCapture() == hWnd)
        ReleaseCapture();
}

void OnMouseMove(HWND hWnd, TreeState& s, LPARAM lParam)
{
    const POINT pt = PointOf(lParam);
    const DWORD style = StyleOf(hWnd);
    if (style & TVS_TRACKSELECT) {
        UINT flags = 0;
        TreeItem* item = HitTest(hWnd, s, pt, &flags);
        if (!(flags & TVHT_ONITEM))
            item = nullptr;
        if (item != s.m_hot) {
            s.m_hot = item;
            Redraw(hWnd, s);
            // The leave request is renewed when the hot item changes, so that WM_MOUSELEAVE
            // arrives and clears the highlight when the pointer goes out of the window.
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hWnd, 0};
            TrackMouseEvent(&tme);
        }
    }
    if (!s.m_tracking || !s.m_pressItem)
        return;
    const int dx = GetSystemMetrics(SM_CXDRAG);
    const int dy = GetSystemMetrics(SM_CYDRAG);
    // A drag starts only beyond the system distance: with a metric of 4, moving 4 pixels is still
    // a click and 5 begins a drag. Either axis is enough.
    if (std::abs(pt.x - s.m_pressPt.x) <= dx && std::abs(pt.y - s.m_pressPt.y) <= dy)
        return;
    TreeItem* item = s.m_pressItem;
    const bool right = s.m_rightButton;
    EndTracking(hWnd, s);
    if (style & TVS_DISABLEDRAGDROP)
        return;
    // The parent gets the point of the press, not the current one, so it can relate the drag to
    // the spot that was grabbed. Tracking has already ended, so the following release is not taken
    // for a click.
    NotifyTree(hWnd, s, right ? TVN_BEGINRDRAGA : TVN_BEGINDRAGA, 0, nullptr, item, s.m_pressPt);
}

void OnButtonUp(HWND hWnd, TreeState& s, LPARAM lParam, bool right)
{
    if (!s.m_tracking || s.m_rightButton != right)
        return;
    TreeItem* item = s.m_pressItem;
    const bool editAfter = s.m_wasCaret;
    EndTracking(hWnd, s);
    (void)lParam;
    if (right) {
        // A nonzero answer means the parent has dealt with the click and no context menu is
        // requested. The menu position is where the button went down, converted to screen
        // coordinates.
        if (!NotifySimple(hWnd, s, NM_RCLICK) && IsWindow(hWnd)) {
            POINT screen = s.m_pressPt;
            ClientToScreen(hWnd, &screen);
            SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd),
                         MAKELPARAM(screen.x, screen.y));
        }
        return;
    }
    // The parent hears of the click before the selection moves.
    if (NotifySimple(hWnd, s, NM_CLICK) || !IsWindow(hWnd))
        return;
    if (item && s.m_items.count(item)) {
        Select(hWnd, s, item, TVC_BYMOUSE);
        if (editAfter && (StyleOf(hWnd) & TVS_EDITLABELS) && s.m_caret == item)
            SetTimer(hWnd, kEditTimer, GetDoubleClickTime(), nullptr);
    }
}

void OnDoubleClick(HWND hWnd, TreeState& s, LPARAM lParam, bool right)
{
    // Without this the first click of a double click on the caret would open the editor after the
    // item had been toggled.
    KillTimer(hWnd, kEditTimer);
    if (right) {
        NotifySimple(hWnd, s, NM_RDBLCLK);
        return;
    }
    UINT flags = 0;
    TreeItem* item = HitTest(hWnd, s, PointOf(lParam), &flags);
    // A fast second press arrives as a double click instead of a button down, so the button has to
    // work here too. Otherwise quick clicking would skip every other toggle.
    if (item && (flags & TVHT_ONITEMBUTTON)) {
        Expand(hWnd, s, item, TVE_TOGGLE, true);
        return;
    }
    if (NotifySimple(hWnd, s, NM_DBLCLK) || !IsWindow(hWnd))
        return;
    if (item && s.m_items.count(item) && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)))
        Expand(hWnd, s, item, TVE_TOGGLE, true);
}

// Reorders the children of one parent, and with recurse those of its descendants. The sort is
// stable, so items that compare equal keep their order. The caller repaints.
void Sort(HWND hWnd, TreeState& s, TreeItem* parent, bool recurse, const TVSORTCB* cb)
{
    auto& kids = parent->m_kids;
    if (cb) {
        std::stable_sort(kids.begin(), kids.end(), [&](TreeItem* a, TreeItem* b) {
            return cb->lpfnCompare(a->m_lParam, b->m_lParam, cb->lParam) < 0;
        });
    } else {
        // Labels are fetched once before sorting, since TextOf may notify the parent for a
        // callback item. The comparison then works on fixed strings and does not call out.
        std::vector<std::pair<std::string, TreeItem*>> keyed;
        for (TreeItem* kid : kids)
            keyed.emplace_back(TextOf(hWnd, s, kid), kid);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return lstrcmpiA(a.first.c_str(), b.first.c_str()) < 0;
        });
        for (size_t i = 0; i < keyed.size() && i < kids.size(); ++i)
            kids[i] = keyed[i].second;
    }
    if (recurse)
        for (TreeItem* kid : std::vector<TreeItem*>(kids))
            if (s.m_items.count(kid))
                Sort(hWnd, s, kid, true, cb);
}

LRESULT GetItem(HWND hWnd, TreeState& s, TVITEMA* tv)
{
    if (!tv)
        return FALSE;
    TreeItem* item = ItemOf(s, tv->hItem);
    if (!item)
        return FALSE;
    if (tv->mask & TVIF_TEXT) {
        const std::string text = TextOf(hWnd, s, item);
        if (tv->pszText && tv->cchTextMax > 0)
            CopyTextOut(text, static_cast<WPARAM>(tv->cchTextMax),
                        reinterpret_cast<LPARAM>(tv->pszText));
    }
    if (tv->mask & TVIF_IMAGE)
        tv->iImage = ImageOf(hWnd, s, item, false);
    if (tv->mask & TVIF_SELECTEDIMAGE)
        tv->iSelectedImage = ImageOf(hWnd, s, item, true);
    if (tv->mask & TVIF_CHILDREN) {
        // Items given no count report the children they have.
        tv->cChildren = item->m_kids.empty() || item->m_children == I_CHILDRENCALLBACK
                            ? item->m_children
                            : std::max(1, item->m_children);
        if (item->m_children == I_CHILDRENCALLBACK && s.m_items.count(item)) {
            TVITEMA out{};
            FillDispInfo(hWnd, s, item, TVIF_CHILDREN, nullptr, 0, &out);
            tv->cChildren = out.cChildren;
        }
    }
    if (!s.m_items.count(item))
        return FALSE;
    if (tv->mask & TVIF_PARAM)
        tv->lParam = item->m_lParam;
    // Only the bits the caller named in stateMask are returned, so a state of 0x1022 with a mask
    // of 0xF000 reads 0x1000.
    if (tv->mask & TVIF_STATE)
        tv->state = item->m_state & tv->stateMask;
    return TRUE;
}

LRESULT SetItem(HWND hWnd, TreeState& s, const TVITEMA* tv)
{
    if (!tv)
        return FALSE;
    TreeItem* item = ItemOf(s, tv->hItem);
    if (!item)
        return FALSE;
    ApplyItem(item, *tv, false);
    // Keeps m_drop in step with the state bit. Clearing the bit resets the target only if this
    // item was the target.
    if ((tv->mask & TVIF_STATE) && (tv->stateMask & TVIS_DROPHILITED))
        s.m_drop =
            (item->m_state & TVIS_DROPHILITED) ? item : (s.m_drop == item ? nullptr : s.m_drop);
    // A state change can set or clear the expanded bit and with it the number of rows. This path
    // sends no expansion notifications.
    if (tv->mask & TVIF_STATE)
        UpdateScrollBars(hWnd, s);
    Redraw(hWnd, s);
    return TRUE;
}

/// The info tip the parent gives (TVS_INFOTIP), else the whole label of a cut-off one.
std::string TipText(HWND hWnd, TreeState& s, TreeItem* item)
{
    if (StyleOf(hWnd) & TVS_INFOTIP) {
        char buf[1024] = "";
        NMTVGETINFOTIPA it{};
        it.pszText = buf;
        it.cchTextMax = sizeof buf;
        it.hItem = HandleOf(item);
        it.lParam = item->m_lParam;
        SendNotify(hWnd, s.m_notify, TVN_GETINFOTIPA, &it.hdr);
        // The parent may fill the buffer to the last byte, so the terminator is forced before the
        // buffer is read as a string.
        buf[sizeof buf - 1] = '\0';
        // Also returns when the notification destroyed the window or the item, because the layout
        // code below reads both.
        if (buf[0] || s.m_destroyed || !ItemOf(s, HandleOf(item)))
            return buf;
    }
    if (LayoutOf(hWnd, s, item).m_labelEnd > Client(hWnd).right)
        return TextOf(hWnd, s, item);
    return {};
}

void TrackTip(HWND hWnd, TreeState& s, POINT pt)
{
    UINT flags = 0;
    TreeItem* item = HitTest(hWnd, s, pt, &flags);
    RECT rc{};
    if (!item || !(flags & TVHT_ONITEM) || !ItemRect(hWnd, s, item, true, &rc))
        item = nullptr;
    // The item's address serves as the tooltip's key, with null for no tip. It is compared and
    // later checked through ItemOf when the text is requested, so it may outlive the item.
    TrackItemTip(hWnd, s.m_itemTips, reinterpret_cast<LONG_PTR>(item), rc);
}

/// Creation, destruction, size, style, font, redrawing and focus.
std::optional<LRESULT> OnWindowMessage(HWND hWnd, TreeState& s, UINT msg, WPARAM wParam,
                                       LPARAM lParam)
{
    // Three outcomes: a value ends the message, a break passes it on to DefWindowProcA after the
    // work here, and nullopt says that this group does not handle it.
    switch (msg) {
    case WM_CREATE:
        if (!(StyleOf(hWnd) & TVS_NOTOOLTIPS) && CreateItemTips(hWnd, s.m_itemTips))
            s.m_tooltips = s.m_itemTips.m_tips;
        if (StyleOf(hWnd) & TVS_CHECKBOXES) {
            s.m_checkBoxes = MakeCheckBoxImages();
            s.m_stateList = s.m_checkBoxes;
        }
        UpdateScrollBars(hWnd, s);
        return 0;
    case WM_DESTROY:
        if (s.m_edit) {
            // Marks the edit as ending before its window goes, so the destruction is not taken for
            // an accepted label and the parent is sent no edit result.
            s.m_ending = true;
            DestroyWindow(s.m_edit);
            s.m_edit = nullptr;
        }
        // Goes through the normal deletion, so the parent gets a delete notification for the items
        // and can release the data tied to them.
        DeleteChildren(hWnd, s, &s.m_root);
        // Only the control's own tooltip is forgotten here, before it is destroyed on the next
        // line. A window the program set is left alone.
        if (s.m_tooltips == s.m_itemTips.m_tips)
            s.m_tooltips = nullptr;
        DestroyItemTips(s.m_itemTips);
        if (s.m_checkBoxes)
            ImageList_Destroy(s.m_checkBoxes);
        s.m_checkBoxes = nullptr;
        return 0;
    case WM_PRINTCLIENT:
        Paint(hWnd, s, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        UpdateScrollBars(hWnd, s);
        Redraw(hWnd, s);
        break;
    case WM_STYLECHANGED:
    case WM_ENABLE:
    case WM_SYSCOLORCHANGE:
        Redraw(hWnd, s);
        break;
    case WM_SETREDRAW:
        s.m_redraw = wParam != 0;
        if (s.m_redraw) {
            UpdateScrollBars(hWnd, s);
            InvalidateRect(hWnd, nullptr, TRUE);
        }
        return 0;
    case WM_SETFONT:
        UpdateScrollBars(hWnd, s);
        if (LOWORD(lParam))
            Redraw(hWnd, s);
        return 0;
    case WM_GETDLGCODE:
        // Inside a dialog this lets arrow keys and characters reach the tree instead of moving the
        // focus or matching mnemonics.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        s.m_focus = true;
        Redraw(hWnd, s);
        NotifySimple(hWnd, s, NM_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s.m_focus = false;
        Redraw(hWnd, s);
        NotifySimple(hWnd, s, NM_KILLFOCUS);
        return 0;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The mouse, the keyboard, scrolling, and what the tooltip and the label editor tell.
std::optional<LRESULT> OnInputMessage(HWND hWnd, TreeState& s, UINT msg, WPARAM wParam,
                                      LPARAM lParam)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        OnButtonDown(hWnd, s, lParam, msg == WM_RBUTTONDOWN);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        OnButtonUp(hWnd, s, lParam, msg == WM_RBUTTONUP);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        OnDoubleClick(hWnd, s, lParam, msg == WM_RBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(hWnd, s, lParam);
        return 0;
    case WM_NOTIFY:
        if (NMTTDISPINFOA* di = ItemTipRequest(s.m_itemTips, lParam)) {
            // The key was recorded when the pointer moved, so it is checked against the map: an
            // item deleted since then yields an empty tip.
            TreeItem* item = ItemOf(s, reinterpret_cast<HTREEITEM>(s.m_itemTips.m_key));
            std::string text = item ? TipText(hWnd, s, item) : std::string();
            // Getting the text can run the parent's code, which may destroy the window and the
            // tooltip with it.
            if (!s.m_destroyed)
                AnswerItemTip(s.m_itemTips, di, std::move(text));
        }
        return 0;
    case WM_MOUSELEAVE:
        if (s.m_hot) {
            s.m_hot = nullptr;
            Redraw(hWnd, s);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // lParam names the window that receives the capture. If it is another one, the release
        // will not arrive here, so the press is abandoned without a click.
        if (reinterpret_cast<HWND>(lParam) != hWnd && s.m_tracking)
            EndTracking(hWnd, s);
        return 0;
    case WM_TIMER:
        if (wParam == kEditTimer) {
            KillTimer(hWnd, kEditTimer);
            if (s.m_caret && GetFocus() == hWnd)
                EditLabel(hWnd, s, s.m_caret);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        OnKey(hWnd, s, wParam);
        return 0;
    case WM_CHAR:
        OnChar(hWnd, s, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        // One notch scrolls three rows: a delta of 120 lowers the top by 3, and -240 raises it by
        // 240 / 120 * 3 = 6.
        SetTop(hWnd, s, s.m_top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
        return 0;
    case WM_VSCROLL: {
        const int page = PageRows(hWnd, s);
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            SetTop(hWnd, s, s.m_top - 1);
            break;
        case SB_LINEDOWN:
            SetTop(hWnd, s, s.m_top + 1);
            break;
        case SB_PAGEUP:
            SetTop(hWnd, s, s.m_top - page);
            break;
        case SB_PAGEDOWN:
            SetTop(hWnd, s, s.m_top + page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            SetTop(hWnd, s, static_cast<short>(HIWORD(wParam)));
            break;
        case SB_TOP:
            SetTop(hWnd, s, 0);
            break;
        case SB_BOTTOM:
            // The total item count is at least the number of shown rows, so SetTop clamps it to
            // the last full page.
            SetTop(hWnd, s, static_cast<int>(s.m_items.size()));
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_HSCROLL: {
        // Line steps move by one indent and page steps by the client width. Other codes give a
        // step of 0 and are dealt with below.
        const int step = LOWORD(wParam) == SB_LINELEFT    ? -s.m_indent
                         : LOWORD(wParam) == SB_LINERIGHT ? s.m_indent
                         : LOWORD(wParam) == SB_PAGELEFT  ? -Client(hWnd).right
                         : LOWORD(wParam) == SB_PAGERIGHT ? Client(hWnd).right
                                                          : 0;
        s.m_xOffset = std::max(0, s.m_xOffset + step);
        if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION)
            s.m_xOffset = static_cast<short>(HIWORD(wParam));
        if (LOWORD(wParam) == SB_LEFT)
            s.m_xOffset = 0;
        Redraw(hWnd, s);
        return 0;
    }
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

/// Items: adding, deleting, expanding, walking, reading, changing, selecting and editing them;
/// the count, the indent and the image lists.
std::optional<LRESULT> OnItemMessage(HWND hWnd, TreeState& s, UINT msg, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (msg) {
    case TVM_INSERTITEMA:
        return reinterpret_cast<LRESULT>(
            HandleOf(Insert(hWnd, s, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam))));
    case TVM_DELETEITEM: {
        const auto h = reinterpret_cast<HTREEITEM>(lParam);
        // A null handle counts as the root here, so a delete with lParam 0 empties the whole tree.
        if (IsRootHandle(h)) {
            DeleteChildren(hWnd, s, &s.m_root);
            s.m_top = 0;
        } else {
            TreeItem* item = ItemOf(s, h);
            if (!item)
                return FALSE;
            DeleteItem(hWnd, s, item, true);
        }
        UpdateScrollBars(hWnd, s);
        Redraw(hWnd, s);
        return TRUE;
    }
    case TVM_EXPAND: {
        TreeItem* item = ItemOf(s, reinterpret_cast<HTREEITEM>(lParam));
        return item && Expand(hWnd, s, item, static_cast<UINT>(wParam), false) ? TRUE : FALSE;
    }
    case TVM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc)
            return FALSE;
        // On entry the caller's rectangle holds the item handle in its first bytes. It has to be
        // read before ItemRect writes the result into the same memory.
        TreeItem* item = ItemOf(s, *reinterpret_cast<HTREEITEM*>(rc));
        return item && ItemRect(hWnd, s, item, wParam != 0, rc) ? TRUE : FALSE;
    }
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(s.m_items.size());
    case TVM_GETINDENT:
        return s.m_indent;
    case TVM_SETINDENT:
        // At least 5 pixels, so levels remain distinct whatever the caller passes.
        s.m_indent = std::max(static_cast<int>(wParam), 5);
        UpdateScrollBars(hWnd, s);
        Redraw(hWnd, s);
        return 0;
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? s.m_stateList : s.m_normal);
    case TVM_SETIMAGELIST: {
        HIMAGELIST& slot = wParam == TVSIL_STATE ? s.m_stateList : s.m_normal;
        if (wParam != TVSIL_STATE && wParam != TVSIL_NORMAL)
            return 0;
        HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        int cx = 0, cy = 0;
        // The indent grows to the icon width plus 3 but does not shrink: 32-pixel icons turn 19
        // into 35, and going back to 16-pixel ones leaves it at 35.
        if (wParam == TVSIL_NORMAL && slot && ImageList_GetIconSize(slot, &cx, &cy))
            s.m_indent = std::max(s.m_indent, cx + 3);
        UpdateScrollBars(hWnd, s);
        Redraw(hWnd, s);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM: {
        const auto h = reinterpret_cast<HTREEITEM>(lParam);
        TreeItem* item = IsRootHandle(h) ? nullptr : ItemOf(s, h);
        // Tells an unknown handle from a null or root one. The first fails, while the others go on
        // with no item, which still suits codes such as TVGN_ROOT and TVGN_CHILD.
        if (!IsRootHandle(h) && !item)
            return 0;
        return reinterpret_cast<LRESULT>(
            HandleOf(NextItem(hWnd, s, item, static_cast<UINT>(wParam))));
    }
    case TVM_SELECTITEM: {
        const auto h = reinterpret_cast<HTREEITEM>(lParam);
        TreeItem* item = ItemOf(s, h);
        // A null handle is allowed and clears the caret or drop target. TVI_ROOT is not in the
        // map, so it is rejected like any unknown handle.
        if (h && !item)
            return FALSE;
        switch (wParam & 0xFF) {
        case TVGN_CARET:
            return Select(hWnd, s, item, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
            // The old target loses its bit before the new one gains it, so setting the same item
            // twice leaves it highlighted.
            if (s.m_drop)
                s.m_drop->m_state &= ~TVIS_DROPHILITED;
            s.m_drop = item;
            if (item)
                item->m_state |= TVIS_DROPHILITED;
            Redraw(hWnd, s);
            return TRUE;
        case TVGN_FIRSTVISIBLE: {
            if (!item)
                return FALSE;
            EnsureRowVisible(hWnd, s, item);
            const int row = RowOf(VisibleItems(s), item);
            // Puts the row at the top where possible. Near the end SetTop clamps, so with 30 rows
            // and a page of 10, row 27 ends up in a view starting at 20.
            if (row >= 0)
                SetTop(hWnd, s, row);
            return TRUE;
        }
        default:
            return FALSE;
        }
    }
    case TVM_GETITEMA:
        return GetItem(hWnd, s, reinterpret_cast<TVITEMA*>(lParam));
    case TVM_SETITEMA:
        return SetItem(hWnd, s, reinterpret_cast<const TVITEMA*>(lParam));
    case TVM_GETITEMSTATE: {
        TreeItem* item = ItemOf(s, reinterpret_cast<HTREEITEM>(wParam));
        return item ? static_cast<LRESULT>(item->m_state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_EDITLABELA:
        return reinterpret_cast<LRESULT>(
            EditLabel(hWnd, s, ItemOf(s, reinterpret_cast<HTREEITEM>(lParam))));
    case TVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(s.m_edit);
    case TVM_ENDEDITLABELNOW:
        if (!s.m_edit)
            return FALSE;
        EndEdit(hWnd, s, wParam != 0);
        return TRUE;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The view as a whole: hit testing, drag image, sorting, scrolling into view and the insert mark.
std::optional<LRESULT> OnViewMessage(HWND hWnd, TreeState& s, UINT msg, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (msg) {
    case TVM_GETVISIBLECOUNT:
        return std::max(0, static_cast<int>(Client(hWnd).bottom) / std::max(1, ItemHeight(s)));
    case TVM_HITTEST: {
        auto* ht = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!ht)
            return 0;
        ht->hItem = HandleOf(HitTest(hWnd, s, ht->pt, &ht->flags));
        return reinterpret_cast<LRESULT>(ht->hItem);
    }
    case TVM_CREATEDRAGIMAGE: {
        TreeItem* item = ItemOf(s, reinterpret_cast<HTREEITEM>(lParam));
        if (!item)
            return 0;
        const int image = s.m_normal ? ImageOf(hWnd, s, item, item == s.m_caret) : -1;
        // The image lookup may have asked the parent, so the item is checked again before its text
        // is read.
        if (!s.m_items.count(item))
            return 0;
        return reinterpret_cast<LRESULT>(MakeDragImage(s.m_normal, image, TextOf(hWnd, s, item),
                                                       FontOrDefault(s.m_font), ItemHeight(s)));
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
        const TVSORTCB* cb =
            msg == TVM_SORTCHILDRENCB ? reinterpret_cast<const TVSORTCB*>(lParam) : nullptr;
        if (msg == TVM_SORTCHILDRENCB && (!cb || !cb->lpfnCompare))
            return FALSE;
        // With a callback the parent item comes from the structure, since lParam then points to
        // it; without one lParam is the handle itself. A null or root handle sorts the top level.
        const HTREEITEM h = cb ? cb->hParent : reinterpret_cast<HTREEITEM>(lParam);
        TreeItem* parent = IsRootHandle(h) ? &s.m_root : ItemOf(s, h);
        if (!parent)
            return FALSE;
        Sort(hWnd, s, parent, wParam != 0, cb);
        Redraw(hWnd, s);
        return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
        TreeItem* item = ItemOf(s, reinterpret_cast<HTREEITEM>(lParam));
        if (!item)
            return FALSE;
        std::vector<TreeItem*> closed;
        for (TreeItem* p = item->m_parent; p && p != &s.m_root; p = p->m_parent)
            if (!Expanded(p))
                closed.push_back(p);
        // Outermost first, so a parent's row exists before its child opens. Unlike Select this
        // leaves the caret where it is.
        for (auto it = closed.rbegin(); it != closed.rend(); ++it)
            if (s.m_items.count(*it))
                Expand(hWnd, s, *it, TVE_EXPAND, false);
        return s.m_items.count(item) && EnsureRowVisible(hWnd, s, item) ? TRUE : FALSE;
    }
    case TVM_SETINSERTMARK:
        s.m_insertMark = lParam ? ItemOf(s, reinterpret_cast<HTREEITEM>(lParam)) : nullptr;
        s.m_insertAfter = wParam != 0;
        Redraw(hWnd, s);
        // Clearing the mark with a null handle succeeds. An unknown handle also clears it but
        // reports failure.
        return lParam == 0 || s.m_insertMark ? TRUE : FALSE;
    case TVM_SETINSERTMARKCOLOR: {
        const COLORREF old = s.m_insertColor;
        s.m_insertColor = static_cast<COLORREF>(lParam);
        return old;
    }
    case TVM_GETINSERTMARKCOLOR:
        return s.m_insertColor;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// Row height, colours, tooltips, extended styles and the version.
std::optional<LRESULT> OnLookMessage(HWND hWnd, TreeState& s, UINT msg, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (msg) {
    case TVM_SETITEMHEIGHT: {
        const int old = ItemHeight(s);
        // Read as a signed 16-bit value, so that 0xFFFF becomes -1 and restores the computed
        // height. Zero and other negative values change nothing.
        int h = static_cast<short>(LOWORD(wParam));
        if (h == -1) {
            s.m_customHeight = false;
        } else if (h > 0) {
            if (!(StyleOf(hWnd) & TVS_NONEVENHEIGHT))
                h &= ~1;
            s.m_itemHeight = std::max(h, 1);
            s.m_customHeight = true;
        }
        UpdateScrollBars(hWnd, s);
        Redraw(hWnd, s);
        return old;
    }
    case TVM_GETITEMHEIGHT:
        return ItemHeight(s);
    case TVM_SETBKCOLOR: {
        const COLORREF old = s.m_bk;
        s.m_bk = static_cast<COLORREF>(lParam);
        Redraw(hWnd, s);
        return static_cast<LRESULT>(static_cast<LONG>(old == CLR_NONE ? CLR_NONE : old));
    }
    case TVM_GETBKCOLOR:
        // The cast through LONG extends the sign, so CLR_NONE comes back as -1 in a 64-bit result,
        // which is what callers compare with.
        return static_cast<LRESULT>(static_cast<LONG>(s.m_bk));
    case TVM_SETTEXTCOLOR: {
        const COLORREF old = s.m_text;
        s.m_text = static_cast<COLORREF>(lParam);
        Redraw(hWnd, s);
        return static_cast<LRESULT>(static_cast<LONG>(old));
    }
    case TVM_GETTEXTCOLOR:
        return static_cast<LRESULT>(static_cast<LONG>(s.m_text));
    case TVM_SETLINECOLOR: {
        const COLORREF old = s.m_line;
        s.m_line = static_cast<COLORREF>(lParam);
        Redraw(hWnd, s);
        return static_cast<LRESULT>(static_cast<LONG>(old));
    }
    case TVM_GETLINECOLOR:
        return static_cast<LRESULT>(static_cast<LONG>(s.m_line));
    case TVM_SETTOOLTIPS: {
        HWND old = s.m_tooltips;
        // Changes only the handle that is reported. Hovering keeps using m_itemTips, which
        // TrackTip and the relay in Handle address directly.
        s.m_tooltips = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(s.m_tooltips);
    case TVM_SETEXTENDEDSTYLE: {
        const DWORD old = s.m_exStyle;
        // A mask of 0 means that all bits are replaced. Otherwise only the named ones change:
        // style 5 with mask 4 and value 0 becomes 1.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        s.m_exStyle = (s.m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        return old;
    }
    case TVM_GETEXTENDEDSTYLE:
        return s.m_exStyle;
    case TVM_SETSCROLLTIME:
    case TVM_GETSCROLLTIME:
        return 0;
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

// Mouse messages go to the tooltip first. On a move the item under the pointer is recorded before
// the relay, so a tip shown as a result belongs to the right item.
LRESULT Handle(HWND hWnd, TreeState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && s.m_itemTips.m_tips) {
        if (msg == WM_MOUSEMOVE)
            TrackTip(hWnd, s, PointOf(lParam));
        RelayToItemTips(hWnd, s.m_itemTips, msg, wParam, lParam);
        // The relay may run code that destroys the window, after which the handlers must not use
        // the state.
        if (s.m_destroyed)
            return 0;
    }
    // Order matters only where two groups accept the same message, and at present their cases do
    // not overlap. A new message belongs in just one group.
    static constexpr MessageHandler<TreeState> kHandlers[] = {
        OnWindowMessage, OnInputMessage, OnItemMessage, OnViewMessage, OnLookMessage};
    return DispatchToHandlers(kHandlers, hWnd, s, msg, wParam, lParam);
}

LRESULT CALLBACK TreeViewProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Shared by the tree windows and built once. Data that belongs to a single window has to go
    // into TreeState.
    static const ControlClass<TreeState> kClass{
        Handle, [](HWND h, TreeState& st, HDC hdc) { Paint(h, st, hdc); }, nullptr, nullptr};
    return ControlProc(kClass, hWnd, msg, wParam, lParam);
}

} // namespace

// Makes the class available to window creation and returns its atom, or 0 if registration fails.
ATOM RegisterTreeViewClass()
{
    WNDCLASSA wc{};
    // CS_DBLCLKS is required for the double-click messages that OnDoubleClick handles; without it
    // a second click would arrive as another press.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = TreeViewProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_TREEVIEWA;
    return RegisterClassA(&wc);
}

} // namespace platform::internal
