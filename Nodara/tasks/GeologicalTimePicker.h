#pragma once

// The picker of geological maps: one number of thousand or million years.

#include "app/PickerBaseDialog.h"
#include "editing/EditReturn.h"

class CGeologicalTimePicker : public CPickerBaseDialog
{
public:
    explicit CGeologicalTimePicker(CWnd* pParent = nullptr, int nLeft = -1, int nTop = -1);

    /// `nFormat`: -1 none, 0 a number of years.
    void SetTime(double dValue, int nFormat, bool bEnd);
    void SetLimits(double dLower, double dUpper);
    /// The number as shown: locale separators, up to ten decimals below one.
    static CString FormatNumber(double dNumber);

    double m_dValue = 0;
    int m_nFormat = -1;
    double m_dUnit = 1000;
    double m_dLower = -1e15;
    double m_dUpper = 1e15;
    CString m_strNumber;
    CString m_strThousands;
    CString m_strDecimal;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    virtual void ShowInvalid();
    DECLARE_MESSAGE_MAP()

    void ShowNumber();

    CEditReturn m_editYear;
    CComboBox m_comboUnit;
};
