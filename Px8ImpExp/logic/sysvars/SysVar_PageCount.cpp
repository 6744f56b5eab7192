/*
 * Asks the document's page manager for its page count; without a document the count is 0.
 */
#include "SysVar_PageCount.h"

#include "SysVarProvider.h"

#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/Px8Document.h>

long CSysVar_PageCount::GetValue(CPageElement* pContext)
{
    CPx8Document* pDocument = CSysVarProvider::DocumentOf(pContext);
    return pDocument ? pDocument->GetPageManager().GetPageCount() : 0;
}
