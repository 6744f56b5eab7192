#include "outline/GantView.h"

IMPLEMENT_DYNCREATE(CGantView, CView)

BEGIN_MESSAGE_MAP(CGantView, CView)
END_MESSAGE_MAP()

void CGantView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
}
