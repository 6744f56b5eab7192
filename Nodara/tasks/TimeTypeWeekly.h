#pragma once

#include <NdBase/TimeType.h>

/// Week number, weekday and time of day, within 100,000 weeks either side of 0.
class CTimeTypeWeekly : public CTimeType
{
public:
    CTimeTypeWeekly();

    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override;
    CString GetDescription() override;
    /// Drops the week, and the weekday too when both are the same as the end's.
    CString GetTruncatedTimeText(double time, double other) override;
};
