/*
 * Reads Gantt scale unit texts, snaps and steps task times by them, and turns tier patterns into
 * label text. A unit text is split into a leading count and a unit word; the word then selects
 * either plain arithmetic in seconds or calendar arithmetic on separate year, month and day
 * fields. Labels start in FormatTierLabel, which cuts the tokens out of a pattern and asks
 * TimeScaleTokenValue for the value of each one, relative to the chart's range. No state is kept
 * between calls. Times are in seconds and weekdays count from 0 for Monday.
 */
#include "tasks/TimeScaleUnits.h"

#include "res/TasksRes.h"

#include <afxoledate.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kTimeScaleDay = 86400.0;

enum class TimeScaleUnitWord { None, Minute, Hour, Day, Week, Month, Year };

// "MIN" is looked for first so that it wins over the month's "M".
TimeScaleUnitWord TimeScaleFindUnit(const CString& unit)
{
    // The first hit in table order wins, and the word may stand anywhere in the text. The search
    // is case-sensitive, which is why AddUnitSteps uppercases its own copy of the unit first.
    static const std::pair<const char*, TimeScaleUnitWord> s_words[] = {
        {"MIN", TimeScaleUnitWord::Minute}, {"H", TimeScaleUnitWord::Hour},
        {"D", TimeScaleUnitWord::Day},      {"W", TimeScaleUnitWord::Week},
        {"M", TimeScaleUnitWord::Month},    {"Y", TimeScaleUnitWord::Year}};
    for (const auto& [word, kind] : s_words)
        if (unit.Find(word) >= 0)
            return kind;
    return TimeScaleUnitWord::None;
}

// Reads the leading number and stops at the first other character: "15MIN" gives 15 and "-1W"
// gives -1. A text that does not begin with a number gives 0.
int TimeScaleCount(const CString& unit)
{
    return std::atoi(unit.GetString());
}

// A modulo by a count of 0 (or less) would fault; such a step snaps like a single step.
int TimeScaleModuloCount(const CString& unit)
{
    const int count = TimeScaleCount(unit);
    return count < 1 ? 1 : count;
}

// A time split into calendar fields, so that a caller can change some of them and build a new time
// from the result. Months and days count from 1, weekdays from 0 for Monday.
struct TimeScaleFields
{
    int year, month, day, hour, minute, second, weekday;
};

TimeScaleFields TimeScaleFieldsOf(const CTimeTask& time)
{
    CTimeTask copy(time);
    // The values are assigned by position, so their order must match the order of the fields in
    // the struct.
    return {copy.GetYear(),   copy.GetMonth(),  copy.GetDayOfMonth(), copy.GetHour(),
            copy.GetMinute(), copy.GetSecond(), copy.GetWeekday()};
}

