/*
 * Tests the calendar dialog from the inside out: the parsing and checking of typed times, then the
 * month grid driven by real mouse and command messages, then the whole dialog with its import and
 * export files. The calendars live in an undo table, which lets the tests see whether an edit
 * reached the project. The dialog shows the project's calendar until a first edit makes a working
 * copy; OK writes that copy back and Cancel drops it. Edits also rebuild the grid and empty its
 * selection, so the tests select again before the next edit.
 */
#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "document/MindMapCreator.h"
#include "res/TasksRes.h"
#include "tasks/CalendarDaysDlg.h"
#include "tasks/CalendarDlg.h"

#include <NdBase/Calendar.h>
#include <NdBase/WeekDay.h>
#include <NdBase/WorkingTime.h>
#include <Vault/UndoManager.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Time = CCalendarDlg::Time;
using Periods = CCalendarDlg::Periods;

// An empty text is valid and means no time, held as -1 for hour and minute. 24:00 is accepted as
// the end of a day, while 24:30 is not.
TEST(CalendarPeriods, TimesParseAsTimesOfDayOnly)
{
    const struct
    {
        const char* text;
        bool valid;
        int hour;
        int minute;
        const char* shown;
    } cases[] = {
        {"", true, -1, -1, ""},
        {"8:5", true, 8, 5, "08:05"},
        {"08:30", true, 8, 30, "08:30"},
        {"8", true, 8, 0, "08:00"},
        {"00:00", true, 0, 0, "00:00"},
        {"24:00", true, 24, 0, "24:00"},
        {"8.30", false, -1, -1, ""}, // the point is no separator
        {"8 30", false, -1, -1, ""},
        {"-1:00", false, -1, -1, ""},
        {"abc", false, -1, -1, ""},
        // No other time of day is made of an hour or a minute out of range.
        {"25:00", false, -1, -1, ""},
        {"8:75", false, -1, -1, ""},
        {"24:30", false, -1, -1, ""},
    };
    for (const auto& c : cases) {
        // The start value 3:03 matches no row, so a parse that reports success without writing the
        // time is caught.
        Time time{3, 3};
        EXPECT_EQ(CCalendarDlg::ParseTime(c.text, time), c.valid) << c.text;
        if (!c.valid)
            continue;
        EXPECT_EQ(time.hour, c.hour) << c.text;
        EXPECT_EQ(time.minute, c.minute) << c.text;
        EXPECT_EQ(CCalendarDlg::FormatTime(time), c.shown) << c.text;
    }
}

// Takes the texts as from, to, from, to. They must come in pairs, because the end is read after an
// inner step that does not test for the end of the list.
Periods MakePeriods(std::initializer_list<const char*> texts)
{
    Periods periods;
    size_t i = 0;
    for (auto it = texts.begin(); it != texts.end(); ++it, ++i) {
        // Both counters move twice in a round, so i is even here and i / 2 is the period: the
        // third text, "13:00" of the standard day, has i = 2 and goes to periods[1].from. An empty
        // text stores -1, which is how the tables below leave a period open.
        CCalendarDlg::ParseTime(*it, periods[i / 2].from);
        ++it;
        CCalendarDlg::ParseTime(*it, periods[i / 2].to);
        ++i;
    }
    return periods;
}

