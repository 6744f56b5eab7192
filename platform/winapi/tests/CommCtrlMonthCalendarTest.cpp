/*
 * Drives a month calendar window through messages, simulated clicks and simulated keys, then
 * checks its selection, its hit tests and the notifications it sends. One fixture works on a
 * single month and finds the selected day by reading drawn pixels; the other lays out several
 * months and finds days by hit testing. Both hang a callback on m_answer that stores what each
 * selection notification carried, while Codes() and CountOf() report which notifications came.
 * Each test pumps messages after input and before it looks at results. Expected dates start from
 * 15 February 2024, in a leap year.
 */
#include "CommCtrlTest.h"

#include <cstdlib>
#include <tuple>

using commctrltest::CommCtrlTest;

namespace {

class MonthCalendarTest : public CommCtrlTest
{
protected:
    void SetUp() override
    {
        CommCtrlTest::SetUp();
        m_cal = Create(MONTHCAL_CLASSA, 0, 0, 0, 10, 10, 41);
        RECT need{};
        ASSERT_TRUE(SendMessageA(m_cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need)));
        // The least size comes back as a rectangle starting at zero, so right and bottom serve as
        // width and height.
        MoveWindow(m_cal, 10, 10, need.right, need.bottom, TRUE);
        SYSTEMTIME day = Date(2024, 2, 15);
        ASSERT_TRUE(SendMessageA(m_cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&day)));
        // Installed after the initial MCM_SETCURSEL, so m_days holds only notifications from the
        // test's own input. Both codes carry the same structure, which makes one cast do for
        // either.
        m_answer = [this](NMHDR* hdr) -> LRESULT {
            if (hdr->code == MCN_SELCHANGE || hdr->code == MCN_SELECT)
                m_days.push_back(reinterpret_cast<NMSELCHANGE*>(hdr)->stSelStart);
            return 0;
        };
        Pump();
    }
    // Does no checking, so tests can build impossible dates such as 29 February 2023. The weekday
    // stays 0.
    static SYSTEMTIME Date(int y, int m, int d)
    {
        SYSTEMTIME t{};
        t.wYear = static_cast<WORD>(y);
        t.wMonth = static_cast<WORD>(m);
        t.wDay = static_cast<WORD>(d);
        return t;
    }
    SYSTEMTIME Selected()
    {
        SYSTEMTIME t{};
        SendMessageA(m_cal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&t));
        return t;
    }
    /// The selected day's cell, found by its highlight.
    RECT SelectedCell()
    {
        RECT rc{};
        GetClientRect(m_cal, &rc);
        // Starts inside out, so the first matching row replaces every edge. If no row matches,
        // left stays greater than right, which callers can test for.
        RECT cell = {rc.right, rc.bottom, -1, -1};
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        // Rows of the title band may share the colour; a day's cell is narrow.
        for (int y = 0; y < rc.bottom; ++y) {
            // Only the outermost highlighted pixels of a row count, so digits drawn over the
            // highlight don't split the cell.
            int first = -1, last = -1;
            for (int x = 0; x < rc.right; ++x)
                if (platform::GetBackBufferPixel(m_cal, x, y) == highlight) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            // A day is about a seventh of the width, well under a quarter: at 140 pixels a cell of
            // 20 passes the limit of 35, while a band across the whole title does not.
            if (first < 0 || last - first > rc.right / 4)
                continue;
            cell = {std::min<LONG>(cell.left, first), std::min<LONG>(cell.top, y),
                    std::max<LONG>(cell.right, last + 1), std::max<LONG>(cell.bottom, y + 1)};
        }
        return cell;
    }

    HWND m_cal = nullptr;
    std::vector<SYSTEMTIME> m_days;
};

TEST_F(MonthCalendarTest, ClickingADaySelectsItAndTellsTheParent)
{
    const RECT cell = SelectedCell();
    ASSERT_LT(cell.left, cell.right);
    const int w = cell.right - cell.left;
    // One and a half cells from the left edge is the middle of the next cell. The 15th is a
    // Thursday, so the 16th lies beside it in the same week row.
    platform::SendTestClick(m_cal, platform::TestButton::Left, cell.left + w + w / 2,
                            (cell.top + cell.bottom) / 2);
    Pump();
    EXPECT_EQ(Codes(), (std::vector<UINT>{MCN_SELCHANGE, MCN_SELECT}));
    // One entry for the change and one for the choice, both carrying the new day.
    ASSERT_EQ(m_days.size(), 2u);
    EXPECT_EQ(m_days[0].wDay, 16);
    EXPECT_EQ(m_days[0].wDayOfWeek, 5); // a Friday
    EXPECT_EQ(Selected().wDay, 16);
    const RECT moved = SelectedCell();
    EXPECT_EQ(moved.left, cell.left + w);

    // Clicking the selected day again selects without a change.
    m_notes.clear();
    platform::SendTestClick(m_cal, platform::TestButton::Left, moved.left + 2, moved.top + 2);
    Pump();
    EXPECT_EQ(Codes(), (std::vector<UINT>{MCN_SELECT}));
}

