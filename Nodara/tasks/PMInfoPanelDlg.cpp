#include "tasks/PMInfoPanelDlg.h"

#include "document/MindMapDoc.h"
#include "res/OutlineRes.h"
#include "res/TasksRes.h"
#include "tasks/DurationFormatter.h"
#include "tasks/TimeInfoPanel.h"
#include "tasks/TimeInfoPanelDlg.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Layout.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeTask.h>
#include <NdBase/TimeType.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kPMInfoPanelDlgDay = 86400.0;

CTaskTimeInfo* PMInfoPanelDlgTask(CBaseNode* pNode)
{
    return dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo());
}

/// A branch without task data counts as no summary task.
bool PMInfoPanelDlgIsSummary(CBaseNode* pNode)
{
    CTaskTimeInfo* pTask = PMInfoPanelDlgTask(pNode);
    return pTask && pTask->IsSummary();
}

/// The day of a picked date at midnight, as the task time scale counts it.
double PMInfoPanelDlgPickedDay(const SYSTEMTIME& st)
{
    const COleDateTime date(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
    return std::floor(CTimeTask(date).GetTime() / kPMInfoPanelDlgDay) * kPMInfoPanelDlgDay;
}

/// Shows the day of `time`, or today when the time is unset; set only when the picker shows
/// another day, so an open drop-down keeps its month.
void PMInfoPanelDlgShowDate(CDateTimeCtrl& picker, double time, bool bSet)
{
    COleDateTime day = COleDateTime::GetCurrentTime();
    if (bSet)
        day = CTimeTask(time).GetAsOleDateTime();
    day = COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0);
    COleDateTime shown;
    if (!picker.GetTime(shown) || shown.GetStatus() != COleDateTime::valid
        || shown.GetYear() != day.GetYear() || shown.GetMonth() != day.GetMonth()
        || shown.GetDay() != day.GetDay())
        picker.SetTime(day);
}

/// The leading integer of a typed text ("50%" gives 50); false when the text starts with none.
bool PMInfoPanelDlgParse(const CString& text, int& value)
{
    const char* begin = text.GetString();
    while (*begin == ' ')
        ++begin;
    char* end = nullptr;
    const long parsed = std::strtol(begin, &end, 10);
    if (end == begin)
        return false;
    value = static_cast<int>(std::clamp(parsed, -100000L, 100000L));
    return true;
}

} // namespace

BEGIN_MESSAGE_MAP(CPMInfoPanelDlg, CDialog)
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
ON_BN_CLICKED(IDC_TASKPAGE_SHOW_INFO, ShowInfo)
ON_BN_CLICKED(IDC_TASKPAGE_RESOURCES_BUTTON, ResourcesDialog)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TASKPAGE_START, OnStartChanged)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TASKPAGE_END, OnEndChanged)
ON_EN_KILLFOCUS(IDC_TASKPAGE_RESOURCES, ResourcesChanged)
ON_CBN_SELCHANGE(IDC_TASKPAGE_PRIORITY, OnPriorityChange)
ON_CBN_SELCHANGE(IDC_TASKPAGE_COMPLETION, OnCompletionChange)
ON_CBN_KILLFOCUS(IDC_TASKPAGE_PRIORITY, OnPriorityTyped)
ON_CBN_KILLFOCUS(IDC_TASKPAGE_COMPLETION, OnCompletionTyped)
ON_CBN_EDITCHANGE(IDC_TASKPAGE_PRIORITY, OnComboIgnored)
ON_CBN_SELENDOK(IDC_TASKPAGE_PRIORITY, OnComboIgnored)
ON_BN_CLICKED(IDC_PMPAGE_DISABLE_PM, DisableProjectManagement)
ON_MESSAGE(WM_NODARA_DURATION_CHANGED, OnDurationChanged)
END_MESSAGE_MAP()

BOOL CPMInfoPanelDlg::Create(CTimeInfoPanel* pPanel)
{
    m_pPanel = pPanel;
    return CDialog::Create(IDD_PMINFO_PAGE, pPanel);
}

BOOL CPMInfoPanelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_startPicker.SubclassDlgItem(IDC_TASKPAGE_START, this);
    m_endPicker.SubclassDlgItem(IDC_TASKPAGE_END, this);
    m_editDuration.SubclassDlgItem(IDC_PMPAGE_DURATION, this);
    m_editDuration.CreateSpin();
    const COleDateTime first = CTimeTask(CTimeTask::kMinimum).GetAsOleDateTime();
    const COleDateTime last = CTimeTask(CTimeTask::kMaximum).GetAsOleDateTime();
    m_startPicker.SetRange(&first, &last);
    m_endPicker.SetRange(&first, &last);
    auto* pPriority = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_PRIORITY));
    auto* pCompletion = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_COMPLETION));
    for (int step = 0; step <= 10; ++step) {
        CString text;
        text.Format("%d", step * 100);
        pPriority->AddString(text);
        text.Format("%d%%", step * 10);
        pCompletion->AddString(text);
    }
    return TRUE;
}

void CPMInfoPanelDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    CDialog::OnLButtonDown(nFlags, point);
}

void CPMInfoPanelDlg::OnSize(UINT nType, int cx, int cy)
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
    CRect spin;
    if (m_editDuration.m_spin.GetSafeHwnd())
        m_editDuration.m_spin.GetWindowRect(&spin);
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetNextWindow()) {
        if (pChild->m_hWnd == m_editDuration.m_spin.m_hWnd)
            continue;
        CRect rect;
        pChild->GetWindowRect(&rect);
        ScreenToClient(&rect);
        int left = margin + inner;
        int width = innerWidth;
        switch (pChild->GetDlgCtrlID()) {
        case IDC_TASKPAGE_GROUP:
        case IDC_TASKPAGE_TASK_GROUP:
        case IDC_PMPAGE_DISABLE_PM:
            left = margin;
            width = groupWidth;
            break;
        case IDC_PMPAGE_DURATION:
            width = innerWidth - spin.Width();
            if (m_editDuration.m_spin.GetSafeHwnd())
                m_editDuration.m_spin.SetWindowPos(nullptr, left + width, rect.top, spin.Width(),
                                                   rect.Height(), SWP_NOZORDER);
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

CMindMapDoc* CPMInfoPanelDlg::TimedMap()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    return pDoc && pDoc->GetTimeType() ? pDoc : nullptr;
}

void CPMInfoPanelDlg::FinishEdit(CMindMapDoc* pDoc, UINT nDescription, bool bRefresh)
{
    if (pDoc && pDoc->HasPendingChanges()) {
        pDoc->UpdateDirtyObjects();
        pDoc->SaveState(pDoc->GetAppString(nDescription));
    }
    if (bRefresh)
        Refresh();
}

void CPMInfoPanelDlg::Refresh()
{
    if (!GetSafeHwnd() || !m_pPanel)
        return;
    CMindMapDoc* pDoc = m_pPanel->GetActiveMap();
    CBaseNode* pNode = CTimeInfoPanelDlg::FirstSelectedNode(pDoc);
    CTimeInfo* pInfo = pNode ? pNode->GetTimeInfo() : nullptr;
    CTaskTimeInfo* pTask = dynamic_cast<CTaskTimeInfo*>(pInfo);
    const bool bMap = pDoc != nullptr;
    const bool bNode = bMap && pNode;
    const bool bSummary = pTask && pTask->IsSummary();

    GetDlgItem(IDC_TASKPAGE_SHOW_INFO)
        ->EnableWindow(bMap && !pDoc->GetOutlineView() && !pDoc->GetGanttView());
    for (UINT nID :
         {IDC_PMPAGE_DURATION_LABEL, IDC_TASKPAGE_START_LABEL, IDC_TASKPAGE_END_LABEL,
          IDC_TASKPAGE_PRIORITY_LABEL, IDC_TASKPAGE_PRIORITY, IDC_TASKPAGE_COMPLETION_LABEL,
          IDC_TASKPAGE_RESOURCES_LABEL, IDC_TASKPAGE_RESOURCES, IDC_TASKPAGE_RESOURCES_BUTTON})
        GetDlgItem(nID)->EnableWindow(bNode);
    for (UINT nID :
         {IDC_PMPAGE_DURATION, IDC_TASKPAGE_START, IDC_TASKPAGE_END, IDC_TASKPAGE_COMPLETION})
        GetDlgItem(nID)->EnableWindow(bNode && !bSummary);
    GetDlgItem(IDC_PMPAGE_DISABLE_PM)->EnableWindow(bMap && !pDoc->GetGanttView());

    CheckDlgButton(IDC_TASKPAGE_SHOW_INFO, bMap && pDoc->ShowInfoView() ? BST_CHECKED : 0);
    auto* pPriority = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_PRIORITY));
    auto* pCompletion = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_COMPLETION));
    if (!bNode) {
        pPriority->SetCurSel(1);
        pCompletion->SetCurSel(0);
        SetDlgItemText(IDC_TASKPAGE_RESOURCES, "");
    } else {
        CString text;
        text.Format("%d", pNode->GetPriority());
        pPriority->SetWindowText(text);
        text.Format("%d%%", pNode->GetPercentComplete());
        pCompletion->SetWindowText(text);
        SetDlgItemText(IDC_TASKPAGE_RESOURCES, pNode->GetResourcesAsString());
        PMInfoPanelDlgShowDate(m_startPicker, pInfo ? pInfo->GetStartTime() : 0.0,
                               pInfo && pInfo->GetStartTime() != 0
                                   && pInfo->GetStartFormatResolution() != -1);
        PMInfoPanelDlgShowDate(m_endPicker, pInfo ? pInfo->GetEndTime() : 0.0,
                               pInfo && pInfo->GetEndTime() != 0
                                   && pInfo->GetEndFormatResolution() != -1);
        if (pTask && !bSummary) {
            const CDurationFormatter formatter;
            const int code = pTask->GetDurationFormat();
            m_editDuration.SetDuration(
                formatter.SpanToUnits(pTask->GetDuration(), code, pTask->GetProject()), code);
        } else if (!bSummary) {
            m_editDuration.SetDuration(-1.0, DF_NONE);
        }
    }
    pPriority->GetWindowText(m_strShownPriority);
    pCompletion->GetWindowText(m_strShownCompletion);
    m_editDuration.GetWindowText(m_strShownDuration);
    GetDlgItemText(IDC_TASKPAGE_RESOURCES, m_strShownResources);
}

