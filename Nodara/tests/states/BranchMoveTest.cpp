// Branches moved by dragging them onto or beside another topic, by Ctrl and the arrow keys, and
// by the messages other windows post.

#include "MapViewFixture.h"
#include "res/resource.h"
#include "states/StateBranchMoveMM.h"
#include "states/StateBranchMoveTD.h"

#include <NdBase/BaseView.h>
#include <NdBase/ContainerNode.h>

#include <platform/WindowTest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace mapviewtest {
namespace {

// The fixture builds three main branches: the first has three leaves, the second none and the
// third one. The tests reach the move state by mouse messages, by keys, by direct calls or by
// posted messages, and then compare parents, sibling order, positions and undo names. Most drags
// go through Drag, which reports the candidate node the state held just before the release.
class BranchMoveTest : public MapViewTest
{
protected:
    BranchMoveTest()
    {
        BuildMap(3);
        for (int i = 0; i < 3; ++i)
            AddNode(Child(Main(), 0), "Leaf " + std::to_string(i + 1));
        AddNode(Child(Main(), 2), "Other leaf");
        m_pDocument->UpdateDirtyObjects();
        OpenView();
        // Cast to the common base of both variants; the result is null if the view has no such
        // hook, which the first test checks for the others.
        m_pState = dynamic_cast<CStateBranchMove*>(m_pView->LookupHook("CStateBranchMoveMM"));
    }

