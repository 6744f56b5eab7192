#include "outline/OutlineView.h"

IMPLEMENT_DYNCREATE(COutlineView, CView)

BEGIN_MESSAGE_MAP(COutlineView, CView)
END_MESSAGE_MAP()

void COutlineView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
}
