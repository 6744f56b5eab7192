#pragma once

#include "TimeSpanTask.h"
#include "TimeStd.h"

#include <afxoledate.h>
#include <ndbase_export.h>

/// A calendar value of the planning model, offered with the project range (1984-01-01 to
/// 2049-12-31) as its limits; the limits are not enforced on the value.
class NDBASE_EXPORT CTimeTask : public CTimeStd
{
public:
    CTimeTask()
    {
        m_min = kMinimum;
        m_max = kMaximum;
    }
    CTimeTask(double time)
        : CTimeStd(time)
    {
        m_min = kMinimum;
        m_max = kMaximum;
    }
    CTimeTask(int year, int month, int day, int hour, int minute, int second);
    CTimeTask(CString year, CString month, CString day, CString hour, CString minute,
              CString second);
    CTimeTask(const CTimeTask& other)
        : CTimeStd(other)
    {
        m_min = kMinimum;
        m_max = kMaximum;
    }
    /// An invalid date gives all six fields as -1.
    CTimeTask(const COleDateTime& date);
    CTimeTask& operator=(const CTimeTask& other) = default;

    /// Marked invalid when the fields do not convert back to themselves (BC years, years
    /// outside the automation range).
    COleDateTime GetAsOleDateTime();
    /// 1 January is 1.
    int GetDayOfYear();

    CTimeTask operator+(const CTimeSpanTask& span) const { return CTimeTask(m_time + span); }
    CTimeTask operator-(const CTimeSpanTask& span) const { return CTimeTask(m_time - span); }
    CTimeTask& operator+=(const CTimeSpanTask& span)
    {
        m_time += span;
        return *this;
    }
    CTimeTask& operator-=(const CTimeSpanTask& span)
    {
        m_time -= span;
        return *this;
    }
    CTimeTask& operator+=(double seconds)
    {
        m_time += seconds;
        return *this;
    }
    CTimeTask& operator-=(double seconds)
    {
        m_time -= seconds;
        return *this;
    }

    static constexpr double kMinimum = 62577100800.0; // 1984-01-01 00:00:00
    static constexpr double kMaximum = 64659859200.0; // 2049-12-31 00:00:00

protected:
    void InitTimeTask();
};