    // The result is in the view's client coordinates, as the mouse messages need them; MouseTo
    // does the conversion to real screen coordinates for the cursor.
    CPoint OnScreen(Gdiplus::Point mapPoint) const
    {
        const Gdiplus::Point at = m_pDocument->VDocToPaper(mapPoint);
        return CPoint(at.X, at.Y);
    }
    // Takes the node's local origin (0, 0) to map units, so two calls before and after a move give
    // the distance moved.
    static Gdiplus::Point Centre(CBaseNode* pNode)
    {
        return pNode->GetFixedPosition(Gdiplus::Point(0, 0));
    }
    /// Where a person takes the topic: the middle of its text.
    static Gdiplus::Point Grip(CBaseNode* pNode)
    {
        // A node that is no container, or has no text view, falls back to its centre; the cast
        // passes a null view through as null.
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        auto* pText = pContainer
                          ? dynamic_cast<CDisplayableObject*>(pContainer->GetObjectA("CTextView"))
                          : nullptr;
        return pText ? pText->GetFixedPosition(Gdiplus::Point(0, 0)) : Centre(pNode);
    }
    // Moves the real cursor as well as sending the message, so that code asking for the cursor
    // position and code reading the message see the same place. The message carries client
    // coordinates, the cursor call screen coordinates.
    void MouseTo(CPoint at, UINT nFlags)
    {
        CPoint screen = at;
        m_pView->ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        Send(WM_MOUSEMOVE, nFlags, MAKELPARAM(at.x, at.y));
    }
    /// Presses on the node, carries it in steps to the point and, unless told otherwise, lets
    /// go there. The candidate the state had chosen before the release comes back.
    CNode* Drag(CBaseNode* pNode, CPoint to, bool bRelease = true)
    {
        const CPoint from = OnScreen(Grip(pNode));
        MouseTo(from, 0);
        // The key state is set before the button message, so a handler that polls the button while
        // handling it finds it down.
        platform::SetTestKeyState(VK_LBUTTON, true);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        // Multiplying before dividing makes the fifth step land exactly on the target: from 100 to
        // 150 the stops are 110, 120, 130, 140 and 150. For a distance of one pixel the first four
        // steps stay at the start and only the last one moves.
        for (int step = 1; step <= 5; ++step)
            MouseTo(
                CPoint(from.x + (to.x - from.x) * step / 5, from.y + (to.y - from.y) * step / 5),
                MK_LBUTTON);
        CNode* pCandidate = m_pState->GetCandidate();
        // Without the release the button stays down and the state stays active, so the caller must
        // reset the key state and send the button message itself.
        if (bRelease) {
            platform::SetTestKeyState(VK_LBUTTON, false);
            Send(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
            Pump();
        }
        return pCandidate;
    }

    /// The right edge of the rightmost topic, in map units.
    int MapRight() const
    {
        // Walks the whole tree with its own stack; the order of visits does not matter for a
        // maximum. Starting at 0 means the result is never negative, even for a map lying wholly
        // left of the origin.
        int nRight = 0;
        std::vector<CBaseNode*> nodes{Main()};
        while (!nodes.empty()) {
            CBaseNode* pNode = nodes.back();
            nodes.pop_back();
            nRight = std::max(nRight, pNode->GetBoundingRect().GetRect().GetRight());
            for (CBaseNode* pChild : pNode->GetSubNodes())
                nodes.push_back(pChild);
        }
        return nRight;
    }

    // Borrowed from the view's hooks and not deleted here.
    CStateBranchMove* m_pState = nullptr;
};

TEST_F(BranchMoveTest, TheMapRegistersTheMindMapVariant)
{
    ASSERT_NE(m_pState, nullptr);
    EXPECT_EQ(m_pView->LookupHook("CStateBranchMoveTD"), nullptr);
}

TEST_F(BranchMoveTest, AClickWithoutMovementMovesNothing)
{
    CBaseNode* pLeaf = Child(Child(Main(), 0), 1);
    const Gdiplus::Point before = Centre(pLeaf);
    const size_t nSteps = UndoNames().size();
    const CPoint at = OnScreen(before);
    Drag(pLeaf, CPoint(at.x + 1, at.y + 1));
    EXPECT_EQ(Centre(pLeaf).X, before.X);
    EXPECT_EQ(Centre(pLeaf).Y, before.Y);
    EXPECT_EQ(pLeaf->GetParentNode(), Child(Main(), 0));
    // A click must not be recorded as a move of no distance, and the state must have let go of the
    // view.
    EXPECT_EQ(UndoNames().size(), nSteps);
    EXPECT_EQ(m_pView->GetActiveState(), nullptr);
}

TEST_F(BranchMoveTest, DroppedOnATopicTheBranchBecomesItsSubTopicInOneStep)
{
    CBaseNode* pLeaf = Child(Child(Main(), 0), 1);
    CBaseNode* pTarget = Child(Main(), 2);
    Click(pLeaf);
    ASSERT_EQ(Selected(), pLeaf);
    // The button is kept down so that the active state and the highlighted topic can be looked at
    // in the middle of the drag.
    Drag(pLeaf, OnScreen(Centre(pTarget)), false);
    EXPECT_EQ(m_pView->GetActiveState(), m_pState);
    EXPECT_EQ(m_pState->GetHoverNode(), pTarget) << "the target is highlighted";
    // Finishes the drag by hand in the same order as Drag does: key state first, then the message.
    platform::SetTestKeyState(VK_LBUTTON, false);
    const CPoint to = OnScreen(Centre(pTarget));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    Pump();
    EXPECT_EQ(pLeaf->GetParentNode(), pTarget);
    EXPECT_EQ(UndoNames().front(), "Move");
    EXPECT_EQ(m_pView->GetActiveState(), nullptr);

    // Onto its own sub topic nothing happens.
    const size_t nSteps = UndoNames().size();
    Click(pTarget);
    Drag(pTarget, OnScreen(Centre(pLeaf)));
    EXPECT_EQ(pLeaf->GetParentNode(), pTarget);
    EXPECT_EQ(pTarget->GetParentNode(), Main());
    EXPECT_EQ(UndoNames().size(), nSteps);
}

// One row of the release table; the expected word picks both the drop point and the checks in the
// test below.
struct ReleaseCase
{
    const char* pszName;
    bool bAutoLayout;
    // 1 is the main topic, 2 a main branch and 3 a leaf below one.
    int nLevel;              // of the dragged node
    const char* pszExpected; // "moved" or "inserted"
};

class BranchReleaseTest : public BranchMoveTest, public ::testing::WithParamInterface<ReleaseCase>
{
};

// Drags one topic to an empty spot and checks whether it only changes place or joins the first
// branch. A moved topic keeps its parent and shifts by the distance of the drag; an inserted one
// gets the parent of the candidate beside the drop point. Either way exactly one undo step is
// added.
TEST_P(BranchReleaseTest, ReleasedOnEmptyMap)
{
    const ReleaseCase& c = GetParam();
    CBaseNode* pFirst = Child(Main(), 0);
    // As the map's command switches it: the layouts of the main topics follow.
    if (m_pDocument->IsAutoLayout() != c.bAutoLayout)
        m_pDocument->ToggleAutoLayout();
    // The level 3 topic is the only leaf of the third branch, so joining the first branch really
    // changes its parent.
    CBaseNode* pDragged = c.nLevel == 1   ? Main()
                          : c.nLevel == 2 ? Child(Main(), 1)
                                          : Child(Child(Main(), 2), 0);
    ASSERT_EQ(pDragged->GetLevel(), c.nLevel);
    CBaseNode* pParent = pDragged->GetParentNode();
    const std::string expected = c.pszExpected;
    // Moved: right of the whole map; inserted: just right of the first branch's last leaf.
    CBaseNode* pLast = Child(pFirst, static_cast<int>(pFirst->GetSubNodes().size()) - 1);
    const Gdiplus::Rect last = pLast->GetBoundingRect().GetRect();
    // The moved case keeps the topic's height and ends 30 units beyond everything on the map. The
    // inserted case ends 12 units right of the last leaf, level with its middle, so that this
    // branch's leaves are the nearest neighbours.
    const CPoint to =
        expected == "moved"
            ? OnScreen(Gdiplus::Point(MapRight() + 30, Centre(pDragged).Y))
            : OnScreen(Gdiplus::Point(last.GetRight() + 12, last.Y + last.Height / 2));
    const Gdiplus::Point before = Centre(pDragged);
    // The drop and press points are converted back from whole pixels, so the expected distance
    // contains the same rounding as the drag itself.
    const Gdiplus::Point drop = m_pDocument->PaperToVDoc(Gdiplus::Point(to.x, to.y));
    const CPoint grip = OnScreen(Grip(pDragged));
    // The distance counts from where the topic was gripped, not from its centre. With a press at X
    // 100 and a drop at X 400, a centre at 110 has to end at 410, give or take 1.
    const Gdiplus::Point press = m_pDocument->PaperToVDoc(Gdiplus::Point(grip.x, grip.y));
    ClickAt(Grip(pDragged));
    ASSERT_EQ(Selected(), pDragged);
    // Read after the selecting click, so that only the drag can add to it.
    const size_t nSteps = UndoNames().size();
    CNode* pCandidate = Drag(pDragged, to);
    if (expected == "moved") {
        EXPECT_EQ(pDragged->GetParentNode(), pParent);
        EXPECT_NEAR(Centre(pDragged).X - before.X, drop.X - press.X, 1);
        EXPECT_NEAR(Centre(pDragged).Y - before.Y, drop.Y - press.Y, 1);
    } else {
        ASSERT_NE(pCandidate, nullptr);
        EXPECT_EQ(pCandidate->GetParentNode(), pFirst);
        EXPECT_EQ(pDragged->GetParentNode(), pFirst);
    }
    ASSERT_EQ(UndoNames().size(), nSteps + 1);
    EXPECT_EQ(UndoNames().front(), "Move");
}

// The main topic moves freely with either layout setting, and a leaf dropped beside other leaves
// is inserted with either; the main branch is dragged with free layout.
const ReleaseCase kReleaseCases[] = {
    {"MainTopicAutoLayout", true, 1, "moved"},
    {"MainTopicFreeLayout", false, 1, "moved"},
    {"MainBranchFreeLayout", false, 2, "moved"},
    {"SubTopicAutoLayout", true, 3, "inserted"},
    {"SubTopicFreeLayoutBesideASubTopic", false, 3, "inserted"},
};

INSTANTIATE_TEST_SUITE_P(ByLevelAndLayout, BranchReleaseTest, ::testing::ValuesIn(kReleaseCases),
                         [](const ::testing::TestParamInfo<ReleaseCase>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and made of letters and digits, without spaces.
                             return std::string(info.param.pszName);
                         });

// The insertion preview shows a main branch dropped beside one of the other column over there:
// the drop must carry it, and its sub topics, across rather than only reorder the list.
TEST_F(BranchMoveTest, AMainBranchDroppedBesideOneOfTheOtherColumnChangesSides)
{
    // The main topic's X divides the two columns: a smaller X is the left one, a larger X the
    // right one.
    const int nAxis = Centre(Main()).X;
    CBaseNode* pMoved = nullptr;
    CBaseNode* pBeside = nullptr;
    // Keeps the first branch found on the left but overwrites pBeside with each one on the right,
    // so the last of those remains.
    for (CBaseNode* pBranch : Main()->GetSubNodes()) {
        if (Centre(pBranch).X < nAxis && !pMoved)
            pMoved = pBranch;
        else if (Centre(pBranch).X > nAxis)
            pBeside = pBranch; // the lowest of the right column
    }
    ASSERT_NE(pMoved, nullptr);
    ASSERT_NE(pBeside, nullptr);
    const Gdiplus::Rect below = pBeside->GetBoundingRect().GetRect();
    Click(pMoved);
    const size_t nSteps = UndoNames().size();
    // Aims 12 units below the branch, at the middle of its width: with X 200, width 80 and bottom
    // 300 the point is (240, 312).
    CNode* pCandidate =
        Drag(pMoved, OnScreen(Gdiplus::Point(below.X + below.Width / 2, below.GetBottom() + 12)));
    ASSERT_EQ(pCandidate, pBeside);
    EXPECT_EQ(pMoved->GetParentNode(), Main());
    EXPECT_GT(Centre(pMoved).X, nAxis);
    EXPECT_GT(Centre(pMoved).Y, Centre(pBeside).Y) << "below the branch it was put beside";
    // In the right column sub topics lie further right than their branch, so a larger X shows that
    // they were laid out anew on that side.
    for (CBaseNode* pSub : pMoved->GetSubNodes())
        EXPECT_GT(Centre(pSub).X, Centre(pMoved).X) << "its sub topics follow it";
    ASSERT_EQ(UndoNames().size(), nSteps + 1);
    EXPECT_EQ(UndoNames().front(), "Move");
}

TEST_F(BranchMoveTest, CtrlAndTheArrowsMoveABranchAmongItsSiblings)
{
    CBaseNode* pFirst = Child(Main(), 0);
    CBaseNode* pLeaf = Child(pFirst, 0);
    Click(pLeaf);
    const size_t nSteps = UndoNames().size();

    // The leaf goes from index 0 to 1 and back to 0; each key press is an undo step of its own,
    // which makes two.
    KeyWith(VK_CONTROL, VK_DOWN);
    EXPECT_EQ(Child(pFirst, 1), pLeaf);
    EXPECT_EQ(UndoNames().front(), "Move branch down");
    KeyWith(VK_CONTROL, VK_UP);
    EXPECT_EQ(Child(pFirst, 0), pLeaf);
    EXPECT_EQ(UndoNames().front(), "Move branch up");
    EXPECT_EQ(UndoNames().size(), nSteps + 2);

    // Up from the first, and left and right in a mind map, do nothing.
    for (UINT nKey : {VK_UP, VK_LEFT, VK_RIGHT}) {
        // A refused key must leave the undo list alone as well as the order, so the count after
        // the loop is still nSteps + 2.
        KeyWith(VK_CONTROL, nKey);
        EXPECT_EQ(Child(pFirst, 0), pLeaf) << nKey;
    }
    EXPECT_EQ(UndoNames().size(), nSteps + 2);
    // Down from the last does nothing either.
    Click(Child(pFirst, 2));
    CBaseNode* pLast = Selected();
    KeyWith(VK_CONTROL, VK_DOWN);
    EXPECT_EQ(Child(pFirst, 2), pLast);
    EXPECT_EQ(UndoNames().size(), nSteps + 2);
}

TEST_F(BranchMoveTest, InATopDownMapCtrlLeftAndRightMoveABranchAlongItsRow)
{
    Command(ID_VIEW_AS_TOPDOWN);
    Pump();
    ASSERT_NE(m_pView->LookupHook("CStateBranchMoveTD"), nullptr);
    CBaseNode* pFirst = Child(Main(), 0);
    // Starts in the middle of three, with room on both sides.
    CBaseNode* pLeaf = Child(pFirst, 1);
    Click(pLeaf);
    ASSERT_EQ(Selected(), pLeaf);
    const size_t nSteps = UndoNames().size();
    // Each row continues from where the one before left the leaf: index 1, then 0, 0, 1, 2, 2 and
    // 1. A null pszUndo marks a key that has nowhere to go and must add no step, so four steps are
    // recorded in all.
    struct Case
    {
        UINT nKey;
        int nIndex; // where the leaf is afterwards
        const char* pszUndo;
    };
    const Case cases[] = {
        {VK_LEFT, 0, "Move branch left"},
        {VK_LEFT, 0, nullptr}, // nothing left of the first
        {VK_RIGHT, 1, "Move branch right"},
        {VK_RIGHT, 2, "Move branch right"},
        {VK_RIGHT, 2, nullptr},
        {VK_LEFT, 1, "Move branch left"},
    };
    size_t nExpected = nSteps;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nKey << " to " << c.nIndex);
        KeyWith(VK_CONTROL, c.nKey);
        EXPECT_EQ(Child(pFirst, c.nIndex), pLeaf);
        if (c.pszUndo) {
            ++nExpected;
            EXPECT_EQ(UndoNames().front(), c.pszUndo);
        }
        // Checked for refused keys too, where nExpected was not raised.
        EXPECT_EQ(UndoNames().size(), nExpected);
        // The row follows the order: each sibling lies right of the one before it.
        for (int i = 1; i < 3; ++i)
            EXPECT_LT(Centre(Child(pFirst, i - 1)).X, Centre(Child(pFirst, i)).X) << i;
    }
}

