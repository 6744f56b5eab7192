#pragma once

// The calendar date picker of the date and task-management maps, and in its historic form the
// one of historic maps (5,000,000 BC to 2999, no time of day). Year, month, day and time of day
// are given from the coarsest on; how many are given is the precision of the picked time.

#include "editing/EditReturn.h"
#include "tasks/DayPickWnd.h"
#include "tasks/TimeFieldsPicker.h"

#include <afxcmn.h>
#include <afxctrls.h>

class CDialogTimePickerReal : public CTimeFieldsPicker
{
public:
    static constexpr int kMaxYear = 2999;
    static constexpr int kMaxYearBC = 5000000;

    CDialogTimePickerReal(bool bHistoric, CWnd* pParent = nullptr, int nLeft = -1, int nTop = -1);

    /// `nFormat`: -1 none, 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second.
    void SetTime(double dValue, int nFormat, bool bEnd);
    bool Validate() override;
    void UpdateControls() override;

    CString m_strYear; // without sign; the era holds it in the historic form
    CString m_strMonth;
    CString m_strDay;
    const bool m_bHistoric;
    int m_nEra = 1; // 1 AD, 0 BC

    CDayPickWnd m_dayPick;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg LRESULT OnYearTyped(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDayChosen(WPARAM wParam, LPARAM lParam);
    afx_msg void OnYearDeltaPos(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnMonthChange();
    afx_msg void OnEraChange();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    std::vector<CString*> Fields() override;
    double PickedValue(int nFormat) override;
    /// The historic form has no time of day; the year is read as it stands in its field.
    void TakeEntry() override;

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
};
