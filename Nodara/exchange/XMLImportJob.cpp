#include "exchange/XMLImportJob.h"

#include "exchange/XMLMapImport.h"

#include <utility>

CXMLImportJob::CXMLImportJob(CMindMapDoc* pDocument, CString path, CString xsl)
    : CMapImportJob(pDocument)
    , m_path(std::move(path))
    , m_xsl(std::move(xsl))
{}

bool CXMLImportJob::Import()
{
    return CXMLMapImport::Import(*m_pDocument, m_path, m_xsl, this) != 0;
}
