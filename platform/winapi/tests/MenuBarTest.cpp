// Menu bars of top-level windows: layout in the frame, painting, hit tests and the keyboard and
// mouse that open them.

#include "../src/menu/MenuBar.h"
#include "MenuTest.h"

#include <string>

namespace menutest {
namespace {

using MenuBarTest = MenuOwnerTest;

RECT ClientInScreen(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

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
    HDC dc = GetWindowDC(hwnd);
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            count += GetPixel(dc, x, y) == colour;
    ReleaseDC(hwnd, dc);
    return count;
}

RECT ToWindow(HWND hwnd, RECT r)
{
    RECT window;
    GetWindowRect(hwnd, &window);
    return {r.left - window.left, r.top - window.top, r.right - window.left,
            r.bottom - window.top};
}

TEST_F(MenuBarTest, BarTakesItsRowFromTheClientAreaAndAnswersHitTests)
{
    const RECT before = ClientInScreen(m_owner);
    HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(900));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(SetMenu(m_owner, menu));
    EXPECT_EQ(GetMenu(m_owner), menu);
    const RECT after = ClientInScreen(m_owner);
    EXPECT_EQ(after.top - before.top, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(after.bottom, before.bottom);

    RECT file, help;
    ASSERT_TRUE(BarItemRect(m_owner, menu, 0, &file));
    ASSERT_TRUE(BarItemRect(m_owner, menu, 1, &help));
    EXPECT_FALSE(BarItemRect(m_owner, menu, 2, &help));
    EXPECT_EQ(file.left, before.left);
    EXPECT_EQ(file.top, before.top);
    EXPECT_EQ(file.bottom, after.top);
    EXPECT_EQ(help.right, before.right); // a help item sits at the right end
    EXPECT_GT(help.left, file.right);

    const POINT onFile = Centre(file);
    EXPECT_EQ(SendMessage(m_owner, WM_NCHITTEST, 0, MAKELPARAM(onFile.x, onFile.y)), HTMENU);
    EXPECT_EQ(MenuItemFromPoint(m_owner, menu, Centre(help)), 1);
    EXPECT_EQ(MenuItemFromPoint(m_owner, menu, POINT{help.left - 1, help.top}), -1);
    const POINT inClient = Centre(after);
    EXPECT_EQ(SendMessage(m_owner, WM_NCHITTEST, 0, MAKELPARAM(inClient.x, inClient.y)),
              HTCLIENT);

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
    AppendMenu(menu, MF_STRING | MF_MENUBARBREAK, 2, "&Own row");
    ASSERT_TRUE(SetMenu(m_owner, menu));
    const int rowHeight = GetSystemMetrics(SM_CYMENU);
    auto barHeight = [&] {
        RECT window, client = ClientInScreen(m_owner);
        GetWindowRect(m_owner, &window);
        RECT first;
        BarItemRect(m_owner, menu, 0, &first);
        return client.top - first.top;
    };
    EXPECT_EQ(barHeight(), 2 * rowHeight); // the break starts a row of its own

    SetWindowPos(m_owner, nullptr, 0, 0, 140, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_GE(barHeight(), 3 * rowHeight);
    RECT first, previous, item;
    BarItemRect(m_owner, menu, 0, &first);
    previous = first;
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
    EXPECT_GT(previous.top, first.top);

    // Items added later show once the bar is drawn again.
    SetWindowPos(m_owner, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    DeleteMenu(menu, 4, MF_BYPOSITION);
    DrawMenuBar(m_owner);
    const int before = barHeight();
    EXPECT_EQ(before, rowHeight);
    for (int i = 0; i < 6; ++i)
        AppendMenu(menu, MF_STRING, 3, "Another");
    EXPECT_EQ(barHeight(), before);
    ASSERT_TRUE(DrawMenuBar(m_owner));
    EXPECT_GT(barHeight(), before);
}

TEST_F(MenuBarTest, BarShowsItsTextGrayedItemsAndTheHotItem)
{
    HMENU menu = CreateMenu();
    AppendMenu(menu, MF_STRING, 1, "&WWWW");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 2, "&WWWW");
    ASSERT_TRUE(SetMenu(m_owner, menu));
    platform::PumpMessages();
    RECT normal, grayed;
    BarItemRect(m_owner, menu, 0, &normal);
    BarItemRect(m_owner, menu, 1, &grayed);
    normal = ToWindow(m_owner, normal);
    grayed = ToWindow(m_owner, grayed);
    const COLORREF text = GetSysColor(COLOR_MENUTEXT);
    const COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
    EXPECT_GT(CountPixels(m_owner, normal, text), 10);
    EXPECT_EQ(CountPixels(m_owner, normal, gray), 0);
    EXPECT_GT(CountPixels(m_owner, grayed, gray), 10);
    EXPECT_EQ(CountPixels(m_owner, grayed, text), 0);

    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(CountPixels(m_owner, normal, highlight), 0);
    platform::menu::SetMenuBarHot(m_owner, 0, true);
    EXPECT_GT(CountPixels(m_owner, normal, highlight), 50);
    EXPECT_GT(CountPixels(m_owner, normal, GetSysColor(COLOR_HIGHLIGHTTEXT)), 10);
    platform::menu::SetMenuBarHot(m_owner, -1, false);
    EXPECT_EQ(CountPixels(m_owner, normal, highlight), 0);
}

TEST_F(MenuBarTest, OwnerDrawnBarItemsAreMeasuredAndDrawnByTheWindow)
{
    HMENU menu = CreateMenu();
    AppendMenu(menu, MF_OWNERDRAW, 7, reinterpret_cast<LPCSTR>(0x1234));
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
    HWND child = CreateWindowExA(0, "MenuOwnerTest", "", WS_CHILD, 0, 0, 10, 10, window,
                                 reinterpret_cast<HMENU>(5), nullptr, nullptr);
    EXPECT_EQ(GetMenu(child), nullptr);
    HMENU other = CreateMenu();
    SetLastError(0);
    EXPECT_FALSE(SetMenu(child, other));
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_FALSE(SetMenu(window, reinterpret_cast<HMENU>(0x7777))); // no menu
    EXPECT_EQ(GetMenu(window), menu);
    DestroyWindow(window);
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_FALSE(IsMenu(file));
    DestroyMenu(other);
}

TEST_F(MenuBarTest, SystemMenuHoldsTheWindowCommandsWithTheirStates)
{
    HMENU system = GetSystemMenu(m_owner, FALSE);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(GetSystemMenu(m_owner, FALSE), system);
    EXPECT_EQ(GetMenuItemCount(system), 7);
    EXPECT_EQ(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_NE(GetMenuState(system, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuDefaultItem(system, FALSE, 0), static_cast<UINT>(SC_CLOSE));
    EXPECT_EQ(GetSystemMenu(m_owner, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(system));
    HWND child = CreateWindowExA(0, "MenuOwnerTest", "", WS_CHILD, 0, 0, 10, 10, m_owner, nullptr,
                                 nullptr, nullptr);
    EXPECT_EQ(GetSystemMenu(child, FALSE), nullptr);
}

} // namespace
} // namespace menutest
