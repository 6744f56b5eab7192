#pragma once

#include <Px8ImpExp/StringSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_UserName : public CStringSystemVariable
{
public:
    CSysVar_UserName() { SetName("@UserName"); }

    CStringEx GetValue(CPageElement* pContext) override;
};
