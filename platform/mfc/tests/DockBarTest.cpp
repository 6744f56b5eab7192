// The holders of docked and floating control bars: a dock bar lays its bars out in rows and
// takes their height in the frame; a floating frame hides its bar on close and docks it back on
// a caption double click; bars dragged by their gripper dock on a side or float.

#include "NoteApp.h"

#include <afxpriv.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <string>

namespace {

// Builds the docking parts by hand: the frame never gets EnableDocking, and the test owns the dock
// bar and docks the toolbars into it itself. The bars are members while the frame is on the heap,
// so their lifetimes differ.
class DockBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CFrameWnd deletes itself when its window is destroyed, so the frame must come from new
        // and is never deleted here.
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Dock", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
        ASSERT_TRUE(m_dockTop.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                                     AFX_IDW_DOCKBAR_TOP));
        // Each bar gets its window, then its buttons, then its allowed sides before it is docked.
        // Docking m_first before m_second is what puts it on the left, as the row test expects.
        for (CToolBar* pBar : {&m_first, &m_second}) {
            ASSERT_TRUE(pBar->CreateEx(m_pFrame, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP));
            ASSERT_TRUE(pBar->LoadToolBar(IDR_MAINFRAME));
            pBar->EnableDocking(CBRS_ALIGN_TOP);
            m_dockTop.DockControlBar(pBar);
        }
        // The tests read window rectangles, which are only meaningful after the frame has laid out
        // its bars.
        m_pFrame->RecalcLayout();
    }
    void TearDown() override
    {
        // Destroying the frame also destroys the child windows while the bar objects are still
        // alive, since members are destructed only after TearDown. m_pFrame must not be used
        // afterwards.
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
    // Both bars share one row, so the dock bar is as high as one bar and not as high as two.
    EXPECT_EQ(dock.Height(), first.Height());
    EXPECT_EQ(first.TopLeft(), dock.TopLeft());
    EXPECT_EQ(second.left, first.right);
    EXPECT_EQ(::GetParent(m_first.m_hWnd), m_dockTop.m_hWnd);
    EXPECT_TRUE(m_dockTop.RemoveControlBar(&m_first));
    // The first call has already taken the bar out, so a second removal finds nothing and returns
    // FALSE.
    EXPECT_FALSE(m_dockTop.RemoveControlBar(&m_first));
}

TEST_F(DockBarTest, AVerticalBarStacksItsButtonsAndAHorizontalOneLinesThemUp)
{
    // New, Save, a separator, Append and Bold.
    const CSize vertical = m_first.CalcFixedLayout(FALSE, FALSE);
    // Four buttons of 22 pixels and one separator of 8 give 96.
    EXPECT_EQ(vertical.cy, 4 * 22 + 8);
    // Starts below zero so that the first button, whose top may be 0, still passes the strict
    // comparison.
    int top = -1;
    // Index 2 is the separator and is skipped. The item rectangles follow the latest
    // CalcFixedLayout, so they have to be read before the horizontal call below.
    for (int i : {0, 1, 3, 4}) {
        CRect rc;
        m_first.GetItemRect(i, &rc);
        EXPECT_EQ(rc.left, 0) << i;
        EXPECT_GT(rc.top, top) << i;
        top = rc.top;
    }
    // The second argument alone switches the direction. The same items are now expected to share
    // top 0, with a height of one button, 22.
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
    // This frame also deletes itself with its window, hence new without a delete.
    auto* pMini = new CMiniDockFrameWnd;
    ASSERT_TRUE(pMini->Create(m_pFrame, CBRS_ALIGN_TOP));
    // Floats the bar by hand in two steps, out of the top dock bar and into the mini frame's own
    // one, without going through FloatControlBar.
    m_dockTop.RemoveControlBar(&m_second);
    pMini->m_wndDockBar.DockControlBar(&m_second);
    pMini->RecalcLayout();
    EXPECT_TRUE(m_second.IsFloating());
    EXPECT_EQ(pMini->GetControlBar(), &m_second);

    // Closing must hide the bar and leave both windows alive, because the same pMini takes the
    // next message and the bar is simply shown again.
    pMini->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(m_second.IsWindowVisible());
    m_second.ShowWindow(SW_SHOW);
    // Nothing here tells the mini frame where to dock; it has to find its way back to m_dockTop by
    // itself.
    pMini->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_TRUE(m_dockTop.IsDockedHere(&m_second));
    EXPECT_FALSE(m_second.IsFloating());
    EXPECT_EQ(::GetParent(m_second.m_hWnd), m_dockTop.m_hWnd);
}

} // namespace

