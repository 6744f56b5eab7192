/*
 * Exercises the date and time picker by keyboard, mouse and messages, comparing its text, its
 * stored time and the change notices sent to its parent. A fixture makes a picker showing 31
 * January 2024, 23:59, gives it the focus and collects the changes in m_changes. A second fixture
 * builds on it for the drop-down calendar, where the order of the drop, change and close notices
 * matters too. Input is followed by pumping the messages, so the checks see the finished result.
 */
#include "CommCtrlTest.h"

#include <string>

using commctrltest::CommCtrlTest;

namespace {

class DateTimePickerTest : public CommCtrlTest
{
protected:
    // Starts at 31 January 23:59, where one step up wraps the day or the minute. A null format
    // keeps the picker's default. The recorder is installed after the date is set, so m_changes
    // holds only what the test causes, and it replaces any m_answer set before.
    HWND MakePicker(DWORD style, const char* format)
    {
        HWND dtp = Create(DATETIMEPICK_CLASSA, style, 10, 10, 200, 24, 31);
        if (format)
            SendMessageA(dtp, DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(format));
        SYSTEMTIME t = Date(2024, 1, 31);
        t.wHour = 23;
        t.wMinute = 59;
        EXPECT_TRUE(SendMessageA(dtp, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t)));
        m_answer = [this](NMHDR* hdr) -> LRESULT {
            if (hdr->code == DTN_DATETIMECHANGE)
                m_changes.push_back(*reinterpret_cast<NMDATETIMECHANGE*>(hdr));
            return 0;
        };
        SetFocus(dtp);
        Pump();
        return dtp;
    }
    // Leaves the time at midnight and checks nothing, so impossible dates reach the picker as they
    // are.
    static SYSTEMTIME Date(int y, int m, int d)
    {
        SYSTEMTIME t{};
        t.wYear = static_cast<WORD>(y);
        t.wMonth = static_cast<WORD>(m);
        t.wDay = static_cast<WORD>(d);
        return t;
    }
    static std::string Text(HWND h)
    {
        char buf[128] = "";
        GetWindowTextA(h, buf, sizeof buf);
        return buf;
    }
    void Key(HWND h, int vk)
    {
        platform::SendTestKeyStroke(h, vk);
        Pump();
    }

    std::vector<NMDATETIMECHANGE> m_changes;
};

TEST_F(DateTimePickerTest, KeyboardEditingTellsTheParentOfEachChange)
{
    // The quotes make the dots literal text; they are not fields, so Right goes from day to month
    // to year to hour.
    HWND dtp = MakePicker(0, "dd'.'MM'.'yyyy HH:mm");
    EXPECT_EQ(Text(dtp), "31.01.2024 23:59");
    Key(dtp, VK_UP); // the day wraps within its month
    EXPECT_EQ(Text(dtp), "01.01.2024 23:59");
    Key(dtp, VK_RIGHT);
    Key(dtp, VK_DOWN); // month 1 -> 12
    EXPECT_EQ(Text(dtp), "01.12.2024 23:59");
    Key(dtp, VK_RIGHT);
    // Typed digits replace the field from its left; the other fields stay as they were.
    platform::SendTestText(dtp, "1999");
    Pump();
    EXPECT_EQ(Text(dtp), "01.12.1999 23:59");
    Key(dtp, VK_RIGHT);
    platform::SendTestText(dtp, "07");
    Pump();
    EXPECT_EQ(Text(dtp), "01.12.1999 07:59");

    // Typing may report several changes for one field, so only a minimum is checked, then the
    // first and last entries.
    ASSERT_GE(m_changes.size(), 4u);
    EXPECT_EQ(m_changes[0].dwFlags, static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(m_changes[0].st.wDay, 1);
    EXPECT_EQ(m_changes.back().st.wHour, 7);
    EXPECT_EQ(m_changes.back().st.wYear, 1999);
    EXPECT_EQ(m_changes.back().st.wDayOfWeek, 3); // 1 December 1999 was a Wednesday

    SYSTEMTIME now{};
    EXPECT_EQ(SendMessageA(dtp, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now)), GDT_VALID);
    EXPECT_EQ(now.wMonth, 12);
    // Without a place to store the time the answer is GDT_ERROR, even though the picker has a
    // date.
    EXPECT_EQ(SendMessageA(dtp, DTM_GETSYSTEMTIME, 0, 0), GDT_ERROR);
}

