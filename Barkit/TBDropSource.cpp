/*
 * Adds a picture to the feedback of an OLE drag: while an image list is set, GiveFeedback paints
 * its first image at the pointer in the active view. The cursor and the result come from
 * COleDropSource.
 */
#include "TBDropSource.h"

#include <afxwin.h>

CTBDropSource::CTBDropSource(HICON hIcon)
    : m_hIcon(hIcon)
{}

CTBDropSource::CTBDropSource(CImageList* pImageList)
    : m_pImageList(pImageList)
{}

SCODE CTBDropSource::GiveFeedback(DROPEFFECT dropEffect)
{
    if (m_pImageList && m_pImageList->GetSafeHandle()) {
        // Drawn over the active view as the pointer moves; earlier positions stay drawn.
        CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
        if (CFrameWnd* pActive = pFrame ? pFrame->GetActiveFrame() : nullptr) {
            if (CView* pView = pActive->GetActiveView()) {
                CPoint point;
                ::GetCursorPos(&point);
                // GetCursorPos gives screen coordinates, but the view's DC draws in client
                // coordinates.
                pView->ScreenToClient(&point);
                CClientDC dc(pView);
                m_pImageList->Draw(&dc, 0, point, ILD_TRANSPARENT);
            }
        }
    }
    return COleDropSource::GiveFeedback(dropEffect);
}
