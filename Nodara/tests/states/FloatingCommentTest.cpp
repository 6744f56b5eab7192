// Floating comments inserted from the Insert menu and from the map's context menu.

#include "MapViewFixture.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/StateEditPopup.h"
#include "states/StateFloatingText.h"

#include <NdBase/NoteTextView.h>

#include <platform/WindowTest.h>

#include <string>

namespace mapviewtest {
namespace {

// Tests floating comments in a map view: inserting them by command, dragging them with the mouse
// and moving them with the arrow keys. The base fixture opens a view on a small map and notes the
// length of the undo list, so that a test can tell one new step from none. The derived fixture
// puts a ready comment on the first branch and adds the mouse gestures. Input goes in as commands,
// window messages and a simulated button state. The results are read back from the comment's
// rectangle, the topic that holds it, the view's active state and the undo names.
class FloatingCommentTest : public MapViewTest
{
protected:
    FloatingCommentTest()
    {
        BuildMap(2);
        OpenView();
        // Read last, so that any steps recorded while the map is built and opened belong to the
        // baseline.
        m_nSteps = UndoNames().size();
    }

    // Returns the first note among the node's external objects, or null when there is none. The
    // tests use it to find out which topic a comment belongs to, so a second note on the same
    // topic would go unnoticed.
    static CNoteTextView* CommentOf(CBaseNode* pNode)
    {
        for (CDisplayableObject* pObject : pNode->GetExternalObjectList())
            if (auto* pNote = dynamic_cast<CNoteTextView*>(pObject))
                return pNote;
        return nullptr;
    }

    // Undo list length before the tested action. The derived fixture takes it again after its own
    // setup.
    size_t m_nSteps = 0;
};

TEST_F(FloatingCommentTest, TheCommentGoesAboveTheSelectedTopicInOneStep)
{
    CBaseNode* pBranch = Child(Main(), 0);
    m_pDocument->ToggleSelect(pBranch, false);
    Command(ID_STATE_FLOATING_COMMENT);
    CNoteTextView* pNote = CommentOf(pBranch);
    ASSERT_NE(pNote, nullptr);
    EXPECT_EQ(std::string(pNote->GetText()), "Insert comment");
    // Centred the map's vertical gap above the topic.
    EXPECT_LT((pNote->GetBoundingRect().top + pNote->GetBoundingRect().bottom) / 2,
              pBranch->GetBoundingRect().top);
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    // Positions in the selection count from 1, so the only selected object is at 1. The new
    // comment has replaced the topic there.
    EXPECT_EQ(m_pDocument->GetAt(1), pNote);
    EXPECT_EQ(UndoNames().size(), m_nSteps + 1);
    // The newest step is at the front of the undo names.
    EXPECT_EQ(UndoNames().front(), "Comment added");
    // Its text is open for typing at once.
    auto* pEditor = dynamic_cast<CStateEditPopup*>(m_pView->LookupHook("CStateEditPopup"));
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(pEditor->IsEditing());
}

TEST_F(FloatingCommentTest, WithNothingSelectedTheUserPicksTheTopicFirst)
{
    CBaseNode* pBranch = Child(Main(), 1);
    Command(ID_STATE_FLOATING_COMMENT);
    // The command by itself makes no comment and records no step; both wait for the click on a
    // topic.
    EXPECT_EQ(CommentOf(pBranch), nullptr);
    EXPECT_EQ(UndoNames().size(), m_nSteps);

    Click(pBranch);
    Pump();
    CNoteTextView* pNote = CommentOf(pBranch);
    ASSERT_NE(pNote, nullptr);
    // Centred the map's vertical gap above the topic.
    EXPECT_LT((pNote->GetBoundingRect().top + pNote->GetBoundingRect().bottom) / 2,
              pBranch->GetBoundingRect().top);
    EXPECT_EQ(UndoNames().front(), "Comment added");
}

TEST_F(FloatingCommentTest, TheMapMenuPutsTheCommentAtTheClickAndNeedsATopic)
{
    Command(ID_STATE_FLOATING_COMMENT_HERE);
    // Nothing is selected yet, so the command must leave the undo list as it was.
    EXPECT_EQ(UndoNames().size(), m_nSteps);

    CBaseNode* pBranch = Child(Main(), 0);
    const Gdiplus::Point at(pBranch->GetBoundingRect().left - 150,
                            pBranch->GetBoundingRect().top - 60);
    const Gdiplus::Point paper = m_pDocument->VDocToPaper(at);
    // The command carries no position, so this press is what tells the view where the comment is
    // to go.
    Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(paper.X, paper.Y));
    Pump();
    // Whatever the press did to the selection, the topic alone is selected again before the
    // command runs.
    m_pDocument->CSelectSet::Clear(false);
    m_pDocument->ToggleSelect(pBranch, false);
    Command(ID_STATE_FLOATING_COMMENT_HERE);
    CNoteTextView* pNote = CommentOf(pBranch);
    ASSERT_NE(pNote, nullptr);
    const CGDIRect rect = pNote->GetBoundingRect();
    // The margin of 2 leaves room for rounding, as the map point was turned into whole window
    // pixels for the press.
    EXPECT_NEAR((rect.left + rect.right) / 2, at.X, 2);
    EXPECT_NEAR((rect.top + rect.bottom) / 2, at.Y, 2);
}

// A comment moved by dragging it and with the arrow keys.
class FloatingTextTest : public FloatingCommentTest
{
protected:
    // Creates the comment directly, without the insert command, 120 units left of and 80 above the
    // first branch's top left corner, and hangs it on that branch.
    FloatingTextTest()
    {
        CBaseNode* pBranch = Child(Main(), 0);
        m_pNote = m_pDocument->CreateTypedObject<CNoteTextView>("CNoteTextView");
        const CGDIRect bounds = pBranch->GetBoundingRect();
        CFontInfo font(CString("Arial"), 10, 0);
        m_pNote->SetGraphicEngine(pBranch->GetGraphicEngine());
        m_pNote->Create(
            "Note",
            Gdiplus::Point(static_cast<int>(bounds.left) - 120, static_cast<int>(bounds.top) - 80),
            &font, 0, 3);
        pBranch->AddExternalObject(m_pNote);
        m_pNote->Update(DIRTY_APPEARANCE);
        m_pDocument->UpdateDirtyObjects();
        // Saved as a step of its own, so that an undo in a test returns to the map with the
        // comment in place. The count is taken after it, or this step would be mistaken for the
        // tested one.
        m_pDocument->SaveState("setup");
        m_nSteps = UndoNames().size();
    }

