/*
 * The integer variable "@DateMonth", read from the provider's clock on each GetValue call.
 */
#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_DateMonth : public CIntSystemVariable
{
public:
    CSysVar_DateMonth() { SetName("@DateMonth"); }

    long GetValue(CPageElement* pContext) override;
};
