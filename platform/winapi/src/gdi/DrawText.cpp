/*
 * Lays out and draws text in the manner of the Win32 DrawText family, plus tabbed text output.
 * DrawTextW converts to UTF-8 and calls DrawTextA, which calls DrawTextExA, where the work is
 * done. There the text is split into characters, each character is measured, paragraphs are
 * wrapped into lines, and overlong lines may get an ellipsis; only then is the rectangle sized or
 * the text drawn. The order matters, because wrapping and shortening work purely from the stored
 * advances. TabbedTextOutA and GetTabbedTextExtentA use a separate routine with its own tab rules,
 * so that measuring and drawing share one loop.
 */
#include <windows.h>
#include <wingdi.h>
#include <winuser_draw.h>

#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One character of the text after prefix processing, with where it came from.
struct Char
{
    // One UTF-8 sequence, so wrapping and shortening work on whole characters and cannot cut
    // between its bytes.
    std::string m_bytes;
    int m_source = 0; // byte offset in the caller's text
    // Stays 0 until DrawTextExA fills it from DrawTextLayout::Advance, which must happen before
    // Wrap or Ellipsis runs.
    int m_advance = 0;
    bool m_underline = false;

    bool IsSpace() const { return m_bytes == " " || m_bytes == "\t"; }
    bool IsTab() const { return m_bytes == "\t"; }
};

struct Line
{
    std::vector<Char> m_chars;
    // Width with tabs expanded and margins left out; it must be recomputed whenever m_chars
    // changes, since alignment and DT_CALCRECT read it.
    int m_width = 0;
    // Tells DT_MODIFYSTRING that the caller's text has to be rewritten.
    bool m_changed = false; // ellipsis applied
};

// Holds the metrics and limits for one call. The device context is borrowed, and its selected font
// must not change between construction and drawing, or the stored widths no longer match.
class DrawTextLayout
{
public:
    DrawTextLayout(HDC hdc, UINT format, int tabChars, int width)
        : m_hdc(hdc)
        , m_format(format)
        , m_width(width)
    {
        TEXTMETRICA tm{};
        GetTextMetricsA(hdc, &tm);
        // Both max calls keep the tab width at 1 or more, because Width and the drawing loop take
        // a remainder by it.
        m_tabWidth = std::max(1, tabChars * std::max<int>(1, tm.tmAveCharWidth));
        m_lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    }

    // Measures a character on its own. Line break characters count as 0 because with DT_SINGLELINE
    // they remain in the line and the drawing loop skips them.
    int Advance(const std::string& bytes)
    {
        if (bytes == "\r" || bytes == "\n")
            return 0;
        SIZE size{};
        GetTextExtentPoint32A(m_hdc, bytes.data(), static_cast<int>(bytes.size()), &size);
        return size.cx;
    }

    // The width of chars laid out from the line's start, tabs expanded when asked.
    int Width(const std::vector<Char>& chars, size_t from, size_t to) const
    {
        int x = 0;
        for (size_t i = from; i < to; ++i) {
            // A tab runs to the next multiple of the tab width. With a width of 80, a tab at x =
            // 30 adds 50, and one exactly at 80 adds a full 80 to reach 160.
            if (chars[i].IsTab() && (m_format & DT_EXPANDTABS))
                x += m_tabWidth - x % m_tabWidth;
            else
                x += chars[i].m_advance;
        }
        return x;
    }

