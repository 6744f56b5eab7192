/*
 * Edits working hours per day and per week and working days per month, either for one project or,
 * when m_pProject is null, for the defaults in the profile. OnInitDialog loads the numbers from
 * that source into the members and shows them; Commit reads the boxes back and stores to the same
 * source. Hours are text with the user's decimal separator on screen and whole minutes everywhere
 * else. The project pointer and the document title must therefore be set before the dialog is
 * initialised.
 */
#include "tasks/CalendarOptionsDlg.h"

#include "res/TasksRes.h"
#include "tasks/CalendarDlg.h"

#include <NdBase/ProjectBase.h>

#include <afxcmn.h>

#include <cmath>
#include <cstdlib>

namespace {

const char kCalendarSection[] = "Project";

struct Field
{
    UINT edit;
    double low;
    double high;
};
// Both bounds are themselves allowed; 168 is 7 days of 24 hours. Commit and the spin ranges repeat
// these limits as literals, so a change here has to be made there too.
const Field kDayField{IDC_CALOPT_HOURS_DAY, 0, 24};
const Field kWeek{IDC_CALOPT_HOURS_WEEK, 0, 168};
const Field kMonth{IDC_CALOPT_DAYS_MONTH, 0, 100};

CString LoadCalendarText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CCalendarOptionsDlg, EDialog)
ON_NOTIFY(UDN_DELTAPOS, IDC_CALOPT_HOURS_DAY_SPIN, OnDeltaPosDay)
ON_NOTIFY(UDN_DELTAPOS, IDC_CALOPT_HOURS_WEEK_SPIN, OnDeltaPosWeek)
ON_BN_CLICKED(IDC_CALOPT_CALENDAR, OnCalendar)
END_MESSAGE_MAP()

CCalendarOptionsDlg::CCalendarOptionsDlg(CWnd* pParent, UINT nIDTemplate)
    // On the Options page the sheet's own Help serves; the page keeps its button hidden.
    : EDialog(nIDTemplate, pParent, nIDTemplate == IDD_CALENDAR_OPTIONS ? IDC_CALOPT_HELP : 0, 70)
{}

// strtod stops at the first character that does not fit, so "7,5 h" becomes "7.5 h" and gives 7.5.
// Text that does not start with a number gives 0.
double CCalendarOptionsDlg::ParseHours(CString text, const CString& separator)
{
    text.Replace(",", ".");
    if (!separator.IsEmpty())
        text.Replace(separator, ".");
    return std::strtod(text, nullptr);
}

// 450 minutes become 7.5, then "7.50", and "7,50" with a comma as separator.
CString CCalendarOptionsDlg::FormatHours(int nMinutes, const CString& separator)
{
    CString text;
    text.Format("%.2f", nMinutes / 60.0);
    text.Replace(".", separator);
    return text;
}

// Rounding rather than truncating lets the two decimals on screen survive a round trip: 440
// minutes show as 7.33, which is 439.8 minutes when read back and becomes 440 again.
int CCalendarOptionsDlg::HoursToMinutes(double hours)
{
    return static_cast<int>(std::floor(hours * 60 + 0.5));
}

BOOL CCalendarOptionsDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    char decimal[5] = {};
    // Read before any box is filled, because FormatHours needs it; when the call fails the comma
    // set in the class stays.
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof decimal) > 0)
        m_strDecimal = decimal;
    CString heading;
    if (m_pProject) {
        CString title = m_strDocumentTitle;
        title.Remove('*');
        heading.Format(LoadCalendarText(IDS_CALOPT_HEADING), title.GetString());
        SetDlgItemText(IDC_CALOPT_CALENDAR, LoadCalendarText(IDS_CALOPT_PROJECT_CALENDAR));
        m_nMinutesPerDay = m_pProject->GetWorkingTimePerDay();
        m_nMinutesPerWeek = m_pProject->GetWorkingTimePerWeek();
        m_nDaysPerMonth = m_pProject->GetWorkingDaysPerMonth();
    } else {
        heading.Format(LoadCalendarText(IDS_CALOPT_HEADING),
                       LoadCalendarText(IDS_CALOPT_DEFAULT_DOCUMENTS).GetString());
        CWinApp* pApp = AfxGetApp();
        // The members' initial values serve as fallbacks, so a profile without these entries shows
        // 8 hours, 40 hours and 20 days.
        m_nMinutesPerDay = static_cast<int>(
            pApp->GetProfileInt(kCalendarSection, "WorkingTimePerDay", m_nMinutesPerDay));
        m_nMinutesPerWeek = static_cast<int>(
            pApp->GetProfileInt(kCalendarSection, "WorkingTimePerWeek", m_nMinutesPerWeek));
        m_nDaysPerMonth = static_cast<int>(
            pApp->GetProfileInt(kCalendarSection, "WorkingDaysPerMonth", m_nDaysPerMonth));
    }
    if (CWnd* pHeading = GetDlgItem(IDC_CALOPT_HEADING))
        pHeading->SetWindowText(heading);
    const struct
    {
        UINT spin;
        int high;
    } spins[] = {{IDC_CALOPT_HOURS_DAY_SPIN, 24},
                 {IDC_CALOPT_HOURS_WEEK_SPIN, 168},
                 {IDC_CALOPT_DAYS_MONTH_SPIN, 100}};
    for (const auto& spin : spins)
        if (auto* pSpin = static_cast<CSpinButtonCtrl*>(GetDlgItem(spin.spin)))
            pSpin->SetRange32(0, spin.high);
    SetDlgItemText(IDC_CALOPT_HOURS_DAY, FormatHours(m_nMinutesPerDay, m_strDecimal));
    SetDlgItemText(IDC_CALOPT_HOURS_WEEK, FormatHours(m_nMinutesPerWeek, m_strDecimal));
    SetDlgItemInt(IDC_CALOPT_DAYS_MONTH, static_cast<UINT>(m_nDaysPerMonth), TRUE);
    return TRUE;
}

