/*
 * Lets the user pick a day number and a time of day, held as four strings that are converted to
 * and from one value in seconds. SetTime fills the strings, UpdateControls copies them to the
 * controls, and typing in the day field comes back through OnDayTyped. PickedValue turns the
 * strings into a value again and must undo exactly the shift that SetTime applies to end days.
 */
#include "tasks/DailyTimePicker.h"

#include "res/TasksRes.h"

#include <NdBase/TimeDaily.h>

#include <cstdlib>

namespace {

constexpr double kDailyPickerDay = 86400;

} // namespace

BEGIN_MESSAGE_MAP(CDailyTimePicker, CTimeFieldsPicker)
ON_MESSAGE(WM_NODARA_EDIT_TYPED, OnDayTyped)
ON_MESSAGE(WM_NODARA_EDIT_COMMIT, OnDayTyped)
END_MESSAGE_MAP()

CDailyTimePicker::CDailyTimePicker(CWnd* pParent, int nLeft, int nTop)
    : CTimeFieldsPicker(IDD_DAILY_TIME_PICKER, pParent, nLeft, nTop, 1e15)
{}

std::vector<CString*> CDailyTimePicker::Fields()
{
    return {&m_strDay, &m_strHours, &m_strMinutes, &m_strSeconds};
}

void CDailyTimePicker::SetTime(double dValue, int nFormat, bool bEnd)
{
    // The value is kept as given, before the shift below. OnInitDialog passes it through SetTime
    // again, and a shifted value would be moved back a second day.
    m_dValue = dValue;
    m_nFormat = nFormat;
    m_bEnd = bEnd;
    m_strDay = m_strHours = m_strMinutes = m_strSeconds = "";
    if (nFormat == -1)
        return;
    // A stored end is the last second of its day; the day shown is that day.
    if (bEnd && nFormat == 0 && !m_bEndDayOut)
        dValue = dValue + 1 - kDailyPickerDay;
    CTimeDaily time(dValue);
    m_strDay = time.Format("%D");
    if (nFormat >= 1)
        m_strHours.Format("%d", time.GetHours());
    if (nFormat >= 2)
        m_strMinutes = time.Format("%M");
    if (nFormat >= 3)
        m_strSeconds = time.Format("%S");
}

BOOL CDailyTimePicker::OnInitDialog()
{
    CTimeFieldsPicker::OnInitDialog();
    m_editDay.SubclassDlgItem(IDC_PICKER_DAY, this);
    m_timePick.Create(this, GetDlgItem(IDC_PICKER_TIME_PLACE));
    // Creating the time of day moves the focus, and the day field, still empty, commits its
    // text on the way out: the time given is set again, or an opened day would be lost.
    SetTime(m_dValue, m_nFormat, m_bEnd);
    UpdateControls();
    m_editDay.SetFocus();
    m_editDay.SetSel(0, -1);
    // FALSE tells the dialog manager to leave the focus on the day field set here.
    return FALSE;
}

void CDailyTimePicker::UpdateControls()
{
    // A time without a day has no meaning, so clearing the day clears it, even before the window
    // exists.
    if (m_strDay.IsEmpty())
        m_strHours = m_strMinutes = m_strSeconds = "";
    if (!GetSafeHwnd())
        return;
    // SetWindowText can make the edit report a change; the flag makes OnDayTyped ignore it.
    m_bUpdating = true;
    CString shown;
    m_editDay.GetWindowText(shown);
    // Text that already means the same day is left alone, since rewriting it would move the caret
    // while the user types.
    if (WithoutSeparators(shown) != m_strDay)
        m_editDay.SetWindowText(m_strDay);
    if (m_timePick.GetSafeHwnd()) {
        m_timePick.EnableTime(!m_strDay.IsEmpty());
        m_timePick.SetTime(m_strHours, m_strMinutes, m_strSeconds);
    }
    m_bUpdating = false;
}

bool CDailyTimePicker::Validate()
{
    if (m_strDay.IsEmpty())
        return true;
    CTimeDaily time(m_strDay, m_strHours, m_strMinutes, m_strSeconds);
    // A value outside the limits is replaced by the nearer limit in all four strings, and false
    // reports the change.
    if (time.GetTime() < m_dLower || time.GetTime() > m_dUpper) {
        CTimeDaily limit(time.GetTime() < m_dLower ? m_dLower : m_dUpper);
        m_strDay = limit.Format("%D");
        m_strHours.Format("%d", limit.GetHours());
        m_strMinutes = limit.Format("%M");
        m_strSeconds = limit.Format("%S");
        return false;
    }
    CString number;
    // The day must be a plain whole number that prints back unchanged: "12" passes, while "12a"
    // and "007" come back as "12" and "7" and clear everything.
    number.Format("%.0f", std::atof(m_strDay));
    if (number != m_strDay) {
        m_strDay = m_strHours = m_strMinutes = m_strSeconds = "";
        return false;
    }
    return true;
}

LRESULT CDailyTimePicker::OnDayTyped(WPARAM wParam, LPARAM)
{
    if (wParam != IDC_PICKER_DAY || m_bUpdating)
        return 0;
    CString text;
    m_editDay.GetWindowText(text);
    m_strDay = WithoutSeparators(text);
    UpdateControls();
    return 0;
}

double CDailyTimePicker::PickedValue(int nFormat)
{
    double dValue = CTimeDaily(m_strDay, m_strHours, m_strMinutes, m_strSeconds).GetTime();
    // The reverse of SetTime: a day starting at 86400 is returned as 172799, its last second,
    // which SetTime shows as 86400 again.
    if (m_bEnd && nFormat == 0 && !m_bEndDayOut)
        dValue += kDailyPickerDay - 1;
    return dValue;
}
