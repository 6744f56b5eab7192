/*
 * Converts between a count of seconds and calendar fields; 0 is the start of 1 January of year 1,
 * and earlier years are negative with no year 0. CalculateSeconds goes from fields to seconds and
 * UpdateValidTime goes back, both with static tables that InitTables fills. Add and GetFloor work
 * on the fields for years and months and on the seconds for smaller units. Two leap rules are at
 * work: HasExtraDay governs the seconds, GetDaysInMonth the weekdays and day limits, and they
 * differ in years such as 1600.
 */
#include "TimeStd.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Maps the second at which a year starts to that year; the next map is its inverse, and the third
// gives the weekday of 1 January.
std::map<double, double> CTimeStd::m_sYearIndex;
std::map<double, double> CTimeStd::m_sSecondIndex;
std::map<double, double> CTimeStd::m_DayIndex;

namespace {

constexpr double kStdDay = 86400;
constexpr double kCommonYear = 31536000;
constexpr double kLastTableYear = 3000;
// Values from here on are reduced by whole common years before the table search.
constexpr double kFarFuture = 94867200000;
// A walk longer than this only happens for values far outside any calendar in use.
constexpr double kMaxWalkDays = 4000;

int StdClampToInt(double value)
{
    if (!(value > INT_MIN))
        return INT_MIN;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

int DaysInYear(double year)
{
    return CTimeStd::GetDaysInMonth(year, 2) == 29 ? 366 : 365;
}

} // namespace

CTimeStd::CTimeStd(int year, int month, int day, int hour, int minute, int second)
{
    InitTimeStd();
    m_time = CalculateSeconds(day, month, year, hour, minute, second);
}

CTimeStd::CTimeStd(CString year, CString month, CString day, CString hour, CString minute,
                   CString second)
{
    InitTimeStd();
    const CString* texts[] = {&year, &month, &day, &hour, &minute, &second};
    int nonEmpty = 0;
    for (const CString* pText : texts)
        nonEmpty += pText->IsEmpty() ? 0 : 1;
    // Counts the filled texts: a year alone gives 0, year, month and day give 2, no text at all
    // gives -1.
    m_nResolution = nonEmpty - 1;
    m_time = CalculateSeconds(std::atoi(day), std::atoi(month), std::trunc(std::atof(year)),
                              std::atoi(hour), std::atoi(minute), std::atoi(second));
}

void CTimeStd::InitTimeStd()
{
    m_min = 0;
    m_max = kStdMaximum;
    m_nResolution = -1;
    m_bChanged = true;
}

const CString& CTimeStd::GetAD()
{
    static const CString s_ad("AD");
    return s_ad;
}

const CString& CTimeStd::GetBC()
{
    static const CString s_bc("BC");
    return s_bc;
}

void CTimeStd::InitTables()
{
    // Filled once, by the first function that reads them; nothing empties them again.
    static const bool s_bFilled = [] {
        if (m_sYearIndex.empty()) {
            double seconds = 0;
            for (int year = 1; year <= kLastTableYear; ++year) {
                m_sYearIndex[seconds] = year;
                m_sSecondIndex[year] = seconds;
                seconds += HasExtraDay(year) ? 366 * kStdDay : kCommonYear;
            }
        }
        if (m_DayIndex.empty()) {
            int weekday = 5; // 1 January 2000 was a Saturday
            for (int year = 2000; year <= kLastTableYear; ++year) {
                m_DayIndex[year] = weekday;
                weekday = (weekday + DaysInYear(year) % 7) % 7;
            }
            weekday = 5;
            for (int year = 2000; year > 1; --year) {
                // Going back takes off the length of the year before: 1999 has 365 days, 365 % 7
                // is 1, so it starts on 4, a Friday.
                weekday -= DaysInYear(year - 1) % 7;
                if (weekday < 0)
                    weekday += 7;
                m_DayIndex[year - 1] = weekday;
            }
        }
        return true;
    }();
    (void)s_bFilled;
}

bool CTimeStd::HasExtraDay(double year)
{
    if (year < 0 || year > kLastTableYear)
        return false;
    const long long y = static_cast<long long>(year);
    // Multiples of 1000 get the day and other centuries do not: 2000 has it, 1600 and 1900 do not.
    // Changing this shifts the dates read from times after the year concerned.
    return y % 4 == 0 && (y % 1000 == 0 || y % 100 != 0);
}

int CTimeStd::GetStdDayCount(int month)
{
    static const int s_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return -1;
    return s_days[month - 1];
}

int CTimeStd::GetDaysInMonth(double year, int month)
{
    const int days = GetStdDayCount(month);
    if (month == 2 && year >= 0 && year <= kLastTableYear) {
        const long long y = static_cast<long long>(year);
        if ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)
            return 29;
    }
    return days;
}

