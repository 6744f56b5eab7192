#pragma once

#pragma GCC visibility push(default)

// CTime (seconds since 1970 UTC, shown in local time) and CTimeSpan (seconds).

#include "afxstr.h"

#include <windows.h>

#include <ctime>

typedef std::int64_t __time64_t;

class CTimeSpan
{
public:
    CTimeSpan() noexcept = default;
    CTimeSpan(__time64_t time) noexcept
        : m_timeSpan(time)
    {}
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
    {
        SetDateTimeSpan(lDays, nHours, nMins, nSecs);
    }

    void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
    {
        m_timeSpan = nSecs + 60 * (nMins + 60 * (nHours + static_cast<LONGLONG>(24) * lDays));
    }

    LONGLONG GetDays() const noexcept { return m_timeSpan / (24 * 3600); }
    LONGLONG GetTotalHours() const noexcept { return m_timeSpan / 3600; }
    LONG GetHours() const noexcept { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const noexcept { return m_timeSpan / 60; }
    LONG GetMinutes() const noexcept
    {
        return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60);
    }
    LONGLONG GetTotalSeconds() const noexcept { return m_timeSpan; }
    LONG GetSeconds() const noexcept
    {
        return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60);
    }
    __time64_t GetTimeSpan() const noexcept { return m_timeSpan; }

    CTimeSpan operator+(CTimeSpan span) const noexcept { return m_timeSpan + span.m_timeSpan; }
    CTimeSpan operator-(CTimeSpan span) const noexcept { return m_timeSpan - span.m_timeSpan; }
    CTimeSpan& operator+=(CTimeSpan span) noexcept
    {
        m_timeSpan += span.m_timeSpan;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan span) noexcept
    {
        m_timeSpan -= span.m_timeSpan;
        return *this;
    }
    bool operator==(CTimeSpan span) const noexcept { return m_timeSpan == span.m_timeSpan; }
    bool operator!=(CTimeSpan span) const noexcept { return m_timeSpan != span.m_timeSpan; }
    bool operator<(CTimeSpan span) const noexcept { return m_timeSpan < span.m_timeSpan; }
    bool operator>(CTimeSpan span) const noexcept { return m_timeSpan > span.m_timeSpan; }
    bool operator<=(CTimeSpan span) const noexcept { return m_timeSpan <= span.m_timeSpan; }
    bool operator>=(CTimeSpan span) const noexcept { return m_timeSpan >= span.m_timeSpan; }

    /// %D total days, %H %M %S two-digit hours, minutes, seconds, %% a percent sign; other
    /// codes are dropped.
    CString Format(LPCTSTR pFormat) const;

private:
    __time64_t m_timeSpan = 0;
};

/// A moment as seconds since 1 Jan 1970 UTC; -1 marks a time that could not be represented.
class CTime
{
public:
    static CTime WINAPI GetCurrentTime() noexcept;
    static BOOL WINAPI IsValidFILETIME(const FILETIME& ft) noexcept;

    CTime() noexcept = default;
    CTime(__time64_t time) noexcept
        : m_time(time)
    {}
    /// Local time; nDST -1 lets the time zone decide, 0 standard time, 1 daylight time. Values
    /// out of range, or before 1970 or after 3000, give -1.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1) noexcept;
    CTime(WORD wDosDate, WORD wDosTime, int nDST = -1) noexcept;
    /// Years before 1900 give 0.
    CTime(const SYSTEMTIME& st, int nDST = -1) noexcept;
    CTime(const FILETIME& ft, int nDST = -1) noexcept;

    CTime& operator=(__time64_t time) noexcept
    {
        m_time = time;
        return *this;
    }

    /// The result points to ptm, or to a per-thread buffer when ptm is NULL; NULL when the
    /// time cannot be shown.
    struct tm* GetGmtTm(struct tm* ptm = nullptr) const noexcept;
    struct tm* GetLocalTm(struct tm* ptm = nullptr) const noexcept;
    /// Local time; FALSE when the time cannot be shown.
    bool GetAsSystemTime(SYSTEMTIME& st) const noexcept;

    __time64_t GetTime() const noexcept { return m_time; }

    /// Local time; 0 when the time cannot be shown.
    int GetYear() const noexcept;
    int GetMonth() const noexcept;
    int GetDay() const noexcept;
    int GetHour() const noexcept;
    int GetMinute() const noexcept;
    int GetSecond() const noexcept;
    /// 1 = Sunday.
    int GetDayOfWeek() const noexcept;

    /// strftime codes on the local time, with "%#" dropping leading zeros; empty when the time
    /// cannot be shown.
    CString Format(LPCTSTR pszFormat) const;
    CString FormatGmt(LPCTSTR pszFormat) const;
    /// The format is string resource nFormatID; empty when there is none.
    CString Format(UINT nFormatID) const;
    CString FormatGmt(UINT nFormatID) const;

    CTimeSpan operator-(CTime time) const noexcept { return m_time - time.m_time; }
    CTime operator-(CTimeSpan span) const noexcept { return m_time - span.GetTimeSpan(); }
    CTime operator+(CTimeSpan span) const noexcept { return m_time + span.GetTimeSpan(); }
    CTime& operator+=(CTimeSpan span) noexcept
    {
        m_time += span.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan span) noexcept
    {
        m_time -= span.GetTimeSpan();
        return *this;
    }
    bool operator==(CTime time) const noexcept { return m_time == time.m_time; }
    bool operator!=(CTime time) const noexcept { return m_time != time.m_time; }
    bool operator<(CTime time) const noexcept { return m_time < time.m_time; }
    bool operator>(CTime time) const noexcept { return m_time > time.m_time; }
    bool operator<=(CTime time) const noexcept { return m_time <= time.m_time; }
    bool operator>=(CTime time) const noexcept { return m_time >= time.m_time; }

private:
    __time64_t m_time = 0;
};

namespace platform {

/// strftime with the "%#" flag of the Windows run time and its C-locale %c; empty on failure.
CString FormatTm(LPCTSTR pszFormat, const struct tm& tm);

} // namespace platform

#pragma GCC visibility pop
