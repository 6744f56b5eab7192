/*
 * Drives an up-down control with simulated clicks, a held button, arrow keys and messages, then
 * checks the number in its buddy edit and what the parent window hears. The fixture subclasses the
 * parent, so scroll messages are logged in a vector before the earlier window procedure gets them.
 * That log and the earlier procedure are reached through statics, since a window procedure has no
 * object pointer. Tests act first, let Pump deliver what is queued, and then read the buddy's
 * text.
 */
#include "CommCtrlTest.h"

#include <string>

using commctrltest::CommCtrlTest;
using platform::SendTestClick;
using platform::TestButton;

namespace {

// Records the scroll messages the parent gets besides the fixture's notifications.
class UpDownTest : public CommCtrlTest
{
protected:
    void SetUp() override
    {
        CommCtrlTest::SetUp();
        s_scrolls = &m_scrolls;
        m_previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(m_parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingProc)));
        s_previous = m_previous;
    }
    void TearDown() override
    {
        // The recording procedure stays installed while the base class tears down, so the log
        // pointer is cleared first; RecordingProc then forwards late scroll messages without
        // touching the vector.
        s_scrolls = nullptr;
        CommCtrlTest::TearDown();
    }
    struct Scroll
    {
        UINT msg;
        int code;
        int pos;
    };
    static LRESULT CALLBACK RecordingProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        // The low word holds the scroll code and the high word a 16-bit position. The cast to
        // short keeps the sign, so 0xFFFF is logged as -1.
        if ((msg == WM_VSCROLL || msg == WM_HSCROLL) && s_scrolls)
            s_scrolls->push_back({msg, LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
        return CallWindowProcA(s_previous, h, msg, wParam, lParam);
    }
    std::string Text(HWND h)
    {
        char buf[64] = "";
        GetWindowTextA(h, buf, sizeof buf);
        return buf;
    }
    // A click on the upper (or right) arrow, or the lower (or left) one.
    void Click(HWND ud, bool up)
    {
        // Aims at the middle of one arrow's half. In a horizontal client area 30 wide and 16 high,
        // the right arrow is hit at x = 22 and the left at x = 7, both at y = 8.
        RECT rc{};
        GetClientRect(ud, &rc);
        const bool horz = (GetWindowLongA(ud, GWL_STYLE) & UDS_HORZ) != 0;
        const int x = horz ? (up ? rc.right * 3 / 4 : rc.right / 4) : rc.right / 2;
        const int y = horz ? rc.bottom / 2 : (up ? rc.bottom / 4 : rc.bottom * 3 / 4);
        SendTestClick(ud, TestButton::Left, x, y);
        Pump();
    }

    std::vector<Scroll> m_scrolls;
    WNDPROC m_previous = nullptr;
    static inline std::vector<Scroll>* s_scrolls = nullptr;
    static inline WNDPROC s_previous = nullptr;
};

TEST_F(UpDownTest, ArrowClicksAskTheParentThenShowTheNumberInTheBuddy)
{
    HWND edit = Create("EDIT", WS_BORDER, 10, 10, 80, 22, 10);
    // UDS_AUTOBUDDY takes the window before it in z-order as the buddy, so the edit has to be
    // created first.
    HWND ud =
        Create(UPDOWN_CLASSA, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, 0, 0, 16, 22, 11);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(ud, UDM_GETBUDDY, 0, 0)), edit);
    RECT er{}, ur{};
    GetWindowRect(edit, &er);
    GetWindowRect(ud, &ur);
    EXPECT_EQ(er.right, ur.left); // the arrows sit at the edit's right edge
    // The 80 pixel edit gives up 16 to the arrows.
    EXPECT_EQ(er.right - er.left, 64);

    SendMessageA(ud, UDM_SETRANGE32, 0, 1500);
    SendMessageA(ud, UDM_SETPOS32, 0, 998);
    EXPECT_EQ(Text(edit), "998");
    NMUPDOWN first{};
    m_answer = [&first](NMHDR* hdr) -> LRESULT {
        // Both clicks notify, and a step's iDelta is not zero, so this test keeps the first
        // notification and ignores the second.
        if (hdr->code == UDN_DELTAPOS && !first.iDelta)
            first = *reinterpret_cast<NMUPDOWN*>(hdr);
        return 0;
    };
    Click(ud, true);
    Click(ud, true);
    EXPECT_EQ(Codes(), (std::vector<UINT>{UDN_DELTAPOS, UDN_DELTAPOS}));
    EXPECT_EQ(first.iPos, 998);
    EXPECT_EQ(first.iDelta, 1);
    EXPECT_EQ(Text(edit), "1,000");
    // Two clicks log two messages each, a thumb position and then an end of scroll. Entries 2 and
    // 3 thus belong to the step from 999 to 1000.
    ASSERT_EQ(m_scrolls.size(), 4u);
    EXPECT_EQ(m_scrolls[2].msg, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(m_scrolls[2].code, SB_THUMBPOSITION);
    EXPECT_EQ(m_scrolls[2].pos, 1000);
    EXPECT_EQ(m_scrolls[3].code, SB_ENDSCROLL);

    // A cancelled step changes nothing; typed text becomes the position.
    m_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == UDN_DELTAPOS; };
    Click(ud, false);
    EXPECT_EQ(Text(edit), "1,000");
    m_answer = nullptr;
    SetWindowTextA(edit, "40");
    // The position was 1000, so a result of 39 shows that the control reads the edit's text before
    // it steps.
    Click(ud, false);
    EXPECT_EQ(Text(edit), "39");
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 39);
    SetWindowTextA(edit, "abc");
    BOOL error = FALSE;
    SendMessageA(ud, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error));
    EXPECT_TRUE(error);
    // The 16-bit query has no error pointer; a nonzero high word reports that the text was no
    // number.
    EXPECT_NE(HIWORD(SendMessageA(ud, UDM_GETPOS, 0, 0)), 0);
}

