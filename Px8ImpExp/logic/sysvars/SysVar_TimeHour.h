#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_TimeHour : public CIntSystemVariable
{
public:
    CSysVar_TimeHour() { SetName("@TimeHour"); }

    long GetValue(CPageElement* pContext) override;
};