// A period must end after it starts and start no earlier than the one before it ends. An end of
// 00:00 counts as hour 0 and not as 24, so 13:00 to 00:00 is refused. An empty period in the
// middle is skipped.
TEST(CalendarPeriods, PeriodsFollowEachOther)
{
    const struct
    {
        Periods periods;
        bool valid;
        const char* what;
    } cases[] = {
        {MakePeriods({}), true, "none"},
        {MakePeriods({"08:00", "12:00", "13:00", "17:00"}), true, "standard day"},
        {MakePeriods({"08:00", "12:00", "11:00", "17:00"}), false, "overlap"},
        {MakePeriods({"13:00", "00:00"}), false, "ends at midnight"},
        {MakePeriods({"12:00", "08:00"}), false, "reversed"},
        {MakePeriods({"08:00", ""}), false, "no end"},
        {MakePeriods({"00:00", "08:00"}), true, "from midnight is not checked"},
        {MakePeriods({"08:00", "12:00", "", "", "13:00", "17:00"}), true, "gap"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCalendarDlg::ValidatePeriods(c.periods), c.valid) << c.what;
}

/// Calendars in a document-like table that records undo states.
class CalendarGridTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app.SetRegistryKey("Tarnvale");
        m_app.SetAppRegEntry("Nodara 2.0 QX");
        m_hPrevious = AfxGetResourceHandle();
        // Dialog templates and other resources are to be found in the test program itself;
        // TearDown puts the earlier handle back.
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        ASSERT_TRUE(m_holder.CreateEx(0, AfxRegisterWndClass(0), "holder", WS_POPUP, 0, 0, 400, 300,
                                      nullptr, nullptr));
        // Both calendars start out alike, so a cell that differs from the default does so through
        // a change the test made.
        m_pCalendar = NewCalendar();
        m_pDefault = NewCalendar();
    }
    void TearDown() override
    {
        // Windows go before the objects they may show. The calendars and days came from the table
        // and are not deleted one by one.
        m_holder.DestroyWindow();
        m_table.Clear();
        AfxSetResourceHandle(m_hPrevious);
        ProfileTest::TearDown();
    }
    CCalendar* NewCalendar()
    {
        auto* pCalendar = m_table.CreateTypedObject<CCalendar>("CCalendar");
        pCalendar->CreateCalendar("Standard", nullptr);
        return pCalendar;
    }
    // Adds a day with its own hours, given as whole hours: {{9, 12}} is 9:00 to 12:00. Without
    // hours the day has no working time and so is a day off, whatever its weekday says.
    CWeekDay* Exception(CCalendar* pCalendar, int year, int month, int day,
                        std::initializer_list<std::pair<int, int>> hours = {})
    {
        auto* pDay = m_table.CreateTypedObject<CWeekDay>("CWeekDay");
        pDay->SetTime(CTimeTask(year, month, day, 0, 0, 0).GetTime());
        for (const auto& [from, to] : hours)
            pDay->AddWorkingTime(from, 0, to, 0);
        EXPECT_TRUE(pCalendar->AddDay(pDay));
        return pDay;
    }
    void Click(CCalendarDaysDlg& grid, const CCalendarDayCell* pCell, UINT nFlags = 0)
    {
        // Three pixels in from the corner is inside the cell. The button flag is on the press
        // alone, as Windows reports it, while Shift or Ctrl is held for both messages.
        const LPARAM at = MAKELPARAM(pCell->x + 3, pCell->y + 3);
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | nFlags, at);
        grid.SendMessage(WM_LBUTTONUP, nFlags, at);
    }
    void Click(CCalendarDaysDlg& grid, const std::unique_ptr<CCalendarDayCell>& pCell,
               UINT nFlags = 0)
    {
        Click(grid, pCell.get(), nFlags);
    }
    /// The day cell of the displayed grid that shows the date.
    static CCalendarDayCell* Day(CCalendarDaysDlg& grid, int month, int day)
    {
        // Headers are passed over because they carry day numbers too. Grey days keep their own
        // month, so month 11, day 30 is found in the grid of December. The year is not compared.
        for (const auto& pCell : grid.GetCells())
            if (!pCell->IsHeader() && pCell->month == month && pCell->day == day)
                return pCell.get();
        return nullptr;
    }
    // Gives one character for each cell, the seven headers first: S is selected and highlighted, s
    // selected, h highlighted, and a point neither.
    static std::string Marks(CCalendarDaysDlg& grid)
    {
        std::string marks;
        for (const auto& pCell : grid.GetCells())
            marks += pCell->selected ? (pCell->highlighted ? 'S' : 's')
                                     : (pCell->highlighted ? 'h' : '.');
        return marks;
    }
    std::string KeepPath(const char* name) const
    {
        // Images go to the folder named by the variable if it is set, so that they can be looked
        // at after the run, and otherwise to the test's own folder.
        const char* pszKeep = std::getenv("NODARA_KEEP_IMAGES");
        return ((pszKeep ? std::filesystem::path(pszKeep) : m_dir) / name).string();
    }

    CMindMapApp m_app;
    CMindMapCreator m_creator;
    // Declared after the creator it points to, so it is built later and destroyed earlier.
    CUndoManager m_table{&m_creator};
    CWnd m_holder;
    HINSTANCE m_hPrevious = nullptr;
    CCalendar* m_pCalendar = nullptr;
    CCalendar* m_pDefault = nullptr;
};

TEST_F(CalendarGridTest, MonthsStartOnTheirWeekdayColumn)
{
    // The cells are computed without a window, so this test never creates one.
    CCalendarDaysDlg grid;
    grid.SetMonth(CTimeTask(2026, 6, 17, 10, 0, 0)); // 1 June 2026 is a Monday
    grid.SetCalendars(m_pCalendar, m_pDefault);
    const auto& cells = grid.GetCells();
    // Seven weekday headers are followed by six full weeks, whatever the length of the month.
    ASSERT_EQ(cells.size(), 7u + 42u);
    // The given day, here the 17th, is dropped: the grid keeps the first of the month.
    EXPECT_EQ(grid.GetMonth().GetDayOfMonth(), 1);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(cells[i]->weekday, i);
        EXPECT_EQ(cells[i]->width, 27);
        EXPECT_EQ(cells[i]->height, 19);
        EXPECT_EQ(cells[i]->y, 39);
        EXPECT_EQ(cells[i]->day, 1 + i); // the first week shown
    }
    EXPECT_EQ(cells[7]->day, 1);
    EXPECT_EQ(cells[7]->month, 6);
    EXPECT_FALSE(cells[7]->otherMonth);
    EXPECT_EQ(cells[7]->x, 2);
    EXPECT_EQ(cells[7]->y, 60);
    // Columns are 27 wide with a gap of 2, so they start at 2, 31, 60 and so on. Rows of days are
    // 29 apart: the first is at 60, the second at 89.
    EXPECT_EQ(cells[8]->x, 2 * 2 + 27);
    EXPECT_EQ(cells[14]->y, 60 + 29);

    // 1 March 2026 is a Sunday: six grey February days come first.
    Exception(m_pCalendar, 2026, 2, 24); // a Tuesday off
    grid.SetMonth(CTimeTask(2026, 3, 1, 0, 0, 0));
    for (int i = 0; i < 6; ++i) {
        const CCalendarDayCell& cell = *grid.GetCells()[7 + i];
        EXPECT_TRUE(cell.otherMonth);
        EXPECT_EQ(cell.month, 2);
        EXPECT_EQ(cell.day, 23 + i);
        // The six days run from Monday 23 to Saturday 28 February. The 24th is off by its
        // exception and the 28th by its weekday; the Saturday is off in the default calendar as
        // well, so only the 24th differs from it.
        EXPECT_EQ(cell.working, cell.day != 24 && cell.day < 28) << cell.day;
        EXPECT_EQ(cell.sameAsDefault, cell.day != 24) << cell.day;
    }
    EXPECT_EQ(grid.GetCells()[13]->day, 1);
    EXPECT_FALSE(grid.GetCells()[13]->otherMonth);
    EXPECT_FALSE(grid.GetCells()[13]->working); // Sunday

    m_pCalendar->GetDefaultDay(DT_WEDNESDAY)->AddWorkingTime(18, 0, 20, 0);
    // The cells hold results worked out earlier, so a change made directly in the calendar shows
    // after a rebuild. The DT_ weekday values serve as indexes of the header cells.
    grid.BuildCells();
    EXPECT_FALSE(grid.GetCells()[DT_WEDNESDAY]->sameAsDefault);
    EXPECT_TRUE(grid.GetCells()[DT_MONDAY]->sameAsDefault);
}

