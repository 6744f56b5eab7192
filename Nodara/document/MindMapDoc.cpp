#include "document/MindMapDoc.h"

#include "outline/GantView.h"
#include "outline/OutlineView.h"
#include "states/MindMapView.h"

IMPLEMENT_DYNCREATE(CMindMapDoc, CDocument)

BEGIN_MESSAGE_MAP(CMindMapDoc, CDocument)
END_MESSAGE_MAP()

namespace {

CView* FirstViewOf(CDocument* pDoc, CRuntimeClass* pClass)
{
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
        CView* pView = pDoc->GetNextView(pos);
        if (pView && pView->IsKindOf(pClass))
            return pView;
    }
    return nullptr;
}

} // namespace

CWnd* CMindMapDoc::GetFirstEnabledView()
{
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* pView = GetNextView(pos);
        if (pView && pView->GetSafeHwnd() && pView->IsWindowEnabled())
            return pView;
    }
    return nullptr;
}

CView* CMindMapDoc::GetMapView()
{
    return FirstViewOf(this, RUNTIME_CLASS(CMindMapView));
}

CView* CMindMapDoc::GetOutlineView()
{
    return FirstViewOf(this, RUNTIME_CLASS(COutlineView));
}

CView* CMindMapDoc::GetGanttView()
{
    return FirstViewOf(this, RUNTIME_CLASS(CGantView));
}
