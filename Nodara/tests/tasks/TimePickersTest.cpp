/*
 * Checks pickers for calendar dates, numbered days, numbered weeks and geological ages, together
 * with their day grid and two related dialogs. Dialogs are created modeless on a common owner
 * window, so a test can type, press OK and read the results in a straight line. The usual path is
 * end-time definitions and limits, SetTime, Open, typed entries, OnOK, and then m_dValue,
 * m_nFormat and the number of refusals. The fixture fixes the locale's clock and number separators
 * first, because entries and expected texts depend on them. Table-driven tests build a new picker
 * for each row, so no refusal or field carries over.
 */
#include "res/TasksRes.h"
#include "tasks/ConvertTimeScaleWarningDlg.h"
#include "tasks/DailyTimePicker.h"
#include "tasks/DayPickWnd.h"
#include "tasks/DialogTimePickerReal.h"
#include "tasks/EndTimeDefDlg.h"
#include "tasks/GeologicalTimePicker.h"
#include "tasks/TimePicker.h"
#include "tasks/TimeTypeProjectManagement.h"
#include "tasks/WeeklyTimePicker.h"

#include <NdBase/TimeStd.h>

#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/LocaleTest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace {

/// A picker whose complaints are counted instead of shown.
template <class TPicker> class TimePickersCounting : public TPicker
{
public:
    using TPicker::OnOK;
    using TPicker::TPicker;
    // Nothing resets this count, so a test that provokes several refusals compares running totals.
    int m_nInvalid = 0;

protected:
    void ShowInvalid() override { ++m_nInvalid; }
};

using DatePicker = TimePickersCounting<CDialogTimePickerReal>;
using DailyPicker = TimePickersCounting<CDailyTimePicker>;
using WeeklyPicker = TimePickersCounting<CWeeklyTimePicker>;
using GeologicalPicker = TimePickersCounting<CGeologicalTimePicker>;

// Times are seconds held in a double. These two limits span the first second of year 1 to the last
// second of 2999.
const double kPickersLower = CTimeStd(1, 1, 1, 0, 0, 0).GetTime();
const double kPickersUpper = CTimeStd(2999, 12, 31, 23, 59, 59).GetTime();

/// The pickers as a person meets them: 24-hour clock, "," between thousands, "." for decimals.
class TimePickersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        // Set before a picker exists, since pickers format and read their texts by these values,
        // as in "2,500" and "0.5".
        platform::SetUserLocaleValue(LOCALE_STIMEFORMAT, "HH:mm:ss");
        platform::SetUserLocaleValue(LOCALE_STHOUSAND, ",");
        platform::SetUserLocaleValue(LOCALE_SDECIMAL, ".");
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, 0, 0, 400, 300,
                                     nullptr, nullptr));
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        platform::SetUserLocaleValue(LOCALE_STIMEFORMAT, nullptr);
        platform::SetUserLocaleValue(LOCALE_STHOUSAND, nullptr);
        platform::SetUserLocaleValue(LOCALE_SDECIMAL, nullptr);
        AfxSetResourceHandle(m_hPrevious);
    }
    template <class TPicker> void Open(TPicker& picker, UINT nTemplate)
    {
        // Create makes a modeless dialog and returns at once. The caller must call DestroyWindow
        // before the picker goes out of scope.
        ASSERT_TRUE(picker.Create(nTemplate, &m_owner));
        picker.ShowWindow(SW_SHOW);
    }
    static void Type(CWnd& dialog, UINT nID, const char* text)
    {
        // Two steps are needed: setting the text alone does not count as typing, and the week
        // field takes its text only on the typed notice.
        dialog.SetDlgItemText(static_cast<int>(nID), text);
        dialog.SendMessage(WM_NODARA_EDIT_TYPED, nID);
    }
    static CString Field(CWnd& dialog, UINT nID)
    {
        CString text;
        dialog.GetDlgItemText(static_cast<int>(nID), text);
        return text;
    }
    /// OK took the entry: nothing was refused.
    template <class TPicker> static bool Closed(const TPicker& picker)
    {
        // Judged by the refusal count and not by the window, so it holds only if no earlier step
        // of the test was refused.
        return picker.m_nInvalid == 0;
    }
    static void Keep(CWnd& dialog, const char* name)
    {
        // Repaints the dialog and its children and empties the message queue first, so the image
        // shows the present state.
        dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        platform::PumpMessages();
        const char* folder = std::getenv("NODARA_KEEP_IMAGES");
        // The environment variable chooses a folder for the images; without it they go to the
        // system's temporary directory.
        const std::filesystem::path dir =
            folder ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
        EXPECT_TRUE(platform::SaveWindowImage(dialog.m_hWnd, (dir / name).string().c_str()));
    }

    CWnd m_owner;
    HINSTANCE m_hPrevious = nullptr;
};

TEST_F(TimePickersTest, TheDatePickerShowsAsManyFieldsAsThePrecisionReaches)
{
    // The value has all six parts filled, so an empty field can only come from the precision and
    // not from a zero in the time.
    const double value = CTimeStd(2005, 3, 17, 14, 5, 9).GetTime();
    const struct
    {
        int nFormat;
        const char* texts[6];
    } cases[] = {
        {-1, {"", "", "", "", "", ""}},
        {0, {"2005", "", "", "", "", ""}},
        {2, {"2005", "3", "17", "", "", ""}},
        {5, {"2005", "3", "17", "14", "5", "9"}},
    };
    for (const auto& c : cases) {
        // No window is created here: SetTime fills the members by itself.
        CDialogTimePickerReal picker(false);
        picker.SetTime(value, c.nFormat, false);
        const CString shown[] = {picker.m_strYear,  picker.m_strMonth,   picker.m_strDay,
                                 picker.m_strHours, picker.m_strMinutes, picker.m_strSeconds};
        // nFormat is the index of the finest field given, so field i is filled when i <= nFormat;
        // -1 leaves all six empty.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(shown[i], c.texts[i]) << "format " << c.nFormat << " field " << i;
    }
    CDialogTimePickerReal historic(true);
    // A year before Christ is kept as a positive number plus the era: -44 becomes "44" with m_nEra
    // 0.
    historic.SetTime(CTimeStd(-44, 3, 15, 0, 0, 0).GetTime(), 2, false);
    EXPECT_EQ(historic.m_strYear, "44");
    EXPECT_EQ(historic.m_nEra, 0);
}

