/*
 * The integer variable "@DateDay", read from the provider's clock on each GetValue call.
 */
#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_DateDay : public CIntSystemVariable
{
public:
    CSysVar_DateDay() { SetName("@DateDay"); }

    long GetValue(CPageElement* pContext) override;
};
