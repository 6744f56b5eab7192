/*
 * Wraps the text control behind the OrdinalNN calls in an MFC window and adds find and replace,
 * link opening and spelling on top. Places are a line and column, or an absolute position when the
 * column is -1; this class converts between them through the control's caret, so many methods move
 * the caret, read it back and restore it. Columns count UTF-16 units while CString texts are
 * UTF-8. CheckSpelling runs CheckLine on each line, which calls CheckWord for the words of a line
 * with errors, and corrections go through ReplaceWord. Spelling needs m_pSpellEngine to be set;
 * without it CheckLine returns false.
 */
#include "editing/TEditWnd.h"

#include <Speller/SCManager.h>
#include <Speller/TvSe.h>

#include <hts32.h>
#include <processenv.h>
#include <ter32.h>

#include <platform/CommandLine.h>

#include <algorithm>
#include <cwctype>

namespace teditwnd {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0;
}

bool IsAlnum(char16_t c)
{
    return std::iswalnum(static_cast<wint_t>(c)) != 0;
}

char16_t Upper(char16_t c)
{
    return static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
}

char16_t Lower(char16_t c)
{
    return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

CString Utf8(const std::u16string& text)
{
    if (text.empty())
        return CString();
    // The first call measures and the second fills. Empty text is returned above because the
    // conversion fails on a length of 0, and a failed measurement gives an empty string.
    const int n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(text.data()),
                                      static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(std::max(n, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(text.data()),
                        static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return CString(bytes.c_str());
}

std::u16string Utf16(const CString& text)
{
    if (text.IsEmpty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, text.GetLength(), nullptr, 0);
    std::u16string wide(static_cast<size_t>(std::max(n, 0)), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, text.GetLength(), reinterpret_cast<LPWSTR>(wide.data()),
                        n);
    return wide;
}

/// The columns of a line's text before its paragraph end, a cell end just before it left out.
int TextLength(const std::u16string& text, int fullLength)
{
    // A line without a paragraph end counts in full; "ab" followed by a cell end and a paragraph
    // end has length 2.
    const size_t end = text.find(char16_t(TER_PARA_END));
    int length = end == std::u16string::npos ? fullLength : static_cast<int>(end);
    if (end != std::u16string::npos && length > 0
        && text[static_cast<size_t>(length) - 1] == TER_CELL_END)
        --length;
    return length;
}

bool IsOpenableAddress(const CString& url)
{
    // The scheme is matched at the very start and in either case, so "MAILTO:" passes and an
    // address with a leading blank does not.
    CString lower = url;
    lower.MakeLower();
    for (const char* scheme : {"http://", "https://", "mailto:", "file:"})
        if (lower.Find(scheme) == 0)
            return true;
    return false;
}

CSCManager* Manager()
{
    return CSCManager::GetInstance();
}

} // namespace teditwnd

using namespace teditwnd;

BEGIN_MESSAGE_MAP(CTEditWnd, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

CTEditWnd::CTEditWnd(int mode)
    : m_nMode(mode)
{}

DWORD CTEditWnd::GetStyleBits()
{
    return 0x204D;
}

BOOL CTEditWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    Ordinal33(AfxGetInstanceHandle());
    cs.lpszClass = TER_CLASS;
    cs.style |= GetStyleBits();
    return CWnd::PreCreateWindow(cs);
}

WNDPROC* CTEditWnd::GetSuperWndProcAddr()
{
    return CWnd::GetSuperWndProcAddr();
}

int CTEditWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_hWnd)
        return 0;
    Ordinal135(m_hWnd, TRUE, 0x100000);
    Ordinal135(m_hWnd, TRUE, 256);
    Ordinal135(m_hWnd, TRUE, 1024);
    Ordinal223(m_hWnd, TRUE, 0x2200);
    Ordinal348(m_hWnd, TRUE, 0x20000000);
    Ordinal411(m_hWnd, TRUE, 32);
    Ordinal536(m_hWnd, TRUE, 256);
    Ordinal595(m_hWnd, TRUE, 4096);
    Ordinal87(m_hWnd, &CTEditWnd::ControlCallback);
    Ordinal98(m_hWnd, this);
    Ordinal612(m_hWnd, 0);
    Ordinal635(m_hWnd, kExcludedExtensions);
    const CString missing =
        AfxGetApp() ? AfxGetApp()->GetProfileString("Options", "ResourceImagePath", "") : CString();
    // The name is appended directly, so a stored path has to end with its separator; with none
    // stored the bare file name is passed.
    Ordinal637(m_hWnd, missing + "missing_img.bmp");
    if (m_nMode)
        Ordinal3(m_hWnd, m_hWnd);
    return 0;
}

