#pragma once

#include <Px8ImpExp/StringSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_ProgramDir : public CStringSystemVariable
{
public:
    CSysVar_ProgramDir() { SetName("@ProgramDir"); }

    CStringEx GetValue(CPageElement* pContext) override;
};
