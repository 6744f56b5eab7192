/*
 * Keeps the picked date as separate texts for year, month, day and time of day, where an empty
 * text means that part is not given. SetTime and SetTexts fill the texts from a time value;
 * Validate and PickedValue build a time from them again. The control handlers change the texts,
 * bring them into range and call UpdateControls, which writes them back to the controls under
 * m_bUpdating so that its own changes are not taken for input. The historic form holds the year
 * unsigned, with its sign in m_nEra.
 */
#include "tasks/DialogTimePickerReal.h"

#include "res/TasksRes.h"

#include <NdBase/TimeStd.h>

#include <cmath>
#include <cstdlib>

namespace {

// Rounds to a whole number and writes no exponent, so 5000000 gives "5000000"; Validate compares
// the typed year with this form.
CString DialogTimePickerNumber(double value)
{
    CString text;
    text.Format("%.0f", value);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialogTimePickerReal, CTimeFieldsPicker)
ON_MESSAGE(WM_NODARA_EDIT_TYPED, OnYearTyped)
ON_MESSAGE(WM_DAYPICK_CHOSEN, OnDayChosen)
ON_NOTIFY(UDN_DELTAPOS, IDC_PICKER_YEAR_SPIN, OnYearDeltaPos)
ON_CBN_SELCHANGE(IDC_PICKER_MONTH, OnMonthChange)
ON_CBN_SELCHANGE(IDC_PICKER_ERA, OnEraChange)
ON_WM_PAINT()
END_MESSAGE_MAP()

CDialogTimePickerReal::CDialogTimePickerReal(bool bHistoric, CWnd* pParent, int nLeft, int nTop)
    : CTimeFieldsPicker(bHistoric ? IDD_HISTORIC_TIME_PICKER : IDD_DATE_TIME_PICKER, pParent, nLeft,
                        nTop, CTimeStd::kStdMaximum)
    , m_bHistoric(bHistoric)
{}

std::vector<CString*> CDialogTimePickerReal::Fields()
{
    return {&m_strYear, &m_strMonth, &m_strDay, &m_strHours, &m_strMinutes, &m_strSeconds};
}

// Only the parts that nFormat covers are filled: format 1 for 15 March 2024 gives "2024" and "3"
// and leaves day and time empty. In the historic form year -44 becomes era 0 and "44". The
// controls change only with UpdateControls.
void CDialogTimePickerReal::SetTime(double dValue, int nFormat, bool bEnd)
{
    m_bEnd = bEnd;
    m_dValue = dValue;
    m_nFormat = nFormat;
    m_strYear = m_strMonth = m_strDay = m_strHours = m_strMinutes = m_strSeconds = "";
    if (nFormat == -1)
        return;
    CTimeStd time(dValue);
    m_strYear.Format("%d", time.GetYear());
    if (m_bHistoric) {
        m_nEra = m_strYear.Left(1) == "-" ? 0 : 1;
        if (m_nEra == 0)
            m_strYear = m_strYear.Mid(1);
    }
    CString* finer[] = {&m_strMonth, &m_strDay, &m_strHours, &m_strMinutes, &m_strSeconds};
    const int values[] = {time.GetMonth(), time.GetDayOfMonth(), time.GetHour(), time.GetMinute(),
                          time.GetSecond()};
    for (int i = 0; i < nFormat && i < 5; ++i)
        finer[i]->Format("%d", values[i]);
}

void CDialogTimePickerReal::DoDataExchange(CDataExchange* pDX)
{
    CTimeFieldsPicker::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PICKER_YEAR, m_editYear);
    DDX_Control(pDX, IDC_PICKER_YEAR_SPIN, m_spinYear);
    DDX_Control(pDX, IDC_PICKER_MONTH, m_comboMonth);
    if (m_bHistoric)
        DDX_Control(pDX, IDC_PICKER_ERA, m_comboEra);
}

BOOL CDialogTimePickerReal::OnInitDialog()
{
    CTimeFieldsPicker::OnInitDialog();
    for (int month = 0; month < 12; ++month)
        m_comboMonth.AddString(CTimeBase::GetMonthName(month));
    m_dayPick.Create(this, GetDlgItem(IDC_PICKER_DAY_GRID), IDC_PICKER_DAY_GRID);
    m_spinYear.SetRange32(1, 3000);
    if (m_bHistoric) {
        // BC has to come first, as the list index is used directly as m_nEra.
        m_comboEra.AddString(CTimeStd::GetBC());
        m_comboEra.AddString(CTimeStd::GetAD());
    } else {
        m_timePick.Create(this, GetDlgItem(IDC_PICKER_TIME_PLACE));
    }
    UpdateControls();
    // UpdateControls has put the year in the field by now, so it can be selected whole. FALSE
    // keeps the dialog manager from setting the focus itself.
    m_editYear.SetFocus();
    m_editYear.SetSel(0, -1);
    return FALSE;
}

