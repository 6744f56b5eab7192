/*
 * Starts with picture 4 and drops it once SetObject has been called.
 */
#include "outline/GridCellIcons.h"

IMPLEMENT_DYNCREATE(CGridCellIcons, CGridCellIcon)

CGridCellIcons::CGridCellIcons()
{
    SetImage(4);
}

void CGridCellIcons::SetObject(CDisplayableObject* pObject)
{
    CGridCellIcon::SetObject(pObject);
    SetImage(-1);
}
