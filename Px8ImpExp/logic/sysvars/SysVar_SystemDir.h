#pragma once

#include <Px8ImpExp/StringSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_SystemDir : public CStringSystemVariable
{
public:
    CSysVar_SystemDir() { SetName("@SystemDir"); }

    CStringEx GetValue(CPageElement* pContext) override;
};
