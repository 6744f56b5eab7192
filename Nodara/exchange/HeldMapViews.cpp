/*
 * Freezes a document's views by switching off their redraw in Hold, and switches it on again in
 * Release or on destruction.
 */
#include "exchange/HeldMapViews.h"

#include "document/MindMapDoc.h"

#include <afxwin.h>

CHeldMapViews::~CHeldMapViews()
{
    Release();
}

void CHeldMapViews::Hold(CMindMapDoc& document)
{
    for (POSITION pos = document.GetFirstViewPosition(); pos;) {
        CView* pView = document.GetNextView(pos);
        if (!pView || !pView->GetSafeHwnd())
            continue;
        pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        pView->SetRedraw(FALSE);
        // The handle is kept, not the view pointer, because Release can test a handle after the
        // view is gone.
        m_views.push_back(pView->GetSafeHwnd());
    }
}

void CHeldMapViews::Release()
{
    // A map closed after a failed import took its views along.
    for (HWND hView : m_views) {
        if (!::IsWindow(hView))
            continue;
        ::SendMessage(hView, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(hView, nullptr, TRUE);
    }
    m_views.clear();
}
