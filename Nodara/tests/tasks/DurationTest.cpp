/*
 * Checks how durations are read from text, formatted, converted to time spans and edited in a
 * control. A duration is a pair of number and unit code; the formatter handles the two halves
 * separately, and turning them into a span may need a project's working time. The plain tests call
 * the formatter directly, some of them after switching the user's decimal mark, which the fixture
 * resets afterwards. The edit tests put a real control into a parent window that counts change
 * notices, then set text or send messages and compare the text, the values and the count.
 */
#include "../AppTestSupport.h"
#include "tasks/DurationEdit.h"
#include "tasks/DurationFormatter.h"

#include <NdBase/ProjectBase.h>

#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/LocaleTest.h>

namespace {

/// The program's strings, and the user's decimal separator as the test sets it.
class DurationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    }
    void TearDown() override
    {
        // Removes any decimal mark a test has set; otherwise a comma would leak into the tests
        // that run next.
        platform::SetUserLocaleValue(LOCALE_SDECIMAL, nullptr);
        AfxSetResourceHandle(m_hPrevious);
    }

    HINSTANCE m_hPrevious = nullptr;
};

TEST_F(DurationTest, UnitTextsReadAsTheirCodeAndShowInTheirShortForm)
{
    const struct
    {
        double value;
        const char* typed;
        bool percent;
        // The codes follow a pattern: an elapsed unit is one above its plain unit (days 7, edays
        // 8), and a question mark at the end adds 32 (day? is 39, ewks? is 10 + 32 = 42). Unknown
        // units such as x fall back to days.
        int code;
        // The short form is singular up to a magnitude of 1 and plural above it, so 0 gives day
        // while 1.5 and -2 give days.
        const char* shown;
    } cases[] = {
        {3, "3 d", false, 7, "days"},        {1, "1 day?", false, 39, "day?"},
        {5, "5 edays", false, 8, "edays"},   {2, "2 Hours", false, 5, "hrs"},
        {1, "1 m", false, 3, "min"},         {1, "1 mo", false, 11, "mth"},
        {4, "4 x", false, 7, "days"},        {50, "50%", true, 19, "%"},
        {1.5, "1.5 Days", false, 7, "days"}, {1, "1 day", false, 7, "day"},
        {0, "0 d", false, 7, "day"},         {2, "2 days?", false, 39, "days?"},
        {2, "2 ?days", false, 7, "days"}, // the mark counts only at the end
        {3, "3 em", false, 4, "emins"},      {2, "2 ew?", false, 42, "ewks?"},
        {3, "3 wks", false, 9, "wks"},       {0, "", false, 7, "day"},
        {50, "50%", false, 7, "days"}, // percent only where it is allowed
        {0.5, "0.5%", true, 19, ""},   // percent up to 1 shows no unit
        {5, "5 e%?", true, 52, "e%?"},       {2, " ;2 hrs:, ", false, 5, "hrs"},
        {-2, "-2 d", false, 7, "days"}, // plural by magnitude
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CDurationFormatter formatter;
        formatter.m_bAllowPercent = c.percent;
        CString text = c.typed;
        // The text is both input and output: the whole typed string goes in, and only the short
        // unit comes back. The value is passed separately and decides between singular and plural.
        EXPECT_EQ(formatter.ParseUnit(c.value, text), c.code);
        EXPECT_EQ(text, c.shown);
    }
}

