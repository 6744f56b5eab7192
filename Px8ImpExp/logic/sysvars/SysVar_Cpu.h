/*
 * The integer variable "@Cpu", a processor class of 386, 486 or 586.
 */
#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_Cpu : public CIntSystemVariable
{
public:
    CSysVar_Cpu() { SetName("@Cpu"); }

    long GetValue(CPageElement* pContext) override;
};