CString TimeScaleNumber(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

// Pads one-character values only: 7 becomes "07", while 12 stays as it is.
CString TimeScaleTwoDigits(int value)
{
    CString text = TimeScaleNumber(value);
    return text.GetLength() == 1 ? "0" + text : text;
}

// The n-th (1-based) comma-separated word of a string-table text.
CString TimeScaleOrdinalSuffix(UINT nID, int n)
{
    CString list;
    list.LoadString(nID);
    int pos = 0;
    CString word;
    for (int i = 0; i < n; ++i) {
        // Tokenize sets the position to -1 once the words run out and must not be called with it
        // again, so a list with too few words ends here with an empty suffix.
        if (pos < 0)
            return CString();
        word = list.Tokenize(",", pos);
    }
    return pos < 0 && word.IsEmpty() ? CString() : word;
}

// The day number of the Monday of t's week.
double TimeScaleMondayDay(const CTimeTask& t)
{
    // For a Wednesday, weekday 2, this is the day number less 2. Whole day numbers make the
    // distance between two Mondays an exact multiple of 7.
    return std::floor(t.GetTime() / kTimeScaleDay) - TimeScaleFieldsOf(t).weekday;
}

// Counts half years from one date to the other, both included. October 2023 to March 2024 gives 1
// * 2 + 1 - 2 + 1 = 2, and two dates in the same half give 1.
int TimeScaleHalfYearsFrom(const TimeScaleFields& from, const TimeScaleFields& to)
{
    return (to.year - from.year) * 2 + (to.month <= 6 ? 1 : 2) - (from.month <= 6 ? 1 : 2) + 1;
}

// Works like the half-year count, with quarters numbered from 0. November 2023 to February 2024
// gives 1 * 4 + 0 - 3 + 1 = 2.
int TimeScaleQuartersFrom(const TimeScaleFields& from, const TimeScaleFields& to)
{
    return (to.year - from.year) * 4 + (to.month - 1) / 3 - (from.month - 1) / 3 + 1;
}

// Whole units of the given length from a to b, 1-based, for the hour and minute counts.
int TimeScaleCountFrom(double a, double b, double unitSeconds)
{
    // The distance is taken without its sign, so the order of a and b does not matter. Times 90
    // minutes apart give floor(1.5) + 1 = 2 for hours.
    return static_cast<int>(std::floor(std::fabs(b - a) / unitSeconds)) + 1;
}

// Tokens are compared whole, so "%D5" cannot be taken for "%D51". For years, half years, quarters,
// weeks, hours and minutes, the S form counts from the range start to t and the E form from t to
// the range end, both starting at 1.
CString TimeScaleTokenValue(const CString& token, const CTimeTask& t, const CTimeTask& r0,
                            const CTimeTask& r1)
{
    const TimeScaleFields f = TimeScaleFieldsOf(t);
    const TimeScaleFields s = TimeScaleFieldsOf(r0);
    const TimeScaleFields e = TimeScaleFieldsOf(r1);
    const int half = f.month <= 6 ? 1 : 2;
    const int quarter = (f.month - 1) / 3 + 1;
    const CString weekday = CTimeBase::GetWeekdayName(f.weekday);
    const int hour12 = f.hour > 12 ? f.hour - 12 : f.hour;
    // Days are counted from midnight of the range's first day, not from its time of day. With a
    // range starting at 18:00, 06:00 on the next day is 1.25 days after that midnight and gives 1.
    const double dayCount = std::trunc(
        (t.GetTime() - std::floor(r0.GetTime() / kTimeScaleDay) * kTimeScaleDay) / kTimeScaleDay);

    if (token == "%Y")
        return TimeScaleNumber(f.year);
    if (token == "%Y1")
        return TimeScaleNumber(f.year).Mid(2);
    if (token == "%YS")
        return TimeScaleNumber(f.year - s.year + 1);
    if (token == "%YE")
        return TimeScaleNumber(e.year - f.year + 1);
    if (token == "%H")
        return TimeScaleNumber(half);
    if (token == "%H1")
        return TimeScaleNumber(half) + TimeScaleOrdinalSuffix(IDS_TIER_HALF_SUFFIXES, half);
    if (token == "%HS")
        return TimeScaleNumber(TimeScaleHalfYearsFrom(s, f));
    if (token == "%HE")
        return TimeScaleNumber(TimeScaleHalfYearsFrom(f, e));
    if (token == "%Q")
        return TimeScaleNumber(quarter);
    if (token == "%Q1")
        return TimeScaleNumber(quarter)
               + TimeScaleOrdinalSuffix(IDS_TIER_QUARTER_SUFFIXES, quarter);
    if (token == "%QS")
        return TimeScaleNumber(TimeScaleQuartersFrom(s, f));
    if (token == "%QE")
        return TimeScaleNumber(TimeScaleQuartersFrom(f, e));
    if (token == "%M")
        return GetMonthName(f.month);
    if (token == "%M1")
        return GetMonthAbbreviation(f.month);
    if (token == "%M2")
        return GetMonthAbbreviation(f.month).Left(1).MakeUpper();
    if (token == "%M3")
        return TimeScaleNumber(f.month);
    if (token == "%M4")
        return TimeScaleTwoDigits(f.month);
    if (token == "%W")
        return TimeScaleNumber(GetWeekOfYear(t));
    if (token == "%W1")
        return TimeScaleTwoDigits(GetWeekOfYear(t));
    // CountWeeksBetween gives 0 within one week, so 1 is added to number the first week 1.
    if (token == "%WS")
        return TimeScaleNumber(CountWeeksBetween(r0, t) + 1);
    if (token == "%WE")
        return TimeScaleNumber(CountWeeksBetween(t, r1) + 1);
    if (token == "%D")
        return TimeScaleNumber(f.day);
    if (token == "%D6")
        return TimeScaleTwoDigits(f.day);
    if (token == "%D1")
        return TimeScaleNumber(CTimeTask(t).GetDayOfYear());
    if (token == "%D2")
        return weekday;
    if (token == "%D3")
        return weekday.Left(3);
    if (token == "%D7")
        return weekday.Left(2);
    if (token == "%D4")
        return weekday.Left(1).MakeUpper();
    if (token == "%D5")
        return TimeScaleNumber(f.weekday + 1);
    // The weekday number runs from 1 to 7, so a fixed "0" in front is enough for two digits.
    if (token == "%D51")
        return "0" + TimeScaleNumber(f.weekday + 1);
    if (token == "%DS" || token == "%DE" || token == "%DS1")
        return TimeScaleNumber(static_cast<int>(dayCount));
    if (token == "%h")
        return TimeScaleNumber(f.hour);
    if (token == "%h1")
        return TimeScaleTwoDigits(f.hour);
    if (token == "%h2")
        return TimeScaleNumber(hour12);
    if (token == "%h3")
        return TimeScaleTwoDigits(hour12);
    if (token == "%hS")
        return TimeScaleNumber(TimeScaleCountFrom(r0.GetTime(), t.GetTime(), 3600.0));
    if (token == "%hE")
        return TimeScaleNumber(TimeScaleCountFrom(t.GetTime(), r1.GetTime(), 3600.0));
    if (token == "%m")
        return TimeScaleNumber(f.minute);
    if (token == "%m1")
        return TimeScaleTwoDigits(f.minute);
    if (token == "%mS")
        return TimeScaleNumber(TimeScaleCountFrom(r0.GetTime(), t.GetTime(), 60.0));
    if (token == "%mE")
        return TimeScaleNumber(TimeScaleCountFrom(t.GetTime(), r1.GetTime(), 60.0));
    return CString(); // unknown tokens, %MS and %ME among them, vanish
}

// Tells how far a token reaches after its letter. A digit, S or E typed directly behind a token is
// therefore read as part of it: "%Y5" is an unknown token and vanishes, rather than giving the
// year followed by 5.
bool TimeScaleIsTokenChar(char c)
{
    return (c >= '0' && c <= '9') || c == 'S' || c == 'E';
}

} // namespace

