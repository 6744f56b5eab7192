#pragma once

#include "exchange/ImportBase.h"
#include "tasks/Outlook.h"

class CBaseNode;

/// Reads the tasks of a task folder into a map, marking each with its branch's id.
class COutlookImport : public virtual COutlook, public CImportBase
{
public:
    explicit COutlookImport(CMindMapDoc* pDocument);

    /// The item's user property of that name (case-sensitive); none when absent.
    virtual CComPtr<Outlook::UserProperty> FindUserProperty(Outlook::_TaskItem* pItem,
                                                            const CString& name);
    /// Whether any task of the folder names a branch.
    virtual bool FolderHasLinkedTasks(Outlook::MAPIFolder* pFolder);
    /// Fills pNode from the item, or a new branch under pParent when pNode is null; null for a
    /// private task.
    virtual CBaseNode* ImportTaskItem(Outlook::_TaskItem* pItem, CBaseNode* pParent,
                                      CBaseNode* pNode);
    /// The id in the item's "NDid" property; the null id without one.
    virtual GUID GetItemNodeId(Outlook::_TaskItem* pItem);
    /// A "Tasks" main topic with a branch per task; false when the user cancelled.
    virtual bool ImportFolder(Outlook::MAPIFolder* pFolder);
};
