/*
 * Lays out, paints and hit-tests the menu bar of a top-level window, and implements the Win32
 * calls that attach a menu or fetch the system menu. A Bar per window, kept in a thread-local map,
 * holds the item rectangles and the hot item. LayoutMenuBar creates that entry and has to run
 * first: painting and hit-testing go through Current, which yields null without an entry and lays
 * the bar out again when the menu's content has changed. SetMenu and DrawMenuBar do not paint
 * themselves but request a new frame. System menus sit in a second map and are built on first
 * request.
 */
#include "MenuBar.h"

#include "../window/WindowState.h"
#include "MenuLoop.h"
#include "MenuState.h"

#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser_mdimenu.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace platform::menu {

namespace {

// A label 30 pixels wide makes an item of 30 + 2 * 7 = 44 pixels.
constexpr int kTextPad = 7;   // on each side of an item's text
constexpr int kSeparator = 6; // a separator on a bar is only a gap
// Last error set by SetMenu and DrawMenuBar when they refuse a child window.
constexpr DWORD kChildHasNoMenu = 1436;

/// What the layout was made of: a bar is measured again only when one of these changed.
struct Signature
{
    UINT type = 0;
    UINT id = 0;
    // Owner-drawn items are identified to their owner by this handle, so a new submenu can mean a
    // new size.
    HMENU subMenu = nullptr;
    HBITMAP bitmap = nullptr;
    ULONG_PTR data = 0;
    // The item's state is left out on purpose: graying, checking or highlighting changes how an
    // item is drawn but not how large it is.
    std::string text;

