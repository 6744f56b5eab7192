/*
 * Runs the dialog in which the user views, adds, replaces and deletes the automatic corrections of
 * one spelling language. OnInitDialog fills the list from the language's lexicon. After that,
 * typing leads to OnTyping, which selects the matching row and sets the buttons, and selecting a
 * row leads to OnRowSelected, which fills the two text fields. Each direction would set off the
 * other, so m_bEditUpdating and m_bListUpdating mute the notices caused by the dialog itself.
 * Changes go to CSCManager first and reach the list only if it reports no failure.
 */
#include "AutoCorrectDlg.h"

#include "SCManager.h"
#include "SpellLanguage.h"
#include "TvSe.h"
#include "resource.h"

#include <commctrl.h>
#include <ssce.h>

#include <vector>

namespace {

CString LoadAutoCorrectText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

CAutoCorrectDlg::CAutoCorrectDlg(CTvSe* pSpellEngine, CWnd* pParent)
    : CDialog(IDD_AUTOCORRECT, pParent)
    , m_pSpellEngine(pSpellEngine)
{}

void CAutoCorrectDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_lstAutoCorrections);
}

int CAutoCorrectDlg::LanguageIndex()
{
    // Without an engine the dialog works on the manager's default language.
    return m_pSpellEngine ? m_pSpellEngine->GetCurrentLanguageIndex()
                          : CSCManager::GetInstance()->GetDefaultLanguageIndex();
}

BOOL CAutoCorrectDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_lstAutoCorrections to its control; the
    // list cannot be used before it.
    CDialog::OnInitDialog();
    CSCManager& manager = *CSCManager::GetInstance();
    int index = LanguageIndex();
    const int session = manager.GetLanguageSession(index);
    CString caption;
    GetWindowText(caption);
    // An index outside the table leaves the caption as it is in the resource.
    if (index >= 0 && index < SPELL_LANGUAGE_COUNT)
        SetWindowText(caption + ": (" + g_SpellLanguages[index].displayName + ")");

    CRect client;
    m_lstAutoCorrections.GetClientRect(&client);
    for (int column = 0; column < 2; ++column) {
        const CString title = column == 0 ? "Replace" : "With";
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = client.Width() / 2;
        // The structure wants a non-const pointer, although inserting a column only reads the
        // text. `title` has to live until the message returns, which it does because SendMessage
        // waits.
        col.pszText = const_cast<char*>(title.GetString());
        m_lstAutoCorrections.SendMessage(LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&col));
    }
    m_lstAutoCorrections.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                                     LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);

    const CSCManager::CSeData* data = manager.GetData(index);
    // If there is no session, data or lexicon, or a later call fails, the list stays empty and the
    // dialog still opens.
    if (session >= 0 && data && data->m_nLanguageDependantDicLexId >= 0) {
        const auto sid = static_cast<SSCE_S16>(session);
        const auto lex = static_cast<SSCE_S16>(data->m_nLanguageDependantDicLexId);
        SSCE_S32 size = 0;
        // The first call asks only for the size, where 0 means success; the second fills a buffer
        // of that size.
        if (SSCE_GetLexInfo(sid, lex, &size, nullptr, nullptr) == 0 && size > 0) {
            std::vector<char> buffer(static_cast<size_t>(size), '\0');
            if (SSCE_GetLex(sid, lex, buffer.data(), size) > 0) {
                // The buffer holds zero-terminated entries one after another, closed by an empty
                // one. An entry is the word, a tab, an action letter and the replacement: in
                // "teh\tathe" the tab is at 3, the letter is 'a', and the text from tab + 2 is
                // "the".
                for (const char* p = buffer.data(); *p; p += strlen(p) + 1) {
                    const char* tab = strchr(p, '\t');
                    // Entries with another action are not shown here. An entry that ends right
                    // after the tab is skipped too, so tab + 2 cannot point past the terminator.
                    if (!tab || (tab[1] != 'a' && tab[1] != 'A'))
                        continue;
                    // The returned row is used for the second column, since the control decides
                    // where the item really lands.
                    const int row = m_lstAutoCorrections.InsertItem(
                        m_lstAutoCorrections.GetItemCount(), CString(p, static_cast<int>(tab - p)));
                    m_lstAutoCorrections.SetItemText(row, 1, tab + 2);
                }
            }
        }
    }
    // Setting the text raises EN_CHANGE even when the program does it, so OnTyping is muted
    // meanwhile.
    m_bEditUpdating = true;
    SetDlgItemText(IDC_REPLACE_TEXT, "");
    SetDlgItemText(IDC_WITH_TEXT, "");
    m_bEditUpdating = false;
    if (m_lstAutoCorrections.GetItemCount() > 0)
        m_lstAutoCorrections.SetSelectionMark(0);
    EnableCtrls(false, false, false);
    return TRUE;
}

