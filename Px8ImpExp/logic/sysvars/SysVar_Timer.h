#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_Timer : public CIntSystemVariable
{
public:
    CSysVar_Timer() { SetName("@Timer"); }

    long GetValue(CPageElement* pContext) override;

    /// Counts again from 0; it counts from the library's loading until then.
    static void Restart();
};