    // Compares the fields above in turn. An item property that starts to affect Measure or Layout
    // has to be added here and in SignatureOf, or Current will keep stale rectangles.
    bool operator==(const Signature&) const = default;
};

struct Bar
{
    // The menu that laidOut and items were computed from; compared with the window's present menu
    // to notice a swap.
    HMENU menu = nullptr;
    int left = 0, top = 0, width = 0, height = 0; // window coordinates
    // In menu order, as items is, so one index serves the menu, this list and the rectangles.
    std::vector<Signature> laidOut;
    std::vector<RECT> items; // window coordinates
    // Index of the highlighted item, or -1. It refers to the items of menu, so it is reset when
    // another menu is set.
    int hot = -1;
    bool open = false;
};

// Windows live on the thread that made them, and so does what their bars remember.
thread_local std::map<HWND, Bar> t_bars;
// Owns the menus it holds: GetSystemMenu destroys one on revert, ForgetMenuBar when the window
// goes away.
thread_local std::map<HWND, HMENU> t_systemMenus;
// Per thread like the maps, so a tracker replaces the menu loop only for calls made on the thread
// that set it.
thread_local void (*t_tracker)(HWND, int, bool) = nullptr;

// Screens out children and unknown handles, because m_id is read as a menu handle for top-level
// windows alone.
platform::internal::Wnd* TopLevel(HWND hwnd)
{
    platform::internal::Wnd* w = platform::internal::GetWnd(hwnd);
    return w && !w->IsChild() ? w : nullptr;
}

HFONT MenuFont()
{
    // Created on the thread's first use and then shared by measuring and painting, so callers
    // select it but must not delete it.
    thread_local HFONT font = [] {
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        return CreateFontIndirectA(&metrics.lfMenuFont);
    }();
    return font;
}

std::string Label(const std::string& text)
{
    // Cuts at the first tab, so "&Close\tAlt+F4" shows as "&Close" on the bar. Without a tab find
    // gives npos and substr keeps the whole text.
    return text.substr(0, text.find('\t'));
}

/// Small integers in an item's bitmap name the system's own pictures (the MDI child's buttons).
bool IsSystemBitmap(HBITMAP bitmap)
{
    // Null passes this test too, so Measure and PaintMenuBar check that there is a bitmap before
    // they get here.
    return reinterpret_cast<UINT_PTR>(bitmap) <= 11;
}

SIZE BarBitmapSize(HBITMAP bitmap)
{
    if (IsSystemBitmap(bitmap))
        return {GetSystemMetrics(SM_CXMENUSIZE), GetSystemMetrics(SM_CYMENUSIZE)};
    BITMAP bm{};
    // A handle GDI does not recognise counts as an empty picture; its item still gets the 2 pixels
    // of margin that Measure adds.
    if (!GetObjectA(bitmap, sizeof bm, &bm))
        return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

std::vector<Signature> SignatureOf(const Menu& menu)
{
    std::vector<Signature> out;
    out.reserve(menu.items.size());
    // The braces fill Signature by position, so this order must follow the order of its fields.
    for (const Item& item : menu.items)
        out.push_back({item.type, item.id, item.subMenu, item.bitmap, item.data, item.text});
    return out;
}

SIZE Measure(HWND hwnd, HMENU hmenu, const Item& item, HDC dc)
{
    // Zero height is enough, since Layout gives a row at least the standard menu height.
    if (item.type & MFT_SEPARATOR)
        return {kSeparator, 0};
    if (item.type & MFT_OWNERDRAW) {
        // The owner fills in width and height, which start at 0; an owner that does not answer
        // gets an item without width.
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, item.id, 0, 0, item.data};
        // An item that opens a submenu is named by the submenu's handle instead of its id.
        // PaintMenuBar does the same, so the owner sees one identity in both messages.
        if (item.subMenu)
            mis.itemID = static_cast<UINT>(reinterpret_cast<UINT_PTR>(item.subMenu));
        SendMessageA(hwnd, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        (void)hmenu;
        return {static_cast<LONG>(mis.itemWidth), static_cast<LONG>(mis.itemHeight)};
    }
    // The same condition picks the bitmap branch in PaintMenuBar; the two must agree or an item is
    // drawn in a space measured for something else.
    if (HBITMAP bitmap = item.bitmap; bitmap && (item.type & MFT_BITMAP || item.text.empty())) {
        SIZE size = BarBitmapSize(bitmap);
        // One pixel on each side, matching the r.left + 1 at which the bitmap is drawn.
        return {size.cx + 2, size.cy};
    }
    const std::string label = Label(item.text);
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and only grows r to the text, using the font Layout selected into
    // dc.
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return {r.right - r.left + 2 * kTextPad, r.bottom - r.top};
}

/// Places the items in rows; the height is that of all rows.
void Layout(HWND hwnd, Bar& bar, const Menu& menu)
{
    bar.items.assign(menu.items.size(), RECT{});
    bar.laidOut = SignatureOf(menu);
    const int rowMin = GetSystemMetrics(SM_CYMENU);
    const int right = bar.left + std::max(bar.width, 0);
    HDC dc = GetDC(hwnd);
    // Text is measured in the DC's current font, so it has to be the one painting uses. The old
    // font goes back before the DC is released.
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    std::vector<SIZE> sizes;
    for (const Item& item : menu.items)
        sizes.push_back(Measure(hwnd, bar.menu, item, dc));
    SelectObject(dc, oldFont);
    ReleaseDC(hwnd, dc);

    int y = bar.top;
    size_t first = 0;
    // The second condition lets an empty menu enter the loop once. With items, first has moved
    // past 0 after one row, so the first condition decides alone.
    while (first < menu.items.size() || first == 0) {
        // One row: items until the width runs out or an item asks for a new row.
        size_t end = first;
        int x = bar.left;
        int height = rowMin;
        // One past the last index means that this row has no right-justified item yet.
        size_t justify = menu.items.size();
        while (end < menu.items.size()) {
            const Item& item = menu.items[end];
            const SIZE size = sizes[end];
            const bool breaks = (item.type & (MFT_MENUBARBREAK | MFT_MENUBREAK)) != 0;
            // The first item of a row is placed whatever its width or break flag, so each pass
            // takes at least one item and the loop ends. With left 4 and width 100, right is 104:
            // widths 60, 50 and 30 put the first item at 4 to 64, and as 64 + 50 passes 104, the
            // other two go to a second row.
            if (end > first && (breaks || x + size.cx > right))
                break;
            if ((item.type & MFT_RIGHTJUSTIFY) && justify == menu.items.size())
                justify = end;
            // The bottom is provisional, because the row's height is known only after its tallest
            // item.
            bar.items[end] = {x, y, x + size.cx, y};
            x += size.cx;
            height = std::max<int>(height, size.cy);
            ++end;
        }
        // The first right-justified item takes the rest of its row along. In a bar from 0 to 100
        // with items at 0 to 30 and 30 to 50, justifying the second shifts it by 50 to 80 to 100.
        // The max keeps an overfull row from moving left.
        if (justify < end) {
            const int shift = std::max<int>(0, right - bar.items[end - 1].right);
            for (size_t i = justify; i < end; ++i) {
                bar.items[i].left += shift;
                bar.items[i].right += shift;
            }
        }
        for (size_t i = first; i < end; ++i)
            bar.items[i].bottom = y + height;
        y += height;
        if (end == first)
            break; // an empty menu still shows one row
        first = end;
    }
    bar.height = y - bar.top;
}

/// The bar of hwnd laid out for its current items, or null without one.
Bar* Current(HWND hwnd)
{
    HMENU hmenu = BarMenu(hwnd);
    Menu* menu = hmenu ? FromHandle(hmenu) : nullptr;
    auto it = t_bars.find(hwnd);
    // Without an entry there is no position or width to lay out in; LayoutMenuBar supplies those.
    if (!menu || it == t_bars.end())
        return nullptr;
    Bar& bar = it->second;
    // Signatures are rebuilt and compared on each call, so a menu edited since the last layout
    // gets new rectangles before anyone paints or hit-tests with them. Position and width stay as
    // LayoutMenuBar last set them.
    if (bar.menu != hmenu || bar.laidOut != SignatureOf(*menu)) {
        bar.menu = hmenu;
        Layout(hwnd, bar, *menu);
    }
    return &bar;
}

// Translates menu state flags into the ODS_ flags that owners expect in WM_DRAWITEM. The highlight
// comes from the bar's hot index, not from the item's own state.
UINT DrawState(const Item& item, bool hot)
{
    UINT state = hot ? ODS_SELECTED : 0;
    if (item.state & MF_GRAYED)
        state |= ODS_GRAYED;
    if (item.state & MF_DISABLED)
        state |= ODS_DISABLED;
    if (item.state & MFS_CHECKED)
        state |= ODS_CHECKED;
    return state;
}

void DrawItemText(HDC dc, const Item& item, RECT r, bool hot)
{
    const std::string label = Label(item.text);
    const UINT format = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
    const bool grayed = (item.state & MF_GRAYED) != 0;
    // On the highlight the light copy is left out and the gray text is drawn alone.
    if (grayed && !hot) {
        // The embossed look: a light copy one pixel down and right under the gray text.
        RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &shadow, format);
    }
    SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT
                                 : hot  ? COLOR_HIGHLIGHTTEXT
                                        : COLOR_MENUTEXT));
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &r, format);
}