// Calls MoveByKey directly on both variants in the same map, so the result depends on the variant
// and not on which hook gets a key first. The return value says whether the branch was moved.
TEST_F(BranchMoveTest, EachVariantTakesOnlyItsOwnArrows)
{
    CBaseNode* pFirst = Child(Main(), 0);
    CBaseNode* pLeaf = Child(pFirst, 1); // has a neighbour above and below
    m_pDocument->CSelectSet::Clear(false);
    m_pDocument->ToggleSelect(pLeaf, false);
    auto* pTopDown = new CStateBranchMoveTD; // the view owns it
    m_pView->AddHook(pTopDown);
    for (int nDirection : {CStateBranchMove::kUp, CStateBranchMove::kDown}) {
        EXPECT_FALSE(pTopDown->MoveByKey(nDirection)) << nDirection;
        EXPECT_EQ(Child(pFirst, 1), pLeaf);
    }
    for (int nDirection : {CStateBranchMove::kLeft, CStateBranchMove::kRight})
        EXPECT_FALSE(m_pState->MoveByKey(nDirection)) << nDirection;
    EXPECT_TRUE(m_pState->MoveByKey(CStateBranchMove::kUp));
    EXPECT_EQ(Child(pFirst, 0), pLeaf);
    // Nothing or more than one selected: no move.
    m_pDocument->ToggleSelect(Child(pFirst, 2), false);
    // The leaf stands first and could go down, so the refusal comes from the second selected
    // topic. After the selection is cleared there is nothing to move, and the answer is the same.
    EXPECT_FALSE(m_pState->MoveByKey(CStateBranchMove::kDown));
    m_pDocument->CSelectSet::Clear(false);
    EXPECT_FALSE(m_pState->MoveByKey(CStateBranchMove::kDown));
}

