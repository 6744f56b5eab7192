/*
 * Checks how a CRectTracker finds its handles, follows a drag and chooses a cursor, using a real
 * popup window. Track reads messages in a loop of its own until the button is released or Escape
 * is pressed, so the tests queue the mouse input first and call Track afterwards. The rectangle
 * starts as (100, 100) to (200, 160), and the tables of points are worked out from that. An
 * overridden AdjustRect records each proposed rectangle's handle and can change the proposal.
 */
#include <afxtracker.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <vector>

namespace {

/// Records every rectangle the drag proposes and may put in its own adjustment.
class CRecordingTracker : public CRectTracker
{
public:
    CRecordingTracker()
        : CRectTracker(CRect(100, 100, 200, 160), resizeInside)
    {
        // Fixed here because the hit points in the tests depend on it: with 8 pixels inside the
        // border, (101, 101) falls on the top-left handle.
        m_nHandleSize = 8;
    }

    void AdjustRect(int nHandle, LPRECT lpRect) override
    {
        // The base class goes first, so the width set below is the last change to the rectangle.
        CRectTracker::AdjustRect(nHandle, lpRect);
        m_handles.push_back(nHandle);
        if (m_bKeepWidth)
            lpRect->right = lpRect->left + 100;
    }

    std::vector<int> m_handles;
    bool m_bKeepWidth = false;
};

class RectTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_wnd.CreateEx(0, AfxRegisterWndClass(0), "tracker", WS_POPUP | WS_VISIBLE, 0,
                                   0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override
    {
        m_wnd.DestroyWindow();
        platform::PumpMessages();
    }

    /// Queues the messages the drag loop will read.
    void Post(UINT message, int x, int y, WPARAM wParam = MK_LBUTTON)
    {
        ::PostMessage(m_wnd.GetSafeHwnd(), message, wParam, MAKELPARAM(x, y));
    }

    CWnd m_wnd;
};

TEST_F(RectTrackerTest, HandlesLieInsideTheRectangle)
{
    CRecordingTracker tracker;
    // Side handles sit at the middle of their sides, x 150 and y 130. Between them lies the
    // inside, and (99, 99), one pixel off the corner, hits nothing.
    const struct
    {
        CPoint point;
        int nHit;
    } cases[] = {
        {{101, 101}, CRectTracker::hitTopLeft},     {{198, 101}, CRectTracker::hitTopRight},
        {{198, 158}, CRectTracker::hitBottomRight}, {{101, 158}, CRectTracker::hitBottomLeft},
        {{150, 101}, CRectTracker::hitTop},         {{198, 130}, CRectTracker::hitRight},
        {{150, 158}, CRectTracker::hitBottom},      {{101, 130}, CRectTracker::hitLeft},
        {{130, 120}, CRectTracker::hitMiddle},      {{99, 99}, CRectTracker::hitNothing},
        {{250, 130}, CRectTracker::hitNothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(tracker.HitTest(c.point), c.nHit);
    }
}

TEST_F(RectTrackerTest, DraggingAHandleMovesItsEdgesThroughAdjustRect)
{
    // The distance between the press and the edge is kept. (198, 158) is 2 short of the corner
    // (200, 160), so letting go at (218, 168) puts the corner at (220, 170).
    const struct
    {
        CPoint from;
        CPoint to;
        CRect expected;
    } cases[] = {
        {{198, 158}, {218, 168}, {100, 100, 220, 170}}, // bottom-right corner
        {{101, 101}, {91, 81}, {90, 80, 200, 160}},     // top-left corner
        {{150, 101}, {170, 90}, {100, 89, 200, 160}},   // top side moves vertically only
        {{101, 130}, {300, 130}, {200, 100, 200, 160}}, // past the opposite edge stops there
        {{130, 120}, {140, 125}, {110, 105, 210, 165}}, // the inside moves it whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y);
        CRecordingTracker tracker;
        // Goes halfway first, then to the end, then releases. Each of the three messages proposes
        // a rectangle, which gives the three recorded handles.
        Post(WM_MOUSEMOVE, (c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2);
        Post(WM_MOUSEMOVE, c.to.x, c.to.y);
        Post(WM_LBUTTONUP, c.to.x, c.to.y, 0);
        EXPECT_TRUE(tracker.Track(&m_wnd, c.from));
        EXPECT_EQ(tracker.m_rect, c.expected);
        EXPECT_EQ(tracker.m_handles.size(), 3u);
        // Track must give the mouse capture back, or later input would still go to this window.
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}

TEST_F(RectTrackerTest, TheDerivedAdjustmentHasTheLastWord)
{
    // Released at (240, 180), the corner would be at (242, 182). The override pulls the right edge
    // back to 200, while the bottom stays at 182.
    CRecordingTracker tracker;
    tracker.m_bKeepWidth = true;
    Post(WM_MOUSEMOVE, 240, 180);
    Post(WM_LBUTTONUP, 240, 180, 0);
    EXPECT_TRUE(tracker.Track(&m_wnd, CPoint(198, 158)));
    EXPECT_EQ(tracker.m_rect, CRect(100, 100, 200, 182));
    EXPECT_EQ(tracker.m_handles,
              (std::vector<int>{CRectTracker::hitBottomRight, CRectTracker::hitBottomRight}));
}

TEST_F(RectTrackerTest, EscapeOrAnUnchangedRectangleAnswersFalse)
{
    {
        CRecordingTracker tracker;
        // The move comes before Escape, so there is a changed rectangle to undo.
        Post(WM_MOUSEMOVE, 240, 180);
        ::PostMessage(m_wnd.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
        EXPECT_FALSE(tracker.Track(&m_wnd, CPoint(198, 158)));
        EXPECT_EQ(tracker.m_rect, CRect(100, 100, 200, 160)) << "Esc restores the rectangle";
    }
    {
        CRecordingTracker tracker;
        Post(WM_MOUSEMOVE, 240, 180);
        // Letting go at the starting point undoes the move, and a drag that changed nothing
        // answers FALSE.
        Post(WM_LBUTTONUP, 198, 158, 0);
        EXPECT_FALSE(tracker.Track(&m_wnd, CPoint(198, 158)));
    }
    {
        CRecordingTracker tracker; // outside: no rubber band
        // No messages are queued because Track has to return at once when the press hits nothing.
        EXPECT_FALSE(tracker.Track(&m_wnd, CPoint(20, 20)));
        EXPECT_TRUE(tracker.m_handles.empty());
    }
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(RectTrackerTest, TheMinimumSizeHoldsTheDraggedEdge)
{
    CRecordingTracker tracker;
    tracker.m_sizeMin = CSize(30, 20);
    // Without a minimum the corner would land at (22, 22), beyond the opposite one. It stops 30
    // and 20 from the fixed corner, at (130, 120).
    Post(WM_MOUSEMOVE, 20, 20);
    Post(WM_LBUTTONUP, 20, 20, 0);
    EXPECT_TRUE(tracker.Track(&m_wnd, CPoint(198, 158)));
    EXPECT_EQ(tracker.m_rect, CRect(100, 100, 130, 120));
}

TEST_F(RectTrackerTest, EachHandleHasItsSizingCursor)
{
    CRecordingTracker tracker;
    const struct
    {
        CPoint point;
        LPCSTR cursor;
    } cases[] = {
        {{101, 101}, IDC_SIZENWSE}, {{198, 158}, IDC_SIZENWSE}, {{198, 101}, IDC_SIZENESW},
        {{101, 158}, IDC_SIZENESW}, {{150, 101}, IDC_SIZENS},   {{150, 158}, IDC_SIZENS},
        {{101, 130}, IDC_SIZEWE},   {{198, 130}, IDC_SIZEWE},
    };
    for (const auto& c : cases) {
        // The tracker finds the pointer by its screen position, so the client point is converted
        // before the pointer is placed there.
        CPoint screen = c.point;
        m_wnd.ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        EXPECT_TRUE(tracker.SetCursor(&m_wnd, HTCLIENT));
        // System cursors are shared, so loading one again gives the same handle and the two can be
        // compared directly.
        EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, c.cursor));
    }
    CPoint outside(20, 20);
    m_wnd.ClientToScreen(&outside);
    ::SetCursorPos(outside.x, outside.y);
    // FALSE tells the window to set its own cursor.
    EXPECT_FALSE(tracker.SetCursor(&m_wnd, HTCLIENT));
    EXPECT_FALSE(tracker.SetCursor(&m_wnd, HTCAPTION));
}

} // namespace
