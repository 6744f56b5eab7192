/*
 * Holds the start and end of one stretch of work and measures or spends time inside it. The three
 * span methods share a pattern: copy the time into a double, let a helper work on that copy within
 * the two bounds, and write it back only if it moved. The setters mark the object as changed for a
 * new value only, whereas Load writes the members directly.
 */
#include "WorkingTime.h"

#include "internal/WorkingPeriod.h"

#include <Vault/Storage.h>

#include <algorithm>
#include <cmath>

using ndbase::internal::AddWithinPeriod;
using ndbase::internal::SubtractWithinPeriod;
using ndbase::internal::WorkingTimeWithinPeriod;

void CWorkingTime::SetWorkingTime(CTimeTask start, CTimeTask end)
{
    // Start before end is a precondition here; CWeekDay checks it before calling.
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
    double t = time.GetTime();
    const double left = AddWithinPeriod(m_StartTime.GetTime(), m_EndTime.GetTime(), t, span);
    // A period that spends nothing leaves the caller's time object untouched.
    if (t != time.GetTime())
        time.SetTime(t);
    return left;
}

CTimeSpanTask CWorkingTime::SubtractDuration(CTimeTask& time, CTimeSpanTask span)
{
    double t = time.GetTime();
    const double left = SubtractWithinPeriod(m_StartTime.GetTime(), m_EndTime.GetTime(), t, span);
    if (t != time.GetTime())
        time.SetTime(t);
    return left;
}

CTimeSpanTask CWorkingTime::GetWorkingTime(CTimeTask& time, CTimeSpanTask span)
{
    double t = time.GetTime();
    const double result =
        WorkingTimeWithinPeriod(m_StartTime.GetTime(), m_EndTime.GetTime(), t, span);
    if (t != time.GetTime())
        time.SetTime(t);
    return result;
}

bool CWorkingTime::operator==(const CWorkingTime& other) const
{
    // The comparison is exact, with no tolerance for rounding.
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
    // NaN needs its own test because clamp compares with < and would let it through. A negative
    // value becomes 0 and one beyond the day becomes kSecondsPerDay; a missing one keeps the
    // present time.
    if (pStorage->Load("StartTime", value) && !std::isnan(value))
        m_StartTime.SetTime(std::clamp(value, 0.0, ndbase::internal::kSecondsPerDay));
    if (pStorage->Load("EndTime", value) && !std::isnan(value))
        m_EndTime.SetTime(std::clamp(value, 0.0, ndbase::internal::kSecondsPerDay));
    return CChild::Load(pStorage);
}
