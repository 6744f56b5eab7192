/*
 * Drives real trackbar controls with synthetic mouse and key input and checks the position, the
 * scroll messages sent to the parent and the painted pixels. The fixture subclasses the parent
 * window, so a WM_HSCROLL or WM_VSCROLL passes through RecordingProc into m_scrolls before the
 * former procedure gets it. Input is followed by Pump before results are read, and m_scrolls keeps
 * growing until a test clears it. Painting is steered through the inherited m_answer callback.
 */
#include "CommCtrlTest.h"

using commctrltest::CommCtrlTest;
using platform::SendTestMouse;
using platform::TestButton;
using platform::TestMouse;

namespace {

class TrackbarTest : public CommCtrlTest
{
protected:
    // The base set-up runs first because m_parent is subclassed right after it. s_scrolls is set
    // ahead of the new procedure, so recording works from its first message.
    void SetUp() override
    {
        CommCtrlTest::SetUp();
        s_scrolls = &m_scrolls;
        s_previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(m_parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingProc)));
    }
    // Recording stops before the base tears down: with s_scrolls null, RecordingProc still
    // forwards messages but no longer touches m_scrolls.
    void TearDown() override
    {
        s_scrolls = nullptr;
        CommCtrlTest::TearDown();
    }
    struct Scroll
    {
        UINT msg;
        int code;
        int pos;
        // Lets EXPECT_EQ compare whole vectors, so the number, order and all three fields of the
        // messages must match.
        bool operator==(const Scroll&) const = default;
    };
    // A window procedure gets no object pointer, hence the static s_scrolls and s_previous. The
    // low word of wParam is the scroll code and the high word the position; the cast to short
    // keeps a negative position negative.
    static LRESULT CALLBACK RecordingProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if ((msg == WM_VSCROLL || msg == WM_HSCROLL) && s_scrolls)
            s_scrolls->push_back({msg, LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
        return CallWindowProcA(s_previous, h, msg, wParam, lParam);
    }
    std::vector<int> ScrollCodes() const
    {
        std::vector<int> codes;
        for (const Scroll& s : m_scrolls)
            codes.push_back(s.code);
        return codes;
    }
    // Returns client coordinates, as SendTestMouse takes them. The point goes stale once the
    // position changes, so it is asked for again before another drag.
    static POINT ThumbCentre(HWND tb)
    {
        RECT rc{};
        SendMessageA(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&rc));
        return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }

    std::vector<Scroll> m_scrolls;
    static inline std::vector<Scroll>* s_scrolls = nullptr;
    static inline WNDPROC s_previous = nullptr;
};

TEST_F(TrackbarTest, DraggingTheThumbTracksThenSetsThePosition)
{
    // Width 217 makes one pixel equal one value: at width 216 the marks below span 199 pixels, so
    // here they span 200.
    HWND tb = Create(TRACKBAR_CLASSA, TBS_AUTOTICKS, 10, 10, 217, 30, 3);
    SendMessageA(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 200));
    const POINT thumb = ThumbCentre(tb);
    SendTestMouse(tb, TestMouse::Move, TestButton::None, thumb.x, thumb.y);
    SendTestMouse(tb, TestMouse::Press, TestButton::Left, thumb.x, thumb.y);
    SendTestMouse(tb, TestMouse::Move, TestButton::Left, thumb.x + 50, thumb.y);
    SendTestMouse(tb, TestMouse::Move, TestButton::Left, thumb.x + 100, thumb.y);
    SendTestMouse(tb, TestMouse::Release, TestButton::Left, thumb.x + 100, thumb.y);
    Pump();
    EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 100); // 200 values over a 200-pixel channel
    EXPECT_EQ(m_scrolls, (std::vector<Scroll>{{WM_HSCROLL, TB_THUMBTRACK, 50},
                                              {WM_HSCROLL, TB_THUMBTRACK, 100},
                                              {WM_HSCROLL, TB_THUMBPOSITION, 100},
                                              {WM_HSCROLL, TB_ENDTRACK, 0}}));
    // Dragged beyond the end, it stops at the maximum.
    m_scrolls.clear();
    const POINT moved = ThumbCentre(tb);
    SendTestMouse(tb, TestMouse::Press, TestButton::Left, moved.x, moved.y);
    SendTestMouse(tb, TestMouse::Move, TestButton::Left, moved.x + 500, moved.y);
    SendTestMouse(tb, TestMouse::Release, TestButton::Left, moved.x + 500, moved.y);
    Pump();
    EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 200);
}

