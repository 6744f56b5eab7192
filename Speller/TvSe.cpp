/*
 * Checks text with the SSCE engine and adds check-as-you-type to edit and rich edit controls.
 * After BackgroundCheckCtrl has registered a control, the two hooked message handlers pass its
 * messages to the old window procedures and react to them: a typed delimiter goes through
 * BgChk_OnChar to auto-correction, painting goes through BgChk_OnPaint to BgChk_CheckText, which
 * underlines misspellings, and the context menu offers suggestions. CheckString asks the engine,
 * using the session that GetSessionId gets from the manager for the current language. An engine
 * with a master follows the master's language.
 */
#include "TvSe.h"

#include "AutoCorrectDlg.h"
#include "ChkSpellingDlg.h"
#include "SCManager.h"
#include "SpellerApp.h"
#include "internal/TextCtrl.h"
#include "resource.h"

#include <afxwin.h>
#include <richedit.h>
#include <ssce.h>
#include <wctype.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cwctype>
#include <vector>

using namespace speller::internal;

// One brush shared by all engines, made by the first Init that can load the bitmap and kept after
// that engine is gone.
HBRUSH CTvSe::m_CustomBrush = nullptr;

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CSCManager& Manager()
{
    return *CSCManager::GetInstance();
}

// Letters are classified in a fixed UTF-8 locale, whatever locale the program has set. It is
// created on first use and kept; where C.UTF-8 is missing, the plain C locale takes its place.
locale_t Utf8Locale()
{
    static locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return l ? l : newlocale(LC_CTYPE_MASK, "C", nullptr);
    }();
    return locale;
}

// The code point at pos of UTF-8 text and its length in bytes (a stray byte stands alone).
wint_t CodePointAt(const CString& text, int pos, int* length)
{
    *length = 1;
    // A position behind the text gives 0 with length 1, so callers may look for a second or third
    // letter in a shorter word.
    if (pos >= text.GetLength())
        return 0;
    const auto b = static_cast<unsigned char>(text[pos]);
    // The lead byte tells how many continuation bytes follow. For the bytes C3 A9, need is 1 and
    // cp starts as 0xC3 & 0x1F = 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
    int need = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    wint_t cp = need == 3 ? (b & 0x07) : need == 2 ? (b & 0x0F) : need == 1 ? (b & 0x1F) : b;
    // A sequence cut off by the end of the text yields its lead byte alone, with the length still
    // 1. For a single byte the test cannot be true, since pos is below the text length.
    if (pos + need >= text.GetLength() + (need ? 0 : 1))
        return b;
    for (int i = 1; i <= need; ++i) {
        const auto c = static_cast<unsigned char>(text[pos + i]);
        // Not a continuation byte: the lead byte stands alone, and the next call can start on this
        // one.
        if ((c & 0xC0) != 0x80)
            return b;
        cp = (cp << 6) | (c & 0x3F);
    }
    *length = need + 1;
    return cp;
}

// The way back from CodePointAt: 0xE9 becomes C3 A9. The fifth byte of the buffer stays zero and
// ends the string even after four bytes.
CString EncodeUtf8(wint_t cp)
{
    char out[5] = {};
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
    } else if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out[0] = static_cast<char>(0xF0 | (cp >> 18));
        out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

bool IsUpper(wint_t cp)
{
    return iswupper_l(cp, Utf8Locale());
}

bool IsLower(wint_t cp)
{
    return iswlower_l(cp, Utf8Locale());
}

// text with the character at pos (of length bytes) upper- or lower-cased.
CString WithCase(const CString& text, int pos, wint_t cp, int length, bool upper)
{
    // The changed letter may need another number of bytes than the old one, so callers work out
    // the word's end again from the returned text.
    const wint_t changed = upper ? towupper_l(cp, Utf8Locale()) : towlower_l(cp, Utf8Locale());
    return text.Left(pos) + EncodeUtf8(changed) + text.Mid(pos + length);
}

} // namespace

// Takes an index or an engine language id: -1 means the manager's default, a value above 55 is
// looked up as an id, and anything else is used as an index. The closing GetSessionId opens the
// session at once and stores the index the manager settled on.
CTvSe::CTvSe(int language)
{
    Init();
    if (language == -1)
        m_nLanguageIndex = Manager().GetDefaultLanguageIndex();
    else if (language > 55)
        m_nLanguageIndex = Manager().LangIndexById(language);
    else
        m_nLanguageIndex = language;
    GetSessionId();
}

CTvSe::CTvSe(CString code)
{
    Init();
    m_nLanguageIndex = Manager().LangIndexByLangCode(code);
    GetSessionId();
}

// Opens no session yet; the first check does that. The master is asked again at every language
// query, so it must outlive this engine or be replaced first. With a null master the index stays
// -1 until GetSessionId turns it into the default.
CTvSe::CTvSe(CTvSe* pMaster)
{
    Init();
    m_pMaster = pMaster;
    m_nLanguageIndex = pMaster ? pMaster->GetCurrentLanguageIndex() : -1;
}

CTvSe::~CTvSe()
{
    // The hook has to go before the object does, because the control's messages are delivered to
    // this engine.
    CSCManager::UnRegisterBgChk(this);
}

