#include <winext/SubclassWnd.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_log;

LRESULT CALLBACK OwnProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER)
        g_log += "window" + std::to_string(wParam) + ";";
    if (msg == WM_NCDESTROY)
        g_log += "ncdestroy;";
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// Logs the messages it sees, takes those with wParam equal to its number, passes the rest on.
class Watcher : public CSubclassWnd
{
public:
    explicit Watcher(int number)
        : m_number(number)
    {}
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg != WM_USER)
            return CSubclassWnd::WindowProc(msg, wParam, lParam);
        g_log += std::to_string(m_number) + ";";
        if (static_cast<int>(wParam) == m_number)
            return 100 + m_number;
        return PassCurrentMessage();
    }

private:
    int m_number;
};

class SubclassWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnProc;
        wc.lpszClassName = "SubclassWndTest";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowA("SubclassWndTest", "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(m_hWnd, nullptr);
        m_wnd.Attach(m_hWnd);
        g_log.clear();
    }
    void TearDown() override
    {
        m_wnd.Detach();
        if (IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
    }
    std::string Send(int wParam)
    {
        g_log.clear();
        const LRESULT result = SendMessageA(m_hWnd, WM_USER, static_cast<WPARAM>(wParam), 0);
        return g_log + "=" + std::to_string(result);
    }
    WNDPROC Procedure() const
    {
        return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
    }

    HWND m_hWnd = nullptr;
    CWnd m_wnd;
};

TEST_F(SubclassWndTest, TheLastAttachedSeesMessagesFirst)
{
    const WNDPROC own = Procedure();
    Watcher first(1), second(2);
    first.SetSubclassedWindow(&m_wnd);
    second.SetSubclassedWindow(&m_wnd);
    EXPECT_EQ(Procedure(), &SubclassWndProc);
    EXPECT_EQ(Send(1), "2;1;=101");
    EXPECT_EQ(Send(0), "2;1;window0;=0");

    first.SetSubclassedWindow(nullptr);
    EXPECT_EQ(Procedure(), &SubclassWndProc);
    EXPECT_EQ(Send(1), "2;window1;=0");
    second.SetSubclassedWindow(nullptr);
    EXPECT_EQ(Procedure(), own);
    EXPECT_EQ(Send(2), "window2;=0");
}

TEST_F(SubclassWndTest, LeavingTheMiddleOfAChainKeepsTheOthersInOrder)
{
    Watcher a(1), b(2), c(3);
    for (Watcher* w : {&a, &b, &c})
        w->SetSubclassedWindow(&m_wnd);
    b.SetSubclassedWindow(nullptr);
    EXPECT_EQ(Send(0), "3;1;window0;=0");
    EXPECT_EQ(b.m_pWndHooked, nullptr);
    a.SetSubclassedWindow(nullptr);
    c.SetSubclassedWindow(nullptr);
}

TEST_F(SubclassWndTest, DestroyingTheWindowDetachesTheChain)
{
    const WNDPROC own = Procedure();
    Watcher a(1), b(2);
    a.SetSubclassedWindow(&m_wnd);
    b.SetSubclassedWindow(&m_wnd);
    g_log.clear();
    m_wnd.Detach();
    DestroyWindow(m_hWnd);
    EXPECT_EQ(g_log, "ncdestroy;");
    EXPECT_EQ(a.m_pWndHooked, nullptr);
    EXPECT_EQ(b.m_pWndHooked, nullptr);
    EXPECT_EQ(CSubclassWndMap::Instance().FindFirst(m_hWnd), nullptr);
    EXPECT_NE(own, nullptr);
}

} // namespace
