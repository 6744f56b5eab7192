/*
 * Edits a project's scheduling direction together with the date that goes with it. OnInitDialog
 * prepares the pickers and the list, then Load fills them from the project; OnScheduleChange
 * enables the picker of the chosen direction, and OnOK writes back that direction and its date.
 * Without a project the dialog still opens, but nothing is loaded or stored.
 */
#include "tasks/PmGeneralPropertiesDlg.h"

#include "res/TasksRes.h"

#include <NdBase/ProjectBase.h>
#include <NdBase/TimeTask.h>

namespace {

constexpr UINT kPmGeneralPropertiesHelpContext = 75;
// The values double as list positions, so OnInitDialog must add the strings in this order.
enum PmGeneralPropertiesSchedule { kPmGeneralFromStart = 0, kPmGeneralFromEnd = 1 };

CTimeTask PmGeneralPropertiesPicked(CDateTimeCtrl& picker)
{
    COleDateTime date;
    picker.GetTime(date);
    // Drops the time of day, so the project gets midnight of the picked day whatever time the
    // control carried from Load.
    return CTimeTask(COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0));
}

} // namespace

BEGIN_MESSAGE_MAP(CPmGeneralPropertiesDlg, EDialog)
ON_CBN_SELCHANGE(IDC_PMPROP_SCHEDULE, OnScheduleChange)
END_MESSAGE_MAP()

CPmGeneralPropertiesDlg::CPmGeneralPropertiesDlg(CProjectBase* pProject, CWnd* pParent)
    : EDialog(IDD_PM_PROPERTIES, pParent, IDC_PMPROP_HELP, kPmGeneralPropertiesHelpContext)
    , m_pProject(pProject)
{}

BOOL CPmGeneralPropertiesDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    m_startPicker.SubclassDlgItem(IDC_PMPROP_START, this);
    m_endPicker.SubclassDlgItem(IDC_PMPROP_END, this);
    // Both pickers are limited to CTimeTask's own bounds before Load sets their dates.
    const COleDateTime first = CTimeTask(CTimeTask::kMinimum).GetAsOleDateTime();
    const COleDateTime last = CTimeTask(CTimeTask::kMaximum).GetAsOleDateTime();
    m_startPicker.SetRange(&first, &last);
    m_endPicker.SetRange(&first, &last);
    auto* pSchedule = static_cast<CComboBox*>(GetDlgItem(IDC_PMPROP_SCHEDULE));
    for (UINT nID : {IDS_PMPROP_FROM_START, IDS_PMPROP_FROM_END}) {
        CString text;
        text.LoadString(nID);
        pSchedule->AddString(text);
    }
    pSchedule->SetCurSel(kPmGeneralFromStart);
    Load();
    return TRUE;
}

void CPmGeneralPropertiesDlg::Load()
{
    auto* pSchedule = static_cast<CComboBox*>(GetDlgItem(IDC_PMPROP_SCHEDULE));
    if (m_pProject) {
        m_startPicker.SetTime(m_pProject->GetProjectStartDate().GetAsOleDateTime());
        m_endPicker.SetTime(m_pProject->GetProjectFinishDate().GetAsOleDateTime());
        pSchedule->SetCurSel(m_pProject->ScheduleFromStart() ? kPmGeneralFromStart
                                                             : kPmGeneralFromEnd);
    }
    // SetCurSel sends no CBN_SELCHANGE, so a direct call brings the pickers into line with the
    // list.
    OnScheduleChange();
}

void CPmGeneralPropertiesDlg::OnScheduleChange()
{
    // Anything but the from-end entry counts as from start, including no selection (-1); OnOK
    // decides the same way.
    const bool bFromStart =
        static_cast<CComboBox*>(GetDlgItem(IDC_PMPROP_SCHEDULE))->GetCurSel() != kPmGeneralFromEnd;
    m_startPicker.EnableWindow(bFromStart);
    m_endPicker.EnableWindow(!bFromStart);
}

void CPmGeneralPropertiesDlg::OnOK()
{
    if (m_pProject) {
        // Only the date of the chosen direction is the user's; the other one is planned.
        if (static_cast<CComboBox*>(GetDlgItem(IDC_PMPROP_SCHEDULE))->GetCurSel()
            == kPmGeneralFromEnd) {
            m_pProject->SetScheduleFromStart(false);
            m_pProject->SetProjectFinishDate(PmGeneralPropertiesPicked(m_endPicker));
        } else {
            m_pProject->SetScheduleFromStart(true);
            m_pProject->SetProjectStartDate(PmGeneralPropertiesPicked(m_startPicker));
        }
    }
    EDialog::OnOK();
}