int CALLBACK CTEditWnd::ControlCallback(HWND hWnd, int code, LPARAM param, LPVOID data)
{
    // The control calls a plain function, so the object is fetched back from the pointer OnCreate
    // stored with Ordinal98; a window with none stored is not handled.
    auto* self = static_cast<CTEditWnd*>(Ordinal99(hWnd));
    return self && self->OnNotify(code, param, data) ? 1 : 0;
}

bool CTEditWnd::OnNotify(int code, LPARAM, LPVOID data)
{
    if (code != TER_NOTIFY_LINK || !data)
        return false;
    const char* address = static_cast<const char*>(data) + 4;
    // GetKeyState is negative while the key is down, so a link opens only with Ctrl held;
    // otherwise the callback reports 0.
    if (!*address || GetKeyState(VK_CONTROL) >= 0)
        return false;
    OpenUrl(address);
    return true;
}

bool CTEditWnd::IsCommandEnabled(int id)
{
    return m_hWnd && !Ordinal51(m_hWnd, id);
}

bool CTEditWnd::IsCommandChecked(int id)
{
    return m_hWnd && Ordinal52(m_hWnd, id) == MF_CHECKED;
}

void CTEditWnd::ExecuteCommand(int id)
{
    if (IsCommandEnabled(id))
        SendToControl(WM_COMMAND, static_cast<WPARAM>(id), 0);
}

// Calls the control's own window procedure directly, so the message does not pass through the MFC
// message map first.
LRESULT CTEditWnd::SendToControl(UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = *GetSuperWndProcAddr();
    return proc ? CallWindowProc(proc, m_hWnd, message, wParam, lParam) : 0;
}

LONG CTEditWnd::GetLineCount()
{
    return m_hWnd ? Ordinal497(m_hWnd, TER_INFO_LINES) : 0;
}

std::u16string CTEditWnd::GetLine(LONG line)
{
    WCHAR buffer[kLineBuffer];
    const int n = m_hWnd ? Ordinal162(m_hWnd, line, buffer, kLineBuffer, nullptr) : -1;
    if (n < 0)
        return {};
    // A count beyond the buffer is cut to kLineBuffer - 1 characters; a failed read and a missing
    // window both give empty text above.
    return std::u16string(reinterpret_cast<const char16_t*>(buffer),
                          static_cast<size_t>(std::min(n, kLineBuffer - 1)));
}

bool CTEditWnd::IsEmpty()
{
    const LONG lines = GetLineCount();
    if (lines == 0)
        return true;
    if (lines != 1)
        return false;
    const std::u16string text = GetLine(0);
    return text.empty() || text[0] == TER_PARA_END;
}

bool CTEditWnd::ReadCaret(LONG& line, int& column)
{
    // The column has to go in as 0: with -1 the control hands back an absolute position instead,
    // as ToAbsolute uses.
    line = 0;
    column = 0;
    return m_hWnd && Ordinal18(m_hWnd, &line, &column);
}

// Places the caret at the line and column, reads it back as an absolute position and restores it.
// A column of -1 means the line already is the position; -1 comes back when the place cannot be
// reached.
LONG CTEditWnd::ToAbsolute(LONG line, int column)
{
    if (column == -1)
        return line;
    LONG caretLine = 0;
    int caretColumn = 0;
    const bool had = ReadCaret(caretLine, caretColumn);
    LONG position = -1;
    int absolute = -1;
    if (Ordinal17(m_hWnd, line, column, FALSE))
        Ordinal18(m_hWnd, &position, &absolute);
    if (had)
        Ordinal17(m_hWnd, caretLine, caretColumn, FALSE);
    return position;
}

