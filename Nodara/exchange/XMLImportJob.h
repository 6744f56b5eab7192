#pragma once

#include <Tools/ProgressHandler.h>

#include <afx.h>
#include <windows.h>

#include <vector>

class CMindMapDoc;

/// File > Import > XML as the progress dialog's job. The map's views show its empty page while
/// the import fills the map, and the whole map once the job is gone: a view painted between
/// two steps would show half a map, laid out again at every step.
class CXMLImportJob : public CProgressHandler
{
public:
    /// The map is not owned; `xsl` as CXMLMapImport::Import takes it.
    CXMLImportJob(CMindMapDoc* pDocument, CString path, CString xsl);
    /// Lets the views that are still there draw again.
    ~CXMLImportJob() override;
    CXMLImportJob(const CXMLImportJob&) = delete;
    CXMLImportJob& operator=(const CXMLImportJob&) = delete;

    /// 0 imported; -1 not, or cancelled.
    int Execute() override;
    /// Whether the person cancelled the import: nothing to report then.
    bool WasCancelled() const { return m_bCancelled; }

private:
    CMindMapDoc* m_pDocument;
    CString m_path;
    CString m_xsl;
    bool m_bCancelled = false;
    std::vector<HWND> m_heldViews;
};
