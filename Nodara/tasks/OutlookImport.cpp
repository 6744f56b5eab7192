/*
 * Reads the tasks of an Outlook folder into the map as branches below one new node. ImportFolder
 * asks first when some tasks already carry a branch id, then walks the items and gives each task
 * to ImportTaskItem, which fills a new or existing node with text, note, dates, progress and
 * priority. The import also writes to Outlook: each task it can mark receives the id of its node
 * in the "NDid" property, replacing any earlier link. GetItemNodeId reads that id back.
 */
#include "tasks/OutlookImport.h"

#include "document/MindMapDoc.h"
#include "res/TasksRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextView.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeTask.h>
#include <NdBase/TimeType.h>
#include <Tools/ProgressHandler.h>
#include <winext/EDialog.h>

#include <afxwin.h>
#include <comutil.h>

#include <algorithm>

namespace {

/// The progress display is repainted at each tic.
constexpr long kOutlookImportTics = 100;

/// The civil day of a date; false when it is no date.
bool OutlookImportDay(DATE date, int& year, int& month, int& day)
{
    COleDateTime value(date);
    if (value.GetStatus() != COleDateTime::valid)
        return false;
    year = value.GetYear();
    month = value.GetMonth();
    day = value.GetDay();
    return true;
}

// Both limits are themselves excluded.
bool OutlookImportInRange(double time)
{
    return time > CTimeTask::kMinimum && time < CTimeTask::kMaximum;
}

// Compares calendar days only, so a time of day in the map does not count as a difference.
bool OutlookImportSameDay(double time, int year, int month, int day)
{
    COleDateTime value = CTimeTask(time).GetAsOleDateTime();
    return value.GetStatus() == COleDateTime::valid && value.GetYear() == year
           && value.GetMonth() == month && value.GetDay() == day;
}

void OutlookActivateMain()
{
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SetForegroundWindow();
}

} // namespace

COutlookImport::COutlookImport(CMindMapDoc* pDocument)
    : CImportBase(pDocument)
{}

// Null stands for a property that is absent as well as for one that could not be read. The
// comparison of names is case-sensitive.
CComPtr<Outlook::UserProperty> COutlookImport::FindUserProperty(Outlook::_TaskItem* pItem,
                                                                const CString& name)
{
    CComPtr<Outlook::UserProperties> pProperties;
    long nCount = 0;
    if (!pItem || FAILED(pItem->get_UserProperties(&pProperties.p)) || !pProperties
        || FAILED(pProperties->get_Count(&nCount)))
        return nullptr;
    // Outlook collections count from 1, so the last index is nCount itself.
    for (long i = 1; i <= nCount; ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        CComPtr<Outlook::UserProperty> pProperty;
        if (FAILED(pProperties->Item(index, &pProperty.p)) || !pProperty)
            return nullptr;
        _bstr_t propertyName;
        if (FAILED(pProperty->get_Name(propertyName.GetAddress())))
            return nullptr;
        if (CString(static_cast<const char*>(propertyName)) == name)
            return pProperty;
    }
    return nullptr;
}

// GUID_NULL means no link: the property is missing, holds no string, or its text cannot be read as
// a GUID.
GUID COutlookImport::GetItemNodeId(Outlook::_TaskItem* pItem)
{
    GUID id = GUID_NULL;
    CComPtr<Outlook::UserProperty> pProperty = FindUserProperty(pItem, "NDid");
    if (!pProperty)
        return id;
    _variant_t value;
    if (FAILED(pProperty->get_Value(&value)) || value.vt != VT_BSTR || !value.bstrVal)
        return id;
    if (FAILED(CLSIDFromString(value.bstrVal, &id)))
        id = GUID_NULL;
    return id;
}