int CDialogTimePickerReal::MaxYear() const
{
    return m_bHistoric && m_nEra == 0 ? kMaxYearBC : kMaxYear;
}

CString CDialogTimePickerReal::SignedYear() const
{
    if (m_bHistoric && m_nEra == 0 && !m_strYear.IsEmpty())
        return "-" + m_strYear;
    return m_strYear;
}

void CDialogTimePickerReal::SetTexts(double dValue)
{
    CTimeStd time(dValue);
    int year = time.GetYear();
    if (m_bHistoric) {
        m_nEra = year < 0 ? 0 : 1;
        year = std::abs(year);
    }
    m_strYear.Format("%d", year);
    m_strMonth.Format("%d", time.GetMonth());
    m_strDay.Format("%d", time.GetDayOfMonth());
    if (m_bHistoric)
        return;
    m_strHours.Format("%d", time.GetHour());
    m_strMinutes.Format("%d", time.GetMinute());
    m_strSeconds.Format("%d", time.GetSecond());
}

bool CDialogTimePickerReal::Validate()
{
    if (m_strYear.IsEmpty())
        return true; // no time at all
    CTimeStd time(SignedYear(), m_strMonth, m_strDay, m_strHours, m_strMinutes, m_strSeconds);
    const double value = time.GetTime();
    // An entry out of range is replaced by the bound it passed. The texts are cleared first
    // because SetTexts leaves the time of day untouched in the historic form.
    if (value > m_dUpper || value < m_dLower) {
        m_strYear = m_strMonth = m_strDay = m_strHours = m_strMinutes = m_strSeconds = "";
        m_dValue = value > m_dUpper ? m_dUpper : m_dLower;
        SetTexts(m_dValue);
        return false;
    }
    // A year that does not come back unchanged from its number is refused: "007" would return as
    // "7" and "12a" as "12".
    if (m_strYear != DialogTimePickerNumber(std::atof(m_strYear))) {
        m_strYear = m_strMonth = m_strDay = m_strHours = m_strMinutes = m_strSeconds = "";
        return false;
    }
    return true;
}

void CDialogTimePickerReal::FitDay()
{
    if (m_strMonth.IsEmpty() || m_strDay.IsEmpty())
        return;
    // Without this, 31 January turned into February would be read as a day of March.
    const int days = CTimeStd::GetDaysInMonth(std::atof(SignedYear()), std::atoi(m_strMonth));
    // Day 31 with April chosen becomes 30.
    if (days > 0 && std::atoi(m_strDay) > days)
        m_strDay.Format("%d", days);
}

void CDialogTimePickerReal::UpdateControls()
{
    if (m_bHistoric)
        m_strHours = m_strMinutes = m_strSeconds = "";
    if (!GetSafeHwnd())
        return;
    m_bUpdating = true;
    CString shown;
    m_editYear.GetWindowText(shown);
    // Setting the text would move the caret, so a field that already holds this year is left alone
    // while the user types.
    if (WithoutSeparators(shown) != m_strYear)
        m_editYear.SetWindowText(m_strYear);
    if (m_bHistoric)
        m_comboEra.SetCurSel(m_nEra);
    m_comboMonth.SetCurSel(m_strMonth.IsEmpty() ? -1 : std::atoi(m_strMonth) - 1);
    // A part can be chosen only once the coarser one is given: the month needs a year, the day
    // grid a month, the time a day.
    m_comboMonth.EnableWindow(!m_strYear.IsEmpty());
    if (!m_strMonth.IsEmpty()) {
        const double year = std::atof(SignedYear());
        const int month = std::atoi(m_strMonth);
        const int previous = month == 1 ? CTimeStd::GetDaysInMonth(year - 1, 12)
                                        : CTimeStd::GetDaysInMonth(year, month - 1);
        const int day = m_strDay.IsEmpty() ? -1 : std::atoi(m_strDay);
        m_dayPick.SetMonth(CTimeStd::GetDaysInMonth(year, month), previous,
                           CTimeStd::CalculateWeekday(year, month, day > 0 ? day : 1), day,
                           !m_bHistoric);
    } else {
        // Without a month the grid shows 31 days with the 1st on a Tuesday and none selected, and
        // it is disabled just below.
        m_dayPick.SetMonth(31, 31, 1, -1, false);
    }
    m_dayPick.EnableWindow(!m_strMonth.IsEmpty());
    if (m_timePick.GetSafeHwnd()) {
        m_timePick.EnableTime(!m_strDay.IsEmpty());
        m_timePick.SetTime(m_strHours, m_strMinutes, m_strSeconds);
    }
    m_bUpdating = false;
    Invalidate();
}