namespace {

// A frame that docks on every side, with two toolbars in rows of their own at the top, A above
// B, and a profile for the bars' state. The mouse drives the bars as a person's would.
class DockDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The variable has to point at this test's own folder before the registry is reset and the
        // key is set, so that the profile is read from and written to that folder.
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        platform::ResetRegistryForTests();
        m_app.SetRegistryKey("Maker");
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(
            m_pFrame->Create(nullptr, "Dock", WS_OVERLAPPEDWINDOW, CRect(100, 100, 700, 500)));
        // The frame needs its dock bars before a toolbar can be docked, so this comes before the
        // loop.
        m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
        // A gets AFX_IDW_TOOLBAR and B the next number. The IDs must differ because the saved bar
        // state tells the bars apart by ID.
        UINT nID = AFX_IDW_TOOLBAR;
        for (CToolBar* pBar : {&m_a, &m_b}) {
            ASSERT_TRUE(pBar->CreateEx(m_pFrame, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER,
                                       CRect(0, 0, 0, 0), nID++));
            ASSERT_TRUE(pBar->LoadToolBar(IDR_MAINFRAME));
            // The window text matters later: a floating frame shows its bar's text as the title,
            // and a test expects "B" there.
            pBar->SetWindowText(pBar == &m_a ? "A" : "B");
            pBar->EnableDocking(CBRS_ALIGN_ANY);
            m_pFrame->DockControlBar(pBar);
        }
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->RecalcLayout();
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // An ASSERT that fails in the middle of a drag leaves the capture held, and MouseAt would
        // then send the next test's events to the wrong window.
        if (::GetCapture())
            ::ReleaseCapture();
        m_pFrame->DestroyWindow();
        platform::PumpMessages();
        // Covers a test that stopped before it could let go of Ctrl or Escape.
        platform::ResetTestKeyState();
        // The registry is reset only after the variable is gone, and the folder is deleted last,
        // when the profile no longer uses it.
        unsetenv("XDG_CONFIG_HOME");
        platform::ResetRegistryForTests();
        std::filesystem::remove_all(m_dir);
    }

    // Gives null both when the frame has no child with this ID and when that child is not a dock
    // bar.
    CDockBar* DockBar(UINT nID) { return dynamic_cast<CDockBar*>(m_pFrame->GetDlgItem(nID)); }
    /// The frame's dock bar that holds the bar, or null when it floats.
    CDockBar* HolderOf(CControlBar& bar)
    {
        // The holder inside a floating frame is a CDockBar as well, so the cast alone does not
        // prove that the bar is docked; m_bFloating tells the two apart.
        auto* pDock = dynamic_cast<CDockBar*>(bar.GetParent());
        return pDock && !pDock->m_bFloating ? pDock : nullptr;
    }
    CRect ScreenRect(CWnd& wnd)
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        return rc;
    }
    // The frame's whole client area in screen coordinates, dock bars included, so a bar docked at
    // the bottom ends exactly at its bottom.
    CRect Client()
    {
        CRect rc;
        m_pFrame->GetClientRect(&rc);
        m_pFrame->ClientToScreen(&rc);
        return rc;
    }
    /// A point of the bar's gripper (screen coordinates).
    CPoint Gripper(CControlBar& bar)
    {
        const CRect rc = ScreenRect(bar);
        // The gripper is at the left end of a horizontal bar and at the top of a vertical one. A
        // horizontal bar starting at x 100 is grabbed at x 104, halfway down its height.
        return bar.IsHorz() ? CPoint(rc.left + 4, rc.CenterPoint().y)
                            : CPoint(rc.CenterPoint().x, rc.top + 4);
    }
    // Each event goes to the window holding the capture, or else to hWnd, at a screen point.
    static void MouseAt(HWND hWnd, platform::TestMouse kind, CPoint pt)
    {
        // A drag holds the capture, so moves and the release reach the dragging window even when
        // the caller passes another one, as real mouse input would.
        HWND target = ::GetCapture() ? ::GetCapture() : hWnd;
        RECT window{};
        ::GetWindowRect(target, &window);
        // The point is made relative to the window's outer corner, not its client area, so that a
        // caption can be hit too.
        platform::SendTestMouse(target, kind, platform::TestButton::Left, pt.x - window.left,
                                pt.y - window.top);
        // Handles whatever the event posted before the next event is sent or a check is made.
        platform::PumpMessages();
    }
    /// Presses on the bar's gripper and moves to pt, holding the button.
    void DragTo(CControlBar& bar, CPoint pt)
    {
        // Taken once before the press, so the start point stays the same whatever the drag does to
        // the bar.
        const CPoint from = Gripper(bar);
        MouseAt(bar.m_hWnd, platform::TestMouse::Press, from);
        // A first step of 12 pixels each way gets past the drag distance, which a step of 1 pixel
        // does not. The button stays down, so the caller must send the release.
        MouseAt(bar.m_hWnd, platform::TestMouse::Move, from + CSize(12, 12));
        MouseAt(bar.m_hWnd, platform::TestMouse::Move, pt);
    }

    // The process ID keeps test runs that go on at the same time out of each other's folder.
    std::string m_dir = ::testing::TempDir() + "mfc-dockdrag-" + std::to_string(getpid());
    CWinApp m_app{"DockDrag"};
    CFrameWnd* m_pFrame = nullptr;
    CToolBar m_a;
    CToolBar m_b;
};

