/*
 * Collects the path of a source document and a destination folder and keeps OK disabled while the
 * source field is empty. DoDataExchange moves both texts between the edits and the public members,
 * which the caller can set beforehand and read afterwards. The browse handlers read the edits
 * first, change a member, then write the members back.
 */
#include "exchange/WordImportDlg.h"

#include "res/WordRes.h"

#include <winext/AutoComplete.h>

#include <BCGPShellManager.h>
#include <afxdlgs.h>

#include <algorithm>

BEGIN_MESSAGE_MAP(CWordImportDlg, CDialog)
ON_EN_CHANGE(IDC_WORDIMP_SOURCE, OnSourceChanged)
ON_BN_CLICKED(IDC_WORDIMP_SOURCE_BROWSE, OnBrowseSource)
ON_BN_CLICKED(IDC_WORDIMP_DESTINATION_BROWSE, OnBrowseDestination)
ON_BN_CLICKED(IDC_WORDIMP_HELP, OnHelpButton)
END_MESSAGE_MAP()

CWordImportDlg::CWordImportDlg(CWnd* pParent)
    : CDialog(IDD_WORD_IMPORT, pParent)
    , m_sourceButton(CNewIconButton::ICON_FOLDER, 16, 16, CNewIconButton::ICONPOS_LEFT)
    , m_destinationButton(CNewIconButton::ICON_FOLDER, 16, 16, CNewIconButton::ICONPOS_LEFT)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

void CWordImportDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_WORDIMP_DESTINATION, m_destination);
    DDX_Text(pDX, IDC_WORDIMP_SOURCE, m_source);
}

BOOL CWordImportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_sourceButton.SubclassDlgItem(IDC_WORDIMP_SOURCE_BROWSE, this);
    m_destinationButton.SubclassDlgItem(IDC_WORDIMP_DESTINATION_BROWSE, this);
    m_helpButton.SubclassDlgItem(IDC_WORDIMP_HELP, this);
    SetupForAutoComplete(GetDlgItem(IDC_WORDIMP_SOURCE)->GetSafeHwnd(), 25);
    SetupForAutoComplete(GetDlgItem(IDC_WORDIMP_DESTINATION)->GetSafeHwnd(), 25);
    // Sets the first state of OK from the text that DoDataExchange has just put into the edit.
    OnSourceChanged();
    return TRUE;
}

void CWordImportDlg::OnSourceChanged()
{
    // Nothing to import without a source.
    CString source;
    GetDlgItemText(IDC_WORDIMP_SOURCE, source);
    if (CWnd* pImport = GetDlgItem(IDOK))
        pImport->EnableWindow(!source.IsEmpty());
}

void CWordImportDlg::OnBrowseSource()
{
    CWinApp* pApp = AfxGetApp();
    CString filter;
    filter.LoadString(IDS_WORDIMP_FILTER);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, this);
    const CString folder =
        pApp->GetProfileString("Options\\Word", "LastUsedImportSourceFolder", "");
    if (!folder.IsEmpty())
        dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    // Takes in what was typed; otherwise UpdateData(FALSE) below would overwrite a typed
    // destination with the old member.
    UpdateData(TRUE);
    m_source = dialog.GetPathName();
    // Either separator counts: "C:\Docs\plan.doc" has its last one at index 7, so the folder is
    // "C:\Docs".
    const int nSlash = std::max(m_source.ReverseFind('\\'), m_source.ReverseFind('/'));
    const CString chosen = nSlash > 0 ? m_source.Left(nSlash) : m_source;
    pApp->WriteProfileString("Options\\Word", "LastUsedImportSourceFolder", chosen);
    if (m_destination.IsEmpty())
        m_destination = chosen;
    UpdateData(FALSE);
    // MFC holds back control notifications during UpdateData, so the change to the source edit has
    // to be followed up by hand.
    OnSourceChanged();
}

void CWordImportDlg::OnBrowseDestination()
{
    UpdateData(TRUE);
    CBCGPShellManager shell;
    CString chosen;
    if (shell.BrowseForFolder(chosen, this, m_destination)) {
        m_destination = chosen;
        UpdateData(FALSE);
    }
}

void CWordImportDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(109);
}