TEST_F(TimePickersTest, AnEndTimeReachesToTheLastSecondOfAnIncludedPeriod)
{
    // An included period ends on its last second and an excluded one on its first. March 2005
    // gives 31 March 23:59:59 or 1 March 00:00:00. February 2004 checks the leap day, and a year
    // alone runs to 31 December.
    const struct
    {
        const char* year;
        const char* month;
        const char* day;
        bool bOut; // the period of the precision is not included
        double expected;
    } cases[] = {
        {"2005", "3", "", false, CTimeStd(2005, 3, 31, 23, 59, 59).GetTime()},
        {"2005", "3", "", true, CTimeStd(2005, 3, 1, 0, 0, 0).GetTime()},
        {"2004", "2", "", false, CTimeStd(2004, 2, 29, 23, 59, 59).GetTime()},
        {"2004", "", "", false, CTimeStd(2004, 12, 31, 23, 59, 59).GetTime()},
        {"2004", "", "", true, CTimeStd(2004, 1, 1, 0, 0, 0).GetTime()},
        {"2004", "7", "4", false, CTimeStd(2004, 7, 4, 23, 59, 59).GetTime()},
    };
    for (const auto& c : cases) {
        DatePicker picker(false, &m_owner);
        picker.SetLimits(kPickersLower, kPickersUpper);
        // The four flags are set alike, so a row does not depend on which of them its precision
        // consults.
        const bool flags[4] = {c.bOut, c.bOut, c.bOut, c.bOut};
        picker.SetEndTimeDefinitions(flags);
        picker.SetTime(0, -1, true);
        Open(picker, IDD_DATE_TIME_PICKER);
        Type(picker, IDC_PICKER_YEAR, c.year);
        // Month and day go straight into the members once the year is there; UpdateControls then
        // brings the controls into line before OK reads the entry.
        picker.m_strMonth = c.month;
        picker.m_strDay = c.day;
        picker.UpdateControls();
        picker.OnOK();
        EXPECT_TRUE(Closed(picker));
        EXPECT_EQ(picker.m_dValue, c.expected) << c.year << "-" << c.month << "-" << c.day;
        picker.DestroyWindow();
    }
}

// A node's first end time is offered at its start; OK on what is offered must be taken, whether
// or not the period of its precision is included.
TEST_F(TimePickersTest, AFirstEndTimeIsOfferedAtTheStartAndTakenAsOffered)
{
    // The offered precision is the coarsest that still names the start exactly. 1 March at
    // midnight needs only the month (1), while 1 January at 14:00 needs the hour (3). The last
    // second of a year needs all six fields.
    const struct
    {
        CTimeStd start;
        int nFormat;
    } cases[] = {
        {CTimeStd(2026, 1, 1, 0, 0, 0), 0},      {CTimeStd(2026, 3, 1, 0, 0, 0), 1},
        {CTimeStd(2026, 3, 2, 0, 0, 0), 2},      {CTimeStd(2026, 1, 1, 14, 0, 0), 3},
        {CTimeStd(2026, 3, 2, 0, 5, 0), 4},      {CTimeStd(2026, 3, 2, 14, 5, 9), 5},
        {CTimeStd(2026, 12, 31, 23, 59, 59), 5},
    };
    for (auto c : cases) {
        const double start = c.start.GetTime();
        for (bool bOut : {false, true}) {
            double value = 0;
            int nFormat = -1;
            CTimePicker::DateToStartFrom(start, true, value, nFormat);
            EXPECT_EQ(value, start);
            EXPECT_EQ(nFormat, c.nFormat)
                << c.start.GetYear() << "-" << c.start.GetMonth() << "-" << c.start.GetDayOfMonth();
            DatePicker picker(false, &m_owner);
            // The start itself is the lower limit, so an end placed even one second before it
            // would be refused.
            picker.SetLimits(start, kPickersUpper);
            const bool flags[4] = {bOut, bOut, bOut, bOut};
            picker.SetEndTimeDefinitions(flags);
            picker.SetTime(value, nFormat, true);
            Open(picker, IDD_DATE_TIME_PICKER);
            picker.OnOK();
            EXPECT_EQ(picker.m_nInvalid, 0) << "format " << nFormat << (bOut ? " excluded" : "");
            EXPECT_TRUE(Closed(picker));
            // Not an equality: with periods included, a start on 1 January 2026 at year precision
            // ends on the last second of 2026.
            EXPECT_GE(picker.m_dValue, start);
            picker.DestroyWindow();
        }
    }
    // A first start time is offered as a year alone.
    double value = 0;
    int nFormat = -1;
    // The time passed in is 31 December 2999, 23:59:59, so the January and the first day checked
    // below come from cutting it down to its year.
    CTimePicker::DateToStartFrom(kPickersUpper, false, value, nFormat);
    EXPECT_EQ(nFormat, 0);
    CTimeStd offered(value);
    EXPECT_EQ(offered.GetMonth(), 1);
    EXPECT_EQ(offered.GetDayOfMonth(), 1);
}

TEST_F(TimePickersTest, TheYearIsKeptWithinTheCalendarAndTheLimits)
{
    DatePicker picker(false, &m_owner);
    picker.SetLimits(kPickersLower, kPickersUpper);
    picker.SetTime(CTimeStd(2005, 3, 1, 0, 0, 0).GetTime(), 1, false);
    Open(picker, IDD_DATE_TIME_PICKER);

    // Year 0 is quietly raised to 1; this correction does not count as a refusal.
    Type(picker, IDC_PICKER_YEAR, "0");
    EXPECT_EQ(picker.m_strYear, "1");
    EXPECT_EQ(Field(picker, IDC_PICKER_YEAR), "1");
    EXPECT_EQ(picker.m_nInvalid, 0);

    // A year past the upper limit is refused while it is typed, without waiting for OK, and the
    // limit's year takes its place.
    Type(picker, IDC_PICKER_YEAR, "3500");
    EXPECT_EQ(picker.m_nInvalid, 1);
    EXPECT_EQ(picker.m_strYear, "2999");
    EXPECT_EQ(Field(picker, IDC_PICKER_YEAR), "2999");

    // An emptied year clears the month and locks it, as a month has no meaning without a year.
    Type(picker, IDC_PICKER_YEAR, "");
    EXPECT_EQ(picker.m_strMonth, "");
    EXPECT_FALSE(picker.GetDlgItem(IDC_PICKER_MONTH)->IsWindowEnabled());

    // A year not written as its number is refused on OK and the dialog stays.
    Type(picker, IDC_PICKER_YEAR, "007");
    picker.OnOK();
    // The second refusal; the first was the year 3500.
    EXPECT_EQ(picker.m_nInvalid, 2);
    EXPECT_FALSE(Closed(picker));
    EXPECT_EQ(picker.m_strYear, "");
    picker.DestroyWindow();
}

TEST_F(TimePickersTest, AGreyDayOfTheGridMovesToItsMonth)
{
    DatePicker picker(false, &m_owner);
    picker.SetLimits(kPickersLower, kPickersUpper);
    picker.SetTime(CTimeStd(2005, 1, 10, 0, 0, 0).GetTime(), 2, false);
    Open(picker, IDD_DATE_TIME_PICKER);
    // From January 2005 the chosen 30 lands on 30 December 2004, so the year has to step back
    // along with the month.
    picker.SendMessage(WM_DAYPICK_CHOSEN, 30, 0x2000);
    EXPECT_EQ(picker.m_strYear, "2004");
    EXPECT_EQ(picker.m_strMonth, "12");
    EXPECT_EQ(picker.m_strDay, "30");
    // GetSelected is an index into the cells and not a day number. The grid has been laid out
    // anew, so the 30 is now a day of the month shown.
    const auto& selected = picker.m_dayPick.GetCells()[picker.m_dayPick.GetSelected()];
    EXPECT_EQ(selected.text, "30");
    EXPECT_EQ(selected.kind, CDayPickWnd::ThisMonth);

    // Crosses the turn of the year in the other direction, from December 2004 to January 2005.
    picker.SendMessage(WM_DAYPICK_CHOSEN, 2, 0x4000);
    EXPECT_EQ(picker.m_strYear, "2005");
    EXPECT_EQ(picker.m_strMonth, "1");
    picker.DestroyWindow();
}

