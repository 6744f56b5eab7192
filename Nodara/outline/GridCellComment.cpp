/*
 * Shows picture 1 for a node with a text note. Hover and click post the same message; an lParam of
 * 1 asks for it at once.
 */
#include "outline/GridCellComment.h"

#include "res/OutlineRes.h"

#include <NdBase/Node.h>

IMPLEMENT_DYNCREATE(CGridCellComment, CGridCellIcon)

CGridCellComment::CGridCellComment()
{
    SetImage(1);
}

void CGridCellComment::SetObject(CDisplayableObject* pObject)
{
    CGridCellIcon::SetObject(pObject);
    CNode* pNode = GetNode();
    SetImage(pNode && pNode->GetTextNote() ? 1 : -1);
}

void CGridCellComment::OnMouseOver()
{
    PostHover(WM_OUTLINE_HOVER_COMMENT, 0);
}

void CGridCellComment::OnClick(CPoint)
{
    // At once, without the hover delay.
    PostHover(WM_OUTLINE_HOVER_COMMENT, 1);
}
