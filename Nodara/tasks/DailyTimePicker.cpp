#include "tasks/DailyTimePicker.h"

#include "res/TasksRes.h"

#include <NdBase/TimeDaily.h>

#include <cstdlib>

namespace {

constexpr double kDailyPickerDay = 86400;

CString DailyPickerWithoutSeparators(CString text)
{
    const CString separator = CTimeBase::GetThousandSeperator();
    if (!separator.IsEmpty())
        text.Replace(separator, "");
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CDailyTimePicker, CPickerBaseDialog)
ON_MESSAGE(WM_NODARA_EDIT_TYPED, OnDayTyped)
ON_MESSAGE(WM_NODARA_EDIT_COMMIT, OnDayTyped)
ON_MESSAGE(WM_TIMECHANGE, OnTimeChange)
ON_BN_CLICKED(IDC_PICKER_DAY_RESET, OnReset)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDailyTimePicker::CDailyTimePicker(CWnd* pParent, int nLeft, int nTop)
    : CPickerBaseDialog(IDD_DAILY_TIME_PICKER, pParent)
{
    m_nX = nLeft;
    m_nY = nTop;
}

void CDailyTimePicker::SetLimits(double dLower, double dUpper)
{
    m_dLower = dLower;
    m_dUpper = dUpper;
}

void CDailyTimePicker::SetEndTimeDefinitions(const bool flags[4])
{
    m_bEndDayOut = flags[0];
    m_bEndWeekOut = flags[1];
    m_bEndMonthOut = flags[2];
    m_bEndYearOut = flags[3];
}

void CDailyTimePicker::SetTime(double dValue, int nFormat, bool bEnd)
{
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
    CPickerBaseDialog::OnInitDialog();
    m_brBackground.CreateSolidBrush(RGB(255, 255, 255));
    m_editDay.SubclassDlgItem(IDC_PICKER_DAY, this);
    m_timePick.Create(this, GetDlgItem(IDC_PICKER_TIME_PLACE));
    // Creating the time of day moves the focus, and the day field, still empty, commits its
    // text on the way out: the time given is set again, or an opened day would be lost.
    SetTime(m_dValue, m_nFormat, m_bEnd);
    UpdateControls();
    m_editDay.SetFocus();
    m_editDay.SetSel(0, -1);
    return FALSE;
}

void CDailyTimePicker::UpdateControls()
{
    if (m_strDay.IsEmpty())
        m_strHours = m_strMinutes = m_strSeconds = "";
    if (!GetSafeHwnd())
        return;
    m_bUpdating = true;
    CString shown;
    m_editDay.GetWindowText(shown);
    if (DailyPickerWithoutSeparators(shown) != m_strDay)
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
    if (time.GetTime() < m_dLower || time.GetTime() > m_dUpper) {
        CTimeDaily limit(time.GetTime() < m_dLower ? m_dLower : m_dUpper);
        m_strDay = limit.Format("%D");
        m_strHours.Format("%d", limit.GetHours());
        m_strMinutes = limit.Format("%M");
        m_strSeconds = limit.Format("%S");
        return false;
    }
    CString number;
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
    m_strDay = DailyPickerWithoutSeparators(text);
    UpdateControls();
    return 0;
}

LRESULT CDailyTimePicker::OnTimeChange(WPARAM, LPARAM)
{
    if (m_bUpdating)
        return 0;
    m_strHours = m_timePick.GetHours();
    m_strMinutes = m_timePick.GetMinutes();
    m_strSeconds = m_timePick.GetSeconds();
    UpdateControls();
    return 0;
}

void CDailyTimePicker::Reset()
{
    for (CString* pText : {&m_strSeconds, &m_strMinutes, &m_strHours, &m_strDay}) {
        if (!pText->IsEmpty()) {
            pText->Empty();
            break;
        }
    }
    UpdateControls();
}

void CDailyTimePicker::OnReset()
{
    Reset();
}

void CDailyTimePicker::OnOK()
{
    if (m_timePick.GetSafeHwnd()) {
        m_strHours = m_timePick.GetHours();
        m_strMinutes = m_timePick.GetMinutes();
        m_strSeconds = m_timePick.GetSeconds();
    }
    if (!Validate()) {
        ShowInvalid();
        UpdateControls();
        return;
    }
    m_nFormat = -1;
    for (const CString* pText : {&m_strDay, &m_strHours, &m_strMinutes, &m_strSeconds})
        m_nFormat += pText->IsEmpty() ? 0 : 1;
    m_dValue = CTimeDaily(m_strDay, m_strHours, m_strMinutes, m_strSeconds).GetTime();
    if (m_bEnd && m_nFormat == 0 && !m_bEndDayOut)
        m_dValue += kDailyPickerDay - 1;
    EndDialog(IDOK);
}

void CDailyTimePicker::ShowInvalid()
{
    CString text;
    text.LoadString(IDS_PICKER_INVALID);
    MessageBox(text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CDailyTimePicker::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
    return TRUE;
}

HBRUSH CDailyTimePicker::OnCtlColor(CDC* pDC, CWnd*, UINT)
{
    // Labels and fields sit on the picker's white, as the time of day does.
    pDC->SetBkColor(RGB(255, 255, 255));
    return static_cast<HBRUSH>(m_brBackground.GetSafeHandle());
}