TEST_F(DateTimePickerTest, TheRangeHoldsTheDateAndBadDatesAreRefused)
{
    HWND dtp = MakePicker(0, "yyyy-MM-dd");
    SYSTEMTIME range[2] = {Date(2024, 1, 10), Date(2024, 2, 5)};
    ASSERT_TRUE(
        SendMessageA(dtp, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range)));
    // 31 January lies inside the new range, so setting the range does not move it.
    EXPECT_EQ(Text(dtp), "2024-01-31");
    Key(dtp, VK_RIGHT);
    Key(dtp, VK_UP); // February 31st does not exist and is past the maximum
    EXPECT_EQ(Text(dtp), "2024-02-05");
    SYSTEMTIME early = Date(2023, 6, 1);
    // A real date outside the range is accepted but pulled to the nearest limit: 1 June 2023
    // becomes 10 January 2024.
    ASSERT_TRUE(SendMessageA(dtp, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&early)));
    EXPECT_EQ(Text(dtp), "2024-01-10");
    SYSTEMTIME out[2]{};
    // The answer tells which limits are set, not merely that the call worked.
    EXPECT_EQ(SendMessageA(dtp, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(out)),
              GDTR_MIN | GDTR_MAX);
    EXPECT_EQ(out[1].wMonth, 2);

    struct Bad
    {
        int y, m, d;
    };
    // Unlike a date out of range, an impossible one is refused outright: 2023 is no leap year,
    // there is no month 13, April has 30 days, and 1500 is before 1601, the first year of
    // SYSTEMTIME.
    for (const Bad& b : {Bad{2023, 2, 29}, Bad{2024, 13, 1}, Bad{2024, 4, 31}, Bad{1500, 1, 1}}) {
        SYSTEMTIME t = Date(b.y, b.m, b.d);
        EXPECT_FALSE(SendMessageA(dtp, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t)))
            << b.y << "-" << b.m << "-" << b.d;
    }
    EXPECT_FALSE(SendMessageA(dtp, DTM_SETSYSTEMTIME, GDT_NONE, 0)); // no check box
    EXPECT_EQ(Text(dtp), "2024-01-10");
}

TEST_F(DateTimePickerTest, TheCheckBoxOfShowNoneClearsTheDate)
{
    HWND dtp = MakePicker(DTS_SHOWNONE, "yyyy-MM-dd");
    m_changes.clear();
    // Space unticks the box, which is reported as one change carrying GDT_NONE instead of a date.
    Key(dtp, VK_SPACE);
    ASSERT_EQ(m_changes.size(), 1u);
    EXPECT_EQ(m_changes[0].dwFlags, static_cast<DWORD>(GDT_NONE));
    SYSTEMTIME t{};
    EXPECT_EQ(SendMessageA(dtp, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)), GDT_NONE);
    Key(dtp, VK_UP); // no date to step
    EXPECT_EQ(m_changes.size(), 1u);

    platform::SendTestClick(dtp, platform::TestButton::Left, 8, 12); // on the check box
    Pump();
    ASSERT_EQ(m_changes.size(), 2u);
    EXPECT_EQ(m_changes[1].dwFlags, static_cast<DWORD>(GDT_VALID));
    // Accepted here because the picker has a check box; the one without it refused the same
    // message.
    ASSERT_TRUE(SendMessageA(dtp, DTM_SETSYSTEMTIME, GDT_NONE, 0));
    EXPECT_EQ(SendMessageA(dtp, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)), GDT_NONE);
}

