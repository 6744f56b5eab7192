#include "outline/OutlineView.h"

#include "states/StateConvertDocument.h"

IMPLEMENT_DYNCREATE(COutlineView, CView)

BEGIN_MESSAGE_MAP(COutlineView, CView)
END_MESSAGE_MAP()

void COutlineView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
}

BOOL COutlineView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // View Map as, with the way back to the map.
    if (CStateConvertDocument::RouteViewCommand(this, 1, nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
