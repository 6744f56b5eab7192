#include "exchange/MapImportJob.h"

#include "document/MindMapDoc.h"

CMapImportJob::CMapImportJob(CMindMapDoc* pDocument)
    : m_pDocument(pDocument)
{}

CMapImportJob::~CMapImportJob() = default;

int CMapImportJob::Execute()
{
    if (!m_pDocument)
        return -1;
    // The template's topics go before the views are held, so that they show the empty page.
    m_pDocument->RemoveMainTopics();
    m_pDocument->ResetClippingRegion();
    m_heldViews.Hold(*m_pDocument);
    try {
        return Import() ? 0 : -1;
    } catch (const XCancel&) {
        m_bCancelled = true;
        return -1;
    }
}