TEST_F(TimePickersTest, ResetClearsTheFinestFieldAndAShorterMonthKeepsTheDayInIt)
{
    DatePicker picker(false, &m_owner);
    picker.SetLimits(kPickersLower, kPickersUpper);
    picker.SetTime(CTimeStd(2005, 1, 31, 10, 20, 30).GetTime(), 5, false);
    Open(picker, IDD_DATE_TIME_PICKER);
    // One field goes per call, from the finest up: first the seconds, then the minutes, while the
    // hours stay.
    picker.Reset();
    EXPECT_EQ(picker.m_strSeconds, "");
    EXPECT_EQ(picker.m_strMinutes, "20");
    picker.Reset();
    EXPECT_EQ(picker.m_strMinutes, "");
    EXPECT_EQ(picker.m_strHours, "10");

    // 31 January turned into February is its last day, not a day of March.
    CComboBox* pMonth = static_cast<CComboBox*>(picker.GetDlgItem(IDC_PICKER_MONTH));
    // The list counts from 0, so 1 is February. SetCurSel sends no notification, which is why
    // CBN_SELCHANGE follows by hand.
    pMonth->SetCurSel(1);
    picker.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PICKER_MONTH, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(pMonth->m_hWnd));
    EXPECT_EQ(picker.m_strMonth, "2");
    // 2005 is not a leap year, so day 31 is cut to 28.
    EXPECT_EQ(picker.m_strDay, "28");
    picker.DestroyWindow();
}

TEST_F(TimePickersTest, TheHistoricPickerTakesBcYearsAndNoTimeOfDay)
{
    DatePicker picker(true, &m_owner);
    // The lower limit lies in the year -5000000, far outside the range the other date tests use.
    picker.SetLimits(CTimeStd(-5000000, 1, 1, 0, 0, 0).GetTime(), kPickersUpper);
    picker.SetTime(0, -1, false);
    Open(picker, IDD_HISTORIC_TIME_PICKER);
    CComboBox* pEra = static_cast<CComboBox*>(picker.GetDlgItem(IDC_PICKER_ERA));
    pEra->SetCurSel(0);
    // Sent by hand, because SetCurSel does not notify the parent.
    picker.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PICKER_ERA, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(pEra->m_hWnd));
    EXPECT_EQ(picker.m_nEra, 0);

    // Six million years before Christ is earlier than the lower limit, so the year falls back to
    // 5000000.
    Type(picker, IDC_PICKER_YEAR, "6000000");
    EXPECT_EQ(picker.m_nInvalid, 1);
    EXPECT_EQ(picker.m_strYear, "5000000");

    // The refusal left the lower limit's month and day.
    Type(picker, IDC_PICKER_YEAR, "753");
    picker.m_strHours = "12"; // never taken in this form
    picker.OnOK();
    EXPECT_EQ(picker.m_nInvalid, 1); // nothing more refused
    // Day precision, although only the year was typed: month and day are left over from the
    // refusal, and the hour set above does not count.
    EXPECT_EQ(picker.m_nFormat, 2);
    EXPECT_EQ(picker.m_dValue, CTimeStd(-753, 1, 1, 0, 0, 0).GetTime());
    // This form has no time-of-day child window at all.
    EXPECT_FALSE(picker.m_timePick.GetSafeHwnd());
    picker.DestroyWindow();
}

TEST_F(TimePickersTest, TheDayGridLaysOutAMonthFromMonday)
{
    CDayPickWnd grid;
    CWnd placeholder;
    ASSERT_TRUE(placeholder.Create("STATIC", "", WS_CHILD, CRect(0, 0, 205, 190), &m_owner, 9));
    ASSERT_TRUE(grid.Create(&m_owner, &placeholder, 10));
    // 205 - 30 = 175 pixels shared by seven columns make cells of 25.
    EXPECT_EQ(grid.GetCellSize(), (205 - 30) / 7);

    // March 2005 begins on a Tuesday: one day of February before it, then 31 days and 3 of April.
    grid.SetMonth(31, 28, CTimeStd::CalculateWeekday(2005, 3, 17), 17, true);
    const auto& cells = grid.GetCells();
    // The list starts with seven weekday headers, so 42 cells in all; the 35 day cells fill five
    // whole rows.
    ASSERT_EQ(cells.size(), 7u + 1 + 31 + 3);
    EXPECT_EQ(cells[7].text, "28");
    EXPECT_EQ(cells[7].kind, CDayPickWnd::PreviousMonth);
    // Columns count from 1 for Monday, which puts Tuesday, 1 March, in column 2.
    EXPECT_EQ(cells[8].column, 2);
    EXPECT_EQ(cells[8].row, 1);
    EXPECT_EQ(cells.back().text, "3");
    EXPECT_EQ(cells.back().column, 7);
    // The 1st is cell 8, so the 17th is cell 8 + 16 = 24. Mixing up index and day number would
    // pick the wrong cell.
    EXPECT_EQ(cells[grid.GetSelected()].text, "17");

    // August 2005 begins on a Monday and ends on a Wednesday; no row starts with September.
    grid.SetMonth(31, 31, CTimeStd::CalculateWeekday(2005, 8, 1), -1, true);
    EXPECT_EQ(grid.GetCells()[7].text, "1");
    EXPECT_EQ(grid.GetCells()[7].column, 1);
    EXPECT_EQ(grid.GetCells().back().column, 7);
    EXPECT_EQ(grid.GetCells().size(), 7u + 35);
    EXPECT_EQ(grid.GetSelected(), -1);

    // The weekday headers end five pixels above the first row.
    const CRect header = grid.GetCellRect(grid.GetCells()[0]);
    const CRect first = grid.GetCellRect(grid.GetCells()[7]);
    EXPECT_EQ(first.top - header.bottom, CDayPickWnd::kGap);
    EXPECT_EQ(first.top, CDayPickWnd::kHeaderHeight);
    // HitCell returns an index into the cells too, so the first day cell is 7, right after the
    // headers.
    EXPECT_EQ(grid.HitCell(first.CenterPoint()), 7);
    grid.DestroyWindow();
}

TEST_F(TimePickersTest, TheDayGridIsWorkedByKeys)
{
    DatePicker picker(false, &m_owner);
    picker.SetLimits(kPickersLower, kPickersUpper);
    picker.SetTime(CTimeStd(2005, 3, 17, 0, 0, 0).GetTime(), 2, false);
    Open(picker, IDD_DATE_TIME_PICKER);
    picker.m_dayPick.SetFocus();
    // Taking the focus puts the keyboard's cell on the selected day, so the keys below start from
    // the 17th.
    EXPECT_EQ(picker.m_dayPick.GetHot(), picker.m_dayPick.GetSelected());
    // Down moves a week, from 17 to 24, and Right a day, to 25. The space bar then chooses that
    // cell.
    picker.m_dayPick.SendMessage(WM_KEYDOWN, VK_DOWN);
    picker.m_dayPick.SendMessage(WM_KEYDOWN, VK_RIGHT);
    picker.m_dayPick.SendMessage(WM_KEYDOWN, VK_SPACE);
    // Handles whatever the keys left in the queue before the day is read.
    platform::PumpMessages();
    EXPECT_EQ(picker.m_strDay, "25");
    Keep(picker, "date-picker.png");
    picker.DestroyWindow();
}

