/*
 * The text variable "@PageName"; it follows the view's current page, not the context's own.
 */
#pragma once

#include <Px8ImpExp/StringSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_PageName : public CStringSystemVariable
{
public:
    CSysVar_PageName() { SetName("@PageName"); }

    CStringEx GetValue(CPageElement* pContext) override;
};
