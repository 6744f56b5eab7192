/*
 * The integer variable "@CursorXpos"; its GetValue override takes a page element as context.
 */
#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_CursorXpos : public CIntSystemVariable
{
public:
    CSysVar_CursorXpos() { SetName("@CursorXpos"); }

    long GetValue(CPageElement* pContext) override;
};
