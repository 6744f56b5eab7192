#pragma once

#include <NdBase/TimeType.h>

/// Day number and time of day, within 1,000,000 days either side of 0.
class CTimeTypeDaily : public CTimeType
{
public:
    CTimeTypeDaily();

    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override;
    CString GetDescription() override;
    /// Drops the day number when the end falls on the same day.
    CString GetTruncatedTimeText(double time, double other) override;
};
