/*
 * Runs menus modally. A Loop takes the capture for its owner window, pulls the thread's messages
 * itself and turns keys and mouse events into selections, opened submenus and finally one chosen
 * command. Open popups form a stack, outermost first, and a level is an index into it, with the
 * bar at -1. Loops nest through a thread-local chain, so painting and rectangle queries can find
 * popups of outer loops. Nearly every notification to the owner can run code that ends the loop or
 * changes the stack, so state is read again after sending. Begin must be matched by Finish, which
 * closes the popups and posts the result.
 */
#include "MenuLoop.h"

#include "MenuBar.h"
#include "MenuDraw.h"
#include "MenuState.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <platform/Text.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace platform::menu {

namespace {

constexpr UINT_PTR kOpenTimer = 0x4D4F; // on a popup window: open or close a submenu on hover
// Being -1 is relied on: level + 1 is then popup 0, and Current() yields this value by itself when
// the popup stack is empty.
constexpr int kBar = -1;                // the level of the menu bar
constexpr int kNowhere = -2;            // a hit outside every menu

// Half-open test: the right and bottom edges belong to the neighbour, so a point on the border of
// two adjoining items hits just one of them.
bool Inside(const RECT& r, POINT pt)
{
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

// Rectangles that merely touch do not overlap, so a popup placed exactly at the edge of the
// excluded area is left where it is.
bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Uses the whole monitor, not its work area, and the nearest one when the point is on none. The
// primary screen's size is the fallback if the query fails.
RECT ScreenAround(POINT pt)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &info))
        return info.rcMonitor;
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

/// One axis of a popup's placement: at pos, or at alt (the popup flipped about the point) when
/// pos would leave [lo, hi) and alt does not, else kept inside as far as it fits.
int FitAxis(int pos, int size, int alt, int lo, int hi)
{
    auto fits = [&](int p) { return p >= lo && p + size <= hi; };
    if (!fits(pos) && fits(alt))
        return alt;
    // With [0, 1000), size 200 and pos 900, an alt of 700 is taken above because 700 + 200 fits.
    // If alt does not fit either, pos becomes 800. A popup larger than the range starts at lo, so
    // its beginning stays visible and its end is cut off.
    return std::max(lo, std::min(pos, hi - size));
}

/// Where a popup of the given size goes for TrackPopupMenuEx's point, flags and exclusion.
POINT PlaceTop(SIZE size, int x, int y, UINT flags, const RECT* exclude)
{
    const RECT screen = ScreenAround({x, y});
    int left = x;
    if (flags & TPM_CENTERALIGN)
        left = x - size.cx / 2;
    else if (flags & TPM_RIGHTALIGN)
        left = x - size.cx;
    int top = y;
    if (flags & TPM_VCENTERALIGN)
        top = y - size.cy / 2;
    else if (flags & TPM_BOTTOMALIGN)
        top = y - size.cy;
    // The alternative is the opposite side of the point: a popup that starts at x flips to end
    // there, and a right-aligned or centred one moves to start there.
    left = FitAxis(left, size.cx, left == x ? x - size.cx : x, screen.left, screen.right);
    top = FitAxis(top, size.cy, top == y ? y - size.cy : y, screen.top, screen.bottom);
    if (exclude) {
        RECT placed{left, top, left + size.cx, top + size.cy};
        // Fitting to the screen can push the popup over the excluded area. With an area from 500
        // to 520, a popup 200 high at y 520 and a screen ending at 600, FitAxis gives 320, which
        // covers the area; 520 + 200 does not fit below, so the popup goes above, at 500 - 200 =
        // 300.
        if (Overlap(placed, *exclude)) {
            if (flags & TPM_VERTICAL) {
                top = exclude->bottom + size.cy <= screen.bottom ? exclude->bottom
                                                                 : exclude->top - size.cy;
                top = std::max<int>(top, screen.top);
            } else {
                left = exclude->right + size.cx <= screen.right ? exclude->right
                                                                : exclude->left - size.cx;
                left = std::max<int>(left, screen.left);
            }
        }
    }
    return {left, top};
}

/// A submenu goes to the right of its item in the parent, or to the left where the screen ends.
POINT PlaceSub(SIZE size, const RECT& parent, const RECT& item)
{
    const RECT screen = ScreenAround({item.right, item.top});
    // The two frames overlap by kPopupFrame. For a parent from 200 to 400 and a submenu 150 wide,
    // left is 397; if the screen ends at 500 that is too far, and the submenu goes left to 200 -
    // 150 + 3 = 53.
    int left = parent.right - kPopupFrame;
    if (left + size.cx > screen.right)
        left = parent.left - size.cx + kPopupFrame;
    left = std::max<int>(left, screen.left);
    // Moved up by the frame's width, so that the first item of the submenu, not its frame, lines
    // up with the item that opened it.
    int top = item.top - kPopupFrame;
    if (top + size.cy > screen.bottom)
        top = screen.bottom - size.cy;
    // Applied last, so a popup taller than the screen keeps its top visible and loses its bottom.
    top = std::max<int>(top, screen.top);
    return {left, top};
}