// Reads up to count characters from an absolute position, across lines. A paragraph or cell end
// uses up one of the count and is given as the separator: with "ab" and "cd" as two paragraphs,
// position 1, count 3 and a slash as separator give "b/c".
std::u16string CTEditWnd::GetTextAtW(LONG position, int count, const std::u16string& separator)
{
    if (position < 0 || count < 1 || !m_hWnd)
        return {};
    LONG caretLine = 0;
    int caretColumn = 0;
    const bool had = ReadCaret(caretLine, caretColumn);
    LONG line = -1;
    int column = 0;
    LONG reached = -1;
    int absolute = -1;
    // A position past the end reads back as the end: then there is nothing there.
    const bool placed = Ordinal17(m_hWnd, position, -1, FALSE)
                        && Ordinal18(m_hWnd, &reached, &absolute) && reached == position
                        && Ordinal18(m_hWnd, &line, &column);
    if (had)
        Ordinal17(m_hWnd, caretLine, caretColumn, FALSE);
    if (!placed)
        return {};
    std::u16string result;
    int remaining = count;
    const LONG lines = GetLineCount();
    for (; remaining > 0 && line < lines; ++line, column = 0) {
        const std::u16string text = GetLine(line);
        for (size_t i = static_cast<size_t>(std::max(column, 0)); i < text.size() && remaining > 0;
             ++i) {
            if (text[i] == TER_PARA_END || text[i] == TER_CELL_END) {
                result += separator;
                --remaining;
                break;
            }
            result += text[i];
            --remaining;
        }
    }
    if (result == std::u16string(1, char16_t(TER_PARA_END)))
        result.clear();
    return result;
}

CString CTEditWnd::GetTextAt(LONG position, int count, const CString& separator)
{
    return Utf8(GetTextAtW(position, count, Utf16(separator)));
}

// Searches forward from the place in overlapping windows of text and writes the hit back into line
// and column, in the form the caller used: absolute when column came in as -1, line and column
// otherwise. With no hit both stay unchanged.
bool CTEditWnd::FindText(const CString& text, LONG& line, int& column, bool wholeWord,
                         bool matchCase, bool select, bool repaint)
{
    std::u16string wanted = Utf16(text);
    if (wanted.empty() || !m_hWnd)
        return false;
    const bool absoluteMode = column == -1;
    LONG position = absoluteMode ? line : ToAbsolute(line, column);
    if (position < 0)
        return false;
    if (!matchCase)
        std::transform(wanted.begin(), wanted.end(), wanted.begin(), Lower);
    const int length = static_cast<int>(wanted.size());
    for (;;) {
        // Each window starts one character before the position or, at position 0, with a blank in
        // its place, so that a hit has a character before it to test. The one-character separator
        // keeps window index and position in step. For a 3-letter word the window is at most 8
        // long and holds hits at position + 0 to + 3, and the next one starts 3 further on.
        std::u16string window = position == 0 ? u" " + GetTextAtW(0, 2 * length + 1, u"\n")
                                              : GetTextAtW(position - 1, 2 * length + 2, u"\n");
        if (window.empty() || (position == 0 && window.size() == 1))
            return false;
        if (!matchCase)
            std::transform(window.begin(), window.end(), window.begin(), Lower);
        // The last character is held back so that the character after a hit can always be read for
        // the whole-word test.
        const std::u16string searched = window.substr(0, window.size() - 1);
        for (size_t at = searched.find(wanted, 1); at != std::u16string::npos;
             at = searched.find(wanted, at + 1)) {
            if (wholeWord && (IsAlnum(window[at - 1]) || IsAlnum(window[at + wanted.size()])))
                continue;
            const LONG hit = position - 1 + static_cast<LONG>(at);
            if (absoluteMode) {
                line = hit;
                column = -1;
            } else {
                LONG caretLine = 0;
                int caretColumn = 0;
                const bool had = ReadCaret(caretLine, caretColumn);
                Ordinal17(m_hWnd, hit, -1, FALSE);
                ReadCaret(line, column);
                if (had)
                    Ordinal17(m_hWnd, caretLine, caretColumn, FALSE);
            }
            if (select)
                Ordinal16(m_hWnd, hit, -1, hit + length, -1, repaint);
            return true;
        }
        position += length;
    }
}

