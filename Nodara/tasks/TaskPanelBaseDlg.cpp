/*
 * Holds what the task pages share: fitting the controls to the panel's width, showing the
 * selection and turning control notifications into document edits. Refresh fills the common
 * controls from the first selected branch and hands over to the derived page's RefreshPage; the
 * handlers go the other way and change the document, where edits stay pending until SaveState. The
 * active map is asked from m_pPanel on each call instead of being kept, so the page follows a
 * change of map. m_strShownResources remembers the resources text last shown or written, to tell a
 * real edit from a mere loss of focus.
 */
#include "tasks/TaskPanelBaseDlg.h"

#include "document/MindMapDoc.h"
#include "res/TasksRes.h"
#include "tasks/TimeInfoPanel.h"
#include "tasks/TimeInfoPanelDlg.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Layout.h>
#include <NdBase/TimeTask.h>

#include <algorithm>

BEGIN_MESSAGE_MAP(CTaskPanelBaseDlg, CDialog)
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
ON_BN_CLICKED(IDC_TASKPAGE_SHOW_INFO, ShowInfo)
ON_BN_CLICKED(IDC_TASKPAGE_RESOURCES_BUTTON, ResourcesDialog)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TASKPAGE_START, OnStartChanged)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TASKPAGE_END, OnEndChanged)
ON_EN_KILLFOCUS(IDC_TASKPAGE_RESOURCES, ResourcesChanged)
ON_CBN_SELCHANGE(IDC_TASKPAGE_PRIORITY, OnPriorityChange)
ON_CBN_SELCHANGE(IDC_TASKPAGE_COMPLETION, OnCompletionChange)
END_MESSAGE_MAP()

BOOL CTaskPanelBaseDlg::Create(UINT nIDTemplate, CTimeInfoPanel* pPanel)
{
    // CDialog::Create already runs OnInitDialog and sends messages before it returns, so the panel
    // is stored first.
    m_pPanel = pPanel;
    return CDialog::Create(nIDTemplate, pPanel);
}

BOOL CTaskPanelBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_startPicker.SubclassDlgItem(IDC_TASKPAGE_START, this);
    m_endPicker.SubclassDlgItem(IDC_TASKPAGE_END, this);
    // Both pickers are limited to the span CTimeTask names as its minimum and maximum, so a day
    // outside it cannot be picked.
    const COleDateTime first = CTimeTask(CTimeTask::kMinimum).GetAsOleDateTime();
    const COleDateTime last = CTimeTask(CTimeTask::kMaximum).GetAsOleDateTime();
    m_startPicker.SetRange(&first, &last);
    m_endPicker.SetRange(&first, &last);
    auto* pCompletion = static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_COMPLETION));
    // Gives eleven entries whose index times ten is the percentage; code that reads or sets the
    // selection depends on that.
    for (int percent = 0; percent <= 100; percent += 10) {
        CString text;
        text.Format("%d%%", percent);
        pCompletion->AddString(text);
    }
    return TRUE;
}

void CTaskPanelBaseDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Taking the focus on a background click makes the resources edit lose it, which triggers
    // ResourcesChanged.
    SetFocus();
    CDialog::OnLButtonDown(nFlags, point);
}

void CTaskPanelBaseDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A size message can arrive before the controls exist.
    if (!GetDlgItem(IDC_TASKPAGE_GROUP))
        return;
    // The panel is as narrow as its dock: groups and their controls take its width.
    const int margin = 8;
    const int inner = 10;
    // For a width of 200 the group gets 184 and its controls 164. The floor of 60 keeps widths
    // positive in a very narrow dock, at the price of controls running past the edge.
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
        case IDC_PMPAGE_DISABLE_PM:
            left = margin;
            width = groupWidth;
            break;
        case IDC_TASKPAGE_RESOURCES:
            // Leaves a gap of 4 before the button, which is aligned to the right. With an inner
            // width of 164 and a button of 24, the edit spans 18 to 154 and the button starts at
            // 158.
            width = innerWidth - button.Width() - 4;
            break;
        case IDC_TASKPAGE_RESOURCES_BUTTON:
            left = margin + inner + innerWidth - rect.Width();
            width = rect.Width();
            break;
        default:
            // A derived page may adjust left and width, or return false to leave the control where
            // it is.
            if (!PlaceControl(pChild, rect, innerWidth, left, width))
                continue;
            break;
        }
        // Only the horizontal placement changes; top and height stay, which is why the rectangle
        // was converted to client coordinates.
        pChild->SetWindowPos(nullptr, left, rect.top, width, rect.Height(), SWP_NOZORDER);
    }
}

bool CTaskPanelBaseDlg::PlaceControl(CWnd*, const CRect&, int, int&, int&)
{
    return true;
}

CMindMapDoc* CTaskPanelBaseDlg::TimedMap()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    // Null means either no active map or a map without a time type, so callers need a single test.
    return pDoc && pDoc->GetTimeType() ? pDoc : nullptr;
}

std::vector<CBaseNode*> CTaskPanelBaseDlg::SelectedNodes(CMindMapDoc* pDoc)
{
    std::vector<CBaseNode*> nodes;
    // Positions in the selection start at 1. Selected objects that are not branches are skipped,
    // so the result can be empty.
    for (int i = 1; i <= pDoc->GetCount(); ++i)
        if (auto* pNode = dynamic_cast<CBaseNode*>(pDoc->GetAt(i)))
            nodes.push_back(pNode);
    return nodes;
}