TEST_F(MonthCalendarTest, KeysMoveTheSelectionAcrossMonthsWithinTheRange)
{
    SetFocus(m_cal);
    struct Step
    {
        int vk;
        int month;
        int day;
    };
    // Each step starts where the last one ended. Down adds a week (15, 22, 29), Right crosses into
    // 1 March, and Page Up goes back a month to 1 February. From 31 January, Page Down has no 31
    // February to land on and stops at the 29th.
    const Step steps[] = {{VK_DOWN, 2, 22}, {VK_DOWN, 2, 29}, {VK_RIGHT, 3, 1},
                          {VK_PRIOR, 2, 1}, {VK_LEFT, 1, 31}, {VK_NEXT, 2, 29}};
    for (const Step& s : steps) {
        platform::SendTestKeyStroke(m_cal, s.vk);
        Pump();
        EXPECT_EQ(Selected().wMonth, s.month) << s.vk;
        EXPECT_EQ(Selected().wDay, s.day) << s.vk;
    }
    EXPECT_EQ(CountOf(MCN_SELCHANGE), 6);
    // Keys change the selection but do not report a choice, unlike a click.
    EXPECT_EQ(CountOf(MCN_SELECT), 0);

    SYSTEMTIME range[2] = {Date(2024, 2, 10), Date(2024, 3, 5)};
    ASSERT_TRUE(
        SendMessageA(m_cal, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range)));
    platform::SendTestKeyStroke(m_cal, VK_NEXT); // 29 March is past the maximum
    Pump();
    EXPECT_EQ(Selected().wDay, 29);
    SYSTEMTIME outside = Date(2024, 4, 1);
    // A real date, refused because it is later than the maximum of 5 March.
    EXPECT_FALSE(SendMessageA(m_cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&outside)));
    SYSTEMTIME bad = Date(2023, 2, 29);
    EXPECT_FALSE(SendMessageA(m_cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_FALSE(SendMessageA(m_cal, MCM_GETCURSEL, 0, 0));
    SYSTEMTIME out[2]{};
    // The result says which limits are set, here both; the dates themselves go into out.
    EXPECT_EQ(SendMessageA(m_cal, MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(out)),
              GDTR_MIN | GDTR_MAX);
    EXPECT_EQ(out[0].wDay, 10);
}

class MonthsTest : public CommCtrlTest
{
protected:
    /// A calendar of cols by rows months, February 2024 first, the 15th selected.
    HWND Make(DWORD style, int cols, int rows)
    {
        MoveWindow(m_parent, 0, 0, 1000, 800, TRUE); // room for the months, so clicks reach them
        m_cal = Create(MONTHCAL_CLASSA, style, 0, 0, 10, 10, 42);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(SendMessageA(m_cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&m_one)));
        // Must follow the query above, as TodayLineHeight() subtracts from m_one.bottom. The today
        // line appears once below all rows: with a least height of 160 and a line of 20, a month
        // takes 140 and two rows need 300.
        m_monthH = m_one.bottom - TodayLineHeight();
        MoveWindow(m_cal, 0, 0, cols * m_one.right, rows * m_monthH + TodayLineHeight(), TRUE);
        SYSTEMTIME day = Date(2024, 2, 15);
        EXPECT_TRUE(SendMessageA(m_cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&day)));
        Pump();
        m_answer = [this](NMHDR* hdr) -> LRESULT {
            if (hdr->code == MCN_SELCHANGE || hdr->code == MCN_SELECT)
                m_ranges.push_back(*reinterpret_cast<NMSELCHANGE*>(hdr));
            return 0;
        };
        return m_cal;
    }
    int TodayLineHeight()
    {
        // The today line is one cell high: a calendar without it is that much shorter.
        HWND bare = Create(MONTHCAL_CLASSA, MCS_NOTODAY, 0, 0, 10, 10, 43);
        RECT rc{};
        SendMessageA(bare, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&rc));
        DestroyWindow(bare);
        return m_one.bottom - rc.bottom;
    }
    static SYSTEMTIME Date(int y, int m, int d)
    {
        SYSTEMTIME t{};
        t.wYear = static_cast<WORD>(y);
        t.wMonth = static_cast<WORD>(m);
        t.wDay = static_cast<WORD>(d);
        return t;
    }
    MCHITTESTINFO HitAt(int x, int y)
    {
        MCHITTESTINFO info{};
        info.cbSize = sizeof info;
        info.pt = {x, y};
        SendMessageA(m_cal, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
        return info;
    }
    /// Where a day of a month grid is drawn (its first point found), or (-1, -1).
    POINT Where(int y, int m, int d)
    {
        RECT rc{};
        GetClientRect(m_cal, &rc);
        // Scans in steps of four pixels, top row first, so a day narrower or lower than that could
        // be missed. The two pixels added on return move the point off the cell's edge.
        for (int py = 0; py < rc.bottom; py += 4)
            for (int px = 0; px < rc.right; px += 4) {
                const MCHITTESTINFO info = HitAt(px, py);
                // The whole mask is compared because MCHT_CALENDARDATE shares a bit with other
                // calendar areas. Days of the neighbouring months include these bits too, so 31
                // January is found in February's grid.
                if ((info.uHit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && info.st.wYear == y
                    && info.st.wMonth == m && info.st.wDay == d)
                    return {px + 2, py + 2};
            }
        return {-1, -1};
    }
    void Click(POINT pt)
    {
        platform::SendTestClick(m_cal, platform::TestButton::Left, pt.x, pt.y);
        Pump();
    }
    // Needs a calendar made with MCS_MULTISELECT; a single-selection one refuses the message and
    // the expectation fails.
    std::pair<SYSTEMTIME, SYSTEMTIME> Range()
    {
        SYSTEMTIME r[2] = {};
        EXPECT_TRUE(SendMessageA(m_cal, MCM_GETSELRANGE, 0, reinterpret_cast<LPARAM>(r)));
        return {r[0], r[1]};
    }

    HWND m_cal = nullptr;
    RECT m_one{};
    int m_monthH = 0;
    // Copies, since the notification's structure can't be relied on once the callback returns.
    std::vector<NMSELCHANGE> m_ranges;
};

TEST_F(MonthsTest, TwoMonthsSitSideBySideAndEachDayAppearsOnce)
{
    Make(0, 2, 1);
    RECT need{};
    SendMessageA(m_cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
    EXPECT_EQ(need.right, m_one.right); // the least size is still one month

    const POINT feb = Where(2024, 2, 15), mar = Where(2024, 3, 15);
    ASSERT_GE(feb.x, 0);
    ASSERT_GE(mar.x, 0);
    EXPECT_LT(feb.x, m_one.right);
    EXPECT_GE(mar.x, m_one.right);
    EXPECT_LT(std::abs(feb.y - mar.y), 4); // the same weekday row in both grids
    // March's first days belong to its own grid; February's leading days to the first one.
    EXPECT_GE(Where(2024, 3, 1).x, m_one.right);
    const POINT jan = Where(2024, 1, 31);
    EXPECT_TRUE(jan.x >= 0 && jan.x < m_one.right);
    // The days trailing March end in early April, so the 20th is not drawn and Where() gives -1.
    EXPECT_EQ(Where(2024, 4, 20).x, -1);

    // The buttons sit at the outer ends of the whole row of months, so the same spot in the first
    // month's title is plain background.
    EXPECT_EQ(HitAt(2 * m_one.right - 10, 8).uHit, static_cast<UINT>(MCHT_TITLEBTNNEXT));
    EXPECT_EQ(HitAt(m_one.right - 10, 8).uHit, static_cast<UINT>(MCHT_TITLEBK));
    EXPECT_EQ(HitAt(10, 8).uHit, static_cast<UINT>(MCHT_TITLEBTNPREV));

    // The next button turns both pages; the selection moves with them.
    Click({2 * m_one.right - 10, 8});
    SYSTEMTIME sel{};
    SendMessageA(m_cal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&sel));
    // A page is the number of months shown: two on from February is April, with May beside it.
    EXPECT_EQ(sel.wMonth, 4);
    const POINT apr = Where(2024, 4, 10);
    EXPECT_TRUE(apr.x >= 0 && apr.x < m_one.right);
    EXPECT_GE(Where(2024, 5, 10).x, m_one.right);
}

TEST_F(MonthsTest, FourMonthsFillTwoRows)
{
    Make(0, 2, 2);
    const POINT may = Where(2024, 5, 15);
    ASSERT_GE(may.x, 0);
    EXPECT_GE(may.x, m_one.right);
    EXPECT_GE(may.y, m_monthH);
    // Moving past the last month shown scrolls by the least: May becomes the last.
    SetFocus(m_cal);
    SYSTEMTIME day = Date(2024, 5, 31);
    SendMessageA(m_cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&day));
    // The page shows February to May. One day past 31 May is 1 June, so it moves on one month to
    // March to June, putting June in the lower row and March in the upper.
    platform::SendTestKeyStroke(m_cal, VK_RIGHT);
    Pump();
    EXPECT_GE(Where(2024, 6, 1).y, m_monthH);
    const POINT mar = Where(2024, 3, 10);
    EXPECT_TRUE(mar.y >= 0 && mar.y < m_monthH);
}