// Deletes the selection and then inserts the text in its place. Callers read the font before this,
// while the replaced text is still there to take it from.
bool CTEditWnd::ReplaceSelection(const CString& text, int font)
{
    return Ordinal161(m_hWnd, FALSE) && Ordinal82(m_hWnd, text, font, -1, FALSE);
}

int CTEditWnd::ReplaceAll(const CString& text, const CString& replacement, LONG& line, int& column,
                          bool wholeWord, bool matchCase, bool repaint)
{
    if (!m_hWnd)
        return 0;
    Ordinal17(m_hWnd, line, column, FALSE);
    LONG remembered = 0;
    int absolute = -1;
    Ordinal18(m_hWnd, &remembered, &absolute);
    // Measured in UTF-16 units, as positions are, not in UTF-8 bytes. Replacing "cat" by "mouse"
    // gives 2, so a hit at 10 moves a remembered place of 50 to 52.
    const LONG difference =
        static_cast<LONG>(Utf16(replacement).size()) - static_cast<LONG>(Utf16(text).size());
    int count = 0;
    LONG position = 0;
    int mode = -1;
    while (FindText(text, position, mode, wholeWord, matchCase, true, false)) {
        const int font = Ordinal108(m_hWnd, position, -1);
        if (!ReplaceSelection(replacement, font))
            return 0;
        if (position < remembered)
            remembered += difference;
        ++count;
        // The search goes on after the inserted text, so a replacement that contains the searched
        // text is not found again and the loop ends.
        position += static_cast<LONG>(Utf16(replacement).size());
        mode = -1;
    }
    if (repaint)
        Ordinal97(m_hWnd, FALSE);
    Ordinal17(m_hWnd, remembered, -1, FALSE);
    ReadCaret(line, column);
    return count;
}

// Replaces one word and puts the caret back at its former distance from the word's end: with the
// end at 13 and the caret at 20, a word two characters longer ends at 15 and the caret goes to 22.
bool CTEditWnd::ReplaceWord(LONG line, int firstColumn, int endColumn, const CString& text,
                            bool mark)
{
    LONG caretLine = 0;
    int caretColumn = 0;
    const bool had = ReadCaret(caretLine, caretColumn);
    LONG distance = 0;
    if (had)
        distance = ToAbsolute(caretLine, caretColumn) - ToAbsolute(line, endColumn);
    const int font = Ordinal108(m_hWnd, line, firstColumn);
    Ordinal16(m_hWnd, line, firstColumn, line, endColumn, FALSE);
    if (!ReplaceSelection(text, font))
        return false;
    LONG newLine = 0;
    int newColumn = 0;
    ReadCaret(newLine, newColumn);
    const int length = static_cast<int>(Utf16(text).size());
    if (mark)
        Ordinal521(m_hWnd, newLine, newColumn - length, newColumn - 1, TRUE, FALSE);
    else
        Ordinal521(m_hWnd, newLine, std::max(0, newColumn - length), std::max(0, newColumn - 1),
                   FALSE, FALSE);
    if (had)
        Ordinal17(m_hWnd, ToAbsolute(newLine, newColumn) + distance, -1, FALSE);
    return true;
}

bool CTEditWnd::ReplaceRange(LONG firstLine, int firstColumn, LONG lastLine, int lastColumn,
                             const CString& text, bool mark)
{
    LONG caretLine = 0;
    int caretColumn = 0;
    const bool had = ReadCaret(caretLine, caretColumn);
    LONG distance = 0;
    if (had)
        distance = ToAbsolute(caretLine, caretColumn) - ToAbsolute(lastLine, lastColumn);
    // Taken before the replacement; text before the range does not move, so the position still
    // finds the start afterwards.
    const LONG start = ToAbsolute(firstLine, firstColumn);
    const int font = Ordinal108(m_hWnd, firstLine, firstColumn);
    Ordinal16(m_hWnd, firstLine, firstColumn, lastLine, lastColumn, FALSE);
    if (!ReplaceSelection(text, font))
        return false;
    LONG endLine = 0;
    int endColumn = 0;
    ReadCaret(endLine, endColumn);
    const LONG end = ToAbsolute(endLine, endColumn);
    LONG startLine = 0;
    int startColumn = 0;
    Ordinal17(m_hWnd, start, -1, FALSE);
    ReadCaret(startLine, startColumn);
    // Marks are set a line at a time: the first line from the start column, the last up to the
    // character before the end, and those between over the full buffer width.
    for (LONG l = startLine; l <= endLine; ++l)
        Ordinal521(m_hWnd, l, l == startLine ? startColumn : 0,
                   l == endLine ? endColumn - 1 : kLineBuffer, mark, FALSE);
    if (had)
        Ordinal17(m_hWnd, end + distance, -1, FALSE);
    return true;
}

