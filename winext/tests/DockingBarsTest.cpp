// Docking dialog bars on the splitting dock bars of the MDI frame: how the tree splits a side,
// its layout text in the profile, splitter drags, and floating bars kept in the profile.

#include "data/winextTestIds.h"

#include <winext/DialogDock.h>
#include <winext/DockBarExt.h>
#include <winext/DockableDlg.h>
#include <winext/EApplication.h>
#include <winext/EMDIFrameWnd.h>
#include <winext/EMiniDockFrameWnd.h>
#include <winext/MiniDockCloseNotify.h>

#include <unistd.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

class DockApp : public EApplication
{
public:
    DockApp()
        : EApplication("DockTest")
    {
        SetRegistryKey("TestMaker");
    }
};

class TestFrame : public EMDIFrameWnd, public CMiniDockCloseNotify
{
public:
    using EMDIFrameWnd::LoadFloatBarFromRegistry;
    using EMDIFrameWnd::SaveFloatBarInRegistry;
    bool CanCloseMiniDock() override { return m_bMayClose; }
    bool m_bMayClose = false;
};

// A floating frame whose switches the test turns.
class SwitchableMiniFrame : public EMiniDockFrameWnd
{
    DECLARE_DYNCREATE(SwitchableMiniFrame)
public:
    using EMiniDockFrameWnd::SetNoAutoDock;
    using EMiniDockFrameWnd::SetNoClose;
};
IMPLEMENT_DYNCREATE(SwitchableMiniFrame, EMiniDockFrameWnd)

class DockingBarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir);
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        platform::ResetRegistryForTests();
        m_app = std::make_unique<DockApp>();
        m_pFrame = new TestFrame;
        ASSERT_TRUE(
            m_pFrame->Create(nullptr, "Docking", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        m_app->m_pMainWnd = m_pFrame;
        m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->ShowWindow(SW_SHOW);
        for (auto* pair : {&m_a, &m_b}) {
            const UINT id = pair == &m_a ? IDD_DOCK_A : IDD_DOCK_B;
            ASSERT_TRUE(pair->CreateIt(m_pFrame, new CDockableDlg(id, m_pFrame)));
            pair->EnableDocking(CBRS_ALIGN_ANY);
        }
        platform::PumpMessages();
    }

    void TearDown() override
    {
        m_pFrame->DestroyWindow();
        platform::PumpMessages();
        m_app->m_pMainWnd = nullptr;
        m_app.reset();
        platform::ResetRegistryForTests();
        std::filesystem::remove_all(m_dir);
    }

    CDockBarExt* Left() { return m_pFrame->GetDockBar(AFX_IDW_DOCKBAR_LEFT); }

    // Docks the bar on the left side with its window at rect (dock-bar client coordinates).
    void DockLeftAt(CDialogDock& bar, const CRect& rect)
    {
        CRect screen(rect);
        Left()->ClientToScreen(&screen);
        m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT, &screen);
    }

    CString Profile(const char* section, const char* name)
    {
        return m_app->GetProfileString(section, name, "");
    }

    std::string m_dir = ::testing::TempDir() + "winext-docking-" + std::to_string(getpid());
    std::unique_ptr<DockApp> m_app;
    TestFrame* m_pFrame = nullptr;
    CDialogDock m_a;
    CDialogDock m_b;
};

