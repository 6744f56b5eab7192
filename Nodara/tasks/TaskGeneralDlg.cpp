/*
 * Loads the general properties of the document's items into edit boxes, date pickers and a
 * duration field, keeps them consistent during editing, and writes them back in OnOK. A single
 * item shows its own values; several start blank or undetermined, and OnOK leaves alone what
 * stayed so. The change handlers store dates in the m_time members, where 0 means no date, and
 * OnOK reads those members, not the pickers. Constraint type and date depend on each other, so a
 * change of either ends in UpdateConstraintDate. OnOK itself does not close the window.
 */
#include "tasks/TaskGeneralDlg.h"

#include "document/MindMapBaseDoc.h"
#include "res/TasksRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/TaskTimeInfo.h>

#include <cmath>

namespace {

constexpr UINT kTaskGeneralHelpContext = 72;
// The task time scale's own bounds: the pickers offer nothing outside them.
constexpr double kTaskGeneralFirst = 62577100800.0;
// Both bounds are whole multiples of kTaskGeneralDay, 724272 and 748378 days, so the range covers
// 24106 days and starts and ends at midnight.
constexpr double kTaskGeneralLast = 64659859200.0;
constexpr double kTaskGeneralDay = 86400.0;
// A line break cannot live in a one-line edit; it travels as a non-breaking space.
const char* const kTaskGeneralNbsp = "\xC2\xA0";

bool TaskGeneralHasText(CWnd* pPage, UINT nID)
{
    CString text;
    pPage->GetDlgItemText(nID, text);
    return !text.IsEmpty();
}

// The milliseconds of st are dropped, since COleDateTime is built from whole seconds here.
COleDateTime TaskGeneralDate(const SYSTEMTIME& st)
{
    return COleDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

} // namespace

// The start and end pickers are created in OnInitDialog under the IDs named here, so their
// notifications arrive like those of the template's controls.
BEGIN_MESSAGE_MAP(CTaskGeneralDlg, EDialog)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TASKGEN_START, StartChanged)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TASKGEN_END, EndChanged)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TASKGEN_CONSTRAINT_DATE, ConstraintDateChanged)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TASKGEN_DEADLINE, DeadlineChanged)
ON_EN_CHANGE(IDC_TASKGEN_PRIORITY, OnPriorityChange)
ON_EN_CHANGE(IDC_TASKGEN_COMPLETION, OnCompletionChange)
ON_BN_CLICKED(IDC_TASKGEN_ESTIMATED, EstimatedClicked)
ON_CBN_SELCHANGE(IDC_TASKGEN_CONSTRAINT_TYPE, ConstraintTypeChanged)
ON_BN_CLICKED(IDC_TASKGEN_MILESTONE, MilestoneClicked)
ON_MESSAGE(WM_NODARA_DURATION_CHANGED, OnDurationChanged)
ON_COMMAND(IDC_TASKINFO_HELP, OnHelpTopic)
END_MESSAGE_MAP()

CTaskGeneralDlg::CTaskGeneralDlg(CWnd* pParent, CMindMapBaseDoc* pDoc)
    : EDialog(IDD_TASK_GENERAL, pParent)
    , m_pDoc(pDoc)
{}

CTaskGeneralDlg::~CTaskGeneralDlg() = default;

CMindMapBaseDoc* CTaskGeneralDlg::FindActiveDocument()
{
    auto* pFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* pChild = pFrame ? pFrame->MDIGetActive() : nullptr;
    return pChild ? dynamic_cast<CMindMapBaseDoc*>(pChild->GetActiveDocument()) : nullptr;
}

// The document counts its items from 1, and those that are no CBaseNode are passed over. Null
// means that there is no document or no node among its items.
CBaseNode* CTaskGeneralDlg::GetFirstNode() const
{
    if (!m_pDoc)
        return nullptr;
    for (int i = 1; i <= m_pDoc->GetCount(); ++i)
        if (auto* pNode = dynamic_cast<CBaseNode*>(m_pDoc->GetAt(i)))
            return pNode;
    return nullptr;
}

// Without a project the answer is true, the same default OnInitDialog takes when it fills the
// constraint list.
bool CTaskGeneralDlg::ScheduleFromStart() const
{
    CProjectBase* pProject = m_pDoc ? m_pDoc->GetProject() : nullptr;
    return !pProject || pProject->ScheduleFromStart();
}

