#include "tasks/TaskInfoPanelDlg.h"

#include "document/MindMapDoc.h"
#include "res/OutlineRes.h"
#include "res/TasksRes.h"
#include "tasks/TimeInfoPanel.h"
#include "tasks/TimeInfoPanelDlg.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Layout.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeTask.h>
#include <NdBase/TimeType.h>

#include <algorithm>

namespace {

COleDateTime TaskInfoPanelDlgDay(double time)
{
    const COleDateTime date = CTimeTask(time).GetAsOleDateTime();
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
}

/// Shows `date` unless the picker already does, so an open drop-down keeps its month.
void TaskInfoPanelDlgShowDate(CDateTimeCtrl& picker, const COleDateTime& date)
{
    COleDateTime shown;
    if (!picker.GetTime(shown) || shown.GetStatus() != COleDateTime::valid
        || shown.GetYear() != date.GetYear() || shown.GetMonth() != date.GetMonth()
        || shown.GetDay() != date.GetDay())
        picker.SetTime(date);
}

void TaskInfoPanelDlgShowNone(CDateTimeCtrl& picker)
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    picker.SetTime(COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0));
    picker.SetTime(static_cast<const SYSTEMTIME*>(nullptr));
}

} // namespace

BEGIN_MESSAGE_MAP(CTaskInfoPanelDlg, CDialog)
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
ON_BN_CLICKED(IDC_TASKPAGE_SHOW_INFO, ShowInfo)
ON_BN_CLICKED(IDC_TASKPAGE_RESOURCES_BUTTON, ResourcesDialog)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TASKPAGE_START, OnStartChanged)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TASKPAGE_END, OnEndChanged)
ON_EN_KILLFOCUS(IDC_TASKPAGE_RESOURCES, ResourcesChanged)
ON_CBN_SELCHANGE(IDC_TASKPAGE_PRIORITY, OnPriorityChange)
ON_CBN_SELCHANGE(IDC_TASKPAGE_COMPLETION, OnCompletionChange)
ON_BN_CLICKED(IDC_TASKPAGE_DELETE, DeleteTimes)
ON_BN_CLICKED(IDC_TASKPAGE_ENABLE_PM, EnableProjectManagement)
END_MESSAGE_MAP()

BOOL CTaskInfoPanelDlg::Create(CTimeInfoPanel* pPanel)
{
    m_pPanel = pPanel;
    return CDialog::Create(IDD_TASKINFO_PAGE, pPanel);
}

BOOL CTaskInfoPanelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_startPicker.SubclassDlgItem(IDC_TASKPAGE_START, this);
    m_endPicker.SubclassDlgItem(IDC_TASKPAGE_END, this);
    const COleDateTime first = CTimeTask(CTimeTask::kMinimum).GetAsOleDateTime();
    const COleDateTime last = CTimeTask(CTimeTask::kMaximum).GetAsOleDateTime();
    m_startPicker.SetRange(&first, &last);
    m_endPicker.SetRange(&first, &last);
    auto* pPriority = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_PRIORITY));
    for (UINT nID : {IDS_TASKPAGE_HIGH, IDS_TASKPAGE_NORMAL, IDS_TASKPAGE_LOW}) {
        CString text;
        text.LoadString(nID);
        pPriority->AddString(text);
    }
    auto* pCompletion = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_COMPLETION));
    for (int percent = 0; percent <= 100; percent += 10) {
        CString text;
        text.Format("%d%%", percent);
        pCompletion->AddString(text);
    }
    return TRUE;
}

void CTaskInfoPanelDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    CDialog::OnLButtonDown(nFlags, point);
}

void CTaskInfoPanelDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (!GetDlgItem(IDC_TASKPAGE_GROUP))
        return;
    // The panel is as narrow as its dock: groups and their controls take its width.
    const int margin = 8;
    const int inner = 10;
    const int groupWidth = std::max(60, cx - 2 * margin);
    const int innerWidth = groupWidth - 2 * inner;
    CRect button;
    GetDlgItem(IDC_TASKPAGE_RESOURCES_BUTTON)->GetWindowRect(&button);
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetNextWindow()) {
        CRect rect;
        pChild->GetWindowRect(&rect);
        ScreenToClient(&rect);
        int left = margin + inner;
        int width = innerWidth;
        switch (pChild->GetDlgCtrlID()) {
        case IDC_TASKPAGE_GROUP:
        case IDC_TASKPAGE_TASK_GROUP:
        case IDC_TASKPAGE_ENABLE_PM:
            left = margin;
            width = groupWidth;
            break;
        case IDC_TASKPAGE_DELETE:
            width = rect.Width();
            break;
        case IDC_TASKPAGE_RESOURCES:
            width = innerWidth - button.Width() - 4;
            break;
        case IDC_TASKPAGE_RESOURCES_BUTTON:
            left = margin + inner + innerWidth - rect.Width();
            width = rect.Width();
            break;
        default:
            break;
        }
        pChild->SetWindowPos(nullptr, left, rect.top, width, rect.Height(), SWP_NOZORDER);
    }
}