bool CCalendarOptionsDlg::Validate()
{
    CString text;
    for (const Field& field : {kDayField, kWeek, kMonth}) {
        GetDlgItemText(field.edit, text);
        // Days are whole numbers and hours are not, so "20,5" counts as 20 in the month box but as
        // 20.5 in the others.
        const double value = field.edit == kMonth.edit ? std::strtol(text, nullptr, 10)
                                                       : ParseHours(text, m_strDecimal);
        if (value >= field.low && value <= field.high)
            continue;
        if (auto* pEdit = static_cast<CEdit*>(GetDlgItem(field.edit))) {
            pEdit->SetFocus();
            pEdit->SetSel(0, -1);
        }
        AfxMessageBox(LoadCalendarText(IDS_CALOPT_INVALID));
        return false;
    }
    return true;
}

// Handles the three values independently: one that is out of range is skipped without stopping the
// rest. The member changes together with the stored value, so both hold the same number
// afterwards.
void CCalendarOptionsDlg::Commit()
{
    CWinApp* pApp = AfxGetApp();
    BOOL bTranslated = FALSE;
    const int nDays = static_cast<int>(GetDlgItemInt(IDC_CALOPT_DAYS_MONTH, &bTranslated, TRUE));
    // bTranslated tells a typed 0 from text that is no number, since GetDlgItemInt returns 0 for
    // both.
    if (bTranslated && nDays >= 0 && nDays <= 100) {
        m_nDaysPerMonth = nDays;
        if (m_pProject)
            m_pProject->SetWorkingDaysPerMonth(nDays);
        else
            pApp->WriteProfileInt(kCalendarSection, "WorkingDaysPerMonth", nDays);
    }
    CString text;
    GetDlgItemText(IDC_CALOPT_HOURS_DAY, text);
    const double day = ParseHours(text, m_strDecimal);
    if (day >= 0 && day <= 24) {
        m_nMinutesPerDay = HoursToMinutes(day);
        if (m_pProject)
            m_pProject->SetWorkingTimePerDay(m_nMinutesPerDay);
        else
            pApp->WriteProfileInt(kCalendarSection, "WorkingTimePerDay", m_nMinutesPerDay);
    }
    GetDlgItemText(IDC_CALOPT_HOURS_WEEK, text);
    const double week = ParseHours(text, m_strDecimal);
    if (week >= 0 && week <= 168) {
        m_nMinutesPerWeek = HoursToMinutes(week);
        if (m_pProject)
            m_pProject->SetWorkingTimePerWeek(m_nMinutesPerWeek);
        else
            pApp->WriteProfileInt(kCalendarSection, "WorkingTimePerWeek", m_nMinutesPerWeek);
    }
}

// Commit reports nothing back, so a skipped value does not keep the dialog open.
void CCalendarOptionsDlg::OnOK()
{
    Commit();
    EndDialog(IDOK);
}

// Runs while the spin's step is still pending. With "7,50" in the edit, atoi gives 7 and a step up
// leads to 8; the zero result set by the callers lets the step go ahead.
void CCalendarOptionsDlg::SyncSpin(UINT nSpin, UINT nEdit)
{
    CString text;
    GetDlgItemText(nEdit, text);
    if (auto* pSpin = static_cast<CSpinButtonCtrl*>(GetDlgItem(nSpin)))
        pSpin->SetPos32(std::atoi(text));
}

void CCalendarOptionsDlg::OnDeltaPosDay(NMHDR*, LRESULT* pResult)
{
    SyncSpin(IDC_CALOPT_HOURS_DAY_SPIN, IDC_CALOPT_HOURS_DAY);
    *pResult = 0;
}

void CCalendarOptionsDlg::OnDeltaPosWeek(NMHDR*, LRESULT* pResult)
{
    SyncSpin(IDC_CALOPT_HOURS_WEEK_SPIN, IDC_CALOPT_HOURS_WEEK);
    *pResult = 0;
}

void CCalendarOptionsDlg::OnCalendar()
{
    // A null project puts the calendar dialog into its default mode, matching what this dialog is
    // editing.
    CCalendarDlg dialog(m_pProject, this);
    dialog.DoModal();
}