BOOL CTaskGeneralDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    if (!m_pDoc)
        m_pDoc = FindActiveDocument();
    // Without a document the page stays bare: no picker is created or attached, and OnOK returns
    // at once.
    if (!m_pDoc)
        return TRUE;
    // OnOK uses this flag to tell a field the user emptied from one that was never filled.
    m_bMultiple = m_pDoc->GetCount() > 1;
    SendDlgItemMessage(IDC_TASKGEN_PRIORITY_SPIN, UDM_SETRANGE32, 0, 1000);
    SendDlgItemMessage(IDC_TASKGEN_COMPLETION_SPIN, UDM_SETRANGE32, 0, 100);

    const COleDateTime first = CTimeTask(kTaskGeneralFirst).GetAsOleDateTime();
    const COleDateTime last = CTimeTask(kTaskGeneralLast).GetAsOleDateTime();
    // These two pickers are made at run time because their style depends on the number of items:
    // DTS_SHOWNONE adds the check box for no date when there are several. A placeholder control in
    // the template lends each its rectangle.
    const struct
    {
        CDateTimeCtrl* pPicker;
        UINT nPlace;
        UINT nID;
    } created[] = {{&m_dtStart, IDC_TASKGEN_START_PLACE, IDC_TASKGEN_START},
                   {&m_dtEnd, IDC_TASKGEN_END_PLACE, IDC_TASKGEN_END}};
    for (const auto& picker : created) {
        CWnd* pPlace = GetDlgItem(picker.nPlace);
        CRect rect;
        if (pPlace) {
            pPlace->GetWindowRect(&rect);
            ScreenToClient(&rect);
        }
        picker.pPicker->Create(WS_CHILD | WS_TABSTOP | DTS_RIGHTALIGN
                                   | (m_bMultiple ? DTS_SHOWNONE : 0),
                               rect, this, picker.nID);
        // Standing right behind its placeholder in the Z order gives the picker the placeholder's
        // position in the tab order.
        if (pPlace)
            picker.pPicker->SetWindowPos(pPlace, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        picker.pPicker->ShowWindow(SW_SHOW);
    }
    m_dtConstraint.SubclassDlgItem(IDC_TASKGEN_CONSTRAINT_DATE, this);
    m_dtDeadline.SubclassDlgItem(IDC_TASKGEN_DEADLINE, this);
    for (CDateTimeCtrl* pPicker : {&m_dtStart, &m_dtEnd, &m_dtConstraint, &m_dtDeadline})
        pPicker->SetRange(&first, &last);

    m_editDuration.SubclassDlgItem(IDC_TASKGEN_DURATION, this);
    m_editDuration.CreateSpin();
    // Starting values for a page that shows no task: a constraint that takes no date, and the
    // current time as the date to offer.
    m_nConstraintType = CT_AS_SOON_AS_POSSIBLE;
    m_dtDefault = COleDateTime::GetCurrentTime();

    CBaseNode* pNode = GetFirstNode();
    if (!pNode || m_bMultiple) {
        // The third state stands for values that are not known to agree. OnOK acts on a checked or
        // an unchecked milestone box, so an indeterminate one leaves each task's duration as it
        // is.
        for (UINT nID : {IDC_TASKGEN_ESTIMATED, IDC_TASKGEN_MILESTONE}) {
            SendDlgItemMessage(nID, BM_SETSTYLE, BS_AUTO3STATE, TRUE);
            CheckDlgButton(nID, BST_INDETERMINATE);
        }
        for (CDateTimeCtrl* pPicker : {&m_dtDeadline, &m_dtConstraint, &m_dtStart, &m_dtEnd})
            pPicker->SetTime(static_cast<const SYSTEMTIME*>(nullptr));
        SetDlgItemText(IDC_TASKGEN_COMPLETION, "");
        SetDlgItemText(IDC_TASKGEN_PRIORITY, "");
        // The list is filled but no row is selected, so the combo's text is empty and OnOK writes
        // no constraint type until one is picked or a constraint date is set.
        FillConstraintTypes(false, true);
    } else {
        CString name;
        if (auto* pNamed = dynamic_cast<CNode*>(pNode))
            name = pNamed->GetName();
        name.Replace("\n", kTaskGeneralNbsp);
        SetDlgItemText(IDC_TASKGEN_NAME, name);
        // A branch without task data still has its own priority and completion; blank fields
        // here would be written back as other values.
        SetDlgItemInt(IDC_TASKGEN_COMPLETION, static_cast<UINT>(pNode->GetPercentComplete()));
        SetDlgItemInt(IDC_TASKGEN_PRIORITY, static_cast<UINT>(pNode->GetPriority()));
        if (auto* pTask = dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo())) {
            CProjectBase* pProject = pTask->GetProject();
            // UpdateConstraintDate falls back on this date, the task's start, when a constraint
            // type needs a date and the picker shows none.
            m_dtDefault = CTimeTask(pTask->GetStartTime()).GetAsOleDateTime();
            m_dtStart.SetTime(m_dtDefault);
            m_dtEnd.SetTime(CTimeTask(pTask->GetEndTime()).GetAsOleDateTime());
            m_nDurationFormat = pTask->GetDurationFormat();
            m_dDuration = m_editDuration.m_formatter.SpanToUnits(pTask->GetDuration(),
                                                                 m_nDurationFormat, pProject);
            m_editDuration.SetDuration(m_dDuration, m_nDurationFormat);
            // A milestone is a task of zero duration; no separate flag is read or written for it.
            CheckDlgButton(IDC_TASKGEN_MILESTONE, m_dDuration == 0.0 ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(IDC_TASKGEN_ESTIMATED,
                           (m_nDurationFormat & DF_ESTIMATED) ? BST_CHECKED : BST_UNCHECKED);
            m_nConstraintType = pTask->GetConstraintType();
            FillConstraintTypes(pTask->IsSummary(), !pProject || pProject->ScheduleFromStart());
            SelectConstraintType();
            if (pTask->IsSummary())
                for (UINT nID : {IDC_TASKGEN_DURATION, IDC_TASKGEN_START, IDC_TASKGEN_END,
                                 IDC_TASKGEN_COMPLETION})
                    GetDlgItem(nID)->EnableWindow(FALSE);
            m_timeDeadline = pTask->GetDeadline();
            // A stored 0 means no deadline. The picker is given the task's end and then set to no
            // date, while m_timeDeadline stays 0.
            if (m_timeDeadline.GetTime() == 0) {
                m_dtDeadline.SetTime(CTimeTask(pTask->GetEndTime()).GetAsOleDateTime());
                m_dtDeadline.SetTime(static_cast<const SYSTEMTIME*>(nullptr));
            } else {
                m_dtDeadline.SetTime(m_timeDeadline.GetAsOleDateTime());
            }
            m_timeConstraint = pTask->GetConstraintDate();
            if (m_timeConstraint.GetTime() == 0) {
                m_dtConstraint.SetTime(COleDateTime::GetCurrentTime());
                m_dtConstraint.SetTime(static_cast<const SYSTEMTIME*>(nullptr));
            } else {
                m_dtConstraint.SetTime(m_timeConstraint.GetAsOleDateTime());
            }
        }
    }
    // Comes last because it needs the loaded type and date: it clears the date for the two types
    // that take none and supplies the default to a dated type that lacks one.
    UpdateConstraintDate();
    return TRUE;
}