TEST_F(CalendarGridTest, MouseSelectsDaysAndColumns)
{
    CCalendarDaysDlg grid;
    grid.SetMonth(CTimeTask(2026, 6, 1, 0, 0, 0));
    grid.SetCalendars(m_pCalendar, m_pDefault);
    ASSERT_TRUE(grid.Create(&m_holder, CPoint(0, 0)));
    // 1 June 2026 is a Monday, so cells[7 + n] is June n + 1. Clicking changes the marks of these
    // cells but does not replace them.
    const auto& cells = grid.GetCells();
    const std::string none(49, '.');

    Click(grid, cells[7 + 2]); // 3 June
    // Cell 9 is 3 June: seven headers and two days stand before it, and 39 cells follow.
    EXPECT_EQ(Marks(grid), std::string(9, '.') + "S" + std::string(39, '.'));
    Click(grid, cells[7 + 4], MK_SHIFT); // to 5 June
    EXPECT_EQ(Marks(grid), std::string(9, '.') + "SSS" + std::string(37, '.'));
    Click(grid, cells[7 + 10], MK_CONTROL); // 11 June added
    EXPECT_EQ(grid.GetSelectedCells().size(), 4u);
    Click(grid, cells[7 + 10], MK_CONTROL); // and taken off again
    EXPECT_EQ(grid.GetSelectedCells().size(), 3u);

    // A Ctrl-click on the anchor clears it: the next Shift-click starts a new anchor and
    // keeps what is marked.
    Click(grid, cells[7 + 2], MK_CONTROL);
    EXPECT_FALSE(cells[7 + 2]->selected);
    Click(grid, cells[7 + 20], MK_SHIFT);
    // These are 4 and 5 June, left from the first range, and the new anchor 21 June.
    EXPECT_EQ(grid.GetSelectedCells().size(), 3u);
    Click(grid, cells[7 + 18], MK_SHIFT); // anchor 21 June back to 19 June
    // The range from 19 to 21 June replaces the earlier marks. The count is three both before and
    // after, so the next two lines check which days they are.
    EXPECT_EQ(grid.GetSelectedCells().size(), 3u);
    EXPECT_TRUE(cells[7 + 18]->selected && cells[7 + 19]->selected && cells[7 + 20]->selected);
    EXPECT_FALSE(cells[7 + 3]->selected);

    // A weekday header selects itself and lights its whole column.
    Click(grid, cells[DT_TUESDAY]);
    ASSERT_EQ(grid.GetSelectedCells().size(), 1u);
    EXPECT_EQ(grid.GetSelectedCells()[0]->weekday, DT_TUESDAY);
    // Tuesday is the second column, hence + 1 in each of the six weeks; + 2 is the Wednesday
    // beside it, which must stay dark. The days are lit but not selected, so an edit would go to
    // the weekday and not to its dates.
    for (int r = 0; r < 6; ++r) {
        EXPECT_TRUE(cells[7 + 7 * r + 1]->highlighted);
        EXPECT_FALSE(cells[7 + 7 * r + 1]->selected);
        EXPECT_FALSE(cells[7 + 7 * r + 2]->highlighted);
    }
    // Dragging marks the range from the anchor.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cells[7]->x + 3, cells[7]->y + 3));
    grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON,
                     MAKELPARAM(cells[7 + 8]->x + 3, cells[7 + 8]->y + 3));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(cells[7 + 8]->x + 3, cells[7 + 8]->y + 3));
    // From 1 to 9 June, both ends included. The header selected before is gone, or there would be
    // ten.
    EXPECT_EQ(grid.GetSelectedCells().size(), 9u);
    // A click beside every cell clears nothing.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(204, 100));
    // The last column starts at 2 + 6 * 29 = 176 and is 27 wide, so x = 204 lies just to the right
    // of it.
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(204, 100));
    EXPECT_EQ(grid.GetSelectedCells().size(), 9u);
    grid.DestroyWindow();
}

