/*
 * Runs the modal spelling check of one text: CheckString tests a scratch copy and opens the dialog
 * only when the engine finds a problem. RunChecker is the hub: it searches from m_nCursor and
 * either shows the next problem with its suggestions or ends the dialog, and the handlers that
 * change or skip a word call it again. A change has to reach m_pszBuffer, which the engine
 * searches, the text box with its mirror m_strInput, and the front end's control, where positions
 * are shifted by m_nTextOffset. Typing in the box starts an edit mode, left through Change or the
 * undo button.
 */
#include "ChkSpellingDlg.h"

#include "SCManager.h"
#include "ScOptionsDlg.h"
#include "SpellerApp.h"
#include "TvSe.h"
#include "resource.h"

#include <ssce.h>
#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

CString LoadCheckText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Private to this dialog; the WM_APP range keeps it clear of the messages that Windows and its
// standard controls use.
constexpr UINT kReselectWord = WM_APP + 1;

// Shows the wait cursor for the life of a local object, so an early return, as in RunChecker, also
// brings the old cursor back.
class CWaitCursorScope
{
public:
    CWaitCursorScope()
        : m_old(SetCursor(LoadCursorA(nullptr, IDC_WAIT)))
    {}
    ~CWaitCursorScope() { SetCursor(m_old); }

private:
    HCURSOR m_old;
};

} // namespace

CChkSpellingDlg::CChkSpellingDlg(CTvSe* pSpellEngine, CWnd* pParent)
    : CDialog(IDD_SPELLING, pParent)
    , m_btnHelp(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
    , m_pSpellEngine(pSpellEngine)
{
    // Opened in the body because SessionId() reads m_pSpellEngine, which must be set by then. A
    // negative id means there is no lexicon, and OnChangeAll and the destructor both test for it.
    m_nTempLexId = SSCE_CreateLex(static_cast<SSCE_S16>(SessionId()), nullptr, SSCE_ANY_LANG);
}

CChkSpellingDlg::~CChkSpellingDlg()
{
    if (m_nTempLexId >= 0)
        SSCE_CloseLex(static_cast<SSCE_S16>(SessionId()), m_nTempLexId);
}

int CChkSpellingDlg::LanguageIndex()
{
    // -1 stands for "no engine"; OnLanguageChange turns it into the default language before
    // comparing.
    return m_pSpellEngine ? m_pSpellEngine->GetCurrentLanguageIndex() : -1;
}

int CChkSpellingDlg::SessionId()
{
    // Without an engine the dialog still works, using the session of the default language.
    if (m_pSpellEngine)
        return m_pSpellEngine->GetSessionId();
    return CSCManager::GetInstance()->GetDefaultLanguageSession();
}

int CChkSpellingDlg::CheckString(CString text, int* offset, int* cursor)
{
    m_strInput = text;
    m_nTextOffset = offset ? *offset : 0;
    m_nCursor = cursor ? *cursor : 0;
    // This pass runs before any window exists, so it has its own buffer; m_pszBuffer is filled
    // later, in OnInitDialog. The zero fill supplies the terminator that memcpy does not copy.
    std::vector<char> copy(static_cast<size_t>(text.GetLength()) + 256, '\0');
    memcpy(copy.data(), text.GetString(), static_cast<size_t>(text.GetLength()));
    SSCE_S32 at = m_nCursor;
    char word[SSCE_MAX_WORD_SZ] = {};
    const int result = SSCE_CheckString(static_cast<SSCE_S16>(SessionId()), copy.data(), &at, word,
                                        sizeof(word), nullptr, 0);
    int answer = 1;
    // An engine error is treated like reaching the end: answer 1, the cursor at the end of the
    // text and no dialog.
    if (result == SSCE_END_OF_BLOCK_RSLT || result < 0)
        m_nCursor = text.GetLength();
    else
        answer = static_cast<int>(DoModal());
    // The results come from members, not from controls, because the window is gone by now. With a
    // 100-character text and the cursor at 40, answer 3 gives back 40, while answers 1 and 2 give
    // back 100.
    if (offset)
        *offset = answer == 3 ? m_nCursor : m_strInput.GetLength();
    if (cursor)
        *cursor = m_nCursor;
    return answer;
}

INT_PTR CChkSpellingDlg::DoModal()
{
    return CDialog::DoModal();
}

void CChkSpellingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPELLING_HELP, m_btnHelp);
    DDX_Control(pDX, IDC_LANGUAGE, m_cmbLanguage);
}