void DrawSystemBitmap(HDC dc, const Item& item, const RECT& r)
{
    const SIZE size = BarBitmapSize(item.bitmap);
    // Centred vertically: a picture 15 high in an item 19 high starts 2 pixels down.
    RECT box{r.left + 1, r.top + (r.bottom - r.top - size.cy) / 2, 0, 0};
    box.right = box.left + size.cx;
    box.bottom = box.top + size.cy;
    const UINT disabled = (item.state & MFS_GRAYED) ? DFCS_INACTIVE : 0;
    if (item.bitmap == HBMMENU_SYSTEM) {
        // For this picture the item's data is read as the handle of the window whose icon is
        // shown.
        HWND owner = reinterpret_cast<HWND>(item.data);
        HICON icon = nullptr;
        // The window may be gone while the item still names it. Its small class icon is preferred
        // and the large one is the fallback.
        if (IsWindow(owner)) {
            icon = reinterpret_cast<HICON>(GetClassLongPtrA(owner, GCLP_HICONSM));
            if (!icon)
                icon = reinterpret_cast<HICON>(GetClassLongPtrA(owner, GCLP_HICON));
        }
        const int side = std::min<int>(16, std::min(size.cx, size.cy));
        const int x = box.left + (size.cx - side) / 2, y = box.top + (size.cy - side) / 2;
        // A failed draw falls through to the substitute picture, just as a missing icon does.
        if (icon && DrawIconEx(dc, x, y, icon, side, side, 0, nullptr, DI_NORMAL))
            return;
        // A window without an icon shows a small document window.
        RECT page{x + 1, y + 1, x + side - 1, y + side - 1};
        FillRect(dc, &page, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &page, GetSysColorBrush(COLOR_WINDOWFRAME));
        RECT caption{page.left, page.top, page.right, page.top + 4};
        FillRect(dc, &caption, GetSysColorBrush(COLOR_ACTIVECAPTION));
        return;
    }
    // Values without a caption glyph draw nothing, though Measure has given them the size of a
    // menu button.
    UINT glyph = 0;
    if (item.bitmap == HBMMENU_MBAR_RESTORE)
        glyph = DFCS_CAPTIONRESTORE;
    else if (item.bitmap == HBMMENU_MBAR_MINIMIZE || item.bitmap == HBMMENU_MBAR_MINIMIZE_D)
        glyph = DFCS_CAPTIONMIN;
    else if (item.bitmap == HBMMENU_MBAR_CLOSE || item.bitmap == HBMMENU_MBAR_CLOSE_D)
        glyph = DFCS_CAPTIONCLOSE;
    else
        return;
    // Disabled look can come from the picture itself or from the item's state; the two are
    // combined in the draw call.
    if (item.bitmap == HBMMENU_MBAR_MINIMIZE_D || item.bitmap == HBMMENU_MBAR_CLOSE_D)
        glyph |= DFCS_INACTIVE;
    box = {box.left + 1, box.top + 2, box.right - 1, box.bottom - 2};
    DrawFrameControl(dc, &box, DFC_CAPTION, glyph | disabled);
}