TEST_F(DateTimePickerTest, UpDownArrowsStepTheChosenFieldAndItIsDrawnSelected)
{
    HWND dtp = MakePicker(DTS_UPDOWN, "HH:mm");
    // Clicking the minutes chooses them; the upper arrow steps them round the hour.
    const int minutesX = 28; // past "23:"
    platform::SendTestClick(dtp, platform::TestButton::Left, minutesX, 12);
    Pump();
    RECT rc{};
    GetClientRect(dtp, &rc);
    // Near the right edge and close to the top, which is the upper of the two arrows.
    platform::SendTestClick(dtp, platform::TestButton::Left, rc.right - 4, 3);
    Pump();
    // 59 wraps to 00 without carrying into the hour, which stays 23.
    EXPECT_EQ(Text(dtp), "23:00");
    // Choosing a field is no change; only the arrow's step is reported.
    ASSERT_EQ(m_changes.size(), 1u);
    EXPECT_EQ(m_changes[0].st.wMinute, 0);
    bool highlighted = false;
    // Scans a stretch of the minutes, since a single pixel might fall on a digit instead of the
    // highlight behind it.
    for (int x = 20; x < 60; ++x)
        highlighted =
            highlighted || platform::GetBackBufferPixel(dtp, x, 12) == GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_TRUE(highlighted);
    EXPECT_NE(platform::GetBackBufferPixel(dtp, 5, 12), GetSysColor(COLOR_HIGHLIGHT));
}

// Gives the picker a check box and catches its calendar at the moment it drops down.
class DropDownTest : public DateTimePickerTest
{
protected:
    void SetUp() override
    {
        DateTimePickerTest::SetUp();
        m_dtp = MakePicker(DTS_SHOWNONE, "dd'.'MM'.'yyyy HH:mm"); // 31.01.2024 23:59
        // The parent dresses the calendar while it drops down: today is 20 January.
        m_answer = [this](NMHDR* hdr) -> LRESULT {
            // This handler replaces the one from MakePicker, so it has to record the changes
            // itself.
            if (hdr->code == DTN_DATETIMECHANGE)
                m_changes.push_back(*reinterpret_cast<NMDATETIMECHANGE*>(hdr));
            if (hdr->code == DTN_DROPDOWN) {
                // The calendar already exists when the parent hears of the drop, so it can be
                // adjusted there. A fixed "today" keeps the tests independent of the clock.
                m_calAtDrop = DateTime_GetMonthCal(m_dtp);
                SYSTEMTIME today = Date(2024, 1, 20);
                SendMessageA(m_calAtDrop, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&today));
            }
            return 0;
        };
    }
    HWND Calendar() { return DateTime_GetMonthCal(m_dtp); }
    void ClickButton()
    {
        RECT rc{};
        GetClientRect(m_dtp, &rc);
        platform::SendTestClick(m_dtp, platform::TestButton::Left, rc.right - 4, rc.bottom / 2);
        Pump();
    }
    // Also fails the test if the picker holds no date at the moment.
    SYSTEMTIME Chosen()
    {
        SYSTEMTIME t{};
        EXPECT_EQ(SendMessageA(m_dtp, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)),
                  GDT_VALID);
        return t;
    }

    HWND m_dtp = nullptr;
    HWND m_calAtDrop = nullptr;
};

