/*
 * Splits elapsed seconds into whole days and a time of day on demand. The getters for the parts
 * and Format go through Update, which does the split once and keeps it until a change of the value
 * clears m_bValid.
 */
#include "TimeDaily.h"

#include "internal/ElapsedUnits.h"

#include <cmath>
#include <cstdlib>

using ndbase::internal::ElapsedUnitSeconds;

CTimeDaily::CTimeDaily(double time)
    : CTimeBase(time)
{}

CTimeDaily::CTimeDaily(CString days, CString hours, CString minutes, CString seconds)
    : CTimeBase(std::atof(days) * 86400 + std::atof(hours) * 3600 + std::atof(minutes) * 60
                + std::atof(seconds))
{}

void CTimeDaily::Update()
{
    if (m_bValid)
        return;
    m_bValid = true;
    if (!std::isfinite(m_time)) {
        m_days = 0;
        m_hours = m_minutes = m_seconds = 0;
        return;
    }
    // Rounding down keeps the rest of the day positive: -1 second gives day -1 and a rest of 86399
    // seconds.
    m_days = std::floor(m_time / 86400);
    ndbase::internal::SplitDayRest(m_time - m_days * 86400, m_hours, m_minutes, m_seconds);
}

double CTimeDaily::GetDays()
{
    Update();
    return m_days;
}

int CTimeDaily::GetHours()
{
    Update();
    return m_hours;
}

int CTimeDaily::GetMinutes()
{
    Update();
    return m_minutes;
}

int CTimeDaily::GetSeconds()
{
    Update();
    return m_seconds;
}

CString CTimeDaily::Format(CString format)
{
    Update();
    format.Replace("%D", GetAsString(m_days, 0));
    FormatTime(format, m_hours, m_minutes, m_seconds);
    return format;
}

double CTimeDaily::Add(double count, CString unit)
{
    const double size = ElapsedUnitSeconds(unit, false);
    if (size == 0)
        return 0;
    m_time += count * size;
    // m_time is written without SetTime, so TimeChanged does not run and the split must be dropped
    // here.
    m_bValid = false;
    return count * size;
}

double CTimeDaily::GetFloor(double count, CString unit)
{
    const double step = count * ElapsedUnitSeconds(unit, false);
    if (step == 0)
        return m_time;
    return std::floor(m_time / step) * step;
}
