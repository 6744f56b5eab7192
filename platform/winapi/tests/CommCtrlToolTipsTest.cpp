/*
 * Drives a tooltip control with TTM_ messages, simulated mouse input and a test clock, then checks
 * its visibility, text, place and notifications. ToolTipsTest makes one tip owned by the base
 * fixture's m_parent, and BalloonTest adds a second, balloon-shaped one beside it. The usual path
 * is to register a tool rectangle, hover over it, wait out the delay, then read the tip back. Tool
 * rectangles are client coordinates but mouse input to the parent takes window coordinates, so
 * points go through ClientToWindow first. Tracking tips skip hovering and delay and are placed by
 * message instead.
 */
#include "CommCtrlTest.h"

#include <string>

using commctrltest::CommCtrlTest;
using platform::TestButton;
using platform::TestMouse;

namespace {

class ToolTipsTest : public CommCtrlTest
{
protected:
    void SetUp() override
    {
        CommCtrlTest::SetUp();
        // TTS_ALWAYSTIP lets the tip appear even while m_parent is inactive, so hover tests need
        // not activate it first.
        m_tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                m_parent, nullptr, nullptr, nullptr);
        ASSERT_NE(m_tip, nullptr);
        // Asked of the control rather than assumed, so the waits in the tests match its real
        // initial delay in milliseconds.
        m_delay = static_cast<int>(SendMessageA(m_tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
    }
    // The struct only points at text, so the string must outlive the message that carries it.
    // LPSTR_TEXTCALLBACKA may be passed in place of a real string.
    TTTOOLINFOA Info(UINT flags, UINT_PTR id, RECT rc, const char* text)
    {
        TTTOOLINFOA ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = flags;
        ti.hwnd = m_parent;
        ti.uId = id;
        ti.rect = rc;
        ti.lpszText = const_cast<LPSTR>(text);
        return ti;
    }
    bool Add(UINT flags, UINT_PTR id, RECT rc, const char* text)
    {
        TTTOOLINFOA ti = Info(flags, id, rc, text);
        return SendMessageA(m_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
    }
    void Hover(int x, int y)
    {
        platform::SendTestMouse(m_parent, TestMouse::Move, TestButton::None, x, y);
        Pump();
    }
    // Moves the test clock, not real time, and then pumps so that the timers now due can act
    // before the test looks.
    void Wait(int ms)
    {
        platform::AdvanceTestClock(static_cast<DWORD>(ms));
        Pump();
    }
    // Works in two steps: the first message fills ti with the identity of the current tool, and
    // the second uses that identity to fetch the text into buf. "(none)" means there is no current
    // tool; visibility is not checked here.
    std::string ShownText()
    {
        char buf[256] = "";
        TTTOOLINFOA ti{};
        ti.cbSize = sizeof ti;
        if (!SendMessageA(m_tip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&ti)))
            return "(none)";
        ti.lpszText = buf;
        SendMessageA(m_tip, TTM_GETTEXTA, sizeof buf, reinterpret_cast<LPARAM>(&ti));
        return buf;
    }
    // Where (x, y) of the parent's client area is in its window coordinates.
    POINT ClientToWindow(int x, int y)
    {
        // Goes through screen coordinates, which both spaces share. If the client area began 8
        // right of and 30 below the window's corner, (40, 30) would become (48, 60).
        POINT pt = {x, y};
        ClientToScreen(m_parent, &pt);
        RECT wr{};
        GetWindowRect(m_parent, &wr);
        return {pt.x - wr.left, pt.y - wr.top};
    }

    // Owned by m_parent, so it is destroyed along with it and needs no teardown here.
    HWND m_tip = nullptr;
    int m_delay = 0;
};

TEST_F(ToolTipsTest, HoveringShowsTheTipAfterTheDelayAndLeavingHidesIt)
{
    ASSERT_TRUE(Add(TTF_SUBCLASS, 1, {10, 10, 110, 60}, "Add a topic"));
    ASSERT_TRUE(Add(TTF_SUBCLASS, 2, {200, 10, 300, 60}, "Delete the topic"));
    EXPECT_EQ(SendMessageA(m_tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    const POINT in1 = ClientToWindow(40, 30);
    Hover(in1.x, in1.y);
    // One millisecond short of the delay, so this and the next wait pin the exact moment of
    // showing.
    Wait(m_delay - 1);
    EXPECT_FALSE(IsWindowVisible(m_tip));
    Wait(1);
    ASSERT_TRUE(IsWindowVisible(m_tip));
    EXPECT_EQ(ShownText(), "Add a topic");
    // Compares the whole list of codes, so an unexpected extra notification fails the test as
    // well.
    EXPECT_EQ(Codes(), (std::vector<UINT>{TTN_SHOW}));
    EXPECT_EQ(m_notes[0].id, 1u);
    EXPECT_EQ(m_notes[0].from, m_tip);

    // Below the pointer, on the tip's colours.
    RECT wr{};
    GetWindowRect(m_tip, &wr);
    POINT pointer = {40, 30};
    ClientToScreen(m_parent, &pointer);
    EXPECT_EQ(wr.left, pointer.x);
    EXPECT_GT(wr.top, pointer.y);
    // (2, 2) lies in the background fill, while (0, 0) is on the border, drawn in the text colour.
    EXPECT_EQ(platform::GetBackBufferPixel(m_tip, 2, 2), GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(platform::GetBackBufferPixel(m_tip, 0, 0), GetSysColor(COLOR_INFOTEXT));

    // To the next tool: the short reshow delay; then out of every tool.
    m_notes.clear();
    const POINT in2 = ClientToWindow(250, 30);
    Hover(in2.x, in2.y);
    Wait(static_cast<int>(SendMessageA(m_tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0)));
    EXPECT_EQ(ShownText(), "Delete the topic");
    const POINT out = ClientToWindow(150, 150);
    Hover(out.x, out.y);
    EXPECT_FALSE(IsWindowVisible(m_tip));
    // Counted since the clear: the first tip pops, the second shows, and leaving pops that one at
    // once, with no wait.
    EXPECT_EQ(Codes(), (std::vector<UINT>{TTN_POP, TTN_SHOW, TTN_POP}));
}

TEST_F(ToolTipsTest, ClicksAutoPopAndDeactivationHideTheTip)
{
    ASSERT_TRUE(Add(TTF_SUBCLASS, 1, {10, 10, 110, 60}, "Tip"));
    // A fixed auto-pop time, so that the 3000 ms wait below is exactly long enough.
    SendMessageA(m_tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 3000);
    const POINT in = ClientToWindow(40, 30);
    Hover(in.x, in.y);
    Wait(m_delay);
    ASSERT_TRUE(IsWindowVisible(m_tip));
    Wait(3000);
    EXPECT_FALSE(IsWindowVisible(m_tip));

    // One pixel away from the first point, so it is a real move that still lies inside the tool's
    // 10 to 110.
    const POINT in2 = ClientToWindow(41, 30);
    Hover(in2.x, in2.y); // the same tool: no new tip until the pointer leaves it
    Wait(m_delay);
    EXPECT_FALSE(IsWindowVisible(m_tip));

    // Leaving and coming back ends the hold on the tool, so the tip can show again for the click
    // to hide.
    const POINT out = ClientToWindow(150, 150);
    Hover(out.x, out.y);
    Hover(in.x, in.y);
    Wait(m_delay);
    ASSERT_TRUE(IsWindowVisible(m_tip));
    platform::SendTestClick(m_parent, TestButton::Left, in.x, in.y);
    Pump();
    EXPECT_FALSE(IsWindowVisible(m_tip));

    // Leaves the tool before deactivating. Otherwise the missing tip could be due to the same-tool
    // rule above and prove nothing about TTM_ACTIVATE.
    Hover(out.x, out.y);
    SendMessageA(m_tip, TTM_ACTIVATE, FALSE, 0);
    Hover(in.x, in.y);
    Wait(m_delay);
    EXPECT_FALSE(IsWindowVisible(m_tip));
}

// The tools are stacked and meet at y = 50. Hovering at y = 45 opens the first tool's tip below
// the pointer, where it covers part of the second.
TEST_F(ToolTipsTest, APointerMovedOntoTheTipReachesTheToolBeneath)
{
    ASSERT_TRUE(Add(TTF_SUBCLASS, 1, {10, 10, 210, 50}, "Add a topic"));
    ASSERT_TRUE(Add(TTF_SUBCLASS, 2, {10, 50, 210, 200}, "Delete the topic"));
    const POINT in1 = ClientToWindow(40, 45);
    Hover(in1.x, in1.y);
    Wait(m_delay);
    ASSERT_TRUE(IsWindowVisible(m_tip));
    ASSERT_EQ(ShownText(), "Add a topic");
    RECT tip{};
    GetWindowRect(m_tip, &tip);
    POINT onTip = {tip.left + 3, tip.top + 3};
    ScreenToClient(m_parent, &onTip);
    ASSERT_GE(onTip.y, 50); // the tip lies over the second tool

    // Sent to the tip itself, at the same spot as onTip. The old tip must go at once, and the tool
    // beneath must show after a full delay without a further move.
    platform::SendTestMouse(m_tip, TestMouse::Move, TestButton::None, 3, 3);
    Pump();
    EXPECT_FALSE(IsWindowVisible(m_tip));
    Wait(m_delay);
    ASSERT_TRUE(IsWindowVisible(m_tip));
    EXPECT_EQ(ShownText(), "Delete the topic");
}

TEST_F(ToolTipsTest, RelayedMovesAndCallbackText)
{
    // Without TTF_SUBCLASS the control does not watch the parent, so the moves must be relayed by
    // hand. The callback text makes it ask the parent through TTN_GETDISPINFOA.
    ASSERT_TRUE(Add(0, 7, {0, 0, 50, 50}, LPSTR_TEXTCALLBACKA));
    m_answer = [](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TTN_GETDISPINFOA)
            lstrcpyA(reinterpret_cast<NMTTDISPINFOA*>(hdr)->szText, "from the parent");
        return 0;
    };
    MSG msg{};
    // The relayed position is in client coordinates of hwnd, so (20, 20) falls inside the tool
    // without ClientToWindow.
    msg.hwnd = m_parent;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(20, 20);
    SendMessageA(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    Wait(m_delay);
    ASSERT_TRUE(IsWindowVisible(m_tip));
    EXPECT_EQ(ShownText(), "from the parent");
    const commctrltest::Note* info = Find(TTN_GETDISPINFOA);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->id, 7u);

    // A tool whose text is empty shows nothing.
    m_answer = nullptr;
    SendMessageA(m_tip, TTM_POP, 0, 0);
    EXPECT_FALSE(IsWindowVisible(m_tip));
    // A move outside the tool first, so that the return to (20, 20) is a new entry and only the
    // empty text can keep the tip hidden.
    msg.lParam = MAKELPARAM(200, 200);
    SendMessageA(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    msg.lParam = MAKELPARAM(20, 20);
    SendMessageA(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    Wait(m_delay);
    EXPECT_FALSE(IsWindowVisible(m_tip));
}

TEST_F(ToolTipsTest, AMaximumWidthWrapsTheTextIntoLines)
{
    const char* text = "A long tip that cannot fit on one narrow line of text";
    ASSERT_TRUE(Add(TTF_TRACK | TTF_ABSOLUTE, 3, {}, text));
    // Names the tool by window and id alone, which is enough for the tracking messages. The text
    // is filled in later for the update.
    TTTOOLINFOA ti = Info(0, 3, {}, nullptr);
    // Set before activation, so the tip first appears at (50, 60); TTF_ABSOLUTE puts its corner
    // exactly there.
    SendMessageA(m_tip, TTM_TRACKPOSITION, 0, MAKELPARAM(50, 60));
    SendMessageA(m_tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    Pump();
    ASSERT_TRUE(IsWindowVisible(m_tip));
    RECT one{};
    GetWindowRect(m_tip, &one);
    EXPECT_EQ(one.left, 50);
    EXPECT_EQ(one.top, 60);

    // Returns the previous limit, and -1 means that none was set.
    EXPECT_EQ(SendMessageA(m_tip, TTM_SETMAXTIPWIDTH, 0, 120), -1);
    ti.lpszText = const_cast<LPSTR>(text);
    SendMessageA(m_tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
    Pump();
    RECT wrapped{};
    GetWindowRect(m_tip, &wrapped);
    // The limit applies to the text, so 20 more pixels are allowed for margins and border.
    EXPECT_LE(wrapped.right - wrapped.left, 120 + 20);
    // Doubling the one-line height counts the frame twice, hence the 10 pixels of slack. With 14
    // per line and 6 of frame, one line is 20 high, two are 34, and the bound is 30.
    EXPECT_GE(wrapped.bottom - wrapped.top, 2 * (one.bottom - one.top) - 10);

    // Tracking tips move with the position and stay up until deactivated.
    SendMessageA(m_tip, TTM_TRACKPOSITION, 0, MAKELPARAM(70, 90));
    Wait(60000);
    GetWindowRect(m_tip, &wrapped);
    EXPECT_EQ(wrapped.left, 70);
    EXPECT_TRUE(IsWindowVisible(m_tip));
    SendMessageA(m_tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    EXPECT_FALSE(IsWindowVisible(m_tip));
}

TEST_F(ToolTipsTest, ToolsAreFoundByWindowAndIdAndBadInfoFails)
{
    // SS_NOTIFY matters: without it a static control is transparent to hit tests, and the mouse
    // input would go to the parent instead.
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 100, 100, 40,
                                 40, m_parent, nullptr, nullptr, nullptr);
    // TTF_IDISHWND makes the id a window handle. The tool is then the child's own area, so the
    // rectangle stays empty.
    TTTOOLINFOA ti =
        Info(TTF_IDISHWND | TTF_SUBCLASS, reinterpret_cast<UINT_PTR>(child), {}, "Child");
    ASSERT_TRUE(SendMessageA(m_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
    TTHITTESTINFOA hit{};
    hit.hwnd = m_parent;
    hit.pt = {110, 110};
    hit.ti.cbSize = sizeof hit.ti;
    EXPECT_TRUE(SendMessageA(m_tip, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit)));
    EXPECT_EQ(hit.ti.uId, reinterpret_cast<UINT_PTR>(child));
    hit.pt = {10, 10};
    EXPECT_FALSE(SendMessageA(m_tip, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit)));

    // The subclassed child relays its own mouse moves.
    const POINT in = ClientToWindow(110, 110);
    Hover(in.x, in.y);
    Wait(m_delay);
    EXPECT_EQ(ShownText(), "Child");

    TTTOOLINFOA bad{};
    bad.cbSize = 4; // too small to be a tool
    EXPECT_FALSE(SendMessageA(m_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_FALSE(SendMessageA(m_tip, TTM_ADDTOOLA, 0, 0));
    EXPECT_FALSE(SendMessageA(m_tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&bad)));

    // Removes the only tool while its tip is showing, so the tip must hide too.
    SendMessageA(m_tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(SendMessageA(m_tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    EXPECT_FALSE(IsWindowVisible(m_tip));
    // The child is no longer watched and still works.
    DestroyWindow(m_tip);
    m_tip = nullptr;
    // This move reaches the child's window procedure after the tip is gone; a leftover subclass
    // would now be working for a destroyed window.
    Hover(in.x, in.y);
    EXPECT_TRUE(IsWindow(child));
}

// Add and ShownText still address m_tip, so these tests send their messages to m_balloon directly.
class BalloonTest : public ToolTipsTest
{
protected:
    void SetUp() override
    {
        ToolTipsTest::SetUp();
        m_balloon =
            CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                            WS_POPUP | TTS_ALWAYSTIP | TTS_BALLOON, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, m_parent, nullptr, nullptr, nullptr);
        ASSERT_NE(m_balloon, nullptr);
        // A colour of its own lets Filled tell the balloon from whatever lies around it by exact
        // comparison.
        SendMessageA(m_balloon, TTM_SETTIPBKCOLOR, kBk, 0);
    }
    /// Shows a tracking balloon whose stem points at (x, y) on the screen.
    RECT TrackAt(int x, int y)
    {
        TTTOOLINFOA ti = Info(TTF_TRACK | TTF_ABSOLUTE, 5, {}, "Drop a file here");
        SendMessageA(m_balloon, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        SendMessageA(m_balloon, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
        SendMessageA(m_balloon, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
        Pump();
        RECT rc{};
        GetWindowRect(m_balloon, &rc);
        return rc;
    }
    bool Filled(int x, int y) { return platform::GetBackBufferPixel(m_balloon, x, y) == kBk; }

    static constexpr COLORREF kBk = RGB(0, 128, 0);
    HWND m_balloon = nullptr;
};

TEST_F(BalloonTest, BelowItsPointTheStemPointsUpAtIt)
{
    const RECT rc = TrackAt(200, 150);
    ASSERT_TRUE(IsWindowVisible(m_balloon));
    EXPECT_EQ(rc.top, 150);
    // The stem's point is 16 pixels in from the left edge, so a point at 200 puts the edge at 184.
    // The probes at columns 17 and 12 lie on either side of it.
    EXPECT_EQ(rc.left, 200 - 16);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    EXPECT_TRUE(Filled(17, 6));     // inside the stem, near its tip
    EXPECT_FALSE(Filled(12, 6));    // beside it
    EXPECT_FALSE(Filled(w - 4, 6)); // the band over the body is not the balloon's
    EXPECT_FALSE(Filled(0, 14));    // rounded corners
    EXPECT_FALSE(Filled(w - 1, h - 1));
    EXPECT_TRUE(Filled(w / 2, h - 6)); // the body, below its text
}

TEST_F(BalloonTest, NearTheScreensBottomTheBalloonSitsAboveItsPoint)
{
    const int bottom = GetSystemMetrics(SM_CYSCREEN);
    const RECT rc = TrackAt(300, bottom - 4);
    const int h = rc.bottom - rc.top;
    // rc.bottom is exclusive, so the last row, where the stem now ends, is bottom - 1.
    EXPECT_EQ(rc.bottom - 1, bottom - 4);
    // Mirrors row 6 of the upright balloon: counted from the last row, h - 1 - 6 = h - 7.
    EXPECT_TRUE(Filled(17, h - 7));
    EXPECT_FALSE(Filled(12, h - 7));
    EXPECT_TRUE(Filled(30, 8));
}

TEST_F(BalloonTest, AHoverBalloonPointsAtThePointer)
{
    TTTOOLINFOA ti = Info(TTF_SUBCLASS, 1, {10, 10, 110, 60}, "Add a topic");
    SendMessageA(m_balloon, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    const POINT in = ClientToWindow(40, 30);
    Hover(in.x, in.y);
    // m_delay was read from m_tip, so this relies on both tips having the same default initial
    // delay.
    Wait(m_delay);
    ASSERT_TRUE(IsWindowVisible(m_balloon));
    POINT pointer = {40, 30};
    ClientToScreen(m_parent, &pointer);
    RECT rc{};
    GetWindowRect(m_balloon, &rc);
    EXPECT_EQ(rc.left, pointer.x - 16);
    EXPECT_EQ(rc.top, pointer.y);
}

} // namespace

TEST_F(ToolTipsTest, WithoutAlwaysTipOnlyTheActiveWindowShowsTips)
{
    SetWindowLongA(m_tip, GWL_STYLE, GetWindowLongA(m_tip, GWL_STYLE) & ~TTS_ALWAYSTIP);
    ASSERT_TRUE(Add(TTF_SUBCLASS, 1, {10, 10, 110, 60}, "Add a topic"));
    HWND other = CreateWindowExA(0, "CommCtrlTestParent", "other", WS_OVERLAPPED | WS_VISIBLE, 500,
                                 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // Takes activation away from m_parent, which without TTS_ALWAYSTIP must keep the tip from
    // showing.
    SetActiveWindow(other);
    Pump();
    const POINT in = ClientToWindow(40, 30);
    Hover(in.x, in.y);
    Wait(m_delay);
    EXPECT_FALSE(IsWindowVisible(m_tip));

    SetActiveWindow(m_parent);
    Pump();
    // Leaves the tool first, so that the second hover is a fresh entry now that the parent is
    // active.
    const POINT out = ClientToWindow(150, 150);
    Hover(out.x, out.y);
    Hover(in.x, in.y);
    Wait(m_delay);
    EXPECT_TRUE(IsWindowVisible(m_tip));
    DestroyWindow(other);
}