// The common start state. Constructors call it first and set language and master afterwards, since
// it clears both. A value of -1 in the selection and context fields means that nothing is recorded
// yet.
void CTvSe::Init()
{
    m_strChangeAll.Empty();
    m_strChangeAllNew.Empty();
    m_nSuggestDepth = 50;
    m_nMinSuggestScore = 65;
    m_nMaxSuggestionCount = 10;
    m_bCharTyped = 0;
    m_nUnderlineInset = 2;
    m_clrUnderLine = RGB(255, 0, 0);
    m_clrBackGround = RGB(255, 255, 255);
    m_nLanguageIndex = -1;
    m_hBgChkWnd = nullptr;
    m_pfnOldCtrlWndProc = nullptr;
    m_pfnOldParentWndProc = nullptr;
    m_ptContext = CPoint(-1, -1);
    m_Suggestions.RemoveAll();
    m_bReserved = 0;
    m_bUndoAutoCorrect = 0;
    m_nCaretPos = 0;
    m_pMaster = nullptr;
    m_nSelStart = -1;
    m_nSelEnd = -1;
    m_nAutoCorrections = 0;
    m_bInUndo = 0;
    if (!m_CustomBrush) {
        // A device bitmap of the resource's bits: as a monochrome pattern it takes the text and
        // background colours, where the resource's own palette would keep black and white.
        HBITMAP bitmap = nullptr;
        if (HBITMAP resource = LoadBitmapA(OwnModule(), MAKEINTRESOURCEA(IDB_SPELL_UNDERLINE))) {
            WORD rows[8] = {};
            HDC screen = GetDC(nullptr);
            struct
            {
                BITMAPINFOHEADER header;
                RGBQUAD colors[2]; // a one-bit picture has two
            } info{};
            info.header.biSize = sizeof(BITMAPINFOHEADER);
            info.header.biWidth = 8;
            // The negative height asks for the rows from top to bottom, so bits[0] is the
            // uppermost.
            info.header.biHeight = -8;
            info.header.biPlanes = 1;
            info.header.biBitCount = 1;
            DWORD bits[8] = {};
            GetDIBits(screen, resource, 0, 8, bits, reinterpret_cast<BITMAPINFO*>(&info),
                      DIB_RGB_COLORS);
            ReleaseDC(nullptr, screen);
            // GetDIBits pads each one-bit row to 32 bits, while CreateBitmap expects rows padded
            // to 16. The eight pixels lie in the first byte, which the mask keeps.
            for (int y = 0; y < 8; ++y)
                rows[y] = static_cast<WORD>(bits[y] & 0xFF);
            bitmap = CreateBitmap(8, 8, 1, 1, rows);
            DeleteObject(resource);
        }
        if (bitmap) {
            // A pattern brush does not depend on its bitmap once created, so the bitmap can be
            // deleted right after.
            m_CustomBrush = CreatePatternBrush(bitmap);
            DeleteObject(bitmap);
        }
    }
}

// With a master the stored index is only a copy, refreshed here on each call. The call climbs the
// whole chain of masters, so the chain must not form a ring.
int CTvSe::GetCurrentLanguageIndex()
{
    if (m_pMaster)
        m_nLanguageIndex = m_pMaster->GetCurrentLanguageIndex();
    return m_nLanguageIndex;
}

int CTvSe::GetSessionId()
{
    int index = GetCurrentLanguageIndex();
    // The manager replaces an index of -1 by the default one through the reference. An engine
    // without a master keeps that value; with a master it would be overwritten by the next query
    // anyway.
    const int session = Manager().GetLanguageSession(index);
    if (!m_pMaster)
        m_nLanguageIndex = index;
    return session;
}

// The master is set first, so SetCurrentLanguageIndex finds its index already equal and merely
// opens the session. Null detaches the engine, which then keeps the last language it had.
void CTvSe::SetMasterSpellEngine(CTvSe* pMaster)
{
    m_pMaster = pMaster;
    if (pMaster)
        SetCurrentLanguageIndex(pMaster->GetCurrentLanguageIndex());
}

// A change is passed up to the master as well; otherwise the next GetCurrentLanguageIndex would
// copy the master's old index back. The return value is the session, or -1 when it could not be
// opened.
int CTvSe::SetCurrentLanguageIndex(int index)
{
    // Brings the index in line with the master, so the comparison below is made against the
    // language in force.
    GetCurrentLanguageIndex();
    if (index != m_nLanguageIndex) {
        m_nLanguageIndex = index;
        if (m_pMaster)
            m_pMaster->SetCurrentLanguageIndex(index);
    }
    int resulting = m_nLanguageIndex;
    const int session = Manager().GetLanguageSession(resulting);
    m_nLanguageIndex = resulting;
    return session;
}

// Searches from cursor for the next word the engine has something to say about and moves cursor to
// it, counted in bytes of text. The result is negative on failure and otherwise a set of flags.
// otherWord carries the replacement when the result calls for one.
int CTvSe::CheckString(CString& text, long& cursor, CString& problemWord, CString& otherWord)
{
    char problem[SSCE_MAX_WORD_SZ] = {};
    char other[SSCE_MAX_WORD_SZ] = {};
    SSCE_S32 at = static_cast<SSCE_S32>(cursor);
    const int result = SSCE_CheckString(static_cast<SSCE_S16>(GetSessionId()), text, &at, problem,
                                        sizeof(problem), other, sizeof(other));
    cursor = at;
    problemWord = problem;
    otherWord = other;
    return result;
}

bool CTvSe::IsErrorText(CString& text)
{
    if (text.IsEmpty())
        return false;
    long cursor = 0;
    CString problem, other;
    const int result = CheckString(text, cursor, problem, other);
    // Failure is tested first, since a negative number has high bits set that could match the
    // problem mask.
    return result >= 0 && (result & SSCE_PROBLEM_MASK);
}

// An empty word returns false and leaves both outputs untouched. replacement is written only when
// the engine reports an automatic change, so look at autoChange before using it.
bool CTvSe::IsErrorWord(CString& word, int& autoChange, CString& replacement)
{
    if (word.IsEmpty())
        return false;
    long cursor = 0;
    CString problem, other;
    const int result = CheckString(word, cursor, problem, other);
    autoChange = result == SSCE_AUTO_CHANGE_WORD_RSLT;
    if (autoChange)
        replacement = other;
    return result >= 0 && (result & SSCE_PROBLEM_MASK);
}

bool CTvSe::IsTrailingPeriodPartOfWord(CString& word)
{
    if (word.IsEmpty())
        return false;
    long cursor = 0;
    CString problem, other;
    const int result = CheckString(word, cursor, problem, other);
    if (result < 0 || (result & SSCE_PROBLEM_MASK))
        return false;
    // The period counts as part of the word only if the engine found no problem and the word it
    // handed back equals the whole text, ignoring case.
    return problem.CompareNoCase(word) == 0;
}

