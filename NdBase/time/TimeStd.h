#pragma once

#include "TimeBase.h"

#include <ndbase_export.h>

#include <map>

/// The calendar scale: seconds since 1 January of year 1, 00:00:00; negative values are BC
/// (there is no year 0). The day count is a stored format: a date always gives the same number.
class NDBASE_EXPORT CTimeStd : public CTimeBase
{
public:
    // Inline: a plan makes dates at every step. The year tables are filled where they are read.
    CTimeStd() { m_max = kStdMaximum; }
    CTimeStd(double time)
    {
        m_time = time;
        m_max = kStdMaximum;
    }
    /// Day 0 is taken as 1.
    CTimeStd(int year, int month, int day, int hour, int minute, int second);
    /// The resolution becomes the number of non-empty texts minus one.
    CTimeStd(CString year, CString month, CString day, CString hour, CString minute,
             CString second);
    CTimeStd(const CTimeStd& other) = default;
    CTimeStd& operator=(const CTimeStd& other) = default;

    void TimeChanged() override;
    CString Format(CString format) override;
    double Add(double count, CString unit) override;
    /// 0 for an unknown unit and for a month count outside 1 to 12.
    double GetFloor(double count, CString unit) override;

    /// Resets the limits to those of the calendar scale.
    void SetTimeDate(int year, int month, int day, int hour, int minute, int second);
    /// Texts in the order day, month, year, hour, minute, second.
    bool SetTimeAsString(CString day, CString month, CString year, CString hour, CString minute,
                         CString second);
    void Floor(double count, CString unit) { m_time = GetFloor(count, unit); }

    int GetYear();
    int GetMonth();
    int GetDayOfMonth();
    int GetHour();
    int GetMinute();
    int GetSecond();
    int GetWeekday(); // 0 = Monday
    CString GetCurrentWeekdayName();
    CString GetMonthName();
    int GetQuarter();
    int GetHalfYear();
    double GetTotalDays() const;
    int GetResolution() const { return m_nResolution; }
    /// The era names of formatted dates.
    static const CString& GetAD();
    static const CString& GetBC();

    /// The leap rule of the day count: years 1 to 3000 only, with 1000, 2000 and 3000 leap.
    static bool HasExtraDay(double year);
    /// -1 for a month outside 1 to 12.
    static int GetStdDayCount(int month);
    /// Gregorian month lengths (leap only for years 0 to 3000), used for weekdays and week numbers.
    static int GetDaysInMonth(double year, int month);
    static int CalculateWeekday(double year, int month, int day);

    static constexpr double kStdMaximum = 96000000000.0;

protected:
    void UpdateValidTime();
    const MYSYSTEMTIME& Fields();

    // No era strings here: dates are copied on every step of a plan.
    MYSYSTEMTIME m_SysTime;
    bool m_bChanged = true;
    int m_nResolution = -1;

    static std::map<double, double> m_sYearIndex;   // seconds at 1 January -> year
    static std::map<double, double> m_sSecondIndex; // year -> seconds at 1 January
    static std::map<double, double> m_DayIndex;     // year -> weekday of 1 January

private:
    void InitTimeStd();
    void UpdateFormatString(CString& format);
    static double CalculateSeconds(int day, int month, double year, int hour, int minute,
                                   double second);
    static void InitTables();
};