bool CTEditWnd::OpenUrl(const CString& url)
{
    // An address from a map reaches the program as one argument, and only one that a browser
    // or mail program should open: nothing in it can become an option or a command.
    if (!IsOpenableAddress(url))
        return false;
    char progId[260] = {};
    LONG size = sizeof(progId);
    if (RegQueryValueA(HKEY_CLASSES_ROOT, ".htm", progId, &size) != ERROR_SUCCESS)
        return false;
    HKEY open = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, CString(progId) + "\\shell\\open", 0, KEY_READ, &open)
        != ERROR_SUCCESS)
        return false;
    char command[1024] = {};
    size = sizeof(command);
    const LSTATUS read = RegQueryValueA(open, "command", command, &size);
    RegCloseKey(open);
    if (read != ERROR_SUCCESS)
        return false;
    CString address = url;
    // A quote in the address would close the quoted argument built below, so it is passed in its
    // percent form.
    address.Replace("\"", "%22");
    // The command is split before the address goes in, so blanks in the address do not make
    // further arguments.
    std::vector<std::string> args = platform::SplitCommandLine(command);
    bool placed = false;
    for (std::string& arg : args)
        for (size_t at = arg.find("%1"); at != std::string::npos; at = arg.find("%1", at)) {
            arg.replace(at, 2, static_cast<LPCSTR>(address));
            // Skips the text just put in, as an address may itself contain "%1", in "%12" for one,
            // and would be filled in again.
            at += static_cast<size_t>(address.GetLength());
            placed = true;
        }
    if (!placed)
        args.emplace_back(static_cast<LPCSTR>(address));
    CString line;
    for (const std::string& arg : args)
        line += (line.IsEmpty() ? "\"" : " \"") + CString(arg.c_str()) + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// Walks back over blanks from the column, into earlier lines when needed, to the last character
// before it. The start of the text, "!" and "?" begin a sentence; a paragraph end alone does not,
// so "world" on a line after "Hello" is no start. Without a spelling engine the answer is true.
bool CTEditWnd::IsSentenceStart(LONG line, int column)
{
    if (line < 0 || !m_pSpellEngine)
        return true;
    for (;;) {
        const std::u16string text = GetLine(line);
        const int length = TextLength(text, static_cast<int>(text.size()));
        int i = std::min(column, length) - 1;
        while (i >= 0 && IsBlank(text[static_cast<size_t>(i)]))
            --i;
        if (i < 0) {
            if (line == 0)
                return true;
            --line;
            column = kLineBuffer;
            continue;
        }
        const char16_t c = text[static_cast<size_t>(i)];
        if (c == u'!' || c == u'?')
            return true;
        if (c != u'.')
            return false;
        int start = i;
        while (start > 0 && !IsBlank(text[static_cast<size_t>(start) - 1]))
            --start;
        CString word =
            Utf8(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start + 1)));
        // A period that the speller counts as part of the word, as in an abbreviation, does not
        // end the sentence.
        return !m_pSpellEngine->IsTrailingPeriodPartOfWord(word);
    }
}

