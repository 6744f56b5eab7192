#pragma once

#pragma GCC visibility push(default)

// COleDateTime and COleDateTimeSpan over the OLE DATE: days since 30 Dec 1899 as a double.
// Before that day the integer part counts days back and the fraction still counts time
// forward: -1.25 is 29 Dec 1899 06:00.

#include "afxstr.h"

#include <windows.h>

#include <ctime>

typedef double DATE;

#ifndef VAR_TIMEVALUEONLY
#define VAR_TIMEVALUEONLY static_cast<DWORD>(0x00000001)
#endif
#ifndef VAR_DATEVALUEONLY
#define VAR_DATEVALUEONLY static_cast<DWORD>(0x00000002)
#endif
#ifndef LOCALE_NOUSEROVERRIDE
#define LOCALE_NOUSEROVERRIDE 0x80000000
#endif
#ifndef LANG_USER_DEFAULT
#define LANG_USER_DEFAULT 0x0400
#endif

#define AFX_OLE_DATETIME_ERROR (-1)

/// Years 100 to 9999, milliseconds ignored; FALSE for a field out of range.
INT WINAPI SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, DATE* pvtime);
/// Rounded to the nearest second; FALSE for a date out of range.
INT WINAPI VariantTimeToSystemTime(DATE vtime, LPSYSTEMTIME lpSystemTime);
INT WINAPI DosDateTimeToVariantTime(USHORT wDosDate, USHORT wDosTime, DATE* pvtime);

class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus {
        valid = 0,
        invalid = 1,
        null = 2,
    };

    COleDateTimeSpan() noexcept = default;
    COleDateTimeSpan(double dblSpanSrc) noexcept
        : m_span(dblSpanSrc)
    {}
    COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
    {
        SetDateTimeSpan(lDays, nHours, nMins, nSecs);
    }

    void SetStatus(DateTimeSpanStatus status) noexcept { m_status = status; }
    DateTimeSpanStatus GetStatus() const noexcept { return m_status; }
    void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept;

    double GetTotalDays() const noexcept { return m_span; }
    double GetTotalHours() const noexcept { return m_span * 24; }
    double GetTotalMinutes() const noexcept { return m_span * 24 * 60; }
    double GetTotalSeconds() const noexcept { return m_span * 24 * 60 * 60; }
    /// The parts of the span rounded to the nearest second, each with the span's sign.
    LONG GetDays() const noexcept;
    LONG GetHours() const noexcept;
    LONG GetMinutes() const noexcept;
    LONG GetSeconds() const noexcept;

    operator double() const noexcept { return m_span; }
    COleDateTimeSpan& operator=(double dblSpanSrc) noexcept
    {
        m_span = dblSpanSrc;
        m_status = valid;
        return *this;
    }

    bool operator==(const COleDateTimeSpan& other) const noexcept
    {
        return m_status == other.m_status && m_span == other.m_span;
    }
    bool operator!=(const COleDateTimeSpan& other) const noexcept { return !(*this == other); }
    bool operator<(const COleDateTimeSpan& other) const noexcept { return m_span < other.m_span; }
    bool operator>(const COleDateTimeSpan& other) const noexcept { return m_span > other.m_span; }
    bool operator<=(const COleDateTimeSpan& other) const noexcept { return m_span <= other.m_span; }
    bool operator>=(const COleDateTimeSpan& other) const noexcept { return m_span >= other.m_span; }

    /// A null operand gives null, else an invalid one gives invalid.
    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const noexcept;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const noexcept;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) noexcept
    {
        return *this = *this + other;
    }
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) noexcept
    {
        return *this = *this - other;
    }
    COleDateTimeSpan operator-() const noexcept;

    /// %D days, %H %M %S two-digit hours, minutes, seconds, %% a percent sign; empty when
    /// the span is not valid.
    CString Format(LPCTSTR pFormat) const;

private:
    double m_span = 0.0;
    DateTimeSpanStatus m_status = valid;
};

class COleDateTime
{
public:
    enum DateTimeStatus {
        error = -1,
        valid = 0,
        invalid = 1,
        null = 2,
    };

    /// Local time, to the second.
    static COleDateTime WINAPI GetCurrentTime() noexcept;

