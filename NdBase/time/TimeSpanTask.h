#pragma once

#include <ndbase_export.h>

/// A length in seconds (may be negative): a task's duration, a lag, a slack, a working period.
/// Negative spans round the day part down and keep the other parts positive.
class NDBASE_EXPORT CTimeSpanTask
{
public:
    CTimeSpanTask() = default;
    CTimeSpanTask(double seconds);
    CTimeSpanTask(int days, int hours, int minutes, int seconds);
    CTimeSpanTask(const CTimeSpanTask& other) = default;
    CTimeSpanTask& operator=(const CTimeSpanTask& other) = default;
    virtual ~CTimeSpanTask() = default;

    void SetSpan(double seconds) { m_span = seconds; }
    void SetSpan(int days, int hours, int minutes, int seconds);
    double GetSpan() const { return m_span; }
    double GetTotalSeconds() const { return m_span; }
    operator double() const { return m_span; }

    int GetDays() const;
    int GetHours() const;
    int GetMinutes() const;
    int GetSeconds() const;
    int GetTotalDays() const { return GetDays(); }
    double GetTotalHours() const;
    double GetTotalMinutes() const;

    CTimeSpanTask operator+(const CTimeSpanTask& other) const { return m_span + other.m_span; }
    CTimeSpanTask operator-(const CTimeSpanTask& other) const { return m_span - other.m_span; }
    CTimeSpanTask& operator+=(const CTimeSpanTask& other)
    {
        m_span += other.m_span;
        return *this;
    }
    CTimeSpanTask& operator-=(const CTimeSpanTask& other)
    {
        m_span -= other.m_span;
        return *this;
    }

private:
    double DayRest() const;

    double m_span = 0;
};