TEST_F(CalendarGridTest, ArrowsAndTheYearSpinMoveTheMonth)
{
    CCalendarDaysDlg grid;
    grid.SetMonth(CTimeTask(2026, 1, 9, 0, 0, 0));
    grid.SetCalendars(m_pCalendar, m_pDefault);
    ASSERT_TRUE(grid.Create(&m_holder, CPoint(0, 0)));
    const CPoint left = grid.GetLeftArrow().CenterPoint();
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(left.x, left.y));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(left.x, left.y));
    // Going left from January must also step the year back; going right from December brings it
    // forward again, which the check for 2026 below confirms.
    EXPECT_EQ(grid.GetMonth().GetYear(), 2025);
    EXPECT_EQ(grid.GetMonth().GetMonth(), 12);
    const CPoint right = grid.GetRightArrow().CenterPoint();
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(right.x, right.y));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(right.x, right.y));
    EXPECT_EQ(grid.GetMonth().GetMonth(), 1);
    // Month commands count from zero, so + 6 is July.
    grid.SendMessage(WM_COMMAND, ID_CALDAYS_MONTH_FIRST + 6);
    EXPECT_EQ(grid.GetMonth().GetMonth(), 7);
    EXPECT_EQ(grid.GetMonth().GetYear(), 2026);

    // The year is taken from the typed text and then moved against the sign of the delta: 2026
    // with -1 gives 2027. The result is kept from 1980 to 2050, so 3500 becomes 2050 even with a
    // delta of 0. As a text is typed anew for each step, no step depends on the one before.
    const struct
    {
        const char* typed;
        int delta;
        int year;
    } steps[] = {{"2026", -1, 2027}, {"2050", -1, 2050}, {"1980", 1, 1980}, {"3500", 0, 2050}};
    for (const auto& step : steps) {
        grid.SetDlgItemText(IDC_CALDAYS_YEAR, step.typed);
        NMUPDOWN notice{};
        notice.hdr.hwndFrom = grid.GetDlgItem(IDC_CALDAYS_YEAR_SPIN)->GetSafeHwnd();
        notice.hdr.idFrom = IDC_CALDAYS_YEAR_SPIN;
        notice.hdr.code = UDN_DELTAPOS;
        notice.iDelta = step.delta;
        grid.SendMessage(WM_NOTIFY, IDC_CALDAYS_YEAR_SPIN, reinterpret_cast<LPARAM>(&notice));
        EXPECT_EQ(grid.GetMonth().GetYear(), step.year) << step.typed;
        EXPECT_EQ(grid.GetMonth().GetMonth(), 7);
    }
    grid.DestroyWindow();
}

TEST_F(CalendarGridTest, TheGridIsDrawnForAPerson)
{
    Exception(m_pCalendar, 2026, 12, 24);
    Exception(m_pCalendar, 2026, 12, 25);
    Exception(m_pCalendar, 2026, 12, 26, {{9, 12}}); // a working Saturday
    CCalendarDaysDlg grid;
    grid.SetMonth(CTimeTask(2026, 12, 1, 0, 0, 0));
    grid.SetCalendars(m_pCalendar, m_pDefault);
    ASSERT_TRUE(grid.Create(&m_holder, CPoint(0, 0)));
    m_holder.ShowWindow(SW_SHOWNOACTIVATE);
    // Monday to Friday of the week before the holidays is selected, which leaves the cell of the
    // 25th unmarked for the colour checks.
    Click(grid, Day(grid, 12, 14));
    Click(grid, Day(grid, 12, 18), MK_SHIFT);
    Gdiplus::Bitmap* pBitmap = grid.GetBitmap();
    Gdiplus::Color colour;
    const CCalendarDayCell* pHoliday = Day(grid, 12, 25);
    // A point near the lower left corner gives the background; the upper right corner, read next,
    // holds the mark.
    pBitmap->GetPixel(pHoliday->x + 4, pHoliday->y + pHoliday->height - 4, &colour);
    EXPECT_EQ(colour.GetValue(), 0xFFCED3D6u);
    pBitmap->GetPixel(pHoliday->x + pHoliday->width - 5, pHoliday->y + 4, &colour);
    EXPECT_EQ(colour.GetValue(), 0xFFFF0000u); // the non-default mark
    // 1 December 2026 is a Tuesday, so the grid opens with Monday 30 November, a grey day that is
    // still a working day.
    const CCalendarDayCell* pOther = Day(grid, 11, 30);
    EXPECT_TRUE(pOther->otherMonth && pOther->working);
    grid.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    platform::PumpMessages();
    EXPECT_TRUE(platform::SaveWindowImage(m_holder.m_hWnd, KeepPath("calendar-grid.png").c_str()));
    grid.DestroyWindow();
}