void CPMInfoPanelDlg::FocusStartPicker()
{
    m_startPicker.SetFocus();
}

void CPMInfoPanelDlg::FocusEndPicker()
{
    m_endPicker.SetFocus();
}

void CPMInfoPanelDlg::SetPriority(int priority)
{
    CMindMapDoc* pDoc = TimedMap();
    if (!pDoc)
        return;
    priority = std::clamp(priority, 0, 1000);
    for (int i = 1; i <= pDoc->GetCount(); ++i)
        if (auto* pNode = dynamic_cast<CBaseNode*>(pDoc->GetAt(i)))
            pNode->SetPriority(priority);
    FinishEdit(pDoc, IDS_OUTLINE_PRIORITY_CHANGED);
}

void CPMInfoPanelDlg::SetCompletion(int completion)
{
    CMindMapDoc* pDoc = TimedMap();
    if (!pDoc)
        return;
    for (int i = 1; i <= pDoc->GetCount(); ++i)
        if (auto* pNode = dynamic_cast<CBaseNode*>(pDoc->GetAt(i));
            pNode && !PMInfoPanelDlgIsSummary(pNode))
            pNode->SetPercentComplete(completion);
    FinishEdit(pDoc, IDS_OUTLINE_COMPLETION_CHANGED);
}

void CPMInfoPanelDlg::OnPriorityChange()
{
    const int selection = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_PRIORITY))->GetCurSel();
    if (selection >= 0)
        SetPriority(selection * 100);
}

void CPMInfoPanelDlg::OnCompletionChange()
{
    const int selection = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_COMPLETION))->GetCurSel();
    if (selection >= 0)
        SetCompletion(selection * 10);
}

void CPMInfoPanelDlg::OnPriorityTyped()
{
    CString text;
    GetDlgItemText(IDC_TASKPAGE_PRIORITY, text);
    int value = 0;
    if (text == m_strShownPriority || !PMInfoPanelDlgParse(text, value)) {
        // Untouched, or no number: the selected branches keep their priorities.
        Refresh();
        return;
    }
    SetPriority(value);
}

void CPMInfoPanelDlg::OnCompletionTyped()
{
    CString text;
    GetDlgItemText(IDC_TASKPAGE_COMPLETION, text);
    int value = 0;
    if (text == m_strShownCompletion || !PMInfoPanelDlgParse(text, value)) {
        Refresh();
        return;
    }
    SetCompletion(value);
}

void CPMInfoPanelDlg::OnStartChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    SetDateFromPicker(true, *reinterpret_cast<NMDATETIMECHANGE*>(pNMHDR));
    *pResult = 0;
}

void CPMInfoPanelDlg::OnEndChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    SetDateFromPicker(false, *reinterpret_cast<NMDATETIMECHANGE*>(pNMHDR));
    *pResult = 0;
}