TEST_F(DockDragTest, ABarDraggedByItsGripperDocksWhereItIsLetGoOrFloats)
{
    enum Where { BottomEdge, LeftEdge, RightEdge, BsRow, Middle };
    const struct
    {
        const char* name;
        Where where;
        DWORD barSides;   // what the bar allows
        DWORD frameSides; // what the frame allows
        bool bCtrl;       // held through the drag
        bool bEscape;     // pressed before letting go
        UINT nDockBarID;  // where the bar ends; 0 floating, AFX_IDW_DOCKBAR_TOP unchanged
    } cases[] = {
        {"to the bottom", BottomEdge, CBRS_ALIGN_ANY, CBRS_ALIGN_ANY, false, false,
         AFX_IDW_DOCKBAR_BOTTOM},
        {"to the left", LeftEdge, CBRS_ALIGN_ANY, CBRS_ALIGN_ANY, false, false,
         AFX_IDW_DOCKBAR_LEFT},
        {"to the right", RightEdge, CBRS_ALIGN_ANY, CBRS_ALIGN_ANY, false, false,
         AFX_IDW_DOCKBAR_RIGHT},
        {"onto B's row", BsRow, CBRS_ALIGN_ANY, CBRS_ALIGN_ANY, false, false, AFX_IDW_DOCKBAR_TOP},
        {"into open space", Middle, CBRS_ALIGN_ANY, CBRS_ALIGN_ANY, false, false, 0},
        {"with Ctrl at an edge", BottomEdge, CBRS_ALIGN_ANY, CBRS_ALIGN_ANY, true, false, 0},
        {"to a side the bar refuses", LeftEdge, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM, CBRS_ALIGN_ANY,
         false, false, 0},
        {"to a side the frame refuses", RightEdge, CBRS_ALIGN_ANY,
         CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM, false, false, 0},
        {"cancelled by Escape", BottomEdge, CBRS_ALIGN_ANY, CBRS_ALIGN_ANY, false, true,
         AFX_IDW_DOCKBAR_TOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new frame with A above B. The fixture has already run SetUp
        // once, so the first pass throws that frame away. The toolbar objects stay the same and
        // only get new windows.
        TearDown();
        SetUp();
        // SetUp has allowed every side for both, so the limits of the case are applied afterwards.
        // The frame's are written straight into its style, without calling EnableDocking again.
        m_a.EnableDocking(c.barSides);
        m_pFrame->m_dwDockStyle = c.frameSides;
        const CRect client = Client();
        // Both rectangles must be read before the drag: they are the reference for the outline,
        // for Escape and for the drop point beside B.
        const CRect before = ScreenRect(m_a);
        const CRect b = ScreenRect(m_b);
        CPoint to;
        switch (c.where) {
        case BottomEdge:
            // Three pixels inside the client area, close enough to count as the edge. The left and
            // right cases use the same distance.
            to = CPoint(client.CenterPoint().x, client.bottom - 3);
            break;
        case LeftEdge:
            to = CPoint(client.left + 3, client.CenterPoint().y);
            break;
        case RightEdge:
            to = CPoint(client.right - 3, client.CenterPoint().y);
            break;
        case BsRow:
            // Level with B's row but 40 pixels beyond its end, so A is expected to join the row
            // behind B and not to land in front of it.
            to = CPoint(b.right + 40, b.CenterPoint().y);
            break;
        case Middle:
            to = client.CenterPoint();
            break;
        }
        // Set before the press, because the key has to be down while the moves choose between
        // docking and floating.
        platform::SetTestKeyState(VK_CONTROL, c.bCtrl);
        DragTo(m_a, to);
        ASSERT_NE(m_a.m_pDockContext, nullptr);
        EXPECT_TRUE(m_a.m_pDockContext->IsDragging());
        // The outline follows: the bar's docked shape over a side, its floating frame elsewhere.
        HWND hOutline = m_a.m_pDockContext->GetOutlineWindow();
        ASSERT_NE(hOutline, nullptr);
        CRect outline;
        ::GetWindowRect(hOutline, &outline);
        EXPECT_TRUE(outline.PtInRect(to));
        // The outline shows the result before the button is released: taller than wide for a left
        // or right side, at least the bar's height plus a small caption when it will float, and
        // the unchanged docked size for top and bottom.
        if (c.nDockBarID == AFX_IDW_DOCKBAR_LEFT || c.nDockBarID == AFX_IDW_DOCKBAR_RIGHT)
            EXPECT_GT(outline.Height(), outline.Width());
        else if (c.nDockBarID == 0)
            EXPECT_GE(outline.Height(), before.Height() + ::GetSystemMetrics(SM_CYSMCAPTION));
        else
            EXPECT_EQ(outline.Size(), before.Size());
        if (c.bEscape)
            platform::SendTestKey(m_a.m_hWnd, VK_ESCAPE, true);
        // The release carries out the docking or floating. After Escape the drag is already over
        // and this release must change nothing.
        MouseAt(m_a.m_hWnd, platform::TestMouse::Release, to);
        platform::ResetTestKeyState();

        EXPECT_FALSE(m_a.m_pDockContext->IsDragging());
        EXPECT_EQ(m_a.m_pDockContext->GetOutlineWindow(), nullptr);
        EXPECT_EQ(::GetCapture(), nullptr);
        CDockBar* pHolder = HolderOf(m_a);
        if (c.nDockBarID == 0) {
            EXPECT_EQ(pHolder, nullptr);
            EXPECT_TRUE(m_a.IsFloating());
            // A floating bar's parent frame is its mini frame, not m_pFrame.
            auto* pMini = dynamic_cast<CMiniDockFrameWnd*>(m_a.GetParentFrame());
            ASSERT_NE(pMini, nullptr);
            EXPECT_EQ(pMini->GetControlBar(), &m_a);
            EXPECT_TRUE(m_a.IsVisible());
            // Where the outline was, caption and all.
            EXPECT_EQ(ScreenRect(*pMini).TopLeft(), outline.TopLeft());
            // There is no holder to examine for a floating bar, and the checks below use pHolder.
            continue;
        }
        ASSERT_NE(pHolder, nullptr);
        EXPECT_EQ(static_cast<UINT>(pHolder->GetDlgCtrlID()), c.nDockBarID);
        EXPECT_FALSE(m_a.IsFloating());
        const CRect after = ScreenRect(m_a);
        switch (c.nDockBarID) {
        case AFX_IDW_DOCKBAR_BOTTOM:
            EXPECT_EQ(after.bottom, client.bottom);
            EXPECT_GT(after.Width(), after.Height());
            break;
        case AFX_IDW_DOCKBAR_LEFT:
            EXPECT_EQ(after.left, client.left);
            EXPECT_GT(after.Height(), after.Width());
            // Docking on another side also rewrites the alignment bits of the bar's style; the
            // mask leaves out its other bits.
            EXPECT_EQ(m_a.m_dwStyle & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_LEFT));
            break;
        case AFX_IDW_DOCKBAR_RIGHT:
            EXPECT_EQ(after.right, client.right);
            EXPECT_GT(after.Height(), after.Width());
            break;
        // Only the two cases that end in the top dock bar come here: the Escape case and the drop
        // on B's row.
        default:
            if (c.bEscape) {
                EXPECT_EQ(after, before);
                EXPECT_EQ(pHolder->GetRowCount(), 2);
            } else {
                // One row now, A after B, and the bars below moved up.
                EXPECT_EQ(pHolder->GetRowCount(), 1);
                EXPECT_EQ(pHolder->GetBarRow(&m_a), pHolder->GetBarRow(&m_b));
                // Not an exact position, since the drop lies 40 pixels past B and may leave a gap
                // between the bars.
                EXPECT_GE(after.left, ScreenRect(m_b).right);
                EXPECT_EQ(after.top, client.top);
                // With one row left, the dock bar has shrunk from two bar heights to one.
                EXPECT_EQ(ScreenRect(*pHolder).Height(), before.Height());
            }
        }
    }
}

