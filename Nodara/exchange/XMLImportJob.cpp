#include "exchange/XMLImportJob.h"

#include "document/MindMapDoc.h"
#include "exchange/XMLMapImport.h"

#include <afxwin.h>

#include <utility>

CXMLImportJob::CXMLImportJob(CMindMapDoc* pDocument, CString path, CString xsl)
    : m_pDocument(pDocument)
    , m_path(std::move(path))
    , m_xsl(std::move(xsl))
{}

CXMLImportJob::~CXMLImportJob()
{
    // A map closed after a failed import took its views along.
    for (HWND hView : m_heldViews) {
        if (!::IsWindow(hView))
            continue;
        ::SendMessage(hView, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(hView, nullptr, TRUE);
    }
}

int CXMLImportJob::Execute()
{
    if (!m_pDocument)
        return -1;
    // The template's topics go before the views are held, so that they show the empty page.
    m_pDocument->RemoveMainTopics();
    m_pDocument->ResetClippingRegion();
    for (POSITION pos = m_pDocument->GetFirstViewPosition(); pos;) {
        CView* pView = m_pDocument->GetNextView(pos);
        if (!pView || !pView->GetSafeHwnd())
            continue;
        pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        pView->SetRedraw(FALSE);
        m_heldViews.push_back(pView->GetSafeHwnd());
    }
    try {
        return CXMLMapImport::Import(*m_pDocument, m_path, m_xsl, this) ? 0 : -1;
    } catch (const XCancel&) {
        m_bCancelled = true;
        return -1;
    }
}