    COleDateTime() noexcept = default;
    COleDateTime(DATE dtSrc) noexcept { *this = dtSrc; }
    COleDateTime(std::time_t timeSrc) noexcept { *this = timeSrc; }
    COleDateTime(const SYSTEMTIME& systimeSrc) noexcept { *this = systimeSrc; }
    COleDateTime(const FILETIME& filetimeSrc) noexcept { *this = filetimeSrc; }
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept
    {
        SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
    }
    COleDateTime(WORD wDosDate, WORD wDosTime) noexcept;
    COleDateTime(const VARIANT& varSrc) noexcept { *this = varSrc; }

    /// Out of range gives invalid.
    COleDateTime& operator=(DATE dtSrc) noexcept;
    /// Other types than VT_DATE are converted as VariantChangeType does; invalid when they
    /// cannot be.
    COleDateTime& operator=(const VARIANT& varSrc) noexcept;
    /// The local time of the moment.
    COleDateTime& operator=(std::time_t timeSrc) noexcept;
    COleDateTime& operator=(const SYSTEMTIME& systimeSrc) noexcept;
    /// The local time of the moment.
    COleDateTime& operator=(const FILETIME& filetimeSrc) noexcept;

    bool operator==(const COleDateTime& date) const noexcept
    {
        return m_status == date.m_status && m_dt == date.m_dt;
    }
    bool operator!=(const COleDateTime& date) const noexcept { return !(*this == date); }
    bool operator<(const COleDateTime& date) const noexcept;
    bool operator>(const COleDateTime& date) const noexcept { return date < *this; }
    bool operator<=(const COleDateTime& date) const noexcept { return !(date < *this); }
    bool operator>=(const COleDateTime& date) const noexcept { return !(*this < date); }

    COleDateTime operator+(COleDateTimeSpan dateSpan) const noexcept;
    COleDateTime operator-(COleDateTimeSpan dateSpan) const noexcept;
    COleDateTime& operator+=(COleDateTimeSpan dateSpan) noexcept
    {
        return *this = *this + dateSpan;
    }
    COleDateTime& operator-=(COleDateTimeSpan dateSpan) noexcept
    {
        return *this = *this - dateSpan;
    }
    COleDateTimeSpan operator-(const COleDateTime& date) const noexcept;

    operator DATE() const noexcept { return m_dt; }

    DateTimeStatus GetStatus() const noexcept { return m_status; }
    void SetStatus(DateTimeStatus status) noexcept { m_status = status; }

    bool GetAsSystemTime(SYSTEMTIME& sysTime) const noexcept;

    /// AFX_OLE_DATETIME_ERROR when the date is not valid.
    int GetYear() const noexcept;
    int GetMonth() const noexcept;
    int GetDay() const noexcept;
    int GetHour() const noexcept;
    int GetMinute() const noexcept;
    int GetSecond() const noexcept;
    /// 1 = Sunday.
    int GetDayOfWeek() const noexcept;
    /// 1 = 1 January.
    int GetDayOfYear() const noexcept;

    /// 0 (valid) on success; 1 (invalid) for a field out of range, a day the month lacks, or
    /// a year outside 100 to 9999.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept;
    int SetDate(int nYear, int nMonth, int nDay) noexcept
    {
        return SetDateTime(nYear, nMonth, nDay, 0, 0, 0);
    }
    int SetTime(int nHour, int nMin, int nSec) noexcept
    {
        return SetDateTime(1899, 12, 30, nHour, nMin, nSec);
    }

    /// Reads the English (US) forms: "3/14/1995", "1995-03-14", "March 14, 1995",
    /// "14 Mar 1995", each optionally followed by a time "12:41", "12:41:29 PM", "3 PM"; a
    /// time alone lies on 30 Dec 1899, a month and day alone in the current year. False, with
    /// the value 0 and status invalid, for text that is not a date.
    bool ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) noexcept;

    /// "M/d/yyyy h:mm:ss AM/PM", leaving out a zero time or a zero date as OLE does;
    /// VAR_DATEVALUEONLY and VAR_TIMEVALUEONLY keep one part. "" for null, "Invalid DateTime"
    /// for invalid.
    CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;
    /// strftime codes with the "%#" flag; "" for null, "Invalid DateTime" for invalid.
    CString Format(LPCTSTR lpszFormat) const;

private:
    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;
};

#pragma GCC visibility pop
