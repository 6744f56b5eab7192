#pragma once

// The calendar date picker of the date and task-management maps, and in its historic form the
// one of historic maps (5,000,000 BC to 2999, no time of day). Year, month, day and time of day
// are given from the coarsest on; how many are given is the precision of the picked time.

#include "app/PickerBaseDialog.h"
#include "editing/EditReturn.h"
#include "tasks/DayPickWnd.h"
#include "tasks/TimePickDialog.h"

#include <afxcmn.h>
#include <afxctrls.h>

class CDialogTimePickerReal : public CPickerBaseDialog
{
public:
    static constexpr int kMaxYear = 2999;
    static constexpr int kMaxYearBC = 5000000;

    CDialogTimePickerReal(bool bHistoric, CWnd* pParent = nullptr, int nLeft = -1, int nTop = -1);

    /// `nFormat`: -1 none, 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second.
    void SetTime(double dValue, int nFormat, bool bEnd);
    void SetLimits(double dLower, double dUpper);
    /// Day, week, month, year; true where an end time does not include the period.
    void SetEndTimeDefinitions(const bool flags[4]);

    /// The texts checked against the limits: false when they had to be corrected.
    bool Validate();
    void UpdateControls();
    /// Clears the finest given text.
    void Reset();

    CString m_strYear; // without sign; the era holds it in the historic form
    CString m_strMonth;
    CString m_strDay;
    CString m_strHours;
    CString m_strMinutes;
    CString m_strSeconds;
    const bool m_bHistoric;
    int m_nEra = 1; // 1 AD, 0 BC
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
    CDayPickWnd m_dayPick;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    /// Tells that an entry was corrected; a test counts the calls instead.
    virtual void ShowInvalid();
    afx_msg LRESULT OnYearTyped(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDayChosen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTimeChange(WPARAM wParam, LPARAM lParam);
    afx_msg void OnYearDeltaPos(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnMonthChange();
    afx_msg void OnEraChange();
    afx_msg void OnReset();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    int MaxYear() const;
    /// The year with its era's sign.
    CString SignedYear() const;
    /// Rewrites every text from a value.
    void SetTexts(double dValue);
    /// The day, where the month is shorter than it, becomes the month's last day.
    void FitDay();

    CEditReturn m_editYear;
    CSpinButtonCtrl m_spinYear;
    CComboBox m_comboMonth;
    CComboBox m_comboEra;
    CBrush m_brBackground;
    bool m_bUpdating = false;
};
