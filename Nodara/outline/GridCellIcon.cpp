/*
 * Draws one image-list picture centred in a read-only cell, on screen and in print, and posts
 * hover messages for it. The image index steers all of this: at -1 the cell asks for no room,
 * draws its background alone and posts nothing.
 */
#include "outline/GridCellIcon.h"

#include <GridCtrl.h>
#include <afxcmn.h>

IMPLEMENT_DYNCREATE(CGridCellIcon, CGridCellNdBase)

CGridCellIcon::CGridCellIcon()
{
    SetState(GVIS_READONLY);
}

CSize CGridCellIcon::GetCellExtent(CDC*)
{
    if (GetImage() != -1 && !IsFixedRow())
        return CSize(17, 17);
    return CSize(0, 0);
}

bool CGridCellIcon::GetIconRect(CRect& rect)
{
    if (GetImage() == -1)
        return false;
    if (rect.Height() > 16) {
        // Heights up to 16 stay as they are. A cell from 100 to 124 gets 24 / 2 - 8 = 4 added, so
        // the picture spans 104 to 120.
        rect.top += rect.Height() / 2 - 8;
        rect.bottom = rect.top + 16;
    }
    if (rect.Width() > 16) {
        rect.left += rect.Width() / 2 - 8;
        rect.right = rect.left + 16;
    }
    return true;
}

void CGridCellIcon::DrawBackground(CDC* pDC, const CRect& rect, COLORREF background)
{
    pDC->FillSolidRect(rect, background);
    CGridCtrl* pGrid = GetGrid();
    if (!IsFixed() || !pGrid || pGrid->GetGridLines() == GVL_NONE)
        return;
    CPen pen(PS_SOLID, 0, pGrid->GetGridLineColor());
    CPen* pOld = pDC->SelectObject(&pen);
    // LineTo leaves out its end point, hence the extra pixel.
    pDC->MoveTo(rect.left, rect.bottom);
    pDC->LineTo(rect.right + 1, rect.bottom);
    pDC->MoveTo(rect.right, rect.top);
    pDC->LineTo(rect.right, rect.bottom + 1);
    pDC->SelectObject(pOld);
}

BOOL CGridCellIcon::Draw(CDC* pDC, int, int, CRect rect, BOOL)
{
    DrawBackground(pDC, rect, IsFixedRow() ? m_crFixedBackground : m_crBackground);
    CGridCtrl* pGrid = GetGrid();
    CImageList* pImages = pGrid ? pGrid->GetImageList() : nullptr;
    const int image = GetImage();
    CRect icon(rect);
    if (pImages && image >= 0 && image < pImages->GetImageCount() && GetIconRect(icon))
        pImages->Draw(pDC, image, icon.TopLeft(), ILD_NORMAL);
    return TRUE;
}

BOOL CGridCellIcon::PrintCell(CDC* pDC, int nRow, int nCol, CRect rect)
{
    // The printer takes the same drawing as the screen; the device context keeps the clip.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(rect);
    Draw(pDC, nRow, nCol, rect, TRUE);
    pDC->RestoreDC(saved);
    return TRUE;
}

void CGridCellIcon::PostHover(UINT message, LPARAM lParam)
{
    CGridCtrl* pGrid = GetGrid();
    if (GetImage() == -1 || IsFixedRow() || !pGrid || !pGrid->GetSafeHwnd())
        return;
    // The message carries the address of the cell's own id and is handled later, so the cell must
    // still exist then, and the id read is the one it holds at that time.
    pGrid->PostMessage(message, reinterpret_cast<WPARAM>(&m_objectId), lParam);
}