// Checks the word round the column and, as asked, corrects it, marks it or clears its mark. 0
// means nothing is wrong or a wrong word was replaced, 1 an error; 1 also comes back when no check
// could be made. A lower-case sentence start counts as an error only with countSentenceStarts.
int CTEditWnd::CheckWord(LONG line, int column, bool mark, bool autoCorrect, bool repaint,
                         bool countSentenceStarts)
{
    bool fromEnd = false;
    if (column < 0) {
        --line;
        fromEnd = true;
    }
    if (line < 0 || !m_pSpellEngine || !m_hWnd)
        return 1;
    WCHAR buffer[kLineBuffer];
    const int full = Ordinal162(m_hWnd, line, buffer, kLineBuffer, nullptr);
    if (full < 0)
        return 1;
    const std::u16string text(reinterpret_cast<const char16_t*>(buffer),
                              static_cast<size_t>(std::min(full, kLineBuffer - 1)));
    const int length = TextLength(text, full);
    if (length >= kLineBuffer)
        return 1;
    // A column of -1 means the last character of the line above: with 12 columns there, -1 + 12 =
    // 11.
    if (fromEnd)
        column += length;
    if (column < 0)
        return 1;
    if (column >= length || IsBlank(text[static_cast<size_t>(column)]))
        return 0;

    auto bound = [&](int i) {
        return IsBlank(text[static_cast<size_t>(i)]) || text[static_cast<size_t>(i)] == TER_PICTURE;
    };
    int start = column;
    while (start > 0 && !bound(start - 1))
        --start;
    int end = column;
    while (end < length && !bound(end))
        ++end;
    if (end < length && IsBlank(text[static_cast<size_t>(end)]))
        ++end; // one blank after the word belongs to it
    std::u16string word = text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    CString word8 = Utf8(word);
    int autoChange = 0;
    CString replacement;
    const bool wrong = m_pSpellEngine->IsErrorWord(word8, autoChange, replacement);
    CSCManager* manager = Manager();

    if (wrong && autoCorrect && manager) {
        if (manager->AutoCorrect() && autoChange) {
            static const std::u16string kKept = u".,;!?()%\"'/\t: ";
            std::u16string better = Utf16(replacement);
            // The word's last character goes back on when it is a blank or punctuation, so "teh "
            // with "the" as replacement becomes "the ".
            if (kKept.find(word.back()) != std::u16string::npos)
                better += word.back();
            if (!better.empty() && IsSentenceStart(line, start)
                && manager->AutoCorrectFirstLetterOfSentences())
                better[0] = Upper(better[0]);
            bool stillWrong = false;
            if (mark) {
                CString check = Utf8(better);
                int unused = 0;
                CString other;
                stillWrong = m_pSpellEngine->IsErrorWord(check, unused, other);
            }
            ReplaceWord(line, start, end, Utf8(better), stillWrong);
            if (repaint)
                Ordinal97(m_hWnd, FALSE);
            return 0;
        }
        if (manager->AutoCorrectTwoInitialCapitals() && word.size() > 1) {
            std::u16string lowered = word;
            // "THe" is tried as "The" and replaced only when the speller takes the lowered form.
            lowered[1] = Lower(lowered[1]);
            CString check = Utf8(lowered);
            int unused = 0;
            CString other;
            if (lowered != word && !m_pSpellEngine->IsErrorWord(check, unused, other)) {
                ReplaceWord(line, start, end, check, false);
                if (repaint)
                    Ordinal97(m_hWnd, FALSE);
                return 0;
            }
        }
        if (manager->AutoCorrectFirstLetterOfSentences() && !word.empty()
            && IsSentenceStart(line, start)) {
            std::u16string capital = word;
            capital[0] = Upper(capital[0]);
            if (capital != word) {
                CString check = Utf8(capital);
                // The capital is written even when the word stays wrong; it then goes on to the
                // marking below, where start and end still fit, as the change of case keeps the
                // length.
                ReplaceWord(line, start, end, check, false);
                int unused = 0;
                CString other;
                if (!m_pSpellEngine->IsErrorWord(check, unused, other)) {
                    if (repaint)
                        Ordinal97(m_hWnd, FALSE);
                    return 0;
                }
                word = capital;
            }
        }
    }
    if (wrong) {
        if (mark) {
            // The mark stops before the first blank or punctuation: "wrod, " is marked from start
            // to start + 3.
            const size_t cut = word.find_first_of(u" .,;:!?)\t");
            const int markLength =
                static_cast<int>(cut == std::u16string::npos ? word.size() : cut);
            Ordinal521(m_hWnd, line, start, start + markLength - 1, TRUE, repaint);
        }
        return 1;
    }
    const int last = end - 1;
    const char16_t first = word[0];
    const bool lowerLetter =
        std::iswalpha(static_cast<wint_t>(first)) && !std::iswupper(static_cast<wint_t>(first));
    if (!lowerLetter || !IsSentenceStart(line, start)) {
        if (mark)
            Ordinal521(m_hWnd, line, start, last, FALSE, repaint);
        return 0;
    }
    const bool capitals = manager && manager->AutoCorrectFirstLetterOfSentences();
    if (autoCorrect && capitals) {
        std::u16string capital = word;
        capital[0] = Upper(capital[0]);
        ReplaceWord(line, start, end, Utf8(capital), false);
        if (repaint)
            Ordinal97(m_hWnd, FALSE);
    } else if (mark) {
        // The whole word loses its mark and then, only where capitals are corrected, its first
        // letter gets one.
        Ordinal521(m_hWnd, line, start, last, FALSE, repaint);
        if (capitals)
            Ordinal521(m_hWnd, line, start, start, TRUE, repaint);
    }
    return countSentenceStarts ? 1 : 0;
}

