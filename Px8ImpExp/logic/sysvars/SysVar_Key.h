/*
 * The text variable "@Key"; GetValue needs a context element to find the document.
 */
#pragma once

#include <Px8ImpExp/StringSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_Key : public CStringSystemVariable
{
public:
    CSysVar_Key() { SetName("@Key"); }

    CStringEx GetValue(CPageElement* pContext) override;
};