int CTimeStd::CalculateWeekday(double year, int month, int day)
{
    InitTables();
    // Years outside the table start on a Monday; the table remembers that it was asked.
    auto [it, inserted] = m_DayIndex.try_emplace(year, 0.0);
    // For 15 March 2024 the year starts on 0, and 0 + 14 + 31 + 29 is 74, so the result is 4, a
    // Friday.
    long long days = static_cast<long long>(it->second) + day - 1;
    for (int m = 1; m < month && m <= 12; ++m)
        days += GetDaysInMonth(year, m);
    const long long weekday = days % 7;
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

double CTimeStd::CalculateSeconds(int day, int month, double year, int hour, int minute,
                                  double second)
{
    InitTables();
    // A day or month of 0 means the first, so a year alone is enough for a date.
    if (day == 0)
        day = 1;
    if (month == 0)
        month = 1;
    year = std::trunc(year);
    if (year == 0 || !std::isfinite(year))
        return 0;
    double t = (day - 1) * kStdDay + hour * 3600.0 + minute * 60.0 + second;
    if (year > 0) {
        if (year > kLastTableYear) {
            // Later years are common years counted from the start of 3001, so that 3000 keeps
            // its extra day and no later year gains a 29 February.
            t += m_sSecondIndex[kLastTableYear]
                 + (HasExtraDay(kLastTableYear) ? 366 : 365) * kStdDay
                 + (year - kLastTableYear - 1) * kCommonYear;
        } else {
            t += m_sSecondIndex[year];
        }
        for (int m = 1; m < month && m <= 12; ++m) {
            t += GetStdDayCount(m) * kStdDay;
            if (m == 2 && HasExtraDay(year))
                t += kStdDay;
        }
        return t;
    }
    // Years before 1 are counted back from the start of year 1: for 31 December of year -1 the
    // loop takes off 31 days from the 30 added above, which leaves one day before 0.
    for (int m = std::max(month, 1); m <= 12; ++m)
        t -= GetStdDayCount(m) * kStdDay;
    if (year + 1 < 0)
        t += (year + 1) * kCommonYear;
    return t;
}

void CTimeStd::UpdateValidTime()
{
    InitTables();
    m_bChanged = false;
    m_SysTime = MYSYSTEMTIME();
    const double value = m_time;
    if (!std::isfinite(value))
        return;
    double v = value;
    double extra = 0;
    double year = 1;
    if (v >= kFarFuture) {
        // The whole years taken out here are added back to the year at the end, which works
        // because no year past the table has an extra day.
        extra = std::floor((v - kFarFuture) / kCommonYear);
        v -= extra * kCommonYear;
    } else if (v < 0) {
        // Rounding towards zero leaves a rest of less than one year before year 1; negative years
        // have no extra day.
        extra = std::ceil(v / kCommonYear);
        v -= extra * kCommonYear;
    }
    // This finds the first year starting after v, so the entry before it is the year that holds v.
    // A negative v lies before the first entry and skips the step.
    auto it = m_sYearIndex.upper_bound(v);
    if (it != m_sYearIndex.begin()) {
        --it;
        year = it->second;
        v -= it->first;
    }
    double days = std::floor(v / kStdDay);
    double seconds = v - days * kStdDay;
    CalcTime(seconds, m_SysTime);

    int month = 1;
    int day = 1;
    if (value > 0) {
        // Inside the table the days fit one year. Past 3000 the search stops at that year and up
        // to 3007 days may be left, which the loop walks through month by month into later years.
        days = std::min(days, kMaxWalkDays);
        for (;;) {
            int length = GetStdDayCount(month) + (month == 2 && HasExtraDay(year) ? 1 : 0);
            if (days < length)
                break;
            days -= length;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        day = 1 + static_cast<int>(days);
    } else if (value < 0) {
        // The year is an offset to extra here. Exactly minus one common year needs no steps and
        // becomes 1 January of year -1 through extra alone; -1 day takes one step to 31 December,
        // which sets the offset to -1.
        year = 0;
        days = std::min(-days, 366.0);
        for (; days > 0; --days) {
            if (--day < 1) {
                if (--month < 1) {
                    month = 12;
                    year = year == 0 ? -1 : year - 1;
                }
                day = GetStdDayCount(month) + (month == 2 && HasExtraDay(year) ? 1 : 0);
            }
        }
    }
    m_SysTime.year = extra + year;
    m_SysTime.month = month;
    m_SysTime.day = day;
    m_SysTime.weekday = CalculateWeekday(m_SysTime.year, month, day);
}

// Works the fields out on each call and returns a member that the next call overwrites, so a
// caller that needs them longer must copy them.
const MYSYSTEMTIME& CTimeStd::Fields()
{
    UpdateValidTime();
    return m_SysTime;
}

void CTimeStd::TimeChanged()
{
    m_bChanged = true;
}

void CTimeStd::SetTimeDate(int year, int month, int day, int hour, int minute, int second)
{
    // Limits and resolution go back to their defaults too; SetTimeAsString leaves them as they
    // are.
    InitTimeStd();
    m_time = CalculateSeconds(day, month, year, hour, minute, second);
}

bool CTimeStd::SetTimeAsString(CString day, CString month, CString year, CString hour,
                               CString minute, CString second)
{
    m_time = CalculateSeconds(std::atoi(day), std::atoi(month), std::atoi(year), std::atoi(hour),
                              std::atoi(minute), std::atoi(second));
    TimeChanged();
    return true;
}

int CTimeStd::GetYear()
{
    return StdClampToInt(std::trunc(Fields().year));
}

int CTimeStd::GetMonth()
{
    return Fields().month;
}

int CTimeStd::GetDayOfMonth()
{
    return Fields().day;
}

int CTimeStd::GetHour()
{
    return Fields().hour;
}

int CTimeStd::GetMinute()
{
    return Fields().minute;
}

int CTimeStd::GetSecond()
{
    return Fields().second;
}

int CTimeStd::GetWeekday()
{
    return Fields().weekday;
}

CString CTimeStd::GetCurrentWeekdayName()
{
    return GetWeekdayName(GetWeekday());
}

CString CTimeStd::GetMonthName()
{
    return CTimeBase::GetMonthName(GetMonth() - 1);
}

int CTimeStd::GetQuarter()
{
    return (GetMonth() - 1) / 3 + 1;
}

int CTimeStd::GetHalfYear()
{
    return GetMonth() <= 6 ? 1 : 2;
}

double CTimeStd::GetTotalDays() const
{
    return std::floor(m_time / kStdDay);
}

double CTimeStd::Add(double count, CString unit)
{
    const double old = m_time;
    if (unit == "%Y" || unit == "%m") {
        const MYSYSTEMTIME fields = Fields();
        double year = fields.year;
        int month = fields.month;
        int day = fields.day;
        if (unit == "%Y") {
            year += count;
            if (year == 0)
                year = count > 0 ? 1 : -1;
        } else {
            // Counting months from 0 lets floor carry both ways: November plus 3 is 10 + 3 = 13,
            // one year on and month 2; January minus 1 is -1, one year back and month 12.
            const double months = month - 1 + std::trunc(count);
            const double years = std::floor(months / 12);
            month = static_cast<int>(months - years * 12) + 1;
            const double from = year;
            year += years;
            // There is no year 0 in either direction.
            if (from > 0 && year <= 0)
                year -= 1;
            else if (from < 0 && year >= 0)
                year += 1;
            // 31 January plus one month becomes 28 or 29 February instead of running into March.
            day = std::min(day, GetDaysInMonth(year, month));
        }
        m_time = CalculateSeconds(day, month, year, fields.hour, fields.minute, fields.second);
    } else if (unit == "%d") {
        m_time += count * kStdDay;
    } else if (unit == "%H") {
        m_time += count * 3600;
    } else if (unit == "%M") {
        m_time += count * 60;
    } else if (unit == "%S") {
        m_time += count;
    } else {
        return 0;
    }
    return m_time - old;
}

double CTimeStd::GetFloor(double count, CString unit)
{
    const double value = m_time;
    if (unit == "%m") {
        if (count > 12 || count < 1)
            return 0;
        const MYSYSTEMTIME& fields = Fields();
        // Groups of months start again each January: with a count of 3, August gives floor(7 / 3)
        // * 3 + 1 = 7, so 1 July.
        const int month = static_cast<int>(std::floor((fields.month - 1) / count) * count) + 1;
        return CalculateSeconds(1, month, fields.year, 0, 0, 0);
    }
    if (!(count > 0)) // no multiple of nothing: the value stays
        return value;
    if (unit == "%Y") {
        const double year = std::floor(Fields().year / count) * count;
        return year == 0 ? 0 : CalculateSeconds(1, 1, year, 0, 0, 0);
    }
    if (unit == "%d") {
        const double step = count * kStdDay;
        double floor = std::floor(value / step) * step;
        if (count == 7 || count == 14) {
            // The day count drifts from the weekdays by the extra days it leaves out; the
            // shift brings week floors back onto Mondays.
            const int year = GetYear();
            const int shift = year > 2800   ? 5
                              : year > 2400 ? 4
                              : year > 1600 ? 3
                              : year > 800  ? 2
                              : year > 400  ? 1
                                            : 0;
            floor -= shift * kStdDay;
            // The shift can leave the floor a whole step or more below the value, so one step is
            // added when it still fits. With weeks in 2024 the shift is 3: a value 5 days past the
            // unshifted floor goes to -3 and then to 4.
            if (floor + step <= value)
                floor += step;
        }
        return floor;
    }
    if (unit == "%H")
        return std::floor(value / (count * 3600)) * (count * 3600);
    if (unit == "%M")
        return std::floor(value / (count * 60)) * (count * 60);
    if (unit == "%S")
        return std::floor(value / count) * count;
    return 0;
}

void CTimeStd::UpdateFormatString(CString& format)
{
    if (format.Find("%LOCALEDATE") < 0)
        return;
    CString token;
    for (const char* candidate : {"%LOCALEDATEY", "%LOCALEDATEMY", "%LOCALEDATEDMY"}) {
        if (format.Find(candidate) >= 0)
            token = candidate;
    }
    if (token.IsEmpty())
        return;
    CString pattern = GetLongDateFormat();
    while (pattern.Replace("yy", "y") > 0) {
    }
    while (pattern.Replace("MM", "M") > 0) {
    }
    // Has to go before the days are shortened, or the weekday's "dddd" would end up as a day
    // number.
    pattern.Replace("dddd", "");
    while (pattern.Replace("dd", "d") > 0) {
    }
    auto removeFrom = [&pattern](char first, const char* stops) {
        const int start = pattern.Find(first);
        if (start < 0)
            return;
        int end = start + 1;
        while (end < pattern.GetLength() && !std::strchr(stops, pattern[end]))
            ++end;
        pattern.Delete(start, end - start);
    };
    // For the month and year token, "dddd, MMMM d, yyyy" has become ", M d, y" here; it loses "d,
    // " and ends as "M y", which expands to "%mns %Y".
    if (token != "%LOCALEDATEDMY")
        removeFrom('d', "My");
    if (token == "%LOCALEDATEY")
        removeFrom('M', "dy");
    while (!pattern.IsEmpty() && pattern[0] != 'y' && pattern[0] != 'M' && pattern[0] != 'd')
        pattern.Delete(0, 1);
    pattern.TrimRight(' ');
    while (pattern.Replace("  ", " ") > 0) {
    }
    // A separate string is built because the inserted tokens hold letters that the loop itself
    // looks for.
    CString expanded;
    for (int i = 0; i < pattern.GetLength(); ++i) {
        switch (pattern[i]) {
        case 'y':
            expanded += "%Y";
            break;
        case 'M':
            expanded += "%mns";
            break;
        case 'd':
            expanded += "%d";
            break;
        default:
            expanded += pattern[i];
        }
    }
    format.Replace(token, expanded);
}

CString CTimeStd::Format(CString format)
{
    const MYSYSTEMTIME fields = Fields();
    // Must come first: it can bring in %Y, %mns and %d, which the lines below fill in.
    UpdateFormatString(format);
    FormatTime(format, fields);
    // With an era mark the year is shown without its sign; the mark is replaced last because its
    // presence is tested here.
    if (format.Find("%BC") >= 0)
        format.Replace("%Y", GetAsString(StdClampToInt(std::fabs(std::trunc(fields.year))), 1));
    else
        format.Replace("%Y", GetAsString(fields.year, 1));
    // Longest token first: "%m" would otherwise match inside "%mn" and "%mns".
    format.Replace("%mns", GetShortMonthName(fields.month - 1));
    format.Replace("%mn", CTimeBase::GetMonthName(fields.month - 1));
    format.Replace("%m", GetAsString(fields.month, 1));
    format.Replace("%d", GetAsString(fields.day, 1));
    format.Replace("%A", GetWeekdayName(fields.weekday));
    format.Replace("%a", GetAsString(fields.weekday, 1));
    // Adding 0.0 turns the -0 that trunc gives within the last day before 0 into 0.
    if (format.Find("%D") >= 0)
        format.Replace("%D", GetAsString(std::trunc(m_time / kStdDay) + 0.0, 1));
    if (format.Find("%W") >= 0) {
        // The number is the day of the year divided by 7, plus 1, whatever the weekdays: 10
        // February is day 41, so 6.
        int dayOfYear = fields.day;
        for (int m = 1; m < fields.month; ++m)
            dayOfYear += GetDaysInMonth(fields.year, m);
        format.Replace("%W", GetAsString(dayOfYear / 7 + 1, 1));
    }
    if (format.Find("%BC") >= 0)
        format.Replace("%BC", m_time < 0 ? GetBC() : GetAD());
    return format;
}
