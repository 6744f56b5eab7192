/*
 * Checks a toolbar that paints itself, docked in a frame: loading, image animation, hosted
 * controls, commands, dragging a button out and floating the whole bar. The fixture creates the
 * frame, then the dock bar, then the toolbar, and swaps in a test clock so that timing does not
 * depend on the machine's speed. Painting is judged by single pixels of the bar's back buffer,
 * read at offsets from the button rectangles. Commands are observed at the frame, where their way
 * from the bar through the dock bar ends.
 */
#include "data/ToolbarExIds.h"

#include <Barkit/ToolbarEx.h>

#include <afxole.h>
#include <afxpriv.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

// The tests recognise a button's picture by its plain colour, so these four must differ from each
// other and from the button face.
constexpr COLORREF kRed = RGB(200, 0, 0), kGreen = RGB(0, 160, 0), kBlue = RGB(0, 0, 200),
                   kYellow = RGB(230, 180, 0);

/// A frame that records the commands that reach it.
class RecordingFrame : public CFrameWnd
{
public:
    std::vector<WPARAM> m_commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the base class looks at it, so a command without a handler is seen too.
        m_commands.push_back(wParam);
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

/// A frame with a top dock bar holding the test toolbar: a button, a separator, the button
/// that animates, a drop-down and a last button, with red, green, blue and yellow images.
class ToolbarExTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Time stands at a known value from here on and moves when a test advances it; TearDown
        // gives the real clock back to later tests.
        platform::UseTestClock(1000000);
        // Not deleted by the fixture: a CFrameWnd deletes itself once its window has been
        // destroyed.
        m_pFrame = new RecordingFrame;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                     CRect(0, 0, 400, 200)));
        ASSERT_TRUE(m_dockTop.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                                     AFX_IDW_DOCKBAR_TOP));
        ASSERT_TRUE(m_bar.Create(m_pFrame, "Standard", IDR_TESTBAR, 0));
        // The mask names the style alone, so the button keeps its command and image.
        TBBUTTONINFO info{sizeof info, TBIF_STYLE};
        info.fsStyle = TBSTYLE_DROPDOWN;
        m_bar.GetToolBarCtrl().SetButtonInfo(ID_TB_DROP, &info);
        // Disabled for the painting test, which looks for the greyed image.
        m_bar.GetToolBarCtrl().EnableButton(ID_TB_LAST, FALSE);
        m_dockTop.DockControlBar(&m_bar);
        // Button and bar positions hold only after this layout; the tests read their rectangles
        // from then on.
        m_pFrame->RecalcLayout();
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // The child windows go with the frame, while the C++ objects of the bar and the dock bar
        // live on until the fixture itself is destroyed.
        m_pFrame->DestroyWindow();
        platform::PumpMessages();
        platform::ResetTestKeyState();
        platform::UseRealClock();
    }
    CRect Item(UINT command)
    {
        CRect rc;
        // The index is looked up anew on each call, so the rectangle stays right after buttons
        // were inserted or deleted.
        m_bar.GetItemRect(m_bar.CommandToIndex(command), &rc);
        return rc;
    }
    /// The colour in the middle of the button's image.
    COLORREF ImageColour(UINT command)
    {
        // Paints what is still waiting; otherwise the pixel could show the picture from before the
        // change.
        m_bar.UpdateWindow();
        const CRect rc = Item(command);
        // The image is 16 by 16 and starts 3 pixels inside the button, so its middle lies 3 + 8 =
        // 11 from the button's corner.
        return platform::GetBackBufferPixel(m_bar.m_hWnd, rc.left + 3 + 8, rc.top + 3 + 8);
    }
    /// Test input takes window coordinates; the bar's borders and gripper lie before its client.
    CPoint Window(int x, int y)
    {
        CPoint p(x, y);
        m_bar.ClientToScreen(&p);
        CRect window;
        m_bar.GetWindowRect(&window);
        return p - window.TopLeft();
    }
    void Click(int x, int y)
    {
        const CPoint p = Window(x, y);
        platform::AdvanceTestClock(2000); // never a double click
        ASSERT_TRUE(platform::SendTestClick(m_bar.m_hWnd, platform::TestButton::Left, p.x, p.y));
        platform::PumpMessages();
    }
    void Tick(UINT command)
    {
        // The command doubles as the timer id. Sending the message by hand advances the animation
        // at once, without waiting for a period to pass.
        m_bar.SendMessage(WM_TIMER, command);
        platform::PumpMessages();
    }
    // The list belongs to the caller; the tests pass it straight to SetAnimationImageList, which
    // takes it over.
    static CImageList* Frames(std::initializer_list<COLORREF> colours)
    {
        auto* list = new CImageList;
        list->Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 1);
        for (COLORREF c : colours) {
            CClientDC screen(nullptr);
            CBitmap bitmap;
            // Made to match the screen and not dc: a new memory DC holds a monochrome bitmap, and
            // a match for that would lose the colours.
            bitmap.CreateCompatibleBitmap(&screen, 16, 16);
            CDC dc;
            dc.CreateCompatibleDC(&screen);
            CBitmap* old = dc.SelectObject(&bitmap);
            dc.FillSolidRect(0, 0, 16, 16, c);
            // An image list cannot take a bitmap that is still selected into a DC, so it comes out
            // before Add.
            dc.SelectObject(old);
            // Magenta marks transparent pixels. No test fills a frame with it, so the frames are
            // opaque all over.
            list->Add(&bitmap, RGB(255, 0, 255));
        }
        return list;
    }

    RecordingFrame* m_pFrame = nullptr;
    CDockBar m_dockTop;
    CToolbarEx m_bar;
};

