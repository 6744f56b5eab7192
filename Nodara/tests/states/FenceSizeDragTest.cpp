// A fence drawn from empty map selects what it catches; a selected picture is resized by the
// handles of its frame.

#include "MapViewFixture.h"
#include "states/StateDragFence.h"
#include "states/StateInsertPicture.h"
#include "states/StateSizeDrag.h"

#include <NdBase/FloatingImageView.h>
#include <NdBase/SelectRect.h>

#include <platform/WindowTest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace mapviewtest {
namespace {

// Drives the map view with mouse messages and checks its two drag gestures: the fence that selects
// nodes, and the handles that resize a picture. FenceTest sends each drag synchronously, step by
// step, then reads the document's selection and the notices left in the view's queue. SizeDragTest
// has to post the move and the release before it sends the press, because the press runs a message
// loop that returns only when the drag is over. The SizeTracker test needs no view and checks only
// the arithmetic. Key states are set by hand beside the messages and must be put back.
class FenceTest : public MapViewTest
{
protected:
    FenceTest()
    {
        BuildMap(3);
        OpenView();
        m_pFence = dynamic_cast<CStateDragFence*>(m_pView->LookupHook("CStateDragFence"));
    }

    /// A drag with the left button from one client point to another, as the mouse makes it.
    void Drag(CPoint from, CPoint to, UINT nKeys = 0)
    {
        // The pointer first arrives with no button down, so the press comes at a place the view
        // has already seen the mouse reach.
        Send(WM_MOUSEMOVE, nKeys, MAKELPARAM(from.x, from.y));
        platform::SetTestKeyState(VK_LBUTTON, true);
        Send(WM_LBUTTONDOWN, MK_LBUTTON | nKeys, MAKELPARAM(from.x, from.y));
        // Four equal steps, the last exactly on the target: from (10,10) to (50,30) the moves go
        // to (20,15), (30,20), (40,25) and (50,30). Multiplying before dividing keeps the integer
        // division from losing the offset.
        for (int step = 1; step <= 4; ++step) {
            const CPoint at(from.x + (to.x - from.x) * step / 4,
                            from.y + (to.y - from.y) * step / 4);
            Send(WM_MOUSEMOVE, MK_LBUTTON | nKeys, MAKELPARAM(at.x, at.y));
        }
        // The key state must agree with the message that follows: it goes down before
        // WM_LBUTTONDOWN and up before WM_LBUTTONUP, in case a handler asks the keyboard and not
        // the message.
        platform::SetTestKeyState(VK_LBUTTON, false);
        Send(WM_LBUTTONUP, nKeys, MAKELPARAM(to.x, to.y));
    }
    /// The node's rectangle in the view, with a margin of empty map round it.
    CRect Around(CBaseNode* pNode) const
    {
        // Bounding rectangles are in document units and mouse messages in client pixels, so the
        // rectangle is converted before the margin of 4 pixels is added.
        const Gdiplus::Rect rect = m_pDocument->VDocToPaper(pNode->GetBoundingRect().GetRect());
        return CRect(rect.X - 4, rect.Y - 4, rect.X + rect.Width + 4, rect.Y + rect.Height + 4);
    }
    std::set<CDisplayableObject*> Selection() const
    {
        std::set<CDisplayableObject*> selected;
        // Positions in the selection count from 1 up to and including GetCount().
        for (int n = 1; n <= m_pDocument->GetCount(); ++n)
            selected.insert(m_pDocument->GetAt(n));
        return selected;
    }
    /// The selection notices the view was sent, in order.
    std::vector<WPARAM> Notices()
    {
        // Taking the notices removes them from the queue, so a second call returns only what
        // arrived since. The filter has the same message as lower and upper bound, so other posted
        // messages stay where they are.
        std::vector<WPARAM> codes;
        MSG msg;
        while (::PeekMessage(&msg, m_pView->GetSafeHwnd(), CSelectSet::WM_SELECTION_NOTICE,
                             CSelectSet::WM_SELECTION_NOTICE, PM_REMOVE))
            codes.push_back(msg.wParam);
        return codes;
    }
    /// A strip of empty map beside every topic.
    CRect EmptyArea() const
    {
        CRect all = Around(Main());
        // The vector serves as a stack: each node taken off widens the rectangle and puts its own
        // children on, until the whole tree below Main() is covered.
        std::vector<CBaseNode*> nodes{Main()};
        while (!nodes.empty()) {
            CBaseNode* pNode = nodes.back();
            nodes.pop_back();
            all.UnionRect(all, Around(pNode));
            for (CBaseNode* pChild : pNode->GetSubNodes())
                nodes.push_back(pChild);
        }
        // The strip goes above the map when there is room: with a top of 31 it runs from 4 to 23,
        // still 19 pixels high. Otherwise it lies below the map, 20 pixels high. Either way 8
        // pixels part it from the nodes' margins, so a press at its corner touches no topic.
        if (all.top > 30)
            return CRect(all.left, 4, all.left + 40, all.top - 8);
        return CRect(all.left, all.bottom + 8, all.left + 40, all.bottom + 28);
    }

