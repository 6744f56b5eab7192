/*
 * Works in two passes. The first walks the task folder, finds a task's branch by the id stored in
 * the task, and overwrites whichever side loses; tasks with no branch are imported, deleted or
 * left, as the container says. Branches paired or created there go into m_matched. The second
 * pass, SyncMapNode, visits the branches below the main topics and exports, deletes or leaves
 * those not in m_matched, so it has to come after the first.
 */
#include "tasks/OutlookSynchronize.h"

#include "document/MindMapDoc.h"
#include "tasks/OutlookExportContainer.h"

#include <NdBase/BaseNode.h>

#include <vector>

COutlookSynchronize::COutlookSynchronize(CMindMapDoc* pDocument)
    : COutlookImport(pDocument)
    , COutlookExport(pDocument)
    , m_pContainer(GetExportContainer(pDocument))
{}

bool COutlookSynchronize::Synchronize(Outlook::MAPIFolder* pFolder)
{
    auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
    if (!pRoot || pRoot->GetSubNodes().empty() || !m_pContainer)
        return false;
    CBaseNode* pWork = *pRoot->GetSubNodes().begin();
    // Branches matched by an earlier call must not count in this one.
    m_matched.clear();
    m_bIncludeWithoutDates = m_pContainer->m_bIncludeWithoutDates;

    CComPtr<Outlook::_Items> pItems;
    if (SUCCEEDED(pFolder->get_Items(&pItems.p)) && pItems) {
        CComPtr<IDispatch> pItem;
        pItems->GetFirst(&pItem.p);
        while (pItem) {
            // The next one first: this one may be deleted.
            CComPtr<IDispatch> pNext;
            pItems->GetNext(&pNext.p);
            CComPtr<Outlook::_TaskItem> pTask;
            pItem.QueryInterface(&pTask.p);
            if (pTask) {
                const GUID id = GetItemNodeId(pTask);
                auto* pNode = IsEqualGUID(id, GUID_NULL)
                                  ? nullptr
                                  : dynamic_cast<CBaseNode*>(m_pDocument->GetObjectA(id));
                // A branch deleted from the map may linger in the table; it counts as gone.
                if (pNode && pNode->GetDocumentNode() == nullptr)
                    pNode = nullptr;
                if (pNode) {
                    if (m_pContainer->m_bMapWins)
                        ExportNode(pNode, pFolder, pTask, false);
                    else
                        ImportTaskItem(pTask, pWork, pNode);
                    m_matched.insert(pNode);
                } else if (m_pContainer->m_nTaskAction == COutlookExportContainer::kCopyTask) {
                    // A private task yields null and leaves no entry. A new branch is recorded so
                    // that the second pass does not take it for unmatched and export it back as
                    // another task.
                    if (CBaseNode* pNew = ImportTaskItem(pTask, pWork, nullptr))
                        m_matched.insert(pNew);
                } else if (m_pContainer->m_nTaskAction == COutlookExportContainer::kDeleteTask) {
                    pTask->Delete();
                }
            }
            pItem = pNext;
        }
    }

    const std::vector<CBaseNode*> topics(pRoot->GetSubNodes().begin(), pRoot->GetSubNodes().end());
    for (auto topic = topics.rbegin(); topic != topics.rend(); ++topic) {
        // A copy, because SyncMapNode may remove a child from the topic's own list. Main topics
        // themselves are not passed to it, only their children.
        const std::vector<CBaseNode*> children((*topic)->GetSubNodes().begin(),
                                               (*topic)->GetSubNodes().end());
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            SyncMapNode(*it, pFolder);
    }
    return true;
}

void COutlookSynchronize::SyncMapNode(CBaseNode* pNode, Outlook::MAPIFolder* pFolder)
{
    const std::vector<CBaseNode*> children(pNode->GetSubNodes().begin(),
                                           pNode->GetSubNodes().end());
    // Sub branches go first, so a parent is judged once they are settled. With an unmatched A
    // holding unmatched B and C under kDeleteBranch, C and B are deleted, A is then empty and goes
    // too; had B been matched, A would stay.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        SyncMapNode(*it, pFolder);
    if (m_matched.count(pNode))
        return;
    switch (m_pContainer->m_nBranchAction) {
    case COutlookExportContainer::kCopyBranch:
        ExportNode(pNode, pFolder, nullptr, false);
        break;
    case COutlookExportContainer::kDeleteBranch:
        // A branch whose sub branches stayed would take them along.
        if (pNode->GetSubNodes().empty()) {
            // Selection and draw node are moved off the branch before it is deleted, or the
            // document would keep pointing at it.
            if (m_pDocument->IsSelected(pNode))
                m_pDocument->Deselect(pNode, true);
            if (m_pDocument->GetDrawNode() == pNode)
                m_pDocument->SetDrawNode(m_pDocument->GetDocumentNode());
            if (CBaseNode* pParent = pNode->GetParentNode())
                pParent->RemoveNode(pNode);
            pNode->Delete();
        }
        break;
    default:
        break;
    }
}
