/*
 * Gives plain edits and rich edits one interface in which positions are byte offsets into the
 * 8-bit text. Callers pass and receive bytes; for a rich edit, ToPosition converts on the way in
 * and ToBytes on the way out, while plain edits take the numbers unchanged. Both conversions read
 * text from the control, so they cost more the longer it is, and an offset holds only until the
 * text changes. Word search and repainting build on these calls and send no position messages of
 * their own.
 */
#include "internal/TextCtrl.h"

#include <dlfcn.h>
#include <richedit.h>
#include <windows.h>

#include <algorithm>
#include <vector>

namespace speller::internal {

// Compares the window class without regard to case; any other class, or a failed lookup, gives 0.
int CtrlKind(HWND hWnd)
{
    char name[64] = {};
    GetClassNameA(hWnd, name, sizeof(name));
    if (!strcasecmp(name, "RICHEDIT"))
        return 1;
    if (!strcasecmp(name, "RichEdit20A"))
        return 2;
    if (!strcasecmp(name, "RichEdit20W"))
        return 3;
    return 0;
}

namespace {

// Rich-edit positions count UTF-16 units of the text, which comes as UTF-8; everything above
// works in bytes of the 8-bit text, as plain edits do. These raw helpers speak the control's own.
CString RawRange(HWND hWnd, int start, int end)
{
    // A negative length would turn into a huge buffer size in the cast below.
    if (end < start)
        return CString();
    // up to four bytes a character
    std::vector<char> buffer(static_cast<size_t>(end - start) * 4 + 1, '\0');
    TEXTRANGEA range{};
    range.chrg.cpMin = start;
    range.chrg.cpMax = end;
    range.lpstrText = buffer.data();
    SendMessageA(hWnd, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    return CString(buffer.data());
}

int RawLineIndex(HWND hWnd, int line)
{
    return static_cast<int>(SendMessageA(hWnd, EM_LINEINDEX, line, 0));
}

int RawLineLength(HWND hWnd, int line)
{
    // EM_LINELENGTH takes a character position, not a line number, hence the line's start.
    return static_cast<int>(SendMessageA(hWnd, EM_LINELENGTH, RawLineIndex(hWnd, line), 0));
}

int RawTextEnd(HWND hWnd)
{
    const int last = std::max(0, LineCount(hWnd) - 1);
    return RawLineIndex(hWnd, last) + RawLineLength(hWnd, last);
}

// The byte offset is the length of the text before the position: with "aéb", position 2 gives 3.
// Zero and negative values pass through, so a -1 from the control survives.
int ToBytes(HWND hWnd, int position)
{
    return IsRich(hWnd) && position > 0 ? RawRange(hWnd, 0, position).GetLength() : position;
}

int ToPosition(HWND hWnd, int bytes)
{
    if (!IsRich(hWnd) || bytes <= 0)
        return bytes;
    const CString text = RawRange(hWnd, 0, RawTextEnd(hWnd));
    int units = 0;
    for (int i = 0; i < text.GetLength() && i < bytes; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Only the first byte of a character counts; continuation bytes are skipped. With "aéb", 3
        // bytes give 2 units, and so do 2 bytes, an offset inside the é.
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1; // beyond the basic plane: a surrogate pair
    }
    // An offset past the end stays past it by the same amount.
    return bytes > text.GetLength() ? units + (bytes - text.GetLength()) : units;
}

} // namespace

int CharFromPos(HWND hWnd, CPoint point)
{
    if (IsRich(hWnd)) {
        POINTL pt{point.x, point.y};
        return ToBytes(hWnd, static_cast<int>(SendMessageA(hWnd, EM_CHARFROMPOS, 0,
                                                           reinterpret_cast<LPARAM>(&pt))));
    }
    const LRESULT answer = SendMessageA(hWnd, EM_CHARFROMPOS, 0, MAKELPARAM(point.x, point.y));
    // A plain edit packs the character index in the low word and the line in the high word; -1
    // means the point is outside.
    return answer == -1 ? 0 : LOWORD(answer);
}

CPoint PosFromChar(HWND hWnd, int ch)
{
    if (IsRich(hWnd)) {
        POINTL pt{0, 0};
        // Rich edits take the point first and the character second, the reverse of the plain form
        // below.
        SendMessageA(hWnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), ToPosition(hWnd, ch));
        return CPoint(pt.x, pt.y);
    }
    const LRESULT answer = SendMessageA(hWnd, EM_POSFROMCHAR, ch, 0);
    if (answer == -1) {
        // past the end: just after the last character
        const int length = GetWindowTextLengthA(hWnd);
        if (length > 0 && ch >= length) {
            const LRESULT last = SendMessageA(hWnd, EM_POSFROMCHAR, length - 1, 0);
            CString tail = TextRange(hWnd, length - 1, length);
            HDC dc = GetDC(hWnd);
            // The width must be measured in the control's own font, not the default one of the
            // device context.
            HGDIOBJ old =
                SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hWnd, WM_GETFONT, 0, 0)));
            SIZE size{};
            GetTextExtentPoint32A(dc, tail, tail.GetLength(), &size);
            SelectObject(dc, old);
            ReleaseDC(hWnd, dc);
            return CPoint(static_cast<short>(LOWORD(last)) + size.cx,
                          static_cast<short>(HIWORD(last)));
        }
        return CPoint(0, 0);
    }
    // The casts through short keep the sign: text scrolled out of view has negative coordinates.
    return CPoint(static_cast<short>(LOWORD(answer)), static_cast<short>(HIWORD(answer)));
}

