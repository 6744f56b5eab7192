#include "outline/GanttOutlineView.h"

IMPLEMENT_DYNCREATE(CGanttOutlineView, CView)

BEGIN_MESSAGE_MAP(CGanttOutlineView, CView)
END_MESSAGE_MAP()

void CGanttOutlineView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
}