/// The dialog over a project calendar in the table.
class CalendarDialogTest : public CalendarGridTest
{
protected:
    void Type(CCalendarDlg& dialog, UINT nID, const char* text)
    {
        CWnd* pBox = dialog.GetDlgItem(static_cast<int>(nID));
        // The box gets the focus before its text changes, as it would with a person typing. The
        // tests then call CommitEditedTimes to have the texts applied.
        pBox->SetFocus();
        pBox->SetWindowText(text);
    }
    // The first click replaces the selection and the later ones add to it with Ctrl. A cell must
    // not be listed twice, since a second Ctrl-click takes it off again. An empty list leaves the
    // selection as it is.
    void Select(CCalendarDlg& dialog, std::initializer_list<CCalendarDayCell*> cells)
    {
        bool bFirst = true;
        for (CCalendarDayCell* pCell : cells) {
            Click(dialog.GetGrid(), pCell, bFirst ? 0 : MK_CONTROL);
            bFirst = false;
        }
    }
    // Writes the periods in decimal hours with a blank after each: 8:05 is 29100 seconds, and
    // 29100 / 3600 prints as 8.08333. A day off gives an empty string.
    static std::string Hours(CWeekDay* pDay)
    {
        std::string hours;
        for (CWorkingTime* pPeriod : pDay->GetWorkingTimes()) {
            CString text;
            text.Format("%g-%g ", pPeriod->GetStartTime().GetTime() / 3600,
                        pPeriod->GetEndTime().GetTime() / 3600);
            hours += text.GetString();
        }
        return hours;
    }
    static CCalendarDayCell* Header(CCalendarDlg& dialog, int weekday)
    {
        return dialog.GetGrid().GetCells()[weekday].get();
    }
    /// The grid on December 2026.
    void ShowDecember(CCalendarDlg& dialog)
    {
        dialog.GetGrid().SendMessage(WM_COMMAND, ID_CALDAYS_MONTH_FIRST + 11);
        // The dialog may open on another year, while the dates in these tests are in December
        // 2026. The notice keeps a delta of 0, so the year typed into the box is taken as it is.
        const int nYear = dialog.GetGrid().GetMonth().GetYear();
        if (nYear != 2026) {
            dialog.GetGrid().SetDlgItemText(IDC_CALDAYS_YEAR, "2026");
            NMUPDOWN notice{};
            notice.hdr.code = UDN_DELTAPOS;
            notice.hdr.idFrom = IDC_CALDAYS_YEAR_SPIN;
            dialog.GetGrid().SendMessage(WM_NOTIFY, IDC_CALDAYS_YEAR_SPIN,
                                         reinterpret_cast<LPARAM>(&notice));
        }
    }
};

TEST_F(CalendarDialogTest, TypedPeriodsEditTheSelectedDaysAndWeekdays)
{
    // Recording is on from the start, so that a stray undo step from the dialog's scratch work
    // would show up further down.
    m_table.EnableUndo(true);
    CCalendarDlg dialog(m_pCalendar, &m_holder);
    ASSERT_TRUE(dialog.Create());
    ShowDecember(dialog);
    CCalendarDaysDlg& grid = dialog.GetGrid();

    // A weekday header edits that weekday's template.
    Select(dialog, {Header(dialog, DT_SATURDAY)});
    // The period boxes open once something is selected.
    EXPECT_TRUE(dialog.GetDlgItem(IDC_CAL_FROM1)->IsWindowEnabled());
    Type(dialog, IDC_CAL_FROM1, "8:5");
    Type(dialog, IDC_CAL_TO1, "12");
    ASSERT_TRUE(dialog.CommitEditedTimes());
    CCalendar* pWorking = dialog.GetWorkingCopy();
    ASSERT_NE(pWorking, nullptr);
    ASSERT_NE(pWorking, m_pCalendar);
    EXPECT_EQ(Hours(pWorking->GetDefaultDay(DT_SATURDAY)), "8.08333-12 ");
    // Committing emptied the selection, so the header is clicked again to load the boxes from the
    // stored day.
    Select(dialog, {Header(dialog, DT_SATURDAY)});
    CString text;
    dialog.GetDlgItemText(IDC_CAL_FROM1, text);
    EXPECT_EQ(text, "08:05") << "the boxes show the day as stored";

    // A day that follows its weekday gets an exception; the template stays.
    Select(dialog, {Day(grid, 12, 24), Day(grid, 12, 31)});
    Type(dialog, IDC_CAL_FROM1, "08:00");
    Type(dialog, IDC_CAL_TO1, "12:00");
    // Both days are Thursdays and show 8-12 and 13-17. Emptying the second pair removes the
    // afternoon; leaving it alone would keep it.
    Type(dialog, IDC_CAL_FROM2, "");
    Type(dialog, IDC_CAL_TO2, "");
    ASSERT_TRUE(dialog.CommitEditedTimes());
    // For a date with an exception GetDay gives that exception and not the weekday's template,
    // which the type confirms.
    CWeekDay* pEve = pWorking->GetDay(CTimeTask(2026, 12, 24, 0, 0, 0));
    EXPECT_EQ(pEve->GetDayType(), DT_EXCEPTION);
    EXPECT_EQ(Hours(pEve), "8-12 ");
    EXPECT_EQ(Hours(pWorking->GetDefaultDay(DT_THURSDAY)), "8-12 13-17 ");
    EXPECT_FALSE(Day(grid, 12, 24)->sameAsDefault);

    // Invalid texts or periods out of order apply nothing. (Applying rebuilt the grid, which
    // leaves nothing selected.)
    EXPECT_TRUE(grid.GetSelectedCells().empty());
    Select(dialog, {Day(grid, 12, 24)});
    for (const auto& [from, to] :
         {std::pair{"25:00", "26:00"}, std::pair{"8.30", "12:00"}, std::pair{"13:00", "00:00"}}) {
        // Cleared for each pair, so the comparison below proves that a refused commit gives
        // exactly one message. The first two pairs fail as texts; the third has readable times but
        // ends before it starts.
        m_messages.clear();
        Type(dialog, IDC_CAL_FROM1, from);
        Type(dialog, IDC_CAL_TO1, to);
        EXPECT_FALSE(dialog.CommitEditedTimes()) << from;
        EXPECT_EQ(m_messages, std::vector<std::string>{"Please insert valid times."});
        EXPECT_EQ(Hours(pEve), "8-12 ");
        dialog.GetDlgItemText(IDC_CAL_FROM1, text);
        EXPECT_EQ(text, "08:00") << "reloaded from the day";
    }

    // Nothing reaches the project until OK, and the scratch work records no undo step.
    EXPECT_EQ(m_pCalendar->GetExceptionsDays().size(), 0u);
    EXPECT_FALSE(m_table.HasPendingChanges());
    dialog.SendMessage(WM_COMMAND, IDOK);
    // The exceptions of 24 and 31 December arrive together with the Saturday template.
    EXPECT_EQ(m_pCalendar->GetExceptionsDays().size(), 2u);
    EXPECT_EQ(Hours(m_pCalendar->GetDefaultDay(DT_SATURDAY)), "8.08333-12 ");
    dialog.DestroyWindow();
}