void DrawItemBitmap(HDC dc, const Item& item, const RECT& r)
{
    const HBITMAP bitmap = item.bitmap;
    if (IsSystemBitmap(bitmap)) {
        DrawSystemBitmap(dc, item, r);
        return;
    }
    const SIZE size = BarBitmapSize(bitmap);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(dc, r.left + 1, r.top + (r.bottom - r.top - size.cy) / 2, size.cx, size.cy, source, 0, 0,
           SRCCOPY);
    // A bitmap can be selected into one DC at a time, so it is taken out again for its owner to
    // use elsewhere.
    SelectObject(source, old);
    DeleteDC(source);
}

HMENU MakeSystemMenu()
{
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenuA(menu, MF_STRING, SC_MOVE, "&Move");
    AppendMenuA(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    // FALSE makes the second argument a command id rather than a position. GetSystemMenu finds the
    // items by the same ids when it sets their states.
    SetMenuDefaultItem(menu, SC_CLOSE, FALSE);
    return menu;
}

} // namespace

HMENU BarMenu(HWND hwnd)
{
    platform::internal::Wnd* w = TopLevel(hwnd);
    if (!w || !w->m_id)
        return nullptr;
    auto hmenu = reinterpret_cast<HMENU>(w->m_id);
    // A stored handle that no longer resolves to a menu counts as no bar, so callers need not test
    // it again.
    return FromHandle(hmenu) ? hmenu : nullptr;
}

int LayoutMenuBar(HWND hwnd, int left, int top, int width)
{
    HMENU hmenu = BarMenu(hwnd);
    Menu* menu = hmenu ? FromHandle(hmenu) : nullptr;
    if (!menu) {
        // Dropping the entry also makes Current return null until a menu is laid out again.
        t_bars.erase(hwnd);
        return 0;
    }
    Bar& bar = t_bars[hwnd];
    // The hot index survives a new layout of the same menu, such as after a resize, but means
    // nothing in a different one.
    if (bar.menu != hmenu)
        bar.hot = -1, bar.open = false;
    bar.menu = hmenu;
    bar.left = left;
    bar.top = top;
    bar.width = width;
    // Runs without comparing signatures, since they do not cover the position and width that may
    // just have changed.
    Layout(hwnd, bar, *menu);
    return bar.height;
}