// Each entry carries its type as item data, because in a summary task's shorter list the position
// no longer equals the type. A summary task scheduled from the start is offered three entries: as
// soon as possible, start no earlier than, and finish no later than.
void CTaskGeneralDlg::FillConstraintTypes(bool bSummary, bool bFromStart)
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_TASKGEN_CONSTRAINT_TYPE));
    if (!pCombo)
        return;
    pCombo->ResetContent();
    for (int nType = CT_AS_SOON_AS_POSSIBLE; nType <= CT_FINISH_NO_LATER_THAN; ++nType) {
        if (bSummary) {
            // A summary task follows its sub tasks: only the loose constraints apply.
            const bool bOffered = (nType == CT_AS_SOON_AS_POSSIBLE && bFromStart)
                                  || (nType == CT_AS_LATE_AS_POSSIBLE && !bFromStart)
                                  || nType == CT_START_NO_EARLIER_THAN
                                  || nType == CT_FINISH_NO_LATER_THAN;
            if (!bOffered)
                continue;
        }
        CString text;
        // Adding the type to the first ID works as long as the strings are numbered in the order
        // of the constraint types.
        text.LoadString(IDS_CONSTRAINT_FIRST + static_cast<UINT>(nType));
        const int nItem = pCombo->AddString(text);
        pCombo->SetItemData(nItem, static_cast<DWORD_PTR>(nType));
    }
}

