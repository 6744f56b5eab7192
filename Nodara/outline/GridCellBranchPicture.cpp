/*
 * Shows picture 0 when the node has an image view and none otherwise. SetObject decides this, and
 * its image -1 also keeps PostHover from posting. A double click looks the view up again and does
 * nothing without one.
 */
#include "outline/GridCellBranchPicture.h"

#include "res/OutlineRes.h"

#include <NdBase/GraphicEngine.h>
#include <NdBase/ImageView.h>
#include <NdBase/Node.h>

IMPLEMENT_DYNCREATE(CGridCellBranchPicture, CGridCellIcon)

namespace {

CImageView* GridCellBranchPictureView(CNode* pNode)
{
    return pNode ? dynamic_cast<CImageView*>(pNode->GetObjectA("CImageView")) : nullptr;
}

} // namespace

CGridCellBranchPicture::CGridCellBranchPicture()
{
    SetImage(0);
}

void CGridCellBranchPicture::SetObject(CDisplayableObject* pObject)
{
    CGridCellIcon::SetObject(pObject);
    SetImage(GridCellBranchPictureView(GetNode()) ? 0 : -1);
}

void CGridCellBranchPicture::OnMouseOver()
{
    PostHover(WM_OUTLINE_HOVER_PICTURE, 0);
}

void CGridCellBranchPicture::OnDblClick(CPoint)
{
    CImageView* pView = GridCellBranchPictureView(GetNode());
    if (CGraphicEngine* pEngine = pView ? pView->GetGraphicEngine() : nullptr)
        pEngine->ShellExecuteA(pView->GetPath(), "");
}
