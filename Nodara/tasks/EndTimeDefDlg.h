#pragma once

// Whether an end time given as a year, month, week or day reaches to the end of that period.

#include <winext/NewIconButton.h>

#include <afxwin.h>

class CEndTimeDefDlg : public CDialog
{
public:
    static constexpr DWORD kHelpContext = 24;

    explicit CEndTimeDefDlg(CWnd* pParent = nullptr);

    // True: an end time of that precision is not included, it stays at the period's start.
    bool m_bDayOut = false;
    bool m_bWeekOut = false;
    bool m_bMonthOut = false;
    bool m_bYearOut = true;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

    CNewIconButton m_helpButton{CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT};
};