// Stops at the first linked task, so the whole folder is walked only when none is found.
bool COutlookImport::FolderHasLinkedTasks(Outlook::MAPIFolder* pFolder)
{
    CComPtr<Outlook::_Items> pItems;
    if (!pFolder || FAILED(pFolder->get_Items(&pItems.p)) || !pItems)
        return false;
    CComPtr<IDispatch> pItem;
    for (pItems->GetFirst(&pItem.p); pItem;) {
        CComPtr<Outlook::_TaskItem> pTask;
        pItem.QueryInterface(&pTask.p);
        if (pTask && !IsEqualGUID(GetItemNodeId(pTask), GUID_NULL))
            return true;
        // The enumeration writes into the raw pointer, so the reference held has to be dropped
        // before the next item arrives.
        pItem.Release();
        pItems->GetNext(&pItem.p);
    }
    return false;
}

// With pNode given, that node is updated in place and pParent is not used; otherwise a new node is
// added below pParent. Returns null for a private task or when no node could be made.
CBaseNode* COutlookImport::ImportTaskItem(Outlook::_TaskItem* pItem, CBaseNode* pParent,
                                          CBaseNode* pNode)
{
    long nSensitivity = 0;
    if (!pItem
        || (SUCCEEDED(pItem->get_Sensitivity(&nSensitivity)) && nSensitivity == Outlook::olPrivate))
        return nullptr;
    _bstr_t subject;
    pItem->get_Subject(subject.GetAddress());
    const CString text(static_cast<const char*>(subject));
    // Only the text view of an existing node is changed, so the node keeps its id and its place in
    // the map.
    if (pNode) {
        auto* pTextNode = dynamic_cast<CNode*>(pNode);
        if (auto* pView =
                pTextNode ? dynamic_cast<CTextView*>(pTextNode->GetObjectA("CTextView")) : nullptr)
            pView->SetText(text);
    } else {
        pNode = AddNode(text, pParent);
        if (!pNode)
            return nullptr;
    }
    _bstr_t body;
    pItem->get_Body(body.GetAddress());
    // A task without a body adds no note.
    if (body.length() > 0)
        if (auto* pTextNode = dynamic_cast<CNode*>(pNode))
            AddTextNote(pTextNode, CString(static_cast<const char*>(body)), 50, -100, 200, 200);

    CTimeInfo* pInfo = pNode->GetTimeInfo();
    // Dates need time information, which a new node may lack. Without a time type in the document
    // pInfo stays null and both date steps below are skipped.
    if (!pInfo) {
        if (CTimeType* pType = m_pDocument->GetTimeType()) {
            pInfo = pType->CreateTimeInfo(pNode);
            // Attaches the new time information only when CreateTimeInfo has not already done so.
            if (pInfo && pNode->GetTimeInfo() != pInfo)
                pNode->SetTimeInfo(pInfo);
        }
    }
    long nPercent = 0;
    if (SUCCEEDED(pItem->get_PercentComplete(&nPercent)))
        pNode->SetPercentComplete(static_cast<int>(nPercent));

    // An existing property is reused, and one is added only when the task has none. The node must
    // exist by now, since its id is the value.
    CComPtr<Outlook::UserProperty> pId = FindUserProperty(pItem, "NDid");
    if (!pId) {
        CComPtr<Outlook::UserProperties> pProperties;
        if (SUCCEEDED(pItem->get_UserProperties(&pProperties.p)) && pProperties) {
            VARIANT addToFolder;
            VariantInit(&addToFolder);
            addToFolder.vt = VT_BOOL;
            addToFolder.boolVal = VARIANT_TRUE;
            VARIANT format;
            VariantInit(&format);
            format.vt = VT_ERROR;
            format.scode = DISP_E_PARAMNOTFOUND;
            pProperties->Add(_bstr_t("NDid"), Outlook::olText, addToFolder, format, &pId.p);
        }
    }
    if (pId) {
        _variant_t value(IdText(pNode->GetObjectId()).GetString());
        pId->put_Value(value);
        // Saving puts the id into the task in Outlook, where a later import or synchronisation
        // finds it.
        pItem->Save();
    }

    int year = 0;
    int month = 0;
    int day = 0;
    DATE date = 0;
    if (pInfo && SUCCEEDED(pItem->get_StartDate(&date))
        && OutlookImportDay(date, year, month, day)) {
        const double start = CTimeTask(year, month, day, 0, 0, 0).GetTime();
        // The start is written only when the node has none or it falls on another day. A branch
        // starting at 14:30 thus keeps its time when the task names the same day, since Outlook's
        // task dates carry no time of day worth taking over.
        if (OutlookImportInRange(start)
            && (pInfo->GetStartFormatResolution() == -1
                || !OutlookImportSameDay(pInfo->GetStartTime(), year, month, day))) {
            pInfo->SetStartFormatResolution(2);
            pInfo->SetStartTime(start, true);
        }
    }
    if (pInfo && SUCCEEDED(pItem->get_DueDate(&date)) && OutlookImportDay(date, year, month, day)) {
        // The due day counts in full, so the end is its last second: a task that starts and is due
        // on 5 May runs from 00:00:00 to 23:59:59 and not for zero time.
        const double end = CTimeTask(year, month, day, 23, 59, 59).GetTime();
        if (OutlookImportInRange(end)
            && (pInfo->GetEndFormatResolution() == -1
                || !OutlookImportSameDay(pInfo->GetEndTime(), year, month, day))) {
            pInfo->SetEndFormatResolution(2);
            pInfo->SetEndTime(end, false);
            // The duration is brought up to date after the new end is in place, as it depends on
            // it.
            if (auto* pTask = dynamic_cast<CTaskTimeInfo*>(pInfo))
                pTask->UpdateDuration(true);
        }
    }
    // An importance that cannot be read, or is none of the three, leaves the node's priority
    // unchanged.
    long nImportance = -1;
    if (SUCCEEDED(pItem->get_Importance(&nImportance))) {
        if (nImportance == Outlook::olImportanceLow)
            pNode->SetPriority(0);
        else if (nImportance == Outlook::olImportanceNormal)
            pNode->SetPriority(500);
        else if (nImportance == Outlook::olImportanceHigh)
            pNode->SetPriority(1000);
    }
    return pNode;
}