// A value of -1 for count, minScore or depth takes the engine's own setting, which Init puts at
// 10, 65 and 50. The list is emptied first and stays empty for text without a spelling problem.
// Suggestions scoring below minScore are dropped, so fewer than count may come back.
int CTvSe::GetWordSuggestionList(const char* word, CStringArray& list, int count, int minScore,
                                 int depth)
{
    if (count == -1)
        count = m_nMaxSuggestionCount;
    if (minScore == -1)
        minScore = m_nMinSuggestScore;
    if (depth == -1)
        depth = m_nSuggestDepth;
    list.RemoveAll();
    CString text(word ? word : "");
    if (!IsErrorText(text) || count <= 0)
        return 0;
    std::vector<char> buffer(static_cast<size_t>(count) * SSCE_MAX_WORD_SZ, '\0');
    std::vector<SSCE_S16> scores(static_cast<size_t>(count), 0);
    const int found = SSCE_Suggest(
        static_cast<SSCE_S16>(GetSessionId()), text, static_cast<SSCE_S16>(depth), buffer.data(),
        static_cast<SSCE_S32>(buffer.size()), scores.data(), static_cast<SSCE_S16>(count));
    const char* p = buffer.data();
    // The words lie one behind the other, each ended by a zero, so p steps over a word and its
    // terminator while i picks the matching score. An empty word ends the loop early, and a
    // negative found skips it.
    for (int i = 0; i < found && *p; ++i, p += strlen(p) + 1)
        if (scores[static_cast<size_t>(i)] >= minScore)
            list.Add(p);
    return static_cast<int>(list.GetSize());
}

void CTvSe::GetHotWordSuggestionList(CStringArray& list, CPoint point)
{
    list.RemoveAll();
    // The point (-1, -1) stands for the place of the last right click or context menu.
    if (point == CPoint(-1, -1))
        point = m_ptContext;
    const CString word = GetHotWordPositions(point, nullptr, nullptr);
    if (!word.IsEmpty())
        GetWordSuggestionList(word, list, -1, -1, -1);
}

// Finds the word around a point in client coordinates; here (-1, -1) means the mouse position. It
// scans from the nearest character to a delimiter on either side. start and end may be null and
// give the span before trimming, so the returned word can be shorter than end - start: to replace
// it, use start plus the word's length. Without a hooked control they are left unset.
CString CTvSe::GetHotWordPositions(CPoint point, int* start, int* end)
{
    if (!m_hBgChkWnd)
        return CString();
    if (point == CPoint(-1, -1)) {
        GetCursorPos(&point);
        ScreenToClient(m_hBgChkWnd, &point);
    }
    const int ch = CharFromPos(m_hBgChkWnd, point);
    const int line = LineFromChar(m_hBgChkWnd, ch);
    const int lineStart = LineIndex(m_hBgChkWnd, line);
    const int textEnd = TextEnd(m_hBgChkWnd);
    // Read from position 0, so positions in the control serve directly as indexes into text.
    const CString text = TextRange(m_hBgChkWnd, 0, textEnd);
    int from = std::min(ch, text.GetLength());
    while (from > lineStart && !IsWordDelimiter(text[from - 1]))
        --from;
    // a line that ends without a line break goes on in the next one
    int to = std::max(ch, 0);
    while (to < text.GetLength() && !IsWordDelimiter(text[to]))
        ++to;
    CString word = text.Mid(from, to - from);
    word.TrimRight(" .,?!:);\n\r");
    if (start)
        *start = from;
    if (end)
        *end = to;
    return word;
}

void CTvSe::SetSelection(int start, int end)
{
    if (m_hBgChkWnd)
        SetSel(m_hBgChkWnd, start, end);
}

void CTvSe::ReplaceTextA(int start, int end, const CString& text)
{
    if (!m_hBgChkWnd)
        return;
    SetSelection(start, end);
    // TRUE lets the user undo the replacement.
    SendMessageA(m_hBgChkWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.GetString()));
}

void CTvSe::ReplaceAutoCorrectText(int start, int end, const CString& text)
{
    // The count tells UndoRedoAutoCorrection whether an undo concerns an auto-correction.
    ++m_nAutoCorrections;
    ReplaceTextA(start, end, text);
}

// Takes the spelling dialog through the text, starting at *position. It returns 2 without a
// control, 1 when the end is reached or checking cannot go on, and otherwise the dialog's answer.
// *position then tells where the check stopped, so a caller can resume from there.
int CTvSe::CheckTextCtrl(CWnd* pParent, long* position, bool returnOnChangeAll,
                         bool reportCompletion)
{
    if (!m_hBgChkWnd)
        return 2;
    long start = position ? *position : 0;
    CChkSpellingDlg dialog(this, pParent);
    dialog.ReturnIfChangeAll(returnOnChangeAll);
    for (;;) {
        const int end = TextEnd(m_hBgChkWnd);
        if (start >= end)
            break;
        // Read again in each round, because the dialog may have changed the text.
        CString text = TextRange(m_hBgChkWnd, start, end);
        long cursor = 0;
        CString problem, other;
        const int result = CheckString(text, cursor, problem, other);
        if (result < 0 || !(result & SSCE_PROBLEM_MASK)) {
            if (result < 0 || result == SSCE_END_OF_BLOCK_RSLT)
                break;
            // The engine reported something other than a problem, so the search goes on behind
            // that word.
            start += cursor + problem.GetLength();
            continue;
        }
        // the run is the sentence around the problem
        int runStart = static_cast<int>(cursor);
        // With '.' as a delimiter, "One. Teh cat. Two" has its problem at 5. The scan back stops
        // at 4, the blank is skipped, and the run becomes 5 to 13, "Teh cat.".
        while (runStart > 0 && !IsSentenceDelimiter(text[runStart - 1]))
            --runStart;
        while (runStart < text.GetLength() && text[runStart] == ' ')
            ++runStart;
        int runEnd = static_cast<int>(cursor);
        while (runEnd < text.GetLength() && !IsSentenceDelimiter(text[runEnd]))
            ++runEnd;
        if (runEnd < text.GetLength())
            ++runEnd; // the delimiter belongs to its sentence
        const CString run = text.Mid(runStart, runEnd - runStart);
        int offset = static_cast<int>(start) + runStart;
        int runCursor = 0;
        const int answer = dialog.CheckString(run, &offset, &runCursor);
        if (answer != 1) {
            if (position)
                *position = static_cast<long>(start) + runStart + runCursor;
            return answer;
        }
        // The sentence may have grown or shrunk in the dialog, so the next start comes from the
        // dialog's text and not from runEnd.
        start = start + runStart + dialog.GetInputString().GetLength();
    }
    if (reportCompletion)
        AfxMessageBox(LoadText(IDS_CHECK_COMPLETE), MB_ICONINFORMATION);
    if (position)
        *position = start;
    return 1;
}