bool CTEditWnd::CheckLine(LONG line, int firstColumn, int lastColumn, bool mark, bool autoCorrect,
                          bool repaint, bool countSentenceStarts)
{
    if (!m_pSpellEngine || !m_hWnd)
        return false;
    std::u16string text = GetLine(line);
    int length = TextLength(text, static_cast<int>(text.size()));
    CString whole = Utf8(text.substr(0, static_cast<size_t>(length)));
    // A line the speller accepts as a whole ends here, without a visit to its words, so their
    // marks are neither set nor cleared.
    if (!m_pSpellEngine->IsErrorText(whole))
        return true;
    const int end = lastColumn >= 0 && lastColumn < length ? lastColumn : length;
    bool correct = true;
    int i = std::max(firstColumn, 0);
    while (i < end) {
        while (i < end && IsBlank(text[static_cast<size_t>(i)]))
            ++i;
        if (i >= end)
            break;
        if (CheckWord(line, i, mark, autoCorrect, repaint, countSentenceStarts) != 0)
            correct = false;
        // A correction may have changed the line.
        text = GetLine(line);
        length = TextLength(text, static_cast<int>(text.size()));
        // The index still stands at the start of the word just checked, so stepping over the text
        // read again covers a longer or shorter correction.
        while (i < length && !IsBlank(text[static_cast<size_t>(i)]))
            ++i;
    }
    return correct;
}

bool CTEditWnd::CheckSpelling(bool mark, bool autoCorrect, bool repaint, bool countSentenceStarts)
{
    bool correct = true;
    const LONG lines = GetLineCount();
    for (LONG line = 0; line < lines; ++line)
        if (!CheckLine(line, 0, -1, mark, autoCorrect, false, countSentenceStarts))
            correct = false;
    if (repaint && m_hWnd)
        Invalidate();
    return correct;
}

// A column right after the last word still counts as in it: with "abc" and column 3 the walk back
// gives 0 to 3, and columns 0 to 2 are cleared.
BOOL CTEditWnd::UnmarkWordAt(LONG line, int column, bool repaint)
{
    const std::u16string text = GetLine(line);
    const int length = TextLength(text, static_cast<int>(text.size()));
    if (column < 0 || column > length
        || (column < length && IsBlank(text[static_cast<size_t>(column)])))
        return 0;
    int start = column;
    while (start > 0 && !IsBlank(text[static_cast<size_t>(start) - 1]))
        --start;
    int end = column;
    while (end < length && !IsBlank(text[static_cast<size_t>(end)]))
        ++end;
    if (end <= start)
        return 0;
    return Ordinal521(m_hWnd, line, start, end - 1, FALSE, repaint);
}

void CTEditWnd::ClearMarks()
{
    const LONG lines = GetLineCount();
    for (LONG line = 0; line < lines; ++line) {
        const std::u16string text = GetLine(line);
        Ordinal521(m_hWnd, line, 0, TextLength(text, static_cast<int>(text.size())), FALSE, FALSE);
    }
    if (m_hWnd)
        Invalidate();
}
