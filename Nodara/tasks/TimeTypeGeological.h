#pragma once

#include <NdBase/TimeType.h>

/// Years before present, in thousands or millions, within 20,000,000,000 years either side.
class CTimeTypeGeological : public CTimeType
{
public:
    CTimeTypeGeological();

    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override;
    CString GetDescription() override;
};