// ---- context menu

void CTvSe::ShowEditContextMenu(CPoint point)
{
    if (!m_hBgChkWnd)
        return;
    HMENU menu = LoadMenuA(OwnModule(), MAKEINTRESOURCEA(IDR_EDIT_CONTEXT));
    if (!menu)
        return;
    HMENU popup = GetSubMenu(menu, 0);
    int selStart = 0, selEnd = 0;
    GetSel(m_hBgChkWnd, selStart, selEnd);
    // Opening the menu by keyboard gives (-1, -1); it then appears at the last selected character,
    // or at the start of the text.
    if (point == CPoint(-1, -1)) {
        point = PosFromChar(m_hBgChkWnd, selEnd > 0 ? selEnd - 1 : 0);
        ClientToScreen(m_hBgChkWnd, &point);
    }
    const bool readOnly = (GetWindowLongA(m_hBgChkWnd, GWL_STYLE) & ES_READONLY) != 0;
    const int length = GetWindowTextLengthA(m_hBgChkWnd);
    auto grey = [&](UINT id, bool off) {
        EnableMenuItem(popup, id, MF_BYCOMMAND | (off ? MF_GRAYED : MF_ENABLED));
    };
    grey(ID_EDIT_UNDO_ITEM, readOnly || !SendMessageA(m_hBgChkWnd, EM_CANUNDO, 0, 0));
    grey(ID_EDIT_CUT_ITEM, readOnly || selStart == selEnd);
    grey(ID_EDIT_COPY_ITEM, readOnly || selStart == selEnd);
    grey(ID_EDIT_DELETE_ITEM, readOnly || selStart == selEnd);
    grey(ID_EDIT_PASTE_ITEM, readOnly || !IsClipboardFormatAvailable(CF_TEXT));
    grey(ID_EDIT_SELECT_ALL_ITEM, readOnly || (selStart == 0 && selEnd == length));
    // Must come before TrackPopupMenu: it adds the spelling items and may move point below the
    // misspelt word.
    FillPopupMenu(popup, point);
    // With TPM_RETURNCMD the chosen id is returned instead of being sent as a command, so the
    // switch below carries it out. 0 means the menu was dismissed.
    const UINT id = TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, 0,
                                   m_hBgChkWnd, nullptr);
    // This destroys the inserted submenus too. The suggestions stay in m_Suggestions, where the
    // commands below look them up.
    DestroyMenu(menu);
    switch (id) {
    case 0:
        break;
    case ID_EDIT_UNDO_ITEM:
        SendMessageA(m_hBgChkWnd, EM_UNDO, 0, 0);
        break;
    case ID_EDIT_CUT_ITEM:
        SendMessageA(m_hBgChkWnd, WM_CUT, 0, 0);
        break;
    case ID_EDIT_COPY_ITEM:
        SendMessageA(m_hBgChkWnd, WM_COPY, 0, 0);
        break;
    case ID_EDIT_PASTE_ITEM:
        SendMessageA(m_hBgChkWnd, WM_PASTE, 0, 0);
        break;
    case ID_EDIT_DELETE_ITEM:
        SendMessageA(m_hBgChkWnd, WM_CLEAR, 0, 0);
        break;
    case ID_EDIT_SELECT_ALL_ITEM:
        SetSel(m_hBgChkWnd, 0, -1);
        break;
    default:
        HandleMenuCmds(id);
        break;
    }
}

