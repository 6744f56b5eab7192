/*
 * Drives a panel page that shows the task values of one branch and applies edits to the whole
 * selection. RefreshPage fills the controls and remembers the priority, completion and duration
 * texts it displayed. The handlers for typed input compare the control's text with the remembered
 * one, so an untouched field changes nothing; a real change runs through the selected branches and
 * ends in FinishEdit. Summary tasks are skipped for completion, dates and duration but do take a
 * priority. Dates are computed in seconds, as a day plus a time of day.
 */
#include "tasks/PMInfoPanelDlg.h"

#include "document/MindMapDoc.h"
#include "res/OutlineRes.h"
#include "res/TasksRes.h"
#include "tasks/DurationFormatter.h"
#include "tasks/TimeInfoPanel.h"

#include <NdBase/BaseNode.h>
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
    // Rounding down to a multiple of 86400 drops any time of day, so DateChanged can add the
    // project's working hours to a whole day.
    return std::floor(CTimeTask(date).GetTime() / kPMInfoPanelDlgDay) * kPMInfoPanelDlgDay;
}

/// The day of `time`, or today when the time is unset.
COleDateTime PMInfoPanelDlgDay(double time, bool bSet)
{
    const COleDateTime day =
        bSet ? CTimeTask(time).GetAsOleDateTime() : COleDateTime::GetCurrentTime();
    return COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0);
}

/// The leading integer of a typed text ("50%" gives 50); false when the text starts with none.
bool PMInfoPanelDlgParse(const CString& text, int& value)
{
    const char* begin = text.GetString();
    while (*begin == ' ')
        ++begin;
    char* end = nullptr;
    // strtol stops at the first character that is no digit and leaves end at begin when it read
    // nothing, which is how "abc" and an empty text are told from a typed 0.
    const long parsed = std::strtol(begin, &end, 10);
    if (end == begin)
        return false;
    value = static_cast<int>(std::clamp(parsed, -100000L, 100000L));
    return true;
}

} // namespace

// MFC searches this map before the base class's. The empty OnComboIgnored entries therefore end
// the search for those two notifications of the priority box, and a typed priority is not applied
// before the field is left.
BEGIN_MESSAGE_MAP(CPMInfoPanelDlg, CTaskPanelBaseDlg)
ON_CBN_KILLFOCUS(IDC_TASKPAGE_PRIORITY, OnPriorityTyped)
ON_CBN_KILLFOCUS(IDC_TASKPAGE_COMPLETION, OnCompletionTyped)
ON_CBN_EDITCHANGE(IDC_TASKPAGE_PRIORITY, OnComboIgnored)
ON_CBN_SELENDOK(IDC_TASKPAGE_PRIORITY, OnComboIgnored)
ON_BN_CLICKED(IDC_PMPAGE_DISABLE_PM, DisableProjectManagement)
ON_MESSAGE(WM_NODARA_DURATION_CHANGED, OnDurationChanged)
END_MESSAGE_MAP()

BOOL CPMInfoPanelDlg::Create(CTimeInfoPanel* pPanel)
{
    return CTaskPanelBaseDlg::Create(IDD_PMINFO_PAGE, pPanel);
}

BOOL CPMInfoPanelDlg::OnInitDialog()
{
    CTaskPanelBaseDlg::OnInitDialog();
    m_editDuration.SubclassDlgItem(IDC_PMPAGE_DURATION, this);
    m_editDuration.CreateSpin();
    auto* pPriority = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_PRIORITY));
    // Entry n reads n * 100, from 0 to 1000; OnPriorityChange turns the selected index back into a
    // priority by the same factor.
    for (int step = 0; step <= 10; ++step) {
        CString text;
        text.Format("%d", step * 100);
        pPriority->AddString(text);
    }
    return TRUE;
}

