#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_TimeSec : public CIntSystemVariable
{
public:
    CSysVar_TimeSec() { SetName("@TimeSec"); }

    long GetValue(CPageElement* pContext) override;
};
