#pragma once

#include "tasks/Outlook.h"

class CBaseNode;
class CMindMapDoc;
class COutlookExportContainer;

/// Writes a map's branches as tasks into a task folder, each marked with its branch's id.
class COutlookExport : public virtual COutlook
{
public:
    explicit COutlookExport(CMindMapDoc* pDocument);

    /// Fills pItem (a new item when null) from the node and moves it into the folder; with
    /// bWithBranches the node's sub branches go first. None when the node was not exported.
    virtual CComPtr<Outlook::_TaskItem> ExportNode(CBaseNode* pNode, Outlook::MAPIFolder* pFolder,
                                                   Outlook::_TaskItem* pItem, bool bWithBranches);
    /// The branches below the main topics, and the folder kept in the map's container.
    bool ExportAll(Outlook::MAPIFolder* pFolder);

    /// What the person is told when the export is done: where the tasks went, when known.
    static CString CompleteText(const CString& file);

    /// The map's container, made when it has none.
    static COutlookExportContainer* GetExportContainer(CMindMapDoc* pDocument);

    bool m_bIncludeWithoutDates = false;

protected:
    CMindMapDoc* m_pExportDocument;
};
