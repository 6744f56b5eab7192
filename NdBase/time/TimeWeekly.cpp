/*
 * Splits a count of elapsed seconds into weeks, weekday and time of day, and moves or rounds it by
 * a unit step. Add and TimeChanged clear m_bValid, and Update recomputes the fields before Format
 * or GetHours reads them.
 */
#include "TimeWeekly.h"

#include "internal/ElapsedUnits.h"

#include <cmath>
#include <cstdlib>

using ndbase::internal::ElapsedUnitSeconds;

CTimeWeekly::CTimeWeekly(double time)
    : CTimeBase(time)
{}

CTimeWeekly::CTimeWeekly(CString weeks, CString days, CString hours, CString minutes,
                         CString seconds)
    : CTimeBase(std::atof(weeks) * 604800 + std::atof(days) * 86400 + std::atof(hours) * 3600
                + std::atof(minutes) * 60 + std::atof(seconds))
{}

void CTimeWeekly::Update()
{
    if (m_bValid)
        return;
    m_bValid = true;
    m_weeks = 0;
    m_weekday = m_hours = m_minutes = m_seconds = 0;
    // Infinite or NaN times keep the zeros set above.
    if (!std::isfinite(m_time))
        return;
    // floor keeps the rest between 0 and a week for negative times too: -1 gives week -1 and
    // weekday 6. 700000 gives week 1 and rest 95200, so weekday 1 and 8800 seconds of the day.
    m_weeks = std::floor(m_time / 604800);
    const double rest = m_time - m_weeks * 604800;
    m_weekday = static_cast<int>(std::floor(rest / 86400));
    ndbase::internal::SplitDayRest(rest - m_weekday * 86400.0, m_hours, m_minutes, m_seconds);
}

int CTimeWeekly::GetHours()
{
    Update();
    return m_hours;
}

CString CTimeWeekly::Format(CString format)
{
    Update();
    format.Replace("%W", GetAsString(m_weeks, 0));
    format.Replace("%A", GetWeekdayName(m_weekday));
    format.Replace("%D", GetAsString(m_weekday, 0));
    FormatTime(format, m_hours, m_minutes, m_seconds);
    return format;
}

double CTimeWeekly::Add(double count, CString unit)
{
    const double size = ElapsedUnitSeconds(unit, true);
    if (size == 0)
        return 0;
    m_time += count * size;
    m_bValid = false;
    return count * size;
}

double CTimeWeekly::GetFloor(double count, CString unit)
{
    const double step = count * ElapsedUnitSeconds(unit, true);
    if (step == 0)
        return m_time;
    // Rounds towards earlier times, also below zero.
    return std::floor(m_time / step) * step;
}