void SnapTimeToUnitStep(CTimeTask& time, const CString& unit)
{
    TimeScaleFields f = TimeScaleFieldsOf(time);
    // With a count of 15, minute 37 loses 37 % 15 = 7 and becomes 30. The fields finer than the
    // unit are reset in each case below.
    const int n = TimeScaleModuloCount(unit);
    switch (TimeScaleFindUnit(unit)) {
    case TimeScaleUnitWord::Minute:
        f.minute -= f.minute % n;
        break;
    case TimeScaleUnitWord::Hour:
        f.hour -= f.hour % n;
        f.minute = 0;
        break;
    case TimeScaleUnitWord::Day:
        f.day -= f.day % n;
        f.hour = f.minute = 0;
        break;
    case TimeScaleUnitWord::Week: {
        // The count plays no part for weeks: the time goes back to its Monday. All fields are read
        // again because that Monday may lie in the previous month or year.
        f = TimeScaleFieldsOf(CTimeTask(time.GetTime() - f.weekday * kTimeScaleDay));
        f.hour = f.minute = 0;
        break;
    }
    case TimeScaleUnitWord::Month:
        // Months are counted from 0 here so that steps begin in January. With a count of 3, August
        // loses 7 % 3 = 1 and becomes July, the start of its quarter.
        f.month -= (f.month - 1) % n;
        f.day = 1;
        f.hour = f.minute = 0;
        break;
    case TimeScaleUnitWord::Year:
        f.year -= f.year % n;
        f.month = f.day = 1;
        f.hour = f.minute = 0;
        break;
    case TimeScaleUnitWord::None:
        break;
    }
    // Without a unit word the fields arrive here unchanged, so just the seconds are dropped.
    time = CTimeTask(f.year, f.month, f.day, f.hour, f.minute, 0);
}

