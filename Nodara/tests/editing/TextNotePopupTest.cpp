// The comment popup: where it stands at each step of its animation, dragging, editing and
// how it hands the end of an edit to the state that opened it.

#include "editing/TextNotePopup.h"

#include "../states/MapViewFixture.h"

#include <winext/MsgHook.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

using mapviewtest::CAppSandbox;

// Writes a rectangle as "left,top right,bottom", so a failed comparison shows readable numbers.
std::string Text(const CRect& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " "
           + std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

/// The owning state: records the clicks and moves the popup hands over.
class RecordingOwner : public CMsgHook
{
public:
    int LButtonDown(UINT, CPoint& point) override
    {
        downs.push_back(point);
        return 0;
    }
    int LButtonUp(UINT, CPoint& point) override
    {
        ups.push_back(point);
        return 0;
    }
    int MouseMove(UINT, CPoint& point) override
    {
        moves.push_back(point);
        return 0;
    }

    // Points in the order they arrived; the tests also use the sizes to tell that a click was
    // handed over exactly once.
    std::vector<CPoint> downs, ups, moves;
};

// Turns the screen rectangle into the parent's client coordinates, the ones Show() is given, so
// the two can be compared directly.
CRect WindowRectIn(CWnd& window, CWnd& parent)
{
    CRect rect;
    window.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

// A popup of 200 by 150 over a plain view, with a recording owner. The owner is declared before
// the popup and so outlives it; the popup window is destroyed before its parent.
class TextNotePopupTest : public ::testing::Test
{
protected:
    TextNotePopupTest()
    {
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "view", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600,
                          nullptr, nullptr);
        m_popup.Create(&m_parent, &m_owner);
        m_popup.SetSize(200, 150);
    }
    ~TextNotePopupTest() override
    {
        m_popup.DestroyWindow();
        m_parent.DestroyWindow();
    }

    // Delivers a tick directly, so an animation advances by exactly one step without waiting for
    // the clock.
    void Timer(UINT nID) { m_popup.SendMessage(WM_TIMER, nID, 0); }
    // The coordinates are those of the receiving window's client area, the popup's by default.
    // Negative ones stand for a point to the left of it or above it.
    void Mouse(UINT message, int x, int y, CWnd* pWnd = nullptr)
    {
        (pWnd ? pWnd : &m_popup)->SendMessage(message, 0, MAKELPARAM(x, y));
    }
    CRect Rect() { return WindowRectIn(m_popup, m_parent); }

    CAppSandbox m_sandbox;
    CWnd m_parent;
    RecordingOwner m_owner;
    CTextNotePopup m_popup;
};

// Position and size both grow in proportion to the step. Step 2 of 10 moves the corner by a fifth
// of (100, -100), from (50, 60) to (70, 40), and gives a fifth of 200 by 150, which is 40 by 30:
// the rectangle (70, 40, 110, 70).
TEST(TextNotePopupGeometry, StepRectGrowsFromTheAnchor)
{
    struct Case
    {
        int nStep;
        CRect expected;
    };
    const Case cases[] = {
        {0, CRect(50, 60, 50, 60)},
        {2, CRect(70, 40, 110, 70)},
        {5, CRect(100, 10, 200, 85)},
        {10, CRect(150, -40, 350, 110)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nStep);
        EXPECT_EQ(
            CTextNotePopup::StepRect(CPoint(50, 60), CPoint(100, -100), 200, 150, c.nStep, 10),
            c.expected);
    }
}

TEST_F(TextNotePopupTest, AnOffsetOfZeroNeverAnimates)
{
    // Animation is asked for, but with no distance to travel the popup stands at the anchor in
    // full size at once: 40 + 200 = 240 and 300 + 150 = 450.
    m_popup.Show(40, 300, "Topic", "text", 0, 0, true, CTextNotePopup::kOptionReadOnly);
    EXPECT_TRUE(m_popup.IsVisible());
    EXPECT_FALSE(m_popup.IsAnimating());
    EXPECT_EQ(Rect(), CRect(40, 300, 240, 450));
}

TEST_F(TextNotePopupTest, OpeningAnimationStepsToTheFullRectangleThenEdits)
{
    m_popup.Show(40, 300, "Topic", "a\nb", 100, -100, true, CTextNotePopup::kOptionEdit);
    // Asked for while the popup is still growing, so the wish is kept and the edit field appears
    // once the animation is over.
    m_popup.SetEditing(true);
    EXPECT_TRUE(m_popup.IsAnimating());
    // Before the first tick the popup is an empty rectangle on the anchor.
    EXPECT_EQ(Text(Rect()), Text(CRect(40, 300, 40, 300)));
    for (int nStep = 1; nStep <= 10; ++nStep) {
        Timer(CTextNotePopup::TIMER_OPEN);
        EXPECT_EQ(Text(Rect()), Text(CTextNotePopup::StepRect(CPoint(40, 300), CPoint(100, -100),
                                                              200, 150, nStep, 10)))
            << nStep;
    }
    // The tenth tick reaches the full size but does not end the animation; that takes one more
    // tick, which also shows the edit field.
    EXPECT_TRUE(m_popup.IsAnimating());
    EXPECT_FALSE(m_popup.GetEdit().IsWindowVisible());
    Timer(CTextNotePopup::TIMER_OPEN);
    EXPECT_FALSE(m_popup.IsAnimating());
    EXPECT_TRUE(m_popup.IsEditing());
    EXPECT_TRUE(m_popup.GetEdit().IsWindowVisible());
    CString edited;
    m_popup.GetEdit().GetWindowText(edited);
    // The note's text uses "\n", while the edit control needs "\r\n" to break a line.
    EXPECT_EQ(std::string(edited.GetString()), "a\r\nb");

    // Closing shrinks back into the anchor and ends hidden, the typed text kept.
    m_popup.GetEdit().SetWindowText("changed");
    // Setting the text of an edit control clears its modified flag, so the flag is set by hand to
    // make the text count as typed.
    m_popup.GetEdit().SetModify(TRUE);
    // The text is taken over right here, before the first closing step, so it does not depend on
    // the animation running to its end.
    m_popup.Hide();
    EXPECT_EQ(std::string(m_popup.GetText().GetString()), "changed");
    // Eleven ticks: ten steps back and the one that ends the animation.
    for (int i = 0; i <= 10; ++i)
        Timer(CTextNotePopup::TIMER_CLOSE);
    EXPECT_FALSE(m_popup.IsAnimating());
    EXPECT_FALSE(m_popup.IsWindowVisible());
}

TEST_F(TextNotePopupTest, EveryStepOfTheOpeningRepaintsTheWholePopup)
{
    m_popup.Show(40, 300, "Topic", "a comment", 100, -100, true, CTextNotePopup::kOptionReadOnly);
    for (int nStep = 1; nStep <= 10; ++nStep) {
        // Clears what is still waiting to be painted, so the update region read below comes from
        // this one tick.
        m_popup.ValidateRect(nullptr);
        Timer(CTextNotePopup::TIMER_OPEN);
        CRect client;
        m_popup.GetClientRect(&client);
        CRect dirty;
        m_popup.GetUpdateRect(&dirty, FALSE);
        EXPECT_EQ(Text(dirty), Text(client)) << nStep;
    }
}

TEST_F(TextNotePopupTest, WhileGrowingClicksAndMovesDoNothing)
{
    m_popup.Show(40, 300, "Topic", "text", 100, -100, true, CTextNotePopup::kOptionReadOnly);
    // Stops halfway, at 100 by 75. The point (20, 40) used below lies inside that, where a click
    // on a fully opened popup would start editing.
    for (int i = 0; i < 5; ++i)
        Timer(CTextNotePopup::TIMER_OPEN);
    const CRect close = m_popup.GetCloseBox();
    Mouse(WM_MOUSEMOVE, close.CenterPoint().x, close.CenterPoint().y);
    Mouse(WM_LBUTTONUP, 20, 40);
    EXPECT_FALSE(m_popup.IsCloseHover());
    EXPECT_FALSE(m_popup.IsEditing());
    EXPECT_TRUE(m_owner.moves.empty());
}

TEST_F(TextNotePopupTest, TitleShowsItsFirstLineOnly)
{
    // The title is cut at the line break.
    m_popup.Show(10, 10, "First line\nsecond line", "", 0, 0, false, 0);
    EXPECT_EQ(std::string(m_popup.GetTitle().GetString()), "First line");
}

// The distance the user dragged the popup to is the offset a later opening uses.
TEST_F(TextNotePopupTest, DraggingTheTitleMovesThePopupAndItsOffset)
{
    m_popup.Show(40, 300, "Topic", "text", 100, -100, false, CTextNotePopup::kOptionReadOnly);
    const CRect before = Rect();
    // A press at y 10 falls into the title strip and starts the drag. Moving to (50, 25) shifts
    // the popup by (20, 15), and the offset follows from (100, -100) to (120, -85).
    Mouse(WM_LBUTTONDOWN, 30, 10);
    EXPECT_TRUE(m_popup.IsDragging());
    Mouse(WM_MOUSEMOVE, 50, 25);
    // The popup has moved already, so the same client point now lies another (20, 15) away on the
    // screen. The release has to end the drag without moving the popup a second time.
    Mouse(WM_LBUTTONUP, 50, 25);
    EXPECT_FALSE(m_popup.IsDragging());
    CRect moved = before;
    moved.OffsetRect(20, 15);
    EXPECT_EQ(Rect(), moved);
    EXPECT_EQ(m_popup.GetOffset(), CPoint(120, -85));
    EXPECT_FALSE(m_popup.IsEditing()); // the drag was no click into the text

    m_popup.Hide();
    // The same anchor with the dragged offset has to lead to the same place.
    m_popup.Show(40, 300, "Topic", "text", m_popup.GetOffset().x, m_popup.GetOffset().y, false,
                 CTextNotePopup::kOptionReadOnly);
    EXPECT_EQ(Rect(), moved);
}

// A person drags the frame's corner while editing: the popup and its edit field grow, and the
// title strip is painted anew, with one close box at the new right edge.
TEST_F(TextNotePopupTest, WhileEditingDraggingTheFrameResizesIt)
{
    m_popup.Show(40, 300, "Topic", "text", 0, 0, false, CTextNotePopup::kOptionEdit);
    ASSERT_TRUE(m_popup.IsEditing());
    // Lets the popup paint itself before the drag, so the old close box is in the back buffer and
    // a leftover of it could be seen later.
    platform::PumpMessages();
    const CRect before = Rect();
    const CRect oldClose = m_popup.GetCloseBox();
    // Right and bottom lie just outside a rectangle, so two pixels back is a point on the frame's
    // corner.
    const CPoint corner(before.right - 2, before.bottom - 2);
    // These go through the parent in its coordinates, not straight to the popup, so finding the
    // window and its frame under the mouse is part of the test.
    platform::SendTestMouse(m_parent, platform::TestMouse::Move, platform::TestButton::None,
                            corner.x, corner.y);
    platform::SendTestMouse(m_parent, platform::TestMouse::Press, platform::TestButton::Left,
                            corner.x, corner.y);
    platform::SendTestMouse(m_parent, platform::TestMouse::Move, platform::TestButton::Left,
                            corner.x + 60, corner.y + 40);
    platform::SendTestMouse(m_parent, platform::TestMouse::Release, platform::TestButton::Left,
                            corner.x + 60, corner.y + 40);
    platform::PumpMessages();

    EXPECT_EQ(Text(Rect()),
              Text(CRect(before.left, before.top, before.right + 60, before.bottom + 40)));
    EXPECT_TRUE(m_popup.IsEditing());
    CRect client, edit;
    m_popup.GetClientRect(&client);
    m_popup.GetEdit().GetWindowRect(&edit);
    EXPECT_EQ(edit.Width(), client.Width());
    // The edit field takes the full width but leaves 21 pixels of the height to the title strip.
    EXPECT_EQ(edit.Height(), client.Height() - 21);
    const COLORREF title = RGB(0xFF, 0xD7, 0x72);
    // The close box has moved with the right edge, so the corner of its old place must show the
    // plain title colour again.
    EXPECT_EQ(platform::GetBackBufferPixel(m_popup, oldClose.left, oldClose.top), title)
        << "the old close box is left standing";
    EXPECT_NE(m_popup.GetCloseBox(), oldClose);
}

TEST_F(TextNotePopupTest, AClickIntoTheTextEditsUnlessEditingIsOff)
{
    // Both rounds use the same popup, so the second also shows that switching editing off works
    // after an edit has taken place.
    for (bool bAllowed : {true, false}) {
        SCOPED_TRACE(bAllowed);
        m_popup.SetEditingAllowed(bAllowed);
        m_popup.Show(40, 300, "Topic", "text", 0, 0, false, CTextNotePopup::kOptionReadOnly);
        EXPECT_FALSE(m_popup.IsEditing());
        // A point below the title strip, in the text. The popup was opened read-only, so being
        // allowed to edit is what decides here.
        Mouse(WM_LBUTTONUP, 40, 60);
        EXPECT_EQ(m_popup.IsEditing(), bAllowed);
        EXPECT_EQ(m_popup.GetEdit().IsWindowVisible() != FALSE, bAllowed);
        m_popup.Hide();
    }
}

// The close box and Escape both end the edit through the owning state: it receives a click
// at (0, 0), which is "somewhere else" to it.
TEST_F(TextNotePopupTest, CloseBoxAndEscapeHandTheEndToTheOwner)
{
    m_popup.Show(40, 300, "Topic", "text", 0, 0, false, CTextNotePopup::kOptionEdit);
    ASSERT_TRUE(m_popup.IsEditing());
    const CPoint close = m_popup.GetCloseBox().CenterPoint();
    Mouse(WM_MOUSEMOVE, close.x, close.y);
    EXPECT_TRUE(m_popup.IsCloseHover());
    Mouse(WM_LBUTTONUP, close.x, close.y);
    // One press and one release, though the popup itself received no press: it makes up the pair
    // for the owner.
    ASSERT_EQ(m_owner.downs.size(), 1u);
    EXPECT_EQ(m_owner.downs[0], CPoint(0, 0));
    EXPECT_EQ(m_owner.ups.size(), 1u);

    // The recording owner does nothing with the click, so the edit is started again here for the
    // Escape half.
    m_popup.BeginEdit(true, false);
    m_popup.GetEdit().SetWindowText("typed");
    m_popup.GetEdit().SetModify(TRUE);
    // Escape arrives as a character in the edit field, not in the popup, and still has to reach
    // the owner as a second click. The edit ends and the typed text is kept.
    m_popup.GetEdit().SendMessage(WM_CHAR, VK_ESCAPE, 0);
    EXPECT_EQ(m_owner.downs.size(), 2u);
    EXPECT_FALSE(m_popup.IsEditing());
    EXPECT_FALSE(m_popup.GetEdit().IsWindowVisible());
    EXPECT_EQ(std::string(m_popup.GetText().GetString()), "typed");
}

// The owners read that a click outside closed the popup until it has shrunk away.
TEST_F(TextNotePopupTest, AClickOutsideHidesAndKeepsTheText)
{
    m_popup.Show(40, 300, "Topic", "text", 100, -100, true, CTextNotePopup::kOptionEdit);
    m_popup.SetEditing(true);
    // Ten steps and the closing tick; editing begins with the last one.
    for (int i = 0; i <= 10; ++i)
        Timer(CTextNotePopup::TIMER_OPEN);
    ASSERT_TRUE(m_popup.IsEditing());
    m_popup.GetEdit().SetWindowText("kept\r\nlines");
    m_popup.GetEdit().SetModify(TRUE);
    // The left edge and the top are both missed, so the point lies outside the popup although the
    // popup receives the message.
    Mouse(WM_LBUTTONUP, -30, -20);
    EXPECT_FALSE(m_popup.IsVisible());
    EXPECT_TRUE(m_popup.IsClosedByOutsideClick());
    CPoint expected(-30, -20);
    // The popup reports the point in its parent's coordinates. The expected value is worked out
    // before the closing ticks, while the popup still stands where the click was made.
    m_popup.ClientToScreen(&expected);
    m_parent.ScreenToClient(&expected);
    EXPECT_EQ(m_popup.GetOutsideClickPoint(), expected);
    // The line break of the edit control is turned back into the "\n" of the note.
    EXPECT_EQ(std::string(m_popup.GetText().GetString()), "kept\nlines");
    for (int i = 0; i <= 10; ++i)
        Timer(CTextNotePopup::TIMER_CLOSE);
    EXPECT_FALSE(m_popup.IsClosedByOutsideClick());
}

TEST_F(TextNotePopupTest, CtrlZUndoesTypingAndCtrlYRedoesIt)
{
    m_popup.Show(40, 300, "Topic", "", 0, 0, false, CTextNotePopup::kOptionEdit);
    CTextNoteEdit& edit = m_popup.GetEdit();
    // Typed as single characters, yet one undo below takes back the whole word: an unbroken run of
    // typing is one step.
    for (char ch : std::string("note"))
        edit.SendMessage(WM_CHAR, static_cast<WPARAM>(ch), 1);
    // Sends a key with Ctrl, and Shift if asked, through PreTranslateMessage. The message carries
    // no modifiers, so they are set in the key state and released again afterwards. The result
    // tells whether the field took the key.
    auto press = [&](bool bShift, UINT nKey) {
        platform::SetTestKeyState(VK_CONTROL, true);
        platform::SetTestKeyState(VK_SHIFT, bShift);
        MSG msg{edit.GetSafeHwnd(), WM_KEYDOWN, nKey, 0, 0, {0, 0}};
        const BOOL bTaken = edit.PreTranslateMessage(&msg);
        platform::ResetTestKeyState();
        return bTaken;
    };
    auto text = [&] {
        CString value;
        edit.GetWindowText(value);
        return std::string(value.GetString());
    };
    ASSERT_EQ(text(), "note");
    EXPECT_TRUE(press(false, 'Z'));
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(press(false, 'Y'));
    EXPECT_EQ(text(), "note");
    // With Shift held, Z still undoes and does not redo, while Y is not taken at all.
    EXPECT_TRUE(press(true, 'Z'));
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(press(true, 'Y'));
}

} // namespace
