/*
 * Tells a view's kind by a cross-cast; a null or foreign view gives false.
 */
#include "document/IDocumentView.h"

#include <afxwin.h>

bool IDocumentView::IsKind(CView* pView, ViewKind kind)
{
    const auto* pDocumentView = dynamic_cast<const IDocumentView*>(pView);
    return pDocumentView && pDocumentView->GetViewKind() == kind;
}