bool IsSeparator(const Item& item)
{
    return (item.type & MFT_SEPARATOR) != 0;
}

bool IsEnabled(const Item& item)
{
    return !(item.state & (MF_GRAYED | MF_DISABLED));
}

// Declared ahead because Loop creates windows of this class, while the window procedure it
// registers needs the complete Loop.
const char* PopupClass();

// One open popup window and the menu it shows. The selection is kept both here and as MFS_HILITE
// in the menu's item, since painting reads the item state; Select and CloseFrom keep the two in
// step.
struct Popup
{
    HMENU menu = nullptr;
    HWND hwnd = nullptr;
    PopupLayout layout;
    int selected = -1;
    int parentItem = -1; // the item of the level above that opened it
    bool system = false; // the window's system menu
};

// One modal run over a menu bar or a popup menu, meant to live on the stack of the function that
// starts it. m_ended is the single exit signal: handlers set it and unwind, and Run, Show and Open
// test it after calls that may have reached the owner.
class Loop
{
public:
    Loop(HWND owner, UINT flags, bool bar)
        : m_owner(owner)
        , m_flags(flags)
        , m_bar(bar)
        , m_notify(bar || !(flags & TPM_NONOTIFY))
        , m_outer(t_innermost)
    {
        t_innermost = this;
    }

    ~Loop()
    {
        // Closing sends messages, so it happens while this loop is still the innermost one. After
        // a normal Finish no popups are left and nothing is sent.
        CloseFrom(0);
        t_innermost = m_outer;
    }

    static Loop* Innermost() { return t_innermost; }

    /// Runs the loop of a popup menu; the chosen command or 0.
    UINT RunPopup(HMENU menu, int x, int y, const RECT* exclude)
    {
        Begin(menu);
        // The owner may already have ended the loop while handling the messages from Begin. Finish
        // still runs, so the owner gets its WM_EXITMENULOOP and the capture is given back.
        if (!m_ended && OpenTop(menu, x, y, exclude))
            Run();
        return Finish();
    }

    UINT RunBar(HMENU bar, int item, bool keyboard)
    {
        m_barMenu = bar;
        Begin(bar);
        const int count = GetMenuItemCount(bar);
        if (!m_ended && count > 0) {
            if (item < 0 || item >= count) {
                // No valid item was given: the first one is highlighted and nothing opens until a
                // key or click asks for it.
                Select(kBar, 0, false);
            } else if (keyboard) {
                // A mnemonic: a bar item without a popup runs its command at once.
                Execute(kBar, item, false);
            } else {
                Select(kBar, item, true);
                if (const Item* it = ItemAt(kBar, item); it && it->subMenu)
                    Open(kBar, false);
            }
            Run();
        }
        return Finish();
    }

    // Sets only the flag, so it can be called from a message handler deep inside the loop. Popups
    // are closed later, when control is back in Finish.
    void Cancel() { m_ended = true; }

    bool ItemRect(HMENU menu, UINT index, RECT* rect) const
    {
        for (const Popup& p : m_popups) {
            if (p.menu != menu || index >= p.layout.items.size())
                continue;
            RECT window{};
            GetWindowRect(p.hwnd, &window);
            // Layout rectangles are relative to the window, and the popup has no non-client area,
            // so adding the window's corner gives screen coordinates.
            const RECT& r = p.layout.items[index];
            *rect = {window.left + r.left, window.top + r.top, window.left + r.right,
                     window.top + r.bottom};
            return true;
        }
        return false;
    }

    // Searches outer loops too, since a popup of an outer loop can need painting while an inner
    // one runs. The returned popup points into the loop's vector and is good only until a popup
    // opens or closes; it is left unset when null is returned.
    static Loop* OfWindow(HWND hwnd, const Popup** popup)
    {
        for (Loop* loop = t_innermost; loop; loop = loop->m_outer)
            for (const Popup& p : loop->m_popups)
                if (p.hwnd == hwnd) {
                    *popup = &p;
                    return loop;
                }
        return nullptr;
    }

    void Paint(const Popup& popup, HDC dc) const
    {
        // Copies: the owner's WM_DRAWITEM may open or close popups.
        const HMENU menu = popup.menu;
        const PopupLayout layout = popup.layout;
        PaintPopup(dc, menu, layout, m_owner);
    }

    static bool FindItemRect(HMENU menu, UINT index, RECT* rect)
    {
        for (const Loop* loop = t_innermost; loop; loop = loop->m_outer)
            if (loop->ItemRect(menu, index, rect))
                return true;
        return false;
    }

private:
    // The owner may be destroyed while the loop runs, so it is checked for each message. With
    // TPM_NONOTIFY nothing is sent from here; a bar loop always notifies.
    void Send(UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (m_notify && IsWindow(m_owner))
            SendMessageA(m_owner, msg, wParam, lParam);
    }

