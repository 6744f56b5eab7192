#include "states/MindMapView.h"

IMPLEMENT_DYNCREATE(CMindMapView, CView)

BEGIN_MESSAGE_MAP(CMindMapView, CView)
END_MESSAGE_MAP()

void CMindMapView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
}
