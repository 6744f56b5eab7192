#pragma once

#include "exchange/MapImportJob.h"

#include <afx.h>

/// File > Import > Microsoft Project as the progress dialog's job: the application turns the
/// file into Project XML, which the XML import then reads step by step.
class CMSProjectImportJob : public CMapImportJob
{
public:
    /// The map is not owned.
    CMSProjectImportJob(CMindMapDoc* pDocument, CString path);

    /// Whether the application failed on the way: the person is told it may have a dialog open.
    bool HasFailed() const { return m_bFailed; }

protected:
    bool Import() override;

private:
    CString m_path;
    bool m_bFailed = false;
};
