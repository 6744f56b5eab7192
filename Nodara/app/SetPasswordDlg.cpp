/*
 * Asks for a password twice and ends with IDOK only when both entries match. Data exchange carries
 * the first entry into m_strPassword, while the confirmation is read straight from its control.
 */
#include "app/SetPasswordDlg.h"

#include "document/IDocumentApp.h"
#include "res/DocumentRes.h"

BEGIN_MESSAGE_MAP(CSetPasswordDlg, CDialog)
ON_BN_CLICKED(IDC_SETPASSWORD_HELP, OnHelpButton)
END_MESSAGE_MAP()

CSetPasswordDlg::CSetPasswordDlg(CWnd* pParent)
    : CDialog(IDD_SET_PASSWORD, pParent)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

void CSetPasswordDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETPASSWORD_HELP, m_helpButton);
    DDX_Text(pDX, IDC_SETPASSWORD_EDIT, m_strPassword);
}

void CSetPasswordDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CString confirmation;
    GetDlgItemText(IDC_SETPASSWORD_CONFIRM, confirmation);
    // The comparison is case-sensitive, and two empty fields match.
    if (confirmation != m_strPassword) {
        const CString text = LoadDocumentString(IDS_DOC_PASSWORD_CONFIRM);
        CString caption = AfxGetAppName() ? CString(AfxGetAppName()) : CString();
        MessageBox(text, caption, MB_OK);
        // m_strPassword already holds the rejected entry at this point, so a caller may use it
        // only after IDOK.
        SetDlgItemText(IDC_SETPASSWORD_EDIT, "");
        SetDlgItemText(IDC_SETPASSWORD_CONFIRM, "");
        return;
    }
    EndDialog(IDOK);
}

void CSetPasswordDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(76);
}
