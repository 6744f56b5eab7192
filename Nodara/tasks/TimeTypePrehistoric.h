#pragma once

#include <NdBase/TimeType.h>

/// Kept so that maps that store it still load; it has no scale, so every text is "MISSING".
class CTimeTypePrehistoric : public CTimeType
{
public:
    CTimeTypePrehistoric();

    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override;
    CString GetDescription() override;
};
