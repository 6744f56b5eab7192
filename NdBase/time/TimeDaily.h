#pragma once

#include "TimeBase.h"

#include <ndbase_export.h>

/// Elapsed seconds from the start of day 0; negative values count back from day -1 with a
/// positive time of day.
class NDBASE_EXPORT CTimeDaily : public CTimeBase
{
public:
    CTimeDaily() = default;
    CTimeDaily(double time);
    /// Each text is read as a decimal number.
    CTimeDaily(CString days, CString hours, CString minutes, CString seconds);
    CTimeDaily(const CTimeDaily& other) = default;
    CTimeDaily& operator=(const CTimeDaily& other) = default;

    void TimeChanged() override { m_bValid = false; }
    CString Format(CString format) override;
    double Add(double count, CString unit) override;
    double GetFloor(double count, CString unit) override;

    double GetDays();
    int GetHours();
    int GetMinutes();
    int GetSeconds();

private:
    void Update();

    double m_days = 0;
    int m_hours = 0;
    int m_minutes = 0;
    int m_seconds = 0;
    bool m_bValid = false;
};
