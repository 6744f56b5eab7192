/*
 * Keeps a newly set value within its limits; the minimum, checked last, wins.
 */
#include "TimeLimited.h"

CTimeLimited::CTimeLimited(double time)
    : CTimeBase(time)
{}

void CTimeLimited::TimeChanged()
{
    if (m_max == 0) {
        m_time = 0;
        return;
    }
    if (m_time > m_max)
        m_time = m_max;
    if (m_time < m_min)
        m_time = m_min;
}
