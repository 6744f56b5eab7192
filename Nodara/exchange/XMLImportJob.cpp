#include "exchange/XMLImportJob.h"

#include "document/MindMapDoc.h"
#include "exchange/XMLMapImport.h"
#include "layouts/MMDocumentNode.h"

#include <utility>

CXMLImportJob::CXMLImportJob(CMindMapDoc* pDocument, CString path, CString xsl)
    : CMapImportJob(pDocument)
    , m_path(std::move(path))
    , m_xsl(std::move(xsl))
{}

bool CXMLImportJob::Import()
{
    // A main topic of many branches would measure all the branches before each new one, whole
    // subtrees, to place it; the layout at the end of the import places them all anyway.
    const CMMDocumentNode::CPlacementHold held(
        dynamic_cast<CMMDocumentNode*>(m_pDocument->GetDocumentNode()));
    return CXMLMapImport::Import(*m_pDocument, m_path, m_xsl, this) != 0;
}
