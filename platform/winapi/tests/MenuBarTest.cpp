// Menu bars of top-level windows: layout in the frame, painting, hit tests and the keyboard and
// mouse that open them.

#include "../src/menu/MenuBar.h"

#include "MenuTest.h"

#include <string>
#include <utility>

namespace menutest {
namespace {

using MenuBarTest = MenuOwnerTest;

// MapWindowPoints treats the rectangle as two points, its top left and bottom right corners, and a
// null target window means the screen.
RECT ClientInScreen(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The menu argument is ignored, since the rectangles come from the bar the window currently has.
// An index past the end returns FALSE and leaves *rect as it was.
BOOL BarItemRect(HWND hwnd, HMENU, UINT item, RECT* rect)
{
    const std::vector<RECT> rects = platform::menu::MenuBarItemRects(hwnd);
    if (item >= rects.size())
        return FALSE;
    *rect = rects[item];
    return TRUE;
}

POINT Centre(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

/// Pixels of the window's frame (window coordinates) whose colour is `colour`, inside r.
int CountPixels(HWND hwnd, RECT r, COLORREF colour)
{
    // A window DC covers the frame with the menu bar and has its origin at the window's corner. A
    // client DC would not reach the bar.
    HDC dc = GetWindowDC(hwnd);
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            count += GetPixel(dc, x, y) == colour;
    ReleaseDC(hwnd, dc);
    return count;
}

// Bar rectangles arrive in screen coordinates, while CountPixels and SendTestClick are given
// positions relative to the window's corner.
RECT ToWindow(HWND hwnd, RECT r)
{
    RECT window;
    GetWindowRect(hwnd, &window);
    return {r.left - window.left, r.top - window.top, r.right - window.left, r.bottom - window.top};
}

TEST_F(MenuBarTest, BarTakesItsRowFromTheClientAreaAndAnswersHitTests)
{
    // Taken before SetMenu, because the later checks compare the client area with and without the
    // bar.
    const RECT before = ClientInScreen(m_owner);
    HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(900));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(SetMenu(m_owner, menu));
    EXPECT_EQ(GetMenu(m_owner), menu);
    const RECT after = ClientInScreen(m_owner);
    // The top moves down by one menu row while the bottom stays, so the row comes out of the
    // client area and the window does not grow.
    EXPECT_EQ(after.top - before.top, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(after.bottom, before.bottom);

    RECT file, help;
    ASSERT_TRUE(BarItemRect(m_owner, menu, 0, &file));
    ASSERT_TRUE(BarItemRect(m_owner, menu, 1, &help));
    // There are only two items, so index 2 fails. The failed call leaves help untouched, which the
    // checks below depend on.
    EXPECT_FALSE(BarItemRect(m_owner, menu, 2, &help));
    EXPECT_EQ(file.left, before.left);
    EXPECT_EQ(file.top, before.top);
    EXPECT_EQ(file.bottom, after.top);
    EXPECT_EQ(help.right, before.right); // a help item sits at the right end
    EXPECT_GT(help.left, file.right);

    const POINT onFile = Centre(file);
    EXPECT_EQ(SendMessage(m_owner, WM_NCHITTEST, 0, MAKELPARAM(onFile.x, onFile.y)), HTMENU);
    EXPECT_EQ(MenuItemFromPoint(m_owner, menu, Centre(help)), 1);
    // The pixel just left of the help item is on the bar but on no item, which gives -1 and not
    // the nearest index.
    EXPECT_EQ(MenuItemFromPoint(m_owner, menu, POINT{help.left - 1, help.top}), -1);
    const POINT inClient = Centre(after);
    EXPECT_EQ(SendMessage(m_owner, WM_NCHITTEST, 0, MAKELPARAM(inClient.x, inClient.y)), HTCLIENT);

    // Taking the bar away gives the row back and leaves the menu to its owner.
    ASSERT_TRUE(SetMenu(m_owner, nullptr));
    EXPECT_EQ(ClientInScreen(m_owner).top, before.top);
    EXPECT_TRUE(IsMenu(menu));
    EXPECT_TRUE(DestroyMenu(menu));
}

TEST_F(MenuBarTest, ItemsThatDoNotFitWrapIntoMoreRows)
{
    HMENU menu = CreateMenu();
    for (const char* text : {"&First", "&Second", "&Third", "F&ourth"})
        AppendMenu(menu, MF_STRING, 1, text);
    // At a width of 400 the first four items share one row and the break forces this one onto a
    // second, hence the two rows expected below.
    AppendMenu(menu, MF_STRING | MF_MENUBARBREAK, 2, "&Own row");
    ASSERT_TRUE(SetMenu(m_owner, menu));
    const int rowHeight = GetSystemMetrics(SM_CYMENU);
    // The bar ends where the client area begins, so the distance from the first item's top to the
    // client's top is the number of rows times SM_CYMENU.
    auto barHeight = [&] {
        RECT window, client = ClientInScreen(m_owner);
        GetWindowRect(m_owner, &window);
        RECT first;
        BarItemRect(m_owner, menu, 0, &first);
        return client.top - first.top;
    };
    EXPECT_EQ(barHeight(), 2 * rowHeight); // the break starts a row of its own

    // At 140 wide the four plain items need at least two rows, plus the one for the break. How
    // many exactly depends on the font, so the check is a lower bound.
    SetWindowPos(m_owner, nullptr, 0, 0, 140, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_GE(barHeight(), 3 * rowHeight);
    RECT first, previous, item;
    BarItemRect(m_owner, menu, 0, &first);
    previous = first;
    // Only items 0 to 3 are walked, as item 4 starts a row by its own flag. Each either touches
    // its predecessor's right edge or begins a row at the left.
    for (UINT i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        BarItemRect(m_owner, menu, i, &item);
        EXPECT_EQ((item.top - first.top) % rowHeight, 0);
        if (item.top == previous.top)
            EXPECT_EQ(item.left, previous.right);
        else
            EXPECT_EQ(item.left, first.left); // a wrapped row starts at the left again
        previous = item;
    }
    // Without this the loop would also pass with all four items on one row.
    EXPECT_GT(previous.top, first.top);

    // Items added later show once the bar is drawn again.
    SetWindowPos(m_owner, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    // Position 4 is the item with the break, so the four left over fit one row again at the
    // restored width.
    DeleteMenu(menu, 4, MF_BYPOSITION);
    DrawMenuBar(m_owner);
    const int before = barHeight();
    EXPECT_EQ(before, rowHeight);
    for (int i = 0; i < 6; ++i)
        AppendMenu(menu, MF_STRING, 3, "Another");
    // Appending alone does not change the layout: the bar keeps its one row until DrawMenuBar
    // measures the ten items, which no longer fit in 400 pixels.
    EXPECT_EQ(barHeight(), before);
    ASSERT_TRUE(DrawMenuBar(m_owner));
    EXPECT_GT(barHeight(), before);
}

TEST_F(MenuBarTest, BarShowsItsTextGrayedItemsAndTheHotItem)
{
    HMENU menu = CreateMenu();
    // Both items have the same text, so the graying is the only reason for their colours to
    // differ.
    AppendMenu(menu, MF_STRING, 1, "&WWWW");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 2, "&WWWW");
    ASSERT_TRUE(SetMenu(m_owner, menu));
    // The bar has to be painted before its pixels are read.
    platform::PumpMessages();
    RECT normal, grayed;
    BarItemRect(m_owner, menu, 0, &normal);
    BarItemRect(m_owner, menu, 1, &grayed);
    normal = ToWindow(m_owner, normal);
    grayed = ToWindow(m_owner, grayed);
    const COLORREF text = GetSysColor(COLOR_MENUTEXT);
    const COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
    // Glyph shapes depend on the font, so the text colour gets a lower bound. The colour that must
    // be absent is checked for exactly zero.
    EXPECT_GT(CountPixels(m_owner, normal, text), 10);
    EXPECT_EQ(CountPixels(m_owner, normal, gray), 0);
    EXPECT_GT(CountPixels(m_owner, grayed, gray), 10);
    EXPECT_EQ(CountPixels(m_owner, grayed, text), 0);

    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(CountPixels(m_owner, normal, highlight), 0);
    platform::menu::SetMenuBarHot(m_owner, 0, true);
    // No messages are pumped between SetMenuBarHot and the count, so the highlight has to be in
    // the frame as soon as the call returns. The same holds when index -1 takes it away.
    EXPECT_GT(CountPixels(m_owner, normal, highlight), 50);
    EXPECT_GT(CountPixels(m_owner, normal, GetSysColor(COLOR_HIGHLIGHTTEXT)), 10);
    platform::menu::SetMenuBarHot(m_owner, -1, false);
    EXPECT_EQ(CountPixels(m_owner, normal, highlight), 0);
}

TEST_F(MenuBarTest, OwnerDrawnBarItemsAreMeasuredAndDrawnByTheWindow)
{
    HMENU menu = CreateMenu();
    AppendMenu(menu, MF_OWNERDRAW, 7, reinterpret_cast<LPCSTR>(0x1234));
    // Setting handled keeps DefWindowProcA from answering these two messages after the test has
    // done so.
    m_handler = [](UINT msg, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            mis->itemWidth = 50;
            mis->itemHeight = 10;
            handled = true;
            return TRUE;
        }
        if (msg == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(dis->hDC, &dis->rcItem, red);
            DeleteObject(red);
            handled = true;
            return TRUE;
        }
        return 0;
    };
    ASSERT_TRUE(SetMenu(m_owner, menu));
    platform::PumpMessages();
    EXPECT_FALSE(Of(WM_MEASUREITEM).empty());
    EXPECT_FALSE(Of(WM_DRAWITEM).empty());
    RECT item;
    ASSERT_TRUE(BarItemRect(m_owner, menu, 0, &item));
    EXPECT_EQ(item.right - item.left, 50);
    // The item is 50 wide as measured but as tall as the bar's row, not the 10 the handler asked
    // for. Every pixel of it must be red.
    EXPECT_EQ(CountPixels(m_owner, ToWindow(m_owner, item), RGB(255, 0, 0)),
              50 * GetSystemMetrics(SM_CYMENU));
}

TEST_F(MenuBarTest, WindowsOwnTheirMenusAndChildrenHaveNone)
{
    HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(900));
    HMENU file = GetSubMenu(menu, 0);
    HWND window = CreateWindowExA(0, "MenuOwnerTest", "bar", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                  nullptr, menu, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetMenu(window), menu);
    // For a child window the menu parameter is its identifier, here 5, so GetMenu has no menu to
    // report.
    HWND child = CreateWindowExA(0, "MenuOwnerTest", "", WS_CHILD, 0, 0, 10, 10, window,
                                 reinterpret_cast<HMENU>(5), nullptr, nullptr);
    EXPECT_EQ(GetMenu(child), nullptr);
    HMENU other = CreateMenu();
    SetLastError(0);
    EXPECT_FALSE(SetMenu(child, other));
    EXPECT_NE(GetLastError(), 0u);
    // A refused handle must leave the present menu attached, as the next line checks.
    EXPECT_FALSE(SetMenu(window, reinterpret_cast<HMENU>(0x7777))); // no menu
    EXPECT_EQ(GetMenu(window), menu);
    DestroyWindow(window);
    // Destroying a window destroys the menu attached to it together with its submenus. The menu in
    // other was never attached, so the test destroys it itself.
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_FALSE(IsMenu(file));
    DestroyMenu(other);
}

TEST_F(MenuBarTest, SystemMenuHoldsTheWindowCommandsWithTheirStates)
{
    HMENU system = GetSystemMenu(m_owner, FALSE);
    ASSERT_NE(system, nullptr);
    // The first call creates the window's own copy of the system menu and later calls return the
    // same handle.
    EXPECT_EQ(GetSystemMenu(m_owner, FALSE), system);
    EXPECT_EQ(GetMenuItemCount(system), 7);
    EXPECT_EQ(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // The window is neither minimised nor maximised, so there is nothing to restore.
    EXPECT_NE(GetMenuState(system, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuDefaultItem(system, FALSE, 0), static_cast<UINT>(SC_CLOSE));
    // TRUE asks for a reset: the copy is destroyed, nothing is returned, and the old handle stops
    // being a menu.
    EXPECT_EQ(GetSystemMenu(m_owner, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(system));
    HWND child = CreateWindowExA(0, "MenuOwnerTest", "", WS_CHILD, 0, 0, 10, 10, m_owner, nullptr,
                                 nullptr, nullptr);
    EXPECT_EQ(GetSystemMenu(child, FALSE), nullptr);
}

/// Records the calls that would run the bar's menu loop, for as long as it lives.
class TrackerRecorder
{
public:
    struct Call
    {
        HWND hwnd;
        int item;
        bool keyboard;
        // Lets EXPECT_EQ compare whole vectors of calls.
        bool operator==(const Call&) const = default;
    };

    // The lambda captures nothing and stores into the static vector, so all recorders share one
    // list. Clearing it first drops what an earlier recorder left behind.
    TrackerRecorder()
    {
        s_calls.clear();
        platform::menu::SetMenuBarTracker([](HWND hwnd, int item, bool keyboard) {
            s_calls.push_back({hwnd, item, keyboard});
        });
    }
    ~TrackerRecorder() { platform::menu::SetMenuBarTracker(nullptr); }
    // A copy's destructor would remove the tracker while the first recorder was still in use.
    TrackerRecorder(const TrackerRecorder&) = delete;
    TrackerRecorder& operator=(const TrackerRecorder&) = delete;

    // Handing the list over also empties it, so each case sees only its own calls.
    std::vector<Call> Take() { return std::exchange(s_calls, {}); }

private:
    static inline std::vector<Call> s_calls;
};

TEST_F(MenuBarTest, PressOnABarItemOpensThatItem)
{
    TrackerRecorder tracker;
    HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(900));
    ASSERT_TRUE(SetMenu(m_owner, menu));
    platform::PumpMessages();
    RECT file, help;
    ASSERT_TRUE(BarItemRect(m_owner, menu, 0, &file));
    ASSERT_TRUE(BarItemRect(m_owner, menu, 1, &help));
    // The strip between the first item and the help item at the right end, kept two pixels clear
    // of both. It belongs to the bar but opens nothing.
    const RECT gap{file.right + 2, file.top, help.left - 2, file.bottom};
    struct Case
    {
        const char* name;
        RECT where; // screen
        std::vector<TrackerRecorder::Call> calls;
    };
    const Case cases[] = {
        {"first item", file, {{m_owner, 0, false}}},
        {"help item", help, {{m_owner, 1, false}}},
        {"bar beside the items", gap, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT at = Centre(ToWindow(m_owner, c.where));
        platform::SendTestClick(m_owner, platform::TestButton::Left, at.x, at.y);
        platform::PumpMessages();
        EXPECT_EQ(tracker.Take(), c.calls);
    }
}

TEST_F(MenuBarTest, AltF10AndMnemonicsOpenTheBarFromTheKeyboard)
{
    TrackerRecorder tracker;
    HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(900));
    ASSERT_TRUE(SetMenu(m_owner, menu));
    // The low word of the answer is an item index and the high word the action, so 'z' runs item 1
    // and 'q' opens nothing.
    m_handler = [](UINT msg, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
        if (msg != WM_MENUCHAR)
            return 0;
        handled = true; // 'z' names the second item; anything else is refused
        return LOWORD(wParam) == 'z' ? MAKELRESULT(1, MNC_EXECUTE) : MAKELRESULT(0, MNC_IGNORE);
    };
    struct Key
    {
        int vk;
        bool press;
        const char* text;
    };
    struct Case
    {
        const char* name;
        std::vector<Key> keys;
        int item;        // the bar item opened; -2 for none
        WPARAM menuChar; // the character WM_MENUCHAR asked about, or 0
    };
    // Item -1 means the bar is entered without opening a particular item. Alt does this only if no
    // other key came between its press and release, so Alt with Shift in between gives -2, while F
    // and H find their items without WM_MENUCHAR.
    const Case cases[] = {
        {"Alt alone", {{VK_MENU, true, ""}, {VK_MENU, false, ""}}, -1, 0},
        {"F10", {{VK_F10, true, ""}, {VK_F10, false, ""}}, -1, 0},
        {"Alt+F",
         {{VK_MENU, true, ""}, {'F', true, "f"}, {'F', false, "f"}, {VK_MENU, false, ""}},
         0,
         0},
        {"Alt+H",
         {{VK_MENU, true, ""}, {'H', true, "h"}, {'H', false, "h"}, {VK_MENU, false, ""}},
         1,
         0},
        {"Alt after another key",
         {{VK_MENU, true, ""}, {VK_SHIFT, true, ""}, {VK_SHIFT, false, ""}, {VK_MENU, false, ""}},
         -2,
         0},
        {"Alt+Z answered by WM_MENUCHAR",
         {{VK_MENU, true, ""}, {'Z', true, "z"}, {'Z', false, "z"}, {VK_MENU, false, ""}},
         1,
         'z'},
        {"Alt+Q refused by WM_MENUCHAR",
         {{VK_MENU, true, ""}, {'Q', true, "q"}, {'Q', false, "q"}, {VK_MENU, false, ""}},
         -2,
         'q'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        for (const Key& key : c.keys)
            platform::SendTestKey(m_owner, key.vk, key.press, key.text);
        platform::PumpMessages();
        // Key state is reset only after the pump, since the queued keys are handled there.
        platform::ResetTestKeyState();
        std::vector<TrackerRecorder::Call> expected;
        if (c.item != -2)
            expected.push_back({m_owner, c.item, true});
        EXPECT_EQ(tracker.Take(), expected);
        const std::vector<Message> asked = Of(WM_MENUCHAR);
        if (c.menuChar) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(LOWORD(asked[0].wParam), c.menuChar);
            EXPECT_EQ(asked[0].lParam, reinterpret_cast<LPARAM>(menu));
        } else {
            EXPECT_TRUE(asked.empty());
        }
    }
}

TEST_F(MenuBarTest, AcceleratorsUpdateTheMenusAndSkipDisabledCommands)
{
    HMENU bar = CreateMenu();
    HMENU fileMenu = CreatePopupMenu();
    HMENU editMenu = CreatePopupMenu();
    AppendMenu(fileMenu, MF_STRING, 501, "&New");
    AppendMenu(editMenu, MF_STRING, 500, "&Copy");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(fileMenu), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(editMenu), "&Edit");
    ASSERT_TRUE(SetMenu(m_owner, bar));
    ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'C', 500},
                       {FVIRTKEY | FCONTROL, 'N', 501},
                       {FVIRTKEY, VK_F2, 502},
                       {FVIRTKEY | FCONTROL, 'M', SC_MAXIMIZE}};
    HACCEL table = CreateAcceleratorTable(entries, 4);
    ASSERT_NE(table, nullptr);
    bool disableCopy = false;
    // Copy is grayed while its popup is being initialised, so the disabled state must be looked up
    // after WM_INITMENUPOPUP has been sent and not before.
    m_handler = [&](UINT msg, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
        if (msg == WM_INITMENUPOPUP && disableCopy)
            EnableMenuItem(reinterpret_cast<HMENU>(wParam), 500, MF_GRAYED);
        if (msg == WM_SYSCOMMAND)
            handled = true; // recorded, not carried out
        return 0;
    };
    struct Case
    {
        const char* name;
        WPARAM key;
        bool disable;
        std::vector<UINT> sequence;
        UINT sent; // the message that carries the command, 0 for none
        WPARAM wParam;
    };
    // Only commands found in a menu cause the two init messages. 502 is in none and is sent
    // straight away, and SC_MAXIMIZE goes out as WM_SYSCOMMAND.
    const Case cases[] = {
        {"command in a popup",
         'C',
         false,
         {WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND},
         WM_COMMAND,
         MAKEWPARAM(500, 1)},
        {"command the update disables", 'C', true, {WM_INITMENU, WM_INITMENUPOPUP}, 0, 0},
        {"command in no menu", VK_F2, false, {WM_COMMAND}, WM_COMMAND, MAKEWPARAM(502, 1)},
        {"system command",
         'M',
         false,
         {WM_INITMENU, WM_INITMENUPOPUP, WM_SYSCOMMAND},
         WM_SYSCOMMAND,
         SC_MAXIMIZE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ResetTestKeyState();
        // The F2 entry has no FCONTROL, and modifiers must match exactly, so Ctrl has to be up for
        // it.
        if (c.key != VK_F2)
            platform::SetTestKeyState(VK_CONTROL, true);
        // Undoes the graying left by the case that disables Copy. A lookup by command on the bar
        // reaches into its popups.
        EnableMenuItem(bar, 500, MF_ENABLED);
        disableCopy = c.disable;
        m_messages.clear();
        MSG msg{m_owner, WM_KEYDOWN, c.key, 0, 0, {}};
        EXPECT_EQ(TranslateAccelerator(m_owner, table, &msg), 1); // the key is taken either way
        EXPECT_EQ(Sequence(), c.sequence);
        if (c.sent) {
            const std::vector<Message> sent = Of(c.sent);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].wParam, c.wParam);
        }
    }
    // The popup that holds the command is named with its place on the bar.
    m_messages.clear();
    MSG copy{m_owner, WM_KEYDOWN, 'C', 0, 0, {}};
    disableCopy = false;
    platform::SetTestKeyState(VK_CONTROL, true);
    TranslateAccelerator(m_owner, table, &copy);
    const std::vector<Message> popup = Of(WM_INITMENUPOPUP);
    ASSERT_EQ(popup.size(), 1u);
    EXPECT_EQ(popup[0].wParam, reinterpret_cast<WPARAM>(editMenu));
    // The Edit popup is at position 1 on the bar and is not the window menu, hence 1 and FALSE.
    // The File popup gets no message, as it does not hold command 500.
    EXPECT_EQ(popup[0].lParam, MAKELPARAM(1, FALSE));
    DestroyAcceleratorTable(table);
}

} // namespace
} // namespace menutest
