/*
 * Looks up the shown page's name by object id in the document's page manager. Without a document
 * or a current page the name is empty.
 */
#include "SysVar_PageName.h"

#include "SysVarProvider.h"

#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/Px8Document.h>

CStringEx CSysVar_PageName::GetValue(CPageElement* pContext)
{
    CPx8Document* pDocument = CSysVarProvider::DocumentOf(pContext);
    CPage* pPage = CSysVarProvider::CurrentPageOf(pContext);
    if (!pDocument || !pPage)
        return CStringEx();
    return pDocument->GetPageManager().GetPageName(pPage->GetObjectId());
}
