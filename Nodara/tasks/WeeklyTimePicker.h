#pragma once

// The picker of week-counted maps: a week number, a weekday and the time of day.

#include "editing/EditReturn.h"
#include "tasks/TimeFieldsPicker.h"

class CWeeklyTimePicker : public CTimeFieldsPicker
{
public:
    explicit CWeeklyTimePicker(CWnd* pParent = nullptr, int nLeft = -1, int nTop = -1);

    /// `nFormat`: -1 none, 0 week, 1 weekday, 2 hour, 3 minute, 4 second.
    void SetTime(double dValue, int nFormat, bool bEnd);
    bool Validate() override;
    void UpdateControls() override;

    CString m_strWeek;
    CString m_strWeekday; // 0 Monday to 6
    bool m_bValidation = true;

protected:
    BOOL OnInitDialog() override;
    afx_msg LRESULT OnWeekTyped(WPARAM wParam, LPARAM lParam);
    afx_msg void OnWeekdayChange();
    DECLARE_MESSAGE_MAP()

    std::vector<CString*> Fields() override;
    double PickedValue(int nFormat) override;
    /// A time of day past a limit is refused as it is typed.
    void TimeOfDayTaken() override;

    CEditReturn m_editWeek;
    CComboBox m_comboWeekday;
};
