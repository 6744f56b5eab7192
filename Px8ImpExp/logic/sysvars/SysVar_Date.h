/*
 * The text variable "@Date", formatted anew from the clock on each GetValue call.
 */
#pragma once

#include <Px8ImpExp/StringSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_Date : public CStringSystemVariable
{
public:
    CSysVar_Date() { SetName("@Date"); }

    CStringEx GetValue(CPageElement* pContext) override;
};