void PaintMenuBar(HWND hwnd)
{
    Bar* bar = Current(hwnd);
    if (!bar)
        return;
    const Menu* menu = FromHandle(bar->menu);
    // The window DC has its origin at the window's corner, the coordinates in which the rectangles
    // are stored.
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    // One restore at the end undoes the clip, font, background mode and text colours set below.
    const int saved = SaveDC(dc);
    RECT all{bar->left, bar->top, bar->left + bar->width, bar->top + bar->height};
    // Keeps items that are wider or lower than the bar from painting over the rest of the frame.
    IntersectClipRect(dc, all.left, all.top, all.right, all.bottom);
    FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
    SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    const HMENU hmenu = bar->menu;
    // Copied before any message is sent: a WM_DRAWITEM handler may call back into these functions,
    // which can replace the vector or erase the Bar.
    const std::vector<RECT> rects = bar->items;
    const int hotItem = bar->hot;
    for (size_t i = 0; i < menu->items.size() && i < rects.size(); ++i) {
        const Item item = menu->items[i]; // a copy: WM_DRAWITEM may change the menu
        const RECT r = rects[i];
        const bool hot = static_cast<int>(i) == hotItem;
        if (item.type & MFT_SEPARATOR)
            continue;
        if (item.type & MFT_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_MENU;
            dis.itemID = item.subMenu ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(item.subMenu))
                                      : item.id;
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = DrawState(item, hot);
            dis.hwndItem = reinterpret_cast<HWND>(hmenu);
            dis.hDC = dc;
            dis.rcItem = r;
            dis.itemData = item.data;
            // Gives the owner a DC whose changes to font, colours or clip are undone before the
            // next item.
            const int inner = SaveDC(dc);
            SendMessageA(hwnd, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            if (!IsWindow(hwnd))
                return;
            RestoreDC(dc, inner);
            continue;
        }
        if (hot)
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        if (HBITMAP bitmap = item.bitmap; bitmap && (item.type & MFT_BITMAP || item.text.empty()))
            DrawItemBitmap(dc, item, r);
        else
            DrawItemText(dc, item, r, hot);
    }
    RestoreDC(dc, saved);
    ReleaseDC(hwnd, dc);
}

bool MenuBarContains(HWND hwnd, int x, int y)
{
    // The right and bottom edges lie outside: a bar at left 4 and width 100 covers x from 4 to
    // 103.
    const Bar* bar = Current(hwnd);
    return bar && x >= bar->left && x < bar->left + bar->width && y >= bar->top
           && y < bar->top + bar->height;
}

std::vector<RECT> MenuBarItemRects(HWND hwnd)
{
    const Bar* bar = Current(hwnd);
    platform::internal::Wnd* w = TopLevel(hwnd);
    if (!bar || !w)
        return {};
    // Stored rectangles are relative to the window, so moving the window needs no new layout, just
    // a fresh origin here.
    const POINT origin = platform::internal::WindowOrigin(*w);
    std::vector<RECT> out = bar->items;
    for (RECT& r : out)
        r = {r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
    return out;
}

int MenuBarItemAt(HWND hwnd, POINT screen)
{
    const std::vector<RECT> rects = MenuBarItemRects(hwnd);
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        // Half-open edges give a point on the border between two neighbours to the right-hand one.
        if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

int MenuBarMnemonicItem(HWND hwnd, char32_t ch)
{
    const Menu* menu = FromHandle(BarMenu(hwnd));
    if (!menu || !ch)
        return -1;
    // Folds ASCII letters only, so 'F' is compared as 'f'. The range test also keeps the argument
    // within what std::tolower accepts.
    const char32_t lower =
        ch < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(ch))) : ch;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const Item& item = menu->items[i];
        // Separators and owner-drawn items are passed over. When two items share a mnemonic, the
        // first one wins.
        if (!(item.type & (MFT_SEPARATOR | MFT_OWNERDRAW)) && Mnemonic(item.text) == lower)
            return static_cast<int>(i);
    }
    return -1;
}

void SetMenuBarHot(HWND hwnd, int hot, bool open)
{
    Bar* bar = Current(hwnd);
    if (!bar)
        return;
    // An index past the end is treated like -1, and a bar without a hot item cannot be open.
    if (hot < 0 || hot >= static_cast<int>(bar->items.size()))
        hot = -1;
    // Returning when nothing changes spares a repaint, and with it the owner's WM_DRAWITEM
    // messages, on repeated calls.
    if (bar->hot == hot && bar->open == (open && hot >= 0))
        return;
    bar->hot = hot;
    bar->open = open && hot >= 0;
    if (IsWindowVisible(hwnd))
        PaintMenuBar(hwnd);
}

void OpenMenuBar(HWND hwnd, int item, bool keyboard)
{
    if (t_tracker)
        t_tracker(hwnd, item, keyboard);
    else
        TrackMenuBar(hwnd, item, keyboard);
}