    // Reads the rectangle afresh on each call, so a test must keep the result from before a move
    // to compare with. The sum is cut to an integer before it is halved, and the half is dropped:
    // edges 10 and 31 give 20.
    Gdiplus::Point Centre() const
    {
        const CGDIRect r = m_pNote->GetBoundingRect();
        return Gdiplus::Point(static_cast<int>(r.left + r.right) / 2,
                              static_cast<int>(r.top + r.bottom) / 2);
    }

    /// Presses on the comment and carries it by the map distance, the button held.
    void DragBy(int dx, int dy, bool bRelease)
    {
        const Gdiplus::Point start = Centre();
        const Gdiplus::Point from = m_pDocument->VDocToPaper(start);
        const Gdiplus::Point to =
            m_pDocument->VDocToPaper(Gdiplus::Point(start.X + dx, start.Y + dy));
        platform::SetTestKeyState(VK_LBUTTON, true);
        // A move without the button brings the pointer over the comment before the press.
        Send(WM_MOUSEMOVE, 0, MAKELPARAM(from.X, from.Y));
        Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.X, from.Y));
        // Goes to the target in four moves. Multiplying before dividing puts the last one exactly
        // on it: a distance of 6 pixels gives 1, 3, 4 and 6.
        for (int step = 1; step <= 4; ++step)
            Send(WM_MOUSEMOVE, MK_LBUTTON,
                 MAKELPARAM(from.X + (to.X - from.X) * step / 4,
                            from.Y + (to.Y - from.Y) * step / 4));
        // Release gets the centre from before the press, so that the button goes up at the point
        // of the last move.
        if (bRelease)
            Release(dx, dy, start);
    }
    /// Lets the button go at the map distance from `start`.
    void Release(int dx, int dy, Gdiplus::Point start)
    {
        const Gdiplus::Point to =
            m_pDocument->VDocToPaper(Gdiplus::Point(start.X + dx, start.Y + dy));
        platform::SetTestKeyState(VK_LBUTTON, false);
        Send(WM_LBUTTONUP, 0, MAKELPARAM(to.X, to.Y));
        Pump();
    }

    CNoteTextView* m_pNote = nullptr;
};

