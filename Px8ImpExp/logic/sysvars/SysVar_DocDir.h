/*
 * The text variable "@DocDir", which depends on the document of the context element.
 */
#pragma once

#include <Px8ImpExp/StringSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_DocDir : public CStringSystemVariable
{
public:
    CSysVar_DocDir() { SetName("@DocDir"); }

    CStringEx GetValue(CPageElement* pContext) override;
};
