/*
 * Carries the export's general choices between the settings and the page's controls. OnInitDialog
 * fills the controls, Apply writes them back, and nothing reaches the settings in between. The
 * level list depends on two conditions, the template's permission and the numbering box, which
 * meet in OnUseNumbering.
 */
#include "exchange/WordGeneralDlg.h"

#include "exchange/WordExport.h"
#include "res/WordRes.h"

BEGIN_MESSAGE_MAP(CWordGeneralDlg, EDialog)
ON_BN_CLICKED(IDC_WORDEXP_USE_NUMBERING, OnUseNumbering)
END_MESSAGE_MAP()

CWordGeneralDlg::CWordGeneralDlg(CWordExport* pSettings, CWnd* pParent)
    : EDialog(IDD_WORD_GENERAL, pParent)
    , m_pSettings(pSettings)
{}

CWordGeneralDlg::~CWordGeneralDlg() = default;

BOOL CWordGeneralDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    auto* pLevels = static_cast<CComboBox*>(GetDlgItem(IDC_WORDEXP_NUMBERS_UNTIL));
    CString format;
    format.LoadString(IDS_WORD_BRANCH_LEVEL);
    // Level 1 stands at index 0, so an index is the level less one; loading and Apply both rely on
    // that shift.
    for (int level = 1; pLevels && level <= 6; ++level) {
        CString item;
        item.Format(format, level);
        pLevels->AddString(item);
    }
    if (m_pSettings) {
        const CWordExport& s = *m_pSettings;
        const std::pair<UINT, bool> boxes[] = {
            {IDC_WORDEXP_INCLUDE_MAP, s.m_bIncludeMap},
            {IDC_WORDEXP_INCLUDE_TOC, s.m_bIncludeTOC},
            {IDC_WORDEXP_USE_NUMBERING, s.m_bUseNumbering},
            {IDC_WORDEXP_TEXT_NOTES, s.m_bIncludeTextNotes},
            {IDC_WORDEXP_BRANCH_PICTURES, s.m_bIncludeBranchPictures},
            {IDC_WORDEXP_FLOATING_PICTURES, s.m_bIncludeFloatingPictures},
            {IDC_WORDEXP_FLOATING_COMMENTS, s.m_bIncludeFloatingComments},
            {IDC_WORDEXP_COMMENTS, s.m_bIncludeComments},
            {IDC_WORDEXP_BRANCH_RELATIONS, s.m_bIncludeBranchRelations},
        };
        for (const auto& [nID, bChecked] : boxes)
            CheckDlgButton(nID, bChecked ? BST_CHECKED : BST_UNCHECKED);
        if (pLevels)
            pLevels->SetCurSel(s.m_nNumbersUntil - 1);
        // The same flag decides in Apply whether this box is read back, so the two tests must stay
        // alike.
        if (CWnd* pMap = GetDlgItem(IDC_WORDEXP_INCLUDE_MAP))
            pMap->EnableWindow(s.m_bMapImageAllowed);
    }
    // Comes after the boxes are set, because the level list's state is read from the numbering
    // box.
    AllowNumbering(m_bNumberingAllowed);
    return TRUE;
}

// Disables the numbering box without clearing its mark, so Apply still stores the choice as it was
// ticked.
void CWordGeneralDlg::AllowNumbering(bool bAllowed)
{
    m_bNumberingAllowed = bAllowed;
    if (CWnd* pNumbering = GetDlgItem(IDC_WORDEXP_USE_NUMBERING))
        pNumbering->EnableWindow(bAllowed);
    OnUseNumbering();
}

void CWordGeneralDlg::OnUseNumbering()
{
    if (CWnd* pLevels = GetDlgItem(IDC_WORDEXP_NUMBERS_UNTIL))
        pLevels->EnableWindow(m_bNumberingAllowed
                              && IsDlgButtonChecked(IDC_WORDEXP_USE_NUMBERING) == BST_CHECKED);
}

void CWordGeneralDlg::Apply()
{
    if (!m_pSettings)
        return;
    CWordExport& s = *m_pSettings;
    s.SetDirty();
    const auto checked = [this](UINT nID) { return IsDlgButtonChecked(nID) == BST_CHECKED; };
    // A map that cannot give its picture keeps its choice for when it can.
    if (s.m_bMapImageAllowed)
        s.m_bIncludeMap = checked(IDC_WORDEXP_INCLUDE_MAP);
    s.m_bIncludeTOC = checked(IDC_WORDEXP_INCLUDE_TOC);
    s.m_bUseNumbering = checked(IDC_WORDEXP_USE_NUMBERING);
    // GetCurSel gives -1 when nothing is selected; the stored depth then stays as it was.
    if (auto* pLevels = static_cast<CComboBox*>(GetDlgItem(IDC_WORDEXP_NUMBERS_UNTIL));
        pLevels && pLevels->GetCurSel() >= 0)
        s.m_nNumbersUntil = pLevels->GetCurSel() + 1;
    s.m_bIncludeTextNotes = checked(IDC_WORDEXP_TEXT_NOTES);
    s.m_bIncludeBranchPictures = checked(IDC_WORDEXP_BRANCH_PICTURES);
    s.m_bIncludeFloatingPictures = checked(IDC_WORDEXP_FLOATING_PICTURES);
    s.m_bIncludeFloatingComments = checked(IDC_WORDEXP_FLOATING_COMMENTS);
    s.m_bIncludeComments = checked(IDC_WORDEXP_COMMENTS);
    s.m_bIncludeBranchRelations = checked(IDC_WORDEXP_BRANCH_RELATIONS);
}

// The base class is not called: it would end this page alone and leave the parent dialog open
// around it.
void CWordGeneralDlg::OnOK()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, IDOK);
}

// Posted rather than sent, so this handler has returned before the parent begins to close.
void CWordGeneralDlg::OnCancel()
{
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_CLOSE);
}
