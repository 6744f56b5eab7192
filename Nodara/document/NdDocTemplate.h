#pragma once

// A document template of one view kind over the map document. The document is loaded before
// its frame exists, so the frame follows the view kind stored in the map.

#include <afxwin.h>

class CNdDocTemplate : public CMultiDocTemplate
{
    DECLARE_DYNAMIC(CNdDocTemplate)
public:
    /// nViewKind: 0 map, 1 outline, 2 Gantt.
    CNdDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                   CRuntimeClass* pViewClass, int nViewKind);

    int GetViewKind() const { return m_nViewKind; }

    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    /// The frame of the template whose kind is the document's, when that is not this one's.
    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) override;

protected:
    int m_nViewKind;
};

/// The document's stored view kind, 0 for anything that is no map document.
int GetDocumentViewKind(CDocument* pDoc);
/// The application's template at position kind (0, 1 or 2), or null.
CDocTemplate* GetTemplateOfKind(int kind);