TEST_F(ToolbarExTest, CreationLoadsTheResourceAndOnlyTheTestBarStaysUndockable)
{
    EXPECT_EQ(m_bar.GetResourceId(), UINT(IDR_TESTBAR));
    EXPECT_EQ(m_bar.GetDlgCtrlID(), IDR_TESTBAR); // id 0: the resource's
    // Four buttons and one separator, which counts as a button.
    EXPECT_EQ(m_bar.GetToolBarCtrl().GetButtonCount(), 5);
    EXPECT_EQ(m_bar.m_dwDockStyle, DWORD(CBRS_ALIGN_TOP));
    EXPECT_TRUE(m_bar.GetToolBarCtrl().GetExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS);
    EXPECT_EQ(m_bar.m_cyTopBorder, 2);
    CString title;
    m_bar.GetWindowText(title);
    EXPECT_STREQ(title, "Standard");

    CToolbarEx test;
    // Same resource, but an id of its own, which wins over the resource's, and the title that
    // turns docking off.
    ASSERT_TRUE(test.Create(m_pFrame, "test", IDR_TESTBAR, 77));
    EXPECT_EQ(test.GetDlgCtrlID(), 77);
    EXPECT_EQ(test.m_dwDockStyle, 0u);
    CToolbarEx missing;
    // Creation must report failure when the toolbar resource cannot be loaded.
    EXPECT_FALSE(missing.Create(m_pFrame, "none", 999, 0));
}

TEST_F(ToolbarExTest, AnAnimationCyclesItsFramesInTheButtonsOwnImageAndStopsOnTheSavedOne)
{
    // The animated button comes after a separator: its index (2) is not its image (1).
    ASSERT_EQ(ImageColour(ID_TB_ANIMATED), kGreen);
    EXPECT_FALSE(m_bar.AnimateButton(ID_TB_ANIMATED, true)); // no frames yet
    m_bar.SetAnimationImageList(
        ID_TB_ANIMATED,
        Frames({RGB(10, 10, 10), RGB(60, 60, 60), RGB(110, 110, 110), RGB(160, 160, 160)}), 100);
    EXPECT_TRUE(m_bar.AnimateButton(ID_TB_ANIMATED, true));
    const COLORREF expected[] = {RGB(60, 60, 60), RGB(110, 110, 110), RGB(160, 160, 160),
                                 RGB(10, 10, 10), RGB(60, 60, 60)};
    // The first tick moves on from frame 0 before showing anything, and frame 3 wraps round: five
    // ticks over four frames give 1, 2, 3, 0, 1.
    const int frames[] = {1, 2, 3, 0, 1};
    for (int k = 0; k < 5; ++k) {
        Tick(ID_TB_ANIMATED);
        EXPECT_EQ(m_bar.GetAnimationFrame(ID_TB_ANIMATED), frames[k]) << k;
        EXPECT_EQ(ImageColour(ID_TB_ANIMATED), expected[k]) << k;
        // Its neighbours keep their own pictures.
        EXPECT_EQ(ImageColour(ID_TB_FIRST), kRed) << k;
        EXPECT_EQ(ImageColour(ID_TB_DROP), kBlue) << k;
    }
    EXPECT_TRUE(m_bar.AnimateButton(ID_TB_ANIMATED, false));
    // It stopped at frame 1, yet the button shows its own green picture again and not one of the
    // frames.
    EXPECT_EQ(ImageColour(ID_TB_ANIMATED), kGreen);

    // A second list for the command replaces the first; other timers are not animations.
    m_bar.SetAnimationImageList(ID_TB_ANIMATED, Frames({kRed, kYellow}), 50);
    // The new list starts over at frame 0, so one tick brings it to frame 1, the yellow one. Had
    // the old position been kept, the frame would be another.
    Tick(ID_TB_ANIMATED);
    EXPECT_EQ(ImageColour(ID_TB_ANIMATED), kYellow);
    Tick(12345);
    EXPECT_EQ(ImageColour(ID_TB_ANIMATED), kYellow);
}