    // Looked up once the view is open; stays null if the view has no such state, which the first
    // test asserts before anything else.
    CStateDragFence* m_pFence = nullptr;
};

TEST_F(FenceTest, AFenceSelectsWhatItCatchesAndCtrlToggles)
{
    ASSERT_NE(m_pFence, nullptr);
    CBaseNode* pFirst = Child(Main(), 0);
    CBaseNode* pSecond = Child(Main(), 1);
    // The selection is emptied, the messages this caused are pumped and the notices thrown away,
    // so that the first case counts only its own.
    m_pDocument->CSelectSet::Clear(false);
    Pump();
    Notices();

    // A case starts from the selection the one before it left, so the order of the table matters.
    struct Case
    {
        const char* pszWhat;
        CRect fence;
        UINT nKeys;
        std::set<CDisplayableObject*> expected;
    };
    const CRect first = Around(pFirst);
    CRect both;
    both.UnionRect(first, Around(pSecond));
    // The first fence leaves the first node selected. With Ctrl, the fence round both toggles
    // each: the first goes out, the second comes in. Without Ctrl the catch replaces the
    // selection, so both are in. The last fence catches nothing and leaves the selection empty.
    const std::vector<Case> cases = {
        {"around the first", first, 0, {pFirst}},
        {"with Ctrl, around both", both, MK_CONTROL, {pSecond}},
        {"without Ctrl, around both", both, 0, {pFirst, pSecond}},
        {"catching nothing", EmptyArea(), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        if (c.nKeys & MK_CONTROL)
            platform::SetTestKeyState(VK_CONTROL, true);
        Drag(c.fence.TopLeft(), c.fence.BottomRight(), c.nKeys);
        // Released after each case, or the plain fence that follows the Ctrl one would toggle as
        // well.
        platform::SetTestKeyState(VK_CONTROL, false);
        std::set<CDisplayableObject*> selected = Selection();
        selected.erase(Root()); // a press on empty map selects the map itself
        EXPECT_EQ(selected, c.expected) << [this] {
            std::string names;
            for (CDisplayableObject* pObject : Selection())
                names += std::string(pObject->GetType().GetString()) + ":"
                         + TextOf(dynamic_cast<CBaseNode*>(pObject)) + " ";
            return names;
        }();
        // A press on empty map may clear the selection first (code 0); the fence tells once.
        std::vector<WPARAM> notices = Notices();
        // Code 2 must come exactly once for a whole drag, although the fence changed size at
        // several moves.
        EXPECT_EQ(std::count(notices.begin(), notices.end(), 2), 1);
        // Stops here on an empty list, since back() needs at least one element.
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices.back(), 2u);
        // After the release no state is active and the mouse is no longer captured; otherwise the
        // next case would begin inside the old gesture.
        EXPECT_EQ(m_pView->GetActiveState(), nullptr);
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}

// The distance is measured in a straight line and must be more than 5. An offset of (3,4) gives
// the root of 25, exactly 5, and starts nothing; (4,4) gives the root of 32, about 5.66, and
// starts the fence.
TEST_F(FenceTest, NoFenceShowsWithinFivePixelsOfThePress)
{
    const CPoint start = EmptyArea().TopLeft();
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(start.x, start.y));
    platform::SetTestKeyState(VK_LBUTTON, true);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 3, start.y + 4)); // exactly 5
    EXPECT_EQ(m_pView->GetActiveState(), nullptr);
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 4, start.y + 4));
    EXPECT_EQ(m_pView->GetActiveState(), m_pFence);
    // The capture comes with the fence, so the view keeps getting the moves when the mouse leaves
    // its window.
    EXPECT_EQ(::GetCapture(), m_pView->GetSafeHwnd());
    platform::SetTestKeyState(VK_LBUTTON, false);
    Send(WM_LBUTTONUP, 0, MAKELPARAM(start.x + 4, start.y + 4));
    EXPECT_EQ(m_pView->GetActiveState(), nullptr);
}

