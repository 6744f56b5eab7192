#pragma once

#include "tasks/OutlookExport.h"
#include "tasks/OutlookImport.h"

#include <set>

class COutlookExportContainer;

/// Brings a map and its task folder into line by the branches' ids, as the map's container
/// says.
class COutlookSynchronize : public COutlookImport, public COutlookExport
{
public:
    explicit COutlookSynchronize(CMindMapDoc* pDocument);

    /// False when the map has no main topic to work on.
    virtual bool Synchronize(Outlook::MAPIFolder* pFolder);

    COutlookExportContainer* GetContainer() const { return m_pContainer; }

private:
    void SyncMapNode(CBaseNode* pNode, Outlook::MAPIFolder* pFolder);

    COutlookExportContainer* m_pContainer;
    std::set<CBaseNode*> m_matched;
};
