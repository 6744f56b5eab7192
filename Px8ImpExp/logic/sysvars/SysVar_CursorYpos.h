/*
 * The integer variable "@CursorYpos", measured in the view's window; 0 without a view.
 */
#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_CursorYpos : public CIntSystemVariable
{
public:
    CSysVar_CursorYpos() { SetName("@CursorYpos"); }

    long GetValue(CPageElement* pContext) override;
};
