#pragma once

#include <Px8ImpExp/StringSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_TempDir : public CStringSystemVariable
{
public:
    CSysVar_TempDir() { SetName("@TempDir"); }

    CStringEx GetValue(CPageElement* pContext) override;
};