TEST_F(ToolbarExTest, InsertedControlsSitInASeparatorOfTheirWidth)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 60, 20), &m_bar, 500));
    CEdit second;
    ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 30, 20), &m_bar, 501));
    ASSERT_TRUE(m_bar.InsertControl(-1, edit));
    // Inserting at 1 moves the later buttons up by one: 5 + 2 gives 7, with this control at index
    // 1 and the first one at index 6.
    ASSERT_TRUE(m_bar.InsertControl(1, second));
    CToolBarCtrl& ctrl = m_bar.GetToolBarCtrl();
    ASSERT_EQ(ctrl.GetButtonCount(), 7);
    TBBUTTON button{};
    ctrl.GetButton(6, &button);
    EXPECT_EQ(button.idCommand, 500);
    // For a separator iBitmap holds its width in pixels, here that of the edit control. Its
    // command is the control's id, which is why Item(500) finds it.
    EXPECT_EQ(button.iBitmap, 60);
    EXPECT_TRUE(button.fsStyle & TBSTYLE_SEP);
    ctrl.GetButton(1, &button);
    EXPECT_EQ(button.idCommand, 501);
    EXPECT_EQ(Item(500).Width(), 60);

    // The layout at the next paint puts each control on its separator, even once moved.
    EXPECT_TRUE(m_bar.DeleteButton(0));
    m_bar.Invalidate();
    m_bar.UpdateWindow();
    // With the first button gone both separators have moved left, so a control that stayed where
    // it was would fail here.
    for (CEdit* pEdit : {&edit, &second}) {
        CRect rc;
        pEdit->GetWindowRect(&rc);
        m_bar.ScreenToClient(&rc);
        EXPECT_EQ(rc.left, Item(pEdit->GetDlgCtrlID()).left) << pEdit->GetDlgCtrlID();
        EXPECT_EQ(rc.top, 0);
    }
    // The windows are closed while their CEdit objects still exist; both objects end with this
    // test, before the bar does.
    edit.DestroyWindow();
    second.DestroyWindow();
}

TEST_F(ToolbarExTest, TheArrowSendsTheNegatedCommandThroughTheDockBar)
{
    const CRect rc = Item(ID_TB_DROP);
    // Four pixels in from the right edge is on the arrow part; further down, four from the left
    // edge is on the main part.
    Click(rc.right - 4, rc.CenterPoint().y);
    ASSERT_FALSE(m_pFrame->m_commands.empty());
    // This is the negated command cut to 16 bits: a command of 100 would arrive as 65436.
    EXPECT_EQ(m_pFrame->m_commands.front(), WPARAM(65536 - ID_TB_DROP));
    EXPECT_EQ(m_pFrame->m_commands.size(), 1u); // the arrow is not the button

    // The main part is a plain button.
    m_pFrame->m_commands.clear();
    Click(rc.left + 4, rc.CenterPoint().y);
    ASSERT_EQ(m_pFrame->m_commands.size(), 1u);
    // WM_COMMAND carries the id in the low word, so the high word is left out of the comparison.
    EXPECT_EQ(LOWORD(m_pFrame->m_commands.front()), ID_TB_DROP);

    // Out of any dock bar the arrow sends nothing.
    m_dockTop.RemoveControlBar(&m_bar);
    // The bar becomes a direct child of the frame, so the same click now finds no dock bar above
    // it.
    m_bar.SetParent(m_pFrame);
    // Cleared after the move, so that only the click can leave a command here.
    m_pFrame->m_commands.clear();
    Click(rc.right - 4, rc.CenterPoint().y);
    EXPECT_TRUE(m_pFrame->m_commands.empty());
}