TEST_F(TimePickersTest, TheDayPickerReadsThousandsAndKeepsItsLimits)
{
    DailyPicker picker(&m_owner);
    // The upper limit is exactly one million days, so the entry below is one day too many.
    picker.SetLimits(0, 1000000 * 86400.0);
    picker.SetTime(0, -1, false);
    Open(picker, IDD_DAILY_TIME_PICKER);
    Type(picker, IDC_PICKER_DAY, "1,000,001");
    // The member holds the bare digits, without separators. The excess is not refused yet; this
    // picker waits for OK.
    EXPECT_EQ(picker.m_strDay, "1000001");
    picker.OnOK();
    EXPECT_EQ(picker.m_nInvalid, 1);
    EXPECT_FALSE(Closed(picker));
    // A refusal on OK leaves the nearest limit in the fields for the person to correct.
    EXPECT_EQ(picker.m_strDay, "1000000");

    Type(picker, IDC_PICKER_DAY, ""); // drops the time of day the limit gave
    Type(picker, IDC_PICKER_DAY, "12");
    picker.OnOK();
    EXPECT_EQ(picker.m_nInvalid, 1); // nothing more refused
    EXPECT_EQ(picker.m_nFormat, 0);
    EXPECT_EQ(picker.m_dValue, 12 * 86400.0);
    picker.DestroyWindow();
}

TEST_F(TimePickersTest, AnEndDayOrWeekIsStoredAsItsLastSecondAndShownAsItself)
{
    const bool included[4] = {false, false, false, true};
    DailyPicker daily(&m_owner);
    daily.SetEndTimeDefinitions(included);
    daily.SetLimits(0, 1e12);
    daily.SetTime(0, -1, true);
    Open(daily, IDD_DAILY_TIME_PICKER);
    Type(daily, IDC_PICKER_DAY, "5");
    daily.OnOK();
    // Day 5 starts at 5 * 86400, and its last second is one before day 6: 518399.
    EXPECT_EQ(daily.m_dValue, 6 * 86400.0 - 1);
    // Reading the stored end back must not round up to day 6: 518399 seconds still lie within day
    // 5.
    daily.SetTime(daily.m_dValue, daily.m_nFormat, true);
    EXPECT_EQ(daily.m_strDay, "5");
    daily.DestroyWindow();

    WeeklyPicker weekly(&m_owner);
    weekly.SetEndTimeDefinitions(included);
    weekly.SetLimits(0, 1e12);
    weekly.SetTime(0, -1, true);
    Open(weekly, IDD_WEEKLY_TIME_PICKER);
    Type(weekly, IDC_PICKER_WEEK, "12");
    weekly.OnOK();
    EXPECT_TRUE(Closed(weekly));
    EXPECT_EQ(weekly.m_nFormat, 0);
    // Week 12 ends one second before week 13 begins, at 7862399.
    EXPECT_EQ(weekly.m_dValue, 13 * 604800.0 - 1);
    weekly.SetTime(weekly.m_dValue, 0, true);
    EXPECT_EQ(weekly.m_strWeek, "12");

    // With weeks not included the end stays at the week's start.
    const bool excluded[4] = {true, true, true, true};
    weekly.SetEndTimeDefinitions(excluded);
    // The value is now the first second of week 12; taking a second off it before dividing would
    // show week 11.
    weekly.SetTime(12 * 604800.0, 0, true);
    EXPECT_EQ(weekly.m_strWeek, "12");
    weekly.DestroyWindow();
}

TEST_F(TimePickersTest, TheWeekPickerGivesItsFieldsFromTheWeekOn)
{
    WeeklyPicker picker(&m_owner);
    picker.SetLimits(0, 1e12);
    // 3 weeks, 2 days and 5 hours. Precision 2 reaches the hours, because the weekday sits between
    // week and hour.
    picker.SetTime(3 * 604800.0 + 2 * 86400.0 + 5 * 3600.0, 2, false);
    EXPECT_EQ(picker.m_strWeek, "3");
    EXPECT_EQ(picker.m_strWeekday, "2");
    EXPECT_EQ(picker.m_strHours, "5");
    Open(picker, IDD_WEEKLY_TIME_PICKER);
    // The weekday text is the list's own index from 0, so "2" and the third entry agree.
    EXPECT_EQ(static_cast<CComboBox*>(picker.GetDlgItem(IDC_PICKER_WEEKDAY))->GetCurSel(), 2);
    Keep(picker, "week-picker.png");
    // Without a week the finer fields are emptied and the weekday list is locked.
    Type(picker, IDC_PICKER_WEEK, "");
    EXPECT_EQ(picker.m_strWeekday, "");
    EXPECT_EQ(picker.m_strHours, "");
    EXPECT_FALSE(picker.GetDlgItem(IDC_PICKER_WEEKDAY)->IsWindowEnabled());
    Type(picker, IDC_PICKER_WEEK, "012");
    // A leading zero is not how the number 12 is written, so OK refuses it and empties the field.
    picker.OnOK();
    EXPECT_EQ(picker.m_nInvalid, 1);
    EXPECT_EQ(picker.m_strWeek, "");
    picker.DestroyWindow();
}

TEST_F(TimePickersTest, TheGeologicalPickerReadsNumbersOfThousandOrMillionYears)
{
    // The number is multiplied by its unit: 2,500 million is 2.5e9 and 0.5 thousand is 500. An
    // empty field is valid and means no time, whereas a written zero or a fraction as small as
    // 0.0001 is refused. Malformed texts stay as typed. 9,000 million exceeds the limit of 5e9, so
    // both value and field take the limit.
    const struct
    {
        const char* text;
        int nUnit; // 0 thousand, 1 million
        bool bValid;
        double value;
        const char* shown; // after a refusal
    } cases[] = {
        {"2,500", 1, true, 2.5e9, ""},     {"0.5", 0, true, 500, ""},
        {"-3", 1, true, -3e6, ""},         {"", 0, true, 0, ""},
        {"3-", 0, false, 0, "3-"},         {"1.2.3", 0, false, 0, "1.2.3"},
        {"0.0", 0, false, 0, "0"},         {"0.0001", 0, false, 0, "0"},
        {"9,000", 1, false, 5e9, "5,000"},
    };
    for (const auto& c : cases) {
        GeologicalPicker picker(&m_owner);
        picker.SetLimits(-5e9, 5e9);
        picker.SetTime(0, -1, false);
        Open(picker, IDD_GEOLOGICAL_TIME_PICKER);
        picker.SetDlgItemText(IDC_PICKER_YEAR, c.text);
        // SetCurSel sends no notification, so the unit can only reach the result by OK reading it
        // from the list.
        static_cast<CComboBox*>(picker.GetDlgItem(IDC_PICKER_UNIT))->SetCurSel(c.nUnit);
        picker.OnOK();
        EXPECT_EQ(Closed(picker), c.bValid) << c.text;
        EXPECT_EQ(picker.m_nInvalid, c.bValid ? 0 : 1) << c.text;
        EXPECT_EQ(picker.m_dValue, c.value) << c.text;
        // Precision knows just two states here: 0 for a number given and -1 for none.
        if (c.bValid)
            EXPECT_EQ(picker.m_nFormat, *c.text ? 0 : -1) << c.text;
        else
            EXPECT_EQ(Field(picker, IDC_PICKER_YEAR), c.shown) << c.text;
        picker.DestroyWindow();
    }
    // Reopened, a value of millions shows in millions.
    GeologicalPicker again(&m_owner);
    // 2.5e9 is shown as 2,500 with a unit of one million; a unit of thousands would give
    // 2,500,000.
    again.SetTime(2.5e9, 0, false);
    EXPECT_EQ(again.m_strNumber, "2,500");
    EXPECT_EQ(again.m_dUnit, 1e6);
    Open(again, IDD_GEOLOGICAL_TIME_PICKER);
    EXPECT_EQ(static_cast<CComboBox*>(again.GetDlgItem(IDC_PICKER_UNIT))->GetCurSel(), 1);
    Keep(again, "geological-picker.png");
    again.DestroyWindow();
}

