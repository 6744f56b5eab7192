/*
 * The integer variable "@ColorBits", the display's colour depth, asked for on each GetValue call.
 */
#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_ColorBits : public CIntSystemVariable
{
public:
    CSysVar_ColorBits() { SetName("@ColorBits"); }

    long GetValue(CPageElement* pContext) override;
};
