/*
 * Finds the current page's position among the pages under the same parent, counting from 1.
 */
#include "SysVar_PageNum.h"

#include "SysVarProvider.h"

#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/Px8Document.h>

long CSysVar_PageNum::GetValue(CPageElement* pContext)
{
    CPx8Document* pDocument = CSysVarProvider::DocumentOf(pContext);
    CPage* pPage = CSysVarProvider::CurrentPageOf(pContext);
    if (!pDocument || !pPage)
        return 0;
    CPageManager& pages = pDocument->GetPageManager();
    const GUID current = pPage->GetObjectId();
    GUID id = pages.GetFirstPage(pages.GetParentPage(current));
    // Walks the siblings until GUID_NULL ends them: the third one gives 3, and a page not met
    // gives 0.
    for (long n = 1; id != GUID_NULL; ++n, id = pages.GetNextPage(id)) {
        if (id == current)
            return n;
    }
    return 0;
}
