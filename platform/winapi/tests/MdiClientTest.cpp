// The MDI client: children made through WM_MDICREATE, which one is active and told so, what
// takes over when it goes, maximising, and the frame's menu.

#include "../src/menu/MenuBar.h"

#include <windows.h>
#include <winuser_mdi.h>
#include <winuser_mdimenu.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each child logs its WM_MDIACTIVATE notices as "+name" (activated) or "-name".
std::vector<std::string>& Notices()
{
    // A window procedure has no access to the fixture, so the log is a static shared by all
    // children. It carries over from test to test until it is cleared.
    static std::vector<std::string> notices;
    return notices;
}

// The title doubles as the child's name in the log. Titles longer than 63 characters would be cut
// short.
std::string NameOf(HWND hWnd)
{
    char text[64] = "";
    GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

// In the notice a child gets, lParam is the window being activated and wParam the one losing its
// place. Each child compares lParam with itself: when b takes over from a, a logs "-a" and b logs
// "+b". The message still goes on to DefMDIChildProc, which does the child's own part of the
// activation.
LRESULT CALLBACK ChildProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MDIACTIVATE)
        Notices().push_back((reinterpret_cast<HWND>(lParam) == hWnd ? "+" : "-") + NameOf(hWnd));
    return DefMDIChildProc(hWnd, msg, wParam, lParam);
}

