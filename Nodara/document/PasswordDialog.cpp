/*
 * Names the map in a password prompt; OK runs the data exchange, which leaves the typed text in
 * `m_strPassword`.
 */
#include "document/PasswordDialog.h"

#include "res/DocumentRes.h"

CPasswordDialog::CPasswordDialog(CWnd* pParent)
    : CDialog(IDD_PASSWORD, pParent)
{}

BOOL CPasswordDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PASSWORD_DOCNAME, m_strDocumentName);
    return TRUE;
}

void CPasswordDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PASSWORD_EDIT, m_strPassword);
}