BOOL CChkSpellingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The spare 256 bytes let corrections lengthen the text in place: 100 characters get a buffer
    // of 356 bytes. EnsureCapacity relies on this size matching the vector.
    m_nBufferSize = m_strInput.GetLength() + 256;
    m_pszBuffer.assign(static_cast<size_t>(m_nBufferSize), '\0');
    memcpy(m_pszBuffer.data(), m_strInput.GetString(), static_cast<size_t>(m_strInput.GetLength()));
    SetBoxText(m_strInput);
    CSCManager::GetInstance()->PopulateCombo(&m_cmbLanguage, LanguageIndex());
    // Must come after the buffer and the box are filled, since it searches the one and selects in
    // the other. It may already end the dialog here.
    RunChecker();
    // Showing the dialog focuses the text box, which selects all of it: select the word again.
    PostMessage(kReselectWord);
    return FALSE;
}

LRESULT CChkSpellingDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kReselectWord) {
        const int length = static_cast<int>(strlen(m_szProblemWord));
        SendDlgItemMessage(IDC_PROBLEM_TEXT, EM_SETSEL, m_nCursor, m_nCursor + length);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CChkSpellingDlg::DestroyWindow()
{
    // m_strInput and m_nCursor are left alone because CheckString still reads them after the
    // dialog has closed.
    m_pszBuffer.clear();
    CSCManager::GetInstance()->InvalidateAllHookedCtrls();
    return CDialog::DestroyWindow();
}

// Setting the text raises EN_CHANGE, which OnCommand would take for typing and answer with edit
// mode; the flag holds that off. m_strInput is not touched, so the caller keeps the two in step.
void CChkSpellingDlg::SetBoxText(const CString& text)
{
    m_bWatchEdits = false;
    SetDlgItemText(IDC_PROBLEM_TEXT, text);
    m_bWatchEdits = true;
}

CString CChkSpellingDlg::BoxText() const
{
    CString text;
    GetDlgItemText(IDC_PROBLEM_TEXT, text);
    return text;
}

void CChkSpellingDlg::ReplaceInBox(int start, int length, const CString& text)
{
    m_bWatchEdits = false;
    SendDlgItemMessage(IDC_PROBLEM_TEXT, EM_SETSEL, start, start + length);
    // TRUE lets the user undo the replacement in the box.
    SendDlgItemMessage(IDC_PROBLEM_TEXT, EM_REPLACESEL, TRUE,
                       reinterpret_cast<LPARAM>(text.GetString()));
    m_bWatchEdits = true;
    // Read back so that the comparison in OnChange starts from what the box now holds and finds
    // only the user's own typing.
    m_strInput = BoxText();
}

// Takes positions in the control, not in the checked text: callers add m_nTextOffset first.
// Without an engine there is no control to update.
void CChkSpellingDlg::ReplaceInControl(int start, int length, const CString& text)
{
    if (m_pSpellEngine)
        m_pSpellEngine->ReplaceTextA(start, start + length, text);
}

CString CChkSpellingDlg::GetErrorDescription(short result)
{
    // The tests run in order and the first match decides, so a result flagged both misspelled and
    // doubled is reported as not in the dictionary. A result that matches nothing gets that same
    // text.
    if (result == SSCE_CAPITALISATION_RSLT)
        return LoadCheckText(IDS_CAPITALIZATION);
    if (result & SSCE_MISSPELLED_WORD_RSLT)
        return LoadCheckText(IDS_NOT_IN_DICTIONARY);
    if (result & SSCE_CONDITIONALLY_CHANGE_WORD_RSLT)
        return LoadCheckText(IDS_CONSIDER_CHANGING);
    if (result & SSCE_DOUBLED_WORD_RSLT)
        return LoadCheckText(IDS_DOUBLED_WORD);
    return LoadCheckText(IDS_NOT_IN_DICTIONARY);
}

void CChkSpellingDlg::RunChecker()
{
    CWaitCursorScope wait;
    SSCE_S32 at = m_nCursor;
    char other[SSCE_MAX_WORD_SZ] = {};
    const int result =
        SSCE_CheckString(static_cast<SSCE_S16>(SessionId()), m_pszBuffer.data(), &at,
                         m_szProblemWord, sizeof(m_szProblemWord), other, sizeof(other));
    m_nCursor = at;
    // An error ends the run like the end of the text, so a failing session cannot keep the dialog
    // open. The cursor is put at the end because CheckString hands it back.
    if (result == SSCE_END_OF_BLOCK_RSLT || result < 0) {
        m_nCursor = static_cast<int>(strlen(m_pszBuffer.data()));
        EndDialog(1);
        return;
    }
    SetDlgItemText(IDC_PROBLEM_LABEL, GetErrorDescription(static_cast<short>(result)));
    const int length = static_cast<int>(strlen(m_szProblemWord));
    SendDlgItemMessage(IDC_PROBLEM_TEXT, EM_SETSEL, m_nCursor, m_nCursor + length);
    SendDlgItemMessage(IDC_PROBLEM_TEXT, EM_SCROLLCARET, 0, 0);
    // The engine counts from the start of the checked text, the control from its own start: with
    // offset 200, a 5-letter word at 12 is selected from 212 to 217.
    if (m_pSpellEngine)
        m_pSpellEngine->SetSelection(m_nTextOffset + m_nCursor, m_nTextOffset + m_nCursor + length);
    // Each problem starts again at the engine's minimum depth; GetSuggestionList reads the value,
    // so it is set before the list is filled.
    m_nSuggestDepth = SSCE_GetMinSuggestDepth();
    FillSuggestionsList(m_szProblemWord);
}

int CChkSpellingDlg::GetSuggestionList(CString word, CStringArray& list)
{
    CWaitCursorScope wait;
    char buffer[1296] = {};
    SSCE_S16 scores[16] = {};
    const int count = SSCE_Suggest(static_cast<SSCE_S16>(SessionId()), word, m_nSuggestDepth,
                                   buffer, sizeof(buffer), scores, 16);
    // The engine packs the words one after another, each with its own terminator. For "cat" and
    // "cart" the pointer moves 4 bytes, then 5; the loop stops at the count or at an empty word,
    // whichever comes first.
    const char* p = buffer;
    for (int i = 0; i < count && *p; ++i, p += strlen(p) + 1)
        list.Add(p);
    // A negative count is an error code and is reported as no suggestions.
    return count < 0 ? 0 : count;
}

void CChkSpellingDlg::FillSuggestionsList(CString word)
{
    CStringArray list;
    GetSuggestionList(word, list);
    SendDlgItemMessage(IDC_SUGGESTIONS, LB_RESETCONTENT, 0, 0);
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        SendDlgItemMessage(IDC_SUGGESTIONS, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(list[i].GetString()));
    // Preselecting the first entry lets Change work without a click in the list.
    if (!list.IsEmpty())
        SendDlgItemMessage(IDC_SUGGESTIONS, LB_SETCURSEL, 0, 0);
}

void CChkSpellingDlg::EnableEditText(bool enable)
{
    // EN_CHANGE arrives with every keystroke. Without this test the second one would save the undo
    // caption as the original, and the button could never get its old text back.
    if (enable == m_bEditMode)
        return;
    m_bEditMode = enable;
    if (enable) {
        GetDlgItemText(IDC_IGNORE_ONCE, m_strIgnoreOnceCaption);
        SetDlgItemText(IDC_IGNORE_ONCE, LoadCheckText(IDS_UNDO_EDIT));
    } else {
        SetDlgItemText(IDC_IGNORE_ONCE, m_strIgnoreOnceCaption);
    }
    // These controls act on the problem word or start a new search, which makes no sense while the
    // box differs from the buffer. Change stays enabled, as it is what commits the edit.
    for (const int id : {IDC_IGNORE_ALL, IDC_ADD_TO_DICTIONARY, IDC_CHANGE_ALL, IDC_AUTOCORRECT,
                         IDC_LANGUAGE, IDC_OPTIONS, IDC_SUGGESTIONS})
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(!enable);
}

CString CChkSpellingDlg::ChosenSuggestion() const
{
    const int selected = static_cast<int>(SendDlgItemMessage(IDC_SUGGESTIONS, LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL gives a negative value when nothing is selected; callers see that as an empty
    // string.
    if (selected < 0)
        return CString();
    const int length =
        static_cast<int>(SendDlgItemMessage(IDC_SUGGESTIONS, LB_GETTEXTLEN, selected, 0));
    CString text;
    SendDlgItemMessage(IDC_SUGGESTIONS, LB_GETTEXT, selected,
                       reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
    text.ReleaseBuffer();
    return text;
}

// length excludes the terminator, hence the + 1. With 356 bytes, a length of 355 still fits, while
// 400 grows the buffer to 656. Growing may move the data, so a pointer taken from m_pszBuffer
// earlier must not be used afterwards.
bool CChkSpellingDlg::EnsureCapacity(int length)
{
    if (length + 1 <= m_nBufferSize)
        return true;
    m_nBufferSize = length + 256;
    m_pszBuffer.resize(static_cast<size_t>(m_nBufferSize), '\0');
    return true;
}

BOOL CChkSpellingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_PROBLEM_TEXT && code == EN_CHANGE) {
        // Only changes made by the user count; SetBoxText and ReplaceInBox clear the flag around
        // their own.
        if (m_bWatchEdits)
            EnableEditText(true);
        return TRUE;
    }
    if (id == IDC_LANGUAGE && code == CBN_SELCHANGE) {
        OnLanguageChange();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_IGNORE_ONCE:
            OnIgnoreOnce();
            return TRUE;
        case IDC_IGNORE_ALL:
            OnIgnoreAll();
            return TRUE;
        case IDC_ADD_TO_DICTIONARY:
            OnAddToDictionary();
            return TRUE;
        case IDC_CHANGE:
            OnChange();
            return TRUE;
        case IDC_CHANGE_ALL:
            OnChangeAll();
            return TRUE;
        case IDC_AUTOCORRECT:
            OnAutoCorrect();
            return TRUE;
        case IDC_OPTIONS:
            OnOptions();
            return TRUE;
        case IDC_SPELLING_HELP:
            OnHelp();
            return TRUE;
        default:
            break;
        }
    }
    // Cancel is not in the switch: the base class routes it to OnCancel.
    return CDialog::OnCommand(wParam, lParam);
}

void CChkSpellingDlg::OnCancel()
{
    EndDialog(2);
}

void CChkSpellingDlg::OnIgnoreOnce()
{
    // In edit mode this button is the undo button: the box returns to the last committed text and
    // the current problem stays, so no new search is needed.
    if (m_bEditMode) {
        SetBoxText(m_strInput);
        EnableEditText(false);
        return;
    }
    char word[SSCE_MAX_WORD_SZ] = {};
    const SSCE_S32 at = SSCE_GetStringWord(static_cast<SSCE_S16>(SessionId()), m_pszBuffer.data(),
                                           m_nCursor, word, sizeof(word));
    if (at >= 0)
        m_nCursor = at;
    const int length = static_cast<int>(strlen(word));
    if (m_pSpellEngine)
        m_pSpellEngine->IgnoreWord(m_nCursor, length);
    // Steps past the word, from 10 to 15 for five letters. The minimum of 1 keeps the check moving
    // even when no word was read.
    m_nCursor += std::max(length, 1);
    RunChecker();
}

void CChkSpellingDlg::OnIgnoreAll()
{
    CSCManager::GetInstance()->IgnoreAll(m_szProblemWord, LanguageIndex());
    if (m_pSpellEngine)
        m_pSpellEngine->IgnoreAll(m_szProblemWord);
    // The cursor has not moved, so the search meets the same word again and goes on only because
    // the session now accepts it.
    RunChecker();
}

void CChkSpellingDlg::OnAddToDictionary()
{
    CSCManager::GetInstance()->AddWordToDictionary(m_szProblemWord);
    if (m_pSpellEngine)
        m_pSpellEngine->AddToDictionary(CString(m_szProblemWord));
    RunChecker();
}

void CChkSpellingDlg::OnChange()
{
    const SSCE_S16 session = static_cast<SSCE_S16>(SessionId());
    if (m_bEditMode) {
        // An edit is committed as one replacement. Turning "a teh cat" into "a the cat" gives head
        // 3 and tail 4, so just "eh" at position 3 becomes "he".
        const CString edited = BoxText();
        if (edited != m_strInput) {
            // only the differing middle reaches the control, so its formatting stays
            int head = 0;
            const int shorter = std::min(edited.GetLength(), m_strInput.GetLength());
            while (head < shorter && edited[head] == m_strInput[head])
                ++head;
            int tail = 0;
            // Stopping at shorter - head keeps the two matches from overlapping: from "aa" to
            // "aaa" head takes 2, tail stays 0, and one "a" is inserted.
            while (tail < shorter - head
                   && edited[edited.GetLength() - 1 - tail]
                          == m_strInput[m_strInput.GetLength() - 1 - tail])
                ++tail;
            // Needs the old m_strInput for the length to replace, so it runs before that is
            // overwritten.
            ReplaceInControl(m_nTextOffset + head, m_strInput.GetLength() - head - tail,
                             edited.Mid(head, edited.GetLength() - head - tail));
            EnsureCapacity(edited.GetLength());
            // Clearing first removes the rest of a longer old text and leaves the new one
            // terminated.
            std::fill(m_pszBuffer.begin(), m_pszBuffer.end(), '\0');
            memcpy(m_pszBuffer.data(), edited.GetString(), static_cast<size_t>(edited.GetLength()));
            m_strInput = edited;
            // The edit may have touched any part of the text, so checking starts over. An
            // unchanged text keeps its cursor.
            m_nCursor = 0;
        }
        EnableEditText(false);
        RunChecker();
        return;
    }
    const int length = static_cast<int>(strlen(m_szProblemWord));
    const CString suggestion = ChosenSuggestion();
    const bool haveList = SendDlgItemMessage(IDC_SUGGESTIONS, LB_GETCOUNT, 0, 0) > 0;
    if (haveList && !suggestion.IsEmpty()) {
        // Counts the whole old text plus the suggestion, an upper bound, as the replaced word is
        // still included.
        EnsureCapacity(static_cast<int>(strlen(m_pszBuffer.data())) + suggestion.GetLength());
        if (SSCE_DelStringText(session, m_pszBuffer.data(), m_nCursor, length) >= 0
            && SSCE_InsertStringText(session, m_pszBuffer.data(), m_nBufferSize, m_nCursor,
                                     suggestion)
                   >= 0) {
            ReplaceInBox(m_nCursor, length, suggestion);
            ReplaceInControl(m_nTextOffset + m_nCursor, length, suggestion);
        }
    } else if (!haveList) {
        // With no suggestions there is nothing to put in, so Change deletes the word. The position
        // and length come from what the engine removed, and the box and the control drop that same
        // span.
        char removed[162] = {};
        const SSCE_S32 at =
            SSCE_DelStringWord(session, m_pszBuffer.data(), m_nCursor, removed, sizeof(removed));
        if (at >= 0) {
            m_nCursor = at;
            const int count = static_cast<int>(strlen(removed));
            ReplaceInBox(at, count, "");
            ReplaceInControl(m_nTextOffset + at, count, "");
        }
    }
    RunChecker();
}

void CChkSpellingDlg::OnChangeAll()
{
    const CString suggestion = ChosenSuggestion();
    // With nothing selected, the replacement set earlier stays in force.
    if (!suggestion.IsEmpty())
        m_strChangeAllNew = suggestion;
    m_strChangeAll = m_szProblemWord;
    // In this mode the caller does the replacing: it gets answer 3 from CheckString and finds the
    // pair in the engine or through the getters.
    if (m_bReturnIfChangeAll) {
        if (m_pSpellEngine) {
            m_pSpellEngine->SetChangeAllString(m_strChangeAll);
            m_pSpellEngine->SetChangeAllNewString(m_strChangeAllNew);
        }
        EndDialog(3);
        return;
    }
    if (!m_strChangeAllNew.IsEmpty() && m_nTempLexId >= 0)
        SSCE_AddToLex(static_cast<SSCE_S16>(SessionId()), m_nTempLexId, m_strChangeAll,
                      SSCE_AUTO_CHANGE_PRESERVE_CASE_ACTION, m_strChangeAllNew);
    // Sent rather than posted, because the parent receives pointers into this dialog's strings,
    // which might change or vanish before a posted message is handled.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_SPELL_CHANGE_ALL,
                            reinterpret_cast<WPARAM>(m_strChangeAll.GetString()),
                            reinterpret_cast<LPARAM>(m_strChangeAllNew.GetString()));
    RunChecker();
}

