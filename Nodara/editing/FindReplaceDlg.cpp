/*
 * Extends the system find and replace dialog with stored options and remembered texts. Create adds
 * the saved match flags before the system dialog is built; OnInitDialog then restores the "Look
 * in" boxes and binds a history list to each text field. Button clicks add the current text to a
 * history before the base class handles them. OnDestroy writes the options back and lets go of the
 * histories.
 */
#include "editing/FindReplaceDlg.h"

#include "res/EditingRes.h"

#include <Shelf/CustomAutoComplete.h>

#include <afxwin.h>
#include <shldisp.h>

namespace {

constexpr const char* kFindOptions = "options";

struct FindReplaceLookIn
{
    int nID;
    const char* pszValue;
};

// Loading and saving both walk this table, so a box keeps the same profile name in both
// directions.
const FindReplaceLookIn kFindReplaceLookIn[] = {
    {CFindReplaceDlg::IDC_LOOK_IN_BRANCH_TEXT, "FR_IncludeBranchText"},
    {CFindReplaceDlg::IDC_LOOK_IN_FLOATING_COMMENTS, "FR_IncludeFloatingComments"},
    {CFindReplaceDlg::IDC_LOOK_IN_COMMENTS, "FR_IncludeComments"},
    {CFindReplaceDlg::IDC_LOOK_IN_TEXT_NOTES, "FR_IncludeTextNotes"},
    {CFindReplaceDlg::IDC_LOOK_IN_OBJECT_LABELS, "FR_IncludeObjectLabels"},
};

constexpr DWORD kFindHistoryOptions = ACO_AUTOSUGGEST | ACO_UPDOWNKEYDROPSLIST;

} // namespace

BEGIN_MESSAGE_MAP(CFindReplaceDlg, CFindReplaceDialog)
ON_BN_CLICKED(IDC_FIND_HELP, OnHelpButton)
ON_WM_CLOSE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CFindReplaceDlg::CFindReplaceDlg()
    : m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

BOOL CFindReplaceDlg::Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith,
                             DWORD dwFlags, CWnd* pParentWnd)
{
    // Saved options only add flags; one the caller has already set stays set even if its stored
    // value is 0.
    if (CWinApp* pApp = AfxGetApp()) {
        if (pApp->GetProfileInt(kFindOptions, "FR_MatchCase", 0))
            dwFlags |= FR_MATCHCASE;
        if (pApp->GetProfileInt(kFindOptions, "FR_MatchWholeWord", 0))
            dwFlags |= FR_WHOLEWORD;
    }
    return CFindReplaceDialog::Create(bFindDialogOnly, lpszFindWhat, lpszReplaceWith, dwFlags,
                                      pParentWnd);
}

CString CFindReplaceDlg::HistoryKeyPath(LPCTSTR lpszList)
{
    CWinApp* pApp = AfxGetApp();
    CString path;
    // Gives "software\<registry key>\<profile name>\RecentFind" for the find list, the layout MFC
    // uses for its own profile below HKEY_CURRENT_USER. A part that is not available is left
    // empty.
    path.Format("software\\%s\\%s\\%s",
                pApp && pApp->m_pszRegistryKey ? pApp->m_pszRegistryKey : "",
                pApp && pApp->m_pszProfileName ? pApp->m_pszProfileName : "", lpszList);
    return path;
}

