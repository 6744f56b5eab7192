/*
 * Gives each map a frame of its own view kind, whichever template loaded it. A kind doubles as a
 * position in the application's template list, so the order in which templates are added matters.
 * Opening loads or initialises the document first; CreateNewFrame then reads its kind and hands
 * over to the matching template, or builds the frame itself.
 */
#include "document/NdDocTemplate.h"

#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"

IMPLEMENT_DYNAMIC(CNdDocTemplate, CMultiDocTemplate)

IDocumentView::ViewKind GetDocumentViewKind(CDocument* pDoc)
{
    auto* pMap = dynamic_cast<CMindMapDoc*>(pDoc);
    return pMap ? pMap->GetCurrentView() : IDocumentView::VIEW_MAP;
}

CDocTemplate* GetTemplateOfKind(IDocumentView::ViewKind kind)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || kind < 0)
        return nullptr;
    POSITION pos = pApp->GetFirstDocTemplatePosition();
    // Kind 1 yields the second template; a kind past the end of the list yields null.
    for (int i = 0; pos; ++i) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
        if (i == kind)
            return pTemplate;
    }
    return nullptr;
}

CNdDocTemplate::CNdDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                               CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass,
                               IDocumentView::ViewKind nViewKind)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
    , m_nViewKind(nViewKind)
{}

CFrameWnd* CNdDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    const IDocumentView::ViewKind kind = GetDocumentViewKind(pDoc);
    CDocTemplate* pTemplate = kind == m_nViewKind ? nullptr : GetTemplateOfKind(kind);
    // A call is forwarded once at most: the receiver either has the document's kind or finds
    // itself at that position, and then builds the frame. Without the test against this, the
    // latter case would recurse endlessly.
    if (pTemplate && pTemplate != this)
        return pTemplate->CreateNewFrame(pDoc, pOther);
    return CMultiDocTemplate::CreateNewFrame(pDoc, pOther);
}

CDocument* CNdDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (!pDocument || !pDocument->IsKindOf(RUNTIME_CLASS(CMindMapDoc))) {
        GetDocumentApp().ShowMessage(AFX_IDP_FAILED_TO_CREATE_DOC, MB_OK | MB_ICONEXCLAMATION);
        delete pDocument;
        return nullptr;
    }
    if (lpszPathName) {
        const BOOL opened = pDocument->OnOpenDocument(lpszPathName);
        if (!opened) {
            // The destructor also takes the document off this template's list, so deleting it is
            // enough.
            delete pDocument;
            return nullptr;
        }
        pDocument->SetPathName(lpszPathName, TRUE);
    } else {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument()) {
            delete pDocument;
            return nullptr;
        }
        // Counted only after success, so a failed start uses up no number in the default titles.
        ++m_nUntitledCount;
    }
    // Keeps a failed frame's closing views from deleting the document, which is still needed
    // below.
    const BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        GetDocumentApp().ShowMessage(AFX_IDP_FAILED_TO_CREATE_DOC, MB_OK | MB_ICONEXCLAMATION);
        delete pDocument;
        return nullptr;
    }
    // The view takes its final size first: a new map is fitted and centred in it.
    pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