TEST_F(TrackbarTest, ChannelClicksPageAndKeysStep)
{
    HWND tb = Create(TRACKBAR_CLASSA, TBS_VERT, 10, 10, 30, 216, 3);
    SendMessageA(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageA(tb, TBM_SETPOS, TRUE, 50);
    EXPECT_EQ(SendMessageA(tb, TBM_SETPAGESIZE, 0, 10), 20);
    const POINT thumb = ThumbCentre(tb);
    SendTestMouse(tb, TestMouse::Press, TestButton::Left, thumb.x, 200);
    Pump();
    EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 60);
    // Holding the button repeats the page step. At 70 the thumb is centred near 8 + 199 * 70 / 100
    // = 147, still short of the pressed point at 200.
    platform::AdvanceTestClock(500);
    Pump();
    EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 70);
    SendTestMouse(tb, TestMouse::Release, TestButton::Left, thumb.x, 200);
    Pump();
    EXPECT_EQ(ScrollCodes(), (std::vector<int>{TB_PAGEDOWN, TB_PAGEDOWN, TB_ENDTRACK}));
    EXPECT_EQ(m_scrolls[0].msg, static_cast<UINT>(WM_VSCROLL));

    m_scrolls.clear();
    struct Key
    {
        int vk;
        int code;
        int pos;
    };
    // The positions build on one another, starting from the 70 left by the clicks. The last row
    // shows that a step at the maximum still notifies although nothing moves.
    const Key keys[] = {{VK_UP, TB_LINEUP, 69},     {VK_RIGHT, TB_LINEDOWN, 70},
                        {VK_PRIOR, TB_PAGEUP, 60},  {VK_NEXT, TB_PAGEDOWN, 70},
                        {VK_HOME, TB_TOP, 0},       {VK_END, TB_BOTTOM, 100},
                        {VK_DOWN, TB_LINEDOWN, 100}};
    for (const Key& k : keys) {
        m_scrolls.clear();
        platform::SendTestKeyStroke(tb, k.vk);
        Pump();
        EXPECT_EQ(ScrollCodes(), (std::vector<int>{k.code, TB_ENDTRACK})) << k.vk;
        EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), k.pos) << k.vk;
    }
}

TEST_F(TrackbarTest, RangeTicksAndSelection)
{
    HWND tb = Create(TRACKBAR_CLASSA, TBS_AUTOTICKS | TBS_ENABLESELRANGE, 10, 10, 216, 30, 3);
    SendMessageA(tb, TBM_SETRANGEMIN, FALSE, 10);
    SendMessageA(tb, TBM_SETRANGEMAX, FALSE, 50);
    // 99 lies above the maximum and is clamped to 50, which also parks the thumb at the far end,
    // away from the pixels read below.
    SendMessageA(tb, TBM_SETPOS, FALSE, 99);
    EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 50);
    SendMessageA(tb, TBM_SETTICFREQ, 10, 0);
    EXPECT_EQ(SendMessageA(tb, TBM_GETNUMTICS, 0, 0), 5); // 10, 20, 30, 40, 50
    EXPECT_TRUE(SendMessageA(tb, TBM_SETTIC, 0, 25));
    EXPECT_FALSE(SendMessageA(tb, TBM_SETTIC, 0, 60));
    // Index 0 is the mark set by hand, so the automatic marks are counted by TBM_GETNUMTICS but
    // not reached by this index.
    EXPECT_EQ(SendMessageA(tb, TBM_GETTIC, 0, 0), 25);
    EXPECT_EQ(SendMessageA(tb, TBM_GETTIC, 1, 0), -1);
    // Value 25 is 15 steps into a range of 40: 199 * 15 / 40 is 74 in whole numbers, giving x =
    // 82.
    EXPECT_EQ(SendMessageA(tb, TBM_GETTICPOS, 0, 0), 8 + 199 * 15 / 40);
    SendMessageA(tb, TBM_SETSEL, TRUE, MAKELPARAM(20, 30));
    EXPECT_EQ(SendMessageA(tb, TBM_GETSELSTART, 0, 0), 20);
    EXPECT_EQ(SendMessageA(tb, TBM_GETSELEND, 0, 0), 30);
    Pump();
    RECT channel{};
    SendMessageA(tb, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    const int mid = (channel.top + channel.bottom) / 2;
    const int x25 = static_cast<int>(SendMessageA(tb, TBM_GETTICPOS, 0, 0));
    // By the same formula the selection from 20 to 30 covers x = 57 to 107, so 82 is highlighted
    // and 20 is plain channel.
    EXPECT_EQ(platform::GetBackBufferPixel(tb, x25, mid), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(platform::GetBackBufferPixel(tb, 20, mid), GetSysColor(COLOR_WINDOW));
    // The tick of the custom mark, below the thumb.
    RECT thumb{};
    SendMessageA(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    EXPECT_EQ(platform::GetBackBufferPixel(tb, x25, thumb.bottom + 2), GetSysColor(COLOR_BTNTEXT));
    EXPECT_NE(platform::GetBackBufferPixel(tb, x25 + 2, thumb.bottom + 2),
              GetSysColor(COLOR_BTNTEXT));
}

TEST_F(TrackbarTest, CustomDrawAsksForEachPartAndCanSkipTheThumb)
{
    HWND tb = Create(TRACKBAR_CLASSA, 0, 10, 10, 216, 30, 3);
    std::vector<DWORD_PTR> parts;
    m_answer = [&parts](NMHDR* hdr) -> LRESULT {
        if (hdr->code != NM_CUSTOMDRAW)
            return 0;
        auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(hdr);
        // Without this answer to the first stage the control would not ask about the single parts.
        if (cd->dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (cd->dwDrawStage == CDDS_ITEMPREPAINT) {
            parts.push_back(cd->dwItemSpec);
            if (cd->dwItemSpec == TBCD_THUMB) {
                HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
                FillRect(cd->hdc, &cd->rc, red);
                DeleteObject(red);
                return CDRF_SKIPDEFAULT;
            }
        }
        return CDRF_DODEFAULT;
    };
    InvalidateRect(tb, nullptr, TRUE);
    Pump();
    // The thumb comes last, so it is painted over the channel.
    EXPECT_EQ(parts, (std::vector<DWORD_PTR>{TBCD_TICS, TBCD_CHANNEL, TBCD_THUMB}));
    const POINT thumb = ThumbCentre(tb);
    EXPECT_EQ(platform::GetBackBufferPixel(tb, thumb.x, thumb.y), RGB(255, 0, 0));
}

} // namespace
