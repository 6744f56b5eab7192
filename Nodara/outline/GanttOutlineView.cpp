/*
 * Fills the client area with white and passes each command to CStateConvertDocument before CView,
 * so switching the view and returning to the map work from this page as well.
 */
#include "outline/GanttOutlineView.h"

#include "states/StateConvertDocument.h"

IMPLEMENT_DYNCREATE(CGanttOutlineView, CView)

BEGIN_MESSAGE_MAP(CGanttOutlineView, CView)
END_MESSAGE_MAP()

void CGanttOutlineView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
}

BOOL CGanttOutlineView::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                                 AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // View Map as, with the way back to the map.
    if (CStateConvertDocument::RouteViewCommand(this, 2, nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
