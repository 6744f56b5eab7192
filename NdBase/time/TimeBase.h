#pragma once

#include <afx.h>
#include <ndbase_export.h>

/// Broken-down calendar fields of a time value; the year is never 0 (negative for BC).
struct NDBASE_EXPORT MYSYSTEMTIME
{
    double year = 1;
    int month = 1;
    int weekday = 0; // 0 = Monday
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

/// A time value: one double read through a scale that knows how to step, floor and format it.
/// Units and format tokens are "%U" for the plain number here; scales add their own.
class NDBASE_EXPORT CTimeBase
{
public:
    CTimeBase() = default;
    CTimeBase(double time);
    CTimeBase(const CTimeBase& other) = default;
    CTimeBase& operator=(const CTimeBase& other) = default;
    virtual ~CTimeBase() = default;

    virtual void Init() {}
    /// Called after every direct change of the value; scales drop derived fields here.
    virtual void TimeChanged() {}
    virtual CString Format(CString format);
    /// Replaces the time-of-day tokens in place.
    virtual void FormatTime(CString& text, int hour, int minute, int second);
    virtual void FormatTime(CString& text, const MYSYSTEMTIME& fields);
    /// Moves the value by count units and returns the change (0 for an unknown unit).
    virtual double Add(double count, CString unit);
    /// The largest multiple of count units not above the value; the value is not changed.
    virtual double GetFloor(double count, CString unit);
    virtual bool operator==(double time) const;
    virtual bool operator==(const CTimeBase& other) const;
    virtual bool operator!=(double time) const;
    virtual bool operator!=(const CTimeBase& other) const;

    void SetTime(double time)
    {
        m_time = time;
        TimeChanged();
    }
    double GetTime() const { return m_time; }
    operator double() const { return m_time; }
    void SetMax(double max) { m_max = max; }
    double GetMax() const { return m_max; }
    void SetMin(double min) { m_min = min; }
    double GetMin() const { return m_min; }
    void SetSpan(double span) { m_max = m_min + span; }
    double GetSpan() const { return m_max - m_min; }

    // Locale texts of the user's default locale, read on every call.
    static CString GetThousandSeperator();
    static CString GetDecimalSeperator();
    static CString GetLongDateFormat();
    static CString GetShortDateFormat();
    static bool UseAMPM();
    static CString GetAM();
    static CString GetPM();
    /// Empty for an index outside 0 (Monday) to 6.
    static CString GetWeekdayName(int weekday);
    static CString GetShortWeekdayName(int weekday);
    /// Empty for an index outside 0 (January) to 11.
    static CString GetMonthName(int month);
    static CString GetShortMonthName(int month);
    static double GetRemainder(double a, double b);
    static void AddThousandSeperators(CString& text);

    /// At least `digits` digits, the locale decimal separator, no trailing zeros.
    CString GetAsString(double value, int digits);
    CString GetAsString(int value, int digits);
    /// Always true; pos is -1 when the text has no decimal separator.
    bool GetDigits(double value, int& pos, int& decimals);
    /// Splits the seconds of one day into hour, minute and second; sets seconds to 0.
    void CalcTime(double& seconds, MYSYSTEMTIME& fields);

protected:
    double m_time = 0;
    double m_max = 1e10;
    double m_min = 0;
};
