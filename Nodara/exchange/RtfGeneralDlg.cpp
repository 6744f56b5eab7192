/*
 * Moves the general RTF export choices between the settings object and the page's controls.
 * OnInitDialog fills the controls and Apply writes them back; until then edits, including a path
 * picked through OnBrowse, live in the controls alone. The page does not close itself: OnOK and
 * OnCancel pass the request to the parent window.
 */
#include "exchange/RtfGeneralDlg.h"

#include "exchange/RtfExport.h"
#include "res/ShellRes.h"
#include "res/WordRes.h"

#include <NdBase/BaseNode.h>
#include <winext/AutoComplete.h>

#include <afxdlgs.h>
#include <shlobj.h>

#include <algorithm>

BEGIN_MESSAGE_MAP(CRtfGeneralDlg, EDialog)
ON_BN_CLICKED(IDC_WORDEXP_USE_NUMBERING, OnUseNumbering)
ON_BN_CLICKED(IDC_WORDEXP_BROWSE_SAVE, OnBrowse)
END_MESSAGE_MAP()

CRtfGeneralDlg::CRtfGeneralDlg(CRtfExport* pSettings, const CString& title, CWnd* pParent)
    : EDialog(IDD_RTF_GENERAL, pParent)
    , m_pSettings(pSettings)
    , m_title(title)
{}

CRtfGeneralDlg::~CRtfGeneralDlg() = default;

// Removes '*' and the first match of each map extension, ignoring case, then appends .rtf; the
// folder must already end in a separator. The lowercase copy is cut at the same position as the
// name, so indexes stay aligned for the second extension. With folder C:/Docs/ and title
// Plan.NDP*, the name becomes Plan.NDP, the match is at 4, and the result is C:/Docs/Plan.rtf.
CString CRtfGeneralDlg::ProposedPath(const CString& folder, const CString& title)
{
    CString name = title;
    name.Remove('*');
    CString lower = name;
    lower.MakeLower();
    for (const char* pszExtension : {".ndp", ".ndt"}) {
        const int nAt = lower.Find(pszExtension);
        if (nAt >= 0) {
            name.Delete(nAt, 4);
            lower.Delete(nAt, 4);
        }
    }
    return folder + name + ".rtf";
}

BOOL CRtfGeneralDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    auto* pLevels = static_cast<CComboBox*>(GetDlgItem(IDC_WORDEXP_NUMBERS_UNTIL));
    CString format;
    format.LoadString(IDS_WORD_BRANCH_LEVEL);
    for (int level = 1; pLevels && level <= 9; ++level) {
        CString item;
        item.Format(format, level);
        pLevels->AddString(item);
    }
    if (!m_pSettings)
        return TRUE;
    const CRtfExport& s = *m_pSettings;
    const std::pair<UINT, bool> boxes[] = {
        {IDC_WORDEXP_INCLUDE_MAP, s.m_bIncludeMap},
        {IDC_WORDEXP_USE_NUMBERING, s.m_bUseNumbering},
        {IDC_WORDEXP_TEXT_NOTES, s.m_bIncludeTextNotes},
        {IDC_WORDEXP_BRANCH_PICTURES, s.m_bIncludeBranchPictures},
        {IDC_WORDEXP_FLOATING_PICTURES, s.m_bIncludeFloatingPictures},
        {IDC_WORDEXP_FLOATING_COMMENTS, s.m_bIncludeFloatingComments},
        {IDC_WORDEXP_COMMENTS, s.m_bIncludeComments},
        {IDC_WORDEXP_BRANCH_RELATIONS, s.m_bIncludeBranchRelations},
    };
    for (const auto& [nID, bChecked] : boxes)
        CheckDlgButton(static_cast<int>(nID), bChecked ? BST_CHECKED : BST_UNCHECKED);
    // Level n stands at index n - 1: 3 selects index 2, and Apply adds the 1 back.
    if (pLevels)
        pLevels->SetCurSel(s.m_nNumbersUntil - 1);
    if (CWnd* pMap = GetDlgItem(IDC_WORDEXP_INCLUDE_MAP))
        pMap->EnableWindow(s.m_bMapImageAllowed);
    CString path = s.m_savePath;
    // A stored path is kept only while its file exists; otherwise a name built from the title is
    // proposed.
    if (path.IsEmpty() || ::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        char documents[MAX_PATH] = {};
        CString folder;
        if (SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0,
                                         documents)))
            folder = CString(documents) + "/";
        else
            folder = AfxGetApp()->GetProfileString("options", "TempDirectory", "c:/windows/temp/");
        char longPath[MAX_PATH] = {};
        if (::GetLongPathNameA(folder, longPath, MAX_PATH) > 0)
            folder = longPath;
        path = ProposedPath(folder, m_title);
    }
    SetDlgItemText(IDC_WORDEXP_SAVE_PATH, path);
    if (CWnd* pEdit = GetDlgItem(IDC_WORDEXP_SAVE_PATH))
        SetupForAutoComplete(pEdit->GetSafeHwnd(), 25);
    // CheckDlgButton sends no click notification, so the level list's enabled state has to be set
    // here.
    OnUseNumbering();
    return TRUE;
}