    // Appends at least one line, even for an empty paragraph, so blank lines keep their height.
    // With 10-unit characters and a limit of 40, "aa bb" measures 20 after the first word and 50
    // after the second, so it becomes "aa" and "bb".
    void Wrap(const std::vector<Char>& paragraph, std::vector<Line>& lines)
    {
        if (!(m_format & DT_WORDBREAK) || (m_format & DT_SINGLELINE)) {
            lines.push_back({paragraph, Width(paragraph, 0, paragraph.size())});
            return;
        }
        size_t start = 0;
        const size_t n = paragraph.size();
        bool first = true;
        do {
            size_t end = start;
            size_t lastBreak = start; // the line may end here (before break spaces)
            size_t resume = start;    // where the next line starts
            bool broke = false;
            size_t i = start;
            while (i < n) {
                // The next word: up to a space, or through a hyphen.
                size_t wordEnd = i;
                while (wordEnd < n && !paragraph[wordEnd].IsSpace()) {
                    ++wordEnd;
                    if (paragraph[wordEnd - 1].m_bytes == "-")
                        break;
                }
                size_t spaceEnd = wordEnd;
                while (spaceEnd < n && paragraph[spaceEnd].IsSpace())
                    ++spaceEnd;
                const int width = Width(paragraph, start, wordEnd);
                // Breaks before the current word only if an earlier word already ended on this
                // line. Leading spaces leave lastBreak at start and so do not count as a place to
                // break.
                if (width > m_width && i > start && lastBreak > start) {
                    end = lastBreak;
                    resume = i;
                    broke = true;
                    break;
                }
                if (width > m_width && (m_format & DT_EDITCONTROL) && wordEnd > i) {
                    // A word longer than the line is cut where it stops fitting.
                    size_t cut = i;
                    while (cut < wordEnd && Width(paragraph, start, cut + 1) <= m_width)
                        ++cut;
                    // Takes at least one character even when none fits; otherwise resume would
                    // equal start and the outer loop would never advance.
                    if (cut == start)
                        cut = start + 1;
                    // If the cut reaches the word's end, as with a single character wider than the
                    // line, nothing is left to split and the word is accepted whole.
                    if (cut < wordEnd) {
                        end = cut;
                        resume = cut;
                        broke = true;
                        break;
                    }
                }
                // The line may end after this word, while scanning goes on after the spaces that
                // follow it.
                lastBreak = wordEnd;
                i = spaceEnd;
                end = spaceEnd;
            }
            // The rest of the paragraph goes on this line, trailing spaces included, and resume =
            // n ends the outer loop.
            if (!broke) {
                end = n;
                resume = n;
            }
            Line line;
            // Spaces at a break belong to neither line.
            size_t from = start;
            if (!first) {
                while (from < end && paragraph[from].IsSpace())
                    ++from;
            }
            size_t to = end;
            if (broke) {
                while (to > from && paragraph[to - 1].IsSpace())
                    --to;
            }
            line.m_chars.assign(paragraph.begin() + static_cast<long>(from),
                                paragraph.begin() + static_cast<long>(to));
            // Measured again from the line's own first character, since a tab's width depends on
            // its position.
            line.m_width = Width(line.m_chars, 0, line.m_chars.size());
            lines.push_back(std::move(line));
            start = resume;
            first = false;
        } while (start < n);
    }

    // Shortens a line wider than m_width, trying the path form first and then trimming from the
    // end. A line that fits is left untouched, with m_changed still false.
    void Ellipsis(Line& line)
    {
        if (line.m_width <= m_width)
            return;
        // Three characters, so each dot is drawn at its own advance.
        const int dotWidth = Advance(".");
        const int dotsWidth = 3 * dotWidth;
        const std::vector<Char> ellipsis(
            3, Char{".", line.m_chars.empty() ? 0 : line.m_chars.back().m_source, dotWidth});
        std::vector<Char>& c = line.m_chars;
        if (m_format & DT_PATH_ELLIPSIS) {
            // Keep the last path component; shorten what comes before it.
            size_t slash = c.size();
            for (size_t i = c.size(); i-- > 0;) {
                if (c[i].m_bytes == "\\" || c[i].m_bytes == "/") {
                    slash = i;
                    break;
                }
            }
            // The tail starts at the last slash and is never shortened here. Without a slash, the
            // line falls through to trimming at the end, even if only DT_PATH_ELLIPSIS was given.
            if (slash < c.size()) {
                std::vector<Char> tail(c.begin() + static_cast<long>(slash), c.end());
                size_t keep = slash;
                // Drops characters just before the dots until prefix, dots and tail fit. The whole
                // candidate is measured each time because tabs in the tail change width as it
                // moves. At keep = 0 the result can still be too wide.
                while (keep > 0) {
                    std::vector<Char> candidate(c.begin(), c.begin() + static_cast<long>(keep));
                    candidate.insert(candidate.end(), ellipsis.begin(), ellipsis.end());
                    candidate.insert(candidate.end(), tail.begin(), tail.end());
                    if (Width(candidate, 0, candidate.size()) <= m_width)
                        break;
                    --keep;
                }
                std::vector<Char> result(c.begin(), c.begin() + static_cast<long>(keep));
                result.insert(result.end(), ellipsis.begin(), ellipsis.end());
                result.insert(result.end(), tail.begin(), tail.end());
                c = std::move(result);
                line.m_width = Width(c, 0, c.size());
                line.m_changed = true;
                // If dots plus tail still overflow, the end is trimmed as well only when an end or
                // word ellipsis was requested too; otherwise the line stays too wide.
                if (line.m_width <= m_width || !(m_format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)))
                    return;
            }
        }
        if (!(m_format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)))
            return;
        size_t keep = c.size();
        // Room for the dots is reserved while trimming. With 10-unit characters, 5-unit dots and a
        // limit of 100, eight characters remain, as 80 + 15 fits and 90 + 15 does not.
        while (keep > 0 && Width(c, 0, keep) + dotsWidth > m_width)
            --keep;
        // Moves back to the start of a word that was cut in the middle. For "one three" with keep
        // = 6, word becomes 4 and before becomes 3, so the result is "one..." once the space is
        // trimmed. The size check keeps c[word] in range.
        if ((m_format & DT_WORD_ELLIPSIS) && keep < c.size()) {
            size_t word = keep;
            while (word > 0 && !c[word - 1].IsSpace() && !c[word].IsSpace())
                --word;
            size_t before = word;
            while (before > 0 && c[before - 1].IsSpace())
                --before;
            // A first word, even after spaces, is cut inside rather than dropped whole.
            if (before > 0)
                keep = word;
        }
        // Removes spaces so the dots follow directly after the last visible character.
        while (keep > 0 && c[keep - 1].IsSpace())
            --keep;
        c.resize(keep);
        c.insert(c.end(), ellipsis.begin(), ellipsis.end());
        line.m_width = Width(c, 0, c.size());
        line.m_changed = true;
    }

    HDC m_hdc;
    UINT m_format;
    int m_width;
    int m_tabWidth = 8;
    int m_lineHeight = 0;
};