    void Begin(HMENU menu)
    {
        // Remembered before it is replaced, so that a nested loop can hand the capture back to the
        // outer one in Finish.
        m_oldCapture = GetCapture();
        SetCapture(m_owner);
        Send(WM_ENTERMENULOOP, m_bar ? FALSE : TRUE, 0);
        Send(WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    }

    UINT Finish()
    {
        // Must come before CloseFrom: the timer belongs to a popup's window and is looked up
        // through the popup stack.
        KillOpenTimer();
        CloseFrom(0);
        if (m_bar) {
            SetHilite(kBar, m_barHot, false);
            if (IsWindow(m_owner))
                SetMenuBarHot(m_owner, -1, false);
        }
        if (GetCapture() == m_owner)
            ReleaseCapture();
        // Only a nested loop restores the earlier capture, because the outer loop still needs the
        // mouse messages. An outermost loop just releases it.
        if (m_outer && m_oldCapture && IsWindow(m_oldCapture))
            SetCapture(m_oldCapture);
        Send(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        Send(WM_EXITMENULOOP, m_bar ? FALSE : TRUE, 0);
        // Run removed WM_QUIT from the queue, so it is posted again with its exit code; otherwise
        // the message loop outside would never learn of it.
        if (m_quit)
            PostQuitMessage(m_quitCode);
        if (!m_chosen || !IsWindow(m_owner))
            return m_chosen;
        // The command is posted, not sent, so the owner handles it after the menu is closed and
        // this call has unwound. A popup started with TPM_RETURNCMD or TPM_NONOTIFY posts nothing.
        if (m_bar)
            PostMessageA(m_owner, m_chosenSystem ? WM_SYSCOMMAND : WM_COMMAND, m_chosen, 0);
        else if (!(m_flags & (TPM_RETURNCMD | TPM_NONOTIFY)))
            PostMessageA(m_owner, WM_COMMAND, MAKEWPARAM(m_chosen, 0), 0);
        return m_chosen;
    }

    void Run()
    {
        while (!m_ended) {
            if (!IsWindow(m_owner))
                break;
            MSG msg;
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                HWND idle = m_popups.empty() ? m_owner : m_popups.back().hwnd;
                Send(WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(idle));
                // The owner's WM_ENTERIDLE handler may have ended the loop or left messages in the
                // queue, so both are checked before blocking. PM_NOREMOVE leaves the message for
                // the next round.
                if (!m_ended && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
                    WaitMessage();
                continue;
            }
            if (msg.message == WM_QUIT) {
                // The loop outside gets it again.
                m_quit = true;
                m_quitCode = static_cast<int>(msg.wParam);
                break;
            }
            // A message hook may claim the message for itself; it is then neither handled nor
            // dispatched here.
            if (CallMsgFilterA(&msg, MSGF_MENU))
                continue;
            if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
                OnKey(msg);
            } else if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
                OnMouse(msg);
            } else if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCXBUTTONDBLCLK) {
                // Non-client mouse messages are treated like client ones. Hit testing uses the
                // screen position in msg.pt, so the window that received the message does not
                // matter.
                OnMouse(msg);
            } else if (msg.message == WM_TIMER && msg.wParam == kOpenTimer
                       && IsPopupWindow(msg.hwnd)) {
                // Handled here instead of dispatched: the timer was set without a callback, and
                // PopupProc has no case for it.
                OnOpenTimer();
            } else {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            // A dispatched message may have destroyed popup windows, so the stack is cleaned
            // before the next message relies on it.
            PruneDestroyedPopups();
        }
    }

    // Levels and items

    HMENU MenuAt(int level) const
    {
        if (level == kBar)
            return m_barMenu;
        return level >= 0 && static_cast<size_t>(level) < m_popups.size()
                   ? m_popups[static_cast<size_t>(level)].menu
                   : nullptr;
    }

    // Unlike MenuAt, this does not check a popup level: the caller must pass kBar or a level that
    // is open.
    int SelectedAt(int level) const
    {
        if (level == kBar)
            return m_barHot;
        return m_popups[static_cast<size_t>(level)].selected;
    }

    /// The item, or null; good until the next message goes out.
    Item* ItemAt(int level, int index) const
    {
        Menu* menu = FromHandle(MenuAt(level));
        if (!menu || index < 0 || static_cast<size_t>(index) >= menu->items.size())
            return nullptr;
        return &menu->items[static_cast<size_t>(index)];
    }

    int ItemCount(int level) const
    {
        const Menu* menu = FromHandle(MenuAt(level));
        return menu ? static_cast<int>(menu->items.size()) : 0;
    }

    /// The innermost level: the last popup, or the bar when none is open.
    int Current() const { return static_cast<int>(m_popups.size()) - 1; }

    /// The owner's system menu gets MF_SYSMENU and fSystemMenu in the notifications.
    bool IsSystemMenu(HMENU menu) const
    {
        const LONG style = GetWindowLongA(m_owner, GWL_STYLE);
        return menu && (style & WS_SYSMENU) && !(style & WS_CHILD)
               && menu == GetSystemMenu(m_owner, FALSE);
    }

    bool IsSystemAt(int level) const
    {
        return level >= 0 && level <= Current() && m_popups[static_cast<size_t>(level)].system;
    }

    bool IsPopupWindow(HWND hwnd) const
    {
        for (const Popup& p : m_popups)
            if (p.hwnd == hwnd)
                return true;
        return false;
    }

