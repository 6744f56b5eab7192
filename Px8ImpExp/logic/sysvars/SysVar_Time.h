#pragma once

#include <Px8ImpExp/StringSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_Time : public CStringSystemVariable
{
public:
    CSysVar_Time() { SetName("@Time"); }

    CStringEx GetValue(CPageElement* pContext) override;
};