void CPMInfoPanelDlg::SetDateFromPicker(bool bStart, const NMDATETIMECHANGE& change)
{
    CMindMapDoc* pDoc = TimedMap();
    if (!pDoc || change.dwFlags != GDT_VALID)
        return;
    // A picked day means the working day: the start at the project's start of work, the end at
    // its end of work, so the picker shows the day picked again after planning.
    const double day = PMInfoPanelDlgPickedDay(change.st);
    CProjectBase* pProject = pDoc->GetProject();
    const double start =
        day
        + (pProject ? std::fmod(pProject->GetDefaultStartTime().GetTime(), kPMInfoPanelDlgDay)
                    : 0.0);
    const double end =
        day
        + (pProject ? std::fmod(pProject->GetDefaultFinishTime().GetTime(), kPMInfoPanelDlgDay)
                    : 0.0);
    for (int i = 1; i <= pDoc->GetCount(); ++i) {
        auto* pNode = dynamic_cast<CBaseNode*>(pDoc->GetAt(i));
        if (!pNode || PMInfoPanelDlgIsSummary(pNode))
            continue;
        CTimeInfo* pInfo = pNode->GetTimeInfo();
        if (!bStart) {
            if (pInfo) {
                pInfo->SetEndFormatResolution(2);
                pInfo->SetEndTime(end, true);
            }
            continue;
        }
        if (!pInfo)
            pInfo = pDoc->GetTimeType()->CreateTimeInfo(pNode);
        if (!pInfo)
            continue;
        pInfo->SetStartFormatResolution(2);
        pInfo->SetStartTime(start, true);
        if (pInfo->GetEndFormatResolution() == -1 || pInfo->GetStartTime() > pInfo->GetEndTime()) {
            pInfo->SetEndFormatResolution(2);
            pInfo->SetEndTime(end, true);
        }
    }
    FinishEdit(pDoc, bStart ? IDS_OUTLINE_TASK_START_CHANGED : IDS_OUTLINE_TASK_END_CHANGED);
}

LRESULT CPMInfoPanelDlg::OnDurationChanged(WPARAM, LPARAM)
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    CString text;
    m_editDuration.GetWindowText(text);
    if (!pDoc || text == m_strShownDuration)
        return 0;
    double value = 0.0;
    int code = DF_NONE;
    m_editDuration.GetDuration(value, code);
    const CDurationFormatter formatter;
    for (int i = 1; i <= pDoc->GetCount(); ++i) {
        auto* pNode = dynamic_cast<CBaseNode*>(pDoc->GetAt(i));
        CTaskTimeInfo* pTask = pNode ? PMInfoPanelDlgTask(pNode) : nullptr;
        if (!pTask || pTask->IsSummary())
            continue;
        pTask->SetDuration(formatter.UnitsToSpan(value, code, pTask->GetProject()), true);
        pTask->SetDurationFormat(static_cast<DurationFormat>(code), true);
    }
    FinishEdit(pDoc, IDS_OUTLINE_TASK_DURATION_CHANGED);
    return 0;
}

void CPMInfoPanelDlg::ResourcesChanged()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    CString text;
    GetDlgItemText(IDC_TASKPAGE_RESOURCES, text);
    if (!pDoc || text == m_strShownResources)
        return;
    for (int i = 1; i <= pDoc->GetCount(); ++i) {
        auto* pNode = dynamic_cast<CBaseNode*>(pDoc->GetAt(i));
        if (!pNode)
            continue;
        pNode->SetResourcesFromString(text);
        if (CLayout* pLayout = pNode->GetLayout())
            pLayout->Changed(pNode);
    }
    m_strShownResources = text;
    if (pDoc->HasPendingChanges())
        pDoc->SaveState(pDoc->GetAppString(IDS_TASKPAGE_RESOURCES_CHANGED));
}

void CPMInfoPanelDlg::ShowInfo()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    if (!pDoc)
        return;
    pDoc->ShowInfoView(IsDlgButtonChecked(IDC_TASKPAGE_SHOW_INFO) == BST_CHECKED);
    FinishEdit(pDoc, IDS_TIMEINFO_SHOW_INFO_CHANGED);
}

void CPMInfoPanelDlg::ResourcesDialog()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    if (!pDoc)
        return;
    m_pPanel->ShowResourcesDialog(pDoc);
    FinishEdit(pDoc, IDS_TASKPAGE_RESOURCES_CHANGED);
}

void CPMInfoPanelDlg::DisableProjectManagement()
{
    if (!m_pPanel || !m_pPanel->GetActiveMap())
        return;
    if (m_pPanel->ShowWarning(IDD_WARN_TO_TASK_LIST) == IDCANCEL)
        return;
    CMindMapDoc* pDoc = m_pPanel->GetActiveMap();
    m_pPanel->SetDocumentTimeType("CTimeTypeTaskManagement");
    FinishEdit(pDoc, IDS_TIMEINFO_DOCTYPE_CHANGED, false);
}
