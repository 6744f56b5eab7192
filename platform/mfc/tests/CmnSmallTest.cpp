#include <afxcmn.h>
#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

// A tab control that handles its own selection change and draws its own tabs, as the modules'
// tab controls do.
class CReflectingTabs : public CTabCtrl
{
public:
    std::vector<int> m_changed;
    std::vector<UINT> m_drawn;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override { m_drawn.push_back(lpDIS->itemID); }

protected:
    void OnSelChange(NMHDR*, LRESULT* pResult)
    {
        m_changed.push_back(GetCurSel());
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingTabs, CTabCtrl)
ON_NOTIFY_REFLECT(TCN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

class CmnSmallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::UseTestClock(1000000);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400,
                                      300, nullptr, nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        platform::PumpMessages();
        platform::UseRealClock();
    }
    CWnd m_parent;
};

TEST_F(CmnSmallTest, TabCtrlWrappersAndReflectedNotifications)
{
    CReflectingTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE | TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH,
                            CRect(10, 10, 310, 210), &m_parent, 5));
    EXPECT_EQ(tabs.InsertItem(0, "One"), 0);
    EXPECT_EQ(tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 1, "Two", 0, 42), 1);
    EXPECT_EQ(tabs.GetItemCount(), 2);
    EXPECT_EQ(tabs.SetItemSize(CSize(80, 22)), CSize(0, 0));
    EXPECT_EQ(tabs.SetItemSize(CSize(70, 20)), CSize(80, 22));
    CRect rc;
    ASSERT_TRUE(tabs.GetItemRect(1, &rc));
    EXPECT_EQ(rc.Width(), 70);
    TCITEM item{};
    item.mask = TCIF_PARAM;
    ASSERT_TRUE(tabs.GetItem(1, &item));
    EXPECT_EQ(item.lParam, 42);
    TCHITTESTINFO hit{};
    hit.pt = rc.CenterPoint();
    EXPECT_EQ(tabs.HitTest(&hit), 1);

    platform::SendTestClick(tabs.GetSafeHwnd(), platform::TestButton::Left, hit.pt.x, hit.pt.y);
    platform::PumpMessages();
    EXPECT_EQ(tabs.m_changed, (std::vector<int>{1}));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(tabs.GetCurFocus(), 1);
    EXPECT_FALSE(tabs.m_drawn.empty()); // owner drawing reflected to the control
    EXPECT_EQ(tabs.GetRowCount(), 1);

    CRect display(0, 0, 300, 200);
    tabs.AdjustRect(FALSE, &display);
    EXPECT_GE(display.top, rc.bottom);
    EXPECT_TRUE(tabs.DeleteAllItems());
    EXPECT_EQ(tabs.GetCurSel(), -1);
}

} // namespace