// Makes room for the spin beside the duration edit. With an inner width of 200 and a spin 16 wide,
// the edit gets 184 and the spin is moved to left + 184.
bool CPMInfoPanelDlg::PlaceControl(CWnd* pChild, const CRect& rect, int innerWidth, int& left,
                                   int& width)
{
    CWnd& spin = m_editDuration.m_spin;
    if (spin.GetSafeHwnd() && pChild->m_hWnd == spin.m_hWnd)
        return false; // placed with its edit
    if (pChild->GetDlgCtrlID() == IDC_PMPAGE_DURATION) {
        CRect spinRect;
        if (spin.GetSafeHwnd())
            spin.GetWindowRect(&spinRect);
        width = innerWidth - spinRect.Width();
        if (spin.GetSafeHwnd())
            spin.SetWindowPos(nullptr, left + width, rect.top, spinRect.Width(), rect.Height(),
                              SWP_NOZORDER);
    }
    return true;
}

void CPMInfoPanelDlg::RefreshPage(CMindMapDoc* pDoc, CBaseNode* pNode)
{
    CTimeInfo* pInfo = pNode ? pNode->GetTimeInfo() : nullptr;
    CTaskTimeInfo* pTask = dynamic_cast<CTaskTimeInfo*>(pInfo);
    const bool bNode = pNode != nullptr;
    const bool bSummary = pTask && pTask->IsSummary();
    // The labels, priority and resources need just a selected branch; the second group is also
    // closed to summary tasks.
    for (UINT nID :
         {IDC_PMPAGE_DURATION_LABEL, IDC_TASKPAGE_START_LABEL, IDC_TASKPAGE_END_LABEL,
          IDC_TASKPAGE_PRIORITY_LABEL, IDC_TASKPAGE_PRIORITY, IDC_TASKPAGE_COMPLETION_LABEL,
          IDC_TASKPAGE_RESOURCES_LABEL, IDC_TASKPAGE_RESOURCES, IDC_TASKPAGE_RESOURCES_BUTTON})
        GetDlgItem(nID)->EnableWindow(bNode);
    for (UINT nID :
         {IDC_PMPAGE_DURATION, IDC_TASKPAGE_START, IDC_TASKPAGE_END, IDC_TASKPAGE_COMPLETION})
        GetDlgItem(nID)->EnableWindow(bNode && !bSummary);
    GetDlgItem(IDC_PMPAGE_DISABLE_PM)->EnableWindow(pDoc && !pDoc->GetGanttView());

    auto* pPriority = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_PRIORITY));
    auto* pCompletion = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_COMPLETION));
    if (bNode) {
        CString text;
        text.Format("%d", pNode->GetPriority());
        pPriority->SetWindowText(text);
        text.Format("%d%%", pNode->GetPercentComplete());
        pCompletion->SetWindowText(text);
        // A time of 0 or a format resolution of -1 means that no date is set; the picker then
        // shows today.
        ShowDay(m_startPicker, PMInfoPanelDlgDay(pInfo ? pInfo->GetStartTime() : 0.0,
                                                 pInfo && pInfo->GetStartTime() != 0
                                                     && pInfo->GetStartFormatResolution() != -1));
        ShowDay(m_endPicker, PMInfoPanelDlgDay(pInfo ? pInfo->GetEndTime() : 0.0,
                                               pInfo && pInfo->GetEndTime() != 0
                                                   && pInfo->GetEndFormatResolution() != -1));
        // The duration has three cases: a task shows its own span in its own unit, a branch
        // without task data gets -1 with DF_NONE, and a summary task leaves the edit as it was.
        if (pTask && !bSummary) {
            const CDurationFormatter formatter;
            const int code = pTask->GetDurationFormat();
            m_editDuration.SetDuration(
                formatter.SpanToUnits(pTask->GetDuration(), code, pTask->GetProject()), code);
        } else if (!bSummary) {
            m_editDuration.SetDuration(-1.0, DF_NONE);
        }
    }
    // Read back from the controls instead of kept from the formatting above, so later comparisons
    // are against exactly what each control holds, also when no branch is selected.
    pPriority->GetWindowText(m_strShownPriority);
    pCompletion->GetWindowText(m_strShownCompletion);
    m_editDuration.GetWindowText(m_strShownDuration);
}

