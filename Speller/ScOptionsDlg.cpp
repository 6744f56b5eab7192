/*
 * Shows the manager's checking switches as check boxes and stores them on OK. OnInitDialog copies
 * the switches from the CSCManager singleton into the boxes and fills the language list; OnOK
 * reads the boxes back through the matching setters, applies the language and saves. The language
 * takes effect earlier too: picking another entry sends it through OnCommand to ApplyLanguage at
 * once.
 */
#include "ScOptionsDlg.h"

#include "AutoCorrectDlg.h"
#include "DictionaryListDlg.h"
#include "SCManager.h"
#include "SpellerApp.h"
#include "TvSe.h"
#include "resource.h"

// pSpellEngine may be null; the dialog then changes the manager's default language. The pointer is
// only kept, so the engine must outlive the dialog.
CScOptionsDlg::CScOptionsDlg(CWnd* pParent, CTvSe* pSpellEngine)
    : CDialog(IDD_SC_OPTIONS, pParent)
    , m_btnHelp(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
    , m_pSpellEngine(pSpellEngine)
{}

void CScOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OPTIONS_HELP, m_btnHelp);
    DDX_Control(pDX, IDC_DEFAULT_LANGUAGE, m_cmbLanguage);
}

BOOL CScOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CSCManager& manager = *CSCManager::GetInstance();
    CheckDlgButton(IDC_IGNORE_UPPERCASE, manager.IgnoreUppercaseWords());
    CheckDlgButton(IDC_CHECK_AS_YOU_TYPE, manager.CheckSpellingAsYouType());
    CheckDlgButton(IDC_IGNORE_NUMBERS, manager.IgnoreWordsWithNumbers());
    CheckDlgButton(IDC_IGNORE_ADDRESSES, manager.IgnoreInternetAndFileNames());
    CheckDlgButton(IDC_PHONETIC, manager.PhoneticSuggestions());
    CheckDlgButton(IDC_TYPOGRAPHICAL, manager.TypographicalSuggestions());
    CheckDlgButton(IDC_CASE_SENSITIVE, manager.CaseSensitive());
    CheckDlgButton(IDC_AUTOCORRECT_SWITCH, manager.AutoCorrect());
    CheckDlgButton(IDC_TWO_INITIAL_CAPITALS, manager.AutoCorrectTwoInitialCapitals());
    CheckDlgButton(IDC_FIRST_LETTER, manager.AutoCorrectFirstLetterOfSentences());
    manager.PopulateCombo(&m_cmbLanguage,
                          m_pSpellEngine ? m_pSpellEngine->GetCurrentLanguageIndex() : -1);
    // Has to follow the CheckDlgButton calls, because it reads the auto-correct box.
    EnableCapitalRules();
    return TRUE;
}

// DoModal destroys the window after OK and Cancel alike, so the hooked controls are redrawn in
// both cases.
BOOL CScOptionsDlg::DestroyWindow()
{
    CSCManager::GetInstance()->InvalidateAllHookedCtrls();
    return CDialog::DestroyWindow();
}

// The two capital rules run only while auto-correct is on, so their boxes are greyed without it.
// They keep their check marks, and OnOK stores them even when greyed.
void CScOptionsDlg::EnableCapitalRules()
{
    const bool on = IsDlgButtonChecked(IDC_AUTOCORRECT_SWITCH) == BST_CHECKED;
    GetDlgItem(IDC_TWO_INITIAL_CAPITALS)->EnableWindow(on);
    GetDlgItem(IDC_FIRST_LETTER)->EnableWindow(on);
}

void CScOptionsDlg::ApplyLanguage()
{
    const int selected = m_cmbLanguage.GetCurSel();
    // GetCurSel gives -1 when nothing is selected; the language then stays as it is.
    if (selected < 0)
        return;
    // The item data holds the language index; the position in the list need not match it.
    const int index = static_cast<int>(m_cmbLanguage.GetItemData(selected));
    if (m_pSpellEngine)
        m_pSpellEngine->SetCurrentLanguageIndex(index);
    else
        CSCManager::GetInstance()->SetDefaultLanguageIndex(index);
}

BOOL CScOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_DEFAULT_LANGUAGE && code == CBN_SELCHANGE) {
        ApplyLanguage();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_AUTOCORRECT_SWITCH:
            EnableCapitalRules();
            return TRUE;
        case IDC_AUTOCORRECT_LIST: {
            CAutoCorrectDlg dialog(nullptr, this);
            dialog.DoModal();
            return TRUE;
        }
        case IDC_CUSTOM_DICTIONARIES: {
            CDictionaryListDlg dialog(this);
            dialog.DoModal();
            return TRUE;
        }
        case IDC_OPTIONS_HELP:
            if (CSpellerApp* app = CSpellerApp::GetThis())
                if (CWinApp* program = AfxGetApp())
                    program->WinHelp(static_cast<DWORD_PTR>(app->GetOptionsHelpId()), 0x0001);
            return TRUE;
        default:
            break;
        }
    }
    // Whatever was not handled above, the OK button included, goes to the base class, which calls
    // OnOK.
    return CDialog::OnCommand(wParam, lParam);
}

void CScOptionsDlg::OnOK()
{
    CSCManager& manager = *CSCManager::GetInstance();
    auto checked = [&](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    manager.IgnoreUppercaseWords(checked(IDC_IGNORE_UPPERCASE));
    manager.CheckSpellingAsYouType(checked(IDC_CHECK_AS_YOU_TYPE));
    manager.IgnoreWordsWithNumbers(checked(IDC_IGNORE_NUMBERS));
    manager.IgnoreInternetAndFileNames(checked(IDC_IGNORE_ADDRESSES));
    manager.PhoneticSuggestions(checked(IDC_PHONETIC));
    manager.TypographicalSuggestions(checked(IDC_TYPOGRAPHICAL));
    manager.CaseSensitive(checked(IDC_CASE_SENSITIVE));
    manager.AutoCorrect(checked(IDC_AUTOCORRECT_SWITCH));
    manager.AutoCorrectTwoInitialCapitals(checked(IDC_TWO_INITIAL_CAPITALS));
    manager.AutoCorrectFirstLetterOfSentences(checked(IDC_FIRST_LETTER));
    // Applied before SaveSettings, so the manager already holds a new default language when it
    // saves.
    ApplyLanguage();
    manager.SaveSettings();
    CDialog::OnOK();
}