// Add and Replace take turns: one is hidden while the other is shown, and `enableAction` applies
// to the visible one.
void CAutoCorrectDlg::EnableCtrls(bool replaceMode, bool enableAction, bool enableDelete)
{
    CWnd* add = GetDlgItem(IDC_AC_ADD);
    CWnd* replace = GetDlgItem(IDC_AC_REPLACE);
    add->ShowWindow(replaceMode ? SW_HIDE : SW_SHOW);
    replace->ShowWindow(replaceMode ? SW_SHOW : SW_HIDE);
    (replaceMode ? replace : add)->EnableWindow(enableAction);
    GetDlgItem(IDC_AC_DELETE)->EnableWindow(enableDelete);
}

// Returns the first match in list order, or -1. When `exact` is false, `word` only has to begin
// the row's text, so "te" finds "teh". An empty word would match the first row; OnTyping rules
// that out beforehand.
int CAutoCorrectDlg::FindRow(const CString& word, bool exact) const
{
    for (int row = 0; row < m_lstAutoCorrections.GetItemCount(); ++row) {
        const CString text = m_lstAutoCorrections.GetItemText(row, 0);
        if (exact ? text == word : text.Left(word.GetLength()) == word)
            return row;
    }
    return -1;
}

void CAutoCorrectDlg::SelectRow(int row)
{
    // The control sends LVN_ITEMCHANGED while SetItemState is still running, so the flag need only
    // be set around these calls. Without it OnRowSelected would overwrite what the user is typing.
    m_bListUpdating = true;
    m_lstAutoCorrections.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED,
                                      LVIS_SELECTED | LVIS_FOCUSED);
    // OnReplace and OnDelete find their row through the mark, so it has to follow the selection.
    m_lstAutoCorrections.SetSelectionMark(row);
    m_lstAutoCorrections.SendMessage(LVM_ENSUREVISIBLE, row, FALSE);
    m_bListUpdating = false;
}

void CAutoCorrectDlg::OnTyping()
{
    CString word, replacement;
    GetDlgItemText(IDC_REPLACE_TEXT, word);
    GetDlgItemText(IDC_WITH_TEXT, replacement);
    // With either field empty there is nothing to store, so every button is disabled.
    if (word.IsEmpty() || replacement.IsEmpty()) {
        EnableCtrls(false, false, false);
        return;
    }
    const int row = FindRow(word, false);
    if (row < 0) {
        EnableCtrls(false, true, false);
        return;
    }
    // The row is selected even if only its beginning matches, which scrolls the nearest entry into
    // view while the user types.
    SelectRow(row);
    // With a row "teh" / "the": typing "teh" and "then" offers Replace, "teh" and "the" shows
    // Replace disabled because nothing would change, and "te" and "the" offers Add. Delete is
    // available only for the full word.
    if (m_lstAutoCorrections.GetItemText(row, 0) == word) {
        EnableCtrls(true, replacement != m_lstAutoCorrections.GetItemText(row, 1), true);
    } else {
        EnableCtrls(false, true, false);
    }
}

