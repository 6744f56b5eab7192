#pragma once

#include <Px8ImpExp/StringSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_WindowsDir : public CStringSystemVariable
{
public:
    CSysVar_WindowsDir() { SetName("@WindowsDir"); }

    CStringEx GetValue(CPageElement* pContext) override;
};