// Splits UTF-8 into characters, handling "&" prefixes: "&x" underlines x, "&&" is one "&".
std::vector<Char> Characters(const char* text, int length, UINT format)
{
    std::vector<Char> chars;
    const bool prefixes = !(format & DT_NOPREFIX);
    bool underlineNext = false;
    int i = 0;
    while (i < length) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length. A stray continuation byte counts as one
        // character, and a sequence running past the end is shortened below to the bytes
        // available.
        int n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (i + n > length)
            n = length - i;
        if (prefixes && text[i] == '&') {
            if (i + 1 < length && text[i + 1] == '&') {
                chars.push_back({"&", i, 0, underlineNext});
                underlineNext = false;
                i += 2;
                continue;
            }
            // The ampersand itself produces no character; it only marks the next one. A single one
            // at the very end of the text therefore disappears.
            underlineNext = true;
            ++i;
            continue;
        }
        chars.push_back({std::string(text + i, static_cast<size_t>(n)), i, 0, underlineNext});
        underlineNext = false;
        i += n;
    }
    return chars;
}

} // namespace

int WINAPI DrawTextExA(HDC hdc, LPSTR lpchText, int cchText, LPRECT lprc, UINT format,
                       LPDRAWTEXTPARAMS lpdtp)
{
    // Null text is accepted only with a count of 0, which also keeps strlen below from receiving a
    // null pointer.
    if (!lprc || (cchText != 0 && !lpchText) || GetObjectType(hdc) == 0)
        return 0;
    if (lpdtp && lpdtp->cbSize != sizeof(DRAWTEXTPARAMS))
        return 0;
    const int length = cchText < 0 ? static_cast<int>(std::strlen(lpchText)) : cchText;
    int tabChars = 8;
    // With DT_TABSTOP, bits 8 to 15 hold the tab length. They are cleared afterwards because flags
    // such as DT_NOCLIP and DT_CALCRECT use the same bits and would otherwise seem to be set.
    if (format & DT_TABSTOP) {
        tabChars = static_cast<int>((format >> 8) & 0xFF);
        format &= ~0xFF00u;
    }
    // A positive iTabLength takes precedence over the length carried in format.
    if (lpdtp && lpdtp->iTabLength > 0)
        tabChars = lpdtp->iTabLength;
    const int leftMargin = lpdtp ? lpdtp->iLeftMargin : 0;
    const int rightMargin = lpdtp ? lpdtp->iRightMargin : 0;
    const int available = lprc->right - lprc->left - leftMargin - rightMargin;
    DrawTextLayout layout(hdc, format, tabChars, available);

    std::vector<Char> all = Characters(lpchText ? lpchText : "", length, format);
    for (Char& c : all)
        c.m_advance = layout.Advance(c.m_bytes);
    std::vector<Line> lines;
    // Line breaks do not split the text in this mode; the characters stay in the one line with
    // zero advance.
    if (format & DT_SINGLELINE) {
        layout.Wrap(all, lines);
    } else {
        std::vector<Char> paragraph;
        for (size_t i = 0; i < all.size(); ++i) {
            const std::string& b = all[i].m_bytes;
            if (b == "\r" || b == "\n") {
                // A CR LF pair counts as one break. Thus "a", LF, LF, "b" gives three lines, the
                // middle one empty.
                if (b == "\r" && i + 1 < all.size() && all[i + 1].m_bytes == "\n")
                    ++i;
                layout.Wrap(paragraph, lines);
                paragraph.clear();
                if (i + 1 == all.size())
                    break; // a final line break opens no new line
                continue;
            }
            paragraph.push_back(all[i]);
            if (i + 1 == all.size())
                layout.Wrap(paragraph, lines);
        }
        // Empty text still yields one empty line, so the reported height is one line rather than
        // 0.
        if (all.empty())
            layout.Wrap(paragraph, lines);
    }
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
        for (Line& line : lines)
            layout.Ellipsis(line);
    }

    const int lineHeight = layout.m_lineHeight;
    const int height = lineHeight * static_cast<int>(lines.size());
    int top = lprc->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = lprc->top + (lprc->bottom - lprc->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = lprc->bottom - lineHeight;
    }
    // For centred or bottom-aligned single lines the result is the distance from the rectangle's
    // top to the text's bottom. In a rectangle 100 high with a 20-high line centred, top is offset
    // by 40 and the result is 60.
    const int result =
        (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) && !(format & DT_CALCRECT)
            ? top - lprc->top + lineHeight
            : height;
    if (lpdtp)
        lpdtp->uiLengthDrawn = static_cast<UINT>(length);

    // Only a single shortened line is written back. Ampersands are doubled again unless
    // DT_NOPREFIX is set, so that a second pass over the text reads them as literal characters.
    if ((format & DT_MODIFYSTRING) && lpchText && lines.size() == 1 && lines[0].m_changed) {
        std::string out;
        for (const Char& c : lines[0].m_chars)
            out += c.m_bytes == "&" && !(format & DT_NOPREFIX) ? "&&" : c.m_bytes;
        // The caller's buffer must have room for four bytes beyond the text. For a length of 10,
        // at most 13 bytes and the terminator are written.
        const size_t room = static_cast<size_t>(length) + 4;
        out.resize(std::min(out.size(), room - 1));
        std::memcpy(lpchText, out.c_str(), out.size() + 1);
    }

    // Sizes the rectangle to the widest line plus margins and returns before anything is drawn.
    // Left and top stay as they were.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines)
            widest = std::max(widest, line.m_width);
        lprc->right = lprc->left + leftMargin + widest + rightMargin;
        lprc->bottom = lprc->top + height;
        return result;
    }

    // The coordinates below assume a top-left reference point and no use of the current position.
    // The caller's alignment is put back at the end.
    const UINT align = SetTextAlign(hdc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const RECT clip = *lprc;
    const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    const COLORREF textColor = GetTextColor(hdc);
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    int y = top;
    for (const Line& line : lines) {
        int x = lprc->left + leftMargin;
        if (format & DT_CENTER)
            x += (available - line.m_width) / 2;
        else if (format & DT_RIGHT)
            x = lprc->right - rightMargin - line.m_width;
        // Draw run by run between tabs, so tab stops land where the layout put them.
        std::string run;
        std::vector<INT> dx;
        // runX is where the pending run starts, while pen counts from the line's start just as x
        // does in Width, so both reach the same tab stops.
        int runX = x;
        int pen = 0;
        // With DT_PREFIXONLY the text is discarded but the run is still reset, leaving just the
        // underlines drawn.
        auto flush = [&] {
            if (!run.empty() && !(format & DT_PREFIXONLY))
                ExtTextOutA(hdc, runX, y, options, &clip, run.data(), static_cast<UINT>(run.size()),
                            dx.data());
            run.clear();
            dx.clear();
        };
        for (const Char& c : line.m_chars) {
            int advance = c.m_advance;
            if (c.IsTab() && (format & DT_EXPANDTABS)) {
                advance = layout.m_tabWidth - pen % layout.m_tabWidth;
                // The pending run must be drawn before runX moves past the tab.
                flush();
                pen += advance;
                runX = x + pen;
                continue;
            }
            if (c.m_underline && !(format & DT_HIDEPREFIX)) {
                RECT under{x + pen, y + tm.tmAscent + 1, x + pen + advance, y + tm.tmAscent + 2};
                RECT visible = under;
                // The underline is drawn as a filled rectangle, so it is limited to the clip area
                // by hand and skipped when nothing remains.
                if (!(format & DT_NOCLIP)) {
                    visible.left = std::max(under.left, clip.left);
                    visible.right = std::min(under.right, clip.right);
                    visible.top = std::max(under.top, clip.top);
                    visible.bottom = std::min(under.bottom, clip.bottom);
                }
                if (visible.left < visible.right && visible.top < visible.bottom) {
                    // ETO_OPAQUE fills with the background colour, so the text colour is set as
                    // background for this one call.
                    const COLORREF bk = SetBkColor(hdc, textColor);
                    ExtTextOutA(hdc, 0, 0, ETO_OPAQUE, &visible, "", 0, nullptr);
                    SetBkColor(hdc, bk);
                }
            }
            if (c.m_bytes == "\r" || c.m_bytes == "\n")
                continue;
            run += c.m_bytes;
            dx.push_back(advance);
            // The spacing array needs one entry per byte. A three-byte character with advance 12
            // gives 12, 0, 0.
            dx.insert(dx.end(), c.m_bytes.size() - 1, 0);
            pen += advance;
        }
        flush();
        y += lineHeight;
    }
    SetTextAlign(hdc, align);
    return result;
}