void CChkSpellingDlg::OnAutoCorrect()
{
    // The pair has to be stored before OnChange, which runs the checker and so overwrites both the
    // problem word and the list.
    CSCManager::GetInstance()->AutoCorrectWord(m_szProblemWord, ChosenSuggestion(),
                                               LanguageIndex());
    OnChange();
}

void CChkSpellingDlg::OnOptions()
{
    CScOptionsDlg options(this, nullptr);
    options.DoModal();
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_SPELL_OPTIONS_CLOSED, 0, 0);
}

void CChkSpellingDlg::OnLanguageChange()
{
    const int selected = m_cmbLanguage.GetCurSel();
    if (selected < 0)
        return;
    // The language index is kept in the item data, so the row number is never used as one.
    const int index = static_cast<int>(m_cmbLanguage.GetItemData(selected));
    int current = LanguageIndex();
    if (current == -1)
        current = CSCManager::GetInstance()->GetDefaultLanguageIndex();
    if (index == current)
        return;
    if (m_pSpellEngine)
        m_pSpellEngine->SetCurrentLanguageIndex(index);
    else
        CSCManager::GetInstance()->SetDefaultLanguageIndex(index);
    // Only the suggestions are renewed; the current problem stays on display until the next action
    // runs the checker.
    FillSuggestionsList(m_szProblemWord);
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_SPELL_LANGUAGE_CHANGED, 0, 0);
}

void CChkSpellingDlg::OnHelp()
{
    if (CSpellerApp* app = CSpellerApp::GetThis())
        if (CWinApp* program = AfxGetApp())
            program->WinHelp(static_cast<DWORD_PTR>(app->GetSpellingHelpId()),
                             0x0001 /* HELP_CONTEXT */);
}