LRESULT CDialogTimePickerReal::OnYearTyped(WPARAM wParam, LPARAM)
{
    if (wParam != IDC_PICKER_YEAR || m_bUpdating)
        return 0;
    CString text;
    m_editYear.GetWindowText(text);
    m_strYear = WithoutSeparators(text);
    if (std::atof(m_strYear) > MaxYear()) {
        Validate();
        ShowInvalid();
    }
    // Without a year the finer parts mean nothing, so they go too. An entry of 0 becomes 1, as
    // there is no year 0.
    if (m_strYear.IsEmpty())
        m_strMonth = m_strDay = m_strHours = m_strMinutes = m_strSeconds = "";
    else if (std::atof(m_strYear) <= 0)
        m_strYear = "1";
    FitDay();
    UpdateControls();
    return 0;
}

void CDialogTimePickerReal::OnYearDeltaPos(NMHDR* pNotify, LRESULT* pResult)
{
    const auto* pUpDown = reinterpret_cast<NMUPDOWN*>(pNotify);
    // An empty field counts as 0, so a step of 1 gives year 1. Stepping down from 1 stays at 1 and
    // does not change the era.
    const double year = std::atof(m_strYear) + pUpDown->iDelta;
    m_strYear = DialogTimePickerNumber(year);
    if (year > MaxYear() || year <= 0) {
        if (year <= 0)
            m_strYear = "1";
        Validate();
        ShowInvalid();
    }
    FitDay();
    UpdateControls();
    *pResult = 0;
}

void CDialogTimePickerReal::OnMonthChange()
{
    if (m_bUpdating)
        return;
    const int selection = m_comboMonth.GetCurSel();
    if (selection < 0)
        return;
    m_strMonth.Format("%d", selection + 1);
    FitDay();
    UpdateControls();
}

LRESULT CDialogTimePickerReal::OnDayChosen(WPARAM wParam, LPARAM lParam)
{
    int month = std::atoi(m_strMonth);
    double year = std::atof(SignedYear());
    // The month is stepped only when lParam matches, 0x2000 for the month before or 0x4000 for the
    // one after. Day 31 of the month before January 2024 thus gives 31 December 2023.
    if (lParam == (CDayPickWnd::PreviousMonth & ~CDayPickWnd::OtherMonth) && --month < 1) {
        month = 12;
        year = year == 1 ? -1 : year - 1; // there is no year 0
    } else if (lParam == (CDayPickWnd::NextMonth & ~CDayPickWnd::OtherMonth) && ++month > 12) {
        month = 1;
        year = year == -1 ? 1 : year + 1;
    }
    // The calendar form has no BC: from January of year 1, a day of the month before is ignored.
    // The texts are written only below, so they are still unchanged here.
    if (year < 0 && !m_bHistoric)
        return 0;
    m_strYear = DialogTimePickerNumber(std::fabs(year));
    if (m_bHistoric)
        m_nEra = year < 0 ? 0 : 1;
    m_strMonth.Format("%d", month);
    m_strDay.Format("%d", static_cast<int>(wParam));
    UpdateControls();
    return 0;
}

void CDialogTimePickerReal::OnEraChange()
{
    if (m_bUpdating)
        return;
    const int selection = m_comboEra.GetCurSel();
    if (selection < 0)
        return;
    m_nEra = selection;
    // Year 10000 is within the limit for BC but not for AD, so a change of era can put a valid
    // year out of range.
    if (std::atof(m_strYear) > MaxYear() && !Validate())
        ShowInvalid();
    UpdateControls();
}

void CDialogTimePickerReal::TakeEntry()
{
    if (m_bHistoric)
        m_strHours = m_strMinutes = m_strSeconds = "";
    else
        CTimeFieldsPicker::TakeEntry();
    if (m_editYear.GetSafeHwnd()) {
        CString text;
        m_editYear.GetWindowText(text);
        m_strYear = WithoutSeparators(text);
    }
}

double CDialogTimePickerReal::PickedValue(int nFormat)
{
    CTimeStd time(SignedYear(), m_strMonth, m_strDay, m_strHours, m_strMinutes, m_strSeconds);
    // An end given as a whole year, month or day is moved to its close: one unit is added and 1
    // taken off the value. Finer precisions, and units whose "Out" flag is set, keep the value as
    // it is.
    if (m_bEnd) {
        const char* unit = nullptr;
        if (nFormat == 0 && !m_bEndYearOut)
            unit = "%Y";
        else if (nFormat == 1 && !m_bEndMonthOut)
            unit = "%m";
        else if (nFormat == 2 && !m_bEndDayOut)
            unit = "%d";
        if (unit) {
            time.Add(1, unit);
            time.SetTime(time.GetTime() - 1);
        }
    }
    return time.GetTime();
}

void CDialogTimePickerReal::OnPaint()
{
    // CPaintDC also validates the update region; without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
}