void SetMenuBarTracker(void (*tracker)(HWND hwnd, int item, bool keyboard))
{
    t_tracker = tracker;
}

void ForgetMenuBar(HWND hwnd)
{
    t_bars.erase(hwnd);
    // The system menu belongs to the map and is destroyed with its entry. The menu on the bar is
    // not destroyed here; only its layout is dropped.
    if (auto it = t_systemMenus.find(hwnd); it != t_systemMenus.end()) {
        DestroyMenu(it->second);
        t_systemMenus.erase(it);
    }
}

} // namespace platform::menu

using namespace platform::menu;

HMENU GetMenu(HWND hWnd)
{
    // Hands back the handle as stored, without the lookup that BarMenu makes.
    return TopLevel(hWnd) ? reinterpret_cast<HMENU>(platform::internal::GetWnd(hWnd)->m_id)
                          : nullptr;
}

BOOL SetMenu(HWND hWnd, HMENU hMenu)
{
    platform::internal::Wnd* w = platform::internal::GetWnd(hWnd);
    if (!w)
        return FALSE;
    if (w->IsChild()) {
        SetLastError(kChildHasNoMenu);
        return FALSE;
    }
    // An unknown handle is refused before anything changes, so the present menu stays. Null is
    // accepted and removes the bar.
    if (hMenu && !FromHandle(hMenu))
        return FALSE;
    // The menu replaced is not destroyed here and remains the caller's to reuse or destroy.
    w->m_id = reinterpret_cast<LONG_PTR>(hMenu);
    // The hot index counted items of the previous menu.
    if (auto it = t_bars.find(hWnd); it != t_bars.end())
        it->second.hot = -1, it->second.open = false;
    // The bar's height comes out of WM_NCCALCSIZE, so the frame is computed again.
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL DrawMenuBar(HWND hWnd)
{
    platform::internal::Wnd* w = platform::internal::GetWnd(hWnd);
    if (!w)
        return FALSE;
    if (w->IsChild()) {
        SetLastError(kChildHasNoMenu);
        return FALSE;
    }
    // Recomputes the frame instead of just repainting, because added or removed items can change
    // the number of rows and so the bar's height.
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

int MenuItemFromPoint(HWND hWnd, HMENU hMenu, POINT ptScreen)
{
    // A popup's handle, or a menu belonging to another window, gives -1 even when the point lies
    // on this bar.
    if (!hWnd || !hMenu || hMenu != BarMenu(hWnd))
        return -1;
    return MenuBarItemAt(hWnd, ptScreen);
}

HMENU GetSystemMenu(HWND hWnd, BOOL bRevert)
{
    platform::internal::Wnd* w = platform::internal::GetWnd(hWnd);
    if (!w || !(w->m_style & WS_SYSMENU))
        return nullptr;
    auto it = t_systemMenus.find(hWnd);
    // Reverting discards the menu with whatever the program added to it and returns null; the next
    // call without bRevert builds a new one.
    if (bRevert) {
        if (it != t_systemMenus.end()) {
            DestroyMenu(it->second);
            t_systemMenus.erase(it);
        }
        return nullptr;
    }
    // The program can destroy the menu through the handle it was given, so a dead one is replaced.
    // insert_or_assign overwrites the stale entry.
    if (it == t_systemMenus.end() || !IsMenu(it->second))
        it = t_systemMenus.insert_or_assign(hWnd, MakeSystemMenu()).first;
    // The states follow the window, as the commands would act on it now.
    const DWORD style = w->m_style;
    HMENU menu = it->second;
    // For a maximized window Restore is enabled while Move, Size and Maximize are gray. For a
    // minimized one Restore and Move are enabled while Size and Minimize are gray.
    const bool sized = (style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
    EnableMenuItem(menu, SC_RESTORE, sized ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, SC_MOVE, (style & WS_MAXIMIZE) ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(menu, SC_SIZE, (style & WS_THICKFRAME) && !sized ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, SC_MINIMIZE,
                   (style & WS_MINIMIZEBOX) && !(style & WS_MINIMIZE) ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, SC_MAXIMIZE,
                   (style & WS_MAXIMIZEBOX) && !(style & WS_MAXIMIZE) ? MF_ENABLED : MF_GRAYED);
    return menu;
}
