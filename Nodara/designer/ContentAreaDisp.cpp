/*
 * Paints a content area's background, then its picture, and last the locator link. An invisible or
 * empty area counts as drawn, while a picture that can't be loaded or a missing link gives false.
 * Drawing the locator also changes the link definition: its new position stays set afterwards.
 */
#include "ContentAreaDisp.h"

#include "designer/LinkDisp.h"

#include <atlimage.h>

#include <algorithm>

bool CContentAreaDisp::Draw(CDC* pDC)
{
    if (!pDC)
        return false;
    if (!GetIsVisible())
        return true;
    const CRect area = GetGlobalPositionRect();
    if (area.Width() < 1 || area.Height() < 1)
        return true;
    pDC->FillSolidRect(&area, GetBackgroundColor());
    const CString stored = GetBackgroundImage();
    if (HasBackgroundImage() && !stored.IsEmpty()) {
        const CString path = ResolvePicturePath(stored);
        CImage picture;
        if (path.IsEmpty() || FAILED(picture.Load(path)))
            return false;
        const int nWidth = picture.GetWidth();
        const int nHeight = picture.GetHeight();
        HDC hDC = pDC->GetSafeHdc();
        // Any placement other than 0 tiles. The size checks also keep the loops finite, since a
        // step of 0 would never reach the edge.
        if (GetBackgroundImagePlacement() != 0 && nWidth > 0 && nHeight > 0) {
            for (int y = area.top; y < area.bottom; y += nHeight)
                for (int x = area.left; x < area.right; x += nWidth) {
                    // The last column and row are cropped: an area 250 wide takes tiles of 100,
                    // 100 and 50.
                    const int nCutWidth = std::min(nWidth, area.right - x);
                    const int nCutHeight = std::min(nHeight, area.bottom - y);
                    picture.Draw(hDC, x, y, nCutWidth, nCutHeight, 0, 0, nCutWidth, nCutHeight);
                }
        } else {
            const int nDrawnWidth = std::min(nWidth, area.Width());
            const int nDrawnHeight = std::min(nHeight, area.Height());
            // Centred across but aligned to the top. A picture wider than the area starts at its
            // left edge and loses its right part.
            const int nLeft = area.left + (area.Width() - nDrawnWidth) / 2;
            if (nDrawnWidth > 0 && nDrawnHeight > 0)
                picture.Draw(hDC, nLeft, area.top, nDrawnWidth, nDrawnHeight, 0, 0, nDrawnWidth,
                             nDrawnHeight);
        }
    }
    if (GetShowWhereAmILocator()) {
        auto* pLink = dynamic_cast<CLinkDisp*>(GetLinkDefinitionObject());
        if (!pLink)
            return false;
        CRect rect = pLink->GetPositionRect();
        const int nTop = area.top + GetWhereAmILocatorOffsetY();
        // Centring adds half the free width to the offset: left 200, offset 10, area 600 and link
        // 100 give 460. A link too wide is held at the area's left edge.
        int nLeft = area.left + GetWhereAmILocatorOffsetX();
        if (GetCenterAlignWhereAmILocator())
            nLeft = std::max(area.left, nLeft + (area.Width() - rect.Width()) / 2);
        // The link's rectangle is relative to its owner: place it so its page position is that.
        const CPoint ownerOffset = pLink->GetGlobalPositionRect().TopLeft() - rect.TopLeft();
        // With the owner at (200, 80), a page position of (460, 100) is stored as (260, 20).
        rect.MoveToXY(nLeft - ownerOffset.x, nTop - ownerOffset.y);
        pLink->SetPositionRect(rect);
        return pLink->Draw(pDC);
    }
    return true;
}
