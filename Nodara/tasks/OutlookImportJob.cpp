#include "tasks/OutlookImportJob.h"

#include "document/MindMapDoc.h"
#include "res/TasksRes.h"
#include "tasks/OutlookExport.h"
#include "tasks/OutlookExportContainer.h"
#include "tasks/OutlookImport.h"

COutlookImportJob::COutlookImportJob(CMindMapDoc* pDocument, COutlookImport& importer,
                                     Outlook::MAPIFolder* pFolder)
    : CMapImportJob(pDocument)
    , m_importer(importer)
    , m_pFolder(pFolder)
{}

bool COutlookImportJob::Import()
{
    m_pDocument->EnableUndo(false);
    if (COutlookExportContainer* pContainer = COutlookExport::GetExportContainer(m_pDocument)) {
        pContainer->m_exportFolder = COutlook::GetFolderPath(m_pFolder);
        pContainer->SetDirty();
    }
    m_pDocument->SaveState(m_pDocument->GetAppString(IDS_OUTLOOK_EXPORT_SETTINGS));
    // The new topics lay out the map once, at the end, instead of once each.
    m_importer.SetProgress(this);
    bool bImported = false;
    try {
        bImported = m_importer.ImportFolder(m_pFolder);
    } catch (const XCancel&) {
        m_importer.SetProgress(nullptr);
        throw;
    }
    m_importer.SetProgress(nullptr);
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->UpdateDocumentSize(false);
    return bImported;
}