// Minutes to weeks have a fixed length and are added as seconds. Months and years differ in
// length, so they are added to the calendar fields and the time is rebuilt, keeping its time of
// day.
CTimeTask AddUnitSteps(const CTimeTask& time, CString unit)
{
    unit.MakeUpper();
    const int n = TimeScaleCount(unit);
    const double t = time.GetTime();
    TimeScaleFields f = TimeScaleFieldsOf(time);
    switch (TimeScaleFindUnit(unit)) {
    case TimeScaleUnitWord::Minute:
        return CTimeTask(t + n * 60.0);
    case TimeScaleUnitWord::Hour:
        return CTimeTask(t + n * 3600.0);
    case TimeScaleUnitWord::Day:
        return CTimeTask(t + n * kTimeScaleDay);
    case TimeScaleUnitWord::Week:
        return CTimeTask(t + 7.0 * n * kTimeScaleDay);
    case TimeScaleUnitWord::Month: {
        // Months counted from 0 make the carry into whole years one floor division either way.
        const long long months = static_cast<long long>(f.month) - 1 + n;
        // The 11 makes negative months round down. February less 3 months gives months = -2, years
        // = -1 and month -2 + 12 + 1 = 11, November of the year before.
        const long long years = months >= 0 ? months / 12 : -((-months + 11) / 12);
        f.year += static_cast<int>(years);
        f.month = static_cast<int>(months - years * 12) + 1;
        break;
    }
    case TimeScaleUnitWord::Year:
        f.year += n;
        break;
    case TimeScaleUnitWord::None:
        return CTimeTask(0, 0, 0, 0, 0, 0);
    }
    return CTimeTask(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

double GetUnitSeconds(const CString& unit, bool bExactOnly)
{
    // Held as a double, so that the products below cannot overflow an int.
    const double n = TimeScaleCount(unit);
    switch (TimeScaleFindUnit(unit)) {
    case TimeScaleUnitWord::Minute:
        return n * 60.0;
    case TimeScaleUnitWord::Hour:
        return n * 3600.0;
    case TimeScaleUnitWord::Day:
        return n * kTimeScaleDay;
    case TimeScaleUnitWord::Week:
        return n * 604800.0;
    case TimeScaleUnitWord::Month:
        return bExactOnly ? 0.0 : n * 2592000.0;
    case TimeScaleUnitWord::Year:
        return bExactOnly ? 0.0 : n * 31536000.0;
    case TimeScaleUnitWord::None:
        break;
    }
    return 0.0;
}

// The base must be exactly "MIN" or "D", while the step is searched for its unit word. Weeks,
// months and years have no count in minutes and give 10.
int CountBaseUnits(const CString& step, const CString& base, const CTimeTask* pReference)
{
    const int n = TimeScaleCount(step);
    if (base == "MIN") {
        if (step.Find("MIN") >= 0)
            return n;
        if (step.Find("H") >= 0)
            return 60 * n;
        if (step.Find("D") >= 0)
            return 1440 * n;
        return 10;
    }
    if (base == "D") {
        if (step.Find("D") >= 0)
            return n;
        if (step.Find("W") >= 0)
            return 7 * n;
        const bool bMonth = step.Find("M") >= 0;
        if (!bMonth && step.Find("Y") < 0)
            return 10;
        if (pReference) {
            // A real step is taken and measured: "1M" from 1 February 2024 reaches 1 March and
            // gives 29, where the fixed count would give 30.
            const double to = AddUnitSteps(*pReference, step).GetTime();
            return static_cast<int>((to - pReference->GetTime()) / kTimeScaleDay);
        }
        return (bMonth ? 30 : 365) * n;
    }
    return 10;
}

CString GetCommonUnitGranularity(const CString& a, const CString& b)
{
    const auto granularity = [](const CString& unit) -> CString {
        switch (TimeScaleFindUnit(unit)) {
        case TimeScaleUnitWord::Minute:
        case TimeScaleUnitWord::Hour:
            return "MIN";
        case TimeScaleUnitWord::None:
            // A text without a unit word stands for itself, so two equal ones are returned as they
            // are and two different ones fall back to "MIN".
            return unit;
        default:
            return "D";
        }
    };
    const CString ga = granularity(a);
    return ga == granularity(b) ? ga : CString("MIN");
}

// Wednesday 27 December 2023 and Tuesday 2 January 2024 have their Mondays on 25 December and 1
// January, 7 days apart, which gives 1. If b lies in an earlier week of the same year, the result
// is the negative number of weeks.
int CountWeeksBetween(const CTimeTask& a, const CTimeTask& b)
{
    if (TimeScaleFieldsOf(b).year < TimeScaleFieldsOf(a).year)
        return -1;
    // Counted between the Mondays, so that a week is one week whether or not New Year lies in it.
    return static_cast<int>((TimeScaleMondayDay(b) - TimeScaleMondayDay(a)) / 7.0);
}

CString FormatTierLabel(const CTimeTask& t, const CTimeTask& rangeStart, const CTimeTask& rangeEnd,
                        const CString& pattern)
{
    // The search is case-sensitive, which keeps "%H" apart from "%h" and "%M" apart from "%m".
    static const char* const s_families[] = {"%Y", "%H", "%Q", "%M", "%W", "%D", "%h", "%m"};
    CString text = pattern;
    for (const char* family : s_families) {
        // Scanning on past each value: a value never brings a token back.
        int pos = 0;
        while ((pos = text.Find(family, pos)) >= 0) {
            // Takes the longest run of token characters after the two-character family, so "%D51"
            // is looked up whole and not as "%D5" followed by 1.
            int end = pos + 2;
            while (end < text.GetLength() && TimeScaleIsTokenChar(text[end]))
                ++end;
            const CString value =
                TimeScaleTokenValue(text.Mid(pos, end - pos), t, rangeStart, rangeEnd);
            text = text.Left(pos) + value + text.Mid(end);
            pos += value.GetLength();
        }
    }
    CString marker;
    marker.LoadString(TimeScaleFieldsOf(t).hour >= 13 ? IDS_TIER_PM : IDS_TIER_AM);
    text.Replace("%P", marker);
    return text;
}

CString FormatTierLabelSample(const CTimeTask& t, const CString& pattern)
{
    // The fixed range gives the S and E tokens something to count from without a chart: for 2024,
    // "%YS" gives 35 and "%YE" gives 27.
    return FormatTierLabel(t, CTimeTask(1990, 1, 1, 0, 0, 0), CTimeTask(2050, 1, 1, 0, 0, 0),
                           pattern);
}

CString GetMonthName(int month)
{
    // The library counts months from 0, callers here from 1.
    return CTimeBase::GetMonthName(month - 1);
}

CString GetMonthAbbreviation(int month)
{
    return CTimeBase::GetShortMonthName(month - 1);
}

int GetWeekOfYear(const CTimeTask& t)
{
    // Going through a number drops a leading zero, which "%W1" puts back when it wants two digits.
    return std::atoi(CTimeTask(t).Format("%W").GetString());
}

CString FormatDateOnly(const CTimeTask& t)
{
    return CTimeTask(t).GetAsOleDateTime().Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT);
}
