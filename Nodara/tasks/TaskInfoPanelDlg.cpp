/*
 * Shows the first selected branch's dates, priority and completion and writes a changed control
 * back to the whole selection. The base class drives it: Refresh calls RefreshPage to fill the
 * controls, and picker notifications arrive in DateChanged. The edit handlers share one path,
 * taking the map from TimedMap, changing the SelectedNodes and ending in FinishEdit, which saves
 * the state and refreshes the page. A branch's dates live in its time info, which a start day
 * creates and clearing the start removes.
 */
#include "tasks/TaskInfoPanelDlg.h"

#include "document/MindMapDoc.h"
#include "res/OutlineRes.h"
#include "res/TasksRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeTask.h>
#include <NdBase/TimeType.h>

namespace {

// Drops the time of day, so 14 March 15:30 becomes 14 March 00:00.
COleDateTime TaskInfoPanelDlgDay(double time)
{
    const COleDateTime date = CTimeTask(time).GetAsOleDateTime();
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
}

void TaskInfoPanelDlgShowNone(CDateTimeCtrl& picker)
{
    // The order matters: setting a day makes the picker hold a date again, so the null that clears
    // it must come last. Today replaces the day left over from an earlier branch.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    picker.SetTime(COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0));
    picker.SetTime(static_cast<const SYSTEMTIME*>(nullptr));
}

} // namespace

BEGIN_MESSAGE_MAP(CTaskInfoPanelDlg, CTaskPanelBaseDlg)
ON_BN_CLICKED(IDC_TASKPAGE_DELETE, DeleteTimes)
ON_BN_CLICKED(IDC_TASKPAGE_ENABLE_PM, EnableProjectManagement)
END_MESSAGE_MAP()

BOOL CTaskInfoPanelDlg::Create(CTimeInfoPanel* pPanel)
{
    return CTaskPanelBaseDlg::Create(IDD_TASKINFO_PAGE, pPanel);
}

BOOL CTaskInfoPanelDlg::OnInitDialog()
{
    CTaskPanelBaseDlg::OnInitDialog();
    auto* pPriority = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_PRIORITY));
    // RefreshPage and OnPriorityChange count on this order: index 0 is high, 1 normal and 2 low.
    for (UINT nID : {IDS_TASKPAGE_HIGH, IDS_TASKPAGE_NORMAL, IDS_TASKPAGE_LOW}) {
        CString text;
        text.LoadString(nID);
        pPriority->AddString(text);
    }
    return TRUE;
}

// The delete button keeps its own width; other controls keep the full inner width the caller has
// preset.
bool CTaskInfoPanelDlg::PlaceControl(CWnd* pChild, const CRect& rect, int, int&, int& width)
{
    if (pChild->GetDlgCtrlID() == IDC_TASKPAGE_DELETE)
        width = rect.Width();
    return true;
}

void CTaskInfoPanelDlg::RefreshPage(CMindMapDoc* pDoc, CBaseNode* pNode)
{
    CTimeInfo* pInfo = pNode ? pNode->GetTimeInfo() : nullptr;
    const bool bNode = pNode != nullptr;
    // The end date and the delete button need existing time info. The start picker needs only a
    // branch, because choosing a start day creates the info.
    const bool bTime = bNode && pInfo;
    for (UINT nID :
         {IDC_TASKPAGE_START_LABEL, IDC_TASKPAGE_START, IDC_TASKPAGE_PRIORITY_LABEL,
          IDC_TASKPAGE_PRIORITY, IDC_TASKPAGE_COMPLETION_LABEL, IDC_TASKPAGE_COMPLETION,
          IDC_TASKPAGE_RESOURCES_LABEL, IDC_TASKPAGE_RESOURCES, IDC_TASKPAGE_RESOURCES_BUTTON})
        GetDlgItem(nID)->EnableWindow(bNode);
    for (UINT nID : {IDC_TASKPAGE_END_LABEL, IDC_TASKPAGE_END, IDC_TASKPAGE_DELETE})
        GetDlgItem(nID)->EnableWindow(bTime);
    GetDlgItem(IDC_TASKPAGE_ENABLE_PM)->EnableWindow(pDoc != nullptr);
    if (!bNode)
        return;

    // Priorities fall into three bands: above 666 is high, 334 to 666 normal, the rest low. The
    // values OnPriorityChange writes, 1000, 500 and 0, come back to the entries they were chosen
    // from.
    const int priority = pNode->GetPriority();
    static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_PRIORITY))
        ->SetCurSel(priority > 666    ? 0
                    : priority >= 334 ? 1
                                      : 2);
    // Rounds to the nearest entry in steps of ten: 44 selects index 4 (40%), 45 selects index 5
    // (50%).
    const int completion = pNode->GetPercentComplete();
    static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_COMPLETION))
        ->SetCurSel(completion / 10 + (completion % 10 > 4 ? 1 : 0));

    // A start time of 0 counts as no start, even when the branch has time info.
    if (!pInfo || pInfo->GetStartTime() == 0)
        TaskInfoPanelDlgShowNone(m_startPicker);
    else
        ShowDay(m_startPicker, TaskInfoPanelDlgDay(pInfo->GetStartTime()));
    if (!pInfo) {
        TaskInfoPanelDlgShowNone(m_endPicker);
    } else {
        ShowDay(m_endPicker, TaskInfoPanelDlgDay(pInfo->GetEndTime()));
        // A resolution of -1 is the mark DateChanged leaves for a cleared end. The picker is
        // emptied only after ShowDay, which would otherwise fill it again.
        if (pInfo->GetEndFormatResolution() == -1)
            m_endPicker.SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    }
}