TEST_F(DropDownTest, TheButtonDropsACalendarAndAClickedDayClosesIt)
{
    ClickButton();
    HWND cal = Calendar();
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(m_calAtDrop, cal);
    EXPECT_TRUE(IsWindowVisible(cal));
    EXPECT_EQ(GetFocus(), m_dtp); // the picker keeps the keyboard
    RECT pr{}, cr{};
    GetWindowRect(m_dtp, &pr);
    GetWindowRect(cal, &cr);
    // The calendar hangs directly under the picker, flush with its left edge.
    EXPECT_EQ(cr.top, pr.bottom);
    EXPECT_EQ(cr.left, pr.left);
    SYSTEMTIME shown{};
    SendMessageA(cal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(shown.wDay, 31);

    // "Today" at the calendar's foot is a day like any other.
    RECT client{};
    GetClientRect(cal, &client);
    POINT foot = {20, client.bottom - 5};
    ClientToScreen(cal, &foot);
    // The point was found in client coordinates, but the click is given relative to the window's
    // corner. Going through the screen accounts for a border between the two.
    platform::SendTestClick(cal, platform::TestButton::Left, foot.x - cr.left, foot.y - cr.top);
    Pump();
    // The change is reported before the close, and once only.
    EXPECT_EQ(Codes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}));
    ASSERT_EQ(m_changes.size(), 1u);
    EXPECT_EQ(m_changes[0].st.wDay, 20);
    EXPECT_EQ(m_changes[0].st.wHour, 23); // the time of day stays
    EXPECT_EQ(Text(m_dtp), "20.01.2024 23:59");
    EXPECT_EQ(Calendar(), nullptr);
    // Closing destroys the calendar rather than hiding it, so a handle kept from before is dead.
    EXPECT_FALSE(IsWindow(cal));
}

TEST_F(DropDownTest, KeysOpenMoveChooseAndEscapeCancels)
{
    Key(m_dtp, VK_F4);
    ASSERT_NE(Calendar(), nullptr);
    // Left goes from 31 to 30, and Up from 30 to 23, the day Return then chooses.
    Key(m_dtp, VK_LEFT);
    Key(m_dtp, VK_UP);              // a week back
    EXPECT_TRUE(m_changes.empty()); // moving in the calendar is no choice yet
    Key(m_dtp, VK_RETURN);
    EXPECT_EQ(Calendar(), nullptr);
    EXPECT_EQ(Chosen().wDay, 23);
    EXPECT_EQ(Codes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}));

    m_notes.clear();
    // Alt with Down opens the calendar. Alt is let go before the next Down, which should move
    // within it.
    platform::SetTestKeyState(VK_MENU, true);
    Key(m_dtp, VK_DOWN);
    platform::SetTestKeyState(VK_MENU, false);
    ASSERT_NE(Calendar(), nullptr);
    Key(m_dtp, VK_DOWN);
    // Down had moved on from 23, but Escape drops that move: no change is sent and the picker
    // keeps 23.
    Key(m_dtp, VK_ESCAPE);
    EXPECT_EQ(Calendar(), nullptr);
    EXPECT_EQ(Chosen().wDay, 23);
    EXPECT_EQ(Codes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));
}

TEST_F(DropDownTest, AClickElsewhereCancelsAndChoosingADayTicksTheNoneBox)
{
    ASSERT_TRUE(SendMessageA(m_dtp, DTM_SETSYSTEMTIME, GDT_NONE, 0));
    ClickButton();
    ASSERT_NE(Calendar(), nullptr);
    platform::SendTestClick(m_parent, platform::TestButton::Left, 300, 250);
    Pump();
    EXPECT_EQ(Calendar(), nullptr);
    EXPECT_EQ(Codes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));
    SYSTEMTIME t{};
    // Cancelling keeps the picker without a date, as it was before the drop.
    EXPECT_EQ(SendMessageA(m_dtp, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)), GDT_NONE);

    m_notes.clear();
    ClickButton();
    Key(m_dtp, VK_RETURN); // the same day as before, but now a date
    ASSERT_EQ(m_changes.size(), 1u);
    EXPECT_EQ(m_changes[0].dwFlags, static_cast<DWORD>(GDT_VALID));
    // The picker remembered the 31st while it had no date, and the calendar opened on it.
    EXPECT_EQ(Chosen().wDay, 31);
}

TEST_F(DropDownTest, UpDownPickersHaveNoCalendar)
{
    // A second picker beside the fixture's own; its arrows take the place of the drop-down button,
    // so F4 must open nothing.
    HWND spin = MakePicker(DTS_UPDOWN, nullptr);
    Key(spin, VK_F4);
    EXPECT_EQ(DateTime_GetMonthCal(spin), nullptr);
}

} // namespace