void CTvSe::FillPopupMenu(HMENU hMenu, CPoint& point)
{
    if (!Manager().CheckSpellingAsYouType() || !m_hBgChkWnd)
        return;
    HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    m_Suggestions.RemoveAll();
    CPoint client = point;
    ScreenToClient(m_hBgChkWnd, &client);
    // The menu commands find the word again from this point, so it is recorded before the menu is
    // shown.
    m_ptContext = client;
    int start = 0, end = 0;
    CString word = GetHotWordPositions(client, &start, &end);
    long cursor = 0;
    CString problem, other;
    const int result = word.IsEmpty() ? 0 : CheckString(word, cursor, problem, other);
    // Spelling items appear only when the problem is the whole word; if the engine objects to just
    // a part of it, the menu stays as it was.
    if (result > 0 && (result & SSCE_PROBLEM_MASK) && problem == word) {
        GetWordSuggestionList(word, m_Suggestions, -1, -1, -1);
        // Each item goes in at position 0, so the block is built from the bottom up. Read from the
        // top it becomes corrections, Ignore All, Add to Dictionary, AutoCorrect and Spelling,
        // with separators between the groups, followed by the editing items.
        InsertMenuA(hMenu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        InsertSpellingMenuItem(hMenu);
        InsertAutoCorrectMenuItem(hMenu);
        InsertMenuA(hMenu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        InsertAddToDictMenuItem(hMenu);
        InsertIgnoreAllMenuItem(hMenu);
        InsertMenuA(hMenu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        InsertCorrectionsMenu(hMenu);
        // below the word, so the menu does not cover it
        const int last = std::max(start, start + word.GetLength() - 1);
        CPoint below = PosFromChar(m_hBgChkWnd, last);
        below.y += LineHeight(m_hBgChkWnd, LineFromChar(m_hBgChkWnd, last));
        ClientToScreen(m_hBgChkWnd, &below);
        point.y = below.y;
    }
    SetCursor(old);
}

void CTvSe::InsertSpellingMenuItem(HMENU hMenu)
{
    InsertMenuA(hMenu, 0, MF_BYPOSITION | MF_STRING, ID_SPELL_SPELLING, LoadText(IDS_SPELLING));
}

// The ids count up in the order of m_Suggestions, and CmdAddReplaceAutocorrection turns an id back
// into an index. The list must therefore stay unchanged until the command has been handled.
// Without suggestions the submenu is left out.
void CTvSe::InsertAutoCorrectMenuItem(HMENU hMenu)
{
    if (m_Suggestions.IsEmpty())
        return;
    HMENU popup = CreatePopupMenu();
    for (INT_PTR i = 0; i < m_Suggestions.GetSize(); ++i)
        AppendMenuA(popup, MF_STRING, ID_SPELL_AUTOCORRECT_FIRST + i, m_Suggestions[i]);
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popup, MF_STRING, ID_SPELL_AUTOCORRECT_LIST, LoadText(IDS_AUTOCORRECT_LIST));
    InsertMenuA(hMenu, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                LoadText(IDS_AUTOCORRECT));
}

void CTvSe::InsertAddToDictMenuItem(HMENU hMenu)
{
    InsertMenuA(hMenu, 0, MF_BYPOSITION | MF_STRING, ID_SPELL_ADD_TO_DICTIONARY,
                LoadText(IDS_ADD_TO_DICTIONARY));
}

void CTvSe::InsertIgnoreAllMenuItem(HMENU hMenu)
{
    InsertMenuA(hMenu, 0, MF_BYPOSITION | MF_STRING, ID_SPELL_IGNORE_ALL, LoadText(IDS_IGNORE_ALL));
}

void CTvSe::InsertCorrectionsMenu(HMENU hMenu)
{
    if (m_Suggestions.IsEmpty()) {
        // The entry is greyed, so although it carries the id of the first suggestion, it cannot be
        // chosen.
        InsertMenuA(hMenu, 0, MF_BYPOSITION | MF_STRING | MF_GRAYED | MF_DISABLED,
                    ID_SPELL_SUGGESTION_FIRST, LoadText(IDS_NO_SUGGESTIONS));
        return;
    }
    HMENU popup = CreateCorrectionsMenuPopup(hMenu);
    for (INT_PTR i = 0; i < m_Suggestions.GetSize(); ++i)
        AppendMenuA(popup, MF_STRING, ID_SPELL_SUGGESTION_FIRST + i, m_Suggestions[i]);
}

// Attaches the popup while it is still empty; the caller fills it through the returned handle, and
// hMenu destroys it.
HMENU CTvSe::CreateCorrectionsMenuPopup(HMENU hMenu)
{
    HMENU popup = CreatePopupMenu();
    InsertMenuA(hMenu, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                LoadText(IDS_CORRECTIONS));
    return popup;
}

// Serves both the context menu and WM_COMMAND messages reaching the hooked control. For the
// latter, false means the command was not carried out here and goes on to the old window
// procedure.
bool CTvSe::HandleMenuCmds(unsigned id)
{
    if (id >= ID_SPELL_SUGGESTION_FIRST && id <= ID_SPELL_SUGGESTION_LAST)
        return CmdReplaceWithSuggestion(id);
    if (id >= ID_SPELL_AUTOCORRECT_FIRST && id <= ID_SPELL_AUTOCORRECT_LAST)
        return CmdAddReplaceAutocorrection(id);
    switch (id) {
    case ID_SPELL_IGNORE_ALL:
        IgnoreAll();
        return true;
    case ID_SPELL_ADD_TO_DICTIONARY:
        AddToDictionary();
        return true;
    case ID_SPELL_AUTOCORRECT_LIST:
        ShowAutoCorrectDlg();
        return true;
    case ID_SPELL_SPELLING: {
        long position = 0;
        CheckTextCtrl(CWnd::FromHandle(GetParent(m_hBgChkWnd)), &position, false, false);
        return true;
    }
    default:
        return false;
    }
}

bool CTvSe::CmdReplaceWithSuggestion(unsigned id)
{
    const INT_PTR index = static_cast<INT_PTR>(id) - ID_SPELL_SUGGESTION_FIRST;
    int start = 0, end = 0;
    // The id carries only the suggestion's index, so the word is looked up again at the recorded
    // point.
    const CString word = GetHotWordPositions(m_ptContext, &start, &end);
    if (word.IsEmpty() || index < 0 || index >= m_Suggestions.GetSize())
        return false;
    const CString replacement = m_Suggestions[index];
    // Ends with the trimmed word, so punctuation behind it stays: in "teh," the comma is kept.
    ReplaceTextA(start, start + word.GetLength(), replacement);
    RepaintRange(m_hBgChkWnd, start, start + replacement.GetLength(), true);
    PostMessageA(m_hBgChkWnd, WM_SPELL_WORD_REPLACED, 0, 0);
    return true;
}

// Replaces the word as CmdReplaceWithSuggestion does and also stores the pair, so the manager can
// have the same slip corrected during typing. It posts no WM_SPELL_WORD_REPLACED.
bool CTvSe::CmdAddReplaceAutocorrection(unsigned id)
{
    const INT_PTR index = static_cast<INT_PTR>(id) - ID_SPELL_AUTOCORRECT_FIRST;
    int start = 0, end = 0;
    const CString word = GetHotWordPositions(m_ptContext, &start, &end);
    if (word.IsEmpty() || index < 0 || index >= m_Suggestions.GetSize())
        return false;
    const CString replacement = m_Suggestions[index];
    ReplaceTextA(start, start + word.GetLength(), replacement);
    Manager().AddReplaceAutoCorrection(word, replacement, this);
    RepaintRange(m_hBgChkWnd, start, start + replacement.GetLength(), true);
    return true;
}

void CTvSe::IgnoreAll()
{
    CString word = GetHotWordPositions(m_ptContext, nullptr, nullptr);
    word.TrimRight(' ');
    Manager().IgnoreAll(word, GetCurrentLanguageIndex());
    // The whole control is redrawn, since the ignored word may be underlined in several places.
    if (m_hBgChkWnd)
        InvalidateRect(m_hBgChkWnd, nullptr, TRUE);
}

void CTvSe::AddToDictionary()
{
    // The misspelling may occur more than once, so here too the entire control is redrawn
    // afterwards.
    Manager().AddWordToDictionary(GetHotWordPositions(m_ptContext, nullptr, nullptr));
    if (m_hBgChkWnd)
        InvalidateRect(m_hBgChkWnd, nullptr, TRUE);
}

void CTvSe::ShowAutoCorrectDlg()
{
    CAutoCorrectDlg dialog(this, nullptr);
    dialog.DoModal();
}

// ---- check-as-you-type

void CTvSe::BackgroundCheckCtrl(HWND hWnd)
{
    // Clears what a formerly checked control left behind. This comes before registering, because
    // messages can arrive as soon as the hook is in place.
    m_nSelStart = -1;
    m_nSelEnd = -1;
    m_bInUndo = 0;
    m_nAutoCorrections = 0;
    CSCManager::RegisterBgChk(this, hWnd);
}

// Stands in front of the control's own window procedure. Most messages are passed on first, so the
// reactions see the control as it is after the message; what the old procedure would destroy, such
// as the update area or the former selection, is read before.
LRESULT CTvSe::HookedCtrlMessageHandler(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC old = m_pfnOldCtrlWndProc;
    auto pass = [&] { return CallWindowProcA(old, hWnd, message, wParam, lParam); };
    switch (message) {
    case WM_DESTROY:
        // The old procedure still gets its WM_DESTROY before the hook is removed.
        pass();
        CSCManager::UnRegisterBgChk(this);
        return 1;
    case WM_PAINT: {
        RECT update{};
        // The update area must be read before the old procedure paints, since painting validates
        // it. The underlines are drawn afterwards, on top of the fresh text.
        if (GetUpdateRect(hWnd, &update, FALSE)) {
            const LRESULT answer = pass();
            BgChk_OnPaint(CRect(update));
            return answer;
        }
        m_bCharTyped = 0;
        return pass();
    }
    case WM_CONTEXTMENU:
        if (Manager().CheckSpellingAsYouType() && !IsRich(hWnd)) {
            // The casts keep the sign: a screen left of the main one has negative coordinates, and
            // the keyboard sends -1 for both.
            ShowEditContextMenu(
                CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
            return 1;
        }
        return pass();
    case EM_UNDO:
    case EM_REDO: {
        // While this is set, characters arriving during the undo neither reset the correction
        // count nor set off another auto-correction.
        m_bInUndo = 1;
        const LRESULT answer = pass();
        // In a plain edit control a second undo takes back the first. With no correction left to
        // undo, EM_UNDO therefore counts as a redo there: the count goes from 0 to 1, and the next
        // undo brings it back to 0.
        const unsigned kind =
            (!IsRich(hWnd) && m_nAutoCorrections == 0) ? static_cast<unsigned>(EM_REDO) : message;
        UndoRedoAutoCorrection(kind);
        m_bInUndo = 0;
        return answer;
    }
    case WM_KEYDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: {
        LRESULT answer = 0;
        if (!IsRich(hWnd)) {
            // Remembers the first visible character and the selection, to find out afterwards
            // whether the message scrolled the text or moved the selection. Scrolling redraws
            // everything; otherwise the range covering both selections is enough: from 3-5 to 8-8
            // repaints 3 to 8.
            const int firstBefore = CharFromPos(hWnd, CPoint(0, 0));
            int a = 0, b = 0;
            GetSel(hWnd, a, b);
            answer = pass();
            const int firstAfter = CharFromPos(hWnd, CPoint(0, 0));
            int c = 0, d = 0;
            GetSel(hWnd, c, d);
            if (firstAfter != firstBefore)
                InvalidateRect(hWnd, nullptr, FALSE);
            else if (a != c || b != d)
                RepaintRange(hWnd, std::min(a, c), std::max(b, d), false);
        } else {
            answer = pass();
        }
        int a = 0, b = 0;
        GetSel(hWnd, a, b);
        // Recorded for BgChk_CheckText, which leaves the word at the caret without a mark; -1
        // stands for a selection and exempts no word.
        m_nCaretPos = a == b ? a : -1;
        return answer;
    }
    case WM_CHAR: {
        // Passed on first, so the typed delimiter is already in the text when BgChk_OnChar looks
        // for the word before it.
        const LRESULT answer = pass();
        BgChk_OnChar(wParam, lParam);
        return answer;
    }
    case WM_COMMAND:
        if (HandleMenuCmds(LOWORD(wParam)))
            return 1;
        return pass();
    case WM_RBUTTONDOWN:
        m_ptContext =
            CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return pass();
    default:
        return pass();
    }
}

// An edit control reports changes to its parent through WM_COMMAND, which is why the parent is
// hooked as well.
LRESULT CTvSe::HookedParentCtrlMessageHandler(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT answer = CallWindowProcA(m_pfnOldParentWndProc, hWnd, message, wParam, lParam);
    if (message == WM_CHAR)
        BgChk_OnChar(wParam, lParam);
    else if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
        BgChk_ENChange(wParam, lParam);
    return answer;
}

void CTvSe::BgChk_ENChange(WPARAM, LPARAM)
{
    HWND hWnd = m_hBgChkWnd;
    if (!hWnd)
        return;
    // A plain edit control is redrawn as a whole. For a rich one the area is limited to the lines
    // that the pending update touches.
    if (!IsRich(hWnd)) {
        InvalidateRect(hWnd, nullptr, FALSE);
        return;
    }
    RECT update{};
    if (!GetUpdateRect(hWnd, &update, FALSE))
        return;
    RECT client{};
    GetClientRect(hWnd, &client);
    const int lastLine = std::max(0, LineCount(hWnd) - 1);
    int first = LineFromChar(hWnd, CharFromPos(hWnd, CPoint(update.left, update.top)));
    int last = LineFromChar(hWnd, CharFromPos(hWnd, CPoint(update.right - 1, update.bottom - 1)));
    bool pastEnd = false;
    // An update reaching below the last line is cut to that line, and the band later gets one more
    // line height.
    if (last > lastLine) {
        last = lastLine;
        pastEnd = true;
    }
    first = std::min(first, lastLine);
    RECT band = client;
    const int top = PosFromChar(hWnd, LineIndex(hWnd, first)).y;
    band.top = top - 2 >= client.top ? top - 2 : client.top;
    const int height = LineHeight(hWnd, last);
    // The three extra pixels take in the underline at the line's lower edge. A last line at y 40
    // with height 16 gives a bottom of 59, or 75 when the update went past the end.
    band.bottom = PosFromChar(hWnd, LineIndex(hWnd, last)).y + height + 3 + (pastEnd ? height : 0);
    InvalidateRect(hWnd, &band, TRUE);
}

void CTvSe::BgChk_OnChar(WPARAM wParam, LPARAM)
{
    // New typing ends the series of corrections that an undo could refer to.
    if (!m_bInUndo)
        m_nAutoCorrections = 0;
    const char typed = static_cast<char>(wParam);
    HWND hWnd = m_hBgChkWnd;
    if (hWnd && Manager().AutoCorrect() && IsWordDelimiter(typed) && !m_bInUndo) {
        // The caret already stands behind the delimiter. These positions are also kept for
        // UndoRedoAutoCorrection, which restores them as the selection.
        GetSel(hWnd, m_nSelStart, m_nSelEnd);
        if (m_nSelStart == m_nSelEnd) {
            const int caret = m_nSelEnd;
            // After "teh " at the start of the text the caret is 4. The search begins at 3, before
            // the blank, and the word starts at 0.
            const int wordStart = WordStartBefore(hWnd, caret - 1);
            if (wordStart != caret)
                BgChk_CheckForAutoCorrections(wordStart, caret, typed);
        } else {
            BgChk_CheckForAutoCorrections(m_nSelStart, m_nSelEnd, typed);
        }
    }
    // A new line shifts the text below it, so the old underlines have to be redrawn.
    if (hWnd && typed == '\r')
        InvalidateRect(hWnd, nullptr, FALSE);
    m_bCharTyped = 1;
}

// Applies up to three corrections in turn, each working on the result of the one before: the
// engine's replacement, the capital at a sentence start, and the second of two initial capitals.
// end lies behind the typed delimiter, so the word runs to end - 1 and every replacement puts the
// delimiter back.
void CTvSe::BgChk_CheckForAutoCorrections(int start, int end, char typed)
{
    HWND hWnd = m_hBgChkWnd;
    // Also leaves when there is only the delimiter and no word in front of it.
    if (!hWnd || end - 1 <= start)
        return;
    CString word = TextRange(hWnd, start, end - 1);
    if (word.IsEmpty())
        return;
    const CString typedText(typed, 1);
    long cursor = 0;
    CString problem, other;
    const int result = CheckString(word, cursor, problem, other);
    if (cursor < word.GetLength()
        && (result == SSCE_AUTO_CHANGE_WORD_RSLT || result == SSCE_CONDITIONALLY_CHANGE_WORD_RSLT)
        && !other.IsEmpty()) {
        word = other;
        ReplaceAutoCorrectText(start, end, word + typedText);
        // One more for the delimiter: "the" put in at 10 ends at 14. The next replacement relies
        // on this position.
        end = start + word.GetLength() + 1;
    }
    if (Manager().AutoCorrectFirstLetterOfSentences()) {
        const CString before = TextRange(hWnd, std::max(0, start - 2), start);
        // A word at position 0 or 1 counts as a sentence start without looking at what precedes
        // it.
        bool sentence = start <= 1;
        if (!sentence && before.GetLength() == 2) {
            const char first = before[0];
            const char second = before[1];
            // A blank needs a sentence mark or line break before it, while a line break directly
            // before the word is enough. strchr also finds the terminating zero, so a zero byte is
            // ruled out separately.
            sentence = (second == ' ' && strchr("\n.!?\r", first) && first != '\0')
                       || second == '\n' || second == '\r';
        }
        int length = 1;
        const wint_t first = CodePointAt(word, 0, &length);
        if (sentence && iswalpha_l(first, Utf8Locale()) && !IsUpper(first)) {
            word = WithCase(word, 0, first, length, true);
            ReplaceAutoCorrectText(start, end, word + typedText);
            end = start + word.GetLength() + 1;
        }
    }
    if (Manager().AutoCorrectTwoInitialCapitals()) {
        int len0 = 1, len1 = 1, len2 = 1;
        const wint_t c0 = CodePointAt(word, 0, &len0);
        // Positions are in bytes, so the second letter begins after the full length of the first,
        // which may be more than one byte.
        const wint_t c1 = CodePointAt(word, len0, &len1);
        const wint_t c2 = CodePointAt(word, len0 + len1, &len2);
        // A lower-case third letter only: "CD-ROM" and "MP3" are no typing slips.
        if (word.GetLength() > len0 + len1 && IsUpper(c0) && IsUpper(c1) && IsLower(c2)) {
            // Only the second letter is lowered: "THe" becomes "The".
            word = WithCase(word, len0, c1, len1, false);
            ReplaceAutoCorrectText(start, end, word + typedText);
        }
    }
}

// Keeps the correction count in step with the control: an undo lowers it, a redo raises it. An
// undo at count 0 does not concern auto-correction and changes nothing.
void CTvSe::UndoRedoAutoCorrection(unsigned message)
{
    if (m_nAutoCorrections == 0 && message != EM_REDO)
        return;
    // Puts the selection back to where it was when the delimiter was typed, provided one was
    // recorded.
    if (m_nSelStart != -1 && m_nSelEnd != -1)
        SetSelection(m_nSelStart, m_nSelEnd);
    if (message == EM_UNDO)
        --m_nAutoCorrections;
    else
        ++m_nAutoCorrections;
}

// Ignores the painted area and offers the whole text; BgChk_CheckText cuts it off at the lower
// edge of the window.
void CTvSe::BgChk_OnPaint(const CRect&)
{
    if (Manager().CheckSpellingAsYouType() && m_hBgChkWnd)
        BgChk_CheckText(0, TextEnd(m_hBgChkWnd));
    m_bCharTyped = 0;
}

void CTvSe::BgChk_CheckText(int start, int end)
{
    HWND hWnd = m_hBgChkWnd;
    if (!hWnd || GetWindowTextLengthA(hWnd) == 0)
        return;
    RECT client{};
    GetClientRect(hWnd, &client);
    const int firstVisible =
        LineIndex(hWnd, static_cast<int>(SendMessageA(hWnd, EM_GETFIRSTVISIBLELINE, 0, 0)));
    // A start behind the first visible character is moved back to it. An earlier one stays, so a
    // call with 0 checks from the beginning of the text.
    if (start > firstVisible)
        start = firstVisible;
    end = std::min(end, CharFromPos(hWnd, CPoint(client.right - 1, client.bottom - 1)));
    if (start > end)
        return;
    const int textEnd = TextEnd(hWnd);
    // Ten characters beyond the visible end let a word that crosses the edge be read further.
    CString text = TextRange(hWnd, start, std::min(textEnd, end + 10));
    HDC dc = GetDC(hWnd);
    // The control's own font is needed to measure the last character of the text below.
    HGDIOBJ oldFont =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hWnd, WM_GETFONT, 0, 0)));
    long offset = 0;
    while (offset <= end - start + 10) {
        CString problem, other;
        const int result = CheckString(text, offset, problem, other);
        if (result < 0 || result == SSCE_END_OF_BLOCK_RSLT)
            break;
        if (result & SSCE_PROBLEM_MASK) {
            const int position = start + static_cast<int>(offset);
            const int length = problem.GetLength();
            // Skips the word the caret is in. A word at 5 of length 3 is left unmarked with the
            // caret at 5 to 7, and marked at 8. The caret is recorded on key down, before the
            // character goes in, so a word being typed at its end is skipped too.
            if (!(position <= m_nCaretPos && position + length > m_nCaretPos) && length > 0) {
                const int line = LineFromChar(hWnd, position);
                const int lineEnd = LineIndex(hWnd, line) + LineLength(hWnd, line);
                CPoint from = PosFromChar(hWnd, position);
                CPoint to;
                // The right end has three cases. A word that wraps is marked up to the last
                // character of its first line. At the end of the text no next character gives a
                // position, so the last one's width is measured. Elsewhere the mark ends one pixel
                // before the next character.
                if (position + length > lineEnd) {
                    to = PosFromChar(hWnd, std::max(lineEnd - 1, position));
                    to.x += 2;
                } else if (position + length >= textEnd) {
                    to = PosFromChar(hWnd, position + length - 1);
                    const CString last = TextRange(hWnd, position + length - 1, position + length);
                    SIZE size{};
                    GetTextExtentPoint32A(dc, last, last.GetLength(), &size);
                    to.x += size.cx - 1;
                } else {
                    to = PosFromChar(hWnd, position + length);
                    to.x -= 1;
                }
                // Taken from the first character of the line plus the line height, so all marks of
                // a line share one height.
                const int bottom =
                    PosFromChar(hWnd, LineIndex(hWnd, line)).y + LineHeight(hWnd, line);
                from.y = bottom;
                to.y = bottom;
                if (from.x < client.right && to.x > client.left) {
                    from.x = std::max<LONG>(from.x, client.left + m_nUnderlineInset);
                    to.x = std::min<LONG>(to.x, client.right - m_nUnderlineInset);
                    const CRect mark = MakeUnderlineDrawRect(from, to);
                    // Marks that touch the upper or lower edge of the client area are left out
                    // entirely.
                    if (mark.top > client.top && mark.bottom < client.bottom) {
                        DrawCustomUnderline(dc, mark);
                        NotifyUnderlinePos(position, length);
                    }
                }
            }
        }
        // At least one character, so an empty word cannot stall the loop.
        offset += std::max(1, problem.GetLength());
    }
    if (IsRich(hWnd))
        SendMessageA(hWnd, EM_FORMATRANGE, FALSE, 0);
    // The old font goes back in before the device context is released, as the selected one belongs
    // to the control.
    SelectObject(dc, oldFont);
    ReleaseDC(hWnd, dc);
}

// Two pixels high around the lower edge of the line: y 59 gives a rectangle from 58 to 60.
CRect CTvSe::MakeUnderlineDrawRect(const CPoint& start, const CPoint& end)
{
    return CRect(start.x, start.y - 1, end.x, end.y + 1);
}

void CTvSe::DrawCustomUnderline(HDC hDC, const CRect& rect)
{
    // A monochrome pattern brush takes its two colours from the device context, which is how
    // m_clrUnderLine reaches the screen. Both colours are restored afterwards, because the caller
    // goes on using the context.
    const COLORREF oldText = SetTextColor(hDC, m_clrUnderLine);
    const COLORREF oldBack = SetBkColor(hDC, m_clrBackGround);
    RECT rc = rect;
    if (m_CustomBrush)
        FillRect(hDC, &rc, m_CustomBrush);
    SetTextColor(hDC, oldText);
    SetBkColor(hDC, oldBack);
}
