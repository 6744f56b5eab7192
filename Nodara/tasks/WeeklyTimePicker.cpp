/*
 * Edits a time counted in weeks through strings that run from week to second. SetTime fills the
 * strings, UpdateControls shows them, the handlers write typed and chosen input back, and
 * PickedValue joins them into one number again. UpdateControls keeps a finer field empty while a
 * coarser one is. An end may stand for the last second of its week or day, so SetTime and
 * PickedValue shift it in opposite ways.
 */
#include "tasks/WeeklyTimePicker.h"

#include "res/TasksRes.h"

#include <NdBase/TimeWeekly.h>

#include <cstdlib>

namespace {

constexpr double kWeeklyPickerDay = 86400;
constexpr double kWeeklyPickerWeek = 7 * kWeeklyPickerDay;

} // namespace

BEGIN_MESSAGE_MAP(CWeeklyTimePicker, CTimeFieldsPicker)
ON_MESSAGE(WM_NODARA_EDIT_TYPED, OnWeekTyped)
ON_CBN_SELCHANGE(IDC_PICKER_WEEKDAY, OnWeekdayChange)
END_MESSAGE_MAP()

CWeeklyTimePicker::CWeeklyTimePicker(CWnd* pParent, int nLeft, int nTop)
    : CTimeFieldsPicker(IDD_WEEKLY_TIME_PICKER, pParent, nLeft, nTop, 1e15)
{}

std::vector<CString*> CWeeklyTimePicker::Fields()
{
    return {&m_strWeek, &m_strWeekday, &m_strHours, &m_strMinutes, &m_strSeconds};
}

void CWeeklyTimePicker::SetTime(double dValue, int nFormat, bool bEnd)
{
    m_dValue = dValue;
    m_nFormat = nFormat;
    m_bEnd = bEnd;
    m_strWeek = m_strWeekday = m_strHours = m_strMinutes = m_strSeconds = "";
    if (nFormat == -1)
        return;
    // A stored end is the last second of its week or day; the period shown is that one.
    if (bEnd && nFormat == 0 && !m_bEndWeekOut)
        dValue = dValue + 1 - kWeeklyPickerWeek;
    else if (bEnd && nFormat == 1 && !m_bEndDayOut)
        dValue = dValue + 1 - kWeeklyPickerDay;
    // An end of 604799 with format 0 has normally become 0 here, the first second of its week;
    // m_dValue keeps the stored value.
    CTimeWeekly time(dValue);
    m_strWeek = time.Format("%W");
    if (nFormat >= 1)
        m_strWeekday = time.Format("%D");
    if (nFormat >= 2)
        m_strHours.Format("%d", time.GetHours());
    if (nFormat >= 3)
        m_strMinutes = time.Format("%M");
    if (nFormat >= 4)
        m_strSeconds = time.Format("%S");
}

BOOL CWeeklyTimePicker::OnInitDialog()
{
    CTimeFieldsPicker::OnInitDialog();
    m_editWeek.SubclassDlgItem(IDC_PICKER_WEEK, this);
    m_comboWeekday.SubclassDlgItem(IDC_PICKER_WEEKDAY, this);
    // Added in order, so that the list index is the weekday number kept in m_strWeekday.
    for (int weekday = 0; weekday < 7; ++weekday)
        m_comboWeekday.AddString(CTimeBase::GetWeekdayName(weekday));
    m_timePick.Create(this, GetDlgItem(IDC_PICKER_TIME_PLACE));
    // Validate answers true at once while this is false, so filling the controls cannot change the
    // values through it.
    m_bValidation = false;
    UpdateControls();
    m_bValidation = true;
    m_editWeek.SetFocus();
    m_editWeek.SetSel(0, -1);
    // FALSE because the focus was set here; TRUE would let the dialog choose it.
    return FALSE;
}

