#include <winext/ETabCtrl.h>
#include <winext/TabCtrlCustom.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the tab notifications it receives.
class TabParent : public CWnd
{
public:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == static_cast<UINT>(TCN_SELCHANGING)
            || header->code == static_cast<UINT>(TCN_SELCHANGE))
            codes.push_back(header->code);
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
    std::vector<UINT> codes;
};

// Refuses to leave the selected tab when asked to.
class VetoTabCtrl : public ETabCtrl
{
public:
    bool veto = false;

protected:
    afx_msg BOOL OnSelChanging(NMHDR*, LRESULT* pResult)
    {
        *pResult = veto ? 1 : 0;
        return veto;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(VetoTabCtrl, ETabCtrl)
ON_NOTIFY_REFLECT_EX(TCN_SELCHANGING, OnSelChanging)
END_MESSAGE_MAP()

class ETabCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "Tabs", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                          nullptr, nullptr);
        for (auto& page : m_pages)
            page = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 10, 10, m_parent.GetSafeHwnd(),
                                 nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        platform::ResetTestKeyState();
        if (m_tabs.GetSafeHwnd())
            m_tabs.DestroyWindow();
        m_parent.DestroyWindow();
    }
    void CreateTabs(DWORD style = 0, bool tips = false)
    {
        ASSERT_TRUE(
            m_tabs.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 290, 190), &m_parent, 5));
        m_tabs.UseToolTips(tips);
        const char* names[] = {"First", "Second", "Third"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m_tabs.InsertTab(i, names[i], -1, 0, m_pages[i]), i);
    }
    CRect PageRect(int i)
    {
        CRect rect;
        ::GetWindowRect(m_pages[i], &rect);
        m_parent.ScreenToClient(&rect);
        return rect;
    }
    bool Shown(int i) { return (::GetWindowLongA(m_pages[i], GWL_STYLE) & WS_VISIBLE) != 0; }
    BOOL CtrlTab(bool shift)
    {
        platform::SetTestKeyState(VK_CONTROL, true);
        platform::SetTestKeyState(VK_SHIFT, shift);
        MSG msg{m_tabs.GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
        const BOOL consumed = m_tabs.PreTranslateMessage(&msg);
        platform::ResetTestKeyState();
        return consumed;
    }

    TabParent m_parent;
    VetoTabCtrl m_tabs;
    HWND m_pages[3] = {};
};

TEST_F(ETabCtrlTest, PagesLieOverTheDisplayAreaAndFollowTheSelection)
{
    CreateTabs();
    EXPECT_EQ(m_tabs.GetTabHWnd(2), m_pages[2]);
    EXPECT_EQ(m_tabs.GetTabHWnd(3), nullptr);
    EXPECT_EQ(m_tabs.GetTabHWnd(-1), nullptr);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));

    m_tabs.UpdateTabSizes();
    CRect tab;
    m_tabs.GetItemRect(0, &tab);
    const int rows = tab.Height() * m_tabs.GetRowCount();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PageRect(i), CRect(12, 14 + rows, 288, 190 - 2));
    m_tabs.MoveWindow(10, 10, 200, 150);
    EXPECT_EQ(PageRect(1), CRect(12, 14 + rows, 208, 160 - 2));

    m_tabs.SetCurSel(1);
    NMHDR header{m_tabs.GetSafeHwnd(), 5, static_cast<UINT>(TCN_SELCHANGE)};
    m_parent.SendMessage(WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&header));
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(m_parent.codes,
              std::vector<UINT>{static_cast<UINT>(TCN_SELCHANGE)}); // the parent hears of it too
}

TEST_F(ETabCtrlTest, BottomTabsLeaveThePagesAtTheTop)
{
    CreateTabs(TCS_BOTTOM);
    m_tabs.UpdateTabSizes();
    CRect tab;
    m_tabs.GetItemRect(0, &tab);
    EXPECT_EQ(PageRect(0).top, 14);
    EXPECT_EQ(PageRect(0).Height(), 180 - tab.Height() * m_tabs.GetRowCount() - 6);
}