TEST_F(DockDragTest, AClickOnTheGripperOrADragOnAButtonMovesNothing)
{
    const CRect before = ScreenRect(m_a);
    // Within the drag distance.
    const CPoint grip = Gripper(m_a);
    MouseAt(m_a.m_hWnd, platform::TestMouse::Press, grip);
    // One pixel each way is too little to start a drag, so no outline may appear and the release
    // counts as a click.
    MouseAt(m_a.m_hWnd, platform::TestMouse::Move, grip + CSize(1, 1));
    EXPECT_EQ(m_a.m_pDockContext->GetOutlineWindow(), nullptr);
    MouseAt(m_a.m_hWnd, platform::TestMouse::Release, grip + CSize(1, 1));
    EXPECT_EQ(ScreenRect(m_a), before);
    // A press on a button is the button's.
    CRect button;
    m_a.GetItemRect(0, &button);
    // GetItemRect gives client coordinates, while MouseAt takes screen points.
    m_a.ClientToScreen(&button);
    MouseAt(m_a.m_hWnd, platform::TestMouse::Press, button.CenterPoint());
    EXPECT_FALSE(m_a.m_pDockContext->IsDragging());
    // The pointer goes far beyond the drag distance, so the bar would float here if the press on
    // the button had armed a drag.
    MouseAt(m_a.m_hWnd, platform::TestMouse::Move, Client().CenterPoint());
    MouseAt(m_a.m_hWnd, platform::TestMouse::Release, Client().CenterPoint());
    EXPECT_EQ(ScreenRect(m_a), before);
    EXPECT_FALSE(m_a.IsFloating());
}

