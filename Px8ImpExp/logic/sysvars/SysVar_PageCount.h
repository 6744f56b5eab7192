/*
 * The integer variable "@PageCount", which depends on the document of the context element.
 */
#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_PageCount : public CIntSystemVariable
{
public:
    CSysVar_PageCount() { SetName("@PageCount"); }

    long GetValue(CPageElement* pContext) override;
};