TEST_F(ETabCtrlTest, CtrlTabStepsWithoutWrappingUnlessRefused)
{
    CreateTabs();
    EXPECT_FALSE(CtrlTab(true)); // before the first: not consumed
    EXPECT_EQ(m_tabs.GetCurSel(), 0);
    EXPECT_TRUE(CtrlTab(false));
    EXPECT_EQ(m_tabs.GetCurSel(), 1);
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(CtrlTab(false));
    EXPECT_FALSE(CtrlTab(false)); // after the last
    EXPECT_EQ(m_tabs.GetCurSel(), 2);
    EXPECT_TRUE(CtrlTab(true));
    EXPECT_EQ(m_tabs.GetCurSel(), 1);

    m_tabs.veto = true;
    EXPECT_TRUE(CtrlTab(false));
    EXPECT_EQ(m_tabs.GetCurSel(), 1);
    EXPECT_TRUE(Shown(1));
}

TEST_F(ETabCtrlTest, AHiddenControlKeepsItsPagesHidden)
{
    CreateTabs();
    m_tabs.ShowWindow(SW_HIDE);
    EXPECT_FALSE(Shown(0));
    m_tabs.SetCurSel(2);
    m_tabs.UpdateSelection();
    EXPECT_FALSE(Shown(2));
    m_tabs.ShowWindow(SW_SHOW);
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Shown(0));
}

TEST_F(ETabCtrlTest, TooltipTabsCarryNoCaption)
{
    CreateTabs(0, true);
    char text[32] = "unchanged";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    m_tabs.GetItem(1, &item);
    EXPECT_STREQ(item.pszText, "");
}

TEST_F(ETabCtrlTest, DeletingTheTabsDestroysThePages)
{
    CreateTabs();
    m_tabs.DeleteTabWindows();
    EXPECT_EQ(m_tabs.GetItemCount(), 0);
    for (HWND page : m_pages)
        EXPECT_FALSE(::IsWindow(page));
    EXPECT_EQ(m_tabs.GetTabHWnd(0), nullptr);
    m_tabs.UpdateSelection(); // nothing left to show
}

class TabCtrlCustomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "Tabs", WS_POPUP | WS_VISIBLE, 0, 0, 300, 120,
                          nullptr, nullptr);
    }
    void TearDown() override
    {
        m_tabs.DestroyWindow();
        m_parent.DestroyWindow();
    }
    void CreateTabs(DWORD style)
    {
        ASSERT_TRUE(
            m_tabs.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 290, 110), &m_parent, 6));
        m_tabs.InsertItem(0, "One");
        m_tabs.InsertItem(1, "Two");
        m_tabs.InsertItem(2, "Three");
    }
    COLORREF Pixel(int x, int y)
    {
        m_tabs.Invalidate(FALSE);
        m_tabs.UpdateWindow();
        platform::PumpMessages();
        return platform::GetBackBufferPixel(m_tabs.GetSafeHwnd(), x, y);
    }

    TabParent m_parent;
    CTabCtrlCustom m_tabs;
};

TEST_F(TabCtrlCustomTest, TabsAreGreyGradientsOrFace)
{
    CreateTabs(0);
    m_tabs.SetCurSel(1);
    CRect tab;
    m_tabs.GetItemRect(0, &tab);
    const int y = tab.top + tab.Height() / 2;
    const COLORREF left = Pixel(tab.left + 2, y);
    const COLORREF right = Pixel(tab.right - 4, y);
    EXPECT_EQ(GetRValue(left), GetGValue(left));
    EXPECT_GT(GetRValue(left), GetRValue(right)); // lighter on the left
    EXPECT_GE(GetRValue(left), 187);
    EXPECT_LE(GetRValue(left), 238);
    platform::SaveWindowImage(m_parent.GetSafeHwnd(),
                              (::testing::TempDir() + "winext-custom-tabs.png").c_str());

    m_tabs.UseSystemColors(1);
    EXPECT_EQ(Pixel(tab.left + 2, y), GetSysColor(COLOR_BTNFACE));
}

TEST_F(TabCtrlCustomTest, ABottomTabIsHitWhereItLeans)
{
    CreateTabs(TCS_BOTTOM);
    m_tabs.SetCurSel(0);
    CRect tab;
    m_tabs.GetItemRect(2, &tab);
    // Just past the tab's own right edge, inside its slanted shape.
    const CPoint point(tab.right + tab.Height() / 2 - 2, tab.top + tab.Height() / 2);
    m_tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    EXPECT_EQ(m_tabs.GetCurSel(), 2);
    EXPECT_EQ(m_parent.codes, (std::vector<UINT>{static_cast<UINT>(TCN_SELCHANGING),
                                                 static_cast<UINT>(TCN_SELCHANGE)}));
    Pixel(0, 0);
    platform::SaveWindowImage(m_parent.GetSafeHwnd(),
                              (::testing::TempDir() + "winext-custom-tabs-bottom.png").c_str());
}

} // namespace