TEST_F(DockDragTest, ADoubleClickFloatsABarAndOneOnItsCaptionDocksItWhereItWas)
{
    // B sits in the second row at the top; it floats and comes back to that place.
    const CRect docked = ScreenRect(m_b);
    const CPoint grip = Gripper(m_b);
    CPoint client(grip);
    // The double click message carries client coordinates, but Gripper gives a screen point.
    m_b.ScreenToClient(&client);
    m_b.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    ASSERT_TRUE(m_b.IsFloating());
    auto* pMini = dynamic_cast<CMiniDockFrameWnd*>(m_b.GetParentFrame());
    ASSERT_NE(pMini, nullptr);
    CString title;
    pMini->GetWindowText(title);
    EXPECT_EQ(title, "B");
    // Docking back destroys the mini frame and its object with it, so only the saved handle may be
    // used to check that it is gone.
    const HWND hMini = pMini->m_hWnd;
    // A double click on a button of the floating bar is the button's.
    CRect button;
    m_b.GetItemRect(0, &button);
    m_b.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON,
                    MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
    EXPECT_TRUE(m_b.IsFloating());

    pMini->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    // Lets a destruction that was left to a posted message take place before the handle is tested.
    platform::PumpMessages();
    EXPECT_FALSE(::IsWindow(hMini));
    ASSERT_EQ(HolderOf(m_b), DockBar(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(ScreenRect(m_b), docked);
    EXPECT_EQ(HolderOf(m_b)->GetRowCount(), 2);

    // Floated by a drag, its caption drags it back to an edge.
    DragTo(m_b, Client().CenterPoint());
    MouseAt(m_b.m_hWnd, platform::TestMouse::Release, Client().CenterPoint());
    ASSERT_TRUE(m_b.IsFloating());
    // The earlier mini frame is gone and this float made another, so the pointer has to be fetched
    // again.
    pMini = dynamic_cast<CMiniDockFrameWnd*>(m_b.GetParentFrame());
    ASSERT_NE(pMini, nullptr);
    // The pictures go to the common temp folder and not to m_dir, so TearDown leaves them in
    // place.
    const std::string floatingPng = ::testing::TempDir() + "nodara-toolbar-floating.png";
    EXPECT_TRUE(platform::SaveWindowImage(pMini->m_hWnd, floatingPng.c_str()));
    const std::string framePng = ::testing::TempDir() + "nodara-frame-bar-floating.png";
    EXPECT_TRUE(platform::SaveWindowImage(m_pFrame->m_hWnd, framePng.c_str()));
    const CRect window = ScreenRect(*pMini);
    // A point inside the caption strip, to the right of the corner and below the top border.
    const CPoint caption(window.left + 30, window.top + 8);
    MouseAt(pMini->m_hWnd, platform::TestMouse::Press, caption);
    // On the caption the press alone is expected to start the drag, before any move.
    EXPECT_TRUE(m_b.m_pDockContext->IsDragging());
    MouseAt(pMini->m_hWnd, platform::TestMouse::Move, caption + CSize(10, 10));
    const CPoint edge(Client().CenterPoint().x, Client().bottom - 3);
    MouseAt(pMini->m_hWnd, platform::TestMouse::Move, edge);
    MouseAt(pMini->m_hWnd, platform::TestMouse::Release, edge);
    ASSERT_EQ(HolderOf(m_b), DockBar(AFX_IDW_DOCKBAR_BOTTOM));
    EXPECT_EQ(ScreenRect(m_b).bottom, Client().bottom);
    platform::PumpMessages();
    const std::string redockedPng = ::testing::TempDir() + "nodara-frame-bar-redocked.png";
    EXPECT_TRUE(platform::SaveWindowImage(m_pFrame->m_hWnd, redockedPng.c_str()));
}

TEST_F(DockDragTest, TheBarsRowsPlacesAndFloatingPositionComeBackFromTheProfile)
{
    // B above A at the top, A 50 pixels in; then B floats and the layout is saved.
    CDockBar* pTop = DockBar(AFX_IDW_DOCKBAR_TOP);
    // The arguments are the row and the distance from the dock bar's left edge.
    pTop->DockControlBar(&m_b, 0, 0);
    pTop->DockControlBar(&m_a, 1, 50);
    m_pFrame->RecalcLayout();
    EXPECT_EQ(pTop->GetBarRow(&m_b), 0);
    EXPECT_EQ(pTop->GetBarRow(&m_a), 1);
    // Two layouts are stored under separate names: "Bars" with both bars docked, and "Floating"
    // after B has left.
    m_pFrame->SaveBarState("Bars");
    m_pFrame->FloatControlBar(&m_b, CPoint(250, 260));
    m_pFrame->SaveBarState("Floating");

    // Both back in the first row, then each layout restored.
    m_pFrame->DockControlBar(&m_b, pTop, nullptr);
    pTop->DockControlBar(&m_a, 0, 0);
    pTop->DockControlBar(&m_b, 0, 0);
    m_pFrame->RecalcLayout();
    ASSERT_EQ(pTop->GetRowCount(), 1);
    m_pFrame->LoadBarState("Bars");
    EXPECT_EQ(pTop->GetBarRow(&m_b), 0);
    EXPECT_EQ(pTop->GetBarRow(&m_a), 1);
    CRect a = ScreenRect(m_a);
    // The saved offset of 50 counts from the dock bar, so the screen rectangle is converted first.
    // No RecalcLayout comes before it: LoadBarState has to lay the bars out itself.
    pTop->ScreenToClient(&a);
    EXPECT_EQ(a.left, 50);

    m_pFrame->LoadBarState("Floating");
    ASSERT_TRUE(m_b.IsFloating());
    EXPECT_EQ(ScreenRect(*m_b.GetParentFrame()).TopLeft(), CPoint(250, 260));
    EXPECT_EQ(pTop->GetRowCount(), 1);
    // A was saved while B floated, so it now has the only row, 0, at the top, yet keeps its offset
    // of 50.
    EXPECT_EQ(pTop->GetBarRow(&m_a), 0);
    a = ScreenRect(m_a);
    pTop->ScreenToClient(&a);
    EXPECT_EQ(a.left, 50);
    EXPECT_EQ(a.top, 0);
}

} // namespace