// In seconds, as are the pickers' values; a week comes to 604800.
constexpr double kPickersDay = 86400;
constexpr double kPickersWeek = 7 * kPickersDay;

/// Types a time of day into the picker's own fields, committed as Enter would.
void PickersTypeTime(CTimePickDialog& time, const char* const texts[3])
{
    // From coarse to fine, because minutes can only be entered once there are hours, and seconds
    // once there are minutes.
    const UINT fields[] = {IDC_TIMEPICK_HOURS, IDC_TIMEPICK_MINUTES, IDC_TIMEPICK_SECONDS};
    for (int i = 0; i < 3; ++i) {
        // An empty text means the field is left alone. Committing it would clear the finer fields
        // instead.
        if (!*texts[i])
            continue;
        time.SetDlgItemText(static_cast<int>(fields[i]), texts[i]);
        time.SendMessage(WM_NODARA_EDIT_COMMIT, fields[i]);
    }
}

void PickersChooseWeekday(CWnd& picker, int nWeekday)
{
    auto* pList = static_cast<CComboBox*>(picker.GetDlgItem(IDC_PICKER_WEEKDAY));
    // SetCurSel changes the list without telling the picker; the message sent after it does what a
    // person's choice would cause.
    pList->SetCurSel(nWeekday);
    picker.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PICKER_WEEKDAY, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(pList->m_hWnd));
}

/// One entry as a person makes it in the day or week picker, and what OK makes of it.
struct PickersEntry
{
    const char* main; // the day or the week typed
    int nWeekday;     // chosen in the week picker's list; -1 none
    const char* time[3];
    bool bEnd;
    bool bOut; // the end-time definitions: no period included
    // Lower limit in seconds. The upper one is 1e12 in both tests, so only this end can refuse an
    // entry.
    double dLower;
    int nRefused;
    // Stays -1 when no time is given and also when OK refuses the entry, since SetTime starts each
    // picker there.
    int nFormat;
    double dValue;
    const char* shown; // the day or week field afterwards
};

// Google Test finds this through the type's namespace when PrintToString is called, so a failing
// row is reported by its entry and not as raw bytes.
void PrintTo(const PickersEntry& entry, std::ostream* pOut)
{
    *pOut << '"' << entry.main << "\" weekday " << entry.nWeekday << " time " << entry.time[0]
          << ":" << entry.time[1] << ":" << entry.time[2] << (entry.bEnd ? " end" : " start")
          << (entry.bOut ? " excluded" : "") << " lower " << entry.dLower;
}

template <class TPicker>
void PickersCheckEntry(TPicker& picker, const PickersEntry& entry, UINT nMainField)
{
    EXPECT_EQ(picker.m_nInvalid, entry.nRefused);
    EXPECT_EQ(picker.m_nFormat, entry.nFormat);
    EXPECT_EQ(picker.m_dValue, entry.dValue);
    CString shown;
    // Read from the control and not from the member, so a correction has to reach the screen to
    // pass.
    picker.GetDlgItemText(static_cast<int>(nMainField), shown);
    EXPECT_EQ(shown, entry.shown);
}

TEST_F(TimePickersTest, TheDayPickerTakesOrRefusesWhatIsTypedAndWritesItOnOk)
{
    const double d = kPickersDay;
    // Precision counts day, hours, minutes, seconds from 0. Five hours, 30 minutes and 15 seconds
    // add 5 * 3600 + 1815. An included end stretches only a whole day, to 13 * d - 1; with an hour
    // given it stays at that hour. Day 5 at 3 o'clock lies before the limit of ten days, so it is
    // refused and the field shows 10.
    const PickersEntry entries[] = {
        {"12", -1, {"", "", ""}, false, false, 0, 0, 0, 12 * d, "12"},
        {"12", -1, {"5", "30", "15"}, false, false, 0, 0, 3, 12 * d + 5 * 3600 + 1815, "12"},
        {"12", -1, {"5", "", ""}, true, false, 0, 0, 1, 12 * d + 5 * 3600, "12"},
        {"12", -1, {"", "", ""}, true, false, 0, 0, 0, 13 * d - 1, "12"},
        {"12", -1, {"", "", ""}, true, true, 0, 0, 0, 12 * d, "12"},
        {"", -1, {"", "", ""}, false, false, 10 * d, 0, -1, 0, ""}, // no day is no time
        {"007", -1, {"", "", ""}, false, false, 0, 1, -1, 0, ""},
        {"5", -1, {"3", "", ""}, false, false, 10 * d, 1, -1, 0, "10"},
    };
    for (const PickersEntry& entry : entries) {
        SCOPED_TRACE(testing::PrintToString(entry));
        DailyPicker picker(&m_owner);
        const bool flags[4] = {entry.bOut, entry.bOut, entry.bOut, entry.bOut};
        picker.SetEndTimeDefinitions(flags);
        picker.SetLimits(entry.dLower, 1e12);
        picker.SetTime(0, -1, entry.bEnd);
        Open(picker, IDD_DAILY_TIME_PICKER);
        // The day precedes its time of day, since an empty day field clears the finer ones.
        Type(picker, IDC_PICKER_DAY, entry.main);
        PickersTypeTime(picker.m_timePick, entry.time);
        picker.OnOK();
        PickersCheckEntry(picker, entry, IDC_PICKER_DAY);
        picker.DestroyWindow();
    }
}