TEST_F(CalendarDialogTest, ClearAndDefaultsResetTheSelection)
{
    Exception(m_pCalendar, 2026, 12, 25);
    CCalendarDlg dialog(m_pCalendar, &m_holder);
    ASSERT_TRUE(dialog.Create());
    ShowDecember(dialog);
    CCalendarDaysDlg& grid = dialog.GetGrid();
    auto* pCheck = static_cast<CButton*>(dialog.GetDlgItem(IDC_CAL_SET_DEFAULT));
    EXPECT_FALSE(pCheck->IsWindowEnabled());

    Select(dialog, {Day(grid, 12, 14)});
    // A Monday without an exception follows the default, so the box is checked, and disabled
    // because there is nothing to reset.
    EXPECT_EQ(pCheck->GetCheck(), BST_CHECKED);
    EXPECT_FALSE(pCheck->IsWindowEnabled());
    dialog.SendMessage(WM_COMMAND, IDC_CAL_CLEAR);
    CCalendar* pWorking = dialog.GetWorkingCopy();
    ASSERT_NE(pWorking, nullptr);
    EXPECT_FALSE(Day(grid, 12, 14)->working);
    EXPECT_FALSE(pWorking->IsWorkingDay(CTimeTask(2026, 12, 14, 0, 0, 0)));
    // The check box still tells about the day just cleared, although the selection is empty by
    // now.
    EXPECT_EQ(pCheck->GetCheck(), BST_UNCHECKED);
    EXPECT_TRUE(pCheck->IsWindowEnabled());
    // The rebuilt grid has nothing selected, and no period box is left open to type into.
    EXPECT_TRUE(grid.GetSelectedCells().empty());
    EXPECT_FALSE(dialog.GetDlgItem(IDC_CAL_FROM1)->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(IDC_CAL_CLEAR)->IsWindowEnabled());
    // Two at this point: the holiday on the 25th and the 14th just cleared.
    const size_t nExceptions = pWorking->GetExceptionsDays().size();
    // A day off stays as it is.
    Select(dialog, {Day(grid, 12, 13)});
    // 13 December is a Sunday and already off, so clearing it must not add an exception that says
    // the same.
    dialog.SendMessage(WM_COMMAND, IDC_CAL_CLEAR);
    EXPECT_EQ(pWorking->GetExceptionsDays().size(), nExceptions);

    // Back to default: the exceptions go, the weekday's template is the default calendar's.
    Select(dialog, {Header(dialog, DT_MONDAY)});
    dialog.SendMessage(WM_COMMAND, IDC_CAL_CLEAR);
    EXPECT_FALSE(pWorking->GetDefaultDay(DT_MONDAY)->IsWorkingDay());
    // Mixes a weekday with two dates, so a single command has to reset a template and remove
    // exceptions. The 14th and the 25th are the only exceptions, which is why none remain
    // afterwards.
    Select(dialog, {Header(dialog, DT_MONDAY), Day(grid, 12, 14), Day(grid, 12, 25)});
    EXPECT_EQ(pCheck->GetCheck(), BST_UNCHECKED);
    dialog.SendMessage(WM_COMMAND, IDC_CAL_SET_DEFAULT);
    EXPECT_EQ(Hours(pWorking->GetDefaultDay(DT_MONDAY)), "8-12 13-17 ");
    EXPECT_TRUE(pWorking->GetExceptionsDays().empty());
    EXPECT_EQ(pCheck->GetCheck(), BST_CHECKED);
    EXPECT_FALSE(pCheck->IsWindowEnabled());

    // Cancel leaves the project's calendar as it was.
    dialog.SendMessage(WM_COMMAND, IDCANCEL);
    // The one left is the holiday of the 25th, which the reset removed from the working copy
    // alone.
    EXPECT_EQ(m_pCalendar->GetExceptionsDays().size(), 1u);
    dialog.DestroyWindow();
}

