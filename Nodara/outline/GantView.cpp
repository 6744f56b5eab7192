/*
 * Paints the client area plain white and offers every command to CStateConvertDocument first; only
 * what is not taken there goes on to the usual CView routing.
 */
#include "outline/GantView.h"

#include "states/StateConvertDocument.h"

IMPLEMENT_DYNCREATE(CGantView, CView)

BEGIN_MESSAGE_MAP(CGantView, CView)
END_MESSAGE_MAP()

void CGantView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
}

BOOL CGantView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // View Map as, with the way back to the map.
    if (CStateConvertDocument::RouteViewCommand(this, 2, nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
