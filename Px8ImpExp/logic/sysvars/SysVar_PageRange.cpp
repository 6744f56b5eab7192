/*
 * Counts the children of the current page's parent, the same group that "@PageNum" numbers.
 * Without a document or current page it is 0.
 */
#include "SysVar_PageRange.h"

#include "SysVarProvider.h"

#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/Px8Document.h>

long CSysVar_PageRange::GetValue(CPageElement* pContext)
{
    CPx8Document* pDocument = CSysVarProvider::DocumentOf(pContext);
    CPage* pPage = CSysVarProvider::CurrentPageOf(pContext);
    if (!pDocument || !pPage)
        return 0;
    CPageManager& pages = pDocument->GetPageManager();
    return pages.GetChildren(pages.GetParentPage(pPage->GetObjectId()));
}
