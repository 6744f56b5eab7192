#pragma once

// The picker of day-counted maps: a day number and the time of day.

#include "app/PickerBaseDialog.h"
#include "editing/EditReturn.h"
#include "tasks/TimePickDialog.h"

class CDailyTimePicker : public CPickerBaseDialog
{
public:
    explicit CDailyTimePicker(CWnd* pParent = nullptr, int nLeft = -1, int nTop = -1);

    /// `nFormat`: -1 none, 0 day, 1 hour, 2 minute, 3 second.
    void SetTime(double dValue, int nFormat, bool bEnd);
    void SetLimits(double dLower, double dUpper);
    /// Day, week, month, year; true where an end time does not include the period.
    void SetEndTimeDefinitions(const bool flags[4]);
    bool Validate();
    void UpdateControls();
    void Reset();

    CString m_strDay;
    CString m_strHours;
    CString m_strMinutes;
    CString m_strSeconds;
    double m_dValue = 0;
    double m_dLower = 0;
    double m_dUpper = 1e15;
    int m_nFormat = -1;
    bool m_bEnd = false;
    bool m_bEndDayOut = false;
    bool m_bEndWeekOut = false;
    bool m_bEndMonthOut = false;
    bool m_bEndYearOut = true;
    CTimePickDialog m_timePick;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    virtual void ShowInvalid();
    afx_msg LRESULT OnDayTyped(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTimeChange(WPARAM wParam, LPARAM lParam);
    afx_msg void OnReset();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    CEditReturn m_editDay;
    CBrush m_brBackground;
    bool m_bUpdating = false;
};
