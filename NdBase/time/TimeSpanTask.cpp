#include "TimeSpanTask.h"

#include "internal/IntClamp.h"

#include <cmath>

CTimeSpanTask::CTimeSpanTask(double seconds)
    : m_span(seconds)
{}

CTimeSpanTask::CTimeSpanTask(int days, int hours, int minutes, int seconds)
{
    SetSpan(days, hours, minutes, seconds);
}

void CTimeSpanTask::SetSpan(int days, int hours, int minutes, int seconds)
{
    m_span = days * 86400.0 + hours * 3600.0 + minutes * 60.0 + seconds;
}

double CTimeSpanTask::DayRest() const
{
    return m_span - std::floor(m_span / 86400) * 86400;
}

int CTimeSpanTask::GetDays() const
{
    // The parts saturate: a span past some 5.9 million years has no day count in int, and one
    // past 2^53 days has no exact rest of a day.
    return ndbase::internal::ClampToInt(std::floor(m_span / 86400));
}

int CTimeSpanTask::GetHours() const
{
    return ndbase::internal::ClampToInt(std::floor(DayRest() / 3600));
}

int CTimeSpanTask::GetMinutes() const
{
    const double rest = DayRest() - GetHours() * 3600.0;
    return ndbase::internal::ClampToInt(std::floor(rest / 60));
}

int CTimeSpanTask::GetSeconds() const
{
    const double rest = DayRest() - GetHours() * 3600.0 - GetMinutes() * 60.0;
    return ndbase::internal::ClampToInt(rest);
}

double CTimeSpanTask::GetTotalHours() const
{
    return std::floor(m_span / 3600);
}

double CTimeSpanTask::GetTotalMinutes() const
{
    return std::floor(m_span / 60);
}
