/*
 * Keeps the panel in step with the active map: a combo box chooses between timeline and task list,
 * and one of three pages is shown below it. UpdatePanel reads the map's time type and sets the
 * combo box and the pages from it; it runs on creation, on showing, on a selection notice and
 * after a type change. OnDocTypeChange goes the other way, from the combo box through a warning to
 * a new time type and an undo step. The start and end messages bring the panel into view and lead
 * to the matching picker.
 */
#include "tasks/TimeInfoPanel.h"

#include "document/MindMapDoc.h"
#include "document/SelectSet.h"
#include "res/TasksRes.h"
#include "states/IMapFrame.h"
#include "states/StateTimeInfo.h"
#include "tasks/ConvertTimeScaleWarningDlg.h"
#include "tasks/TaskInfoDlg.h"
#include "tasks/TimeTypeDaily.h"
#include "tasks/TimeTypeDate.h"
#include "tasks/TimeTypeGeological.h"
#include "tasks/TimeTypeHistoric.h"
#include "tasks/TimeTypeWeekly.h"

#include <NdBase/TimeType.h>

namespace {

// The values are indexes in the document type combo box, so OnCreate has to add the two texts in
// this order and the box must stay unsorted.
enum TimeInfoPanelDocType { kTimeInfoPanelTimeline = 0, kTimeInfoPanelTasks = 1 };

CString TimeInfoPanelText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CTimeInfoPanel, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_ERASEBKGND()
ON_CBN_SELCHANGE(IDC_TIMEINFO_DOCTYPE, OnDocTypeChange)
ON_MESSAGE(CStateTimeInfo::WM_TIME_INFO_START, OnTimeInfoStart)
ON_MESSAGE(CStateTimeInfo::WM_TIME_INFO_END, OnTimeInfoEnd)
ON_MESSAGE(CSelectSet::WM_SELECTION_NOTICE, OnSelectionNotice)
END_MESSAGE_MAP()

CTimeInfoPanel::CTimeInfoPanel()
{
    // One object of each timeline scale, made before the window exists so that OnCreate can list
    // them by name.
    m_samples.push_back(std::make_unique<CTimeTypeDate>());
    m_samples.push_back(std::make_unique<CTimeTypeDaily>());
    m_samples.push_back(std::make_unique<CTimeTypeWeekly>());
    m_samples.push_back(std::make_unique<CTimeTypeHistoric>());
    m_samples.push_back(std::make_unique<CTimeTypeGeological>());
}

CTimeInfoPanel::~CTimeInfoPanel() = default;

bool CTimeInfoPanel::IsTaskType(const CTimeType* pType)
{
    if (!pType)
        return false;
    // The type is told by its class name. Both the task and the project type count as task lists;
    // UpdatePanel separates them again.
    const CString name = pType->GetType();
    return name == "CTimeTypeTaskManagement" || name == "CTimeTypeProjectManagement";
}

CMindMapDoc* CTimeInfoPanel::GetActiveMap()
{
    auto* pFrame = IMapFrame::Of(AfxGetMainWnd());
    return pFrame ? pFrame->GetActiveMindMapDoc() : nullptr;
}

int CTimeInfoPanel::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The pages come first because the font and the scale list used below belong to the time page.
    // Returning -1 makes the creation of the panel fail.
    if (!m_timePage.Create(this) || !m_taskPage.Create(this) || !m_projectPage.Create(this))
        return -1;
    m_groupDocType.Create(TimeInfoPanelText(IDS_TIMEINFO_DOCUMENT_TYPE),
                          WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(11, 20, 214, 140), this,
                          static_cast<UINT>(-1));
    m_comboDocType.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL,
                          CRect(20, 40, 206, 140), this, IDC_TIMEINFO_DOCTYPE);
    m_comboDocType.AddString(TimeInfoPanelText(IDS_TIMEINFO_TIMELINE));
    m_comboDocType.AddString(TimeInfoPanelText(IDS_TIMETYPE_TASK));
    m_comboDocType.SetCurSel(kTimeInfoPanelTasks);
    m_description.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(20, 71, 206, 111), this);
    // Controls created in code start with the system font, so they take over the page's.
    if (CFont* pFont = m_timePage.GetFont()) {
        m_groupDocType.SetFont(pFont);
        m_comboDocType.SetFont(pFont);
        m_description.SetFont(pFont);
    }
    auto* pScale = static_cast<CComboBox*>(m_timePage.GetDlgItem(IDC_TIMEINFO_SCALE));
    for (const auto& pSample : m_samples) {
        // The index comes from AddString because a sorted list may put the entry elsewhere. The
        // item data is a raw pointer to a sample that m_samples owns, so the samples must live as
        // long as the list is used.
        const int index = pScale->AddString(pSample->GetTimeTypeName());
        pScale->SetItemDataPtr(index, pSample.get());
    }
    pScale->SetCurSel(0);
    UpdatePanel();
    return 0;
}

