/*
 * Draws the button's picture in three slices, then leaves the text to CLinkDisp. Without a picture
 * path only the text is drawn; if loading fails, neither is.
 */
#include "ButtonDisp.h"

#include <atlimage.h>

bool CButtonDisp::Draw(CDC* pDC)
{
    if (!pDC)
        return false;
    if (!GetIsVisible())
        return true;
    const CString stored = GetDefaultImagePath();
    if (!stored.IsEmpty()) {
        const CString path = ResolvePicturePath(stored);
        CImage picture;
        if (path.IsEmpty() || FAILED(picture.Load(path)))
            return false;
        const CRect rect = GetGlobalPositionRect();
        const int nWidth = picture.GetWidth();
        const int nHeight = picture.GetHeight();
        const int nEnd = nWidth / 4;
        const int nSaved = pDC->SaveDC();
        // The ends keep their width, so on a narrow button they would spill over its edges.
        pDC->IntersectClipRect(&rect);
        HDC hDC = pDC->GetSafeHdc();
        picture.Draw(hDC, rect.left, rect.top, nEnd, rect.Height(), 0, 0, nEnd, nHeight);
        picture.Draw(hDC, rect.right - nEnd, rect.top, nEnd, rect.Height(), nWidth - nEnd, 0, nEnd,
                     nHeight);
        // For a picture 82 wide on a button 200 wide, the ends take 20 each and this is 159; the
        // extra pixel below closes the gap to 180. When negative, the middle is left out.
        const int nMiddle = rect.right - nWidth / 2 - rect.left;
        if (nMiddle >= 0)
            picture.Draw(hDC, rect.left + nEnd, rect.top, nMiddle + 1, rect.Height(), nEnd, 0,
                         nWidth / 2, nHeight);
        pDC->RestoreDC(nSaved);
    }
    return CLinkDisp::Draw(pDC);
}
