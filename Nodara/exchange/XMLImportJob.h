#pragma once

#include "exchange/MapImportJob.h"

#include <afx.h>

class CMindMapDoc;

/// File > Import > XML as the progress dialog's job.
class CXMLImportJob : public CMapImportJob
{
public:
    /// The map is not owned; `xsl` as CXMLMapImport::Import takes it.
    CXMLImportJob(CMindMapDoc* pDocument, CString path, CString xsl);

protected:
    bool Import() override;

private:
    CString m_path;
    CString m_xsl;
};