    void SetHilite(int level, int index, bool on)
    {
        if (Item* item = ItemAt(level, index))
            item->state = on ? (item->state | MFS_HILITE) : (item->state & ~MFS_HILITE);
    }

    void RepaintItem(int level, int index)
    {
        if (level == kBar || index < 0)
            return;
        // The item is drawn directly rather than invalidated, so the highlight changes at once and
        // owner-drawn items receive ODA_SELECT instead of a whole redraw.
        const Popup& p = m_popups[static_cast<size_t>(level)];
        if (!IsWindow(p.hwnd))
            return;
        // Copies: the owner's WM_DRAWITEM may open or close popups.
        const HWND hwnd = p.hwnd;
        const HMENU menu = p.menu;
        const PopupLayout layout = p.layout;
        HDC dc = GetDC(hwnd);
        PaintPopupItem(dc, menu, layout, index, ODA_SELECT, m_owner);
        ReleaseDC(hwnd, dc);
    }

    // The one place where a selection changes: it moves MFS_HILITE, repaints the old and new items
    // and tells the owner. An index of -1 clears the selection, and an index past the end is
    // treated the same way.
    void Select(int level, int index, bool mouse)
    {
        if (level != kBar && (level < 0 || level > Current()))
            return;
        const int old = SelectedAt(level);
        // Mouse moves within one item end here, so the owner does not get a WM_MENUSELECT for each
        // of them.
        if (old == index)
            return;
        if (index >= ItemCount(level))
            index = -1;
        // The states change before any painting, because the painter takes the highlight from the
        // item's state.
        SetHilite(level, old, false);
        SetHilite(level, index, true);
        if (level == kBar) {
            m_barHot = index;
            SetMenuBarHot(m_owner, index, Current() >= 0);
        } else {
            m_popups[static_cast<size_t>(level)].selected = index;
            RepaintItem(level, old);
            RepaintItem(level, index);
        }
        NotifySelect(level, index, mouse);
    }

    void NotifySelect(int level, int index, bool mouse)
    {
        const Item* item = ItemAt(level, index);
        if (!item)
            return;
        // Type and state are cut to 16 bits because the flags travel in the high word of wParam.
        UINT flags = ((item->type | item->state) & 0xFFFF) | MF_HILITE;
        if (item->subMenu)
            flags |= MF_POPUP;
        if (mouse)
            flags |= MF_MOUSESELECT;
        if (IsSystemAt(level))
            flags |= MF_SYSMENU;
        // WM_MENUSELECT identifies an item with a submenu by its position and a command by its id.
        const UINT what = item->subMenu ? static_cast<UINT>(index) : item->id;
        Send(WM_MENUSELECT, MAKEWPARAM(what, flags), reinterpret_cast<LPARAM>(MenuAt(level)));
    }