// Both distances travel in one lParam, dx in the low word and dy in the high word. As a WORD, -40
// becomes 65496, so the receiver has to read each half as a signed 16-bit number or the topic
// would jump far to the right.
TEST_F(BranchMoveTest, ThePostedMoveTakesSignedDistances)
{
    const struct
    {
        int dx, dy;
    } cases[] = {{30, 20}, {-40, -10}, {-5, 25}};
    for (const auto& c : cases) {
        m_pDocument->CSelectSet::Clear(false);
        m_pDocument->ToggleSelect(Main(), false);
        // Read again for each case, because the moves add up: the second starts where the first
        // ended.
        const Gdiplus::Point before = Centre(Main());
        ::PostMessage(m_pView->GetSafeHwnd(), CStateBranchMove::WM_MOVE_SELECTION, 0,
                      MAKELPARAM(static_cast<WORD>(c.dx), static_cast<WORD>(c.dy)));
        // PostMessage only queues the message; nothing has moved until the queue is pumped.
        Pump();
        EXPECT_EQ(Centre(Main()).X - before.X, c.dx) << c.dx << "," << c.dy;
        EXPECT_EQ(Centre(Main()).Y - before.Y, c.dy) << c.dx << "," << c.dy;
        EXPECT_EQ(UndoNames().front(), "Move");
    }
}

