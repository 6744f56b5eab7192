// The MDI client: children made through WM_MDICREATE, which one is active and told so, what
// takes over when it goes, maximising, and the frame's menu.

#include <windows.h>
#include <winuser_mdi.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Each child logs its WM_MDIACTIVATE notices as "+name" (activated) or "-name".
std::vector<std::string>& Notices()
{
    static std::vector<std::string> notices;
    return notices;
}

std::string NameOf(HWND hWnd)
{
    char text[64] = "";
    GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

LRESULT CALLBACK ChildProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MDIACTIVATE)
        Notices().push_back((reinterpret_cast<HWND>(lParam) == hWnd ? "+" : "-") + NameOf(hWnd));
    return DefMDIChildProc(hWnd, msg, wParam, lParam);
}

class MdiClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ChildProc;
        wc.lpszClassName = "NdMdiTestChild";
        RegisterClassA(&wc);
        m_frame = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                  480, nullptr, nullptr, nullptr, nullptr);
        CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
        m_client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 600, 400,
                                   m_frame, nullptr, nullptr, &ccs);
        ASSERT_NE(m_client, nullptr);
        Notices().clear();
    }
    void TearDown() override { DestroyWindow(m_frame); }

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
    EXPECT_EQ(Notices(), (std::vector<std::string>{"+a", "-a", "+b"}));

    Notices().clear();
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
    RECT client;
    RECT child;
    GetClientRect(m_client, &client);
    GetWindowRect(b, &child);
    MapWindowPoints(nullptr, m_client, reinterpret_cast<POINT*>(&child), 2);
    EXPECT_EQ(child.left, 0);
    EXPECT_EQ(child.top, 0);
    EXPECT_EQ(child.right, client.right);
    EXPECT_EQ(child.bottom, client.bottom);

    SendMessageA(m_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_TRUE(GetWindowLongA(a, GWL_STYLE) & WS_MAXIMIZE);
    EXPECT_FALSE(GetWindowLongA(b, GWL_STYLE) & WS_MAXIMIZE);

    SendMessageA(m_client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(a), 0);
    Active(&bMaximized);
    EXPECT_FALSE(bMaximized);
    EXPECT_FALSE(GetWindowLongA(a, GWL_STYLE) & WS_MAXIMIZE);
}

TEST_F(MdiClientTest, SetMenuPutsTheMenuOnTheFrameAndReturnsTheOldOne)
{
    HMENU first = CreateMenu();
    HMENU second = CreateMenu();
    AppendMenuA(first, MF_STRING, 1, "First");
    AppendMenuA(second, MF_STRING, 2, "Second");
    SetMenu(m_frame, first);
    const auto old = reinterpret_cast<HMENU>(
        SendMessageA(m_client, WM_MDISETMENU, reinterpret_cast<WPARAM>(second), 0));
    EXPECT_EQ(old, first);
    EXPECT_EQ(GetMenu(m_frame), second);
    DestroyMenu(first);
}

TEST_F(MdiClientTest, SysCommandsOfAChildGoThroughTheClient)
{
    HWND a = Create("a");
    SendMessageA(a, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    BOOL bMaximized = FALSE;
    EXPECT_EQ(Active(&bMaximized), a);
    EXPECT_TRUE(bMaximized);
    SendMessageA(a, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(a));
}

} // namespace
