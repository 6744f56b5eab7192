/*
 * The integer variable "@Colors", a power of two from the display depth: 24 bits give 16777216.
 */
#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_Colors : public CIntSystemVariable
{
public:
    CSysVar_Colors() { SetName("@Colors"); }

    long GetValue(CPageElement* pContext) override;
};