void CTaskPanelBaseDlg::FinishEdit(CMindMapDoc* pDoc, UINT nDescription, bool bRefresh)
{
    // Without pending changes no state is saved, but the refresh below still runs and puts the
    // controls back to the document's values.
    if (pDoc && pDoc->HasPendingChanges()) {
        pDoc->UpdateDirtyObjects();
        pDoc->SaveState(pDoc->GetAppString(nDescription));
    }
    if (bRefresh)
        Refresh();
}

void CTaskPanelBaseDlg::Refresh()
{
    // Can be called before the window exists; it then does nothing.
    if (!GetSafeHwnd() || !m_pPanel)
        return;
    CMindMapDoc* pDoc = m_pPanel->GetActiveMap();
    CBaseNode* pNode = CTimeInfoPanelDlg::FirstSelectedNode(pDoc);
    const bool bMap = pDoc != nullptr;
    GetDlgItem(IDC_TASKPAGE_SHOW_INFO)
        ->EnableWindow(bMap && !pDoc->GetOutlineView() && !pDoc->GetGanttView());
    CheckDlgButton(IDC_TASKPAGE_SHOW_INFO, bMap && pDoc->ShowInfoView() ? BST_CHECKED : 0);
    // Without a branch the combo boxes fall back to the middle priority and 0%, and RefreshPage
    // receives a null node.
    if (!bMap || !pNode) {
        pNode = nullptr;
        static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_PRIORITY))->SetCurSel(1);
        static_cast<CComboBox*>(GetDlgItem(IDC_TASKPAGE_COMPLETION))->SetCurSel(0);
    }
    SetDlgItemText(IDC_TASKPAGE_RESOURCES, pNode ? pNode->GetResourcesAsString() : CString());
    // The text is read back from the control, so later comparisons are with what the edit really
    // holds.
    GetDlgItemText(IDC_TASKPAGE_RESOURCES, m_strShownResources);
    RefreshPage(pDoc, pNode);
}

void CTaskPanelBaseDlg::FocusStartPicker()
{
    m_startPicker.SetFocus();
}

void CTaskPanelBaseDlg::FocusEndPicker()
{
    m_endPicker.SetFocus();
}

void CTaskPanelBaseDlg::ShowDay(CDateTimeCtrl& picker, const COleDateTime& day)
{
    COleDateTime shown;
    // The picker is set only when it is empty or shows another day; a difference in the time of
    // day alone is ignored.
    if (!picker.GetTime(shown) || shown.GetStatus() != COleDateTime::valid
        || shown.GetYear() != day.GetYear() || shown.GetMonth() != day.GetMonth()
        || shown.GetDay() != day.GetDay())
        picker.SetTime(day);
}

void CTaskPanelBaseDlg::OnStartChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    DateChanged(true, *reinterpret_cast<NMDATETIMECHANGE*>(pNMHDR));
    *pResult = 0;
}

void CTaskPanelBaseDlg::OnEndChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    DateChanged(false, *reinterpret_cast<NMDATETIMECHANGE*>(pNMHDR));
    *pResult = 0;
}

void CTaskPanelBaseDlg::ResourcesChanged()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    CString text;
    GetDlgItemText(IDC_TASKPAGE_RESOURCES, text);
    // The edit shows only the first branch's resources. Without this test, merely leaving it would
    // copy that text over all other selected branches.
    if (!pDoc || text == m_strShownResources)
        return;
    m_strShownResources = text;
    for (CBaseNode* pNode : SelectedNodes(pDoc)) {
        pNode->SetResourcesFromString(text);
        if (CLayout* pLayout = pNode->GetLayout())
            pLayout->Changed(pNode);
    }
    if (pDoc->HasPendingChanges())
        pDoc->SaveState(pDoc->GetAppString(IDS_TASKPAGE_RESOURCES_CHANGED));
}

void CTaskPanelBaseDlg::ShowInfo()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    if (!pDoc)
        return;
    pDoc->ShowInfoView(IsDlgButtonChecked(IDC_TASKPAGE_SHOW_INFO) == BST_CHECKED);
    FinishEdit(pDoc, IDS_TIMEINFO_SHOW_INFO_CHANGED);
}

void CTaskPanelBaseDlg::ResourcesDialog()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    if (!pDoc)
        return;
    m_pPanel->ShowResourcesDialog(pDoc);
    FinishEdit(pDoc, IDS_TASKPAGE_RESOURCES_CHANGED);
}

void CTaskPanelBaseDlg::SwitchTimeType(UINT nWarning, const char* pszTimeType)
{
    if (!m_pPanel || !m_pPanel->GetActiveMap())
        return;
    if (m_pPanel->ShowWarning(nWarning) == IDCANCEL)
        return;
    CMindMapDoc* pDoc = m_pPanel->GetActiveMap();
    m_pPanel->SetDocumentTimeType(pszTimeType);
    // Passing false skips the refresh of this page once the map's time type has changed.
    FinishEdit(pDoc, IDS_TIMEINFO_DOCTYPE_CHANGED, false);
}