void CTaskInfoPanelDlg::OnPriorityChange()
{
    CMindMapDoc* pDoc = TimedMap();
    if (!pDoc)
        return;
    static constexpr int kValues[] = {1000, 500, 0};
    // GetCurSel gives -1 when nothing is selected; the range check also protects the index into
    // kValues.
    const int selection = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_PRIORITY))->GetCurSel();
    if (selection < 0 || selection > 2)
        return;
    for (CBaseNode* pNode : SelectedNodes(pDoc))
        pNode->SetPriority(kValues[selection]);
    FinishEdit(pDoc, IDS_OUTLINE_PRIORITY_CHANGED);
}

void CTaskInfoPanelDlg::OnCompletionChange()
{
    CMindMapDoc* pDoc = TimedMap();
    if (!pDoc)
        return;
    const int selection = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_COMPLETION))->GetCurSel();
    if (selection < 0)
        return;
    // The list runs in steps of ten, so index 7 stands for 70 percent.
    for (CBaseNode* pNode : SelectedNodes(pDoc))
        pNode->SetPercentComplete(selection * 10);
    FinishEdit(pDoc, IDS_OUTLINE_COMPLETION_CHANGED);
}

void CTaskInfoPanelDlg::DateChanged(bool bStart, const NMDATETIMECHANGE& change)
{
    CMindMapDoc* pDoc = TimedMap();
    if (!pDoc)
        return;
    const bool bNone = change.dwFlags == GDT_NONE;
    // With GDT_NONE the notification carries no usable date in st, so it is not read.
    const COleDateTime date = bNone ? COleDateTime() : COleDateTime(change.st);
    for (CBaseNode* pNode : SelectedNodes(pDoc)) {
        CTimeInfo* pInfo = pNode->GetTimeInfo();
        if (bStart) {
            // Clearing the start drops the whole time info, and the end date goes with it.
            if (bNone) {
                if (pInfo)
                    pNode->SetTimeInfo(nullptr);
                continue;
            }
            if (!pInfo)
                pInfo = pDoc->GetTimeType()->CreateTimeInfo(pNode);
            if (!pInfo)
                continue;
            pInfo->SetStartFormatResolution(2);
            pInfo->SetStartTime(CTimeTask(date), true);
        } else if (pInfo) {
            // An end day reaches only branches that already have time info. Clearing it keeps the
            // info and the start, and records the missing end as resolution -1 with time 0.
            if (bNone) {
                pInfo->SetEndFormatResolution(-1);
                pInfo->SetEndTime(0.0, true);
            } else {
                pInfo->SetEndFormatResolution(2);
                pInfo->SetEndTime(CTimeTask(date), true);
            }
        }
    }
    FinishEdit(pDoc, bStart ? IDS_OUTLINE_TASK_START_CHANGED : IDS_OUTLINE_TASK_END_CHANGED);
}

void CTaskInfoPanelDlg::DeleteTimes()
{
    CMindMapDoc* pDoc = TimedMap();
    if (!pDoc)
        return;
    for (CBaseNode* pNode : SelectedNodes(pDoc))
        if (pNode->GetTimeInfo())
            pNode->SetTimeInfo(nullptr);
    FinishEdit(pDoc, IDS_OUTLINE_TIMEINFO_REMOVED);
}

// The warning is shown first, and cancelling it leaves the map as it was.
void CTaskInfoPanelDlg::EnableProjectManagement()
{
    SwitchTimeType(IDD_WARN_TO_PROJECT, "CTimeTypeProjectManagement");
}
