#include "states/StateConvertDocumentView.h"

#include "document/IDocumentView.h"

#include <afxwin.h>

BOOL CStateConvertDocumentView::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                                         AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The state sits on a grid; the view holding the grid tells which window kind asks.
    for (CWnd* pWnd = CWnd::FromHandlePermanent(GetViewWindow()); pWnd; pWnd = pWnd->GetParent()) {
        auto* pView = dynamic_cast<CView*>(pWnd);
        auto* pKind = dynamic_cast<IDocumentView*>(pWnd);
        if (!pView || !pKind)
            continue;
        // The task grid beside the chart answers as the Gantt window does.
        IDocumentView::ViewKind nView = pKind->GetViewKind();
        if (nView == IDocumentView::VIEW_GANTT_OUTLINE)
            nView = IDocumentView::VIEW_GANTT;
        if (nView == IDocumentView::VIEW_MAP)
            break;
        return RouteViewCommand(pView, nView, nID, nCode, pExtra, pHandlerInfo);
    }
    return FALSE;
}
