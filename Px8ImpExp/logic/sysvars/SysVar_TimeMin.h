#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_TimeMin : public CIntSystemVariable
{
public:
    CSysVar_TimeMin() { SetName("@TimeMin"); }

    long GetValue(CPageElement* pContext) override;
};
