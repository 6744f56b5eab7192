#pragma once

// A document template of one view kind over the map document. The document is loaded before
// its frame exists, so the frame follows the view kind stored in the map.

#include "document/IDocumentView.h"

#include <afxwin.h>

class CNdDocTemplate : public CMultiDocTemplate
{
    DECLARE_DYNAMIC(CNdDocTemplate)
public:
    /// The application adds its templates in the order of the kinds: map, outline, Gantt.
    CNdDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                   CRuntimeClass* pViewClass, IDocumentView::ViewKind nViewKind);

    IDocumentView::ViewKind GetViewKind() const { return m_nViewKind; }

    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    /// The frame of the template whose kind is the document's, when that is not this one's.
    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) override;

protected:
    IDocumentView::ViewKind m_nViewKind;
};

/// The document's stored view kind, the map for anything that is no map document.
IDocumentView::ViewKind GetDocumentViewKind(CDocument* pDoc);
/// The application's template at the kind's position, or null.
CDocTemplate* GetTemplateOfKind(IDocumentView::ViewKind kind);