    bool Show(HMENU menu, int parentItem, bool system, const std::function<POINT(SIZE)>& place)
    {
        Popup popup;
        popup.menu = menu;
        popup.parentItem = parentItem;
        popup.system = system;
        popup.layout = LayoutPopup(menu, m_owner);
        // Measuring owner-drawn items calls the owner, which may have ended the loop or destroyed
        // the menu meanwhile.
        if (m_ended || !FromHandle(menu))
            return false;
        const POINT at = place(popup.layout.size);
        HWND top = m_owner;
        // Climbs from a child window to its top-level window, which becomes the popup's owner
        // window.
        while (top && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD))
            top = GetParent(top);
        popup.hwnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                     PopupClass(), "", WS_POPUP, at.x, at.y, popup.layout.size.cx,
                                     popup.layout.size.cy, top, nullptr, nullptr, nullptr);
        if (!popup.hwnd)
            return false;
        // On the stack before it is shown: WM_PAINT finds its popup by searching the stack, and
        // UpdateWindow paints right away. The handle is copied because painting may change the
        // vector.
        m_popups.push_back(std::move(popup));
        const HWND hwnd = m_popups.back().hwnd;
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        UpdateWindow(hwnd);
        return true;
    }

    bool OpenTop(HMENU menu, int x, int y, const RECT* exclude)
    {
        const bool system = IsSystemMenu(menu);
        // Sent before layout, so items the owner adds or changes in its handler are measured and
        // shown.
        Send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, system));
        if (m_ended)
            return false;
        const UINT flags = m_flags;
        const RECT excluded = exclude ? *exclude : RECT{};
        return Show(menu, -1, system, [&](SIZE size) {
            return PlaceTop(size, x, y, flags, exclude ? &excluded : nullptr);
        });
    }

    /// Opens the submenu of the item selected at level, closing what was open below it.
    void Open(int level, bool selectFirst)
    {
        KillOpenTimer();
        CloseFrom(level + 1);
        const int index = SelectedAt(level);
        const Item* item = ItemAt(level, index);
        if (!item || !item->subMenu || !IsEnabled(*item))
            return;
        const HMENU sub = item->subMenu;
        const bool system = IsSystemAt(level) || IsSystemMenu(sub);
        Send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(index, system));
        // The owner's handler may have ended the loop or moved the selection; the submenu then no
        // longer belongs to the selected item and is not shown.
        if (m_ended || SelectedAt(level) != index)
            return;
        bool shown = false;
        if (level == kBar) {
            const std::vector<RECT> rects = MenuBarItemRects(m_owner);
            RECT anchor{};
            if (static_cast<size_t>(index) < rects.size())
                anchor = rects[static_cast<size_t>(index)];
            shown = Show(sub, index, system, [&](SIZE size) {
                // The popup hangs below the bar item. TPM_VERTICAL with the item as exclusion
                // moves it above when there is no room underneath, so the item stays uncovered if
                // the screen allows.
                return PlaceTop(size, anchor.left, anchor.bottom, TPM_VERTICAL, &anchor);
            });
            SetMenuBarHot(m_owner, m_barHot, shown);
        } else {
            RECT parent{};
            GetWindowRect(m_popups[static_cast<size_t>(level)].hwnd, &parent);
            RECT itemRect{};
            ItemRect(MenuAt(level), static_cast<UINT>(index), &itemRect);
            shown = Show(sub, index, system,
                         [&](SIZE size) { return PlaceSub(size, parent, itemRect); });
        }
        if (shown && selectFirst)
            Step(Current(), +1, -1);
    }

    /// Closes the popups from level on, innermost first.
    void CloseFrom(int level)
    {
        level = std::max(level, 0);
        while (static_cast<int>(m_popups.size()) > level) {
            // Taken off the stack before its window is destroyed and the owner notified, so code
            // that runs during those calls no longer sees this level.
            Popup popup = std::move(m_popups.back());
            m_popups.pop_back();
            // The highlight lives in the menu, which outlasts the window; left set, the item would
            // appear selected the next time the menu opens. The menu may be gone or shorter by
            // now, hence the checks.
            if (popup.selected >= 0)
                if (Menu* menu = FromHandle(popup.menu);
                    menu && static_cast<size_t>(popup.selected) < menu->items.size())
                    menu->items[static_cast<size_t>(popup.selected)].state &= ~MFS_HILITE;
            if (IsWindow(popup.hwnd))
                DestroyWindow(popup.hwnd);
            Send(WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(popup.menu),
                 MAKELPARAM(0, popup.system ? MF_SYSMENU : 0));
        }
    }

    void PruneDestroyedPopups()
    {
        for (size_t i = 0; i < m_popups.size(); ++i)
            if (!IsWindow(m_popups[i].hwnd)) {
                // Everything inside a destroyed popup closes with it, so one pass is enough. A
                // popup loop with nothing left ends, while a bar loop goes on with the bar.
                CloseFrom(static_cast<int>(i));
                if (!m_bar && m_popups.empty())
                    m_ended = true;
                return;
            }
    }

    void Choose(int level, UINT id)
    {
        m_chosen = id;
        // Selects WM_SYSCOMMAND over WM_COMMAND in Finish. In a bar loop, ids from 0xF000 up count
        // as system commands even when chosen outside the system menu.
        m_chosenSystem = IsSystemAt(level) || (m_bar && id >= 0xF000);
        m_ended = true;
    }

    /// What choosing the item does: open its submenu, choose its command, or nothing for a
    /// disabled item.
    void Execute(int level, int index, bool mouse)
    {
        Select(level, index, mouse);
        const Item* item = ItemAt(level, index);
        if (!item || IsSeparator(*item) || !IsEnabled(*item))
            return;
        if (item->subMenu)
            Open(level, !mouse);
        else
            Choose(level, item->id);
    }

    /// Moves the selection at level by dir, skipping separators and wrapping; from `from`
    /// (-1: before the first item or after the last).
    void Step(int level, int dir, int from)
    {
        const int count = ItemCount(level);
        int index = from;
        // At most count steps, so a menu of separators alone leaves the selection unchanged.
        for (int n = 0; n < count; ++n) {
            // With 3 items, from 0 going up gives (0 - 1 + 3) % 3 = 2, and from 2 going down gives
            // 0. From -1 the walk starts at item 0 or at item 2, depending on dir.
            index = index < 0 ? (dir > 0 ? 0 : count - 1) : (index + dir + count) % count;
            const Item* item = ItemAt(level, index);
            if (item && !IsSeparator(*item)) {
                Select(level, index, false);
                return;
            }
        }
    }

    // Keyboard

    void OnKey(MSG& msg)
    {
        if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
            // m_altDown is set only by a press inside the loop, so releasing the Alt key that
            // opened the menu does not close it again.
            if ((msg.wParam == VK_MENU || msg.wParam == VK_F10) && m_altDown)
                m_ended = true; // Alt or F10 pressed and released inside the loop leaves it
            return;
        }
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            OnChar(static_cast<unsigned char>(msg.wParam));
            return;
        }
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            return;
        const int vk = static_cast<int>(msg.wParam);
        if (vk != VK_MENU && vk != VK_F10)
            m_altDown = false;
        else if (!(msg.lParam & (1 << 30)))
            m_altDown = true;
        const int level = Current();
        switch (vk) {
        case VK_MENU:
        case VK_F10:
        case VK_SHIFT:
        case VK_CONTROL:
            return;
        case VK_ESCAPE:
            // Escape goes back one level. From the first popup of a bar it returns to the bar with
            // the item still highlighted; from the bar or a top popup it leaves the loop.
            if (level >= 1 || (level == 0 && m_bar)) {
                CloseFrom(level);
                if (level == 0)
                    SetMenuBarHot(m_owner, m_barHot, false);
            } else {
                m_ended = true;
            }
            return;
        case VK_UP:
        case VK_DOWN:
            if (level == kBar)
                Execute(kBar, m_barHot, false);
            else
                Step(level, vk == VK_DOWN ? +1 : -1, SelectedAt(level));
            return;
        case VK_HOME:
        case VK_END:
            if (level != kBar)
                Step(level, vk == VK_HOME ? +1 : -1, -1);
            return;
        case VK_LEFT:
            if (level >= 1)
                CloseFrom(level);
            else if (m_bar)
                MoveOnBar(-1);
            return;
        case VK_RIGHT: {
            const Item* item = level == kBar ? nullptr : ItemAt(level, SelectedAt(level));
            if (item && item->subMenu && IsEnabled(*item))
                Open(level, true);
            else if (m_bar)
                MoveOnBar(+1);
            return;
        }
        case VK_RETURN:
            Execute(level, SelectedAt(level), false);
            return;
        default:
            // Turns the key into a WM_CHAR in the queue, which comes back through Run to OnChar as
            // a possible mnemonic.
            TranslateMessage(&msg);
            return;
        }
    }

    void MoveOnBar(int dir)
    {
        const int count = ItemCount(kBar);
        if (count <= 0)
            return;
        // Read before closing: if a popup was open, the neighbour's opens too; otherwise only the
        // highlight moves.
        const bool wasOpen = !m_popups.empty();
        CloseFrom(0);
        // With 4 items, moving left from 0 gives (0 - 1 + 4) % 4 = 3. With no hot item the move
        // counts from 0.
        Select(kBar, ((m_barHot < 0 ? 0 : m_barHot) + dir + count) % count, false);
        if (wasOpen)
            Open(kBar, true);
    }

    void OnChar(unsigned char byte)
    {
        // Text comes one byte at a time: gather a whole UTF-8 character.
        if (byte >= 0xC0) {
            m_charBytes.assign(1, static_cast<char>(byte));
            return;
        }
        if (byte >= 0x80) {
            // A continuation byte without a lead byte is dropped.
            if (m_charBytes.empty())
                return;
            m_charBytes += static_cast<char>(byte);
            const auto lead = static_cast<unsigned char>(m_charBytes[0]);
            // The lead byte gives the length: 0xC3 needs 2 bytes, so 0xC3 0xA9 completes on the
            // second, while 0xE2 waits for a third.
            const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (m_charBytes.size() < need)
                return;
        } else {
            // A plain ASCII byte is complete by itself and discards an unfinished sequence before
            // it.
            m_charBytes.assign(1, static_cast<char>(byte));
        }
        const std::u16string unit = Utf16FromUtf8(m_charBytes);
        m_charBytes.clear();
        // Control characters, such as those from Ctrl combinations, are never mnemonics.
        if (unit.empty() || unit[0] < 0x20)
            return;
        OnMnemonic(unit[0]);
    }

    void OnMnemonic(char16_t typed)
    {
        const int level = Current();
        const char32_t key = ToLowerChar(typed);
        std::vector<int> matches;
        const int count = ItemCount(level);
        for (int i = 0; i < count; ++i) {
            const Item* item = ItemAt(level, i);
            // Owner-drawn items show no text of ours: their owner answers WM_MENUCHAR.
            if (item && !(item->type & (MFT_OWNERDRAW | MFT_SEPARATOR | MFT_BITMAP))
                && Mnemonic(item->text) == key)
                matches.push_back(i);
        }
        if (matches.size() == 1) {
            Execute(level, matches[0], false);
            return;
        }
        if (matches.size() > 1) {
            // Several items share the letter, so it only moves the selection. With matches 1 and
            // 4, item 1 selected leads to 4, and 4 wraps back to 1; Enter then runs the item.
            const int selected = SelectedAt(level);
            int next = matches[0];
            for (int m : matches)
                if (m > selected) {
                    next = m;
                    break;
                }
            Select(level, next, false);
            return;
        }
        if (!m_notify) {
            MessageBeep(0);
            return;
        }
        const HMENU menu = MenuAt(level);
        const LRESULT answer =
            SendMessageA(m_owner, WM_MENUCHAR,
                         MAKEWPARAM(typed, (level == kBar ? 0 : MF_POPUP)
                                               | (IsSystemAt(level) ? MF_SYSMENU : 0)),
                         reinterpret_cast<LPARAM>(menu));
        // The owner may have ended the loop or opened or closed popups while answering; its index
        // would then refer to another menu.
        if (m_ended || Current() != level || MenuAt(level) != menu)
            return;
        const int index = LOWORD(answer);
        switch (HIWORD(answer)) {
        case MNC_CLOSE:
            m_ended = true;
            break;
        case MNC_EXECUTE:
            // The index comes from the owner, so it is checked against the menu as it is now.
            if (index < ItemCount(level))
                Execute(level, index, false);
            break;
        case MNC_SELECT:
            if (index < ItemCount(level))
                Select(level, index, false);
            break;
        default:
            MessageBeep(0);
            break;
        }
    }

    // Mouse

    struct Hit
    {
        int level = kNowhere;
        int item = -1; // -1: on the menu but on no item that can be selected
    };

    Hit HitTest(POINT pt) const
    {
        // Innermost first, because a submenu overlaps its parent's frame and must win there.
        // Popups are tested before the bar for the same reason.
        for (int level = Current(); level >= 0; --level) {
            const Popup& p = m_popups[static_cast<size_t>(level)];
            RECT window{};
            if (!GetWindowRect(p.hwnd, &window) || !Inside(window, pt))
                continue;
            const POINT local{pt.x - window.left, pt.y - window.top};
            for (size_t i = 0; i < p.layout.items.size(); ++i)
                if (Inside(p.layout.items[i], local)) {
                    const Item* item = ItemAt(level, static_cast<int>(i));
                    return {level, item && !IsSeparator(*item) ? static_cast<int>(i) : -1};
                }
            // On the frame or between items: still inside the menu, so a click here does not close
            // it.
            return {level, -1};
        }
        if (m_bar) {
            const std::vector<RECT> rects = MenuBarItemRects(m_owner);
            for (size_t i = 0; i < rects.size(); ++i)
                if (Inside(rects[i], pt))
                    return {kBar, static_cast<int>(i)};
        }
        return {};
    }

    /// The pointer is in the popup at level: the items that opened it are selected again.
    void FollowPath(int level)
    {
        // On the way to a submenu the pointer may cross other items of the parent. Once it
        // arrives, each outer level gets back the item that leads to the open popup.
        for (int l = 0; l < level; ++l) {
            const int parentItem = m_popups[static_cast<size_t>(l) + 1].parentItem;
            if (SelectedAt(l) != parentItem)
                Select(l, parentItem, true);
        }
        // A hover still pending on an outer level is obsolete now that the pointer has reached the
        // popup inside it.
        if (m_openTimerLevel >= 0 && m_openTimerLevel < level)
            KillOpenTimer();
    }

    void OnMouse(const MSG& msg)
    {
        const Hit hit = HitTest(msg.pt);
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            OnMove(hit);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            OnButtonDown(hit);
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            OnButtonUp(hit);
            break;
        case WM_RBUTTONUP:
        case WM_NCRBUTTONUP:
            if (!m_bar && (m_flags & TPM_RIGHTBUTTON))
                OnButtonUp(hit);
            break;
        default:
            break;
        }
    }

    void OnMove(const Hit& hit)
    {
        if (hit.level == kNowhere) {
            // Off the menus: the innermost popup shows no selection.
            if (const int level = Current(); level >= 0) {
                if (m_openTimerLevel == level)
                    KillOpenTimer();
                // Only the innermost level loses its selection; the outer ones still mark the path
                // to the open popups.
                Select(level, -1, true);
            }
            return;
        }
        if (hit.level == kBar) {
            if (hit.item == m_barHot)
                return;
            // Once one popup of the bar is open, moving along the bar opens the others without a
            // click. With none open, only the highlight follows the pointer.
            const bool wasOpen = !m_popups.empty();
            CloseFrom(0);
            Select(kBar, hit.item, true);
            if (wasOpen)
                Open(kBar, false);
            return;
        }
        FollowPath(hit.level);
        if (hit.item < 0 || SelectedAt(hit.level) == hit.item) {
            // The pointer is back on the selected item, so a hover left pending in the popup one
            // level further in no longer applies.
            if (hit.item >= 0 && m_openTimerLevel == hit.level + 1)
                KillOpenTimer();
            return;
        }
        Select(hit.level, hit.item, true);
        // The submenu is not opened at once: passing quickly over items would otherwise open and
        // close a popup for each.
        StartOpenTimer(hit.level);
    }

    void OnButtonDown(const Hit& hit)
    {
        if (hit.level == kNowhere) {
            // As on Windows, the click only closes the menus: the window under it never sees it.
            m_ended = true;
            return;
        }
        if (hit.level == kBar) {
            // A second click on the bar item whose popup is open closes the menu.
            if (hit.item == m_barHot && !m_popups.empty()) {
                m_ended = true;
                return;
            }
            CloseFrom(0);
            Select(kBar, hit.item, true);
            Open(kBar, false);
            return;
        }
        FollowPath(hit.level);
        if (hit.item < 0)
            return;
        Select(hit.level, hit.item, true);
        const Item* item = ItemAt(hit.level, hit.item);
        // Pressing the item whose submenu is already open leaves it open rather than closing and
        // reopening it.
        const bool open = Current() > hit.level
                          && m_popups[static_cast<size_t>(hit.level) + 1].parentItem == hit.item;
        if (item && item->subMenu && !open)
            Open(hit.level, false);
    }

    void OnButtonUp(const Hit& hit)
    {
        // Commands run on release, and only for the item that is still selected. This also allows
        // pressing on the bar, dragging to an item and letting go there.
        if (hit.item < 0 || hit.level == kNowhere || SelectedAt(hit.level) != hit.item)
            return;
        const Item* item = ItemAt(hit.level, hit.item);
        if (item && !item->subMenu && !IsSeparator(*item) && IsEnabled(*item))
            Choose(hit.level, item->id);
    }

    void StartOpenTimer(int level)
    {
        KillOpenTimer();
        // Used if the system setting cannot be read, since a failed call leaves the value alone.
        UINT delay = 400;
        SystemParametersInfoA(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
        m_openTimerLevel = level;
        SetTimer(m_popups[static_cast<size_t>(level)].hwnd, kOpenTimer, delay, nullptr);
    }

    void KillOpenTimer()
    {
        // Popups may have closed since the timer was set; a level that no longer exists has no
        // window to ask, and only the record is cleared.
        if (m_openTimerLevel >= 0 && m_openTimerLevel <= Current())
            KillTimer(m_popups[static_cast<size_t>(m_openTimerLevel)].hwnd, kOpenTimer);
        m_openTimerLevel = -1;
    }

    void OnOpenTimer()
    {
        // Read first, because KillOpenTimer resets it. Killing is needed as SetTimer repeats until
        // stopped, and one hover should act once.
        const int level = m_openTimerLevel;
        KillOpenTimer();
        if (level < 0 || level > Current())
            return;
        const int selected = SelectedAt(level);
        if (Current() > level && m_popups[static_cast<size_t>(level) + 1].parentItem == selected)
            return; // back on the item whose submenu is open
        // Resting on another item closes the old submenu even if the new item has none of its own.
        CloseFrom(level + 1);
        if (const Item* item = ItemAt(level, selected); item && item->subMenu)
            Open(level, false);
    }

    // One chain per thread: the innermost running loop, with m_outer leading to those it
    // interrupted.
    static thread_local Loop* t_innermost;

    HWND m_owner;
    UINT m_flags;
    bool m_bar;
    bool m_notify;
    Loop* m_outer;
    HWND m_oldCapture = nullptr;
    HMENU m_barMenu = nullptr;
    int m_barHot = -1;
    std::vector<Popup> m_popups; // outermost first
    // The level whose selected item the hover timer is waiting on, or -1 when no timer runs.
    int m_openTimerLevel = -1;
    bool m_ended = false;
    bool m_altDown = false;
    bool m_quit = false;
    int m_quitCode = 0;
    // 0 means nothing was chosen, which is also what callers get back when the menu is cancelled.
    UINT m_chosen = 0;
    bool m_chosenSystem = false;
    std::string m_charBytes;
};

