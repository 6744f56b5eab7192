#pragma once

// The picker of day-counted maps: a day number and the time of day.

#include "editing/EditReturn.h"
#include "tasks/TimeFieldsPicker.h"

class CDailyTimePicker : public CTimeFieldsPicker
{
public:
    explicit CDailyTimePicker(CWnd* pParent = nullptr, int nLeft = -1, int nTop = -1);

    /// `nFormat`: -1 none, 0 day, 1 hour, 2 minute, 3 second.
    void SetTime(double dValue, int nFormat, bool bEnd);
    bool Validate() override;
    void UpdateControls() override;

    CString m_strDay;

protected:
    BOOL OnInitDialog() override;
    afx_msg LRESULT OnDayTyped(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    std::vector<CString*> Fields() override;
    double PickedValue(int nFormat) override;

    CEditReturn m_editDay;
};
