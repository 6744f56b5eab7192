/*
 * Lets each child that is also a page item export itself, in the group's order, so later children
 * stack above earlier ones.
 */
#include "presentation/Px8PageItemGroup.h"

bool CPx8PageItemGroup::ExportToPage(CPage* pPage, CPx8Export* pExport, CString& lastObjectName)
{
    for (CPageItemDef* pChild : GetChildItems())
        if (auto* pItem = dynamic_cast<CPx8PageItem*>(pChild))
            pItem->ExportToPage(pPage, pExport, lastObjectName);
    return true;
}

void CPx8PageItemGroup::DeleteCreatedItems()
{
    ClearChildItems();
}