void CRtfGeneralDlg::OnUseNumbering()
{
    if (CWnd* pLevels = GetDlgItem(IDC_WORDEXP_NUMBERS_UNTIL))
        pLevels->EnableWindow(IsDlgButtonChecked(IDC_WORDEXP_USE_NUMBERING) == BST_CHECKED);
}

void CRtfGeneralDlg::OnBrowse()
{
    CString path;
    GetDlgItemText(IDC_WORDEXP_SAVE_PATH, path);
    CString folder, name;
    if (!path.IsEmpty()) {
        const int nSlash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
        folder = path.Left(nSlash + 1);
        name = path.Mid(nSlash + 1);
        const int nDot = name.ReverseFind('.');
        if (nDot > 0)
            name = name.Left(nDot);
    } else if (m_pSettings && m_pSettings->m_pRoot) {
        name = m_pSettings->m_pRoot->GetEvaluatedName();
    }
    CString filter;
    filter.LoadString(IDS_RTF_FILTER);
    CFileDialog dialog(FALSE, "rtf", name + ".rtf", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter,
                       this);
    // The dialog structure holds only a pointer, so folder has to outlive DoModal.
    if (!folder.IsEmpty())
        dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    CString chosen = dialog.GetPathName();
    CString lower = chosen;
    lower.MakeLower();
    if (lower.Find(".rtf") < 0)
        chosen += ".rtf";
    SetDlgItemText(IDC_WORDEXP_SAVE_PATH, chosen);
}

void CRtfGeneralDlg::Apply()
{
    if (!m_pSettings)
        return;
    CRtfExport& s = *m_pSettings;
    s.SetDirty();
    const auto checked = [this](UINT nID) {
        return IsDlgButtonChecked(static_cast<int>(nID)) == BST_CHECKED;
    };
    // When the map picture is not allowed its box is disabled, and the stored choice is kept.
    if (s.m_bMapImageAllowed)
        s.m_bIncludeMap = checked(IDC_WORDEXP_INCLUDE_MAP);
    s.m_bUseNumbering = checked(IDC_WORDEXP_USE_NUMBERING);
    // A stored number outside 1 to 9 leaves the list without a selection; the index is then -1 and
    // the number stays as it was.
    if (auto* pLevels = static_cast<CComboBox*>(GetDlgItem(IDC_WORDEXP_NUMBERS_UNTIL));
        pLevels && pLevels->GetCurSel() >= 0)
        s.m_nNumbersUntil = pLevels->GetCurSel() + 1;
    s.m_bIncludeTextNotes = checked(IDC_WORDEXP_TEXT_NOTES);
    s.m_bIncludeBranchPictures = checked(IDC_WORDEXP_BRANCH_PICTURES);
    s.m_bIncludeFloatingPictures = checked(IDC_WORDEXP_FLOATING_PICTURES);
    s.m_bIncludeFloatingComments = checked(IDC_WORDEXP_FLOATING_COMMENTS);
    s.m_bIncludeComments = checked(IDC_WORDEXP_COMMENTS);
    s.m_bIncludeBranchRelations = checked(IDC_WORDEXP_BRANCH_RELATIONS);
    CString path;
    GetDlgItemText(IDC_WORDEXP_SAVE_PATH, path);
    s.m_savePath = path;
}

// Reaches the parent as its own OK command, which in the export dialog applies both pages; the
// base OnOK is not called, so this page does not end by itself.
void CRtfGeneralDlg::OnOK()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, IDOK);
}

// Posted, not sent, so that this handler returns before the parent closes and destroys this page.
void CRtfGeneralDlg::OnCancel()
{
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_CLOSE);
}
