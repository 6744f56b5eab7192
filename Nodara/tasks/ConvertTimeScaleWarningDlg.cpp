/*
 * Shows the warning template it is given and keeps the template's id, because the help button
 * picks its topic from it. HelpContext is static and needs no window; the three conversions to a
 * project, task list or tasks share one topic, and an unlisted template gets the default one.
 */
#include "tasks/ConvertTimeScaleWarningDlg.h"

#include "res/TasksRes.h"

BEGIN_MESSAGE_MAP(CConvertTimeScaleWarningDlg, CDialog)
ON_BN_CLICKED(IDC_WARN_HELP, OnHelpButton)
END_MESSAGE_MAP()

CConvertTimeScaleWarningDlg::CConvertTimeScaleWarningDlg(UINT nTemplate, CWnd* pParent)
    : CDialog(nTemplate, pParent)
    , m_nTemplate(nTemplate)
{}

BOOL CConvertTimeScaleWarningDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_helpButton.SubclassDlgItem(IDC_WARN_HELP, this);
    return TRUE;
}

DWORD CConvertTimeScaleWarningDlg::HelpContext(UINT nTemplate)
{
    switch (nTemplate) {
    case IDD_WARN_GANTT:
        return 36;
    case IDD_WARN_TO_PROJECT:
    case IDD_WARN_TO_TASK_LIST:
    case IDD_WARN_TO_TASKS:
        return 15;
    case IDD_WARN_TO_TIMELINE:
        return 24;
    default:
        return 7;
    }
}

void CConvertTimeScaleWarningDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(HelpContext(m_nTemplate));
}