TEST_F(TimePickersTest, TheWeekPickerTakesOrRefusesWhatIsChosenAndWritesItOnOk)
{
    const double w = kPickersWeek;
    const double d = kPickersDay;
    // The weekday adds a level, so seconds are precision 4 here. An included end stretches a week
    // to 4 * w - 1, or weekday 2 to 3 * w + 3 * d - 1, but leaves an hour alone. Week 1 with
    // weekday 4 is day 11, before the limit of 14 days, and is replaced by week 2.
    const PickersEntry entries[] = {
        {"3", -1, {"", "", ""}, false, false, 0, 0, 0, 3 * w, "3"},
        {"3", 2, {"", "", ""}, false, false, 0, 0, 1, 3 * w + 2 * d, "3"},
        {"3", 2, {"5", "30", "15"}, false, false, 0, 0, 4, 3 * w + 2 * d + 5 * 3600 + 1815, "3"},
        {"3", -1, {"", "", ""}, true, false, 0, 0, 0, 4 * w - 1, "3"},
        {"3", -1, {"", "", ""}, true, true, 0, 0, 0, 3 * w, "3"},
        {"3", 2, {"", "", ""}, true, false, 0, 0, 1, 3 * w + 3 * d - 1, "3"},
        {"3", 2, {"", "", ""}, true, true, 0, 0, 1, 3 * w + 2 * d, "3"},
        {"3", 2, {"5", "", ""}, true, false, 0, 0, 2, 3 * w + 2 * d + 5 * 3600, "3"},
        {"", -1, {"", "", ""}, false, false, 0, 0, -1, 0, ""},
        // An empty week counts as week 0, which the lower limit refuses.
        {"", -1, {"", "", ""}, false, false, 1 * w, 1, -1, 0, "1"},
        {"012", -1, {"", "", ""}, false, false, 0, 1, -1, 0, ""},
        {"1", 4, {"", "", ""}, false, false, 2 * w, 1, -1, 0, "2"},
    };
    for (const PickersEntry& entry : entries) {
        SCOPED_TRACE(testing::PrintToString(entry));
        WeeklyPicker picker(&m_owner);
        const bool flags[4] = {entry.bOut, entry.bOut, entry.bOut, entry.bOut};
        picker.SetEndTimeDefinitions(flags);
        picker.SetLimits(entry.dLower, 1e12);
        picker.SetTime(0, -1, entry.bEnd);
        Open(picker, IDD_WEEKLY_TIME_PICKER);
        Type(picker, IDC_PICKER_WEEK, entry.main);
        // With -1 the list is not touched, which differs from choosing its first entry, 0.
        if (entry.nWeekday >= 0)
            PickersChooseWeekday(picker, entry.nWeekday);
        PickersTypeTime(picker.m_timePick, entry.time);
        picker.OnOK();
        PickersCheckEntry(picker, entry, IDC_PICKER_WEEK);
        picker.DestroyWindow();
    }
}

// The week picker checks a time of day as it is typed; the day and date pickers wait for OK.
TEST_F(TimePickersTest, OnlyTheWeekPickerRefusesATimeOfDayAsItIsTyped)
{
    const char* const five[3] = {"5", "", ""};
    DailyPicker daily(&m_owner);
    // Each of the three upper limits falls at 4 o'clock on the chosen day, so an hour of 5 is too
    // late by one.
    daily.SetLimits(0, 12 * kPickersDay + 4 * 3600);
    daily.SetTime(0, -1, false);
    Open(daily, IDD_DAILY_TIME_PICKER);
    Type(daily, IDC_PICKER_DAY, "12");
    PickersTypeTime(daily.m_timePick, five);
    // The hour is already in the member, one hour past the limit, and there is still no complaint.
    EXPECT_EQ(daily.m_nInvalid, 0);
    EXPECT_EQ(daily.m_strHours, "5");
    daily.OnOK();
    EXPECT_EQ(daily.m_nInvalid, 1);
    // OK refuses it and puts the limit's hour in its place.
    EXPECT_EQ(daily.m_strHours, "4");
    daily.DestroyWindow();

    WeeklyPicker weekly(&m_owner);
    weekly.SetLimits(0, 3 * kPickersWeek + 2 * kPickersDay + 4 * 3600);
    weekly.SetTime(0, -1, false);
    Open(weekly, IDD_WEEKLY_TIME_PICKER);
    Type(weekly, IDC_PICKER_WEEK, "3");
    // The limit falls on this very weekday, so choosing it is fine and only the hour below goes
    // too far.
    PickersChooseWeekday(weekly, 2);
    EXPECT_EQ(weekly.m_strWeekday, "2");
    PickersTypeTime(weekly.m_timePick, five);
    // Refused on the commit itself; OK is never pressed in this part.
    EXPECT_EQ(weekly.m_nInvalid, 1);
    EXPECT_EQ(weekly.m_strHours, "4");
    // The correction must reach both the picker's member and the time fields, or the next commit
    // would bring the 5 back.
    EXPECT_EQ(weekly.m_timePick.GetHours(), "4");
    weekly.DestroyWindow();

    DatePicker date(false, &m_owner);
    date.SetLimits(kPickersLower, CTimeStd(2005, 3, 17, 4, 0, 0).GetTime());
    date.SetTime(CTimeStd(2005, 3, 17, 0, 0, 0).GetTime(), 2, false);
    Open(date, IDD_DATE_TIME_PICKER);
    PickersTypeTime(date.m_timePick, five);
    EXPECT_EQ(date.m_nInvalid, 0);
    EXPECT_EQ(date.m_strHours, "5");
    date.OnOK();
    EXPECT_EQ(date.m_nInvalid, 1);
    EXPECT_EQ(date.m_strHours, "4");
    date.DestroyWindow();
}

TEST_F(TimePickersTest, TheDateTakesTheTimeOfDayTypedAndAnEndOfHourPrecisionStaysAsTyped)
{
    const char* const time[3] = {"14", "5", ""};
    // Start and end must give the same value: at minute precision an end is not moved to the last
    // second of its minute.
    for (bool bEnd : {false, true}) {
        DatePicker picker(false, &m_owner);
        picker.SetLimits(kPickersLower, kPickersUpper);
        picker.SetTime(CTimeStd(2005, 3, 17, 0, 0, 0).GetTime(), 2, bEnd);
        Open(picker, IDD_DATE_TIME_PICKER);
        PickersTypeTime(picker.m_timePick, time);
        EXPECT_EQ(picker.m_strMinutes, "5");
        picker.OnOK();
        EXPECT_TRUE(Closed(picker));
        // Index 4 is the minutes, the finest field typed.
        EXPECT_EQ(picker.m_nFormat, 4);
        EXPECT_EQ(picker.m_dValue, CTimeStd(2005, 3, 17, 14, 5, 0).GetTime());
        picker.DestroyWindow();
    }
    // Without a year there is no time, whatever the other fields hold.
    DatePicker empty(false, &m_owner);
    empty.SetLimits(kPickersLower, kPickersUpper);
    empty.SetTime(0, -1, false);
    Open(empty, IDD_DATE_TIME_PICKER);
    // The limits begin in year 1, yet the empty entry passes: no time is an answer and not a time
    // that is too early.
    empty.OnOK();
    EXPECT_TRUE(Closed(empty));
    EXPECT_EQ(empty.m_nFormat, -1);
    EXPECT_EQ(empty.m_dValue, 0);
    empty.DestroyWindow();
}