CMindMapDoc* CTaskInfoPanelDlg::TaskMap()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    return pDoc && pDoc->GetTimeType() ? pDoc : nullptr;
}

void CTaskInfoPanelDlg::FinishEdit(CMindMapDoc* pDoc, UINT nDescription, bool bRefresh)
{
    if (pDoc && pDoc->HasPendingChanges()) {
        pDoc->UpdateDirtyObjects();
        pDoc->SaveState(pDoc->GetAppString(nDescription));
    }
    if (bRefresh)
        Refresh();
}

void CTaskInfoPanelDlg::Refresh()
{
    if (!GetSafeHwnd() || !m_pPanel)
        return;
    CMindMapDoc* pDoc = m_pPanel->GetActiveMap();
    CBaseNode* pNode = CTimeInfoPanelDlg::FirstSelectedNode(pDoc);
    CTimeInfo* pInfo = pNode ? pNode->GetTimeInfo() : nullptr;
    const bool bMap = pDoc != nullptr;
    const bool bNode = bMap && pNode;
    const bool bTime = bNode && pInfo;

    GetDlgItem(IDC_TASKPAGE_SHOW_INFO)
        ->EnableWindow(bMap && !pDoc->GetOutlineView() && !pDoc->GetGanttView());
    for (UINT nID :
         {IDC_TASKPAGE_START_LABEL, IDC_TASKPAGE_START, IDC_TASKPAGE_PRIORITY_LABEL,
          IDC_TASKPAGE_PRIORITY, IDC_TASKPAGE_COMPLETION_LABEL, IDC_TASKPAGE_COMPLETION,
          IDC_TASKPAGE_RESOURCES_LABEL, IDC_TASKPAGE_RESOURCES, IDC_TASKPAGE_RESOURCES_BUTTON})
        GetDlgItem(nID)->EnableWindow(bNode);
    for (UINT nID : {IDC_TASKPAGE_END_LABEL, IDC_TASKPAGE_END, IDC_TASKPAGE_DELETE})
        GetDlgItem(nID)->EnableWindow(bTime);
    GetDlgItem(IDC_TASKPAGE_ENABLE_PM)->EnableWindow(bMap);

    CheckDlgButton(IDC_TASKPAGE_SHOW_INFO, bMap && pDoc->ShowInfoView() ? BST_CHECKED : 0);
    auto* pPriority = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_PRIORITY));
    auto* pCompletion = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_COMPLETION));
    if (!bNode) {
        pPriority->SetCurSel(1);
        pCompletion->SetCurSel(0);
        SetDlgItemText(IDC_TASKPAGE_RESOURCES, "");
        m_strShownResources.Empty();
        return;
    }
    const int priority = pNode->GetPriority();
    pPriority->SetCurSel(priority > 666 ? 0 : priority >= 334 ? 1 : 2);
    const int completion = pNode->GetPercentComplete();
    pCompletion->SetCurSel(completion / 10 + (completion % 10 > 4 ? 1 : 0));
    m_strShownResources = pNode->GetResourcesAsString();
    SetDlgItemText(IDC_TASKPAGE_RESOURCES, m_strShownResources);

    if (!pInfo || pInfo->GetStartTime() == 0)
        TaskInfoPanelDlgShowNone(m_startPicker);
    else
        TaskInfoPanelDlgShowDate(m_startPicker, TaskInfoPanelDlgDay(pInfo->GetStartTime()));
    if (!pInfo) {
        TaskInfoPanelDlgShowNone(m_endPicker);
    } else {
        TaskInfoPanelDlgShowDate(m_endPicker, TaskInfoPanelDlgDay(pInfo->GetEndTime()));
        if (pInfo->GetEndFormatResolution() == -1)
            m_endPicker.SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    }
}

void CTaskInfoPanelDlg::FocusStartPicker()
{
    m_startPicker.SetFocus();
}

void CTaskInfoPanelDlg::FocusEndPicker()
{
    m_endPicker.SetFocus();
}