/// Takes copies of the button format and keeps the text.
class ButtonTarget : public COleDropTarget
{
public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override
    {
        return DROPEFFECT_COPY;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override
    {
        return DROPEFFECT_COPY;
    }
    BOOL OnDrop(CWnd*, COleDataObject* pData, DROPEFFECT, CPoint) override
    {
        // Noted before the private format is read, so a drag that also offers this standard format
        // shows up even when the copy succeeds.
        m_bStandardFormat = pData->IsDataAvailable(16) != FALSE;
        HGLOBAL h = pData->GetGlobalData(CToolbarEx::GetButtonDragFormat());
        if (!h)
            return FALSE;
        const auto* p = static_cast<const char*>(::GlobalLock(h));
        // Copied by the size of the block and not up to the first zero, so the test also sees how
        // many bytes were sent.
        m_text.assign(p, ::GlobalSize(h));
        ::GlobalUnlock(h);
        ::GlobalFree(h);
        return TRUE;
    }
    std::string m_text;
    bool m_bStandardFormat = false;
};

TEST_F(ToolbarExTest, DraggingAButtonOffersItsCommandAsText)
{
    CWnd target;
    ASSERT_TRUE(target.CreateEx(0, AfxRegisterWndClass(0), "target", WS_POPUP | WS_VISIBLE, 500,
                                300, 200, 200, nullptr, nullptr));
    ButtonTarget drop;
    ASSERT_TRUE(drop.Register(&target));
    platform::PumpMessages();

    // The person's input, queued before the drag looks at it: a move far enough to begin,
    // then the release over the target, with the button held until then.
    platform::SetTestKeyState(VK_LBUTTON, true);
    ::SetCursorPos(650, 450);
    // The target is a borderless popup at (500, 300), so the cursor at (650, 450) is its point
    // (150, 150). The release below follows the same sum: (600, 400) gives (100, 100).
    target.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 150));
    ::SetCursorPos(600, 400);
    target.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    // The drag runs its own message loop and returns only after the drop, which is why the input
    // had to be queued beforehand.
    EXPECT_TRUE(m_bar.DragButton(32805));
    // 18 characters and the zero make 19; the explicit length keeps that zero in the expected
    // string.
    EXPECT_EQ(drop.m_text, std::string("DRAGBUTTON = 32805", 19)); // with its ending zero
    EXPECT_FALSE(drop.m_bStandardFormat);
    // Formats registered by name get numbers from 0xC000 up, above the standard ones.
    EXPECT_GE(CToolbarEx::GetButtonDragFormat(), 0xC000);
    EXPECT_FALSE(m_bar.DragButton(static_cast<UINT>(-1)));
    platform::SetTestKeyState(VK_LBUTTON, false);
    // The registration is tied to the window's handle, so it is taken back while the window still
    // exists.
    drop.Revoke();
    target.DestroyWindow();
}

