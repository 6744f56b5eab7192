/*
 * The integer variable "@DateYear", read from the provider's clock on each GetValue call.
 */
#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_DateYear : public CIntSystemVariable
{
public:
    CSysVar_DateYear() { SetName("@DateYear"); }

    long GetValue(CPageElement* pContext) override;
};