// Compares item data and not positions, for the reason given at FillConstraintTypes. Row 0 is
// chosen when the type is not listed, and an empty list is left alone.
void CTaskGeneralDlg::SelectConstraintType()
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_TASKGEN_CONSTRAINT_TYPE));
    if (!pCombo || pCombo->GetCount() == 0)
        return;
    int nSelect = 0;
    for (int i = 0; i < pCombo->GetCount(); ++i)
        if (static_cast<int>(pCombo->GetItemData(i)) == m_nConstraintType)
            nSelect = i;
    pCombo->SetCurSel(nSelect);
}

// Brings the picker and m_timeConstraint into line with m_nConstraintType. As soon as possible and
// as late as possible take no date, so both are cleared. Any other type keeps the picker's date or
// gets m_dtDefault, and the picker is then read back so that the member holds what the control
// accepted.
void CTaskGeneralDlg::UpdateConstraintDate()
{
    if (!m_dtConstraint.GetSafeHwnd())
        return;
    if (m_nConstraintType == CT_AS_SOON_AS_POSSIBLE
        || m_nConstraintType == CT_AS_LATE_AS_POSSIBLE) {
        m_dtConstraint.SetTime(static_cast<const SYSTEMTIME*>(nullptr));
        m_timeConstraint = CTimeTask(0.0);
        return;
    }
    SYSTEMTIME st{};
    if (m_dtConstraint.GetTime(&st) != GDT_VALID || st.wYear == 0)
        m_dtConstraint.SetTime(m_dtDefault);
    if (m_dtConstraint.GetTime(&st) == GDT_VALID)
        m_timeConstraint = CTimeTask(TaskGeneralDate(st));
}

// Cuts off the time of day: 62577135000 divided by 86400 is about 724272.4, the floor is 724272,
// and multiplying gives 62577100800. A picker set to no date stores 0, which OnOK takes as a start
// that was not changed.
void CTaskGeneralDlg::StartChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pChange = reinterpret_cast<NMDATETIMECHANGE*>(pNMHDR);
    if (pChange->dwFlags == GDT_NONE)
        m_timeStart = CTimeTask(0.0);
    else
        m_timeStart = CTimeTask(
            std::floor(CTimeTask(TaskGeneralDate(pChange->st)).GetTime() / kTaskGeneralDay)
            * kTaskGeneralDay);
    *pResult = 0;
}

// Rounds down as StartChanged does, so a chosen start and end lie a whole number of days apart.
void CTaskGeneralDlg::EndChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pChange = reinterpret_cast<NMDATETIMECHANGE*>(pNMHDR);
    if (pChange->dwFlags == GDT_NONE)
        m_timeEnd = CTimeTask(0.0);
    else
        m_timeEnd = CTimeTask(
            std::floor(CTimeTask(TaskGeneralDate(pChange->st)).GetTime() / kTaskGeneralDay)
            * kTaskGeneralDay);
    *pResult = 0;
}

// Keeps the time of day, unlike the start and end handlers.
void CTaskGeneralDlg::DeadlineChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pChange = reinterpret_cast<NMDATETIMECHANGE*>(pNMHDR);
    m_timeDeadline =
        pChange->dwFlags == GDT_NONE ? CTimeTask(0.0) : CTimeTask(TaskGeneralDate(pChange->st));
    *pResult = 0;
}

// Derives the type from the date, the reverse of ConstraintTypeChanged. In a project scheduled
// from its start, clearing the date gives as soon as possible, and setting one under that type
// gives start no earlier than. Scheduled from the finish, the pair is as late as possible and
// finish no later than. A type that already takes a date is kept when the date moves.
void CTaskGeneralDlg::ConstraintDateChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pChange = reinterpret_cast<NMDATETIMECHANGE*>(pNMHDR);
    const bool bFromStart = ScheduleFromStart();
    if (pChange->dwFlags == GDT_NONE) {
        m_timeConstraint = CTimeTask(0.0);
        m_nConstraintType = bFromStart ? CT_AS_SOON_AS_POSSIBLE : CT_AS_LATE_AS_POSSIBLE;
    } else {
        m_timeConstraint = CTimeTask(TaskGeneralDate(pChange->st));
        if (m_nConstraintType == CT_AS_SOON_AS_POSSIBLE
            || m_nConstraintType == CT_AS_LATE_AS_POSSIBLE)
            m_nConstraintType = bFromStart ? CT_START_NO_EARLIER_THAN : CT_FINISH_NO_LATER_THAN;
    }
    // The type must be settled by now: UpdateConstraintDate would wipe the new date if it still
    // saw a type that takes none.
    SelectConstraintType();
    UpdateConstraintDate();
    *pResult = 0;
}