TEST_F(CalendarDialogTest, OnlyOKAfterAnEditChangesTheProjectCalendar)
{
    // The dialog shows the project's calendar until the first edit copies it: selecting and
    // reading change nothing, and a dialog that edited nothing has nothing to hand back.
    struct Case
    {
        const char* pszWhat;
        bool bEdit;
        UINT nButton;
    };
    const Case cases[] = {
        {"OK without an edit", false, IDOK},
        {"Cancel after an edit", true, IDCANCEL},
        {"OK after an edit", true, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Recording is off while the case is set up, so the new calendar and its holiday do not
        // count as pending changes. Each case has a calendar of its own, untouched by the case
        // before.
        m_table.EnableUndo(false); // and forget what was recorded
        CCalendar* pCalendar = NewCalendar();
        CWeekDay* pHoliday = Exception(pCalendar, 2026, 12, 25);
        m_table.EnableUndo(true);
        ASSERT_FALSE(m_table.HasPendingChanges());
        CCalendarDlg dialog(pCalendar, &m_holder);
        ASSERT_TRUE(dialog.Create());
        ShowDecember(dialog);
        Select(dialog, {Day(dialog.GetGrid(), 12, 24)});
        // Selecting a day must not make the working copy; until an edit, the dialog shows the very
        // calendar it was given.
        EXPECT_EQ(dialog.GetWorkingCopy(), nullptr);
        EXPECT_EQ(dialog.GetShownCalendar(), pCalendar);
        if (c.bEdit) {
            dialog.SendMessage(WM_COMMAND, IDC_CAL_CLEAR);
            ASSERT_NE(dialog.GetWorkingCopy(), nullptr);
            EXPECT_FALSE(dialog.GetWorkingCopy()->IsWorkingDay(CTimeTask(2026, 12, 24, 0, 0, 0)));
            // 24 December is a Thursday: off in the working copy by now, but still a working day
            // in the project.
            EXPECT_TRUE(pCalendar->IsWorkingDay(CTimeTask(2026, 12, 24, 0, 0, 0)));
        }
        EXPECT_FALSE(m_table.HasPendingChanges()) << "before the button";
        dialog.SendMessage(WM_COMMAND, c.nButton);
        // Of the three cases only the last one writes. It has two exceptions then, the 24th beside
        // the 25th.
        const bool bWritten = c.bEdit && c.nButton == IDOK;
        EXPECT_EQ(m_table.HasPendingChanges(), bWritten);
        EXPECT_EQ(pCalendar->IsWorkingDay(CTimeTask(2026, 12, 24, 0, 0, 0)), !bWritten);
        EXPECT_EQ(pCalendar->GetExceptionsDays().size(), bWritten ? 2u : 1u);
        // Compares the object itself and not just its date: without a write, the day must not even
        // have been replaced by an equal one.
        if (!bWritten)
            EXPECT_EQ(pCalendar->GetDay(CTimeTask(2026, 12, 25, 0, 0, 0)), pHoliday);
        dialog.DestroyWindow();
    }
}

TEST_F(CalendarDialogTest, TheDialogLeavesNoScratchCalendarsBehind)
{
    // The constructor alone puts scratch objects into the project's table. The inner block ends
    // the dialog's life before the count is taken again.
    const int nObjects = m_table.Size();
    {
        CCalendarDlg dialog(m_pCalendar, &m_holder);
        EXPECT_GT(m_table.Size(), nObjects);
        EXPECT_EQ(dialog.GetDefaultCalendar()->GetName(), "Standard");
    }
    EXPECT_EQ(m_table.Size(), nObjects);
    // The default calendar lives in a table of the dialog's own.
    CCalendarDlg defaults(nullptr, &m_holder);
    EXPECT_TRUE(defaults.IsDefaultMode());
    ASSERT_NE(defaults.GetDefaultCalendar(), nullptr);
    // Without a project calendar, the default and the edited calendar share one table, and that
    // table is not the project's.
    EXPECT_EQ(defaults.GetDefaultCalendar()->GetPOM(), defaults.GetTarget()->GetPOM());
    EXPECT_NE(defaults.GetTarget()->GetPOM(), &m_table);
    EXPECT_EQ(m_table.Size(), nObjects);
}

/// The dialog with the file a person would choose in its file dialogs.
class CChosenFileCalendarDlg : public CCalendarDlg
{
public:
    using CCalendarDlg::CCalendarDlg;
    std::string m_file;

protected:
    // Answers in place of the file dialogs, which would wait for a person. With m_file empty it
    // returns false, as if no file had been chosen.
    bool AskFile(BOOL, CString& path, CString& xsl) override
    {
        path = m_file.c_str();
        xsl.Empty();
        return !m_file.empty();
    }
};

// A file that cannot be opened gives an empty string, so the checks on the text fail instead of
// the read.
std::string CalendarFileText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

size_t CalendarFileCount(const std::string& text, const std::string& what)
{
    size_t count = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST_F(CalendarDialogTest, FilesCarryTheWeekAndTheDaysOffBothWays)
{
    // Set before any dialog exists, because the default calendar is kept below this folder.
    m_app.WriteProfileString("", "UserDataPath", (m_dir.string() + "/data/").c_str());
    Exception(m_pCalendar, 2026, 12, 24);
    Exception(m_pCalendar, 2026, 12, 25);
    // Friday loses its hours in the weekday template, so the file has a changed week to carry as
    // well as the two dates.
    m_pCalendar->GetDefaultDay(DT_FRIDAY)->DeleteAllChildren();
    const std::filesystem::path file = m_dir / "holidays.xml";
    {
        CChosenFileCalendarDlg dialog(m_pCalendar, &m_holder);
        ASSERT_TRUE(dialog.Create());
        EXPECT_TRUE(dialog.GetDlgItem(IDC_CAL_EXPORT)->IsWindowEnabled());
        dialog.m_file = file.string();
        dialog.SendMessage(WM_COMMAND, IDC_CAL_EXPORT);
        // Exporting needs no OK: the file is already written when the dialog is cancelled.
        dialog.SendMessage(WM_COMMAND, IDCANCEL);
        dialog.DestroyWindow();
    }
    const std::string text = CalendarFileText(file);
    // The 24th and 25th are neighbours and alike, so they are written as one entry with a first
    // and a last date.
    EXPECT_EQ(CalendarFileCount(text, "DayType=\"-1\""), 1u) << text;
    EXPECT_NE(text.find("FromDate=\"2026-12-24T00:00:00\" ToDate=\"2026-12-25T00:00:00\""),
              std::string::npos)
        << text;
    EXPECT_TRUE(m_messages.empty());

    CCalendar* pOther = NewCalendar();
    CChosenFileCalendarDlg dialog(pOther, &m_holder);
    ASSERT_TRUE(dialog.Create());
    dialog.m_file = file.string();
    dialog.SendMessage(WM_COMMAND, IDC_CAL_IMPORT);
    CCalendar* pWorking = dialog.GetWorkingCopy();
    ASSERT_NE(pWorking, nullptr);
    // The calendar had no exceptions before, so both come from the file, as does the free Friday
    // checked next.
    EXPECT_EQ(pWorking->GetExceptionsDays().size(), 2u) << "the run is read as its two days";
    EXPECT_FALSE(pWorking->GetDefaultDay(DT_FRIDAY)->IsWorkingDay());
    EXPECT_TRUE(m_messages.empty());

    // A file without a calendar, and one that does not read, leave the working copy as it was.
    dialog.m_file = WriteFile("project.xml",
                              "<tvnd:Nodara xmlns:tvnd=\"http://www.tarnvale.com/nodara/xml/map\">"
                              "<tvnd:Project/></tvnd:Nodara>");
    dialog.SendMessage(WM_COMMAND, IDC_CAL_IMPORT);
    // Well-formed XML without a calendar is passed over silently; the broken file after it gives a
    // message. In both cases the two imported days must survive.
    EXPECT_EQ(pWorking->GetExceptionsDays().size(), 2u);
    EXPECT_TRUE(m_messages.empty());
    dialog.m_file = WriteFile("broken.xml", "<tvnd:Nodara");
    dialog.SendMessage(WM_COMMAND, IDC_CAL_IMPORT);
    EXPECT_EQ(pWorking->GetExceptionsDays().size(), 2u);
    EXPECT_FALSE(pWorking->GetDefaultDay(DT_FRIDAY)->IsWorkingDay());
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages.back(),
              "Calendar import failed. The file may not have the right XML format.");
    m_messages.clear();

    // Save as Default makes the folder it needs; default mode starts from that file.
    const std::filesystem::path defaultFile = m_dir / "data" / "Gantt" / "Default.xml";
    // Saves while the import is still just in the working copy; the project's calendar receives it
    // with the OK below.
    dialog.SendMessage(WM_COMMAND, IDC_CAL_SAVE_DEFAULT);
    EXPECT_TRUE(std::filesystem::exists(defaultFile));
    EXPECT_TRUE(m_messages.empty());
    dialog.SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(pOther->GetExceptionsDays().size(), 2u);
    dialog.DestroyWindow();
    {
        CCalendarDlg defaults(nullptr, &m_holder);
        // Default mode finds the saved file by itself, both for the calendar it edits and for the
        // one it compares with.
        EXPECT_EQ(defaults.GetShownCalendar()->GetExceptionsDays().size(), 2u);
        EXPECT_FALSE(defaults.GetDefaultCalendar()->GetDefaultDay(DT_FRIDAY)->IsWorkingDay());
    }

    // In default mode Cancel writes nothing and Save writes the file.
    std::filesystem::remove(defaultFile);
    // Cancel has to come first: after OK the file would exist and the check for Cancel would mean
    // nothing.
    for (const UINT nButton : {IDCANCEL, IDOK}) {
        CCalendarDlg defaults(nullptr, &m_holder);
        ASSERT_TRUE(defaults.Create());
        defaults.SendMessage(WM_COMMAND, nButton);
        EXPECT_EQ(std::filesystem::exists(defaultFile), nButton == IDOK);
        defaults.DestroyWindow();
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CalendarDialogTest, TheDialogIsDrawnForAPerson)
{
    Exception(m_pCalendar, 2026, 12, 24);
    Exception(m_pCalendar, 2026, 12, 25);
    CCalendarDlg dialog(m_pCalendar, nullptr);
    ASSERT_TRUE(dialog.Create());
    ShowDecember(dialog);
    // A Wednesday with the usual hours, next to the two days off, so the picture shows a
    // selection, filled period boxes and marked exceptions together.
    Select(dialog, {Day(dialog.GetGrid(), 12, 23)});
    dialog.ShowWindow(SW_SHOWNOACTIVATE);
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    platform::PumpMessages();
    EXPECT_TRUE(platform::SaveWindowImage(dialog.m_hWnd, KeepPath("calendar-dialog.png").c_str()));
    dialog.DestroyWindow();
}

} // namespace