int LineFromChar(HWND hWnd, int ch)
{
    int line =
        IsRich(hWnd)
            ? static_cast<int>(SendMessageA(hWnd, EM_EXLINEFROMCHAR, 0, ToPosition(hWnd, ch)))
            : static_cast<int>(SendMessageA(hWnd, EM_LINEFROMCHAR, ch, 0));
    // Steps back when the control names a line that starts after ch: for ch 9 and a line starting
    // at 10, the line before is returned.
    if (line > 0 && ch < LineIndex(hWnd, line))
        --line;
    return line;
}

int LineIndex(HWND hWnd, int line)
{
    return ToBytes(hWnd, RawLineIndex(hWnd, line));
}

int LineLength(HWND hWnd, int line)
{
    if (!IsRich(hWnd))
        return RawLineLength(hWnd, line);
    const int start = RawLineIndex(hWnd, line);
    return RawRange(hWnd, start, start + RawLineLength(hWnd, line)).GetLength();
}

int LineCount(HWND hWnd)
{
    return static_cast<int>(SendMessageA(hWnd, EM_GETLINECOUNT, 0, 0));
}

int TextEnd(HWND hWnd)
{
    const int last = std::max(0, LineCount(hWnd) - 1);
    return LineIndex(hWnd, last) + LineLength(hWnd, last);
}

CString TextRange(HWND hWnd, int start, int end)
{
    if (end < start)
        return CString();
    if (IsRich(hWnd))
        return RawRange(hWnd, ToPosition(hWnd, start), ToPosition(hWnd, end));
    const int length = GetWindowTextLengthA(hWnd);
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(hWnd, buffer.data(), length + 1);
    // Clamping keeps the range inside the text: 5 to 20 in a text of 8 bytes yields bytes 5 to 8.
    const int from = std::clamp(start, 0, length);
    const int to = std::clamp(end, from, length);
    return CString(buffer.data() + from, to - from);
}

void GetSel(HWND hWnd, int& start, int& end)
{
    DWORD a = 0;
    DWORD b = 0;
    // The positions come back through the pointers, since the packed return value has only 16 bits
    // for each.
    SendMessageA(hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    start = ToBytes(hWnd, static_cast<int>(a));
    end = ToBytes(hWnd, static_cast<int>(b));
}

void SetSel(HWND hWnd, int start, int end)
{
    if (IsRich(hWnd)) {
        // Any negative end becomes -1, which selects to the end of the text.
        CHARRANGE range{ToPosition(hWnd, start), end < 0 ? -1 : ToPosition(hWnd, end)};
        SendMessageA(hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    } else {
        SendMessageA(hWnd, EM_SETSEL, start, end);
    }
}

int LineHeight(HWND hWnd, int line)
{
    const int count = LineCount(hWnd);
    // Lines of a rich edit can differ in height, so the distance to the next line's top is used.
    // The last line has no next one and falls back to the font height.
    if (IsRich(hWnd) && line + 1 < count) {
        const int here = PosFromChar(hWnd, LineIndex(hWnd, line)).y;
        const int next = PosFromChar(hWnd, LineIndex(hWnd, line + 1)).y;
        if (next > here)
            return next - here;
    }
    HDC dc = GetDC(hWnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hWnd, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hWnd, dc);
    return metrics.tmHeight;
}

bool IsWordDelimiter(char c)
{
    // strchr also finds the terminating zero, so '\0' has to be excluded first. Apostrophes and
    // hyphens are not in the set, which keeps "don't" one word.
    return c != '\0' && strchr(" .,?!:);\n\r", c) != nullptr;
}

bool IsSentenceDelimiter(char c)
{
    return c != '\0' && strchr("\r\n\f.?!", c) != nullptr;
}

// In "one two", ch 6 gives 4. Right after a delimiter the result is ch itself, an empty word.
int WordStartBefore(HWND hWnd, int ch)
{
    if (ch <= 0)
        return 0;
    const CString text = TextRange(hWnd, 0, ch);
    int pos = ch - 1;
    while (pos >= 0 && !IsWordDelimiter(text[pos]))
        --pos;
    return pos + 1;
}

// In "one two", ch 4 gives 7; on a delimiter or past the end, ch comes back unchanged.
int WordEndAt(HWND hWnd, int ch)
{
    const int end = TextEnd(hWnd);
    const CString text = TextRange(hWnd, 0, end);
    int pos = std::max(ch, 0);
    while (pos < text.GetLength() && !IsWordDelimiter(text[pos]))
        ++pos;
    return pos;
}

void RepaintRange(HWND hWnd, int start, int end, bool erase)
{
    const CPoint a = PosFromChar(hWnd, start);
    const CPoint b = PosFromChar(hWnd, std::max(start, end));
    RECT client{};
    GetClientRect(hWnd, &client);
    const int height = LineHeight(hWnd, LineFromChar(hWnd, std::max(start, end)));
    RECT rc{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
            std::max(a.y, b.y) + height + 2};
    // The two end points alone would miss text left and right of them on the wrapped lines.
    if (a.y != b.y) { // the range wraps: the lines in between, whole
        rc.left = client.left;
        rc.right = client.right;
    }
    InvalidateRect(hWnd, &rc, erase);
}

// Finds the module by the address of this very function, so it needs no file name. The handle adds
// no reference and must not be freed.
HINSTANCE OwnModule()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnModule), &info) || !info.dli_fname)
        return nullptr;
    return GetModuleHandleA(info.dli_fname);
}

} // namespace speller::internal
