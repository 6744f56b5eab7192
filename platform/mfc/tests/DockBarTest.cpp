// The holders of docked and floating control bars: a dock bar lays its bars out in a row and
// takes their height in the frame; a floating frame hides its bar on close and docks it back on
// a caption double click.

#include "NoteApp.h"

#include <afxpriv.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

namespace {

class DockBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Dock", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
        ASSERT_TRUE(m_dockTop.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                                     AFX_IDW_DOCKBAR_TOP));
        for (CToolBar* pBar : {&m_first, &m_second}) {
            ASSERT_TRUE(pBar->CreateEx(m_pFrame, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP));
            ASSERT_TRUE(pBar->LoadToolBar(IDR_MAINFRAME));
            pBar->EnableDocking(CBRS_ALIGN_TOP);
            m_dockTop.DockControlBar(pBar);
        }
        m_pFrame->RecalcLayout();
    }
    void TearDown() override
    {
        m_pFrame->DestroyWindow();
        platform::PumpMessages();
    }

    CFrameWnd* m_pFrame = nullptr;
    CDockBar m_dockTop;
    CToolBar m_first;
    CToolBar m_second;
};

TEST_F(DockBarTest, DockedBarsLieInARowAndTheDockBarTakesTheirHeight)
{
    CRect dock;
    CRect first;
    CRect second;
    m_dockTop.GetWindowRect(&dock);
    m_first.GetWindowRect(&first);
    m_second.GetWindowRect(&second);
    EXPECT_EQ(m_dockTop.GetDockedCount(), 2);
    EXPECT_EQ(dock.Height(), first.Height());
    EXPECT_EQ(first.TopLeft(), dock.TopLeft());
    EXPECT_EQ(second.left, first.right);
    EXPECT_EQ(::GetParent(m_first.m_hWnd), m_dockTop.m_hWnd);
    EXPECT_TRUE(m_dockTop.RemoveControlBar(&m_first));
    EXPECT_FALSE(m_dockTop.RemoveControlBar(&m_first));
}

TEST_F(DockBarTest, AVerticalBarStacksItsButtonsAndAHorizontalOneLinesThemUp)
{
    // New, Save, a separator, Append and Bold.
    const CSize vertical = m_first.CalcFixedLayout(FALSE, FALSE);
    EXPECT_EQ(vertical.cy, 4 * 22 + 8);
    int top = -1;
    for (int i : {0, 1, 3, 4}) {
        CRect rc;
        m_first.GetItemRect(i, &rc);
        EXPECT_EQ(rc.left, 0) << i;
        EXPECT_GT(rc.top, top) << i;
        top = rc.top;
    }
    const CSize horizontal = m_first.CalcFixedLayout(FALSE, TRUE);
    EXPECT_EQ(horizontal.cy, 22);
    for (int i : {0, 1, 3, 4}) {
        CRect rc;
        m_first.GetItemRect(i, &rc);
        EXPECT_EQ(rc.top, 0) << i;
    }
}

TEST_F(DockBarTest, AFloatingFrameHidesItsBarOnCloseAndDocksItBackOnADoubleClick)
{
    auto* pMini = new CMiniDockFrameWnd;
    ASSERT_TRUE(pMini->Create(m_pFrame, CBRS_ALIGN_TOP));
    m_dockTop.RemoveControlBar(&m_second);
    pMini->m_wndDockBar.DockControlBar(&m_second);
    pMini->RecalcLayout();
    EXPECT_TRUE(m_second.IsFloating());
    EXPECT_EQ(pMini->GetControlBar(), &m_second);

    pMini->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(m_second.IsWindowVisible());
    m_second.ShowWindow(SW_SHOW);
    pMini->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_TRUE(m_dockTop.IsDockedHere(&m_second));
    EXPECT_FALSE(m_second.IsFloating());
    EXPECT_EQ(::GetParent(m_second.m_hWnd), m_dockTop.m_hWnd);
}

} // namespace
