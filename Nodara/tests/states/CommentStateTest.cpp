// Node comments in the map view: hovering the mark shows the comment, the popup edits it, and
// closing it stores text, size and place as one undo step named after what happened.

#include "WrapperFixture.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/StateTextNote.h"

#include <NdBase/Node.h>

#include <platform/WindowTest.h>

#include <optional>
#include <string>

namespace wrappertest {
namespace {

// Drives the comment state through commands, keys, mouse messages and timers, then checks the
// popup, the comment stored on the topic and the undo list. A test picks a topic, gives it a
// comment where needed, opens the popup, and ends the edit with a click elsewhere or Escape. Text,
// size and offset are checked after that close, since closing writes them back. Undo names are
// read newest first, so front() is the step just recorded.
class CommentStateTest : public WrapperTest
{
protected:
    void SetUp() override
    {
        WrapperTest::SetUp();
        // With the animation switched off, the tests can check the popup's visibility right after
        // the call that opens or closes it.
        AfxGetApp()->WriteProfileInt("Options", "CommentAnimation", 0);
    }

    CStateTextNote* Notes() const { return State<CStateTextNote>(); }
    // The cast gives null for a child that is no CNode, so nIndex must name an ordinary branch of
    // the fixture's map.
    CNode* Topic(int nIndex) const { return dynamic_cast<CNode*>(Child(Main(), nIndex)); }
    void SelectOnly(CBaseNode* pNode)
    {
        static_cast<CSelectSet*>(m_pDocument)->Clear(false);
        m_pDocument->ToggleSelect(pNode, true);
    }
    /// A click on the map where neither the mark nor the popup is.
    void ClickElsewhere()
    {
        // Objects left from an earlier hover could still make the hit test report the mark.
        m_pView->GetObjectsUnderCursor().ClearAll();
        CRect popup;
        Notes()->GetPopup().GetWindowRect(&popup);
        m_pView->ScreenToClient(&popup);
        // The point is placed beside the popup: with popup.left at 300 it is x = 5, to its left;
        // with popup.left at 10 there is no room there, so x = 630 is used.
        CPoint point(popup.left > 20 ? 5 : 630, 470);
        // A failed ASSERT leaves only this helper, not the calling test: the click is then skipped
        // and the caller goes on with the popup still open.
        ASSERT_EQ(Notes()->HitTest(point), CStateTextNote::kHitNothing);
        Notes()->LButtonDown(MK_LBUTTON, point);
        Pump();
    }
    std::string EditText()
    {
        CString text;
        Notes()->GetPopup().GetEdit().GetWindowText(text);
        return text.GetString();
    }
};

// All rows work on the same topic and share one undo list, so each compares the number of steps
// with a count taken just before its command.
TEST_F(CommentStateTest, ClosingThePopupStoresTheTextAsOneNamedStep)
{
    struct Case
    {
        const char* pszBefore; // null: the topic has no comment
        const char* pszTyped;
        const char* pszAfter; // null: no comment afterwards
        const char* pszStep;  // null: no undo step
    };
    // The row "same" sets the modified flag and still expects no step, so the texts decide and not
    // the flag. In the last row the edit control breaks lines with CR LF while the comment keeps
    // LF alone: 8 characters typed become 7 stored.
    const Case cases[] = {
        {"old text", "new text", "new text", "Comment changed"},
        {nullptr, "fresh", "fresh", "Comment added"},
        {"old text", "", nullptr, "Comment deleted"},
        {nullptr, "", nullptr, nullptr},
        {"same", "same", "same", nullptr},
        {"one", "one\r\ntwo", "one\ntwo", "Comment changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszBefore ? c.pszBefore : "(none)") + " -> " + c.pszTyped);
        CNode* pTopic = Topic(0);
        // Drops what the previous row left, so that a row with a null pszBefore really begins
        // without a comment.
        pTopic->SetTextNote(nullptr);
        if (c.pszBefore)
            Comment(pTopic, c.pszBefore);
        SelectOnly(pTopic);
        Settle();
        // Counted after the preparation, so that the difference below holds only what the edit
        // itself records.
        const size_t nSteps = UndoNames().size();

        // One command serves both cases: it opens an existing comment with its text, or starts a
        // new one with an empty edit.
        Command(ID_INSERT_COMMENT);
        ASSERT_TRUE(Notes()->IsActive());
        ASSERT_TRUE(Notes()->IsEditing());
        EXPECT_EQ(EditText(), c.pszBefore ? c.pszBefore : "");
        Notes()->GetPopup().GetEdit().SetWindowText(c.pszTyped);
        // Text set by a program does not count as typing for an edit control, so the flag is
        // raised by hand.
        Notes()->GetPopup().GetEdit().SetModify(TRUE);
        ClickElsewhere();

        EXPECT_FALSE(Notes()->IsActive());
        EXPECT_FALSE(Notes()->GetPopup().IsWindowVisible());
        // Fetched again from the topic, because the edit may have created or removed the comment.
        CTextNote* pNote = pTopic->GetTextNote();
        if (c.pszAfter) {
            ASSERT_NE(pNote, nullptr);
            EXPECT_EQ(std::string(pNote->GetText()), c.pszAfter);
        } else {
            EXPECT_EQ(pNote, nullptr);
        }
        if (c.pszStep) {
            // The count is asserted first, so front() is not called on an empty list.
            ASSERT_EQ(UndoNames().size(), nSteps + 1);
            EXPECT_EQ(UndoNames().front(), c.pszStep);
        } else {
            EXPECT_EQ(UndoNames().size(), nSteps);
        }
    }
}

// The popup's size and its distance from the topic go into the comment, and come back with it.
TEST_F(CommentStateTest, SizeAndPlaceAreStoredAndUsedAgain)
{
    CNode* pTopic = Topic(1);
    CTextNote* pNote = Comment(pTopic, "sized");
    pNote->SetSize(Gdiplus::Size(220, 120));
    pNote->SetOffsetpoint(Gdiplus::Point(40, 30));
    SelectOnly(pTopic);
    Settle();
    Command(ID_INSERT_COMMENT);
    CTextNotePopup& popup = Notes()->GetPopup();
    CRect rect;
    popup.GetWindowRect(&rect);
    // GetWindowRect reports screen coordinates, but the anchor is compared in the view's client
    // coordinates.
    m_pView->ScreenToClient(&rect);
    EXPECT_EQ(rect.Size(), CSize(220, 120));
    EXPECT_EQ(rect.TopLeft() - popup.GetAnchor(), CSize(40, 30));

    // The user makes it larger and moves it.
    rect.OffsetRect(-15, 25);
    // The offset goes from (40, 30) by (-15, 25) to (25, 55). Moving only the right side by 30
    // then widens 220 to 250 and leaves the height at 120.
    rect.right += 30;
    popup.MoveWindow(&rect);
    ClickElsewhere();
    // Read through the pointer taken before the edit, so the existing comment object must be
    // updated in place.
    EXPECT_TRUE(pNote->GetSize().Equals(Gdiplus::Size(250, 120)));
    EXPECT_TRUE(pNote->GetOffsetPoint().Equals(Gdiplus::Point(25, 55)));
    // The text was not touched: a new size or place alone is enough for an undo step.
    EXPECT_EQ(UndoNames().front(), "Comment changed");
}

TEST_F(CommentStateTest, OffsetsBeyondTheLimitFallBackBesideTheTopic)
{
    struct Case
    {
        Gdiplus::Point stored;
        Gdiplus::Point used;
    };
    // The limit is 800 in either direction and is itself still allowed. One coordinate beyond it,
    // such as -801, replaces both with (100, -100).
    const Case cases[] = {
        {{900, 0}, {100, -100}},
        {{0, -801}, {100, -100}},
        {{-800, 800}, {-800, 800}},
        {{40, 30}, {40, 30}},
    };
    CNode* pTopic = Topic(0);
    CTextNote* pNote = Comment(pTopic, "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored.X) + "," + std::to_string(c.stored.Y));
        pNote->SetOffsetpoint(c.stored);
        EXPECT_TRUE(Notes()->GetCommentOffset(pTopic).Equals(c.used));
    }
    // This topic was given no comment and gets the same fallback.
    EXPECT_TRUE(Notes()->GetCommentOffset(Topic(1)).Equals(Gdiplus::Point(100, -100)));
}

TEST_F(CommentStateTest, EscapeEndsTheEditAndKeepsTheText)
{
    CNode* pTopic = Topic(0);
    SelectOnly(pTopic);
    Key(VK_F11);
    ASSERT_TRUE(Notes()->IsEditing());
    Notes()->GetPopup().GetEdit().SetWindowText("typed");
    Notes()->GetPopup().GetEdit().SetModify(TRUE);
    // The key goes to the edit control itself as a character, as it would arrive while the user
    // types there.
    Notes()->GetPopup().GetEdit().SendMessage(WM_CHAR, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(Notes()->IsActive());
    ASSERT_NE(pTopic->GetTextNote(), nullptr);
    EXPECT_EQ(std::string(pTopic->GetTextNote()->GetText()), "typed");
    EXPECT_EQ(UndoNames().front(), "Comment added");
}

TEST_F(CommentStateTest, DeleteCommandRemovesTheComment)
{
    CNode* pTopic = Topic(0);
    Comment(pTopic, "gone soon");
    SelectOnly(pTopic);
    Settle();
    Command(ID_STATE_DELETE_COMMENT);
    EXPECT_EQ(pTopic->GetTextNote(), nullptr);
    EXPECT_EQ(UndoNames().front(), "Comment deleted");
}

TEST_F(CommentStateTest, ANodeNearThePaperEdgeWidensThePaper)
{
    CNode* pTopic = Topic(0);
    Comment(pTopic, "wide");
    const Gdiplus::Point anchor = Notes()->GetAnchorPoint(pTopic);
    // The paper ends 50 units right of the anchor. With an anchor at 400 that is 450, and opening
    // the popup must bring the width above 650.
    const int nNarrow = anchor.X + 50;
    m_pDocument->SetDocumentSize(SIZE{nNarrow, m_pDocument->GetDocSize().Height});
    SelectOnly(pTopic);
    Command(ID_INSERT_COMMENT);
    EXPECT_GT(m_pDocument->GetDocSize().Width, nNarrow + 200);
}

// Resting on the mark shows the comment after the hover delay, read-only; leaving it and the
// popup hides it again after the same delay.
TEST_F(CommentStateTest, HoveringTheMarkShowsAndHidesTheComment)
{
    CNode* pTopic = Topic(0);
    CTextNote* pNote = Comment(pTopic, "hover text");
    // The mark's rectangle is read below, so the new comment has to be laid out first.
    m_pDocument->UpdateDirtyObjects();
    Settle();
    Pump();
    CStateManager* pManager = Notes()->GetStateManager();
    const Gdiplus::Rect mark = pNote->GetBoundingRect();
    const Gdiplus::Point at =
        m_pDocument->VDocToPaper(Gdiplus::Point(mark.X + mark.Width / 2, mark.Y + mark.Height / 2));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(at.X, at.Y));
    ASSERT_EQ(Notes()->GetHitFlags(), CStateTextNote::kHitMark);
    EXPECT_TRUE(pManager->IsTimerRunning(CStateTextNote::TIMER_SHOW));

    // The timer is fired by hand, which spares the test the real hover delay.
    pManager->OnTimer(CStateTextNote::TIMER_SHOW);
    EXPECT_TRUE(Notes()->IsActive());
    EXPECT_TRUE(Notes()->GetPopup().IsVisible());
    EXPECT_FALSE(Notes()->IsEditing());
    EXPECT_EQ(std::string(Notes()->GetPopup().GetTitle().GetString()), "Branch 1");

    // Showing the popup may have scrolled the map: the mark is looked for again.
    const Gdiplus::Rect markNow = pNote->GetBoundingRect();
    const Gdiplus::Point atNow = m_pDocument->VDocToPaper(
        Gdiplus::Point(markNow.X + markNow.Width / 2, markNow.Y + markNow.Height / 2));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(atNow.X, atNow.Y));
    EXPECT_EQ(Notes()->GetHitFlags(), CStateTextNote::kHitMark);
    EXPECT_FALSE(pManager->IsTimerRunning(CStateTextNote::TIMER_HIDE));
    // With nothing under the cursor and the point away from the popup, the state sees the mouse as
    // having left both.
    m_pView->GetObjectsUnderCursor().ClearAll();
    CPoint away(630, 470);
    Notes()->MouseMove(0, away);
    EXPECT_TRUE(pManager->IsTimerRunning(CStateTextNote::TIMER_HIDE));
    pManager->OnTimer(CStateTextNote::TIMER_HIDE);
    EXPECT_FALSE(Notes()->IsActive());
    EXPECT_FALSE(Notes()->GetPopup().IsVisible());
    // Hiding only closes the popup; the comment stays on the topic.
    EXPECT_EQ(std::string(pNote->GetText()), "hover text");
}

} // namespace
} // namespace wrappertest
