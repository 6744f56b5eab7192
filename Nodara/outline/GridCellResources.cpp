/*
 * Shows image 2 while the bound node's resource list has entries and sets the image to -1
 * otherwise; moving the mouse over the cell posts a hover message.
 */
#include "outline/GridCellResources.h"

#include "res/OutlineRes.h"

#include <NdBase/BaseNode.h>

IMPLEMENT_DYNCREATE(CGridCellResources, CGridCellIcon)

CGridCellResources::CGridCellResources()
{
    SetImage(2);
}

void CGridCellResources::SetObject(CDisplayableObject* pObject)
{
    CGridCellIcon::SetObject(pObject);
    CBaseNode* pNode = GetBaseNode();
    SetImage(pNode && !pNode->GetResourceList().empty() ? 2 : -1);
}

void CGridCellResources::OnMouseOver()
{
    PostHover(WM_OUTLINE_HOVER_RESOURCES, 0);
}