TEST_F(FloatingTextTest, DraggingTheCommentMovesItAsOneStep)
{
    const Gdiplus::Point start = Centre();
    const Gdiplus::Point from = m_pDocument->VDocToPaper(start);
    const Gdiplus::Point to = m_pDocument->VDocToPaper(Gdiplus::Point(start.X, start.Y - 60));
    platform::SetTestKeyState(VK_LBUTTON, true);
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(from.X, from.Y));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.X, from.Y));
    // Two pixels are too short for a drag, so no state may become active yet.
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.X, from.Y - 2));
    EXPECT_EQ(m_pView->GetActiveState(), nullptr) << "a short move is no drag yet";
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.X, to.Y));
    EXPECT_NE(dynamic_cast<CStateFloatingText*>(m_pView->GetActiveState()), nullptr);
    platform::SetTestKeyState(VK_LBUTTON, false);
    Send(WM_LBUTTONUP, 0, MAKELPARAM(to.X, to.Y));
    Pump();
    EXPECT_EQ(m_pView->GetActiveState(), nullptr);
    EXPECT_NEAR(Centre().Y - start.Y, -60, 2);
    EXPECT_NEAR(Centre().X - start.X, 0, 2);
    ASSERT_EQ(UndoNames().size(), m_nSteps + 1);
    EXPECT_EQ(UndoNames().front(), "Move");
}

TEST_F(FloatingTextTest, ADragStartsAndMovesOnlyBeyondFiveUnits)
{
    // At 100 per cent a map unit is a pixel, so the threshold shows exactly.
    m_pDocument->SetZoomFactor(100);
    m_pView->UpdateScrollSizes();
    // The straight-line distance decides. The move -4,-3 is exactly 5 long and does nothing, while
    // 3,-5 is about 5.8 long and counts although neither part exceeds 5.
    const struct
    {
        int dx, dy;
        bool bMoves;
    } cases[] = {{0, -5, false}, {-4, -3, false}, {0, -6, true}, {3, -5, true}, {-40, 25, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // Position and step count are taken anew in each round, because a case that moves leaves
        // both changed for the next.
        const Gdiplus::Point before = Centre();
        const size_t nSteps = UndoNames().size();
        DragBy(c.dx, c.dy, false);
        EXPECT_EQ(m_pView->GetActiveState() != nullptr, c.bMoves);
        Release(c.dx, c.dy, before);
        EXPECT_EQ(m_pView->GetActiveState(), nullptr);
        if (c.bMoves) {
            EXPECT_EQ(Centre().X - before.X, c.dx);
            EXPECT_EQ(Centre().Y - before.Y, c.dy);
            ASSERT_EQ(UndoNames().size(), nSteps + 1);
            EXPECT_EQ(UndoNames().front(), "Move");
        } else {
            EXPECT_EQ(Centre().X, before.X);
            EXPECT_EQ(Centre().Y, before.Y);
            EXPECT_EQ(UndoNames().size(), nSteps);
        }
    }
}

// Escape is no way out of a comment's drag: it goes on until the button is let go.
TEST_F(FloatingTextTest, EscapeLeavesTheDragGoingAndTheCommandsBlocked)
{
    const Gdiplus::Point before = Centre();
    DragBy(0, -40, false);
    auto* pState = dynamic_cast<CStateFloatingText*>(m_pView->GetActiveState());
    ASSERT_NE(pState, nullptr);
    // A nonzero answer to WM_SETCURSOR means the cursor has been dealt with, so Windows does not
    // set its own.
    EXPECT_NE(Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_pView->GetSafeHwnd()),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              0)
        << "the drag cursor is the state's";
    CCmdUI probe;
    probe.m_nID = ID_VIEW_AS_MINDMAP;
    // While the drag runs, the state answers the update query itself, which keeps it from going on
    // to the usual handlers.
    EXPECT_TRUE(pState->OnCmdMsg(ID_VIEW_AS_MINDMAP, static_cast<int>(CN_UPDATE_COMMAND_UI), &probe,
                                 nullptr));
    Send(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(m_pView->GetActiveState(), pState);
    Release(0, -40, before);
    EXPECT_EQ(m_pView->GetActiveState(), nullptr);
    // The state is called here after it has stopped being active, so the object has to outlive its
    // drag. It now lets the same query pass.
    EXPECT_FALSE(pState->OnCmdMsg(ID_VIEW_AS_MINDMAP, static_cast<int>(CN_UPDATE_COMMAND_UI),
                                  &probe, nullptr));
    EXPECT_NEAR(Centre().Y - before.Y, -40, 2);
}

// The button let go where the view did not see it: the next move ends the drag, moving nothing.
TEST_F(FloatingTextTest, AButtonLetGoUnseenEndsTheDragAtTheNextMove)
{
    const Gdiplus::Point before = Centre();
    const size_t nSteps = UndoNames().size();
    DragBy(0, -40, false);
    ASSERT_NE(m_pView->GetActiveState(), nullptr);
    // Only the simulated key goes up; no button message is sent, as when the release happens over
    // another window.
    platform::SetTestKeyState(VK_LBUTTON, false);
    // This point is 50 units above the start, so a drag that wrongly went on would show in the
    // comment's position.
    const Gdiplus::Point at = m_pDocument->VDocToPaper(Gdiplus::Point(before.X, before.Y - 50));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(at.X, at.Y));
    EXPECT_EQ(m_pView->GetActiveState(), nullptr);
    // The late button message finds no drag and must not move the comment either.
    Send(WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y));
    Pump();
    EXPECT_EQ(Centre().Y, before.Y);
    EXPECT_EQ(UndoNames().size(), nSteps);
}

