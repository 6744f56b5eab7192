/*
 * The integer variable "@PageRange", the size of the current page's sibling group.
 */
#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_PageRange : public CIntSystemVariable
{
public:
    CSysVar_PageRange() { SetName("@PageRange"); }

    long GetValue(CPageElement* pContext) override;
};