// Gives each test a visible frame with an empty MDI client inside it. Tests make children with
// Create, drive them by messages to m_client, and read the outcome through Active and the notice
// log.
class MdiClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ChildProc;
        wc.lpszClassName = "NdMdiTestChild";
        // From the second test on the class is already registered and this call fails. The result
        // goes unchecked because the first registration still serves.
        RegisterClassA(&wc);
        m_frame = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                  480, nullptr, nullptr, nullptr, nullptr);
        // There is no window menu here, so the client lists its children nowhere. The second field
        // is the command id of the first child.
        CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
        m_client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 600, 400,
                                   m_frame, nullptr, nullptr, &ccs);
        ASSERT_NE(m_client, nullptr);
        Notices().clear();
    }
    // Destroying the frame takes the client and any children still open with it.
    void TearDown() override { DestroyWindow(m_frame); }

    // Returns the new child, or null if the client could not make one. SendMessageA returns only
    // after the child exists, so the structure can live on the stack. CW_USEDEFAULT leaves place
    // and size to the client.
    HWND Create(const char* name, DWORD style = 0)
    {
        MDICREATESTRUCTA mcs{};
        mcs.szClass = "NdMdiTestChild";
        mcs.szTitle = name;
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
        mcs.style = style;
        return reinterpret_cast<HWND>(
            SendMessageA(m_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }

    // Returns null when there are no children. When a pointer is given, it also receives whether
    // the active child is maximised.
    HWND Active(BOOL* pMaximized = nullptr)
    {
        return reinterpret_cast<HWND>(
            SendMessageA(m_client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(pMaximized)));
    }

    HWND m_frame = nullptr;
    HWND m_client = nullptr;
};

TEST_F(MdiClientTest, ANewChildIsActivatedAndTheOneBeforeIsToldItIsNot)
{
    HWND a = Create("a");
    HWND b = Create("b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(GetParent(a), m_client);
    EXPECT_TRUE(GetWindowLongA(a, GWL_EXSTYLE) & WS_EX_MDICHILD);
    EXPECT_EQ(Active(), b);
    // The first child has nobody to take over from, so it logs just "+a". After that the child
    // losing its place is told before the one gaining it.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"+a", "-a", "+b"}));

    Notices().clear();
    // Sent to the client, this message is a request that names the child in wParam. The client
    // then sends it on to the children as the notice that ChildProc logs.
    SendMessageA(m_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"-b", "+a"}));
    // Activating the active one again tells nobody.
    Notices().clear();
    SendMessageA(m_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(MdiClientTest, DestroyingTheActiveChildActivatesAnother)
{
    HWND a = Create("a");
    HWND b = Create("b");
    Notices().clear();
    SendMessageA(m_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(Active(), a);
    // The child being destroyed still gets its "-b" before its window goes, so its title can be
    // read for the log.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"-b", "+a"}));
    SendMessageA(m_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_EQ(Active(), nullptr);
}

TEST_F(MdiClientTest, AMaximisedChildFillsTheClientAndPassesItOnWhenAnotherIsActivated)
{
    HWND a = Create("a");
    HWND b = Create("b");
    SendMessageA(m_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
    BOOL bMaximized = FALSE;
    EXPECT_EQ(Active(&bMaximized), b);
    EXPECT_TRUE(bMaximized);
    // Its client area covers the MDI client; caption and borders lie outside.
    RECT client;
    RECT child;
    GetClientRect(m_client, &client);
    // The child's client rectangle starts at 0,0 in its own coordinates. Mapping its two corners
    // into the MDI client makes the two rectangles comparable.
    GetClientRect(b, &child);
    MapWindowPoints(b, m_client, reinterpret_cast<POINT*>(&child), 2);
    EXPECT_EQ(child.left, 0);
    EXPECT_EQ(child.top, 0);
    EXPECT_EQ(child.right, client.right);
    EXPECT_EQ(child.bottom, client.bottom);
    RECT window;
    GetWindowRect(b, &window);
    MapWindowPoints(nullptr, m_client, reinterpret_cast<POINT*>(&window), 2);
    // The top edge must lie at least a whole caption height above the client: with a caption of
    // 20, anything up to -20 passes and -19 fails.
    EXPECT_LT(window.top, -GetSystemMetrics(SM_CYCAPTION) + 1);

    // Activating another child moves the maximised state over: a takes it on and b gives it up, so
    // one child at a time carries WS_MAXIMIZE.
    SendMessageA(m_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_TRUE(GetWindowLongA(a, GWL_STYLE) & WS_MAXIMIZE);
    EXPECT_FALSE(GetWindowLongA(b, GWL_STYLE) & WS_MAXIMIZE);

    SendMessageA(m_client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(a), 0);
    Active(&bMaximized);
    EXPECT_FALSE(bMaximized);
    EXPECT_FALSE(GetWindowLongA(a, GWL_STYLE) & WS_MAXIMIZE);
}

// ShowWindow on the child itself, as a frame's own code maximises it, maximises it in the
// client: the client counts it maximised, it fills the client with its caption outside, and the
// next child made is maximised too. ShowWindow's restore gives the client's state back.
TEST_F(MdiClientTest, ShowWindowMaximisesAndRestoresAChildThroughTheClient)
{
    HWND a = Create("a");
    ASSERT_NE(a, nullptr);
    ShowWindow(a, SW_SHOWMAXIMIZED);
    BOOL bMaximized = FALSE;
    EXPECT_EQ(Active(&bMaximized), a);
    EXPECT_TRUE(bMaximized);
    RECT client;
    RECT child;
    GetClientRect(m_client, &client);
    GetClientRect(a, &child);
    MapWindowPoints(a, m_client, reinterpret_cast<POINT*>(&child), 2);
    EXPECT_EQ(child.left, 0);
    EXPECT_EQ(child.top, 0);
    EXPECT_EQ(child.right, client.right);
    EXPECT_EQ(child.bottom, client.bottom);
    // The new child takes over both the activation and the maximised state, so the first one drops
    // its WS_MAXIMIZE.
    HWND b = Create("b");
    EXPECT_TRUE(GetWindowLongA(b, GWL_STYLE) & WS_MAXIMIZE);
    EXPECT_FALSE(GetWindowLongA(a, GWL_STYLE) & WS_MAXIMIZE);

    // Restoring the child clears the state the client would hand on, which the activation of the
    // other child below then confirms.
    ShowWindow(b, SW_RESTORE);
    EXPECT_EQ(Active(&bMaximized), b);
    EXPECT_FALSE(bMaximized);
    EXPECT_FALSE(GetWindowLongA(b, GWL_STYLE) & WS_MAXIMIZE);
    // Activated now, the other stays as it is.
    SendMessageA(m_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_FALSE(GetWindowLongA(a, GWL_STYLE) & WS_MAXIMIZE);
}

TEST_F(MdiClientTest, SetMenuPutsTheMenuOnTheFrameAndReturnsTheOldOne)
{
    HMENU first = CreateMenu();
    HMENU second = CreateMenu();
    AppendMenuA(first, MF_STRING, 1, "First");
    AppendMenuA(second, MF_STRING, 2, "Second");
    SetMenu(m_frame, first);
    // The frame's new menu goes in wParam. The 0 in lParam names no new window menu.
    const auto old = reinterpret_cast<HMENU>(
        SendMessageA(m_client, WM_MDISETMENU, reinterpret_cast<WPARAM>(second), 0));
    EXPECT_EQ(old, first);
    EXPECT_EQ(GetMenu(m_frame), second);
    // The client hands the old menu back without destroying it, so the test has to. The second one
    // belongs to the frame now and goes with it.
    DestroyMenu(first);
}

TEST_F(MdiClientTest, SysCommandsOfAChildGoThroughTheClient)
{
    HWND a = Create("a");
    // The command goes to the child, not the client, yet the client must report the child as
    // maximised afterwards.
    SendMessageA(a, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    BOOL bMaximized = FALSE;
    EXPECT_EQ(Active(&bMaximized), a);
    EXPECT_TRUE(bMaximized);
    SendMessageA(a, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(a));
}

// DefFrameProc needs the client's handle, and a window procedure has no fixture to ask, so SetUp
// leaves it here.
HWND g_frameClient = nullptr;

LRESULT CALLBACK FrameProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefFrameProc(hWnd, g_frameClient, msg, wParam, lParam);
}

// Lists the items by position, with a "*" in front of those that are checked. The & of a mnemonic
// stays in the text, so the numbering of the children can be checked too.
std::vector<std::string> MenuTexts(HMENU menu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const bool checked = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED;
        texts.push_back(std::string(checked ? "*" : "") + text);
    }
    return texts;
}

// A frame with a menu bar of File and Window whose window menu lists the children.
class MdiWindowMenuTest : public MdiClientTest
{
protected:
    // The base's SetUp registers the child class, but its frame is a plain STATIC window with no
    // menu and no DefFrameProc. That frame is destroyed, client included, and a new pair takes its
    // place in the same members, so the base's TearDown cleans up the right one.
    void SetUp() override
    {
        MdiClientTest::SetUp();
        DestroyWindow(m_frame);
        WNDCLASSA wc{};
        wc.lpfnWndProc = FrameProc;
        wc.lpszClassName = "NdMdiTestFrame";
        RegisterClassA(&wc);
        m_bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, 1, "E&xit");
        m_window = CreatePopupMenu();
        AppendMenuA(m_window, MF_STRING, 2, "&Cascade");
        AppendMenuA(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        AppendMenuA(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m_window), "&Window");
        // The bar belongs to the frame from here on, and both popups belong to the bar, so
        // destroying the frame frees all three.
        m_frame = CreateWindowExA(0, "NdMdiTestFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                  0, 640, 480, nullptr, m_bar, nullptr, nullptr);
        // The client appends its list to m_window and numbers the children from kFirst upwards.
        CLIENTCREATESTRUCT ccs{m_window, kFirst};
        m_client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 600, 400,
                                   m_frame, nullptr, nullptr, &ccs);
        g_frameClient = m_client;
        ASSERT_NE(m_client, nullptr);
    }

    // Stands in for a choice from the menu: lParam is 0, as it is when no control sent the
    // command.
    void Command(UINT id) { SendMessageA(m_frame, WM_COMMAND, id, 0); }

    // The child at place n in the list, counted from 0, has the id kFirst + n. The range has to
    // stay clear of the ids of the menus' own items, 1 to 3.
    static constexpr UINT kFirst = 0xFF00;
    HMENU m_bar = nullptr;
    HMENU m_window = nullptr;
};

TEST_F(MdiWindowMenuTest, ListsTheChildrenWithTheActiveOneCheckedAndActivatesFromTheList)
{
    EXPECT_EQ(MenuTexts(m_window), (std::vector<std::string>{"&Cascade"}));
    HWND a = Create("a");
    HWND b = Create("b");
    HWND c = Create("c");
    EXPECT_EQ(MenuTexts(m_window),
              (std::vector<std::string>{"&Cascade", "", "&1 a", "&2 b", "*&3 c"}));

    // The second id belongs to b. Choosing it moves the check mark but leaves the order of the
    // list alone.
    Command(kFirst + 1);
    EXPECT_EQ(Active(), b);
    EXPECT_EQ(MenuTexts(m_window),
              (std::vector<std::string>{"&Cascade", "", "&1 a", "*&2 b", "&3 c"}));

    SetWindowTextA(a, "renamed");
    SendMessageA(m_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
    // Which child takes over from b is left open here, so the expected check mark follows whatever
    // Active reports.
    auto listed = [&](HWND h, const char* text) {
        return (Active() == h ? "*" : "") + std::string(text);
    };
    // The list closes up after a child goes: c moves from 3 to 2. The new title of a shows as
    // well.
    EXPECT_EQ(
        MenuTexts(m_window),
        (std::vector<std::string>{"&Cascade", "", listed(a, "&1 renamed"), listed(c, "&2 c")}));

    // A new window menu takes the list over from the old one.
    HMENU other = CreatePopupMenu();
    AppendMenuA(other, MF_STRING, 3, "&Tile");
    SendMessageA(m_client, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(other));
    EXPECT_EQ(MenuTexts(m_window), (std::vector<std::string>{"&Cascade"}));
    EXPECT_EQ(MenuTexts(other),
              (std::vector<std::string>{"&Tile", "", listed(a, "&1 renamed"), listed(c, "&2 c")}));

    // Each destruction makes another child active, so the loop ends when the last one is gone and
    // Active returns null.
    while (HWND active = Active())
        SendMessageA(m_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(active), 0);
    EXPECT_EQ(MenuTexts(other), (std::vector<std::string>{"&Tile"}));
    // This popup was never put into the frame's bar, so nothing else would destroy it.
    DestroyMenu(other);
}

HWND g_pickFrom = nullptr; // the "Select Window" list, seen as it is made
std::string g_pick;
WNDPROC g_listProc = nullptr;

// Subclassed when made, the list selects the wanted name when told to.
LRESULT CALLBACK PickListProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Searching from -1 starts at the top of the list, and the exact match keeps a longer name
    // that begins alike from being chosen. Every other message goes on to the list box's own
    // procedure, saved in g_listProc.
    if (msg == WM_APP) {
        const LRESULT at = SendMessageA(hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(g_pick.c_str()));
        SendMessageA(hWnd, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        return 0;
    }
    return CallWindowProcA(g_listProc, hWnd, msg, wParam, lParam);
}

// Answers the modal dialog from inside, since the test itself is blocked until the dialog closes.
// The hook sees each window as it is created, replaces the list box's procedure and posts two
// messages, which the dialog's own message loop delivers later in the order posted: the selection
// first, then OK to the list's parent. The result comes from the next hook, because a nonzero
// value would stop the window from being created.
LRESULT CALLBACK PickHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        char cls[32] = "";
        GetClassNameA(reinterpret_cast<HWND>(wParam), cls, sizeof cls);
        if (lstrcmpiA(cls, "LISTBOX") == 0) {
            g_pickFrom = reinterpret_cast<HWND>(wParam);
            g_listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
                g_pickFrom, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PickListProc)));
            // Runs once the dialog is up: choose by name, then press OK.
            PostMessageA(g_pickFrom, WM_APP, 0, 0);
            PostMessageA(create->lpcs->hwndParent, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(MdiWindowMenuTest, PastNineChildrenMoreWindowsChoosesAmongAll)
{
    std::vector<HWND> children;
    for (int i = 1; i <= 11; ++i)
        children.push_back(Create(("w" + std::to_string(100 + i)).c_str()));
    std::vector<std::string> texts = MenuTexts(m_window);
    // Two entries come before the children, then nine children, then the item for the rest: 12 in
    // all.
    ASSERT_EQ(texts.size(), 2u + 9u + 1u);
    EXPECT_EQ(texts[2], "&1 w101");
    EXPECT_EQ(texts[9], "&8 w108");
    // The first eight places keep the order of creation. The ninth would be w109, but it goes to
    // the active child, which lies beyond the nine.
    EXPECT_EQ(texts[10], "*&9 w111"); // the active one is always listed
    EXPECT_EQ(texts[11], "&More Windows...");

    // The hook covers just this thread and is in place just for the command. Command returns after
    // the dialog has closed, so the hook can go straight after it.
    HHOOK hook = SetWindowsHookExA(WH_CBT, PickHook, nullptr, GetCurrentThreadId());
    g_pickFrom = nullptr;
    g_pick = "w110";
    // Ids kFirst to kFirst + 8 stand for the nine children listed, and the next one opens the
    // dialog.
    Command(kFirst + 9);
    UnhookWindowsHookEx(hook);
    ASSERT_NE(g_pickFrom, nullptr);
    // Names count from w101 and the vector from 0, so w110 is at index 9. It then takes the ninth
    // place in the menu from w111.
    EXPECT_EQ(Active(), children[9]);
    EXPECT_EQ(MenuTexts(m_window)[10], "*&9 w110");
}

TEST_F(MdiWindowMenuTest, AMaximisedChildShowsItsIconAndButtonsInTheFrameBar)
{
    HWND a = Create("a");
    HWND b = Create("b");
    SendMessageA(m_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
    // TRUE makes the lookup go by position. The fields asked for in fMask are the ones filled in,
    // and the rest stay zero.
    auto itemOf = [&](int pos) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_BITMAP | MIIM_DATA | MIIM_ID | MIIM_SUBMENU;
        GetMenuItemInfoA(m_bar, static_cast<UINT>(pos), TRUE, &info);
        return info;
    };
    // The bar has two items of its own. The child's icon goes in front and three buttons at the
    // end, so File is at 1, Window at 2 and the buttons at 3 to 5.
    ASSERT_EQ(GetMenuItemCount(m_bar), 6);
    EXPECT_EQ(itemOf(0).hbmpItem, HBMMENU_SYSTEM);
    EXPECT_EQ(itemOf(0).dwItemData, reinterpret_cast<ULONG_PTR>(b));
    EXPECT_EQ(itemOf(0).hSubMenu, GetSystemMenu(b, FALSE));
    EXPECT_EQ(itemOf(3).wID, static_cast<UINT>(SC_MINIMIZE));
    EXPECT_EQ(itemOf(4).wID, static_cast<UINT>(SC_RESTORE));
    EXPECT_EQ(itemOf(5).wID, static_cast<UINT>(SC_CLOSE));

    // The buttons sit at the right end of the bar.
    const std::vector<RECT> rects = platform::menu::MenuBarItemRects(m_frame);
    RECT frame;
    GetClientRect(m_frame, &frame);
    // The frame's client area is mapped to the screen, the coordinates in which the item
    // rectangles are compared with it.
    MapWindowPoints(m_frame, nullptr, reinterpret_cast<POINT*>(&frame), 2);
    ASSERT_EQ(rects.size(), 6u);
    EXPECT_EQ(rects[5].right, frame.right);
    // The buttons must stand well apart from the Window item, not follow straight after it.
    EXPECT_GT(rects[3].left, rects[2].right + 100);
    // Messages still waiting are handled before the picture is taken. The test checks that saving
    // works, not what the picture shows.
    platform::PumpMessages();
    const std::string png =
        (std::filesystem::path(::testing::TempDir()) / "mdi-maximised-bar.png").string();
    EXPECT_TRUE(platform::SaveWindowImage(m_frame, png.c_str()));

    // The state passes to the next active child, and the icon with it.
    Command(kFirst);
    // The count stays at 6: the items of the new child replace those of the old one and do not add
    // to them.
    EXPECT_EQ(GetMenuItemCount(m_bar), 6);
    EXPECT_EQ(itemOf(0).dwItemData, reinterpret_cast<ULONG_PTR>(a));

    // The buttons act on the child: restore takes them away, close closes it.
    Command(SC_RESTORE);
    // Starts as TRUE so that the FALSE below can come only from the client's answer.
    BOOL bMaximized = TRUE;
    EXPECT_EQ(Active(&bMaximized), a);
    EXPECT_FALSE(bMaximized);
    EXPECT_EQ(GetMenuItemCount(m_bar), 2);
    SendMessageA(m_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
    Command(SC_CLOSE);
    EXPECT_FALSE(IsWindow(a));
    // Closing a maximised child hands its state to the one that takes over, so b comes up
    // maximised and its icon is back in the bar.
    EXPECT_EQ(Active(&bMaximized), b);
    EXPECT_TRUE(bMaximized);
    EXPECT_EQ(itemOf(0).dwItemData, reinterpret_cast<ULONG_PTR>(b));
    SendMessageA(m_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
    // With the last child gone, the icon and the buttons must go too, leaving File and Window.
    EXPECT_EQ(GetMenuItemCount(m_bar), 2);
}

} // namespace