TEST_F(FloatingTextTest, DroppedOnATopicTheCommentBelongsToItAndUndoGivesItBack)
{
    CBaseNode* pFirst = Child(Main(), 0);
    CBaseNode* pSecond = Child(Main(), 1);
    ASSERT_EQ(CommentOf(pSecond), nullptr);
    const Gdiplus::Point start = Centre();
    const CGDIRect target = pSecond->GetBoundingRect();
    // Aims at the middle of the second branch, so that the release falls on the topic itself.
    const Gdiplus::Point onTopic(static_cast<int>(target.left + target.right) / 2,
                                 static_cast<int>(target.top + target.bottom) / 2);
    DragBy(onTopic.X - start.X, onTopic.Y - start.Y, false);
    Release(onTopic.X - start.X, onTopic.Y - start.Y, start);
    EXPECT_EQ(CommentOf(pSecond), m_pNote);
    EXPECT_EQ(CommentOf(pFirst), nullptr);
    ASSERT_EQ(UndoNames().size(), m_nSteps + 1);
    EXPECT_EQ(UndoNames().front(), "Move");

    KeyWith(VK_CONTROL, 'Z');
    // The comment is looked up again through its topic instead of through m_pNote, so the test
    // does not depend on undo bringing back the same object.
    CNoteTextView* pBack = CommentOf(pFirst);
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(CommentOf(pSecond), nullptr);
    const CGDIRect r = pBack->GetBoundingRect();
    EXPECT_NEAR((r.left + r.right) / 2, start.X, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, start.Y, 1);
}

TEST_F(FloatingTextTest, HeldArrowKeysSpeedUpAndMakeOneStep)
{
    m_pDocument->CSelectSet::Clear(false);
    m_pDocument->ToggleSelect(m_pNote, false);
    const Gdiplus::Point start = Centre();
    int nTotal = 0;
    // Each repeated press goes one unit further than the last, up to five, so the totals are 1, 3,
    // 6, 10, 15 and 20.
    for (int nStep : {1, 2, 3, 4, 5, 5}) {
        Send(WM_KEYDOWN, VK_LEFT, 1);
        nTotal += nStep;
        EXPECT_EQ(start.X - Centre().X, nTotal);
    }
    // The key going up ends the run, and the six presses must then stand as a single step.
    Send(WM_KEYUP, VK_LEFT, 0xC0000001);
    EXPECT_EQ(m_pView->GetActiveState(), nullptr);
    ASSERT_EQ(UndoNames().size(), m_nSteps + 1);
    EXPECT_EQ(UndoNames().front(), "Move");
}

} // namespace
} // namespace mapviewtest