TEST_F(BranchMoveTest, ThePostedAttachAndInsertMoveTheSelection)
{
    CBaseNode* pLeaf = Child(Child(Main(), 0), 0);
    // The pointer travels as a bare number, so it is cast to CNode first: a pointer to another
    // base class could hold a different address. The node must also live until the message is
    // handled.
    auto* pTarget = dynamic_cast<CNode*>(Child(Main(), 1));
    m_pDocument->CSelectSet::Clear(false);
    m_pDocument->ToggleSelect(pLeaf, false);
    ::PostMessage(m_pView->GetSafeHwnd(), CStateBranchMove::WM_ATTACH_SELECTION,
                  reinterpret_cast<WPARAM>(pTarget), 0);
    Pump();
    EXPECT_EQ(pLeaf->GetParentNode(), pTarget);

    // The only leaf of the third branch, at index 0. The moved leaf is still selected from the
    // first half, so it leaves pTarget and lands at index 1.
    auto* pBeside = dynamic_cast<CNode*>(Child(Child(Main(), 2), 0));
    ::PostMessage(m_pView->GetSafeHwnd(), CStateBranchMove::WM_INSERT_SELECTION,
                  reinterpret_cast<WPARAM>(pBeside), 8);
    Pump();
    EXPECT_EQ(pLeaf->GetParentNode(), Child(Main(), 2));
    EXPECT_EQ(Child(Child(Main(), 2), 1), pLeaf) << "after the candidate";
}

} // namespace
} // namespace mapviewtest
