/*
 * Asks for year, month, week and day whether an end time takes in that period, with one pair of
 * buttons for each. The caller sets the four flags before the dialog runs; OnInitDialog turns them
 * into checks and OnOK turns the checks back into flags. A cancel therefore leaves the flags as
 * they were.
 */
#include "tasks/EndTimeDefDlg.h"

#include "res/TasksRes.h"

BEGIN_MESSAGE_MAP(CEndTimeDefDlg, CDialog)
ON_BN_CLICKED(IDC_ENDDEF_HELP, OnHelpButton)
END_MESSAGE_MAP()

CEndTimeDefDlg::CEndTimeDefDlg(CWnd* pParent)
    : CDialog(IDD_END_TIME_DEFS, pParent)
{}

BOOL CEndTimeDefDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_helpButton.SubclassDlgItem(IDC_ENDDEF_HELP, this);
    const struct
    {
        bool bOut;
        int nIn;
        int nOut;
    } periods[] = {{m_bYearOut, IDC_ENDDEF_YEAR_IN, IDC_ENDDEF_YEAR_OUT},
                   {m_bMonthOut, IDC_ENDDEF_MONTH_IN, IDC_ENDDEF_MONTH_OUT},
                   {m_bWeekOut, IDC_ENDDEF_WEEK_IN, IDC_ENDDEF_WEEK_OUT},
                   {m_bDayOut, IDC_ENDDEF_DAY_IN, IDC_ENDDEF_DAY_OUT}};
    // The ids of one period are not next to each other, so each button is set on its own.
    for (const auto& period : periods) {
        CheckDlgButton(period.nIn, period.bOut ? BST_UNCHECKED : BST_CHECKED);
        CheckDlgButton(period.nOut, period.bOut ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

void CEndTimeDefDlg::OnOK()
{
    // Only the "in" button of a pair is read, so a period with neither button checked counts as
    // out.
    m_bYearOut = IsDlgButtonChecked(IDC_ENDDEF_YEAR_IN) != BST_CHECKED;
    m_bMonthOut = IsDlgButtonChecked(IDC_ENDDEF_MONTH_IN) != BST_CHECKED;
    m_bWeekOut = IsDlgButtonChecked(IDC_ENDDEF_WEEK_IN) != BST_CHECKED;
    m_bDayOut = IsDlgButtonChecked(IDC_ENDDEF_DAY_IN) != BST_CHECKED;
    CDialog::OnOK();
}

void CEndTimeDefDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(kHelpContext);
}
