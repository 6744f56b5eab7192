#include "tasks/OutlookImportJob.h"

#include "document/MindMapDoc.h"
#include "layouts/MMDocumentNode.h"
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
    // The new topics lay out the map once, at the end, instead of once each. Every task becomes
    // a main branch of one main topic: each is filed in its column without its siblings being
    // measured, which that layout does for all of them.
    auto* pRoot = dynamic_cast<CMMDocumentNode*>(m_pDocument->GetDocumentNode());
    // Until the import ends, by a cancel or otherwise.
    struct CHeld
    {
        COutlookImport& importer;
        ~CHeld() { importer.SetProgress(nullptr); }
    };
    m_importer.SetProgress(this);
    bool bImported = false;
    {
        const CHeld held{m_importer};
        const CMMDocumentNode::CPlacementHold placement(pRoot);
        bImported = m_importer.ImportFolder(m_pFolder);
    }
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->UpdateDocumentSize(false);
    return bImported;
}
