/*
 * The integer variable "@PageNum", a position among sibling pages; 0 without a current page.
 */
#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_PageNum : public CIntSystemVariable
{
public:
    CSysVar_PageNum() { SetName("@PageNum"); }

    long GetValue(CPageElement* pContext) override;
};