// Opened on a time, OK alone keeps it: the fields show it and nothing is lost on the way.
TEST_F(TimePickersTest, AnOpenedDayOrWeekShowsItsTimeAndOkKeepsIt)
{
    const double day = 12 * kPickersDay + 5 * 3600;
    DailyPicker daily(&m_owner);
    daily.SetLimits(0, 1e12);
    // Precision 1 is the hours in the day picker; the week picker below needs 2 for the same hour
    // because of its weekday.
    daily.SetTime(day, 1, false);
    Open(daily, IDD_DAILY_TIME_PICKER);
    EXPECT_EQ(Field(daily, IDC_PICKER_DAY), "12");
    EXPECT_EQ(daily.m_timePick.GetHours(), "5");
    Keep(daily, "day-picker-opened.png");
    daily.OnOK();
    EXPECT_TRUE(Closed(daily));
    EXPECT_EQ(daily.m_nFormat, 1);
    // Compared exactly: whole seconds of this size are held in a double without rounding.
    EXPECT_EQ(daily.m_dValue, day);
    daily.DestroyWindow();

    const double week = 3 * kPickersWeek + 2 * kPickersDay + 5 * 3600;
    WeeklyPicker weekly(&m_owner);
    weekly.SetLimits(0, 1e12);
    weekly.SetTime(week, 2, false);
    Open(weekly, IDD_WEEKLY_TIME_PICKER);
    EXPECT_EQ(Field(weekly, IDC_PICKER_WEEK), "3");
    weekly.OnOK();
    EXPECT_TRUE(Closed(weekly));
    EXPECT_EQ(weekly.m_nFormat, 2);
    EXPECT_EQ(weekly.m_dValue, week);
    weekly.DestroyWindow();
}

TEST_F(TimePickersTest, ResetClearsTheFinestGivenFieldOfTheDayAndWeekPickers)
{
    DailyPicker daily(&m_owner);
    daily.SetLimits(0, 1e12);
    daily.SetTime(12 * kPickersDay + 5 * 3600 + 30 * 60 + 15, 3, false);
    Open(daily, IDD_DAILY_TIME_PICKER);
    // Ordered from coarse to fine, so with a number of fields given the filled ones are those at
    // the front.
    const CString* dayFields[] = {&daily.m_strDay, &daily.m_strHours, &daily.m_strMinutes,
                                  &daily.m_strSeconds};
    for (int given = 4; given > 0; --given) {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dayFields[i]->IsEmpty(), i >= given) << given << " given, field " << i;
        // A button press reaches the dialog as this WM_COMMAND; the test sends it without moving
        // the mouse.
        daily.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PICKER_DAY_RESET, BN_CLICKED),
                          reinterpret_cast<LPARAM>(daily.GetDlgItem(IDC_PICKER_DAY_RESET)->m_hWnd));
    }
    EXPECT_TRUE(daily.m_strDay.IsEmpty());
    EXPECT_EQ(Field(daily, IDC_PICKER_DAY), "");
    daily.DestroyWindow();

    WeeklyPicker weekly(&m_owner);
    weekly.SetLimits(0, 1e12);
    weekly.SetTime(3 * kPickersWeek + 2 * kPickersDay + 5 * 3600 + 30 * 60 + 15, 4, false);
    Open(weekly, IDD_WEEKLY_TIME_PICKER);
    // Same order as above with the weekday second, so it takes five presses to empty the picker.
    const CString* weekFields[] = {&weekly.m_strWeek, &weekly.m_strWeekday, &weekly.m_strHours,
                                   &weekly.m_strMinutes, &weekly.m_strSeconds};
    for (int given = 5; given > 0; --given) {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(weekFields[i]->IsEmpty(), i >= given) << given << " given, field " << i;
        weekly.SendMessage(
            WM_COMMAND, MAKEWPARAM(IDC_PICKER_DAY_RESET, BN_CLICKED),
            reinterpret_cast<LPARAM>(weekly.GetDlgItem(IDC_PICKER_DAY_RESET)->m_hWnd));
    }
    // The last press removes the week itself, and with it the weekday list is locked again.
    EXPECT_TRUE(weekly.m_strWeek.IsEmpty());
    EXPECT_FALSE(weekly.GetDlgItem(IDC_PICKER_WEEKDAY)->IsWindowEnabled());
    weekly.DestroyWindow();
}

// The day field takes a committed text as well as a typed one; the week field only typed ones.
TEST_F(TimePickersTest, TheDayFieldTakesACommitAndTheWeekFieldOnlyTyping)
{
    DailyPicker daily(&m_owner);
    daily.SetTime(0, -1, false);
    Open(daily, IDD_DAILY_TIME_PICKER);
    // No limits are set here, as the test looks only at how the text gets into the member.
    daily.SetDlgItemText(IDC_PICKER_DAY, "1,234");
    daily.SendMessage(WM_NODARA_EDIT_COMMIT, IDC_PICKER_DAY);
    EXPECT_EQ(daily.m_strDay, "1234");
    daily.DestroyWindow();

    WeeklyPicker weekly(&m_owner);
    weekly.SetTime(0, -1, false);
    Open(weekly, IDD_WEEKLY_TIME_PICKER);
    weekly.SetDlgItemText(IDC_PICKER_WEEK, "7");
    // Neither the change of text nor this commit is taken, so the member stays empty while the
    // control shows 7.
    weekly.SendMessage(WM_NODARA_EDIT_COMMIT, IDC_PICKER_WEEK);
    EXPECT_EQ(weekly.m_strWeek, "");
    weekly.DestroyWindow();
}

/// The colour of the brush a picker gives its labels and fields.
template <class TPicker> COLORREF PickersLabelColour(TPicker& picker, UINT nID)
{
    CWnd* pLabel = picker.GetDlgItem(static_cast<int>(nID));
    CClientDC dc(pLabel);
    // Asks as a label does before it paints itself. The answer is a brush the picker keeps, so it
    // is not deleted here.
    auto hBrush = reinterpret_cast<HBRUSH>(
        picker.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                           reinterpret_cast<LPARAM>(pLabel->GetSafeHwnd())));
    LOGBRUSH brush{};
    // CLR_INVALID equals no RGB value, so a missing brush fails the comparison with white instead
    // of passing for some colour.
    if (!hBrush || !::GetObject(hBrush, sizeof brush, &brush))
        return CLR_INVALID;
    return brush.lbColor;
}

TEST_F(TimePickersTest, TheDateDayAndWeekPickersPaintTheirLabelsOnWhite)
{
    DatePicker date(false, &m_owner);
    date.SetTime(0, -1, false);
    Open(date, IDD_DATE_TIME_PICKER);
    EXPECT_EQ(PickersLabelColour(date, IDC_PICKER_YEAR), RGB(255, 255, 255));
    date.DestroyWindow();
    DailyPicker daily(&m_owner);
    daily.SetTime(0, -1, false);
    Open(daily, IDD_DAILY_TIME_PICKER);
    EXPECT_EQ(PickersLabelColour(daily, IDC_PICKER_DAY), RGB(255, 255, 255));
    Keep(daily, "day-picker.png");
    daily.DestroyWindow();
    WeeklyPicker weekly(&m_owner);
    weekly.SetTime(0, -1, false);
    Open(weekly, IDD_WEEKLY_TIME_PICKER);
    EXPECT_EQ(PickersLabelColour(weekly, IDC_PICKER_WEEK), RGB(255, 255, 255));
    weekly.DestroyWindow();
}

