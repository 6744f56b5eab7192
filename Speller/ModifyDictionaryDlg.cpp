/*
 * Shows the words of one custom dictionary and lets the user add or delete them. The list is
 * filled from the copy that the default language's session has open, while changes go through
 * CSCManager to the sessions that have the file open. The text in the edit field drives the
 * buttons: typing or picking a row ends in OnTyping, which decides whether Add or Delete makes
 * sense. SetDictionary has to be called before the dialog opens, since OnInitDialog reads the
 * path.
 */
#include "ModifyDictionaryDlg.h"

#include "SCManager.h"
#include "resource.h"

#include <ssce.h>

#include <vector>

CModifyDictionaryDlg::CModifyDictionaryDlg(CWnd* pParent)
    : CDialog(IDD_MODIFY_DICTIONARY, pParent)
{}

void CModifyDictionaryDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_lstWords);
}

BOOL CModifyDictionaryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (GetFileAttributesA(m_strDictionary) == INVALID_FILE_ATTRIBUTES) {
        CString text;
        text.LoadString(IDS_FILE_NOT_OPENED);
        AfxMessageBox(text);
        EndDialog(-1);
        return TRUE;
    }
    CSCManager& manager = *CSCManager::GetInstance();
    const int lex = manager.GetCustomLexIdByFile(m_strDictionary, -1);
    const CSCManager::CSeData* data = manager.GetData(-1);
    // The list stays empty when the default language has no session or has not opened this file.
    if (lex >= 0 && data) {
        const auto sid = static_cast<SSCE_S16>(data->m_nSessionId);
        SSCE_S32 size = 0;
        if (SSCE_GetLexInfo(sid, static_cast<SSCE_S16>(lex), &size, nullptr, nullptr) == 0
            && size > 0) {
            std::vector<char> buffer(static_cast<size_t>(size), '\0');
            if (SSCE_GetLex(sid, static_cast<SSCE_S16>(lex), buffer.data(), size) > 0)
                for (const char* p = buffer.data(); *p; p += strlen(p) + 1) {
                    const char* tab = strchr(p, '\t');
                    if (tab && tab[1] == 'i')
                        m_lstWords.AddString(CString(p, static_cast<int>(tab - p)));
                }
        }
    }
    EnableButtons(false, false);
    return TRUE;
}

BOOL CModifyDictionaryDlg::DestroyWindow()
{
    // The checked controls repaint, so their marks follow the changed words.
    CSCManager::GetInstance()->InvalidateAllHookedCtrls();
    return CDialog::DestroyWindow();
}

void CModifyDictionaryDlg::EnableButtons(bool add, bool remove)
{
    GetDlgItem(IDC_WORD_ADD)->EnableWindow(add);
    GetDlgItem(IDC_WORD_DELETE)->EnableWindow(remove);
}

void CModifyDictionaryDlg::OnTyping()
{
    CString word;
    GetDlgItemText(IDC_WORD, word);
    // FindString matches the start of an entry and ignores case. With "house" listed, typing "hou"
    // selects that row but enables Add, because the texts differ; the full "house" enables Delete
    // instead.
    const int row = word.IsEmpty() ? LB_ERR : m_lstWords.FindString(-1, word);
    if (row == LB_ERR) {
        EnableButtons(!word.IsEmpty(), false);
        return;
    }
    m_lstWords.SetCurSel(row);
    CString entry;
    m_lstWords.GetText(row, entry);
    const bool exact = entry == word;
    EnableButtons(!exact, exact);
}

void CModifyDictionaryDlg::OnAdd()
{
    CString word;
    GetDlgItemText(IDC_WORD, word);
    if (word.IsEmpty())
        return;
    // AddString returns the row where the word landed, which in a sorted list need not be the
    // last.
    m_lstWords.SetCurSel(m_lstWords.AddString(word));
    CSCManager::GetInstance()->AddReplaceCustomDicWord(m_strDictionary, word, "",
                                                       SSCE_IGNORE_ACTION);
    EnableButtons(false, true);
}

void CModifyDictionaryDlg::OnDelete()
{
    if (m_lstWords.GetCurSel() < 0)
        return;
    CString word;
    GetDlgItemText(IDC_WORD, word);
    const int row = m_lstWords.FindString(-1, word);
    if (row != LB_ERR) {
        CString entry;
        m_lstWords.GetText(row, entry);
        CSCManager::GetInstance()->DeleteCustomDicWord(m_strDictionary, entry);
        m_lstWords.DeleteString(row);
    }
    // The deleted word is still in the edit field, so it can be added back at once.
    EnableButtons(true, false);
}

BOOL CModifyDictionaryDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_WORD && code == EN_CHANGE) {
        OnTyping();
        return TRUE;
    }
    if (id == IDC_LIST && code == LBN_SELCHANGE) {
        const int row = m_lstWords.GetCurSel();
        if (row >= 0) {
            CString entry, word;
            m_lstWords.GetText(row, entry);
            GetDlgItemText(IDC_WORD, word);
            // Setting the text raises EN_CHANGE, and OnTyping then updates the buttons. Equal text
            // is not set again.
            if (entry != word)
                SetDlgItemText(IDC_WORD, entry);
        }
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_WORD_ADD) {
        OnAdd();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_WORD_DELETE) {
        OnDelete();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
