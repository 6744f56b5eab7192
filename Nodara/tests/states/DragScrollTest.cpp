// Scrolling the view while a dragging state runs and the mouse rests near or beyond its edges.

#include "MapViewFixture.h"
#include "states/StateScrollBase.h"

#include <vector>

namespace mapviewtest {
namespace {

/// A dragging state on a clock of the test's own.
class CClockedDragState : public CStateScrollBase
{
public:
    DWORD m_dwNow = 1000;
    std::vector<CPoint> m_heard;

    void OnDragScrolled(int dx, int dy) override { m_heard.emplace_back(dx, dy); }

protected:
    DWORD Now() const override { return m_dwNow; }
};

class DragScrollTest : public MapViewTest
{
protected:
    DragScrollTest()
    {
        BuildMap(3);
        OpenView();
        m_pState = new CClockedDragState; // the view owns it
        m_pView->AddHook(m_pState);
        m_pState->Activate(true);
        int nMapMode = 0;
        CSize total, page;
        m_pView->GetDeviceScrollSizes(nMapMode, total, page, m_line);
        m_page = page;
        m_pView->GetClientRect(&m_client);
        // Room to scroll a page every way.
        m_middle = CPoint((total.cx - m_client.Width()) / 2, (total.cy - m_client.Height()) / 2);
        EXPECT_GT(m_middle.x, m_page.cx);
        EXPECT_GT(m_middle.y, m_page.cy);
        m_pView->ScrollToPosition(m_middle);
    }

    /// A mouse move to the point (client coordinates) at the clock's time.
    void MoveTo(CPoint point) { Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(point.x, point.y)); }

    CClockedDragState* m_pState = nullptr;
    CRect m_client;
    CSize m_line, m_page;
    CPoint m_middle;
};

TEST_F(DragScrollTest, TheViewScrollsAStepPerIntervalTowardTheEdgeTheCursorRestsAt)
{
    const int nInset = m_pState->GetScrollInset();
    const int nInterval = m_pState->GetScrollInterval();
    const CPoint mid = m_client.CenterPoint();
    struct Case
    {
        const char* pszWhere;
        CPoint point;
        CPoint step; // how the scroll position moves per step
    };
    const std::vector<Case> cases = {
        {"left band", {nInset / 2, mid.y}, {-m_line.cx, 0}},
        {"right band", {m_client.right - nInset / 2, mid.y}, {m_line.cx, 0}},
        {"top band", {mid.x, nInset / 2}, {0, -m_line.cy}},
        {"bottom band", {mid.x, m_client.bottom - 1}, {0, m_line.cy}},
        {"top-left corner", {2, 2}, {-m_line.cx, -m_line.cy}},
        {"left of the view", {-30, mid.y}, {-m_page.cx, 0}},
        {"below the view", {mid.x, m_client.bottom + 30}, {0, m_page.cy}},
    };
    for (const Case& c : cases) {
        m_pView->ScrollToPosition(m_middle);
        MoveTo(mid); // out of the band: the direction is forgotten
        m_pState->m_heard.clear();
        const CPoint start = m_pView->GetScrollPosition();

        // Arriving in the band only starts the delay.
        MoveTo(c.point);
        EXPECT_EQ(m_pView->GetScrollPosition(), start) << c.pszWhere;
        EXPECT_TRUE(m_pState->IsDragScrolling()) << c.pszWhere;
        // Within the interval nothing moves; after it one step, then one per interval.
        m_pState->m_dwNow += nInterval;
        MoveTo(c.point);
        EXPECT_EQ(m_pView->GetScrollPosition(), start) << c.pszWhere;
        m_pState->m_dwNow += 1;
        MoveTo(c.point);
        EXPECT_EQ(m_pView->GetScrollPosition(), start + c.step) << c.pszWhere;
        m_pState->m_dwNow += nInterval + 1;
        MoveTo(c.point);
        EXPECT_EQ(m_pView->GetScrollPosition(), start + c.step + c.step) << c.pszWhere;
        // The state heard each step as old position minus new.
        const std::vector<CPoint> heard(2, CPoint(-c.step.x, -c.step.y));
        EXPECT_EQ(m_pState->m_heard, heard) << c.pszWhere;
        m_pState->m_dwNow += 1000;
    }
}

TEST_F(DragScrollTest, NothingScrollsInsideTheBandsAtALimitOrWhileInactive)
{
    const CPoint mid = m_client.CenterPoint();
    m_pState->m_dwNow += 1000;
    MoveTo(mid);
    m_pState->m_dwNow += 1000;
    MoveTo(mid);
    EXPECT_EQ(m_pView->GetScrollPosition(), m_middle);
    EXPECT_FALSE(m_pState->DoDragScroll(mid));

    // At the left limit the left band does nothing, and says so.
    m_pView->ScrollToPosition(CPoint(0, m_middle.y));
    EXPECT_FALSE(m_pState->DoDragScroll(CPoint(2, mid.y)));
    m_pState->m_dwNow += 1000;
    EXPECT_FALSE(m_pState->DoDragScroll(CPoint(2, mid.y)));
    EXPECT_EQ(m_pView->GetScrollPosition(), CPoint(0, m_middle.y));

    // A state that is not active leaves the view alone.
    m_pState->Activate(false);
    MoveTo(CPoint(m_client.right - 2, mid.y));
    m_pState->m_dwNow += 1000;
    MoveTo(CPoint(m_client.right - 2, mid.y));
    EXPECT_EQ(m_pView->GetScrollPosition(), CPoint(0, m_middle.y));
}

} // namespace
} // namespace mapviewtest