BOOL CFindReplaceDlg::OnInitDialog()
{
    CFindReplaceDialog::OnInitDialog();
    if (::GetDlgItem(m_hWnd, IDC_FIND_HELP))
        m_helpButton.SubclassDlgItem(IDC_FIND_HELP, this);
    CWinApp* pApp = AfxGetApp();
    for (const FindReplaceLookIn& box : kFindReplaceLookIn) {
        // With nothing stored yet, each box starts out checked.
        const BOOL bChecked = pApp ? pApp->GetProfileInt(kFindOptions, box.pszValue, 1) : TRUE;
        if (::GetDlgItem(m_hWnd, box.nID))
            CheckDlgButton(box.nID, bChecked ? BST_CHECKED : BST_UNCHECKED);
    }
    // The dialog keeps one reference of its own, so a list that no auto-complete object took
    // is still freed when the dialog goes.
    m_pFindHistory = new CCustomAutoComplete(HKEY_CURRENT_USER, HistoryKeyPath("RecentFind"));
    m_pFindHistory->AddRef();
    if (HWND hBox = ::GetDlgItem(m_hWnd, IDC_FIND_TEXT))
        m_pFindHistory->Bind(hBox, kFindHistoryOptions);
    m_pReplaceHistory = new CCustomAutoComplete(HKEY_CURRENT_USER, HistoryKeyPath("RecentReplace"));
    m_pReplaceHistory->AddRef();
    if (HWND hBox = ::GetDlgItem(m_hWnd, IDC_REPLACE_TEXT))
        m_pReplaceHistory->Bind(hBox, kFindHistoryOptions);
    if (HWND hBox = ::GetDlgItem(m_hWnd, IDC_FIND_TEXT))
        ::SetFocus(hBox);
    // FALSE tells the dialog manager that the focus was set here and must not be moved to the
    // default control.
    return FALSE;
}

// Empty text is not stored, and a field that this form of the dialog lacks is passed over.
void CFindReplaceDlg::Remember(int nBoxID, CCustomAutoComplete* pHistory)
{
    if (!pHistory || !::GetDlgItem(m_hWnd, nBoxID))
        return;
    CString text;
    GetDlgItemText(nBoxID, text);
    if (!text.IsEmpty())
        pHistory->AddItem(text);
}

BOOL CFindReplaceDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        // IDOK is the system dialog's Find Next button. The two replace buttons remember only the
        // replacement text, not the text searched for.
        case IDOK:
            Remember(IDC_FIND_TEXT, m_pFindHistory);
            break;
        case IDC_FIND_REPLACE_ONE:
        case IDC_FIND_REPLACE_ALL:
            Remember(IDC_REPLACE_TEXT, m_pReplaceHistory);
            break;
        default:
            break;
        }
    }
    return CFindReplaceDialog::OnCommand(wParam, lParam);
}

void CFindReplaceDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(113);
}

void CFindReplaceDlg::OnClose()
{
    Default();
}

void CFindReplaceDlg::OnDestroy()
{
    CFindReplaceDialog::OnDestroy();
    // During WM_DESTROY the child controls still exist, so the boxes can still be read here.
    SaveOptions();
    for (CCustomAutoComplete** ppHistory : {&m_pFindHistory, &m_pReplaceHistory}) {
        if (!*ppHistory)
            continue;
        (*ppHistory)->Unbind();
        (*ppHistory)->Release();
        *ppHistory = nullptr;
    }
}

void CFindReplaceDlg::SaveOptions()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // Lets IsIncluded look past the disabled state, so a box that is checked but disabled at the
    // moment is stored as 1 and not lost for the next session.
    m_bSaving = true;
    for (const FindReplaceLookIn& box : kFindReplaceLookIn)
        pApp->WriteProfileInt(kFindOptions, box.pszValue, IsIncluded(box.nID) ? 1 : 0);
    // These two come from the flags in the dialog's FINDREPLACE structure, not from its check
    // boxes.
    pApp->WriteProfileInt(kFindOptions, "FR_MatchCase", (m_fr.Flags & FR_MATCHCASE) ? 1 : 0);
    pApp->WriteProfileInt(kFindOptions, "FR_MatchWholeWord", (m_fr.Flags & FR_WHOLEWORD) ? 1 : 0);
    m_bSaving = false;
}

// Disabling a "Look in" box also takes it out of the search, since IsIncluded then answers FALSE
// even if it is checked.
void CFindReplaceDlg::EnableItem(int nID, BOOL bEnable)
{
    if (HWND hItem = m_hWnd ? ::GetDlgItem(m_hWnd, nID) : nullptr)
        ::EnableWindow(hItem, bEnable);
}

BOOL CFindReplaceDlg::IsIncluded(int nID) const
{
    HWND hBox = m_hWnd ? ::GetDlgItem(m_hWnd, nID) : nullptr;
    if (!hBox)
        return FALSE;
    if (!m_bSaving && !::IsWindowEnabled(hBox))
        return FALSE;
    return ::SendMessage(hBox, BM_GETCHECK, 0, 0) == BST_CHECKED ? TRUE : FALSE;
}