TEST_F(MonthsTest, ARangeIsChosenByShiftClickAndByDraggingAcrossTwoMonths)
{
    Make(MCS_MULTISELECT, 2, 1);
    EXPECT_EQ(SendMessageA(m_cal, MCM_GETMAXSELCOUNT, 0, 0), 7);
    ASSERT_TRUE(SendMessageA(m_cal, MCM_SETMAXSELCOUNT, 10, 0));

    Click(Where(2024, 2, 27));
    platform::SetTestKeyState(VK_SHIFT, true);
    Click(Where(2024, 3, 3));
    platform::SetTestKeyState(VK_SHIFT, false);
    auto [from, to] = Range();
    // Month and day packed into one number: 227 is 27 February and 303 is 3 March, a range of six
    // days.
    EXPECT_EQ(from.wMonth * 100 + from.wDay, 227);
    EXPECT_EQ(to.wMonth * 100 + to.wDay, 303);
    ASSERT_FALSE(m_ranges.empty());
    EXPECT_EQ(m_ranges.back().stSelEnd.wDay, 3);
    EXPECT_EQ(Codes().back(), static_cast<UINT>(MCN_SELECT));

    // Never more than the maximum count from where the range began.
    platform::SetTestKeyState(VK_SHIFT, true);
    Click(Where(2024, 3, 20));
    platform::SetTestKeyState(VK_SHIFT, false);
    std::tie(from, to) = Range();
    // The start stays at 27 February. Ten days from there are three in February and seven in
    // March, so the click on the 20th ends at 7 March.
    EXPECT_EQ(to.wMonth * 100 + to.wDay, 307);

    // Dragging: the range follows the mouse and is chosen when the button comes up.
    m_notes.clear();
    const POINT a = Where(2024, 3, 5), b = Where(2024, 3, 8);
    platform::SendTestMouse(m_cal, platform::TestMouse::Press, platform::TestButton::Left, a.x,
                            a.y);
    platform::SendTestMouse(m_cal, platform::TestMouse::Move, platform::TestButton::Left, b.x, b.y);
    Pump();
    // The press selects 5 March alone and the move stretches the range to the 8th, one change
    // each. No choice is reported before the release.
    EXPECT_EQ(Codes(), (std::vector<UINT>{MCN_SELCHANGE, MCN_SELCHANGE}));
    platform::SendTestMouse(m_cal, platform::TestMouse::Release, platform::TestButton::Left, b.x,
                            b.y);
    Pump();
    EXPECT_EQ(Codes().back(), static_cast<UINT>(MCN_SELECT));
    std::tie(from, to) = Range();
    EXPECT_EQ(from.wDay, 5);
    EXPECT_EQ(to.wDay, 8);
}

