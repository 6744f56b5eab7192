/*
 * Fills the edit field with the name given through SetFileName and reads it back only on OK, so
 * cancelling leaves the stored name unchanged.
 */
#include "RenameFileDlg.h"

#include "resource.h"

CRenameFileDlg::CRenameFileDlg(CWnd* pParent)
    : CDialog(IDD_SHELF_RENAME_FILE, pParent)
{}

BOOL CRenameFileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* pEdit = GetDlgItem(IDC_SHELF_FILE_NAME)) {
        pEdit->SetWindowText(m_sFileName);
        pEdit->SetFocus();
    }
    return FALSE; // the focus is set
}

void CRenameFileDlg::OnOK()
{
    if (CWnd* pEdit = GetDlgItem(IDC_SHELF_FILE_NAME))
        pEdit->GetWindowText(m_sFileName);
    CDialog::OnOK();
}