/// Widest item of a drop-down list and the room its closed box gives to text, in pixels.
std::pair<int, int> ListTextAndRoom(CWnd& dialog, UINT nID)
{
    auto* pList = static_cast<CComboBox*>(dialog.GetDlgItem(static_cast<int>(nID)));
    CClientDC dc(pList);
    // A device context starts with the system font; without the list's own font the widths would
    // be measured for other letters.
    CFont* pOld = dc.SelectObject(pList->GetFont());
    int widest = 0;
    for (int i = 0; i < pList->GetCount(); ++i) {
        CString text;
        pList->GetLBText(i, text);
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
    }
    // The context gets its old font back before it is released, so the list's font is not left
    // selected in it.
    dc.SelectObject(pOld);
    CRect box;
    pList->GetWindowRect(&box);
    // The drop button and the frame and margins around the text.
    return {widest, box.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 8};
}

TEST_F(TimePickersTest, TheUnitsAndWeekdaysShowWholeInTheirLists)
{
    GeologicalPicker geological(&m_owner);
    geological.SetTime(0, -1, false);
    Open(geological, IDD_GEOLOGICAL_TIME_PICKER);
    const auto units = ListTextAndRoom(geological, IDC_PICKER_UNIT);
    // Compares the widest entry with the room in the closed box, as any of the entries may be the
    // one shown there.
    EXPECT_LE(units.first, units.second) << "\"thousand years\" is clipped";
    Keep(geological, "geological-picker-units.png");
    geological.DestroyWindow();

    WeeklyPicker weekly(&m_owner);
    weekly.SetTime(0, -1, false);
    Open(weekly, IDD_WEEKLY_TIME_PICKER);
    const auto weekdays = ListTextAndRoom(weekly, IDC_PICKER_WEEKDAY);
    EXPECT_LE(weekdays.first, weekdays.second);
    weekly.DestroyWindow();
}

/// The end-time dialog as a test drives it.
class EndTimeDefDlgUnderTest : public CEndTimeDefDlg
{
public:
    using CEndTimeDefDlg::CEndTimeDefDlg;
    using CEndTimeDefDlg::OnOK;
};

TEST_F(TimePickersTest, TheEndTimeDialogShowsAndReturnsTheFourFlags)
{
    EndTimeDefDlgUnderTest dialog(&m_owner);
    ASSERT_TRUE(dialog.Create(IDD_END_TIME_DEFS, &m_owner));
    dialog.ShowWindow(SW_SHOW);
    // The starting state: the year's period is excluded, the other three are included.
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_ENDDEF_YEAR_OUT), BST_CHECKED);
    for (int nID : {IDC_ENDDEF_MONTH_IN, IDC_ENDDEF_WEEK_IN, IDC_ENDDEF_DAY_IN})
        EXPECT_EQ(dialog.IsDlgButtonChecked(nID), BST_CHECKED) << nID;
    // FromHandlePermanent returns only an object really attached to the window, never a temporary
    // wrapper, so the cast shows whether the dialog put its own button class on the control.
    EXPECT_NE(dynamic_cast<CNewIconButton*>(
                  CWnd::FromHandlePermanent(dialog.GetDlgItem(IDC_ENDDEF_HELP)->GetSafeHwnd())),
              nullptr)
        << "Help shows its icon";
    Keep(dialog, "end-time-definitions.png");
    // CheckDlgButton changes one button and leaves its partner alone, so both halves of a pair are
    // set by hand.
    dialog.CheckDlgButton(IDC_ENDDEF_YEAR_OUT, BST_UNCHECKED);
    dialog.CheckDlgButton(IDC_ENDDEF_YEAR_IN, BST_CHECKED);
    dialog.CheckDlgButton(IDC_ENDDEF_WEEK_IN, BST_UNCHECKED);
    dialog.CheckDlgButton(IDC_ENDDEF_WEEK_OUT, BST_CHECKED);
    // Copies the buttons into the flags: year and week have swapped sides, while month and day
    // keep their first state.
    dialog.OnOK();
    EXPECT_FALSE(dialog.m_bYearOut);
    EXPECT_FALSE(dialog.m_bMonthOut);
    EXPECT_TRUE(dialog.m_bWeekOut);
    EXPECT_FALSE(dialog.m_bDayOut);
    dialog.DestroyWindow();
}

TEST_F(TimePickersTest, EachWarningHasItsTextButtonsAndHelpTopic)
{
    const struct
    {
        UINT nTemplate;
        // Gantt and timeline have topics of their own and the other three share one. 4711 is none
        // of these templates and checks the fallback, 7.
        DWORD help;
    } cases[] = {{IDD_WARN_GANTT, 36},    {IDD_WARN_TO_PROJECT, 15},  {IDD_WARN_TO_TASK_LIST, 15},
                 {IDD_WARN_TO_TASKS, 15}, {IDD_WARN_TO_TIMELINE, 24}, {4711, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(CConvertTimeScaleWarningDlg::HelpContext(c.nTemplate), c.help) << c.nTemplate;
        // There is no dialog to create for the fallback number.
        if (c.nTemplate == 4711)
            continue;
        CConvertTimeScaleWarningDlg warning(c.nTemplate, &m_owner);
        ASSERT_TRUE(warning.Create(c.nTemplate, &m_owner)) << c.nTemplate;
        for (int nID : {IDOK, IDCANCEL, IDC_WARN_HELP})
            EXPECT_NE(warning.GetDlgItem(nID), nullptr) << c.nTemplate << " " << nID;
        // As in the end-time dialog, only a permanently attached button object can pass this cast.
        EXPECT_NE(dynamic_cast<CNewIconButton*>(
                      CWnd::FromHandlePermanent(warning.GetDlgItem(IDC_WARN_HELP)->GetSafeHwnd())),
                  nullptr)
            << c.nTemplate << ": Help shows its icon";
        // Enter answers OK: it is the first button a person tabs to.
        CWnd* pFirst = warning.GetNextDlgTabItem(nullptr);
        // Stops the test here, because the next line uses the pointer.
        ASSERT_NE(pFirst, nullptr);
        EXPECT_EQ(pFirst->GetDlgCtrlID(), IDOK) << c.nTemplate;
        if (c.nTemplate == IDD_WARN_GANTT) {
            warning.ShowWindow(SW_SHOW);
            Keep(warning, "gantt-warning.png");
        }
        warning.DestroyWindow();
    }
}

TEST(TimePicker, AProjectPlanOrNoTypeHasNoPicker)
{
    // Runs without the fixture: the picker returns before any dialog is needed.
    CTimePicker picker(10, 20);
    // The time lies between its limits, so the missing type is the only ground for not picking.
    EXPECT_EQ(picker.PickTime(6.3e10, 2, 6.2e10, 6.4e10, nullptr, false), CTimePicker::NotPicked);
    CTimeTypeProjectManagement project;
    EXPECT_EQ(picker.PickTime(6.3e10, 2, 6.2e10, 6.4e10, &project, false), CTimePicker::NotPicked);
    // Neither call leaves its time or precision behind: the members still say that nothing was
    // picked.
    EXPECT_EQ(picker.m_nFormat, -1);
    EXPECT_EQ(picker.m_dTime, 0);
}

} // namespace