void CTimeInfoPanel::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (!m_timePage.GetSafeHwnd())
        return;
    // A panel lower than kPageTop gives the pages the height 0 instead of a negative one.
    m_timePage.SetWindowPos(nullptr, 0, kPageTop, cx, std::max(0, cy - kPageTop), SWP_NOZORDER);
    m_taskPage.SetWindowPos(nullptr, 0, kPageTop, cx, std::max(0, cy - kPageTop), SWP_NOZORDER);
    m_projectPage.SetWindowPos(nullptr, 0, kPageTop, cx, std::max(0, cy - kPageTop), SWP_NOZORDER);
    // The document type's box lines up with the page's "Time information" group.
    CRect group;
    // Read after the pages were resized, so that the box follows the group's present place.
    m_timePage.GetDlgItem(IDC_TIMEINFO_GROUP)->GetWindowRect(&group);
    ScreenToClient(&group);
    m_groupDocType.SetWindowPos(nullptr, group.left, 20, group.Width(), 120, SWP_NOZORDER);
    m_comboDocType.SetWindowPos(nullptr, group.left + 10, 40, group.Width() - 20, 100,
                                SWP_NOZORDER);
    m_description.SetWindowPos(nullptr, group.left + 10, 71, group.Width() - 20, 60, SWP_NOZORDER);
}

void CTimeInfoPanel::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    if (bShow)
        UpdatePanel();
}

BOOL CTimeInfoPanel::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CTimeInfoPanel::UpdatePanel()
{
    if (!GetSafeHwnd())
        return;
    CMindMapDoc* pDoc = GetActiveMap();
    CTimeType* pType = pDoc ? pDoc->GetTimeType() : nullptr;
    // No map counts as a task list.
    const bool bTasks = !pDoc || IsTaskType(pType);
    // The project type also makes bTasks true, so a single page is visible: a project map hides
    // the time page through bTasks and the task page through bTaskPage.
    const bool bProjectPage = pType && pType->GetType() == "CTimeTypeProjectManagement";
    const bool bTaskPage = bTasks && !bProjectPage;
    // Setting the selection from code sends no CBN_SELCHANGE, so this does not lead into
    // OnDocTypeChange.
    m_comboDocType.SetCurSel(bTasks ? kTimeInfoPanelTasks : kTimeInfoPanelTimeline);
    m_description.SetWindowText(
        TimeInfoPanelText(bTasks ? IDS_TIMETYPE_TASK_DESC : IDS_TIMETYPE_PROJECT_DESC));
    // Without a map, or in its Gantt view, the document type cannot be changed here.
    const bool bEnable = pDoc && !pDoc->GetGanttView();
    m_comboDocType.EnableWindow(bEnable);
    m_description.EnableWindow(bEnable);
    m_timePage.ShowWindow(bTasks ? SW_HIDE : SW_SHOW);
    // The pages are refreshed even while hidden.
    m_timePage.UpdatePage();
    m_taskPage.ShowWindow(bTaskPage ? SW_SHOW : SW_HIDE);
    m_taskPage.Refresh();
    m_projectPage.ShowWindow(bProjectPage ? SW_SHOW : SW_HIDE);
    m_projectPage.Refresh();
}

