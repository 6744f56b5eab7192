#include "WorkingTime.h"

#include "internal/DayTime.h"

#include <Vault/Storage.h>

#include <algorithm>
#include <cmath>

using ndbase::internal::Midnight;
using ndbase::internal::TimeOfDay;

namespace {

// Below this a whole number of seconds splits into days, hours, minutes and seconds and sums
// back exactly; far beyond it the parts saturate.
constexpr double kWholeSecondsLimit = 1e12;

} // namespace

void CWorkingTime::SetWorkingTime(CTimeTask start, CTimeTask end)
{
    SetStartTime(start);
    SetEndTime(end);
}

void CWorkingTime::SetStartTime(CTimeTask start)
{
    if (start.GetTime() == m_StartTime.GetTime())
        return;
    CPersistentObject::SetDirty();
    m_StartTime = start;
}

void CWorkingTime::SetEndTime(CTimeTask end)
{
    if (end.GetTime() == m_EndTime.GetTime())
        return;
    CPersistentObject::SetDirty();
    m_EndTime = end;
}

CTimeSpanTask CWorkingTime::AddDuration(CTimeTask& time, CTimeSpanTask span)
{
    const double start = m_StartTime.GetTime();
    const double end = m_EndTime.GetTime();
    double t = TimeOfDay(time);
    if (t >= end)
        return span;
    if (t < start) {
        time.SetTime(Midnight(time) + start);
        t = start;
    }
    const double consumed = t + span <= end ? span.GetSpan() : end - t;
    time += consumed;
    return span.GetSpan() - consumed;
}

CTimeSpanTask CWorkingTime::SubtractDuration(CTimeTask& time, CTimeSpanTask span)
{
    const double start = m_StartTime.GetTime();
    const double end = m_EndTime.GetTime();
    double t = TimeOfDay(time);
    if (t <= start)
        return span;
    if (t > end) {
        time.SetTime(Midnight(time) + end);
        t = end;
    }
    const double consumed = t - span >= start ? span.GetSpan() : t - start;
    time -= consumed;
    return span.GetSpan() - consumed;
}

CTimeSpanTask CWorkingTime::GetWorkingTime(CTimeTask& time, CTimeSpanTask span)
{
    const double start = m_StartTime.GetTime();
    const double end = m_EndTime.GetTime();
    const double t = TimeOfDay(time);
    const double u = t + span;
    double result;
    if (t <= start && start < u)
        result = std::min(u, end) - start;
    else if (start <= t && t < end)
        result = std::min(u, end) - t;
    else
        return CTimeSpanTask();
    time += std::min(u, end) - t;
    // Whole seconds, as the parts below would give them back unchanged; summing slack asks
    // this for every working period it crosses.
    if (result != 0 && std::fabs(result) < kWholeSecondsLimit && result == std::trunc(result))
        return CTimeSpanTask(result);
    const CTimeSpanTask whole(result);
    return CTimeSpanTask(whole.GetDays(), whole.GetHours(), whole.GetMinutes(), whole.GetSeconds());
}

bool CWorkingTime::operator==(const CWorkingTime& other) const
{
    return m_StartTime.GetTime() == other.m_StartTime.GetTime()
           && m_EndTime.GetTime() == other.m_EndTime.GetTime();
}

bool CWorkingTime::operator!=(const CWorkingTime& other) const
{
    return !(*this == other);
}

bool CWorkingTime::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("StartTime", m_StartTime.GetTime());
    pStorage->Save("EndTime", m_EndTime.GetTime());
    return CChild::Save(pStorage, bDeep);
}

bool CWorkingTime::Load(CStorage* pStorage)
{
    // Times of day: a damaged file's value far outside the day would carry spans past any range.
    double value = 0;
    if (pStorage->Load("StartTime", value) && !std::isnan(value))
        m_StartTime.SetTime(std::clamp(value, 0.0, ndbase::internal::kSecondsPerDay));
    if (pStorage->Load("EndTime", value) && !std::isnan(value))
        m_EndTime.SetTime(std::clamp(value, 0.0, ndbase::internal::kSecondsPerDay));
    return CChild::Load(pStorage);
}
