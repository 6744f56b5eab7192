/*
 * Hands a page's export on to each child link that is also a page item, in list order, skipping
 * the others.
 */
#include "presentation/Px8LevelList.h"

#include <Pagedefs/LinkDef.h>

bool CPx8LevelList::ExportToPage(CPage* pPage, CPx8Export* pExport, CString& lastObjectName)
{
    for (CLinkDef* pLink : GetChildItems())
        if (auto* pItem = dynamic_cast<CPx8PageItem*>(pLink))
            pItem->ExportToPage(pPage, pExport, lastObjectName);
    return true;
}

void CPx8LevelList::DeleteCreatedItems()
{
    ClearChildItems();
}
