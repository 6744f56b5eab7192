#pragma once

// What the date, day and week pickers share: fields given from the coarsest on, the
// time-of-day child, the limits, the end-time definitions, Reset and OK.

#include "app/PickerBaseDialog.h"
#include "tasks/TimePickDialog.h"

#include <vector>

class CTimeFieldsPicker : public CPickerBaseDialog
{
public:
    void SetLimits(double dLower, double dUpper);
    /// Day, week, month, year; true where an end time does not include the period.
    void SetEndTimeDefinitions(const bool flags[4]);

    /// The texts checked against the limits: false when they had to be corrected.
    virtual bool Validate() = 0;
    virtual void UpdateControls() = 0;
    /// Clears the finest given text.
    void Reset();

    CString m_strHours; // 24-hour clock
    CString m_strMinutes;
    CString m_strSeconds;
    double m_dValue = 0;
    double m_dLower = 0;
    double m_dUpper;
    int m_nFormat = -1;
    bool m_bEnd = false;
    bool m_bEndDayOut = false;
    bool m_bEndWeekOut = false;
    bool m_bEndMonthOut = false;
    bool m_bEndYearOut = true;
    CTimePickDialog m_timePick;

protected:
    CTimeFieldsPicker(UINT nIDTemplate, CWnd* pParent, int nLeft, int nTop, double dUpper);

    BOOL OnInitDialog() override;
    void OnOK() override;
    /// Tells that an entry was corrected; a test counts the calls instead.
    virtual void ShowInvalid();
    afx_msg LRESULT OnTimeChange(WPARAM wParam, LPARAM lParam);
    afx_msg void OnReset();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    /// The field texts, the coarsest first; how many are given is the precision.
    virtual std::vector<CString*> Fields() = 0;
    /// The value of the texts at precision `nFormat` (0 or more), an end time moved to the last
    /// second of its period where the end-time definitions include that period.
    virtual double PickedValue(int nFormat) = 0;
    /// Reads into the texts what OK takes from the controls; the time of day unless overridden.
    virtual void TakeEntry();
    /// After the time of day changed.
    virtual void TimeOfDayTaken() {}

    void TakeTimeOfDay();
    /// The text without the locale's thousands separators.
    static CString WithoutSeparators(CString text);

    CBrush m_brBackground;
    bool m_bUpdating = false;
};
