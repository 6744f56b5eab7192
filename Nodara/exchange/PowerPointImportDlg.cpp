/*
 * Lets the user pick a presentation, a destination folder and the bullet option, and hands the
 * three to the caller through public members. OnInitDialog shows whatever those members already
 * hold, the browse handlers change only the controls and the remembered source folder, and OnOK
 * copies the controls back. OnSourceChanged keeps the OK button in step with the source field, so
 * both start-up and browsing end with a call to it.
 */
#include "exchange/PowerPointImportDlg.h"

#include "res/PowerPointRes.h"

#include <winext/AutoComplete.h>

#include <BCGPShellManager.h>
#include <afxdlgs.h>

BEGIN_MESSAGE_MAP(CPowerPointImportDlg, CDialog)
ON_EN_CHANGE(IDC_PPT_SOURCE, OnSourceChanged)
ON_BN_CLICKED(IDC_PPT_SOURCE_BROWSE, OnBrowseSource)
ON_BN_CLICKED(IDC_PPT_DESTINATION_BROWSE, OnBrowseDestination)
ON_BN_CLICKED(IDC_PPT_IMPORT_HELP, OnHelpButton)
END_MESSAGE_MAP()

CPowerPointImportDlg::CPowerPointImportDlg(CWnd* pParent)
    : CDialog(IDD_PPT_IMPORT, pParent)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

BOOL CPowerPointImportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_helpButton.SubclassDlgItem(IDC_PPT_IMPORT_HELP, this);
    SetDlgItemText(IDC_PPT_SOURCE, m_sourceFile);
    SetDlgItemText(IDC_PPT_DESTINATION, m_destinationFolder);
    CheckDlgButton(IDC_PPT_IMPORT_BULLETS, m_bBulletsAsBranches ? BST_CHECKED : BST_UNCHECKED);
    SetupForAutoComplete(GetDlgItem(IDC_PPT_SOURCE)->GetSafeHwnd(), 25);
    SetupForAutoComplete(GetDlgItem(IDC_PPT_DESTINATION)->GetSafeHwnd(), 25);
    OnSourceChanged();
    return TRUE;
}

void CPowerPointImportDlg::OnSourceChanged()
{
    CString source;
    GetDlgItemText(IDC_PPT_SOURCE, source);
    GetDlgItem(IDOK)->EnableWindow(!source.IsEmpty());
}

void CPowerPointImportDlg::OnBrowseSource()
{
    CWinApp* pApp = AfxGetApp();
    CString filter;
    filter.LoadString(IDS_PPT_IMPORT_FILTER);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, this);
    const CString folder =
        pApp->GetProfileString("Options\\PowerPoint", "LastUsedImportSourceFolder", "");
    // The structure keeps only a pointer into this string, so folder has to live until DoModal
    // returns.
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    // Keeps everything up to the last separator of either kind: in "C:\decks\a.ppt" it stands at
    // index 8, so the first 9 characters, "C:\decks\", remain.
    const CString chosen = path.Left(std::max(path.ReverseFind('/'), path.ReverseFind('\\')) + 1);
    pApp->WriteProfileString("Options\\PowerPoint", "LastUsedImportSourceFolder", chosen);
    SetDlgItemText(IDC_PPT_SOURCE, path);
    CString destination;
    GetDlgItemText(IDC_PPT_DESTINATION, destination);
    // A destination already entered is kept; only an empty one follows the chosen file.
    if (destination.IsEmpty())
        SetDlgItemText(IDC_PPT_DESTINATION, chosen);
    OnSourceChanged();
}

void CPowerPointImportDlg::OnBrowseDestination()
{
    CString folder;
    GetDlgItemText(IDC_PPT_DESTINATION, folder);
    CBCGPShellManager shell;
    CString chosen;
    if (shell.BrowseForFolder(chosen, this, folder))
        SetDlgItemText(IDC_PPT_DESTINATION, chosen);
}

void CPowerPointImportDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(96);
}

void CPowerPointImportDlg::OnOK()
{
    GetDlgItemText(IDC_PPT_SOURCE, m_sourceFile);
    GetDlgItemText(IDC_PPT_DESTINATION, m_destinationFolder);
    // Without a source the dialog stays open, and the bullet member keeps its old value.
    if (m_sourceFile.IsEmpty())
        return;
    m_bBulletsAsBranches = IsDlgButtonChecked(IDC_PPT_IMPORT_BULLETS) == BST_CHECKED;
    CDialog::OnOK();
}