TEST_F(ToolbarExTest, PaintsHoverFramesArrowsSeparatorsAndGreyedImages)
{
    const CRect first = Item(ID_TB_FIRST);
    const CPoint over = Window(first.left + 5, first.top + 5);
    // Puts the pointer on the first button, the only one the checks below expect to be hot.
    platform::SendTestMouse(m_bar.m_hWnd, platform::TestMouse::Move, platform::TestButton::None,
                            over.x, over.y);
    platform::PumpMessages();
    m_bar.Invalidate();
    m_bar.UpdateWindow();
    const std::string png = ::testing::TempDir() + "nodara-toolbarex.png";
    EXPECT_TRUE(platform::SaveWindowImage(m_pFrame->m_hWnd, png.c_str()));

    auto at = [this](int x, int y) { return platform::GetBackBufferPixel(m_bar.m_hWnd, x, y); };
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Hot: the highlight background, a raised frame, the image lifted to (2, 2).
    EXPECT_EQ(at(first.left + 1, first.top + 1), RGB(0xCC, 0xD4, 0xE1));
    EXPECT_EQ(at(first.left, first.top), RGB(255, 255, 255));
    EXPECT_EQ(at(first.right - 1, first.top + 5), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(at(first.left + 5, first.bottom - 1), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(at(first.left + 2 + 2, first.top + 2 + 2), kRed);
    // Not hot: no frame, the image at (3, 3).
    const CRect animated = Item(ID_TB_ANIMATED);
    EXPECT_EQ(at(animated.left, animated.top), face);
    EXPECT_EQ(at(animated.left + 3 + 2, animated.top + 3 + 2), kGreen);
    // Image point (2, 2) is coloured and (1, 1) is see-through, so these two checks pin the
    // offset: an image drawn at (2, 2) would colour this pixel as well.
    EXPECT_EQ(at(animated.left + 3 + 1, animated.top + 3 + 1), face);
    // The separator: shadow, then white, in its middle.
    CRect sep;
    m_bar.GetItemRect(1, &sep);
    const int mid = (sep.left + sep.right) / 2;
    EXPECT_EQ(at(mid - 1, sep.top + 5), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(at(mid, sep.top + 5), RGB(255, 255, 255));
    // The drop-down arrow's top line, black.
    const CRect drop = Item(ID_TB_DROP);
    const int ay = (drop.top + drop.bottom) / 2 - 2;
    EXPECT_EQ(at(drop.right - 11 + 3, ay), RGB(0, 0, 0));
    EXPECT_EQ(at(drop.right - 11 + 3, ay + 2), RGB(0, 0, 0));
    // Together the three checks fix the arrow's height on the button: black on its top line and
    // two lines below, but still the face one line above.
    EXPECT_EQ(at(drop.right - 11 + 3, ay - 1), face);
    // Disabled: the yellow turned grey (a third of its sum) at 30 % over the face.
    const CRect last = Item(ID_TB_LAST);
    const COLORREF greyed = at(last.left + 3 + 8, last.top + 3 + 8);
    // 0.33 * 410 is 135.3. Over a face value of 200 the blend is 0.3 * 135.3 + 0.7 * 200, about
    // 180.6; the tolerance of 3 leaves room for rounding at each step.
    const double grey = 0.33 * (230 + 180 + 0);
    auto blend = [grey](int under) { return 0.3 * grey + 0.7 * under; };
    EXPECT_NEAR(GetRValue(greyed), blend(GetRValue(face)), 3);
    EXPECT_NEAR(GetGValue(greyed), blend(GetGValue(face)), 3);
    EXPECT_NEAR(GetBValue(greyed), blend(GetBValue(face)), 3);
}

} // namespace

namespace {

// The mouse as a person drags: each event to the window holding the capture, or else to hWnd.
void DragMouse(HWND hWnd, platform::TestMouse kind, CPoint ptScreen)
{
    // A window that drags captures the mouse and must get the events even when the pointer is far
    // outside it.
    HWND target = ::GetCapture() ? ::GetCapture() : hWnd;
    RECT window{};
    ::GetWindowRect(target, &window);
    // Relative to the receiving window's corner, since the test input takes window coordinates:
    // screen x 130 in a window starting at 100 becomes 30.
    platform::SendTestMouse(target, kind, platform::TestButton::Left, ptScreen.x - window.left,
                            ptScreen.y - window.top);
    platform::PumpMessages();
}

} // namespace

TEST_F(ToolbarExTest, TheGripperDragsTheBarOutToFloatAndACaptionDoubleClickDocksItBack)
{
    CRect docked;
    m_bar.GetWindowRect(&docked);
    CRect client;
    m_pFrame->GetClientRect(&client);
    m_pFrame->ClientToScreen(&client);
    // Three pixels in from the bar's left edge is on the gripper, ahead of the first button.
    const CPoint grip(docked.left + 3, docked.CenterPoint().y);
    // Well inside the client area and away from the top dock bar, so the release there leaves the
    // bar floating.
    const CPoint middle = client.CenterPoint() + CSize(0, 30);
    DragMouse(m_bar.m_hWnd, platform::TestMouse::Press, grip);
    ASSERT_NE(m_bar.m_pDockContext, nullptr);
    EXPECT_TRUE(m_bar.m_pDockContext->IsDragging());
    DragMouse(m_bar.m_hWnd, platform::TestMouse::Move, grip + CSize(12, 12));
    DragMouse(m_bar.m_hWnd, platform::TestMouse::Move, middle);
    DragMouse(m_bar.m_hWnd, platform::TestMouse::Release, middle);
    ASSERT_TRUE(m_bar.IsFloating());
    // A floating bar sits in a small frame of its own, so its parent frame is no longer m_pFrame.
    auto* pMini = dynamic_cast<CMiniDockFrameWnd*>(m_bar.GetParentFrame());
    ASSERT_NE(pMini, nullptr);
    EXPECT_FALSE(m_dockTop.IsDockedHere(&m_bar));

    // Once the bar has docked again the small frame is empty, so pMini is not used after this.
    pMini->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    platform::PumpMessages();
    EXPECT_FALSE(m_bar.IsFloating());
    EXPECT_TRUE(m_dockTop.IsDockedHere(&m_bar));
    CRect back;
    m_bar.GetWindowRect(&back);
    // The bar has to return to its exact old rectangle, not just to the same dock bar.
    EXPECT_EQ(back, docked);
}
