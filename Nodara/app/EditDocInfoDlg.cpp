/*
 * Edits a footer text and offers a pop-up menu of macros to insert. The macro button leads from
 * OnCommand to ShowMacroMenu, whose chosen number goes through InsertMacro and MacroOf into the
 * edit control. Data exchange carries the text between the control and m_strFooter, so a caller
 * sets it before DoModal and reads it after OK.
 */
#include "app/EditDocInfoDlg.h"

#include "res/ShellRes.h"

namespace {

// Entry i belongs to menu command i + 1. Raising kMacroCount without adding an entry would leave a
// null at the end.
constexpr const char* kEditDocInfoMacros[CEditDocInfoDlg::kMacroCount] = {
    "$(AUTHOR)",         "$(CATEGORY)", "$(COMMENTS)", "$(COMPANY)",  "$(CURRENTDATE)",
    "$(CURRENTTIME)",    "$(FILENAME)", "$(FILEPATH)", "$(KEYWORDS)", "$(MANAGER)",
    "$(REVISIONNUMBER)", "$(SUBJECT)",  "$(TITLE)"};

constexpr DWORD kEditDocInfoHelpContext = 28;

} // namespace

CEditDocInfoDlg::CEditDocInfoDlg(CWnd* pParent)
    : CDialog(IDD_EDIT_DOC_INFO, pParent)
{}

const char* CEditDocInfoDlg::MacroOf(int nCommand)
{
    // Command 1 gives "$(AUTHOR)" and 13 gives "$(TITLE)". A dismissed menu yields 0, which ends
    // here as null.
    if (nCommand < 1 || nCommand > kMacroCount)
        return nullptr;
    return kEditDocInfoMacros[nCommand - 1];
}

void CEditDocInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DOCINFO_FOOTER, m_strFooter);
}

void CEditDocInfoDlg::InsertMacro(int nCommand)
{
    const char* pszMacro = MacroOf(nCommand);
    auto* pEdit = static_cast<CEdit*>(GetDlgItem(IDC_DOCINFO_FOOTER));
    if (!pszMacro || !pEdit)
        return;
    pEdit->ReplaceSel(pszMacro, TRUE);
    pEdit->SetFocus();
}

void CEditDocInfoDlg::ShowMacroMenu()
{
    CWnd* pButton = GetDlgItem(IDC_DOCINFO_MACRO);
    if (!pButton)
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    for (int i = 1; i <= kMacroCount; ++i)
        menu.AppendMenu(MF_STRING, i, MacroOf(i));
    CRect button;
    pButton->GetWindowRect(&button);
    // TPM_RETURNCMD returns the choice instead of sending it as WM_COMMAND, where command 1 would
    // be taken for IDOK and 2 for IDCANCEL.
    const int nCommand = static_cast<int>(menu.TrackPopupMenu(
        TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, button.right, button.top, this));
    InsertMacro(nCommand);
}

BOOL CEditDocInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_DOCINFO_MACRO:
        ShowMacroMenu();
        return TRUE;
    case IDC_DOCINFO_HELP:
        if (CWinApp* pApp = AfxGetApp())
            pApp->WinHelp(kEditDocInfoHelpContext);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}
