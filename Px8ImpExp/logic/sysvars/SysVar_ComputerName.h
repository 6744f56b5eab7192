/*
 * The text variable "@ComputerName", asked of the provider on each GetValue call, not stored.
 */
#pragma once

#include <Px8ImpExp/StringSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_ComputerName : public CStringSystemVariable
{
public:
    CSysVar_ComputerName() { SetName("@ComputerName"); }

    CStringEx GetValue(CPageElement* pContext) override;
};