TEST_F(DurationTest, EveryCodeShowsTheUnitThatReadsBackAsIt)
{
    CDurationFormatter formatter;
    formatter.m_bAllowPercent = true;
    for (int code : {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 35, 36,
                     37, 38, 39, 40, 41, 42, 43, 44, 19, 20, 51, 52}) {
        SCOPED_TRACE(code);
        // The value 2 matters here: up to 1, plain percent shows an empty unit, which would leave
        // nothing to read back.
        CString shown = formatter.FormatUnit(2, code);
        EXPECT_EQ(formatter.ParseUnit(2, shown), code);
    }
    // Codes that name no usable unit are shown as days. With DF_NONE the estimate mark is dropped
    // too, so the next line expects day and not day?.
    EXPECT_EQ(formatter.FormatUnit(2, DF_NONE), "days");
    EXPECT_EQ(formatter.FormatUnit(1, DF_NONE + DF_ESTIMATED), "day");
    EXPECT_EQ(formatter.FormatUnit(2, 99), "days");
    formatter.m_bAllowPercent = false;
    EXPECT_EQ(formatter.FormatUnit(2, DF_PERCENT), "days");
}

TEST_F(DurationTest, NumbersAreCutNotRoundedInEitherDecimalMark)
{
    const struct
    {
        double value;
        int decimals;
        // Stripping removes trailing zeros after the decimal mark, and the mark itself when
        // nothing follows it: 3.00 becomes 3. It must stop there, or 10000 would lose its zeros.
        bool strip;
        const char* point;
        // Digits beyond the limit are dropped toward zero, so 1.999 gives 1.99 and 0.001 gives a
        // bare 0. The sign must survive when the whole part is 0, as in -0.05.
        const char* comma;
    } cases[] = {
        {2.5, 2, true, "2.5", "2,5"},
        {3, 2, true, "3", "3"},
        {0.125, 2, true, "0.12", "0,12"},
        {1.999, 2, true, "1.99", "1,99"},
        {0, 2, true, "0", "0"},
        {2.5, 2, false, "2.50", "2,50"},
        {3, 2, false, "3.00", "3,00"},
        {-0.05, 2, true, "-0.05", "-0,05"},
        {10000, 2, true, "10000", "10000"},
        {1234.5678, 0, true, "1234", "1234"},
        {0.001, 2, true, "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        // Needed in each round, because the previous one left the comma set.
        platform::SetUserLocaleValue(LOCALE_SDECIMAL, nullptr);
        EXPECT_EQ(CDurationFormatter::FormatNumber(c.value, c.decimals, c.strip), c.point);
        platform::SetUserLocaleValue(LOCALE_SDECIMAL, ",");
        EXPECT_EQ(CDurationFormatter::FormatNumber(c.value, c.decimals, c.strip), c.comma);
    }
}

TEST_F(DurationTest, NumbersReadWithTheUsersDecimalMark)
{
    EXPECT_DOUBLE_EQ(CDurationFormatter::ParseNumber("2.75 h", 2), 2.75);
    EXPECT_DOUBLE_EQ(CDurationFormatter::ParseNumber("2.756 h", 2), 2.75);
    // A decimals value of -1 keeps all digits, where 2 cuts 2.756 to 2.75.
    EXPECT_DOUBLE_EQ(CDurationFormatter::ParseNumber("2.756", -1), 2.756);
    EXPECT_DOUBLE_EQ(CDurationFormatter::ParseNumber("+4 d", 2), 4);
    EXPECT_DOUBLE_EQ(CDurationFormatter::ParseNumber("-1.5", 2), -1.5);
    // Text that does not start with a number reads as 0, the same as empty text.
    EXPECT_DOUBLE_EQ(CDurationFormatter::ParseNumber("days", 2), 0);
    EXPECT_DOUBLE_EQ(CDurationFormatter::ParseNumber("", 2), 0);

    platform::SetUserLocaleValue(LOCALE_SDECIMAL, ",");
    EXPECT_DOUBLE_EQ(CDurationFormatter::ParseNumber("2,75 h", 2), 2.75);
    EXPECT_DOUBLE_EQ(CDurationFormatter::ParseNumber("2,756 h", 2), 2.75);
    CDurationFormatter formatter;
    // The unit reader has to get past the number in the user's notation; the comma in 2,75 must
    // not hide the h after it.
    CString unit = "2,75 h";
    EXPECT_EQ(formatter.ParseUnit(2.75, unit), DF_HOURS);
    EXPECT_EQ(CDurationFormatter::FormatNumber(2.75, 2, true) + " " + unit, "2,75 hrs");
}

TEST_F(DurationTest, SpansConvertWithTheProjectsWorkingTime)
{
    CProjectBase project;
    CDurationFormatter formatter;
    // A working day is 480 minutes by default, so 10 days are 4800. Elapsed days count the full
    // 1440 minutes and ignore the project's calendar, giving 14400.
    EXPECT_DOUBLE_EQ(formatter.UnitsToSpan(10, DF_DAYS, &project).GetTotalMinutes(), 4800);
    EXPECT_DOUBLE_EQ(formatter.UnitsToSpan(10, DF_ELAPSED_DAYS, &project).GetTotalMinutes(), 14400);

    const struct
    {
        int code;
        // A working month is days per month times minutes per day, 20 * 480 = 9600, and is not
        // derived from the week. An elapsed month is 30 calendar days, 43200 minutes. The estimate
        // flag leaves the length unchanged.
        double minutes; // of one unit
    } units[] = {
        {DF_MINUTES, 1},
        {DF_HOURS, 60},
        {DF_DAYS, 480},
        {DF_WEEKS, 2400},
        {DF_MONTHS, 480 * 20},
        {DF_ELAPSED_MINUTES, 1},
        {DF_ELAPSED_HOURS, 60},
        {DF_ELAPSED_DAYS, 1440},
        {DF_ELAPSED_WEEKS, 10080},
        {DF_ELAPSED_MONTHS, 43200},
        {DF_DAYS + DF_ESTIMATED, 480},
    };
    for (const auto& u : units) {
        SCOPED_TRACE(u.code);
        const CTimeSpanTask span = formatter.UnitsToSpan(3, u.code, &project);
        // For three working weeks this is 3 * 2400 * 60 = 432000 seconds, and dividing by the same
        // unit must give 3 again.
        EXPECT_DOUBLE_EQ(span.GetTotalSeconds(), 3 * u.minutes * 60);
        EXPECT_DOUBLE_EQ(formatter.SpanToUnits(span, u.code, &project), 3);
    }
    // Whole minutes, the fraction cut.
    EXPECT_DOUBLE_EQ(formatter.UnitsToSpan(1.5, DF_MINUTES, &project).GetTotalSeconds(), 60);
    // The cut goes toward zero for negative lags as well: -1.5 minutes become -60 seconds, not
    // -120. In the other direction 119 seconds are 1 minute.
    EXPECT_DOUBLE_EQ(formatter.UnitsToSpan(-1.5, DF_MINUTES, &project).GetTotalSeconds(), -60);
    EXPECT_DOUBLE_EQ(formatter.SpanToUnits(CTimeSpanTask(119.0), DF_MINUTES, &project), 1);
    // Percent only where allowed, as seconds.
    EXPECT_DOUBLE_EQ(formatter.UnitsToSpan(50, DF_PERCENT, &project).GetTotalSeconds(), 0);
    // Without a unit there is no length, although the same code is displayed as days.
    EXPECT_DOUBLE_EQ(formatter.UnitsToSpan(3, DF_NONE, &project).GetTotalSeconds(), 0);
    formatter.m_bAllowPercent = true;
    // A percentage travels inside the span as that many seconds, so 50 % is stored as 50 and must
    // be read back with the percent code to keep its meaning.
    EXPECT_DOUBLE_EQ(formatter.UnitsToSpan(50, DF_PERCENT, &project).GetTotalSeconds(), 50);
    EXPECT_DOUBLE_EQ(formatter.SpanToUnits(CTimeSpanTask(50.0), DF_PERCENT, &project), 50);
}

TEST_F(DurationTest, WithoutAProjectOrWorkingTimeDurationsCountElapsedTime)
{
    CDurationFormatter formatter;
    // Read back the same way: three days are three calendar days, not three minutes.
    const CTimeSpanTask span = formatter.UnitsToSpan(3, DF_DAYS, nullptr);
    EXPECT_DOUBLE_EQ(span.GetTotalMinutes(), 3 * 1440);
    EXPECT_DOUBLE_EQ(formatter.SpanToUnits(span, DF_DAYS, nullptr), 3);
    // Weeks follow the same rule: 7 calendar days each, 20160 minutes for two, rather than 40
    // working hours.
    EXPECT_DOUBLE_EQ(formatter.UnitsToSpan(2, DF_WEEKS, nullptr).GetTotalMinutes(), 2 * 10080);

    CProjectBase idle;
    idle.SetWorkingTimePerDay(0);
    idle.SetWorkingTimePerWeek(30); // under an hour: no whole hours a week
    // A zero working time would be the divisor here, so the result is defined as 0. Months give 0
    // as well, because their length is built from the working day.
    EXPECT_DOUBLE_EQ(formatter.SpanToUnits(CTimeSpanTask(3600.0), DF_DAYS, &idle), 0);
    EXPECT_DOUBLE_EQ(formatter.SpanToUnits(CTimeSpanTask(3600.0), DF_WEEKS, &idle), 0);
    EXPECT_DOUBLE_EQ(formatter.SpanToUnits(CTimeSpanTask(3600.0), DF_MONTHS, &idle), 0);
}

/// A duration edit in a plain parent window that records the edit's notices.
class DurationEditTest : public DurationTest
{
protected:
    class CNoticeWnd : public CWnd
    {
    public:
        int m_nNotices = 0;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_NODARA_DURATION_CHANGED)
                ++m_nNotices;
            // The message is passed on after counting, because the base class also handles the
            // notifications that the spin arrows send through this parent.
            return CWnd::WindowProc(message, wParam, lParam);
        }
    };

    void SetUp() override
    {
        DurationTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, 0, 0, 300, 100,
                                      nullptr, nullptr));
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 150, 25),
                                  &m_parent, 1001));
        // The spin control comes last because it takes the edit as its buddy, so the edit's window
        // must already exist.
        m_edit.CreateSpin();
    }
    void TearDown() override
    {
        // The child is destroyed before its parent, since destroying the parent would take the
        // edit's window with it.
        m_edit.DestroyWindow();
        m_parent.DestroyWindow();
        DurationTest::TearDown();
    }
    CString Text() const
    {
        CString text;
        m_edit.GetWindowText(text);
        return text;
    }
    /// A spin step as the arrows send it.
    void Step(int delta) { m_edit.SendMessage(WM_NODARA_DURATION_SPIN, delta); }

    CNoticeWnd m_parent;
    CDurationEdit m_edit;
};