void CTaskInfoPanelDlg::OnPriorityChange()
{
    CMindMapDoc* pDoc = TaskMap();
    if (!pDoc)
        return;
    static constexpr int kValues[] = {1000, 500, 0};
    const int selection = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_PRIORITY))->GetCurSel();
    if (selection < 0 || selection > 2)
        return;
    for (int i = 1; i <= pDoc->GetCount(); ++i)
        if (auto* pNode = dynamic_cast<CBaseNode*>(pDoc->GetAt(i)))
            pNode->SetPriority(kValues[selection]);
    FinishEdit(pDoc, IDS_OUTLINE_PRIORITY_CHANGED);
}

void CTaskInfoPanelDlg::OnCompletionChange()
{
    CMindMapDoc* pDoc = TaskMap();
    if (!pDoc)
        return;
    const int selection = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_COMPLETION))->GetCurSel();
    if (selection < 0)
        return;
    for (int i = 1; i <= pDoc->GetCount(); ++i)
        if (auto* pNode = dynamic_cast<CBaseNode*>(pDoc->GetAt(i)))
            pNode->SetPercentComplete(selection * 10);
    FinishEdit(pDoc, IDS_OUTLINE_COMPLETION_CHANGED);
}

void CTaskInfoPanelDlg::OnStartChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    SetTimeFromPicker(true, *reinterpret_cast<NMDATETIMECHANGE*>(pNMHDR));
    *pResult = 0;
}

void CTaskInfoPanelDlg::OnEndChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    SetTimeFromPicker(false, *reinterpret_cast<NMDATETIMECHANGE*>(pNMHDR));
    *pResult = 0;
}

void CTaskInfoPanelDlg::SetTimeFromPicker(bool bStart, const NMDATETIMECHANGE& change)
{
    CMindMapDoc* pDoc = TaskMap();
    if (!pDoc)
        return;
    const bool bNone = change.dwFlags == GDT_NONE;
    const COleDateTime date = bNone ? COleDateTime() : COleDateTime(change.st);
    for (int i = 1; i <= pDoc->GetCount(); ++i) {
        auto* pNode = dynamic_cast<CBaseNode*>(pDoc->GetAt(i));
        if (!pNode)
            continue;
        CTimeInfo* pInfo = pNode->GetTimeInfo();
        if (bStart) {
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
    CMindMapDoc* pDoc = TaskMap();
    if (!pDoc)
        return;
    for (int i = 1; i <= pDoc->GetCount(); ++i)
        if (auto* pNode = dynamic_cast<CBaseNode*>(pDoc->GetAt(i)); pNode && pNode->GetTimeInfo())
            pNode->SetTimeInfo(nullptr);
    FinishEdit(pDoc, IDS_OUTLINE_TIMEINFO_REMOVED);
}

void CTaskInfoPanelDlg::ResourcesChanged()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    if (!pDoc)
        return;
    CString text;
    GetDlgItemText(IDC_TASKPAGE_RESOURCES, text);
    if (text == m_strShownResources)
        return;
    m_strShownResources = text;
    for (int i = 1; i <= pDoc->GetCount(); ++i) {
        auto* pNode = dynamic_cast<CBaseNode*>(pDoc->GetAt(i));
        if (!pNode)
            continue;
        pNode->SetResourcesFromString(text);
        if (CLayout* pLayout = pNode->GetLayout())
            pLayout->Changed(pNode);
    }
    if (pDoc->HasPendingChanges())
        pDoc->SaveState(pDoc->GetAppString(IDS_TASKPAGE_RESOURCES_CHANGED));
}

void CTaskInfoPanelDlg::ShowInfo()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    if (!pDoc)
        return;
    pDoc->ShowInfoView(IsDlgButtonChecked(IDC_TASKPAGE_SHOW_INFO) == BST_CHECKED);
    FinishEdit(pDoc, IDS_TIMEINFO_SHOW_INFO_CHANGED);
}

void CTaskInfoPanelDlg::ResourcesDialog()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    if (!pDoc)
        return;
    m_pPanel->ShowResourcesDialog(pDoc);
    FinishEdit(pDoc, IDS_TASKPAGE_RESOURCES_CHANGED);
}

void CTaskInfoPanelDlg::EnableProjectManagement()
{
    if (!m_pPanel || !m_pPanel->GetActiveMap())
        return;
    if (m_pPanel->ShowWarning(IDD_WARN_TO_PROJECT) == IDCANCEL)
        return;
    CMindMapDoc* pDoc = m_pPanel->GetActiveMap();
    m_pPanel->SetDocumentTimeType("CTimeTypeProjectManagement");
    FinishEdit(pDoc, IDS_TIMEINFO_DOCTYPE_CHANGED, false);
}