void CTimeInfoPanel::OnDocTypeChange()
{
    CMindMapDoc* pDoc = GetActiveMap();
    if (!pDoc)
        return;
    const bool bTasks = IsTaskType(pDoc->GetTimeType());
    const int selection = m_comboDocType.GetCurSel();
    if (selection == kTimeInfoPanelTasks && !bTasks) {
        if (ShowWarning(IDD_WARN_TO_TASKS) != IDOK) {
            // The combo box already shows the new choice; after a cancel this sets it back from
            // the unchanged map.
            UpdatePanel();
            return;
        }
        SetDocumentTimeType("CTimeTypeTaskManagement");
    } else if (selection == kTimeInfoPanelTimeline && bTasks) {
        if (ShowWarning(IDD_WARN_TO_TIMELINE) != IDOK) {
            UpdatePanel();
            return;
        }
        SetDocumentTimeType("CTimeTypeDate");
    } else {
        // Choosing what the map already is changes nothing. A project map counts as tasks, so
        // choosing tasks does not turn it into a task management map.
        return;
    }
    // No undo step is recorded when the map was left unchanged.
    if (pDoc->HasPendingChanges()) {
        pDoc->UpdateDirtyObjects();
        pDoc->SaveState(pDoc->GetAppString(IDS_TIMEINFO_DOCTYPE_CHANGED));
    }
}

int CTimeInfoPanel::Ask(UINT nText, UINT nType)
{
    return AfxMessageBox(TimeInfoPanelText(nText), nType);
}

int CTimeInfoPanel::ShowWarning(UINT nTemplate)
{
    CConvertTimeScaleWarningDlg dialog(nTemplate, this);
    return static_cast<int>(dialog.DoModal());
}

INT_PTR CTimeInfoPanel::ShowResourcesDialog(CMindMapDoc* pDoc)
{
    CTaskInfoDlg dialog(nullptr, pDoc);
    dialog.m_bShowGeneral = false;
    dialog.m_bShowPredecessors = false;
    return dialog.DoModal();
}

void CTimeInfoPanel::SetDocumentTimeType(const CString& typeName)
{
    CMindMapDoc* pDoc = GetActiveMap();
    if (!pDoc)
        return;
    if (auto* pType = pDoc->CreateTypedObject<CTimeType>(typeName))
        pDoc->SetTimeType(pType);
    // Runs even if no type object could be made, so the combo box shows the type the map really
    // has.
    UpdatePanel();
}

void CTimeInfoPanel::ShowInFrame()
{
    if (IsWindowVisible())
        return;
    if (auto* pFrame = IMapFrame::Of(AfxGetMainWnd()))
        pFrame->ShowPanel(this, TRUE);
}

void CTimeInfoPanel::EditStartTime()
{
    // The order matters: the panel must be visible and the right page shown before the tests
    // below, since IsWindowVisible is false for a page whose parent is hidden. Without a map the
    // task page is the one shown, and its picker gets the focus.
    ShowInFrame();
    UpdatePanel();
    CMindMapDoc* pDoc = GetActiveMap();
    if (pDoc && !IsTaskType(pDoc->GetTimeType()))
        m_timePage.PickStart(true);
    else if (m_taskPage.IsWindowVisible())
        m_taskPage.FocusStartPicker();
    else if (m_projectPage.IsWindowVisible())
        m_projectPage.FocusStartPicker();
}

void CTimeInfoPanel::EditEndTime()
{
    // The same order as in EditStartTime, for the same reason.
    ShowInFrame();
    UpdatePanel();
    CMindMapDoc* pDoc = GetActiveMap();
    if (pDoc && !IsTaskType(pDoc->GetTimeType()))
        m_timePage.PickEnd(true);
    else if (m_taskPage.IsWindowVisible())
        m_taskPage.FocusEndPicker();
    else if (m_projectPage.IsWindowVisible())
        m_projectPage.FocusEndPicker();
}

void CTimeInfoPanel::FocusTimeScale()
{
    // The scale list is on the time page, so with a task or project map nothing happens.
    if (m_timePage.GetSafeHwnd() && m_timePage.IsWindowVisible())
        m_timePage.GetDlgItem(IDC_TIMEINFO_SCALE)->SetFocus();
}

LRESULT CTimeInfoPanel::OnTimeInfoStart(WPARAM, LPARAM)
{
    EditStartTime();
    return 0;
}

LRESULT CTimeInfoPanel::OnTimeInfoEnd(WPARAM, LPARAM)
{
    EditEndTime();
    return 0;
}

LRESULT CTimeInfoPanel::OnSelectionNotice(WPARAM, LPARAM)
{
    UpdatePanel();
    return 0;
}
