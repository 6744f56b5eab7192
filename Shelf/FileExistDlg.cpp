/*
 * Puts the file's name into the dialog's message and returns the choice as the dialog result.
 */
#include "FileExistDlg.h"

#include "resource.h"

BEGIN_MESSAGE_MAP(CFileExistDlg, CDialog)
ON_BN_CLICKED(IDC_SHELF_FILE_EXIST_RENAME, OnRename)
END_MESSAGE_MAP()

CFileExistDlg::CFileExistDlg(const CString& fileName, CWnd* pParent)
    : CDialog(IDD_SHELF_FILE_EXIST, pParent)
    , m_sFileName(fileName)
{}

BOOL CFileExistDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* pText = GetDlgItem(IDC_SHELF_FILE_EXIST_TEXT)) {
        CString pattern;
        pText->GetWindowText(pattern);
        CString text;
        // The control's own text is the format, so the template must hold one %s and no other
        // conversion.
        text.Format(pattern, static_cast<LPCSTR>(m_sFileName));
        pText->SetWindowText(text);
    }
    return TRUE;
}

void CFileExistDlg::OnRename()
{
    EndDialog(kRename);
}