// With no parameter block, both margins are 0 and tabs are 8 average characters wide unless
// DT_TABSTOP says otherwise.
int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    // Without DT_MODIFYSTRING the text is only read.
    return DrawTextExA(hdc, const_cast<LPSTR>(lpchText), cchText, lprc,
                       format & ~static_cast<UINT>(DT_MODIFYSTRING), nullptr);
}

int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    if (cchText != 0 && !lpchText)
        return 0;
    qsizetype n = cchText;
    // A negative count means the text ends at a null. The length is found in UTF-16 units here,
    // and the converted byte count is passed on, since the two differ for non-ASCII text.
    if (cchText < 0) {
        n = 0;
        while (lpchText[n])
            ++n;
    }
    const QByteArray utf8 = QString::fromUtf16(lpchText, n).toUtf8();
    return DrawTextA(hdc, utf8.constData(), static_cast<int>(utf8.size()), lprc, format);
}

namespace {

// Expands tabs for TabbedTextOut: stops at the given positions, then every last interval.
int NextStop(int x, int origin, int count, const INT* stops, int defaultStop)
{
    // Without a stop list, stops repeat every defaultStop from origin. With origin 0 and a default
    // of 80, x = 30 goes to 80 and x = 80 goes to 160.
    if (count <= 0 || !stops)
        return origin + ((x - origin) / defaultStop + 1) * defaultStop;
    // A single stop acts as a repeating interval: 50 takes x = 120 to 150. The minimum of 1
    // prevents division by zero.
    if (count == 1) {
        const int step = std::max(1, stops[0]);
        return origin + ((x - origin) / step + 1) * step;
    }
    // Picks the first stop strictly beyond x, so the list is expected in ascending order.
    for (int i = 0; i < count; ++i) {
        if (origin + stops[i] > x)
            return origin + stops[i];
    }
    return x + defaultStop; // past the last stop a tab is one default width
}

// Returns the width in the low word and the text height in the high word, or 0 on null text, a
// negative count or failed metrics.
LONG Tabbed(HDC hdc, int x, int y, LPCSTR text, int count, int nTabs, const INT* tabs, int origin,
            bool draw)
{
    if (!text || count < 0)
        return 0;
    TEXTMETRICA tm{};
    if (!GetTextMetricsA(hdc, &tm))
        return 0;
    const int defaultStop = 8 * std::max<int>(1, tm.tmAveCharWidth);
    int pen = x;
    int start = 0;
    // Running to i == count handles the last piece like one ended by a tab, except that the pen
    // then moves to no further stop.
    for (int i = 0; i <= count; ++i) {
        if (i < count && text[i] != '\t')
            continue;
        SIZE size{};
        GetTextExtentPoint32A(hdc, text + start, i - start, &size);
        if (draw)
            ExtTextOutA(hdc, pen, y, 0, nullptr, text + start, static_cast<UINT>(i - start),
                        nullptr);
        pen += size.cx;
        if (i < count)
            pen = NextStop(pen, origin, nTabs, tabs, defaultStop);
        start = i + 1;
    }
    return MAKELONG(pen - x, tm.tmHeight);
}

} // namespace

LONG WINAPI TabbedTextOutA(HDC hdc, int x, int y, LPCSTR lpString, int chCount, int nTabPositions,
                           const INT* lpnTabStopPositions, int nTabOrigin)
{
    return Tabbed(hdc, x, y, lpString, chCount, nTabPositions, lpnTabStopPositions, nTabOrigin,
                  true);
}

// Measures with x and origin both 0, so the width matches TabbedTextOutA when its origin equals
// its x.
DWORD WINAPI GetTabbedTextExtentA(HDC hdc, LPCSTR lpString, int chCount, int nTabPositions,
                                  const INT* lpnTabStopPositions)
{
    return static_cast<DWORD>(
        Tabbed(hdc, 0, 0, lpString, chCount, nTabPositions, lpnTabStopPositions, 0, false));
}