void CTaskGeneralDlg::ConstraintTypeChanged()
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_TASKGEN_CONSTRAINT_TYPE));
    const int nItem = pCombo ? pCombo->GetCurSel() : CB_ERR;
    if (nItem == CB_ERR)
        return;
    m_nConstraintType = static_cast<int>(pCombo->GetItemData(nItem));
    UpdateConstraintDate();
}

// Forces a field into the range 0 to nMax: 1500 in the priority field becomes 1000, and -5 becomes
// 0. A blank field is left blank, so that the user can empty it before typing and OnOK can
// recognise it.
void CTaskGeneralDlg::ClampNumber(UINT nID, int nMax)
{
    if (m_bClamping)
        return;
    CString text;
    GetDlgItemText(nID, text);
    if (text.IsEmpty())
        return;
    const long nValue = std::strtol(text.GetString(), nullptr, 10);
    if (nValue <= nMax && nValue >= 0)
        return;
    // SetDlgItemInt changes the text and so raises EN_CHANGE again before it returns; the flag
    // makes that nested call leave at once.
    m_bClamping = true;
    SetDlgItemInt(nID, static_cast<UINT>(nValue > nMax ? nMax : 0));
    m_bClamping = false;
}

void CTaskGeneralDlg::OnHelpTopic()
{
    // The dialog's help button asks the shown page; the page has no button of its own.
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(kTaskGeneralHelpContext);
}

void CTaskGeneralDlg::OnPriorityChange()
{
    ClampNumber(IDC_TASKGEN_PRIORITY, 1000);
}

void CTaskGeneralDlg::OnCompletionChange()
{
    ClampNumber(IDC_TASKGEN_COMPLETION, 100);
}

// Writes the field back with the same value and unit but with the estimated bit set or cleared. It
// works on local variables, so m_dDuration and m_nDurationFormat change when OnDurationChanged or
// OnOK reads the field.
void CTaskGeneralDlg::EstimatedClicked()
{
    double dValue = 0.0;
    int nFormat = DF_NONE;
    m_editDuration.GetDuration(dValue, nFormat);
    const UINT nState = IsDlgButtonChecked(IDC_TASKGEN_ESTIMATED);
    if (nState == BST_INDETERMINATE)
        return;
    if (nState == BST_CHECKED)
        nFormat |= DF_ESTIMATED;
    else
        nFormat &= ~DF_ESTIMATED;
    m_editDuration.SetDuration(dValue, nFormat);
}

// Edits the duration field, since zero duration is what marks a milestone. Unticking has to leave
// some other length, so it enters one estimated day.
void CTaskGeneralDlg::MilestoneClicked()
{
    if (IsDlgButtonChecked(IDC_TASKGEN_MILESTONE) != BST_UNCHECKED) {
        m_editDuration.SetWindowText("0");
        return;
    }
    m_editDuration.SetWindowText(
        "1 " + m_editDuration.m_formatter.FormatUnit(1.0, DF_DAYS | DF_ESTIMATED));
}

// Reads the field into the members and adjusts the boxes to it. A duration other than 0 unticks
// the milestone box, and 0 turns an undetermined box into a checked one. With several items this
// is what takes the box out of its third state, so that OnOK writes the typed duration to the
// tasks.
LRESULT CTaskGeneralDlg::OnDurationChanged(WPARAM, LPARAM)
{
    m_editDuration.GetDuration(m_dDuration, m_nDurationFormat);
    CheckDlgButton(IDC_TASKGEN_ESTIMATED,
                   (m_nDurationFormat & DF_ESTIMATED) ? BST_CHECKED : BST_UNCHECKED);
    if (m_dDuration != 0.0 && IsDlgButtonChecked(IDC_TASKGEN_MILESTONE) != BST_UNCHECKED)
        CheckDlgButton(IDC_TASKGEN_MILESTONE, BST_UNCHECKED);
    if (IsDlgButtonChecked(IDC_TASKGEN_MILESTONE) == BST_INDETERMINATE && m_dDuration == 0.0)
        CheckDlgButton(IDC_TASKGEN_MILESTONE, BST_CHECKED);
    UpdateConstraintDate();
    return 0;
}