void CAutoCorrectDlg::OnRowSelected()
{
    const int row = m_lstAutoCorrections.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    // Without the flag, setting the first field would run OnTyping while the second still holds
    // the old replacement.
    m_bEditUpdating = true;
    CString word, replacement;
    GetDlgItemText(IDC_REPLACE_TEXT, word);
    GetDlgItemText(IDC_WITH_TEXT, replacement);
    if (word != m_lstAutoCorrections.GetItemText(row, 0))
        SetDlgItemText(IDC_REPLACE_TEXT, m_lstAutoCorrections.GetItemText(row, 0));
    if (replacement != m_lstAutoCorrections.GetItemText(row, 1))
        SetDlgItemText(IDC_WITH_TEXT, m_lstAutoCorrections.GetItemText(row, 1));
    m_bEditUpdating = false;
    // The notices were muted, so the buttons are brought up to date by one direct call.
    OnTyping();
}

void CAutoCorrectDlg::OnAdd()
{
    CString word, replacement;
    GetDlgItemText(IDC_REPLACE_TEXT, word);
    GetDlgItemText(IDC_WITH_TEXT, replacement);
    // A negative result means the correction was not stored; the list and the fields are then left
    // alone.
    if (CSCManager::GetInstance()->AddReplaceAutoCorrection(word, replacement, m_pSpellEngine)
        < 0) {
        AfxMessageBox(LoadAutoCorrectText(IDS_REPLACE_FAILED));
        return;
    }
    const int row = m_lstAutoCorrections.InsertItem(m_lstAutoCorrections.GetItemCount(), word);
    m_lstAutoCorrections.SetItemText(row, 1, replacement);
    SelectRow(row);
    // The word now exists with just this replacement, so Replace is shown but disabled, and Delete
    // becomes available.
    EnableCtrls(true, false, true);
}

void CAutoCorrectDlg::OnReplace()
{
    const int row = m_lstAutoCorrections.GetSelectionMark();
    if (row < 0)
        return;
    CString replacement;
    GetDlgItemText(IDC_WITH_TEXT, replacement);
    // The word comes from the marked row, not from the text field, so the stored entry and the row
    // changed below are the same.
    if (CSCManager::GetInstance()->AddReplaceAutoCorrection(
            m_lstAutoCorrections.GetItemText(row, 0), replacement, m_pSpellEngine)
        < 0) {
        AfxMessageBox(LoadAutoCorrectText(IDS_REPLACE_FAILED));
        return;
    }
    m_lstAutoCorrections.SetItemText(row, 1, replacement);
    EnableCtrls(true, false, true);
}

void CAutoCorrectDlg::OnDelete()
{
    const int row = m_lstAutoCorrections.GetSelectionMark();
    if (row < 0)
        return;
    CString word;
    // Delete is enabled only while the typed word equals that of the selected row, so the field
    // and the mark stand for the same entry.
    GetDlgItemText(IDC_REPLACE_TEXT, word);
    if (CSCManager::GetInstance()->DeleteAutoCorrection(word, m_pSpellEngine) < 0) {
        AfxMessageBox(LoadAutoCorrectText(IDS_DELETE_AUTOCORRECT_FAILED));
        return;
    }
    m_lstAutoCorrections.DeleteItem(row);
    // The fields still hold the deleted pair, so Add is offered and can put it back.
    EnableCtrls(false, true, false);
}

BOOL CAutoCorrectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if ((id == IDC_REPLACE_TEXT || id == IDC_WITH_TEXT) && code == EN_CHANGE) {
        // EN_CHANGE also arrives when the dialog fills the fields itself; such a notice counts as
        // handled but does not run OnTyping.
        if (!m_bEditUpdating)
            OnTyping();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_AC_ADD:
            OnAdd();
            return TRUE;
        case IDC_AC_REPLACE:
            OnReplace();
            return TRUE;
        case IDC_AC_DELETE:
            OnDelete();
            return TRUE;
        // Other buttons, such as OK and Cancel, go on to the base class.
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CAutoCorrectDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_LIST && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // A change of selection is reported for the row that loses it as well; testing the new
        // state leaves that one out.
        if (!m_bListUpdating && (change->uNewState & LVIS_SELECTED))
            OnRowSelected();
        *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}
