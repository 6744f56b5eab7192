/*
 * Paints a bar from back to front: background colour, picture, then child items. An invisible bar
 * counts as drawn. A null context, a picture that can't be loaded or the first failing item ends
 * with false, and what was painted by then stays.
 */
#include "BarDisp.h"

#include <atlimage.h>

#include <algorithm>

namespace {

/// The size of what the context draws on: its paint rectangle, else its bitmap.
CSize BarDispSurfaceSize(CDC* pDC)
{
    if (auto* pPaint = dynamic_cast<CPaintDC*>(pDC)) {
        const CRect paint(pPaint->m_ps.rcPaint);
        return paint.Size();
    }
    HGDIOBJ hBitmap = ::GetCurrentObject(pDC->GetSafeHdc(), OBJ_BITMAP);
    BITMAP info{};
    // A new memory context holds a bitmap one pixel wide, which says nothing about the real
    // surface, so the fallback size is used.
    if (hBitmap && ::GetObject(hBitmap, sizeof info, &info) && info.bmWidth > 1)
        return CSize(info.bmWidth, info.bmHeight);
    return CSize(2000, 2000);
}

} // namespace

bool CBarDisp::Draw(CDC* pDC, bool bExtendRight, bool bExtendDown)
{
    if (!pDC)
        return false;
    if (!GetIsVisible())
        return true;
    const CRect rect = GetGlobalPositionRect();
    const CSize surface = BarDispSurfaceSize(pDC);
    const CRect fill(rect.left, rect.top, bExtendRight ? surface.cx : rect.right,
                     bExtendDown ? surface.cy : rect.bottom);
    pDC->FillSolidRect(&fill, GetBackgroundColor());
    const CString stored = GetBackgroundImage();
    if (HasBackgroundImage() && !stored.IsEmpty()) {
        const CString path = ResolvePicturePath(stored);
        CImage picture;
        if (path.IsEmpty() || FAILED(picture.Load(path)))
            return false;
        // The picture is cropped, not scaled: of one 300 wide, a bar 200 wide shows the left 200.
        // A smaller one is drawn once.
        const int nWidth = std::min(picture.GetWidth(), rect.Width());
        const int nHeight = std::min(picture.GetHeight(), rect.Height());
        if (nWidth > 0 && nHeight > 0)
            picture.Draw(pDC->GetSafeHdc(), rect.left, rect.top, nWidth, nHeight, 0, 0, nWidth,
                         nHeight);
    }
    for (int n = 0; n < GetChildItemCount(); ++n)
        if (auto* pItem = dynamic_cast<CPageItemDisp*>(GetChildItem(n)))
            if (!pItem->Draw(pDC))
                return false;
    return true;
}