TEST_F(FenceTest, TheFenceStaysBetweenZeroAndTheDocumentsEdge)
{
    const CPoint start = EmptyArea().TopLeft();
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(start.x, start.y));
    platform::SetTestKeyState(VK_LBUTTON, true);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    // An offset of (20,20) is well past the five pixels, so the fence is running and knows its
    // press point before UpdateFence is called directly.
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 20, start.y + 20));
    ASSERT_EQ(m_pView->GetActiveState(), m_pFence);

    const Gdiplus::Size doc = m_pDocument->GetDocSize();
    // The document's far corner, turned into the same client pixels as the mouse points.
    const Gdiplus::Point edge = m_pDocument->VDocToPaper(Gdiplus::Point(doc.Width, doc.Height));
    // Each result is measured from the press point, not from the case before. A target left of or
    // above the press swaps the edges, so left stays below right: 3 pixels to the left gives
    // start.x - 3 to start.x. Targets outside are cut to 0 on one side and to the document's edge
    // on the other.
    const struct
    {
        CPoint to;
        CRect expected;
    } cases[] = {
        {{start.x + 30, start.y + 40}, {start.x, start.y, start.x + 30, start.y + 40}},
        {{-50, -60}, {0, 0, start.x, start.y}},
        {{start.x - 3, start.y + 10}, {start.x - 3, start.y, start.x, start.y + 10}},
        {{edge.X + 500, edge.Y + 500}, {start.x, start.y, edge.X, edge.Y}},
    };
    for (const auto& c : cases) {
        m_pFence->UpdateFence(c.to);
        EXPECT_EQ(m_pFence->GetFence(), c.expected) << c.to.x << "," << c.to.y;
    }
    platform::SetTestKeyState(VK_LBUTTON, false);
    Send(WM_LBUTTONUP, 0, MAKELPARAM(start.x, start.y));
}

