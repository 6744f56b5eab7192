#include "ControlTest.h"

using namespace controltest;
using platform::SendTestClick;
using platform::SendTestMouse;
using platform::TestButton;
using platform::TestMouse;

namespace {

class ScrollBarTest : public ControlTest
{
protected:
    HWND MakeBar(DWORD style = SBS_VERT)
    {
        HWND b = Create("SCROLLBAR", nullptr, style, 10, 10, style & SBS_VERT ? 17 : 200,
                        style & SBS_VERT ? 200 : 17, 60);
        EXPECT_NE(b, nullptr);
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = 99;
        si.nPage = 10;
        si.nPos = 0;
        SendMessageA(b, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
        Pump();
        Clear();
        return b;
    }
    std::vector<int> ScrollCodes() const
    {
        std::vector<int> codes;
        for (const Scroll& s : m_scrolls)
            codes.push_back(s.code);
        return codes;
    }
};

TEST_F(ScrollBarTest, ArrowAndPageClicksTellTheParent)
{
    HWND bar = MakeBar();
    SendTestClick(bar, TestButton::Left, 8, 195); // the down arrow
    Pump();
    EXPECT_EQ(ScrollCodes(), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
    ASSERT_FALSE(m_scrolls.empty());
    EXPECT_EQ(m_scrolls[0].msg, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(m_scrolls[0].from, bar);
    // The bar waits for its owner to move it.
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 0);
    m_scrolls.clear();
    platform::AdvanceTestClock(1000);
    SendTestClick(bar, TestButton::Left, 8, 150); // below the thumb
    Pump();
    EXPECT_EQ(ScrollCodes(), (std::vector<int>{SB_PAGEDOWN, SB_ENDSCROLL}));
    m_scrolls.clear();
    SendMessageA(bar, SBM_SETPOS, 50, TRUE);
    platform::AdvanceTestClock(1000);
    SendTestClick(bar, TestButton::Left, 8, 25); // above the thumb
    SendTestClick(bar, TestButton::Left, 8, 5);  // the up arrow
    Pump();
    EXPECT_EQ(ScrollCodes(), (std::vector<int>{SB_PAGEUP, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL}));
}

TEST_F(ScrollBarTest, DraggingTheThumbTracks)
{
    HWND bar = MakeBar(SBS_HORZ);
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(SendMessageA(bar, SBM_GETSCROLLBARINFO, 0, reinterpret_cast<LPARAM>(&info)));
    const int grab = (info.xyThumbTop + info.xyThumbBottom) / 2;
    SendTestMouse(bar, TestMouse::Press, TestButton::Left, grab, 8);
    SendTestMouse(bar, TestMouse::Move, TestButton::None, grab + 40, 8);
    Pump();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_TRACKPOS | SIF_POS;
    SendMessageA(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si));
    EXPECT_GT(si.nTrackPos, 0);
    EXPECT_EQ(si.nPos, 0);
    SendTestMouse(bar, TestMouse::Release, TestButton::Left, grab + 40, 8);
    Pump();
    ASSERT_GE(m_scrolls.size(), 3u);
    EXPECT_EQ(m_scrolls[0].msg, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(m_scrolls[0].code, SB_THUMBTRACK);
    EXPECT_EQ(m_scrolls[0].pos, si.nTrackPos);
    EXPECT_EQ(m_scrolls[m_scrolls.size() - 2].code, SB_THUMBPOSITION);
    EXPECT_EQ(m_scrolls[m_scrolls.size() - 2].pos, si.nTrackPos);
    EXPECT_EQ(m_scrolls.back().code, SB_ENDSCROLL);
}

TEST_F(ScrollBarTest, PositionsStayInTheRange)
{
    HWND bar = MakeBar();
    struct Case
    {
        int set;
        int expected;
    };
    // Range 0..99 with a page of 10: the last position is 90.
    const Case cases[] = {{50, 50}, {95, 90}, {-3, 0}, {90, 90}};
    for (const Case& c : cases) {
        SendMessageA(bar, SBM_SETPOS, static_cast<WPARAM>(c.set), FALSE);
        EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), c.expected) << c.set;
    }
    EXPECT_EQ(SendMessageA(bar, SBM_SETRANGE, 0, 20), 90); // the old position
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 11);
    int lo = -1;
    int hi = -1;
    SendMessageA(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 20);
    SCROLLINFO bad{};
    bad.cbSize = 5;
    bad.fMask = SIF_POS;
    bad.nPos = 3;
    SendMessageA(bar, SBM_SETSCROLLINFO, FALSE, reinterpret_cast<LPARAM>(&bad));
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 11);
}

TEST_F(ScrollBarTest, KeysScrollWhenFocused)
{
    HWND bar = MakeBar(SBS_VERT | WS_TABSTOP);
    SetFocus(bar);
    Pump();
    const std::pair<int, int> cases[] = {
        {VK_DOWN, SB_LINEDOWN}, {VK_UP, SB_LINEUP}, {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP}};
    for (const auto& [vk, code] : cases) {
        m_scrolls.clear();
        platform::SendTestKeyStroke(bar, vk);
        Pump();
        EXPECT_EQ(ScrollCodes(), (std::vector<int>{code, SB_ENDSCROLL})) << vk;
    }
}

TEST_F(ScrollBarTest, DisabledArrowsTakeNoClicks)
{
    HWND bar = MakeBar();
    SendMessageA(bar, SBM_ENABLE_ARROWS, ESB_DISABLE_DOWN, 0);
    SendTestClick(bar, TestButton::Left, 8, 195);
    Pump();
    EXPECT_TRUE(m_scrolls.empty());
}

TEST_F(ScrollBarTest, AlignedBarsTakeTheStandardThicknessAtOneEdge)
{
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    const int cy = GetSystemMetrics(SM_CYHSCROLL);
    const struct
    {
        DWORD style;
        RECT expected; // in the parent, from a request of (10, 20) to (310, 220)
    } cases[] = {
        {SBS_HORZ | SBS_BOTTOMALIGN, {10, 220 - cy, 310, 220}},
        {SBS_HORZ | SBS_TOPALIGN, {10, 20, 310, 20 + cy}},
        {SBS_VERT | SBS_RIGHTALIGN, {310 - cx, 20, 310, 220}},
        {SBS_VERT | SBS_LEFTALIGN, {10, 20, 10 + cx, 220}},
        {SBS_HORZ, {10, 20, 310, 220}}, // without alignment the rectangle stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        HWND bar = Create("SCROLLBAR", nullptr, c.style, 10, 20, 300, 200, 61);
        ASSERT_NE(bar, nullptr);
        RECT rc{};
        GetWindowRect(bar, &rc);
        MapWindowPoints(HWND_DESKTOP, m_parent, reinterpret_cast<POINT*>(&rc), 2);
        EXPECT_EQ(rc.left, c.expected.left);
        EXPECT_EQ(rc.top, c.expected.top);
        EXPECT_EQ(rc.right, c.expected.right);
        EXPECT_EQ(rc.bottom, c.expected.bottom);
        DestroyWindow(bar);
    }
}

} // namespace
