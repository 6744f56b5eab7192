#pragma once

#include "TimeBase.h"

#include <ndbase_export.h>

/// Elapsed seconds from the start of week 0, read as weeks, weekday (0 = Monday) and time.
class NDBASE_EXPORT CTimeWeekly : public CTimeBase
{
public:
    CTimeWeekly() = default;
    CTimeWeekly(double time);
    /// Each text is read as a decimal number.
    CTimeWeekly(CString weeks, CString days, CString hours, CString minutes, CString seconds);
    CTimeWeekly(const CTimeWeekly& other) = default;
    CTimeWeekly& operator=(const CTimeWeekly& other) = default;

    void TimeChanged() override { m_bValid = false; }
    CString Format(CString format) override;
    double Add(double count, CString unit) override;
    double GetFloor(double count, CString unit) override;

    int GetHours();

private:
    void Update();

    bool m_bValid = false;
    double m_weeks = 0;
    int m_weekday = 0;
    int m_hours = 0;
    int m_minutes = 0;
    int m_seconds = 0;
};
