#include "GdiplusSession.h"

#include <Tools/TabCtrlEx.h>

#include <platform/WindowTest.h>

#include <memory>
#include <string>

namespace {

class TabCtrlExTest : public GdiplusSession
{
protected:
    void SetUp() override
    {
        GdiplusSession::SetUp();
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "Tabs", WS_POPUP | WS_VISIBLE, 0, 0, 300, 120,
                          nullptr, nullptr);
        ASSERT_TRUE(
            m_tabs.Create(WS_CHILD | WS_VISIBLE, Gdiplus::Rect(0, 0, 300, 120), &m_parent, 100));
        for (auto& page : m_pages) {
            page = std::make_unique<CWnd>();
            page->CreateEx(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, m_tabs.GetSafeHwnd(), nullptr);
        }
        m_icon = std::make_unique<Gdiplus::Bitmap>(16, 16, Gdiplus::PixelFormat32bppARGB);
    }
    void TearDown() override
    {
        for (auto& page : m_pages)
            page->DestroyWindow();
        m_tabs.DestroyWindow();
        m_parent.DestroyWindow();
        m_icon.reset();
        GdiplusSession::TearDown();
    }
    COLORREF Pixel(int x, int y)
    {
        m_tabs.Invalidate(FALSE);
        m_tabs.UpdateWindow();
        platform::PumpMessages();
        return platform::GetBackBufferPixel(m_tabs.GetSafeHwnd(), x, y);
    }
    void Click(int x, int y)
    {
        m_tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        m_tabs.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // Bitmap-only tabs are 43 pixels wide and start 32 pixels apart.
    void AddIconTabs(int count)
    {
        for (int i = 0; i < count; ++i)
            m_tabs.InsertTab(m_icon.get(), m_pages[static_cast<size_t>(i % 3)].get(), -2);
    }

    CWnd m_parent;
    CTabCtrlEx m_tabs;
    std::unique_ptr<CWnd> m_pages[3];
    std::unique_ptr<Gdiplus::Bitmap> m_icon;
};

TEST_F(TabCtrlExTest, WithoutTabsOnlyTheBackgroundShows)
{
    EXPECT_EQ(Pixel(10, 10), RGB(0x87, 0x87, 0x87));
    EXPECT_EQ(Pixel(250, 100), RGB(0x87, 0x87, 0x87));
}

TEST_F(TabCtrlExTest, TabsAreMeasuredFromBitmapTextAndHeight)
{
    m_tabs.InsertTab(m_icon.get(), nullptr, -2);
    m_tabs.InsertTab(CString(), nullptr, -2);
    EXPECT_EQ(m_tabs.GetTabWidth(0), 16 + 3 - 3 + 27);
    EXPECT_EQ(m_tabs.GetTabWidth(1), -3 + 27);
    EXPECT_NE(m_tabs.GetTabBitmap(0), m_icon.get()); // copied
    m_tabs.InsertTab("Notes", nullptr, -2);
    const int withText = m_tabs.GetTabWidth(2);
    m_tabs.SetTabText(2, "Notes and more");
    EXPECT_GT(m_tabs.GetTabWidth(2), withText);
    m_tabs.ShowText(false);
    m_tabs.SetTabText(2, "Notes");
    EXPECT_EQ(m_tabs.GetTabWidth(2), 24);
}

TEST_F(TabCtrlExTest, InsertIndicesFrontEndOrBefore)
{
    m_tabs.InsertTab("A", nullptr, 0);  // empty: appended
    m_tabs.InsertTab("B", nullptr, -1); // front
    m_tabs.InsertTab("C", nullptr, 5);  // past the end: appended
    m_tabs.InsertTab("D", nullptr, 1);  // before A
    m_tabs.InsertTab("E", nullptr, -9); // front
    std::string order;
    for (int i = 0; i < m_tabs.GetTabCount(); ++i)
        order += m_tabs.GetTabText(i);
    EXPECT_EQ(order, "EBDAC");
    EXPECT_EQ(m_tabs.FindTab("A"), 3);
    EXPECT_EQ(m_tabs.FindTab("a"), -1);
    EXPECT_EQ(m_tabs.GetTabText(9), "");
}

TEST_F(TabCtrlExTest, RemovingATabKeepsTheSelectionOnItsTab)
{
    for (const char* text : {"A", "B", "C", "D"})
        m_tabs.InsertTab(text, nullptr, -2);
    m_tabs.SelectTab(2);
    m_tabs.RemoveTab(0); // an earlier tab
    EXPECT_EQ(m_tabs.GetSelectedTab(), 1);
    EXPECT_EQ(m_tabs.GetTabText(m_tabs.GetSelectedTab()), "C");
    m_tabs.RemoveTab(2); // a later tab
    EXPECT_EQ(m_tabs.GetSelectedTab(), 1);
    m_tabs.RemoveTab("C"); // the selected tab
    EXPECT_EQ(m_tabs.GetSelectedTab(), -1);
    EXPECT_EQ(m_tabs.GetSelectedTabView(), nullptr);
    m_tabs.RemoveTab(7);
    EXPECT_EQ(m_tabs.GetTabCount(), 1);
    m_tabs.DeleteAllTabs();
    EXPECT_EQ(m_tabs.GetTabCount(), 0);
}

TEST_F(TabCtrlExTest, ClicksSelectTheRightHandTabInTheOverlap)
{
    AddIconTabs(3);
    EXPECT_EQ(m_tabs.HitTest(CPoint(20, 10)), 0);
    EXPECT_EQ(m_tabs.HitTest(CPoint(35, 10)), 1); // drawn by both: the right-hand one
    EXPECT_EQ(m_tabs.HitTest(CPoint(35, 25)), -1);
    EXPECT_EQ(m_tabs.HitTest(CPoint(200, 10)), -1);

    Click(35, 10);
    EXPECT_EQ(m_tabs.GetSelectedTab(), 1);
    EXPECT_TRUE(m_pages[1]->IsWindowVisible());
    Click(70, 10);
    EXPECT_EQ(m_tabs.GetSelectedTab(), 2);
    EXPECT_TRUE(m_pages[2]->IsWindowVisible());
    EXPECT_FALSE(m_pages[1]->IsWindowVisible());
    CRect page;
    m_pages[2]->GetWindowRect(&page);
    m_tabs.ScreenToClient(&page);
    EXPECT_EQ(page, CRect(0, 21, 300, 120));
}

TEST_F(TabCtrlExTest, TheTabKeyCyclesThroughTheTabs)
{
    AddIconTabs(3);
    m_tabs.SelectTab(2);
    MSG msg{m_tabs.GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 0};
    EXPECT_TRUE(m_tabs.PreTranslateMessage(&msg));
    EXPECT_EQ(m_tabs.GetSelectedTab(), 0);
    msg.wParam = VK_RETURN;
    EXPECT_FALSE(m_tabs.PreTranslateMessage(&msg));
}

TEST_F(TabCtrlExTest, PaintsTheSelectedTabOnTopInItsColour)
{
    m_tabs.InsertTab("General", m_pages[0].get(), -2);
    m_tabs.InsertTab("Text", m_pages[1].get(), -2);
    m_tabs.SelectTab(1);
    const int second = m_tabs.GetTabWidth(0) + 9 - 20;
    EXPECT_EQ(Pixel(second + 5, 15), RGB(0x94, 0xA6, 0xB4)); // the active tab
    EXPECT_EQ(Pixel(8, 15), RGB(0xC6, 0xCA, 0xCD));          // the inactive one
    EXPECT_EQ(Pixel(290, 10), RGB(0x87, 0x87, 0x87));        // the strip beside them
    platform::SaveWindowImage(m_parent.GetSafeHwnd(),
                              (::testing::TempDir() + "tabctrlex.png").c_str());
}

TEST_F(TabCtrlExTest, TheSpinControlAppearsOnlyWhileTheTabsDoNotFit)
{
    CWnd* spin = m_tabs.GetDlgItem(1199);
    ASSERT_NE(spin, nullptr);
    AddIconTabs(3);
    Pixel(0, 0);
    EXPECT_FALSE(spin->IsWindowVisible());
    AddIconTabs(7); // 10 x 32 + 9 > 300
    Pixel(0, 0);
    EXPECT_TRUE(spin->IsWindowVisible());
    for (int i = 0; i < 5; ++i)
        m_tabs.RemoveTab(0);
    Pixel(0, 0);
    EXPECT_FALSE(spin->IsWindowVisible());
}

} // namespace