TEST_F(MonthsTest, SetSelRangeSortsAndRefusesWhatCannotBeSelected)
{
    Make(MCS_MULTISELECT, 1, 1);
    SYSTEMTIME r[2] = {Date(2024, 2, 12), Date(2024, 2, 10)};
    ASSERT_TRUE(SendMessageA(m_cal, MCM_SETSELRANGE, 0, reinterpret_cast<LPARAM>(r)));
    auto [from, to] = Range();
    EXPECT_EQ(from.wDay, 10);
    EXPECT_EQ(to.wDay, 12);

    const SYSTEMTIME tooLong[2] = {Date(2024, 2, 1), Date(2024, 2, 8)}; // 8 days, 7 allowed
    EXPECT_FALSE(SendMessageA(m_cal, MCM_SETSELRANGE, 0, reinterpret_cast<LPARAM>(tooLong)));
    const SYSTEMTIME bad[2] = {Date(2024, 2, 30), Date(2024, 3, 1)};
    EXPECT_FALSE(SendMessageA(m_cal, MCM_SETSELRANGE, 0, reinterpret_cast<LPARAM>(bad)));
    EXPECT_FALSE(SendMessageA(m_cal, MCM_SETMAXSELCOUNT, 0, 0));
    // The start is kept and the end pulled in, so 10 to 12 February becomes 10 to 11.
    ASSERT_TRUE(SendMessageA(m_cal, MCM_SETMAXSELCOUNT, 2, 0)); // shortens the range
    std::tie(from, to) = Range();
    EXPECT_EQ(to.wDay, 11);

    // Without MCS_MULTISELECT both range messages are refused, even for dates accepted above.
    HWND single = Create(MONTHCAL_CLASSA, 0, 0, 0, 200, 200, 44);
    EXPECT_FALSE(SendMessageA(single, MCM_SETSELRANGE, 0, reinterpret_cast<LPARAM>(r)));
    EXPECT_FALSE(SendMessageA(single, MCM_GETSELRANGE, 0, reinterpret_cast<LPARAM>(r)));
}

} // namespace