TEST_F(UpDownTest, RangesEndsWrapAndBase)
{
    HWND edit = Create("EDIT", 0, 10, 10, 80, 22, 10);
    HWND ud = Create(UPDOWN_CLASSA, UDS_SETBUDDYINT | UDS_WRAP | UDS_HORZ | UDS_NOTHOUSANDS, 100,
                     10, 30, 16, 11);
    SendMessageA(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    // The default range runs from 100 down to 0.
    EXPECT_EQ(SendMessageA(ud, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
    SendMessageA(ud, UDM_SETRANGE, 0, MAKELPARAM(3, 1)); // upper 3, lower 1
    SendMessageA(ud, UDM_SETPOS, 0, MAKELPARAM(3, 0));
    Click(ud, true); // past the upper end: round to the lower
    EXPECT_EQ(Text(edit), "1");
    Click(ud, false);
    EXPECT_EQ(Text(edit), "3");
    EXPECT_EQ(m_scrolls.front().msg, static_cast<UINT>(WM_HSCROLL));
    // UDM_SETPOS returns the position from before the call, here the 3 reached by wrapping. The 99
    // itself is cut to the upper limit.
    EXPECT_EQ(SendMessageA(ud, UDM_SETPOS, 0, MAKELPARAM(99, 0)), 3);
    EXPECT_EQ(LOWORD(SendMessageA(ud, UDM_GETPOS, 0, 0)), 3); // clamped

    // The wider range has to come first, or 12345 would be clamped to 3.
    SendMessageA(ud, UDM_SETRANGE32, 0, 100000);
    SendMessageA(ud, UDM_SETPOS32, 0, 12345);
    EXPECT_EQ(Text(edit), "12345"); // UDS_NOTHOUSANDS
    EXPECT_EQ(SendMessageA(ud, UDM_SETBASE, 16, 0), 10);
    // Base 7 is refused with 0 and base 16 stays in force: 3 * 4096 + 3 * 16 + 9 = 12345, shown as
    // 0x3039.
    EXPECT_EQ(SendMessageA(ud, UDM_SETBASE, 7, 0), 0);
    EXPECT_EQ(Text(edit), "0x3039");
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 12345);
}

TEST_F(UpDownTest, HoldingAnArrowRepeatsFasterWithTheAccelerations)
{
    HWND edit = Create("EDIT", 0, 10, 10, 80, 22, 10);
    HWND ud = Create(UPDOWN_CLASSA, UDS_SETBUDDYINT | UDS_ARROWKEYS, 100, 10, 16, 22, 11);
    SendMessageA(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageA(ud, UDM_SETRANGE32, 0, 1000);
    // Each entry pairs the seconds held with the step size: ones from the start, tens after one
    // second.
    const UDACCEL accel[] = {{0, 1}, {1, 10}};
    ASSERT_TRUE(SendMessageA(ud, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accel)));
    UDACCEL back[4]{};
    EXPECT_EQ(SendMessageA(ud, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(back)), 2);
    EXPECT_EQ(back[1].nInc, 10u);

    // The press itself steps from 0 to 1 before the clock moves. Repeats then come at 500, 600,
    // 700, 800 and 900 ms, giving 2 to 6, and the one at 1000 ms adds ten.
    platform::SendTestMouse(ud, platform::TestMouse::Press, TestButton::Left, 8, 4);
    Pump();
    EXPECT_EQ(Text(edit), "1");
    platform::AdvanceTestClock(500); // the first repeat
    Pump();
    EXPECT_EQ(Text(edit), "2");
    for (int k = 0; k < 4; ++k) { // then every 100 ms
        platform::AdvanceTestClock(100);
        Pump();
    }
    EXPECT_EQ(Text(edit), "6");
    platform::AdvanceTestClock(100);
    Pump();
    EXPECT_EQ(Text(edit), "16"); // a second in: steps of ten
    platform::SendTestMouse(ud, platform::TestMouse::Release, TestButton::Left, 8, 4);
    Pump();
    // A further second would bring many repeats if the release had not ended them.
    platform::AdvanceTestClock(1000);
    Pump();
    EXPECT_EQ(Text(edit), "16");

    // The arrow keys in the buddy step too.
    SetFocus(edit);
    platform::SendTestKeyStroke(edit, VK_DOWN);
    Pump();
    EXPECT_EQ(Text(edit), "15");
    DestroyWindow(ud);
    platform::SendTestKeyStroke(edit, VK_DOWN); // the buddy no longer answers to it
    Pump();
    EXPECT_EQ(Text(edit), "15");
}

} // namespace
