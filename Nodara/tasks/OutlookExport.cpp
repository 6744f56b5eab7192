/*
 * Turns map branches into Outlook tasks and moves them into a chosen folder. ExportAll passes over
 * the root and the main topics and hands each branch below them to ExportNode, which recurses into
 * the sub branches before it makes the task for the branch itself. Connect must have succeeded
 * before, because new items come from CreateTaskItem. Afterwards the folder path and the choice
 * about undated branches are kept in the map's container.
 */
#include "tasks/OutlookExport.h"

#include "document/MindMapDoc.h"
#include "res/TasksRes.h"
#include "tasks/OutlookExportContainer.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextNote.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeTask.h>

#include <comutil.h>

#include <cmath>
#include <vector>

namespace {

DATE OutlookExportDate(double time)
{
    return static_cast<DATE>(CTimeTask(time).GetAsOleDateTime());
}

// Takes a copy of the child list, which can then be walked backwards.
std::vector<CBaseNode*> OutlookExportChildren(CBaseNode* pNode)
{
    return std::vector<CBaseNode*>(pNode->GetSubNodes().begin(), pNode->GetSubNodes().end());
}

} // namespace

COutlookExport::COutlookExport(CMindMapDoc* pDocument)
    : m_pExportDocument(pDocument)
{}

CString COutlookExport::CompleteText(const CString& file)
{
    CString text;
    text.LoadString(IDS_OUTLOOK_EXPORT_COMPLETE);
    // A person looking for the tasks finds them in this file, which other programs can open.
    if (!file.IsEmpty())
        text += "\nThe tasks were written to " + file + ".";
    return text;
}

// Null when the document returns no container of this class, so callers have to test the result.
COutlookExportContainer* COutlookExport::GetExportContainer(CMindMapDoc* pDocument)
{
    return dynamic_cast<COutlookExportContainer*>(
        pDocument->GetContainer("COutlookExportContainer"));
}

CComPtr<Outlook::_TaskItem> COutlookExport::ExportNode(CBaseNode* pNode,
                                                       Outlook::MAPIFolder* pFolder,
                                                       Outlook::_TaskItem* pItem,
                                                       bool bWithBranches)
{
    // A branch left out of the export takes its whole subtree with it, because this returns before
    // the recursion.
    if (!pNode || !pNode->IncludeInExport())
        return nullptr;
    if (bWithBranches) {
        // Sub tasks are made before the task above them.
        const std::vector<CBaseNode*> children = OutlookExportChildren(pNode);
        // The given pItem belongs to this node alone, so sub branches pass null and get new items.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            ExportNode(*it, pFolder, nullptr, true);
    }
    CTimeInfo* pInfo = pNode->GetTimeInfo();
    auto* pTask = dynamic_cast<CTaskTimeInfo*>(pInfo);
    // From here on a refusal concerns this node only; its sub branches have already been exported.
    if (!pInfo && !m_bIncludeWithoutDates)
        return nullptr;
    // A summary task gets no item of its own; its sub tasks stand for it.
    if (pTask && pTask->IsSummary())
        return nullptr;
    // A resolution of -1 means that no start is set, so time information without a start counts as
    // undated.
    if (pInfo && pInfo->GetStartFormatResolution() == -1 && !m_bIncludeWithoutDates)
        return nullptr;
    CComPtr<Outlook::_TaskItem> pTarget = pItem;
    if (!pTarget)
        pTarget = CreateTaskItem();
    if (!pTarget)
        return nullptr;

    auto* pTextNode = dynamic_cast<CNode*>(pNode);
    pTarget->put_Subject(_bstr_t(pTextNode ? pTextNode->GetName().GetString() : ""));
    if (CTextNote* pNote = pTextNode ? pTextNode->GetTextNote() : nullptr)
        pTarget->put_Body(_bstr_t(pNote->GetText().GetString()));
    // Start and due date are written independently, so a branch with just one of them leaves the
    // other alone in the item.
    if (pInfo) {
        if (pInfo->GetStartFormatResolution() != -1)
            pTarget->put_StartDate(OutlookExportDate(pInfo->GetStartTime()));
        if (pInfo->GetEndFormatResolution() != -1)
            pTarget->put_DueDate(OutlookExportDate(pInfo->GetEndTime()));
        // Outlook counts work in whole minutes, rounded down: 5430 seconds are 90.5 minutes and
        // become 90.
        if (pTask)
            pTarget->put_TotalWork(
                static_cast<long>(std::floor(pTask->GetDuration().GetTotalSeconds() / 60.0)));
    }
    pTarget->put_PercentComplete(pNode->GetPercentComplete());
    const int nPriority = pNode->GetPriority();
    // Up to 250 is low, 251 to 750 normal and anything above high. The import gives back 0, 500
    // and 1000, which fall into the same three bands on a later export.
    pTarget->put_Importance(nPriority <= 250   ? Outlook::olImportanceLow
                            : nPriority <= 750 ? Outlook::olImportanceNormal
                                               : Outlook::olImportanceHigh);

    CComPtr<Outlook::UserProperties> pProperties;
    CComPtr<Outlook::UserProperty> pId;
    if (SUCCEEDED(pTarget->get_UserProperties(&pProperties.p)) && pProperties) {
        VARIANT addToFolder;
        VariantInit(&addToFolder);
        addToFolder.vt = VT_BOOL;
        addToFolder.boolVal = VARIANT_TRUE;
        // An error variant with DISP_E_PARAMNOTFOUND is how COM passes an optional argument as
        // omitted.
        VARIANT format;
        VariantInit(&format);
        format.vt = VT_ERROR;
        format.scode = DISP_E_PARAMNOTFOUND;
        pProperties->Add(_bstr_t("NDid"), Outlook::olText, addToFolder, format, &pId.p);
    }
    if (pId) {
        // The id links the task to its branch; COutlookImport::GetItemNodeId reads this text back
        // into a GUID.
        _variant_t value(IdText(pNode->GetObjectId()).GetString());
        pId->put_Value(value);
        pTarget->Save();
    }
    CComPtr<IDispatch> pMoved;
    pTarget->Move(pFolder, &pMoved.p);
    return pTarget;
}

bool COutlookExport::ExportAll(Outlook::MAPIFolder* pFolder)
{
    if (auto* pRoot = dynamic_cast<CBaseNode*>(m_pExportDocument->GetDocumentNode())) {
        const std::vector<CBaseNode*> topics = OutlookExportChildren(pRoot);
        for (auto topic = topics.rbegin(); topic != topics.rend(); ++topic) {
            // Main topics only group the branches and become no tasks themselves.
            const std::vector<CBaseNode*> children = OutlookExportChildren(*topic);
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                ExportNode(*it, pFolder, nullptr, true);
        }
    }
    if (COutlookExportContainer* pContainer = GetExportContainer(m_pExportDocument)) {
        pContainer->m_bIncludeWithoutDates = m_bIncludeWithoutDates;
        pContainer->m_exportFolder = GetFolderPath(pFolder);
        // The members are assigned directly, so the container has to be told of the change.
        pContainer->SetDirty();
    }
    return true;
}