TEST_F(DurationEditTest, ShowsTheValueAndReadsTypedTextBack)
{
    EXPECT_EQ(Text(), ""); // no value yet
    m_edit.SetDuration(1.5, DF_DAYS);
    EXPECT_EQ(Text(), "1.5 days");
    // Setting a value from code sends no notice; only user actions are reported. The counts in the
    // later tests rely on this.
    EXPECT_EQ(m_parent.m_nNotices, 0);

    const struct
    {
        const char* typed;
        double value;
        int code;
    } cases[] = {
        {"2 days?", 2, 39},   {"3 em", 3, 4}, {"", 0, 7},
        {"2.756 h", 2.75, 5}, {"4 x", 4, 7},  {"1 mo", 1, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_edit.SetWindowText(c.typed);
        // Start values that no case expects, so an output that GetDuration failed to write would
        // show up. Empty text must give 0 days.
        double value = -5;
        int code = -5;
        m_edit.GetDuration(value, code);
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(Text(), c.typed); // read back, not rewritten
    }
}

TEST_F(DurationEditTest, PercentLagsShowWithoutASpace)
{
    m_edit.m_formatter.m_bAllowPercent = true;
    m_edit.SetDuration(50, DF_PERCENT);
    EXPECT_EQ(Text(), "50%");
    // Without a unit the edit falls back to days, even while percent is allowed.
    m_edit.SetDuration(2, DF_NONE);
    EXPECT_EQ(Text(), "2 days");
}

TEST_F(DurationEditTest, SpinStepsStayWithinTheLimits)
{
    m_edit.SetDuration(9999, DF_DAYS);
    // 9999 + 5 would be 10004 and is held at 10000. The step sends exactly one notice, unlike the
    // SetDuration before it.
    Step(5);
    EXPECT_EQ(Text(), "10000 days");
    EXPECT_EQ(m_parent.m_nNotices, 1);
    m_edit.SetDuration(1, DF_HOURS);
    // Negative values are off by default, so 1 - 3 stops at 0, and the unit turns singular.
    Step(-3);
    EXPECT_EQ(Text(), "0 hr");

    m_edit.SetAllowNegative(true);
    m_edit.SetDuration(-9999, DF_DAYS);
    // With negatives allowed the lower limit mirrors the upper one: -10004 is held at -10000.
    Step(-5);
    EXPECT_EQ(Text(), "-10000 days");
    // The step keeps the unit but drops the estimate.
    m_edit.SetWindowText("2 wks?");
    Step(1);
    EXPECT_EQ(Text(), "3 wks");
}

TEST_F(DurationEditTest, DisabledEditIsEmptyUntilAValueIsSetAgain)
{
    m_edit.SetDuration(3, DF_DAYS);
    m_edit.EnableWindow(FALSE);
    EXPECT_EQ(Text(), "");
    // Enabling does not bring the old value back; the caller has to set it again.
    m_edit.EnableWindow(TRUE);
    EXPECT_EQ(Text(), "");
    m_edit.SetDuration(3, DF_DAYS);
    EXPECT_EQ(Text(), "3 days");
}

TEST_F(DurationEditTest, EnterAndFocusLossTellTheParentUnlessSilenced)
{
    m_edit.SetWindowText("4 d");
    m_edit.SendMessage(WM_KEYUP, VK_RETURN);
    EXPECT_EQ(m_parent.m_nNotices, 1);
    m_edit.SendMessage(WM_KILLFOCUS);
    EXPECT_EQ(m_parent.m_nNotices, 2);
    // Only Enter counts as finishing the entry; the release of an ordinary key must not notify the
    // parent while the user is still typing.
    m_edit.SendMessage(WM_KEYUP, 'A');
    EXPECT_EQ(m_parent.m_nNotices, 2);
    // The switch silences the notice alone: the same Enter key raised the count above.
    m_edit.m_bNotify = false;
    m_edit.SendMessage(WM_KEYUP, VK_RETURN);
    EXPECT_EQ(m_parent.m_nNotices, 2);
}

TEST_F(DurationEditTest, TheArrowsStepTheEditInItsUnits)
{
    m_edit.SetDuration(2, DF_WEEKS);
    ASSERT_TRUE(m_edit.m_spin.GetSafeHwnd());
    EXPECT_EQ(m_edit.m_spin.GetBuddy(), &m_edit);
    NMUPDOWN notice{};
    // The notification goes to the parent, as a real arrow click would send it, and MFC uses this
    // handle to find the control and hand the message back to it. A delta of 1 is one whole unit,
    // so 2 weeks become 3.
    notice.hdr.hwndFrom = m_edit.m_spin.GetSafeHwnd();
    notice.hdr.idFrom = 33423;
    notice.hdr.code = UDN_DELTAPOS;
    notice.iDelta = 1;
    m_parent.SendMessage(WM_NOTIFY, 33423, reinterpret_cast<LPARAM>(&notice));
    EXPECT_EQ(Text(), "3 wks");
}

} // namespace