bool COutlookImport::ImportFolder(Outlook::MAPIFolder* pFolder)
{
    // The question comes before anything is added, so declining leaves map and folder untouched.
    if (FolderHasLinkedTasks(pFolder)) {
        EDialog ask(IDD_OUTLOOK_IMPORT_LINKED, AfxGetMainWnd(), IDC_OUTLOOK_HELP, 85);
        if (ask.DoModal() != IDOK)
            return false;
    }
    CString name;
    name.LoadString(IDS_OUTLOOK_TASKS);
    CNode* pTasks = AddNode(name, nullptr);
    CComPtr<Outlook::_Items> pItems;
    if (pTasks && SUCCEEDED(pFolder->get_Items(&pItems.p)) && pItems) {
        // A hundred tics at most: each one repaints the progress display.
        CProgressHandler* pProgress = GetProgress();
        long nItems = 0;
        if (pProgress && FAILED(pItems->get_Count(&nItems)))
            nItems = 0;
        // With 1000 items a tic falls on every tenth; with 40 the division gives 0, which is
        // raised to 1 so that the remainder below never divides by zero.
        const long nPerTic = std::max(1L, nItems / kOutlookImportTics);
        if (pProgress) {
            pProgress->SetMaxProgressTic(static_cast<int>(std::max(1L, nItems / nPerTic)));
            pProgress->SetCurrentProgressTic(0);
            pProgress->Tic(0); // a Cancel before the first task leaves the list as it was
        }
        CComPtr<IDispatch> pItem;
        long nDone = 0;
        for (pItems->GetLast(&pItem.p); pItem;) {
            CComPtr<Outlook::_TaskItem> pTask;
            pItem.QueryInterface(&pTask.p);
            // Whatever is no task is passed over.
            if (pTask)
                ImportTaskItem(pTask, pTasks, nullptr);
            pItem.Release();
            // Items that are no tasks count too, because nItems includes them.
            if (pProgress && ++nDone % nPerTic == 0)
                pProgress->Tic(1);
            pItems->GetPrevious(&pItem.p);
        }
    }
    // Outlook may have come to the front meanwhile, so the map's window is brought forward again.
    OutlookActivateMain();
    return true;
}