TEST_F(DockingBarsTest, TheFrameHasASplittingDockBarOnEverySide)
{
    for (UINT id :
         {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
        EXPECT_NE(m_pFrame->GetDockBar(id), nullptr) << id;
    EXPECT_TRUE(m_pFrame->CanDock());
    // The dialog bar is as large as its dialog, and sized with it.
    EXPECT_EQ(m_a.GetDlgCtrlID(), IDD_DOCK_A);
    EXPECT_GT(m_a.m_nWidth, 100);
    EXPECT_EQ(m_a.m_nMRUWidth, m_a.m_nWidth);
}

TEST_F(DockingBarsTest, ASecondBarSplitsTheSideByWhereItsCentreLies)
{
    struct Case
    {
        const char* name;
        CRect rectB;
        BOOL bSideBySide;
        bool bAFirst;
    };
    const Case cases[] = {
        {"below", CRect(0, 400, 150, 500), FALSE, true},
        {"above", CRect(0, -200, 150, -100), FALSE, false},
        {"right", CRect(300, 20, 420, 120), TRUE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DockLeftAt(m_a, CRect(0, 0, 150, 500));
        m_pFrame->RecalcLayout();
        ASSERT_NE(Left()->GetRoot(), nullptr);
        DockLeftAt(m_b, c.rectB);
        m_pFrame->RecalcLayout();
        auto* pSplitter = dynamic_cast<CDockBarExt::CDockSplitter*>(Left()->GetRoot());
        ASSERT_NE(pSplitter, nullptr);
        EXPECT_EQ(pSplitter->m_bSideBySide, c.bSideBySide);
        auto* pFirst = dynamic_cast<CDockBarExt::CDockPane*>(pSplitter->m_pFirst);
        ASSERT_NE(pFirst, nullptr);
        EXPECT_EQ(pFirst->m_pBar, c.bAFirst ? &m_a : &m_b);
        // The gap of 6 pixels lies between the two.
        EXPECT_EQ(c.bSideBySide ? pSplitter->m_pSecond->left - pSplitter->m_pFirst->right
                                : pSplitter->m_pSecond->top - pSplitter->m_pFirst->bottom,
                  6);
        // Out again for the next case.
        m_pFrame->FloatControlBar(&m_b, CPoint(300, 300));
        m_pFrame->RecalcLayout();
        EXPECT_NE(dynamic_cast<CDockBarExt::CDockPane*>(Left()->GetRoot()), nullptr);
    }
}

TEST_F(DockingBarsTest, HidingOneBarGivesTheOtherTheWholeSideAndBothHideTheTree)
{
    DockLeftAt(m_a, CRect(0, 0, 150, 500));
    m_pFrame->RecalcLayout();
    DockLeftAt(m_b, CRect(0, 400, 150, 500));
    m_pFrame->RecalcLayout();
    auto* pSplitter = dynamic_cast<CDockBarExt::CDockSplitter*>(Left()->GetRoot());
    ASSERT_NE(pSplitter, nullptr);
    m_b.ShowWindow(SW_HIDE);
    m_pFrame->RecalcLayout();
    EXPECT_TRUE(static_cast<CRect>(*pSplitter->m_pFirst) == static_cast<CRect>(*pSplitter));
    // The bar's window follows, through the layouts after as well.
    m_pFrame->RecalcLayout();
    CRect a;
    m_a.GetWindowRect(&a);
    Left()->ScreenToClient(&a);
    EXPECT_TRUE(a == static_cast<CRect>(*pSplitter));
    m_a.ShowWindow(SW_HIDE);
    m_pFrame->RecalcLayout();
    CRect left;
    Left()->GetWindowRect(&left);
    EXPECT_EQ(left.Width(), 0);
}

TEST_F(DockingBarsTest, ASplitterStopsThirteenPixelsFromTheLeft)
{
    DockLeftAt(m_a, CRect(0, 0, 150, 100));
    m_pFrame->RecalcLayout();
    DockLeftAt(m_b, CRect(300, 0, 450, 100));
    m_pFrame->RecalcLayout();
    auto* pSplitter = dynamic_cast<CDockBarExt::CDockSplitter*>(Left()->GetRoot());
    ASSERT_NE(pSplitter, nullptr);
    ASSERT_TRUE(pSplitter->m_bSideBySide);
    const int gap = pSplitter->m_pFirst->right + 3;
    ASSERT_EQ(Left()->GetRoot()->HitSplitter(gap, 20), pSplitter);
    pSplitter->DragTo(2, 20);
    EXPECT_EQ(pSplitter->m_xDrag, 13);
    pSplitter->EndDrag();
    EXPECT_EQ(pSplitter->m_pFirst->right, 10);
    EXPECT_EQ(pSplitter->m_pSecond->left, 16);
    // A layout keeps the split where it was dragged to.
    pSplitter->SetBounds(*pSplitter);
    EXPECT_EQ(pSplitter->m_pSecond->left, 16);
}

TEST_F(DockingBarsTest, TheTreeTextComesBackFromTheProfile)
{
    DockLeftAt(m_a, CRect(0, 0, 150, 500));
    m_pFrame->RecalcLayout();
    DockLeftAt(m_b, CRect(0, 400, 150, 500));
    m_pFrame->RecalcLayout();
    Left()->SaveRegistry("Left");
    const CString saved = Profile("Bars", "Left");
    EXPECT_EQ(saved.Left(4), "S( 0");
    EXPECT_NE(saved.Find("P( 203 1 "), -1);
    EXPECT_NE(saved.Find("P( 204 1 "), -1);
    EXPECT_EQ(saved.Right(2), "})");

    Left()->LoadRegistry("Left");
    ASSERT_NE(Left()->GetRoot(), nullptr);
    CString reloaded;
    Left()->GetRoot()->SaveToText(reloaded);
    EXPECT_STREQ(reloaded, saved);
}

TEST_F(DockingBarsTest, AnUnknownBarIdLeavesAnEmptyPaneThatTheNextLayoutDrops)
{
    m_app->WriteProfileString("Bars", "Left",
                              "S( 0 0 0 150 500 {P( 203 1 0 0 150 247) P( 999 1 0 253 150 247)})");
    Left()->LoadRegistry("Left");
    m_pFrame->RecalcLayout();
    auto* pPane = dynamic_cast<CDockBarExt::CDockPane*>(Left()->GetRoot());
    ASSERT_NE(pPane, nullptr);
    EXPECT_EQ(pPane->m_pBar, &m_a);
}

TEST_F(DockingBarsTest, APlainListStopsAtTheFirstBarThatIsMissing)
{
    m_app->WriteProfileString("Bars", "Top",
                              "( 203 1 0 0 100 60)( 999 1 100 0 50 60)( 204 1 150 0 100 60)");
    CDockBarExt* pTop = m_pFrame->GetDockBar(AFX_IDW_DOCKBAR_TOP);
    pTop->LoadRegistry("Top");
    EXPECT_TRUE(pTop->HasBar(&m_a));
    EXPECT_FALSE(pTop->HasBar(&m_b));

    // A side with no bars forgets its value.
    m_app->WriteProfileString("Bars", "Bottom", "( 204 1 0 0 10 10)");
    m_pFrame->GetDockBar(AFX_IDW_DOCKBAR_BOTTOM)->SaveRegistry("Bottom");
    EXPECT_STREQ(Profile("Bars", "Bottom"), "");
}

TEST_F(DockingBarsTest, FloatingBarsAreRememberedOnlyWithinTheScreen)
{
    m_pFrame->FloatControlBar(&m_a, CPoint(120, 90));
    m_pFrame->SaveFloatBarInRegistry(&m_a, "A");
    const CString saved = Profile("Floating Bars", "A");
    EXPECT_EQ(saved.Left(9), "1 120 90 ");

    // At the top-left corner nothing is written: the earlier record stays.
    m_pFrame->FloatControlBar(&m_a, CPoint(0, 0));
    m_pFrame->SaveFloatBarInRegistry(&m_a, "A");
    EXPECT_STREQ(Profile("Floating Bars", "A"), saved);

    // A record beyond the screen's far edges comes back at 0 on that axis.
    m_app->WriteProfileString("Floating Bars", "B", "1 99999 40 -1 -1");
    m_pFrame->LoadFloatBarFromRegistry(&m_b, "B");
    ASSERT_TRUE(m_b.IsFloating());
    CRect rect;
    m_b.GetParentFrame()->GetWindowRect(&rect);
    EXPECT_EQ(rect.TopLeft(), CPoint(0, 40));

    // Saved while docked, the record goes.
    m_pFrame->DockControlBar(&m_a, AFX_IDW_DOCKBAR_LEFT);
    m_pFrame->SaveFloatBarInRegistry(&m_a, "A");
    EXPECT_STREQ(Profile("Floating Bars", "A"), "");
}

TEST_F(DockingBarsTest, AFloatingFrameKeepsItsBarUnlessAllowed)
{
    m_pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(SwitchableMiniFrame);
    m_pFrame->FloatControlBar(&m_a, CPoint(200, 200));
    auto* pMini = dynamic_cast<SwitchableMiniFrame*>(m_a.GetParentFrame());
    ASSERT_NE(pMini, nullptr);

    // No auto dock: a caption double click leaves the bar floating.
    pMini->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(210, 205));
    EXPECT_TRUE(m_a.IsFloating());
    // The owner says no: the close is dropped; yes: the bar is hidden.
    pMini->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(m_a.IsWindowVisible());
    m_pFrame->m_bMayClose = true;
    pMini->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(m_a.IsWindowVisible());

    pMini->SetNoAutoDock(false);
    pMini->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(210, 205));
    EXPECT_FALSE(m_a.IsFloating());
    EXPECT_TRUE(m_pFrame->GetDockBar(AFX_IDW_DOCKBAR_TOP)->HasBar(&m_a));
}

} // namespace
