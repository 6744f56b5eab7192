#pragma once

#include "exchange/MapImportJob.h"

#include <atlcomcli.h>
#include <msoutlook.h>

class COutlookImport;

/// File > Import > Microsoft Outlook as the progress dialog's job, once the task folder is
/// picked: its tasks read into the new map, a tic each.
class COutlookImportJob : public CMapImportJob
{
public:
    /// The map and the connected importer are not owned.
    COutlookImportJob(CMindMapDoc* pDocument, COutlookImport& importer,
                      Outlook::MAPIFolder* pFolder);

protected:
    bool Import() override;

private:
    COutlookImport& m_importer;
    CComPtr<Outlook::MAPIFolder> m_pFolder;
};