void CPMInfoPanelDlg::SetPriority(int priority)
{
    CMindMapDoc* pDoc = TimedMap();
    if (!pDoc)
        return;
    // Typed values can lie outside the list's range: 1500 becomes 1000 and -5 becomes 0.
    priority = std::clamp(priority, 0, 1000);
    for (CBaseNode* pNode : SelectedNodes(pDoc))
        pNode->SetPriority(priority);
    FinishEdit(pDoc, IDS_OUTLINE_PRIORITY_CHANGED);
}

void CPMInfoPanelDlg::SetCompletion(int completion)
{
    CMindMapDoc* pDoc = TimedMap();
    if (!pDoc)
        return;
    for (CBaseNode* pNode : SelectedNodes(pDoc))
        if (!PMInfoPanelDlgIsSummary(pNode))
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
    // Entry 4 gives 40 percent, so the list must hold steps of ten starting at 0. Without a
    // selection the index is -1 and nothing changes.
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
    // The shown text includes the percent sign, so an untouched "50%" is left alone, while "50"
    // typed over it counts as an edit and goes to the selected branches that are no summary tasks.
    if (text == m_strShownCompletion || !PMInfoPanelDlgParse(text, value)) {
        Refresh();
        return;
    }
    SetCompletion(value);
}

void CPMInfoPanelDlg::DateChanged(bool bStart, const NMDATETIMECHANGE& change)
{
    CMindMapDoc* pDoc = TimedMap();
    if (!pDoc || change.dwFlags != GDT_VALID)
        return;
    // A picked day means the working day: the start at the project's start of work, the end at
    // its end of work, so the picker shows the day picked again after planning.
    const double day = PMInfoPanelDlgPickedDay(change.st);
    CProjectBase* pProject = pDoc->GetProject();
    // The remainder by 86400 is the time of day of the project's default start. A default of 8:00
    // leaves 28800, which puts the start 28800 seconds after the picked midnight; without a
    // project it is midnight itself.
    const double start =
        day
        + (pProject ? std::fmod(pProject->GetDefaultStartTime().GetTime(), kPMInfoPanelDlgDay)
                    : 0.0);
    const double end =
        day
        + (pProject ? std::fmod(pProject->GetDefaultFinishTime().GetTime(), kPMInfoPanelDlgDay)
                    : 0.0);
    for (CBaseNode* pNode : SelectedNodes(pDoc)) {
        if (PMInfoPanelDlgIsSummary(pNode))
            continue;
        CTimeInfo* pInfo = pNode->GetTimeInfo();
        // An end date does not create time data: a branch without any is passed over. A start date
        // does create it, below.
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
        // Keeps the end from being missing or earlier than the start. Moving the start to the 10th
        // when the end was on the 8th puts the end at the close of work on the 10th; this step
        // leaves an end on the 15th alone.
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
    for (CBaseNode* pNode : SelectedNodes(pDoc)) {
        CTaskTimeInfo* pTask = PMInfoPanelDlgTask(pNode);
        if (!pTask || pTask->IsSummary())
            continue;
        // The conversion takes each task's own project, so it is made inside the loop instead of
        // once for the selection.
        pTask->SetDuration(formatter.UnitsToSpan(value, code, pTask->GetProject()), true);
        pTask->SetDurationFormat(static_cast<DurationFormat>(code), true);
    }
    FinishEdit(pDoc, IDS_OUTLINE_TASK_DURATION_CHANGED);
    return 0;
}

void CPMInfoPanelDlg::DisableProjectManagement()
{
    SwitchTimeType(IDD_WARN_TO_TASK_LIST, "CTimeTypeTaskManagement");
}
