/*
 * The text variable "@OS", spelt in capitals unlike the class name.
 */
#pragma once

#include <Px8ImpExp/StringSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_Os : public CStringSystemVariable
{
public:
    CSysVar_Os() { SetName("@OS"); }

    CStringEx GetValue(CPageElement* pContext) override;
};
