// "SysHeader32": column headings drawn by the layer with GDI; dividers dragged with the mouse,
// owner-drawn and custom-drawn items.

#include "../controls/Controls.h"
#include "CommonControls.h"

#include <algorithm>
#include <vector>

namespace platform::internal {
namespace {

// The zone is half-open, from right - 4 up to but not including right + 4, so a divider at x = 100
// is grabbed from 96 to 103.
constexpr int kDividerZone = 4; // pixels each side of a divider that grab it

// One column. ApplyItem fills it from the caller's HDITEMA; its place on screen is not stored here
// but in HeaderState::m_order.
struct HeaderItem
{
    std::string m_text;
    // When set, m_text is empty and TextOf asks the parent for the text each time it is needed.
    bool m_textCallback = false;
    // Stored as given, even if negative; layout and hit testing clamp it to zero, and a column of
    // zero width is treated as hidden.
    int m_cxy = 0;
    HBITMAP m_bitmap = nullptr;
    int m_fmt = HDF_LEFT | HDF_STRING;
    LPARAM m_lParam = 0;
    int m_image = 0;
    UINT m_state = 0;
};

// State of one header window. m_order must stay a permutation of 0 to Count - 1, because its
// entries index m_items without a check. At rest m_pressed, m_track and m_hot are -1. The parent
// can send messages back while it handles a notification, so an index held across one has to be
// checked again with Valid.
struct HeaderState : ControlState
{
    std::vector<HeaderItem> m_items; // by index
    // For example {2, 0, 1} shows item 2 leftmost. Inserting or deleting an item renumbers these
    // entries.
    std::vector<int> m_order;        // indexes from left to right
    HWND m_notify = nullptr;
    HFONT m_font = nullptr;
    HIMAGELIST m_images = nullptr;
    int m_bitmapMargin = 6;
    int m_pressed = -1;
    // Whether the pressed item is drawn sunken; releasing the button counts as a click only while
    // this is set.
    bool m_pressedIn = false;
    POINT m_pressPt{0, 0};
    bool m_dragging = false; // HDS_DRAGDROP: the pressed item is being moved
    int m_hot = -1;
    // Divider tracking
    int m_track = -1;
    int m_trackStartX = 0;
    int m_trackStartWidth = 0;
    // Latest width asked for by the drag; without HDS_FULLDRAG it reaches the item only when the
    // button is released.
    int m_trackWidth = 0;
    bool m_redraw = true;
};

int Count(const HeaderState& s)
{
    return static_cast<int>(s.m_items.size());
}

bool Valid(const HeaderState& s, int i)
{
    return i >= 0 && i < Count(s);
}

// Does nothing while WM_SETREDRAW has switched drawing off; switching it on again invalidates the
// whole window, which makes up for the skipped calls.
void Redraw(HWND hWnd, HeaderState& s)
{
    if (s.m_redraw)
        InvalidateRect(hWnd, nullptr, TRUE);
}

// Text height plus 6, or icon height plus 4 if that is larger: a 13 pixel line gives 19, and with
// 32 pixel icons the result is 36.
int Height(const HeaderState& s)
{
    int h = LineHeight(s.m_font) + 6;
    int cx = 0, cy = 0;
    if (s.m_images && ImageList_GetIconSize(s.m_images, &cx, &cy))
        h = std::max(h, cy + 4);
    return h;
}

// Adds up the widths in display order until the item is reached. With widths 100, 50 and 80 for
// items 0 to 2 and the order {2, 0, 1}, item 0 spans 80 to 180. A bad index returns false and
// leaves rc untouched.
bool ItemRect(HWND hWnd, const HeaderState& s, int index, RECT* rc)
{
    if (!Valid(s, index))
        return false;
    RECT client{};
    GetClientRect(hWnd, &client);
    int x = 0;
    for (int i : s.m_order) {
        const int w = std::max(0, s.m_items[static_cast<size_t>(i)].m_cxy);
        if (i == index) {
            *rc = {x, 0, x + w, client.bottom};
            return true;
        }
        x += w;
    }
    return false;
}

/// The HHT_ flags of a client point and the item they concern (-1 for none).
int HitTest(HWND hWnd, const HeaderState& s, POINT pt, UINT* flags)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    UINT f = 0;
    if (pt.x < client.left)
        f |= HHT_TOLEFT;
    else if (pt.x >= client.right)
        f |= HHT_TORIGHT;
    if (pt.y < client.top)
        f |= HHT_ABOVE;
    else if (pt.y >= client.bottom)
        f |= HHT_BELOW;
    // A point outside the client area may carry two flags, such as above and to the left, and
    // never reaches the items.
    if (f) {
        *flags = f;
        return -1;
    }
    const bool sizing = !(StyleOf(hWnd) & HDS_NOSIZING);
    int x = 0;
    int found = -1;
    // Walks every item without stopping early, since a later divider may override an earlier
    // match. With widths 100, 0 and 50, x = 98 first matches the divider of the first column, then
    // that of the hidden second one, and ends as HHT_ONDIVOPEN on the second. At x = 50 no divider
    // is near and the first column is hit as HHT_ONHEADER.
    for (size_t k = 0; k < s.m_order.size(); ++k) {
        const int i = s.m_order[k];
        const HeaderItem& item = s.m_items[static_cast<size_t>(i)];
        const int right = x + std::max(0, item.m_cxy);
        // A divider belongs to the item on its left; the last one that is near wins, so a
        // hidden (zero-width) column can be opened.
        if (sizing && !(item.m_fmt & HDF_FIXEDWIDTH) && pt.x >= right - kDividerZone
            && pt.x < right + kDividerZone) {
            *flags = item.m_cxy <= 0 ? HHT_ONDIVOPEN : HHT_ONDIVIDER;
            found = i;
        }
        // Only taken when nothing matched so far, so the first pixels of a column still belong to
        // the divider on its left.
        if (found < 0 && pt.x >= x && pt.x < right) {
            *flags = HHT_ONHEADER;
            found = i;
        }
        x = right;
    }
    if (found >= 0)
        return found;
    *flags = HHT_NOWHERE;
    return -1;
}

// Sends a header notification and returns the parent's answer; for the requests sent before a
// change, nonzero means refused. The parent gets a pointer to the caller's item, so edits it makes
// there are visible to the caller afterwards.
LRESULT NotifyHeader(HWND hWnd, HeaderState& s, UINT code, int index, int button, HDITEMA* item)
{
    NMHEADERA nm{};
    nm.iItem = index;
    nm.iButton = button;
    nm.pitem = item;
    return SendNotify(hWnd, s.m_notify, code, &nm.hdr);
}

// Fills in an item for HDN_BEGINTRACKA. Text is left out of the mask, so no buffer has to be
// supplied. The index must be valid.
void Describe(const HeaderState& s, int index, HDITEMA* out)
{
    const HeaderItem& item = s.m_items[static_cast<size_t>(index)];
    out->mask = HDI_WIDTH | HDI_FORMAT | HDI_LPARAM | HDI_IMAGE | HDI_ORDER | HDI_BITMAP;
    out->cxy = item.m_cxy;
    out->fmt = item.m_fmt;
    out->lParam = item.m_lParam;
    out->iImage = item.m_image;
    out->hbm = item.m_bitmap;
    // The distance from the start of m_order to the entry holding this index is its display
    // position: in {2, 0, 1}, index 1 is at position 2.
    out->iOrder =
        static_cast<int>(std::find(s.m_order.begin(), s.m_order.end(), index) - s.m_order.begin());
}

/// Sets the width of a column the user resizes, asking the parent first.
void SetWidthByUser(HWND hWnd, HeaderState& s, int index, int width)
{
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    // The parent may delete items while answering, so the index is checked again before it is
    // used.
    if (NotifyHeader(hWnd, s, HDN_ITEMCHANGINGA, index, 0, &item) || !Valid(s, index))
        return;
    s.m_items[static_cast<size_t>(index)].m_cxy = width;
    Redraw(hWnd, s);
    NotifyHeader(hWnd, s, HDN_ITEMCHANGEDA, index, 0, &item);
}

// Copies only the fields named in the mask. HDI_ORDER is not handled here, because the position
// lives in HeaderState; callers follow up with MoveToOrder.
void ApplyItem(HeaderItem& item, const HDITEMA& hd)
{
    if (hd.mask & HDI_WIDTH)
        item.m_cxy = hd.cxy;
    if (hd.mask & HDI_TEXT) {
        // LPSTR_TEXTCALLBACKA is a marker value and not a readable string, so it must be
        // recognised before the pointer is copied from. A null pointer gives empty text.
        item.m_textCallback = hd.pszText == LPSTR_TEXTCALLBACKA;
        item.m_text = item.m_textCallback || !hd.pszText ? std::string() : hd.pszText;
    }
    if (hd.mask & HDI_FORMAT)
        item.m_fmt = hd.fmt;
    if (hd.mask & HDI_LPARAM)
        item.m_lParam = hd.lParam;
    if (hd.mask & HDI_BITMAP)
        item.m_bitmap = hd.hbm;
    if (hd.mask & HDI_IMAGE)
        item.m_image = hd.iImage;
    if (hd.mask & HDI_STATE)
        item.m_state = hd.state;
}

// Removes the index and puts it back at the wanted position, counted among the remaining items.
// From {0, 1, 2}, moving index 0 to position 1 gives {1, 2} and then {1, 0, 2}. An index not yet
// in the list is simply added, which InsertItem relies on.
void MoveToOrder(HeaderState& s, int index, int order)
{
    s.m_order.erase(std::remove(s.m_order.begin(), s.m_order.end(), index), s.m_order.end());
    // Clamped after the removal, so the largest position is one past the remaining entries and
    // means the right end.
    order = std::clamp(order, 0, static_cast<int>(s.m_order.size()));
    s.m_order.insert(s.m_order.begin() + order, index);
}

LRESULT InsertItem(HWND hWnd, HeaderState& s, int index, const HDITEMA* hd)
{
    if (!hd || index < 0)
        return -1;
    // An index past the end appends, and the index really used is returned to the caller.
    index = std::min(index, Count(s));
    HeaderItem item;
    ApplyItem(item, *hd);
    s.m_items.insert(s.m_items.begin() + index, item);
    // Items at or after the insertion point moved up by one, so their entries follow before the
    // new index is added. Inserting at 1 into {2, 0, 1} gives {3, 0, 2}, and without HDI_ORDER the
    // new item goes last: {3, 0, 2, 1}.
    for (int& i : s.m_order)
        if (i >= index)
            ++i;
    const int order = (hd->mask & HDI_ORDER) ? hd->iOrder : static_cast<int>(s.m_order.size());
    MoveToOrder(s, index, order);
    Redraw(hWnd, s);
    return index;
}

bool DeleteItem(HWND hWnd, HeaderState& s, int index)
{
    if (!Valid(s, index))
        return false;
    s.m_items.erase(s.m_items.begin() + index);
    s.m_order.erase(std::remove(s.m_order.begin(), s.m_order.end(), index), s.m_order.end());
    // Closes the gap in the numbering: deleting item 0 from {2, 0, 1} leaves {2, 1}, which becomes
    // {1, 0}.
    for (int& i : s.m_order)
        if (i > index)
            --i;
    // The stored indexes could now name another item or none, so any press, divider drag or
    // highlight is dropped.
    s.m_pressed = -1;
    s.m_track = -1;
    s.m_hot = -1;
    Redraw(hWnd, s);
    return true;
}

// Returns the stored text, or asks the parent through HDN_GETDISPINFOA when the item is a callback
// item. The index must be valid.
std::string TextOf(HWND hWnd, HeaderState& s, int index)
{
    HeaderItem& item = s.m_items[static_cast<size_t>(index)];
    if (!item.m_textCallback)
        return item.m_text;
    char buffer[512] = "";
    NMHDDISPINFOA di{};
    di.iItem = index;
    di.mask = HDI_TEXT;
    di.pszText = buffer;
    di.cchTextMax = sizeof buffer;
    di.lParam = item.m_lParam;
    SendNotify(hWnd, s.m_notify, HDN_GETDISPINFOA, &di.hdr);
    // The parent may fill the buffer or point pszText at its own string, so the result is read
    // through pszText. It is copied at once because the buffer ends with this call.
    return di.pszText ? std::string(di.pszText) : std::string();
}

// Draws a filled triangle 8 pixels wide, centred 10 pixels from the right edge. In a rectangle
// ending at x = 100 it covers 86 to 94, inside the strip DrawItemDefault keeps free of text.
void DrawSortArrow(HDC hdc, const RECT& rc, bool up)
{
    const int cx = rc.right - 10;
    const int cy = (rc.top + rc.bottom) / 2;
    POINT pts[3];
    if (up) {
        pts[0] = {cx - 4, cy + 2};
        pts[1] = {cx + 4, cy + 2};
        pts[2] = {cx, cy - 2};
    } else {
        pts[0] = {cx - 4, cy - 2};
        pts[1] = {cx + 4, cy - 2};
        pts[2] = {cx, cy + 2};
    }
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    Polygon(hdc, pts, 3);
    // The old objects go back first, since a brush or pen must not be deleted while it is selected
    // into a device context.
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// Paints background, edge, picture, text and sort arrow in that order. The inner rectangle shrinks
// as parts are placed, so the text gets what is left. Font and text colour are taken from the
// device context as they stand, which lets a custom-draw parent change them beforehand.
void DrawItemDefault(HWND hWnd, HeaderState& s, HDC hdc, int index, const RECT& rc, bool pressed)
{
    const HeaderItem& item = s.m_items[static_cast<size_t>(index)];
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = rc;
    DrawEdge(hdc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT inner = rc;
    inner.left += s.m_bitmapMargin;
    inner.right -= s.m_bitmapMargin;
    // Moving the content by one pixel makes the item look pushed in; the sort arrow is placed from
    // rc and stays where it is.
    if (pressed)
        Offset(&inner, 1, 1);
    const bool sortArrow = (item.m_fmt & (HDF_SORTUP | HDF_SORTDOWN)) != 0;
    if (sortArrow)
        inner.right -= 14;
    int cx = 0, cy = 0;
    // An image list picture takes precedence over a bitmap. With a margin of 6 and a 16 pixel icon
    // on the left, the icon starts at 6 and the text at 24.
    if ((item.m_fmt & HDF_IMAGE) && s.m_images && ImageList_GetIconSize(s.m_images, &cx, &cy)) {
        const int x = (item.m_fmt & HDF_BITMAP_ON_RIGHT) ? inner.right - cx : inner.left;
        ImageList_Draw(s.m_images, item.m_image, hdc, x, (rc.top + rc.bottom - cy) / 2,
                       ILD_TRANSPARENT);
        if (item.m_fmt & HDF_BITMAP_ON_RIGHT)
            inner.right -= cx + 2;
        else
            inner.left += cx + 2;
    } else if ((item.m_fmt & HDF_BITMAP) && item.m_bitmap) {
        BITMAP bm{};
        if (GetObjectA(item.m_bitmap, sizeof bm, &bm) == sizeof bm) {
            HDC mem = CreateCompatibleDC(hdc);
            HGDIOBJ old = SelectObject(mem, item.m_bitmap);
            const int x =
                (item.m_fmt & HDF_BITMAP_ON_RIGHT) ? inner.right - bm.bmWidth : inner.left;
            BitBlt(hdc, x, (rc.top + rc.bottom - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, mem, 0,
                   0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
            if (item.m_fmt & HDF_BITMAP_ON_RIGHT)
                inner.right -= bm.bmWidth + 2;
            else
                inner.left += bm.bmWidth + 2;
        }
    }
    // Text is also drawn without HDF_STRING if the item has any or is a callback item.
    if (item.m_fmt & HDF_STRING || item.m_textCallback || !item.m_text.empty()) {
        const std::string text = TextOf(hWnd, s, index);
        const UINT align = (item.m_fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                           : (item.m_fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                          : DT_LEFT;
        SetBkMode(hdc, TRANSPARENT);
        DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &inner,
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | align);
    }
    if (sortArrow)
        DrawSortArrow(hdc, rc, (item.m_fmt & HDF_SORTUP) != 0);
}

// Draws all items into the given device context, for normal painting as well as WM_PRINTCLIENT.
// The parent's answer to the first NM_CUSTOMDRAW decides which later stages it hears about.
void Paint(HWND hWnd, HeaderState& s, HDC hdc)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    NMCUSTOMDRAW cd{};
    cd.dwDrawStage = CDDS_PREPAINT;
    cd.hdc = hdc;
    cd.rc = client;
    const LRESULT prepaint = SendNotify(hWnd, s.m_notify, NM_CUSTOMDRAW, &cd.hdr);
    // The parent has drawn everything itself, so neither the items nor the post-paint stage
    // follow.
    if (prepaint & CDRF_SKIPDEFAULT)
        return;
    FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(s.m_font));
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    // Works on a copy, because the parent may reorder, insert or delete items during the
    // notifications below and so change m_order under the loop.
    const std::vector<int> order = s.m_order;
    for (int index : order) {
        if (!Valid(s, index))
            break;
        RECT rc{};
        ItemRect(hWnd, s, index, &rc);
        if (rc.right <= rc.left)
            continue;
        const bool pressed = index == s.m_pressed && s.m_pressedIn;
        // Saving and restoring around each item keeps a font or colour the parent selects for one
        // item from carrying over to the next.
        const int saved = SaveDC(hdc);
        // Set before the parent is asked, so that a colour it chooses replaces this one.
        SetTextColor(hdc, text);
        LRESULT answer = CDRF_DODEFAULT;
        if (prepaint & CDRF_NOTIFYITEMDRAW) {
            cd.dwDrawStage = CDDS_ITEMPREPAINT;
            cd.rc = rc;
            cd.dwItemSpec = static_cast<DWORD_PTR>(index);
            cd.uItemState = (pressed ? CDIS_SELECTED : 0) | (index == s.m_hot ? CDIS_HOT : 0);
            cd.lItemlParam = s.m_items[static_cast<size_t>(index)].m_lParam;
            answer = SendNotify(hWnd, s.m_notify, NM_CUSTOMDRAW, &cd.hdr);
            // The item may have been deleted during the notification. The saved state is restored
            // first, so that the old font below is put back on a balanced device context.
            if (!Valid(s, index)) {
                RestoreDC(hdc, saved);
                break;
            }
        }
        if (!(answer & CDRF_SKIPDEFAULT)) {
            if (s.m_items[static_cast<size_t>(index)].m_fmt & HDF_OWNERDRAW) {
                DRAWITEMSTRUCT dis{};
                dis.CtlType = ODT_HEADER;
                dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hWnd));
                dis.itemID = static_cast<UINT>(index);
                dis.itemAction = ODA_DRAWENTIRE;
                dis.itemState = pressed ? ODS_SELECTED : 0;
                dis.hwndItem = hWnd;
                dis.hDC = hdc;
                dis.rcItem = rc;
                dis.itemData =
                    static_cast<ULONG_PTR>(s.m_items[static_cast<size_t>(index)].m_lParam);
                // WM_DRAWITEM goes to the parent with the item's lParam as itemData; the header
                // draws nothing for such an item beyond the background.
                SendMessageA(s.m_notify, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            } else {
                DrawItemDefault(hWnd, s, hdc, index, rc, pressed);
            }
        }
        RestoreDC(hdc, saved);
        if ((answer & CDRF_NOTIFYPOSTPAINT) && Valid(s, index)) {
            cd.dwDrawStage = CDDS_ITEMPOSTPAINT;
            SendNotify(hWnd, s.m_notify, NM_CUSTOMDRAW, &cd.hdr);
        }
    }
    SelectObject(hdc, oldFont);
    if (prepaint & CDRF_NOTIFYPOSTPAINT) {
        cd.dwDrawStage = CDDS_POSTPAINT;
        cd.rc = client;
        SendNotify(hWnd, s.m_notify, NM_CUSTOMDRAW, &cd.hdr);
    }
}

// Begins a divider drag or an item press, depending on what HitTest finds. The capture taken here
// keeps mouse moves and the release coming when the pointer leaves the window.
void OnButtonDown(HWND hWnd, HeaderState& s, LPARAM lParam)
{
    const POINT pt = PointOf(lParam);
    UINT flags = 0;
    const int index = HitTest(hWnd, s, pt, &flags);
    if (index < 0)
        return;
    if (flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
        HDITEMA item{};
        Describe(s, index, &item);
        if (NotifyHeader(hWnd, s, HDN_BEGINTRACKA, index, 0, &item) || !Valid(s, index))
            return;
        s.m_track = index;
        s.m_trackStartX = pt.x;
        // A negative width counts as zero, so the drag starts from the width that is visible.
        s.m_trackStartWidth = std::max(0, s.m_items[static_cast<size_t>(index)].m_cxy);
        s.m_trackWidth = s.m_trackStartWidth;
        SetCapture(hWnd);
        return;
    }
    // Without either style the items do not react to a press.
    if (StyleOf(hWnd) & (HDS_BUTTONS | HDS_DRAGDROP)) {
        s.m_pressed = index;
        s.m_pressedIn = (StyleOf(hWnd) & HDS_BUTTONS) != 0;
        s.m_pressPt = pt;
        s.m_dragging = false;
        SetCapture(hWnd);
        Redraw(hWnd, s);
    }
}

/// The display position a dragged item would take when dropped at x.
int DropOrder(const HeaderState& s, int x)
{
    int left = 0;
    for (size_t k = 0; k < s.m_order.size(); ++k) {
        const int w = std::max(0, s.m_items[static_cast<size_t>(s.m_order[k])].m_cxy);
        if (x < left + w)
            return static_cast<int>(k);
        left += w;
    }
    return std::max(0, static_cast<int>(s.m_order.size()) - 1);
}

// Handles one state at a time: a divider drag first, then the start of an item drag, then a held
// press, and hot tracking only when no item is pressed.
void OnMouseMove(HWND hWnd, HeaderState& s, LPARAM lParam)
{
    const POINT pt = PointOf(lParam);
    if (s.m_track >= 0) {
        // Adds the distance moved to the starting width, which keeps the divider at the same
        // offset from the pointer. Starting at width 100 and x = 98, moving to x = 130 gives 132;
        // the result never drops below 0.
        const int width = std::max(0, s.m_trackStartWidth + pt.x - s.m_trackStartX);
        // Vertical moves and repeated positions cause no further notification.
        if (width == s.m_trackWidth)
            return;
        s.m_trackWidth = width;
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = width;
        const int index = s.m_track;
        if (NotifyHeader(hWnd, s, HDN_TRACKA, index, 0, &item)) {
            // The parent stops the tracking; the width stays as it was.
            s.m_track = -1;
            if (GetCapture() == hWnd)
                ReleaseCapture();
            return;
        }
        if ((StyleOf(hWnd) & HDS_FULLDRAG) && Valid(s, index))
            SetWidthByUser(hWnd, s, index, width);
        return;
    }
    // The pointer must travel farther than the system's drag distance, so a slightly shaky click
    // stays a click. With a distance of 4, a move of 5 pixels starts the drag and one of 4 does
    // not.
    if (s.m_pressed >= 0 && !s.m_dragging && (StyleOf(hWnd) & HDS_DRAGDROP)
        && (std::abs(pt.x - s.m_pressPt.x) > GetSystemMetrics(SM_CXDRAG)
            || std::abs(pt.y - s.m_pressPt.y) > GetSystemMetrics(SM_CYDRAG))) {
        // A parent that answers the start of a drag moves the item itself.
        if (NotifyHeader(hWnd, s, HDN_BEGINDRAG, s.m_pressed, 0, nullptr) == 0) {
            s.m_dragging = true;
            s.m_pressedIn = false;
            Redraw(hWnd, s);
            return;
        }
    }
    if (s.m_dragging)
        return;
    if (s.m_pressed >= 0) {
        UINT flags = 0;
        // Sliding off the held item releases it visually and sliding back presses it again, as
        // with a push button.
        const bool in = HitTest(hWnd, s, pt, &flags) == s.m_pressed && (flags & HHT_ONHEADER);
        if (in != s.m_pressedIn) {
            s.m_pressedIn = in;
            Redraw(hWnd, s);
        }
        return;
    }
    if (StyleOf(hWnd) & HDS_HOTTRACK) {
        UINT flags = 0;
        const int hot = HitTest(hWnd, s, pt, &flags);
        if (hot != s.m_hot) {
            s.m_hot = hot;
            Redraw(hWnd, s);
            // Windows sends WM_MOUSELEAVE only on request and once per request, and that message
            // is what clears the highlight when the pointer leaves.
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hWnd, 0};
            TrackMouseEvent(&tme);
        }
    }
}

// Ends whichever mouse action is active. Each branch copies what it needs and clears the state
// before releasing the capture, because ReleaseCapture sends WM_CAPTURECHANGED straight back to
// Handle, which resets the same fields.
void OnButtonUp(HWND hWnd, HeaderState& s, LPARAM lParam)
{
    if (s.m_dragging) {
        const int index = s.m_pressed;
        s.m_dragging = false;
        s.m_pressed = -1;
        s.m_pressedIn = false;
        if (GetCapture() == hWnd)
            ReleaseCapture();
        // DeleteItem sets m_pressed to -1, so an item deleted during the drag ends here.
        if (!Valid(s, index))
            return;
        HDITEMA item{};
        item.mask = HDI_ORDER;
        item.iOrder = DropOrder(s, PointOf(lParam).x);
        // The position is read back from the item, so the parent can change it while answering
        // HDN_ENDDRAG; a nonzero answer leaves the order as it was.
        if (NotifyHeader(hWnd, s, HDN_ENDDRAG, index, 0, &item) == 0 && Valid(s, index))
            MoveToOrder(s, index, item.iOrder);
        Redraw(hWnd, s);
        return;
    }
    if (s.m_track >= 0) {
        const int index = s.m_track;
        const int width = s.m_trackWidth;
        s.m_track = -1;
        if (GetCapture() == hWnd)
            ReleaseCapture();
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = width;
        if (NotifyHeader(hWnd, s, HDN_ENDTRACKA, index, 0, &item) || !Valid(s, index))
            return;
        // With HDS_FULLDRAG the width was usually set during the move, and this test avoids a
        // second round of change notifications.
        if (s.m_items[static_cast<size_t>(index)].m_cxy != width)
            SetWidthByUser(hWnd, s, index, width);
        return;
    }
    if (s.m_pressed >= 0) {
        const int index = s.m_pressed;
        const bool in = s.m_pressedIn;
        s.m_pressed = -1;
        s.m_pressedIn = false;
        if (GetCapture() == hWnd)
            ReleaseCapture();
        // The item is shown released before the parent hears of the click, whose handler may take
        // long or change the items.
        Redraw(hWnd, s);
        if (in && Valid(s, index))
            NotifyHeader(hWnd, s, HDN_ITEMCLICKA, index, 0, nullptr);
    }
}

// Message handler for one header window. Messages not answered here, or left with break, go on to
// DefWindowProcA.
LRESULT Handle(HWND hWnd, HeaderState& st, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HeaderState* s = &st;
    switch (msg) {
    case WM_PRINTCLIENT:
        Paint(hWnd, *s, reinterpret_cast<HDC>(wParam));
        return 0;
    // Reports the background as erased; Paint fills it, which avoids flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETREDRAW:
        s->m_redraw = wParam != 0;
        // Changes made while drawing was off did not invalidate anything, so the whole window is
        // repainted.
        if (s->m_redraw)
            InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        if (LOWORD(lParam))
            Redraw(hWnd, *s);
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown(hWnd, *s, lParam);
        return 0;
    // The second press of a double click arrives as this message instead of WM_LBUTTONDOWN, so it
    // starts neither a divider drag nor a press.
    case WM_LBUTTONDBLCLK: {
        UINT flags = 0;
        const int index = HitTest(hWnd, *s, PointOf(lParam), &flags);
        if (index < 0)
            return 0;
        if (flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN))
            NotifyHeader(hWnd, *s, HDN_DIVIDERDBLCLICKA, index, 0, nullptr);
        else if (StyleOf(hWnd) & HDS_BUTTONS)
            NotifyHeader(hWnd, *s, HDN_ITEMDBLCLICKA, index, 0, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE:
        OnMouseMove(hWnd, *s, lParam);
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(hWnd, *s, lParam);
        return 0;
    case WM_RBUTTONUP: {
        NMHDR hdr{};
        SendNotify(hWnd, s->m_notify, NM_RCLICK, &hdr);
        return 0;
    }
    case WM_MOUSELEAVE:
        if (s->m_hot >= 0) {
            s->m_hot = -1;
            Redraw(hWnd, *s);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window that receives the capture. When it is another window or none, no
        // button release can be counted on, so the action is abandoned without notifying the
        // parent.
        if (reinterpret_cast<HWND>(lParam) != hWnd) {
            s->m_track = -1;
            s->m_dragging = false;
            if (s->m_pressed >= 0) {
                s->m_pressed = -1;
                Redraw(hWnd, *s);
            }
        }
        return 0;
    // Shows the sizing cursor over a divider. Elsewhere the default handling sets the cursor of
    // the window class.
    case WM_SETCURSOR: {
        POINT pt{};
        GetCursorPos(&pt);
        ScreenToClient(hWnd, &pt);
        UINT flags = 0;
        HitTest(hWnd, *s, pt, &flags);
        if (flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
            SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        break;
    }

    case HDM_GETITEMCOUNT:
        return Count(*s);
    case HDM_INSERTITEMA:
        return InsertItem(hWnd, *s, static_cast<int>(wParam),
                          reinterpret_cast<const HDITEMA*>(lParam));
    case HDM_DELETEITEM:
        return DeleteItem(hWnd, *s, static_cast<int>(wParam)) ? TRUE : FALSE;
    case HDM_GETITEMA: {
        const int index = static_cast<int>(wParam);
        auto* hd = reinterpret_cast<HDITEMA*>(lParam);
        if (!hd || !Valid(*s, index))
            return FALSE;
        const HeaderItem& item = s->m_items[static_cast<size_t>(index)];
        if (hd->mask & HDI_WIDTH)
            hd->cxy = item.m_cxy;
        if (hd->mask & HDI_TEXT) {
            // A callback item hands back the marker itself and does not ask the parent for the
            // text.
            if (item.m_textCallback)
                hd->pszText = LPSTR_TEXTCALLBACKA;
            else if (hd->pszText && hd->cchTextMax > 0)
                CopyTextOut(item.m_text, static_cast<WPARAM>(hd->cchTextMax),
                            reinterpret_cast<LPARAM>(hd->pszText));
        }
        if (hd->mask & HDI_FORMAT)
            hd->fmt = item.m_fmt;
        if (hd->mask & HDI_LPARAM)
            hd->lParam = item.m_lParam;
        if (hd->mask & HDI_BITMAP)
            hd->hbm = item.m_bitmap;
        if (hd->mask & HDI_IMAGE)
            hd->iImage = item.m_image;
        if (hd->mask & HDI_STATE)
            hd->state = item.m_state;
        if (hd->mask & HDI_ORDER)
            hd->iOrder = static_cast<int>(std::find(s->m_order.begin(), s->m_order.end(), index)
                                          - s->m_order.begin());
        return TRUE;
    }
    case HDM_SETITEMA: {
        const int index = static_cast<int>(wParam);
        auto* hd = reinterpret_cast<HDITEMA*>(lParam);
        if (!hd || !Valid(*s, index))
            return FALSE;
        // The parent sees the request before anything changes and may refuse it or delete the
        // item, hence the second check of the index.
        if (NotifyHeader(hWnd, *s, HDN_ITEMCHANGINGA, index, 0, hd) || !Valid(*s, index))
            return FALSE;
        ApplyItem(s->m_items[static_cast<size_t>(index)], *hd);
        if (hd->mask & HDI_ORDER)
            MoveToOrder(*s, index, hd->iOrder);
        Redraw(hWnd, *s);
        NotifyHeader(hWnd, *s, HDN_ITEMCHANGEDA, index, 0, hd);
        return TRUE;
    }
    // Computes a placement without moving the window; the caller applies it. For a rectangle from
    // 0,0 to 300,200 and a height of 20, the header gets 300 by 20 at the top, and the rectangle's
    // top becomes 20. With HDS_HIDDEN the height is 0 and no room is taken.
    case HDM_LAYOUT: {
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        if (!layout || !layout->prc || !layout->pwpos)
            return FALSE;
        const int h = (StyleOf(hWnd) & HDS_HIDDEN) ? 0 : Height(*s);
        WINDOWPOS& wp = *layout->pwpos;
        wp = WINDOWPOS{};
        wp.hwnd = hWnd;
        wp.x = layout->prc->left;
        wp.y = layout->prc->top;
        wp.cx = layout->prc->right - layout->prc->left;
        wp.cy = h;
        wp.flags = SWP_NOZORDER | SWP_NOACTIVATE;
        layout->prc->top += h;
        return TRUE;
    }
    case HDM_HITTEST: {
        auto* ht = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (!ht)
            return -1;
        ht->iItem = HitTest(hWnd, *s, ht->pt, &ht->flags);
        return ht->iItem;
    }
    case HDM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        return rc && ItemRect(hWnd, *s, static_cast<int>(wParam), rc) ? TRUE : FALSE;
    }
    case HDM_SETIMAGELIST: {
        // The previous list is handed back and not destroyed, so the caller can dispose of it.
        HIMAGELIST old = s->m_images;
        s->m_images = reinterpret_cast<HIMAGELIST>(lParam);
        Redraw(hWnd, *s);
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s->m_images);
    case HDM_ORDERTOINDEX: {
        const auto order = static_cast<size_t>(wParam);
        // A position out of range is returned unchanged.
        return order < s->m_order.size() ? s->m_order[order] : static_cast<LRESULT>(wParam);
    }
    case HDM_GETORDERARRAY: {
        auto* out = reinterpret_cast<int*>(lParam);
        // wParam is the room in the caller's array; if it is smaller than the number of items,
        // nothing is written.
        if (!out || static_cast<size_t>(wParam) < s->m_order.size())
            return FALSE;
        std::copy(s->m_order.begin(), s->m_order.end(), out);
        return TRUE;
    }
    case HDM_SETORDERARRAY: {
        const auto* in = reinterpret_cast<const int*>(lParam);
        if (!in || static_cast<size_t>(wParam) != s->m_order.size())
            return FALSE;
        // Checked on a sorted copy: a permutation sorts to 0, 1, 2 and so on. {2, 0, 1} passes,
        // while {0, 0, 2} fails at position 1. This protects the rule that each item appears in
        // m_order exactly once.
        std::vector<int> order(in, in + wParam);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < Count(*s); ++i)
            if (sorted[static_cast<size_t>(i)] != i)
                return FALSE; // not a permutation of the indexes
        s->m_order = std::move(order);
        Redraw(hWnd, *s);
        return TRUE;
    }
    case HDM_CREATEDRAGIMAGE: {
        const int index = static_cast<int>(wParam);
        if (!Valid(*s, index))
            return 0;
        return reinterpret_cast<LRESULT>(MakeDragImage(nullptr, -1, TextOf(hWnd, *s, index),
                                                       FontOrDefault(s->m_font), Height(*s)));
    }
    case HDM_SETHOTDIVIDER:
        return -1;
    case HDM_SETBITMAPMARGIN: {
        const int old = s->m_bitmapMargin;
        s->m_bitmapMargin = std::max(0, static_cast<int>(wParam));
        Redraw(hWnd, *s);
        return old;
    }
    case HDM_GETBITMAPMARGIN:
        return s->m_bitmapMargin;
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT:
        return FALSE;
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// The static description is shared by all header windows, while ControlProc passes each call the
// state of its own window.
LRESULT CALLBACK HeaderProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const ControlClass<HeaderState> kClass{
        Handle, [](HWND h, HeaderState& st, HDC hdc) { Paint(h, st, hdc); }, nullptr, nullptr};
    return ControlProc(kClass, hWnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterHeaderClass()
{
    WNDCLASSA wc{};
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all; CS_GLOBALCLASS lets other
    // modules in the process create the control.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = HeaderProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_HEADERA;
    // The result is 0 if registration fails, for example when the class is already registered.
    return RegisterClassA(&wc);
}

} // namespace platform::internal