// At a corner the smaller of the two scales wins and the opposite corner stays put. Start is 200 x
// 100. A proposal of 300 x 200 scales by 1.5 and 2, so 1.5 holds and the height becomes 150. A
// proposal of 400 x 50 scales by 2 and 0.5, so the width becomes 100.
TEST(SizeTracker, CornersKeepTheAspectWithShiftOrThePicturesFlagSidesNever)
{
    platform::ResetTestKeyState();
    const CRect start(100, 100, 300, 200); // 200 x 100
    // Either bShift or bFlag is enough to keep the proportions. The rectangles are given as left,
    // top, right, bottom.
    struct Case
    {
        const char* pszWhat;
        int nHandle;
        bool bShift, bFlag;
        CRect proposed, expected;
    };
    // With the top-left handle the right and bottom edges are fixed: 400 x 120 scales by 2 and
    // 1.2, so the width becomes 240 and the left edge 300 - 240 = 60. With bottom-left, 250 x 200
    // keeps the width and gets the height 125, so the bottom is 225. The two corner proposals that
    // come back unchanged are 2:1 already.
    const std::vector<Case> cases = {
        {"free corner",
         CRectTracker::hitBottomRight,
         false,
         false,
         {100, 100, 400, 220},
         {100, 100, 400, 220}},
        {"bottom-right with Shift: height follows",
         CRectTracker::hitBottomRight,
         true,
         false,
         {100, 100, 400, 300},
         {100, 100, 400, 250}},
        {"bottom-right with the flag: width follows",
         CRectTracker::hitBottomRight,
         false,
         true,
         {100, 100, 500, 150},
         {100, 100, 200, 150}},
        {"top-left moves the top edge",
         CRectTracker::hitTopLeft,
         true,
         false,
         {0, 50, 300, 200},
         {0, 50, 300, 200}},
        {"top-left, width follows on the left",
         CRectTracker::hitTopLeft,
         true,
         false,
         {-100, 80, 300, 200},
         {60, 80, 300, 200}},
        {"top-right shrinking",
         CRectTracker::hitTopRight,
         false,
         true,
         {100, 150, 200, 200},
         {100, 150, 200, 200}},
        {"bottom-left",
         CRectTracker::hitBottomLeft,
         true,
         false,
         {50, 100, 300, 300},
         {50, 100, 300, 225}},
        {"a side is left alone",
         CRectTracker::hitRight,
         true,
         true,
         {100, 100, 400, 200},
         {100, 100, 400, 200}},
        {"the bottom side too",
         CRectTracker::hitBottom,
         true,
         true,
         {100, 100, 300, 260},
         {100, 100, 300, 260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CStateSizeDrag::CSizeTracker tracker;
        // The proportions come from this rectangle, so it must be set before AdjustRect is called.
        tracker.m_rcStart = start;
        tracker.m_bKeepAspect = c.bFlag;
        // Set to up or down in every case, so Shift does not carry over from the one before.
        platform::SetTestKeyState(VK_SHIFT, c.bShift);
        CRect rect = c.proposed;
        tracker.AdjustRect(c.nHandle, &rect);
        EXPECT_EQ(rect, c.expected);
    }
    platform::ResetTestKeyState();
}

// Opens a small map and writes a picture file that the tests insert and then resize with the
// mouse.
class SizeDragTest : public MapViewTest
{
protected:
    SizeDragTest()
    {
        BuildMap(2);
        OpenView();
        m_picture = WritePicture("nodara-size-drag.bmp", 40);
    }

    /// A selected picture that does not keep its proportions.
    CFloatingImageView* InsertPicture()
    {
        // Gives null when the state is missing or the picture cannot be made; the tests assert on
        // that before they use the result.
        auto* pInsert =
            dynamic_cast<CStateInsertPicture*>(m_pView->LookupHook("CStateInsertPicture"));
        if (!pInsert)
            return nullptr;
        CPoint at(120, 120);
        // The insertion point is chosen in client coordinates and handed over in screen
        // coordinates.
        m_pView->ClientToScreen(&at);
        CFloatingImageView* pPicture =
            pInsert->CreateFloatingPicture(m_picture.c_str(), Root(), at, "", true);
        if (!pPicture)
            return nullptr;
        // With the flag on, a corner would be held to the starting proportions, and a drag could
        // not add 30 to the width and 10 to the height.
        pPicture->SetMaintainAspectRatio(false);
        // Closes the set-up in an undo step of its own, so the drag's step holds nothing but the
        // new size.
        if (m_pDocument->HasPendingChanges())
            m_pDocument->SaveState("Set up");
        Pump();
        return pPicture;
    }
    /// Where the mouse presses the bottom right handle, in the view's client coordinates.
    CPoint BottomRightHandle(CFloatingImageView* pPicture) const
    {
        // Two document units inside the corner, because the right and bottom edges themselves no
        // longer belong to the rectangle. The point is converted to client pixels only after that.
        const Gdiplus::Rect bounds = pPicture->GetBoundingRect().GetRect();
        const Gdiplus::Point corner = m_pDocument->VDocToPaper(
            Gdiplus::Point(bounds.X + bounds.Width - 2, bounds.Y + bounds.Height - 2));
        return CPoint(corner.X, corner.Y);
    }

    // Constructed before the constructor's body runs, so it is in place when the map, the view and
    // the picture file are made.
    CAppSandbox m_sandbox;
    std::string m_picture;
};

// The opposite corner must stay where it was, the size must follow the mouse, and the whole drag
// must leave one undo step.
TEST_F(SizeDragTest, DraggingACornerHandleResizesThePictureInOneStep)
{
    CFloatingImageView* pPicture = InsertPicture();
    ASSERT_NE(pPicture, nullptr);
    const Gdiplus::Rect before = pPicture->GetBoundingRect().GetRect();
    const CPoint press = BottomRightHandle(pPicture);
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(press.x, press.y));
    ASSERT_NE(m_pView->GetObjectsUnderCursor().GetFirstElement("CSelectRect", nullptr), nullptr)
        << "the frame's handle is under the mouse";

    // The tracker's own loop reads the drag from the queue.
    const int nZoom = m_pDocument->GetZoomFactor();
    // The distance is scaled by the zoom so the picture grows by 30 x 10 in document units
    // whatever the zoom: at 50 percent the mouse moves 15 x 5 pixels.
    const CPoint to(press.x + 30 * nZoom / 100, press.y + 10 * nZoom / 100);
    ::PostMessage(m_pView->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    ::PostMessage(m_pView->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    const size_t nSteps = UndoNames().size();
    // Returns only when the tracker's loop has read the release, so both messages must be in the
    // queue by now; without them it would wait for ever.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    const Gdiplus::Rect after = pPicture->GetBoundingRect().GetRect();
    EXPECT_EQ(after.X, before.X);
    EXPECT_EQ(after.Y, before.Y);
    // Two units of slack, since the way from document units to pixels and back rounds.
    EXPECT_NEAR(after.Width, before.Width + 30, 2);
    EXPECT_NEAR(after.Height, before.Height + 10, 2);
    ASSERT_EQ(UndoNames().size(), nSteps + 1) << testing::PrintToString(UndoNames());
    EXPECT_EQ(UndoNames().front(), "Size changed");
    EXPECT_EQ(m_pView->GetActiveState(), nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
}

// Looked at from inside the tracker's loop, once the mouse moved: the view shows the
// rectangle's new corner handle, then the button is let go.
struct MidDrag
{
    // A timer callback is a plain function without a pointer to user data, so the test and the
    // callback share their values through static members.
    static inline HWND s_hView = nullptr;
    static inline CStateSizeDrag* s_pState = nullptr;
    static inline bool s_bLooked = false;
    static inline COLORREF s_handleEdge = CLR_INVALID;
    static inline CPoint s_release{0, 0};

    // Runs once, since it kills its timer first. Its last act is to post the release, which is
    // what ends the tracker's loop and lets the test go on.
    static void CALLBACK Look(HWND, UINT, UINT_PTR nID, DWORD)
    {
        ::KillTimer(nullptr, nID);
        s_bLooked = true;
        CRect handle = s_pState->GetTracker().HandleRect(CRectTracker::hitBottomRight);
        // Reads the top left pixel of the corner handle from what the view has drawn, while the
        // button still counts as down.
        s_handleEdge = platform::GetBackBufferPixel(s_hView, handle.left, handle.top);
        ::PostMessage(s_hView, WM_LBUTTONUP, 0, MAKELPARAM(s_release.x, s_release.y));
    }
};

TEST_F(SizeDragTest, TheViewShowsTheRectangleAndItsHandlesWhileTheHandleIsDragged)
{
    CFloatingImageView* pPicture = InsertPicture();
    ASSERT_NE(pPicture, nullptr);
    auto* pState = dynamic_cast<CStateSizeDrag*>(m_pView->LookupHook("CStateSizeDrag"));
    ASSERT_NE(pState, nullptr);
    const CPoint press = BottomRightHandle(pPicture);
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(press.x, press.y));
    // The new corner lies on the empty page, beyond the picture as it was.
    const CPoint to(press.x + 40, press.y + 30);
    // The callback's values must be in place before the press, because the test gets no further
    // turn until the drag has ended.
    MidDrag::s_hView = m_pView->GetSafeHwnd();
    MidDrag::s_pState = pState;
    MidDrag::s_release = to;
    ::PostMessage(m_pView->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    // With no window the given id is ignored and a new one returned. Timer messages are handed out
    // only when no posted message waits, so the move is handled before the callback looks.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &MidDrag::Look);
    // Without a timer nobody would post the release, so the test stops before the press.
    ASSERT_NE(timer, 0U);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    ASSERT_TRUE(MidDrag::s_bLooked);
    // CLR_INVALID means that no pixel could be read, which is a different failure from a pixel of
    // the wrong colour.
    ASSERT_NE(MidDrag::s_handleEdge, CLR_INVALID);
    // The three channels together must stay below 300, an average under 100: a dark pixel. White
    // page would give 765.
    EXPECT_LT(GetRValue(MidDrag::s_handleEdge) + GetGValue(MidDrag::s_handleEdge)
                  + GetBValue(MidDrag::s_handleEdge),
              3 * 100)
        << "no handle drawn at the dragged corner";
    // Let go, the picture has its new size and nothing of the tracker is left.
    EXPECT_GT(pPicture->GetBoundingRect().GetRect().Width, 40);
    EXPECT_EQ(m_pView->GetActiveState(), nullptr);
}

} // namespace
} // namespace mapviewtest