// Writes the page to every node among the document's items. With several items a blank name, an
// empty constraint type and zero dates mean leave as is; a single item takes an emptied name,
// constraint date or deadline as the new value.
void CTaskGeneralDlg::OnOK()
{
    if (!m_pDoc)
        return;
    CString name;
    CString priority;
    CString completion;
    CString constraintType;
    GetDlgItemText(IDC_TASKGEN_NAME, name);
    GetDlgItemText(IDC_TASKGEN_PRIORITY, priority);
    GetDlgItemText(IDC_TASKGEN_COMPLETION, completion);
    GetDlgItemText(IDC_TASKGEN_CONSTRAINT_TYPE, constraintType);
    const UINT nMilestone = IsDlgButtonChecked(IDC_TASKGEN_MILESTONE);
    // If the duration field still has the focus, moving it away sends that field WM_KILLFOCUS
    // before GetDuration reads it.
    if (CWnd* pName = GetDlgItem(IDC_TASKGEN_NAME))
        pName->SetFocus();
    // Reverses the replacement made in OnInitDialog; without it a name with line breaks would
    // compare as changed and lose them.
    name.Replace(kTaskGeneralNbsp, "\n");

    m_editDuration.GetDuration(m_dDuration, m_nDurationFormat);
    CProjectBase* pProject = m_pDoc->GetProject();
    CTimeSpanTask duration(0.0);
    if (m_dDuration != 0.0)
        duration = m_editDuration.m_formatter.UnitsToSpan(m_dDuration, m_nDurationFormat, pProject);

    const bool bSingle = !m_bMultiple;
    // OnInitDialog shows dates without assigning m_timeStart or m_timeEnd, so a value other than 0
    // comes from StartChanged or EndChanged.
    const bool bStart = m_timeStart.GetTime() != 0;
    const bool bEnd = m_timeEnd.GetTime() != 0;
    for (int i = 1; i <= m_pDoc->GetCount(); ++i) {
        auto* pNode = dynamic_cast<CBaseNode*>(m_pDoc->GetAt(i));
        if (!pNode)
            continue;
        auto* pNamed = dynamic_cast<CNode*>(pNode);
        // A name equal to the present one is not written again. A node that is no CNode offers no
        // name to compare, so it gets the property regardless.
        if ((!name.IsEmpty() || bSingle) && !(pNamed && pNamed->GetName() == name))
            pNode->UpdateProperty(PROP_NAME, name);
        // An empty field was left blank, not cleared: it is never written.
        if (!completion.IsEmpty())
            pNode->SetPercentComplete(std::atoi(completion.GetString()));
        if (!priority.IsEmpty())
            pNode->SetPriority(std::atoi(priority.GetString()));

        // A node without task data has its name, completion and priority written above and skips
        // the rest.
        auto* pTask = dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo());
        if (!pTask)
            continue;
        // Two given dates settle the length, so the duration follows from them and the field's
        // value is passed over below. With one date the typed duration is applied as well.
        if (bStart && bEnd) {
            pTask->SetStartTime(m_timeStart.GetTime(), true);
            pTask->SetEndTime(m_timeEnd.GetTime(), false);
            pTask->UpdateDuration(false);
        } else if (bStart) {
            pTask->SetStartTime(m_timeStart.GetTime(), true);
        } else if (bEnd) {
            pTask->SetEndTime(m_timeEnd.GetTime(), true);
        }
        // A ticked milestone sets 0 even when both dates were given. An indeterminate box matches
        // neither branch, and a negative duration is not written.
        if (nMilestone == BST_CHECKED) {
            pTask->SetDuration(CTimeSpanTask(0.0), true);
        } else if (nMilestone == BST_UNCHECKED && !(bStart && bEnd) && m_dDuration >= 0.0) {
            pTask->SetDuration(duration, true);
            pTask->SetDurationFormat(static_cast<DurationFormat>(m_nDurationFormat), true);
        }
        // A changed start or end takes precedence: the constraint is then left as it is, whatever
        // the combo and its picker show.
        if (!bStart && !bEnd) {
            if (!constraintType.IsEmpty())
                pTask->SetConstraintType(static_cast<ConstraintType>(m_nConstraintType));
            // The same date again would be snapped to the working day's start.
            if ((bSingle || m_timeConstraint.GetTime() != 0)
                && m_timeConstraint.GetTime() != pTask->GetConstraintDate().GetTime())
                pTask->SetConstraintDate(m_timeConstraint, true);
        }
        if (bSingle || m_timeDeadline.GetTime() != 0)
            pTask->SetDeadline(m_timeDeadline);
    }
}