thread_local Loop* Loop::t_innermost = nullptr;

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        const Popup* popup = nullptr;
        if (const Loop* loop = Loop::OfWindow(hwnd, &popup))
            loop->Paint(*popup, dc);
        // Needed even when no loop owns the window: without validation, WM_PAINT would keep
        // coming.
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, so it is not filled before PaintPopup draws over it,
        // which would flicker.
        return 1;
    case WM_MOUSEACTIVATE:
        // A click on a popup must not take activation away from the owner's window.
        return MA_NOACTIVATE;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

const char* PopupClass()
{
    // The static's initialiser registers the class once, on the first call, even if several
    // threads get here together. A failure shows up later, when Show cannot create its window.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = PopupProc;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = POPUPMENU_CLASSA;
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    return POPUPMENU_CLASSA;
}

} // namespace

void TrackMenuBar(HWND hwnd, int item, bool keyboard)
{
    const HMENU bar = BarMenu(hwnd);
    // A bar loop never nests: if any loop already runs on this thread, the request is ignored.
    if (!IsWindow(hwnd) || !FromHandle(bar) || Loop::Innermost())
        return;
    Loop loop(hwnd, 0, true);
    loop.RunBar(bar, item, keyboard);
}

BOOL TrackPopup(HMENU hMenu, UINT flags, int x, int y, HWND owner, const RECT* exclude)
{
    if (!FromHandle(hMenu))
        return FALSE;
    if (!IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A second popup is refused while a loop runs on this thread, unless the caller asks for
    // nesting with TPM_RECURSE.
    if (Loop::Innermost() && !(flags & TPM_RECURSE)) {
        SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
        return FALSE;
    }
    Loop loop(owner, flags, false);
    const UINT chosen = loop.RunPopup(hMenu, x, y, exclude);
    // With TPM_RETURNCMD the result is the command id, 0 if cancelled; without it, TRUE says only
    // that the menu was run, not that something was chosen.
    return (flags & TPM_RETURNCMD) ? static_cast<BOOL>(chosen) : TRUE;
}

// Ends only the innermost loop of the calling thread; loops around it continue. Returns false when
// none is running.
bool EndRunningLoop()
{
    Loop* loop = Loop::Innermost();
    if (!loop)
        return false;
    loop->Cancel();
    return true;
}

bool OpenItemRect(HMENU hMenu, UINT item, RECT* rect)
{
    return Loop::FindItemRect(hMenu, item, rect);
}

} // namespace platform::menu