void CWeeklyTimePicker::UpdateControls()
{
    // From fine to coarse, an empty field blanks those below it: no weekday means no hours,
    // minutes or seconds.
    if (m_strMinutes.IsEmpty())
        m_strSeconds = "";
    if (m_strHours.IsEmpty())
        m_strMinutes = m_strSeconds = "";
    if (m_strWeekday.IsEmpty())
        m_strHours = m_strMinutes = m_strSeconds = "";
    if (m_strWeek.IsEmpty())
        m_strWeekday = m_strHours = m_strMinutes = m_strSeconds = "";
    if (!GetSafeHwnd())
        return;
    // Filling the controls can send the same notices as typing; the handlers ignore them while
    // this is set.
    m_bUpdating = true;
    CString shown;
    m_editWeek.GetWindowText(shown);
    if (WithoutSeparators(shown) != m_strWeek)
        m_editWeek.SetWindowText(m_strWeek);
    m_comboWeekday.EnableWindow(!m_strWeek.IsEmpty());
    m_comboWeekday.SetCurSel(m_strWeekday.IsEmpty() ? -1 : std::atoi(m_strWeekday));
    if (m_timePick.GetSafeHwnd()) {
        m_timePick.EnableTime(!m_strWeekday.IsEmpty());
        m_timePick.SetTime(m_strHours, m_strMinutes, m_strSeconds);
    }
    m_bUpdating = false;
}

// Changes the strings alone, not the controls; false means they were replaced, by the limit that
// was passed or by blanks. An empty week is measured as week 0 and accepted when that is in range.
bool CWeeklyTimePicker::Validate()
{
    if (!m_bValidation)
        return true;
    CTimeWeekly time(m_strWeek.IsEmpty() ? CString("0") : m_strWeek, m_strWeekday, m_strHours,
                     m_strMinutes, m_strSeconds);
    if (time.GetTime() < m_dLower || time.GetTime() > m_dUpper) {
        CTimeWeekly limit(time.GetTime() < m_dLower ? m_dLower : m_dUpper);
        m_strWeek = limit.Format("%W");
        m_strWeekday = limit.Format("%D");
        m_strHours.Format("%d", limit.GetHours());
        m_strMinutes = limit.Format("%M");
        m_strSeconds = limit.Format("%S");
        return false;
    }
    if (m_strWeek.IsEmpty())
        return true;
    CString number;
    // Only a whole number written plainly survives the round trip: 12 does, while 1.5, 007 and abc
    // are cleared.
    number.Format("%.0f", std::atof(m_strWeek));
    if (number != m_strWeek) {
        m_strWeek = m_strWeekday = m_strHours = m_strMinutes = m_strSeconds = "";
        return false;
    }
    return true;
}

LRESULT CWeeklyTimePicker::OnWeekTyped(WPARAM wParam, LPARAM)
{
    if (wParam != IDC_PICKER_WEEK || m_bUpdating)
        return 0;
    CString text;
    m_editWeek.GetWindowText(text);
    m_strWeek = WithoutSeparators(text);
    UpdateControls();
    return 0;
}

void CWeeklyTimePicker::OnWeekdayChange()
{
    if (m_bUpdating)
        return;
    const int selection = m_comboWeekday.GetCurSel();
    if (selection < 0)
        m_strWeekday.Empty();
    else
        m_strWeekday.Format("%d", selection);
    UpdateControls();
}

void CWeeklyTimePicker::TimeOfDayTaken()
{
    if (!Validate())
        ShowInvalid();
}

// Undoes the shift of SetTime: week 0 as an end gives 0 + 604800 - 1 = 604799, unless
// m_bEndWeekOut is set.
double CWeeklyTimePicker::PickedValue(int nFormat)
{
    double dValue =
        CTimeWeekly(m_strWeek, m_strWeekday, m_strHours, m_strMinutes, m_strSeconds).GetTime();
    if (m_bEnd && nFormat == 0 && !m_bEndWeekOut)
        dValue += kWeeklyPickerWeek - 1;
    else if (m_bEnd && nFormat == 1 && !m_bEndDayOut)
        dValue += kWeeklyPickerDay - 1;
    return dValue;
}
