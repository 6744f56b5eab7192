/*
 * Carries out GDI's text calls with Qt: choosing fonts, measuring strings and glyphs, drawing
 * them, listing families and handing out glyph shapes. A call turns its HDC into a DC, and InfoFor
 * turns the selected LOGFONT and the DC's vertical scale into a cached FontInfo measured in device
 * pixels. Decode splits UTF-8 text into characters but keeps their byte offsets, because the A
 * calls count bytes. Advances lays the characters out in whole device pixels; string extents
 * divide the sums by the DC's scale, while ExtTextOutA places glyphs from them. The W calls
 * convert to UTF-8 and go through the A calls. The font caches are shared between DCs and guarded
 * by mutexes.
 */
#include "platform/Text.h"

#include "EmfRecorder.h"
#include "Gdi.h"

#include <wingdi_outline.h>
#include <wingdi_text.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace platform::internal {

namespace {

// The largest character height text is set in, in pixels.
constexpr double kLargestFontPixels = 4096.0;

// Far beyond any surface's side: a background wider than this is cut to it.
constexpr double kFarthestEdge = 16777216.0;

// Rounds half away from zero, as lround does, saturating at the ends of int (NaN gives 0).
int RoundAway(double v)
{
    // NaN has to be caught first: it fails both comparisons below and would reach lround, whose
    // result for it is unspecified.
    if (std::isnan(v))
        return 0;
    // Both range tests run on the double, before any conversion, since converting a value outside
    // the integer's range has no defined result. 3e9 gives INT_MAX.
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(std::lround(v));
}

// One row of the table below, from the face a caller asks for to the family loaded in its place.
struct FaceMapping
{
    // Must be lower case: MapFace lowers the requested name and then compares exactly, so a
    // capital here would keep the row from matching.
    const char* m_windows;
    const char* m_family;
};

// Metric-compatible free fonts for the faces our resources and modules name. The dialog fonts,
// "Tahoma" among them, take Liberation Sans: at 8 points its dialog base units are 6x13 as theirs
// are, and labels sized for them fit. DejaVu Sans (7x14) and even its condensed face (6x14) make
// such dialogs taller and clip their labels.
const FaceMapping kFaces[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"ms shell dlg", "Liberation Sans"},
    {"ms shell dlg 2", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"},
    {"tahoma", "Liberation Sans"},
    {"verdana", "DejaVu Sans"},
    {"system", "DejaVu Sans"},
};

// Picks the family to load for a LOGFONT. A listed face is replaced, an unlisted one is passed on
// as it stands and left to Qt's font matching, and an empty one is chosen by family and pitch.
QString MapFace(const LOGFONTA& lf)
{
    const QString face = QString::fromUtf8(lf.lfFaceName).trimmed();
    if (face.isEmpty()) {
        // The high four bits of lfPitchAndFamily hold the family and the low two the pitch, so
        // 0x31 is FF_MODERN with FIXED_PITCH. Roman is tested first: a fixed-pitch roman request
        // gets the serif family, not the monospaced one.
        if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN)
            return QStringLiteral("Liberation Serif");
        if ((lf.lfPitchAndFamily & 0xF0) == FF_MODERN || (lf.lfPitchAndFamily & 3) == FIXED_PITCH)
            return QStringLiteral("Liberation Mono");
        return QStringLiteral("Liberation Sans");
    }
    const QString lower = face.toLower();
    for (const FaceMapping& m : kFaces) {
        if (lower == QLatin1String(m.m_windows))
            return QString::fromLatin1(m.m_family);
    }
    return face;
}

// Cell height over em size, measured once per family.
double CellRatio(const QFont& font)
{
    // The lock is held while measuring too, so two threads asking for the same font do not both
    // measure it.
    static std::mutex mutex;
    static std::map<QString, double> ratios;
    // Weight and slant are part of the key, since each style can be a separate face with its own
    // ascent and descent.
    const QString key = font.family() + QString::number(font.weight()) + (font.italic() ? "i" : "");
    std::lock_guard lock(mutex);
    auto it = ratios.find(key);
    if (it != ratios.end())
        return it->second;
    QFont probe = font;
    // A large probe keeps pixel rounding out of the ratio: an ascent of 905 and a descent of 212
    // at 1000 pixels give 1.117.
    probe.setPixelSize(1000);
    const QRawFont raw = QRawFont::fromFont(probe);
    double ratio = raw.isValid() ? (raw.ascent() + raw.descent()) / 1000.0 : 1.15;
    // MakeQFont divides by this ratio, so a face reporting almost no height gets the fallback
    // instead of an enormous em.
    if (ratio <= 0.1)
        ratio = 1.15;
    ratios.emplace(key, ratio);
    return ratio;
}

} // namespace

// Builds the Qt font for a LOGFONT, sized in device pixels. The sign of lfHeight decides what it
// measures: negative is the em height, positive the whole cell, zero the default size. At scale
// 1.5, -16 gives an em of 24; at scale 1, +16 with a cell ratio of 1.117 gives 14.3, set as 14.
QFont MakeQFont(const LOGFONTA& lf, double scaleY)
{
    // Qt needs its application object before a QFont is made, so this comes first.
    EnsureGuiApplication();
    QFont font(MapFace(lf));
    // Qt's weights run from 1 to 1000 on the same scale as GDI's. Zero means the caller does not
    // care and becomes 400, the normal weight.
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight ? lf.lfWeight : 400, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // Widths are summed character by character, so pair kerning would make Qt's own layout
    // disagree with them.
    font.setKerning(false);
    if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH)
        font.setFixedPitch(true);
    if (lf.lfQuality == NONANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::NoAntialias);
    // The height becomes a double before abs, because the most negative LONG has no positive
    // counterpart.
    const double height = std::abs(static_cast<double>(lf.lfHeight) * scaleY);
    double em;
    // CellRatio reads the family, weight and slant from the font, so these must be set by now.
    if (lf.lfHeight < 0)
        em = height;
    else if (lf.lfHeight > 0)
        em = height / CellRatio(font);
    else
        em = 16 * std::abs(scaleY); // the mapper's default size
    // A damaged metafile's font can be any size; the glyph cache would allocate for it whole.
    // Text this large is wider than any surface, so nothing that can be seen is lost.
    font.setPixelSize(static_cast<int>(
        std::lround(std::isnan(em) ? 16.0 : std::clamp(em, 1.0, kLargestFontPixels))));
    return font;
}

// A font realised for one LOGFONT and scale, with its measures in device pixels. InfoFor fills it
// in before handing it out; after that just the advance table changes, under m_mutex.
struct FontInfo
{
    // Used where m_raw is invalid or lacks a character: Qt then finds the glyph in another font.
    QFont m_font;
    // The physical font behind m_font. It can be invalid, so test isValid before asking it for
    // glyphs or metrics.
    QRawFont m_raw;
    int m_ascent = 0;
    int m_descent = 0;
    // The em after rounding to whole pixels. The cell height less this is the internal leading.
    int m_em = 0;
    int m_externalLeading = 0;
    // Filled on demand by Advance, keyed by code point, and includes widths that came from a
    // fallback font.
    std::unordered_map<char32_t, int> m_advances;
    std::mutex m_mutex; // threads may measure with the same font

    // The width of one character in whole device pixels, without the DC's character extra.
    // Rounding happens per character, so ten characters of 7.4 pixels take 70, not 74.
    int Advance(char32_t c)
    {
        if (c < 0x20)
            return 0; // control characters take no room
        // Held to the end, so a lookup in another thread cannot meet the table while it is being
        // changed.
        std::lock_guard lock(m_mutex);
        auto it = m_advances.find(c);
        if (it != m_advances.end())
            return it->second;
        const QString s = QString::fromUcs4(&c, 1);
        int advance = 0;
        const QList<quint32> glyphs =
            m_raw.isValid() ? m_raw.glyphIndexesForString(s) : QList<quint32>();
        // Glyph 0 is the font's missing-glyph box, so it counts as not found. Such a character is
        // measured through m_font, the route ExtTextOutA also draws it by, which keeps width and
        // picture in step.
        if (glyphs.size() == 1 && glyphs[0] != 0) {
            const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
            advance = static_cast<int>(std::lround(advances[0].x()));
        } else if (c >= 0x20) {
            advance = static_cast<int>(std::lround(QFontMetricsF(m_font).horizontalAdvance(s)));
        }
        m_advances.emplace(c, advance);
        return advance;
    }
};

// Finds or builds the FontInfo for the DC's font at its current scale. Entries are not removed and
// sit behind unique_ptr, so the returned reference stays valid after the lock is released and
// while the map grows.
FontInfo& InfoFor(DC& dc)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<FontInfo>> cache;
    const LOGFONTA& lf =
        dc.m_s.m_font ? dc.m_s.m_font->m_lf : static_cast<Font*>(GetStockObject(SYSTEM_FONT))->m_lf;
    // Font size follows the vertical scale. The sign is dropped because a y-up mapping makes it
    // negative without changing the size.
    const double scale = std::abs(LogicalToDevice(dc.m_s).m22());
    // The key is the raw bytes of the LOGFONT and then of the scale, so a change to either gives a
    // separate entry.
    std::string key(reinterpret_cast<const char*>(&lf), sizeof(LOGFONTA));
    key.append(reinterpret_cast<const char*>(&scale), sizeof(scale));
    // Held while an entry is built, so another thread finds it finished or waits. MakeQFont takes
    // CellRatio's mutex inside this one, and CellRatio does not call back here, so the two locks
    // keep one order.
    std::lock_guard lock(mutex);
    auto& slot = cache[key];
    if (!slot) {
        slot = std::make_unique<FontInfo>();
        slot->m_font = MakeQFont(lf, scale);
        slot->m_raw = QRawFont::fromFont(slot->m_font);
        const QFontMetricsF metrics(slot->m_font);
        const double ascent = slot->m_raw.isValid() ? slot->m_raw.ascent() : metrics.ascent();
        const double descent = slot->m_raw.isValid() ? slot->m_raw.descent() : metrics.descent();
        const double leading = slot->m_raw.isValid() ? slot->m_raw.leading() : metrics.leading();
        // Rounds up so that ink is not cut off, but forgives an excess of up to 0.05: 12.03 gives
        // 12 while 12.10 gives 13.
        slot->m_ascent = static_cast<int>(std::ceil(ascent - 0.05));
        slot->m_descent = static_cast<int>(std::ceil(descent - 0.05));
        slot->m_em = slot->m_font.pixelSize();
        slot->m_externalLeading = std::max(0, static_cast<int>(std::lround(leading)));
    }
    return *slot;
}

} // namespace platform::internal

using namespace platform::internal;

namespace {

// UTF-8 decoding that keeps the byte offset of every character; a bad byte is one U+FFFD.
struct Decoded
{
    std::u32string m_chars;
    std::vector<int> m_offsets; // first byte of each character, plus the end
};

// Splits text into code points. There is one offset more than there are characters, so character i
// covers the bytes from m_offsets[i] up to m_offsets[i + 1]. The bytes 61 C3 A9 62 give three
// characters and the offsets 0, 1, 3, 4.
Decoded Decode(const char* text, int length)
{
    Decoded d;
    int i = 0;
    while (i < length) {
        const auto b = static_cast<unsigned char>(text[i]);
        int n = 1;
        char32_t c = b;
        // Sets the sequence length and keeps the lead byte's payload bits. Stray continuation
        // bytes, C0 and C1 (which could start only overlong forms) and F5 upward get a length of
        // 0, which marks them as bad.
        if (b >= 0xC2 && b <= 0xDF)
            n = 2, c = b & 0x1F;
        else if (b >= 0xE0 && b <= 0xEF)
            n = 3, c = b & 0x0F;
        else if (b >= 0xF0 && b <= 0xF4)
            n = 4, c = b & 0x07;
        else if (b >= 0x80)
            n = 0;
        // A sequence running past the end is bad. Testing this before the loop keeps the reads
        // below inside the text.
        bool ok = n > 0 && i + n <= length;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        for (int k = 1; ok && k < n; ++k) {
            const auto cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (cb & 0x3F);
        }
        d.m_offsets.push_back(i);
        if (!ok) {
            d.m_chars.push_back(0xFFFD);
            // Steps over one byte only, so the next one can still start a character: C3 41 gives
            // U+FFFD and then 'A'.
            i += 1;
        } else {
            d.m_chars.push_back(c);
            i += n;
        }
    }
    d.m_offsets.push_back(length);
    return d;
}

// Advances in device pixels, as GDI lays out a string: whole pixels, plus the character extra
// and the justification extra spread over the break characters.
std::vector<int> Advances(DC& dc, FontInfo& info, const std::u32string& chars)
{
    std::vector<int> advances;
    advances.reserve(chars.size());
    const double scale = std::abs(LogicalToDevice(dc.m_s).m11());
    // The character extra is in logical units and is scaled and rounded once, so each character
    // gets the same number of pixels: 1 unit at scale 1.5 adds 2 pixels to each.
    const int extra = static_cast<int>(std::lround(dc.m_s.m_textExtra * scale));
    int breaks = 0;
    for (char32_t c : chars)
        breaks += c == U' ';
    int breakExtra = dc.m_s.m_breakCount > 0 ? dc.m_s.m_breakExtra : 0;
    int remainingBreaks = breaks;
    for (char32_t c : chars) {
        int advance = info.Advance(c) + extra;
        // Dividing what is left by the spaces left loses no pixel to rounding: 10 over three
        // spaces gives 3, then 7 / 2 = 3, then 4.
        if (c == U' ' && breakExtra && remainingBreaks) {
            const int share = breakExtra / remainingBreaks;
            advance += share;
            breakExtra -= share;
            --remainingBreaks;
        }
        advances.push_back(advance);
    }
    return advances;
}

// Device pixels per logical unit across, without the sign a mirrored mapping has. A zero scale
// reads as 1, so callers can divide by the result.
double ScaleX(DC& dc)
{
    const double s = std::abs(LogicalToDevice(dc.m_s).m11());
    return s > 0 ? s : 1.0;
}

// The same for the vertical scale, used for heights.
double ScaleY(DC& dc)
{
    const double s = std::abs(LogicalToDevice(dc.m_s).m22());
    return s > 0 ? s : 1.0;
}

} // namespace

// Reports the selected font in logical units: the cached device-pixel measures are divided by the
// DC's scale and rounded.
BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm)
{
    DC* dc = Dc(hdc);
    if (!dc || !lptm)
        return FALSE;
    FontInfo& info = InfoFor(*dc);
    const LOGFONTA& lf = dc->m_s.m_font->m_lf;
    const double sy = ScaleY(*dc), sx = ScaleX(*dc);
    *lptm = {};
    lptm->tmAscent = std::lround(info.m_ascent / sy);
    lptm->tmDescent = std::lround(info.m_descent / sy);
    // Added after rounding, so height equals ascent plus descent exactly. With a scale of 2, an
    // ascent of 15 and a descent of 3 become 8 and 2, and the height is 10, where rounding 18 / 2
    // would give 9.
    lptm->tmHeight = lptm->tmAscent + lptm->tmDescent;
    // The part of the cell that exceeds the em: an ascent of 15 and a descent of 4 around an em of
    // 16 leave 3. It is held at 0 for a font whose cell is smaller than its em.
    lptm->tmInternalLeading =
        std::max<LONG>(0, std::lround((info.m_ascent + info.m_descent - info.m_em) / sy));
    lptm->tmExternalLeading = std::lround(info.m_externalLeading / sy);
    lptm->tmAveCharWidth = std::lround(info.Advance(U'x') / sx);
    // The raw font's own maximum is used when there is one, but it is not allowed to fall below
    // the width of 'W'.
    const double max = info.m_raw.isValid() ? info.m_raw.maxCharWidth() : info.Advance(U'W');
    lptm->tmMaxCharWidth = std::lround(std::max<double>(max, info.Advance(U'W')) / sx);
    lptm->tmWeight = info.m_font.weight();
    lptm->tmDigitizedAspectX = 96;
    lptm->tmDigitizedAspectY = 96;
    lptm->tmFirstChar = 0x20;
    lptm->tmLastChar = 0xFF;
    lptm->tmDefaultChar = 0x1F;
    lptm->tmBreakChar = 0x20;
    lptm->tmItalic = lf.lfItalic ? 255 : 0;
    lptm->tmUnderlined = lf.lfUnderline ? 255 : 0;
    lptm->tmStruckOut = lf.lfStrikeOut ? 255 : 0;
    // The pitch bit is set for variable-pitch fonts, as GDI has it backwards.
    const bool fixed = info.Advance(U'i') == info.Advance(U'W');
    // The family bits are those the LOGFONT asked for, not a property of the font that was found.
    lptm->tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR
                                               | TMPF_TRUETYPE | (lf.lfPitchAndFamily & 0xF0));
    // DEFAULT_CHARSET is a request rather than a character set, so it is answered with
    // ANSI_CHARSET.
    lptm->tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
    return TRUE;
}

// Gives the family actually loaded, which can differ from the face asked for: a font created as
// "Arial" can answer "Liberation Sans". The result counts the terminator, and a null buffer asks
// for the size needed.
int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return 0;
    const QByteArray face = InfoFor(*dc).m_raw.isValid() ? InfoFor(*dc).m_raw.familyName().toUtf8()
                                                         : InfoFor(*dc).m_font.family().toUtf8();
    if (!lpName)
        return static_cast<int>(face.size()) + 1;
    if (c <= 0)
        return 0;
    // One byte is kept for the terminator: with c = 5, "Liberation Sans" is cut to "Libe" and 5 is
    // returned.
    const int n = std::min<int>(c - 1, static_cast<int>(face.size()));
    std::memcpy(lpName, face.constData(), n);
    lpName[n] = '\0';
    return n + 1;
}

// Measures a string and tells how much of it fits. Positions and counts are in bytes of the UTF-8
// text, so lpnDx needs cchString entries. An empty string is valid and still gets the font's
// height.
BOOL WINAPI GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent,
                                  LPINT lpnFit, LPINT lpnDx, LPSIZE lpSize)
{
    DC* dc = Dc(hdc);
    if (!dc || cchString < 0 || (cchString > 0 && !lpszString))
        return FALSE;
    FontInfo& info = InfoFor(*dc);
    const Decoded d = Decode(lpszString, cchString);
    const std::vector<int> advances = Advances(*dc, info, d.m_chars);
    const double sx = ScaleX(*dc);
    int total = 0;
    int fit = 0;
    for (size_t i = 0; i < d.m_chars.size(); ++i) {
        total += advances[i];
        // The running total is converted, not each advance, so rounding errors do not pile up.
        // Three advances of 7 at scale 1.5 end at 5, 9 and 14; adding widths rounded one by one
        // would reach 15.
        const int logical = static_cast<int>(std::lround(total / sx));
        // A negative limit means no limit. The count moves to the end of a character, so a
        // multi-byte one fits whole or not at all.
        if (nMaxExtent < 0 || logical <= nMaxExtent)
            fit = d.m_offsets[i + 1];
        // Each byte of a character gets the extent at that character's end, so a caller indexing
        // by byte finds a value wherever it lands.
        if (lpnDx) {
            for (int b = d.m_offsets[i]; b < d.m_offsets[i + 1]; ++b)
                lpnDx[b] = logical;
        }
    }
    if (lpnFit)
        *lpnFit = fit;
    if (lpSize) {
        lpSize->cx = static_cast<LONG>(std::lround(total / sx));
        lpSize->cy = static_cast<LONG>(std::lround((info.m_ascent + info.m_descent) / ScaleY(*dc)));
    }
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    if (!psizl || c < 0)
        return FALSE;
    // The extent of -1 means no limit. The full call accepts a null size, which is why it is
    // refused above.
    return GetTextExtentExPointA(hdc, lpString, c, -1, nullptr, nullptr, psizl);
}

BOOL WINAPI GetTextExtentPointA(HDC hdc, LPCSTR lpString, int c, LPSIZE lpsz)
{
    return GetTextExtentPoint32A(hdc, lpString, c, lpsz);
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl)
{
    if (c < 0 || (c > 0 && !lpString))
        return FALSE;
    // Just the total size is returned, so the change in unit count from UTF-16 to UTF-8 does not
    // show to the caller.
    const QByteArray utf8 = QString::fromUtf16(lpString, c).toUtf8();
    return GetTextExtentPoint32A(hdc, utf8.constData(), static_cast<int>(utf8.size()), psizl);
}

// Widths of a run of code points in logical units, both ends included, so the buffer must hold
// iLast - iFirst + 1 entries. The DC's character extra is not added.
BOOL WINAPI GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer)
{
    DC* dc = Dc(hdc);
    if (!dc || !lpBuffer || iLast < iFirst || iLast - iFirst > 0x10FFFF)
        return FALSE;
    FontInfo& info = InfoFor(*dc);
    const double sx = ScaleX(*dc);
    for (UINT c = iFirst; c <= iLast; ++c)
        lpBuffer[c - iFirst] = static_cast<int>(std::lround(info.Advance(c) / sx));
    return TRUE;
}

BOOL WINAPI GetCharWidthA(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer)
{
    return GetCharWidth32A(hdc, iFirst, iLast, lpBuffer);
}

// Splits each advance into the space before the ink, the ink's width and the space after it. A and
// C can be negative where ink overhangs the cell.
BOOL WINAPI GetCharABCWidthsA(HDC hdc, UINT wFirst, UINT wLast, LPABC lpABC)
{
    DC* dc = Dc(hdc);
    if (!dc || !lpABC || wLast < wFirst || wLast - wFirst > 0x10FFFF)
        return FALSE;
    FontInfo& info = InfoFor(*dc);
    for (UINT c = wFirst; c <= wLast; ++c) {
        const int advance = info.Advance(c);
        // Stands when the character has no single glyph in this font or no ink, as a space has:
        // the whole advance is B, with A and C zero.
        int a = 0, b = advance;
        if (info.m_raw.isValid()) {
            const char32_t ch = c;
            const QList<quint32> glyphs =
                info.m_raw.glyphIndexesForString(QString::fromUcs4(&ch, 1));
            if (glyphs.size() == 1 && glyphs[0]) {
                const QRectF bounds = info.m_raw.boundingRect(glyphs[0]);
                if (bounds.width() > 0) {
                    // Left is rounded down and right up, so the box covers the ink. Ink from -0.4
                    // to 7.3 with an advance of 7 gives A = -1, B = 9 and C = -1, which add up to
                    // 7 again.
                    a = static_cast<int>(std::floor(bounds.left()));
                    b = static_cast<int>(std::ceil(bounds.right())) - a;
                }
            }
        }
        lpABC[c - wFirst] = {a, static_cast<UINT>(std::max(0, b)), advance - a - b};
    }
    return TRUE;
}

namespace {

/// The text as UTF-16 with each unit's advance: a character's advance is the sum of its bytes'.
void RecordText(EmfRecorder& r, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT c,
                const INT* lpDx)
{
    if (lpDx && (options & ETO_PDY)) {
        r.Lose(); // vertical advances are not written
        return;
    }
    const std::string_view bytes(text ? text : "", c);
    std::u16string wide;
    std::vector<INT> dx;
    // Text that is not valid UTF-8 is read as code page 1252. There one byte makes one UTF-16
    // unit, so the advances carry over unchanged.
    if (!platform::IsValidUtf8(bytes)) {
        wide = platform::Utf16FromCp1252(bytes);
        if (lpDx)
            dx.assign(lpDx, lpDx + c);
    } else {
        for (size_t i = 0; i < bytes.size();) {
            const auto lead = static_cast<unsigned char>(bytes[i]);
            // The lead byte alone gives the length here, because the whole string has just been
            // checked as valid UTF-8.
            const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            const std::u16string unit = platform::Utf16FromUtf8(bytes.substr(i, n));
            wide += unit;
            if (lpDx) {
                INT advance = 0;
                for (size_t k = i; k < i + n && k < bytes.size(); ++k)
                    advance += lpDx[k];
                dx.push_back(advance);
                // A character outside the basic plane becomes two units. The first carries the
                // whole advance and the second gets 0, so dx stays as long as the text.
                dx.insert(dx.end(), unit.size() - 1, 0);
            }
            i += n;
        }
    }
    r.AddText(x, y, options, rect, wide, dx);
}

} // namespace

// Lays text out in device pixels, then either adds its outlines to an open path or paints it. c
// counts bytes, and lpDx, when given, holds one logical advance for each byte. The steps run in a
// fixed order: record, find the advances, align, move the current position, draw.
BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString,
                        UINT c, const INT* lpDx)
{
    DC* dc = Dc(hdc);
    if (!dc || (c > 0 && !lpString) || c > 0x7FFFFFF)
        return FALSE;
    RecordScope scope(dc);
    // The recorder gets the caller's own arguments, and gets them before m_pos is moved below, so
    // it sees the position the text starts from.
    if (EmfRecorder* r = scope.Outer()) {
        r->Sync(*dc);
        RecordText(*r, x, y, options, lprect, lpString, c, lpDx);
    }
    DcState& s = dc->m_s;
    FontInfo& info = InfoFor(*dc);
    const Decoded d = Decode(lpString ? lpString : "", static_cast<int>(c));
    std::vector<int> advances;
    const double sx = ScaleX(*dc);
    if (lpDx) {
        // A damaged metafile's advances can be anything: sums saturate instead of overflowing.
        for (size_t i = 0; i < d.m_chars.size(); ++i) {
            // A character's advance is the sum over its bytes, scaled after adding: 5 and 1 at
            // scale 1.5 give 9 pixels.
            double sum = 0;
            for (int b = d.m_offsets[i]; b < d.m_offsets[i + 1]; ++b)
                sum += lpDx[b];
            advances.push_back(RoundAway(sum * sx));
        }
    } else {
        advances = Advances(*dc, info, d.m_chars);
    }
    // Summed as a double, since single advances can already be at the ends of int.
    double total = 0;
    for (int a : advances)
        total += a;
    const int width = RoundAway(total);
    // With TA_UPDATECP the text starts at the current position, and x and y are ignored.
    const bool updateCp = s.m_textAlign & TA_UPDATECP;
    const QPoint origin = updateCp ? ToDevice(*dc, s.m_pos.x, s.m_pos.y) : ToDevice(*dc, x, y);
    int left = origin.x();
    // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask and the values are compared
    // whole; testing single bits would take centred text for right-aligned.
    switch (s.m_textAlign & TA_CENTER) {
    case TA_CENTER:
        left = RoundAway(static_cast<double>(left) - width / 2);
        break;
    case TA_RIGHT:
        left = RoundAway(static_cast<double>(left) - width);
        break;
    default:
        break;
    }
    int baseline = origin.y();
    // TA_BASELINE likewise covers the bit of TA_BOTTOM. The default is top alignment: with the
    // origin at 20 and an ascent of 15, the baseline is at 35.
    switch (s.m_textAlign & TA_BASELINE) {
    case TA_BASELINE:
        break;
    case TA_BOTTOM:
        baseline = RoundAway(static_cast<double>(baseline) - info.m_descent);
        break;
    default:
        baseline = RoundAway(static_cast<double>(baseline) + info.m_ascent);
        break;
    }
    // The current position is kept in logical units, so the width is converted back. It moves
    // right after left-aligned text, left after right-aligned text, and stays put after centred
    // text.
    if (updateCp) {
        const int logicalWidth = RoundAway(width / sx);
        if ((s.m_textAlign & TA_CENTER) == TA_LEFT)
            s.m_pos.x = RoundAway(static_cast<double>(s.m_pos.x) + logicalWidth);
        else if ((s.m_textAlign & TA_CENTER) == TA_RIGHT)
            s.m_pos.x = RoundAway(static_cast<double>(s.m_pos.x) - logicalWidth);
    }
    QRect rect;
    if (lprect) {
        const QPoint a = ToDevice(*dc, lprect->left, lprect->top);
        const QPoint b = ToDevice(*dc, lprect->right, lprect->bottom);
        // The corners are sorted because the mapping can flip either axis. QRect includes its
        // bottom-right point while a GDI rectangle leaves it out, hence the -1: edges 10 and 20
        // cover pixels 10 to 19.
        rect = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                     QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
    }
    // lfEscapement counts tenths of a degree counter-clockwise, while Qt's positive angles turn
    // clockwise on a y-down surface: 900 becomes -90.
    const double angle = -s.m_font->m_lf.lfEscapement / 10.0;
    if (s.m_pathOpen) {
        // Inside a path bracket the text adds its glyphs' outlines and draws nothing.
        QPainterPath outlines;
        double pen = left;
        for (size_t i = 0; i < d.m_chars.size(); ++i) {
            const char32_t ch = d.m_chars[i];
            // Control characters and DEL add no shape, but the pen below still moves by their
            // advance, which lpDx may have set.
            if (ch >= 0x20 && ch != 0x7F) {
                const QString one = QString::fromUcs4(&ch, 1);
                const QList<quint32> g =
                    info.m_raw.isValid() ? info.m_raw.glyphIndexesForString(one) : QList<quint32>();
                // A glyph's path starts at its own origin, so it is moved to the pen. A character
                // this font lacks takes its shape from Qt's fallback through m_font.
                if (g.size() == 1 && g[0] != 0)
                    outlines.addPath(info.m_raw.pathForGlyph(g[0]).translated(pen, baseline));
                else
                    outlines.addText(QPointF(pen, baseline), info.m_font, one);
            }
            pen += advances[i];
        }
        const double thickness =
            info.m_raw.isValid() ? std::max(1.0, std::round(info.m_raw.lineThickness())) : 1.0;
        // Underline and strike-out are not part of the glyph shapes, so they join the path as
        // rectangles.
        if (s.m_font && s.m_font->m_lf.lfUnderline && width > 0) {
            const double under = info.m_raw.isValid() ? info.m_raw.underlinePosition() : 1.0;
            outlines.addRect(
                QRectF(left, baseline + std::max(1.0, std::round(under)), width, thickness));
        }
        if (s.m_font && s.m_font->m_lf.lfStrikeOut && width > 0)
            outlines.addRect(
                QRectF(left, baseline - std::round(info.m_ascent * 0.3), width, thickness));
        // Turns about the alignment origin, not the left end, so centred or right-aligned text
        // pivots where it was anchored. Qt applies the last of these calls first: to the origin,
        // turn, back again.
        if (angle != 0) {
            QTransform turn;
            turn.translate(origin.x(), origin.y());
            turn.rotate(angle);
            turn.translate(-origin.x(), -origin.y());
            outlines = turn.map(outlines);
        }
        s.m_path.addPath(outlines);
        return TRUE;
    }
    const QColor text = ToQColor(s.m_textColor);
    const QColor back = ToQColor(s.m_bkColor);
    PaintOn(
        *dc,
        [&](QPainter& p) {
            // Filled before the empty-text test, so a call without characters can be used just to
            // fill a rectangle, and before the painter is turned, so the rectangle stays upright.
            if (lprect && (options & ETO_OPAQUE))
                p.fillRect(rect, back);
            // Also set before the turn: the clip does not rotate with the text.
            if (lprect && (options & ETO_CLIPPED))
                p.setClipRect(rect, Qt::IntersectClip);
            if (d.m_chars.empty())
                return;
            if (angle != 0) {
                p.translate(origin);
                p.rotate(angle);
                p.translate(-origin);
            }
            // The background of the text cell, apart from the rectangle above. It is drawn on the
            // turned painter, so it follows the escapement.
            if (s.m_bkMode == OPAQUE)
                p.fillRect(QRectF(left, static_cast<double>(baseline) - info.m_ascent,
                                  std::min(static_cast<double>(width), kFarthestEdge),
                                  info.m_ascent + info.m_descent)
                               .intersected(QRectF(-kFarthestEdge, -kFarthestEdge,
                                                   2 * kFarthestEdge, 2 * kFarthestEdge)),
                           back);
            p.setPen(text);
            p.setFont(info.m_font);
            // Glyphs this font has are collected and drawn as one run at the end; the rest are
            // drawn at once through Qt's fallback. Both take their place from the same pen, so
            // mixing them does not disturb the layout.
            QList<quint32> glyphs;
            QList<QPointF> positions;
            double pen = left;
            for (size_t i = 0; i < d.m_chars.size(); ++i) {
                const char32_t ch = d.m_chars[i];
                if (ch >= 0x20 && ch != 0x7F) {
                    const QString one = QString::fromUcs4(&ch, 1);
                    const QList<quint32> g = info.m_raw.isValid()
                                                 ? info.m_raw.glyphIndexesForString(one)
                                                 : QList<quint32>();
                    if (g.size() == 1 && g[0] != 0) {
                        glyphs << g[0];
                        positions << QPointF(pen, baseline);
                    } else {
                        p.drawText(QPointF(pen, baseline), one);
                    }
                }
                // Uses the advances settled above, not Qt's, so the drawn text agrees with the
                // width used for alignment and background.
                pen += advances[i];
            }
            if (!glyphs.isEmpty()) {
                // The positions are already device coordinates, so the run is drawn at (0, 0).
                QGlyphRun run;
                run.setRawFont(info.m_raw);
                run.setGlyphIndexes(glyphs);
                run.setPositions(positions);
                p.drawGlyphRun(QPointF(0, 0), run);
            }
            const double thickness =
                info.m_raw.isValid() ? std::max(1.0, std::round(info.m_raw.lineThickness())) : 1.0;
            // The line spans the whole laid-out width, spaces and extra spacing included, and lies
            // at least one pixel below the baseline.
            if (s.m_font->m_lf.lfUnderline) {
                const double under = info.m_raw.isValid() ? info.m_raw.underlinePosition() : 1.0;
                p.fillRect(
                    QRectF(left, baseline + std::max(1.0, std::round(under)), width, thickness),
                    text);
            }
            // Placed at 0.3 of the ascent above the baseline: an ascent of 20 puts it 6 pixels up.
            if (s.m_font->m_lf.lfStrikeOut)
                p.fillRect(
                    QRectF(left, baseline - std::round(info.m_ascent * 0.3), width, thickness),
                    text);
        },
        false);
    return TRUE;
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    // Refused before the cast, which would turn a negative count into a huge one.
    if (c < 0)
        return FALSE;
    return ExtTextOutA(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

// Converts the text to UTF-8 and reshapes lpDx to match: the caller gives one advance per UTF-16
// unit, while ExtTextOutA reads one per byte and adds up those of a character.
BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString,
                        UINT c, const INT* lpDx)
{
    if (c > 0 && !lpString)
        return FALSE;
    const QString text = QString::fromUtf16(lpString, static_cast<qsizetype>(c));
    const QByteArray utf8 = text.toUtf8();
    std::vector<INT> dx;
    if (lpDx) {
        // Each UTF-16 unit's advance goes to the first byte of its character.
        int unit = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const int bytes = QString(text[i]).toUtf8().size();
            const bool high = text[i].isHighSurrogate();
            const int adv =
                lpDx[unit] + (high && unit + 1 < static_cast<int>(c) ? lpDx[unit + 1] : 0);
            // A surrogate pair is four bytes in UTF-8: the sum of its two advances goes first,
            // followed by three zeros. For 'A' and a pair with advances 7, 10, 0 the result is 7,
            // 10, 0, 0, 0.
            if (high) {
                dx.push_back(adv);
                dx.insert(dx.end(), 3, 0);
                ++i;
                unit += 2;
            } else {
                // The remaining bytes get 0, so the character's sum is unchanged: a two-byte
                // character with advance 6 becomes 6, 0.
                dx.push_back(adv);
                dx.insert(dx.end(), bytes - 1, 0);
                ++unit;
            }
        }
        // ExtTextOutA indexes the array by byte up to the text's length, so the two sizes have to
        // agree.
        dx.resize(utf8.size(), 0);
    }
    return ExtTextOutA(hdc, x, y, options, lprect, utf8.constData(), static_cast<UINT>(utf8.size()),
                       lpDx ? dx.data() : nullptr);
}

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c)
{
    if (c < 0)
        return FALSE;
    return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

// Calls back once per installed family for an empty face name, or at most once for a given one. A
// callback returning 0 ends the listing. The result is the last callback's answer, or 1 if there
// was nothing to report. Heights and weights are nominal figures, not measurements.
int WINAPI EnumFontFamiliesExA(HDC hdc, LPLOGFONTA lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam,
                               DWORD)
{
    if (!Dc(hdc) || !lpLogfont || !lpProc)
        return 0;
    EnsureGuiApplication();
    const QString wanted = QString::fromUtf8(lpLogfont->lfFaceName);
    QStringList families;
    QString reportAs;
    if (wanted.isEmpty()) {
        families = QFontDatabase::families();
    } else {
        // Asking for "Arial" looks for the family it maps to; when that is missing, the callback
        // is not called.
        const QString mapped = MapFace(*lpLogfont);
        if (QFontDatabase::families().contains(mapped, Qt::CaseInsensitive)) {
            families << mapped;
            reportAs = wanted; // a Windows name answers as itself
        }
    }
    int result = 1;
    for (const QString& family : families) {
        ENUMLOGFONTEXA elf{};
        LOGFONTA& lf = elf.elfLogFont;
        const QByteArray name = (reportAs.isEmpty() ? family : reportAs).toUtf8();
        // The structure starts zeroed and the copy stops one short of the field, so a name that is
        // too long is still terminated.
        std::strncpy(lf.lfFaceName, name.constData(), LF_FACESIZE - 1);
        std::strncpy(elf.elfFullName, name.constData(), LF_FULLFACESIZE - 1);
        std::strncpy(elf.elfStyle, "Regular", LF_FACESIZE - 1);
        std::strncpy(elf.elfScript, "Western", LF_FACESIZE - 1);
        // Asks about the real family, since the reported name may be one that Qt does not know.
        const bool fixed = QFontDatabase::isFixedPitch(family);
        lf.lfHeight = -16;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet =
            lpLogfont->lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lpLogfont->lfCharSet;
        lf.lfOutPrecision = OUT_STROKE_PRECIS;
        lf.lfClipPrecision = CLIP_STROKE_PRECIS;
        lf.lfQuality = DRAFT_QUALITY;
        lf.lfPitchAndFamily = static_cast<BYTE>((fixed ? FIXED_PITCH : VARIABLE_PITCH)
                                                | (fixed ? FF_MODERN : FF_SWISS));
        NEWTEXTMETRICEXA ntm{};
        ntm.ntmTm.tmHeight = 16;
        ntm.ntmTm.tmWeight = FW_NORMAL;
        ntm.ntmTm.tmCharSet = lf.lfCharSet;
        ntm.ntmTm.tmPitchAndFamily =
            static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_TRUETYPE | TMPF_VECTOR);
        ntm.ntmTm.ntmSizeEM = 2048;
        ntm.ntmTm.tmDigitizedAspectX = ntm.ntmTm.tmDigitizedAspectY = 96;
        // The callback's type names the plain metrics; for TRUETYPE_FONTTYPE it may cast the
        // pointer back to the extended structure. Both structures are locals of this iteration, so
        // the callback must copy what it wants to keep.
        result = lpProc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&ntm),
                        TRUETYPE_FONTTYPE, lParam);
        if (!result)
            break;
    }
    return result;
}

int WINAPI EnumFontFamiliesA(HDC hdc, LPCSTR lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam)
{
    LOGFONTA lf{};
    // A null name leaves the face empty, which lists the installed families.
    lf.lfCharSet = DEFAULT_CHARSET;
    if (lpLogfont)
        std::strncpy(lf.lfFaceName, lpLogfont, LF_FACESIZE - 1);
    return EnumFontFamiliesExA(hdc, &lf, lpProc, lParam, 0);
}

namespace {

// The fraction is unsigned and adds upward even for negative numbers: -0.5 is stored as value -1
// with fract 0x8000.
double GlyphFixedValue(FIXED f)
{
    return f.value + f.fract / 65536.0;
}

// The inverse: -0.5 becomes -32768, whose low 16 bits are 0x8000 and whose upper part is -1. The
// whole part must fit a short.
FIXED GlyphFixed(double v)
{
    const auto raw = static_cast<long long>(std::llround(v * 65536.0));
    FIXED f;
    f.fract = static_cast<WORD>(raw & 0xFFFF);
    f.value = static_cast<short>(raw >> 16);
    return f;
}

// A null matrix counts as the identity. Exact comparison works because 0 and 1 in 16.16 form
// convert to double without error.
bool IsIdentity(const MAT2* m)
{
    if (!m)
        return true;
    return GlyphFixedValue(m->eM11) == 1.0 && GlyphFixedValue(m->eM12) == 0.0
           && GlyphFixedValue(m->eM21) == 0.0 && GlyphFixedValue(m->eM22) == 1.0;
}

// The matrix works in the glyph's y-up space; outlines here are y-down.
QTransform GlyphTransform(const MAT2* m)
{
    if (!m)
        return {};
    // Flipping y on both sides of the matrix changes the sign of its off-diagonal terms. With eM12
    // = 1, eM21 = -1 and zeros elsewhere, (1, 0) goes to (0, -1), which is up in y-down space.
    return QTransform(GlyphFixedValue(m->eM11), -GlyphFixedValue(m->eM12),
                      -GlyphFixedValue(m->eM21), GlyphFixedValue(m->eM22), 0, 0);
}

void AppendGlyphBytes(std::vector<BYTE>& out, const void* p, size_t n)
{
    const auto* b = static_cast<const BYTE*>(p);
    out.insert(out.end(), b, b + n);
}

// The outline as polygon headers and curve records. A figure's last line back to its start
// is left out: the contour closes itself.
std::vector<BYTE> GlyphOutlineRecords(const QPainterPath& path)
{
    std::vector<BYTE> out;
    const auto point = [](const QPainterPath::Element& e) {
        // Back to y-up, as the glyph records are written.
        return POINTFX{GlyphFixed(e.x), GlyphFixed(-e.y)};
    };
    const int n = path.elementCount();
    int i = 0;
    while (i < n) {
        const QPainterPath::Element start = path.elementAt(i);
        ++i;
        if (start.type != QPainterPath::MoveToElement)
            continue;
        // The contour's curve records in order. Neighbouring points of one type share a record, so
        // two lines, a curve and a line give records of 2, 3 and 1 points.
        std::vector<std::pair<WORD, std::vector<POINTFX>>> curves;
        const auto add = [&curves](WORD type, POINTFX p) {
            if (curves.empty() || curves.back().first != type)
                curves.push_back({type, {}});
            curves.back().second.push_back(p);
        };
        while (i < n && path.elementAt(i).type != QPainterPath::MoveToElement) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.type == QPainterPath::LineToElement) {
                const bool last = i + 1 == n || path.elementAt(i + 1).isMoveTo();
                if (!(last && e.x == start.x && e.y == start.y))
                    add(TT_PRIM_LINE, point(e));
                ++i;
            } else if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
                for (int k = 0; k < 3; ++k)
                    add(TT_PRIM_CSPLINE, point(path.elementAt(i + k)));
                i += 3;
            } else {
                ++i;
            }
        }
        // A contour that is just a point, or a line back to its own start, produces no polygon.
        if (curves.empty())
            continue;
        const size_t headerAt = out.size();
        TTPOLYGONHEADER header{0, TT_POLYGON_TYPE, point(start)};
        AppendGlyphBytes(out, &header, sizeof(header));
        for (const auto& [type, points] : curves) {
            const WORD record[2] = {type, static_cast<WORD>(points.size())};
            AppendGlyphBytes(out, record, sizeof(record));
            AppendGlyphBytes(out, points.data(), points.size() * sizeof(POINTFX));
        }
        header.cb = static_cast<DWORD>(out.size() - headerAt);
        std::memcpy(out.data() + headerAt, &header.cb, sizeof(header.cb));
    }
    return out;
}

} // namespace

DWORD WINAPI GetGlyphOutlineA(HDC hdc, UINT uChar, UINT fuFormat, LPGLYPHMETRICS lpgm,
                              DWORD cjBuffer, LPVOID pvBuffer, const MAT2* lpmat2)
{
    DC* dc = Dc(hdc);
    const UINT format = fuFormat & ~static_cast<UINT>(GGO_GLYPH_INDEX | GGO_UNHINTED);
    const bool outlineFormat = format == GGO_NATIVE || format == GGO_BEZIER;
    if (!dc || !lpgm
        || (format != GGO_METRICS && format != GGO_BITMAP && format != GGO_GRAY2_BITMAP
            && format != GGO_GRAY4_BITMAP && format != GGO_GRAY8_BITMAP && !outlineFormat))
        return GDI_ERROR;
    FontInfo& info = InfoFor(*dc);
    if (!info.m_raw.isValid())
        return GDI_ERROR;
    quint32 glyph = uChar;
    int advance = 0;
    if (!(fuFormat & GGO_GLYPH_INDEX)) {
        const char32_t c = uChar;
        const QList<quint32> glyphs = info.m_raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        if (glyphs.size() != 1)
            return GDI_ERROR;
        glyph = glyphs[0];
        advance = info.Advance(c);
    } else {
        const QList<QPointF> advances = info.m_raw.advancesForGlyphIndexes({glyph});
        advance = advances.isEmpty() ? 0 : static_cast<int>(std::lround(advances[0].x()));
    }
    const bool identity = IsIdentity(lpmat2);
    const QTransform turn = GlyphTransform(lpmat2);
    // A matrix that flattens the glyph has nothing to draw it with.
    if (!identity && std::abs(turn.determinant()) < 1e-9)
        return GDI_ERROR;
    QPainterPath outline;
    if (!identity || outlineFormat)
        outline = turn.map(info.m_raw.pathForGlyph(glyph));
    // Render the glyph at a known pen position and take the box of its ink. The identity keeps
    // the font's own rasterising; a matrix fills the turned outline.
    const QRectF bounds = identity ? info.m_raw.boundingRect(glyph) : outline.boundingRect();
    const double farthest = kLargestFontPixels;
    if (!identity
        && !(std::abs(bounds.left()) < farthest && std::abs(bounds.right()) < farthest
             && std::abs(bounds.top()) < farthest && std::abs(bounds.bottom()) < farthest))
        return GDI_ERROR;
    const int margin = 4;
    const QPoint pen(margin - static_cast<int>(std::floor(bounds.left())),
                     margin - static_cast<int>(std::floor(bounds.top())));
    QImage canvas(static_cast<int>(std::ceil(bounds.width())) + 2 * margin + 1,
                  static_cast<int>(std::ceil(bounds.height())) + 2 * margin + 1,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(0);
    {
        QPainter p(&canvas);
        if (identity) {
            QGlyphRun run;
            run.setRawFont(info.m_raw);
            run.setGlyphIndexes({glyph});
            run.setPositions({QPointF(0, 0)});
            p.setPen(Qt::white);
            p.drawGlyphRun(pen, run);
        } else {
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(outline.translated(pen), Qt::white);
        }
    }
    int left = canvas.width(), top = canvas.height(), right = -1, bottom = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(canvas.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    const bool ink = right >= 0;
    if (!ink) {
        // A glyph without ink has a one-pixel box at the pen, as GDI reports it.
        left = right = pen.x();
        top = bottom = pen.y() - 1;
    }
    lpgm->gmBlackBoxX = static_cast<UINT>(right - left + 1);
    lpgm->gmBlackBoxY = static_cast<UINT>(bottom - top + 1);
    lpgm->gmptGlyphOrigin = {left - pen.x(), pen.y() - top};
    const QPointF cell = turn.map(QPointF(advance, 0));
    lpgm->gmCellIncX = static_cast<short>(std::lround(cell.x()));
    lpgm->gmCellIncY = static_cast<short>(std::lround(-cell.y()));
    if (format == GGO_METRICS)
        return 0;
    if (outlineFormat) {
        const std::vector<BYTE> records = GlyphOutlineRecords(outline);
        const auto size = static_cast<DWORD>(records.size());
        if (!pvBuffer || cjBuffer == 0)
            return size;
        if (cjBuffer < size)
            return GDI_ERROR;
        std::memcpy(pvBuffer, records.data(), size);
        return size;
    }
    if (!ink)
        return 0;
    const int width = static_cast<int>(lpgm->gmBlackBoxX);
    const int height = static_cast<int>(lpgm->gmBlackBoxY);
    const int rowBytes = format == GGO_BITMAP ? ((width + 31) / 32) * 4 : ((width + 3) / 4) * 4;
    const DWORD size = static_cast<DWORD>(rowBytes * height);
    if (!pvBuffer || cjBuffer == 0)
        return size;
    if (cjBuffer < size)
        return GDI_ERROR;
    const int levels = format == GGO_GRAY2_BITMAP ? 4 : format == GGO_GRAY4_BITMAP ? 16 : 64;
    auto* out = static_cast<BYTE*>(pvBuffer);
    std::memset(out, 0, size);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int alpha = qAlpha(canvas.pixel(left + x, top + y));
            if (format == GGO_BITMAP) {
                if (alpha >= 128)
                    out[y * rowBytes + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            } else {
                out[y * rowBytes + x] = static_cast<BYTE>((alpha * levels + 127) / 255);
            }
        }
    }
    return size;
}

UINT WINAPI GetOutlineTextMetricsA(HDC hdc, UINT cjCopy, LPOUTLINETEXTMETRICA potm)
{
    DC* dc = Dc(hdc);
    if (!dc)
        return 0;
    FontInfo& info = InfoFor(*dc);
    if (!info.m_raw.isValid())
        return 0;
    const QByteArray family = info.m_raw.familyName().toUtf8();
    const QByteArray style = info.m_raw.styleName().toUtf8();
    const QByteArray full = family + (style.isEmpty() ? QByteArray() : " " + style);
    const UINT base = sizeof(OUTLINETEXTMETRICA);
    const UINT size = base + static_cast<UINT>(family.size() + 1) * 2
                      + static_cast<UINT>(style.size() + 1) + static_cast<UINT>(full.size() + 1);
    if (!potm)
        return size;
    std::vector<char> buffer(size, 0);
    OUTLINETEXTMETRICA otm{};
    otm.otmSize = size;
    GetTextMetricsA(hdc, &otm.otmTextMetrics);
    const QRawFont& raw = info.m_raw;
    otm.otmfsSelection =
        (raw.style() != QFont::StyleNormal ? 1 : 0) | (raw.weight() >= 700 ? 32 : 0);
    otm.otmsCharSlopeRise = 1;
    otm.otmEMSquare = static_cast<UINT>(raw.unitsPerEm());
    otm.otmAscent = static_cast<int>(std::lround(raw.ascent()));
    otm.otmDescent = -static_cast<int>(std::lround(raw.descent()));
    otm.otmLineGap = static_cast<UINT>(std::max(0L, std::lround(raw.leading())));
    otm.otmsCapEmHeight = static_cast<UINT>(std::lround(raw.capHeight()));
    otm.otmsXHeight = static_cast<UINT>(std::lround(raw.xHeight()));
    otm.otmrcFontBox = {0, otm.otmAscent, static_cast<LONG>(std::lround(raw.maxCharWidth())),
                        otm.otmDescent};
    otm.otmMacAscent = otm.otmAscent;
    otm.otmMacDescent = otm.otmDescent;
    otm.otmMacLineGap = otm.otmLineGap;
    otm.otmusMinimumPPEM = 9;
    const LONG em = info.m_em;
    otm.otmptSubscriptSize = {em * 2 / 3, em * 2 / 3};
    otm.otmptSubscriptOffset = {0, em / 7};
    otm.otmptSuperscriptSize = {em * 2 / 3, em * 2 / 3};
    otm.otmptSuperscriptOffset = {0, em * 2 / 5};
    otm.otmsUnderscoreSize = std::max(1, static_cast<int>(std::lround(raw.lineThickness())));
    otm.otmsUnderscorePosition = -static_cast<int>(std::lround(raw.underlinePosition()));
    otm.otmsStrikeoutSize = static_cast<UINT>(otm.otmsUnderscoreSize);
    otm.otmsStrikeoutPosition = static_cast<int>(std::lround(raw.xHeight() / 2));
    // Names follow the structure; their pointers hold offsets from its start, as GDI's do.
    UINT at = base;
    auto put = [&](const QByteArray& text) {
        std::memcpy(buffer.data() + at, text.constData(), static_cast<size_t>(text.size()));
        const UINT offset = at;
        at += static_cast<UINT>(text.size()) + 1;
        return reinterpret_cast<PSTR>(static_cast<UINT_PTR>(offset));
    };
    otm.otmpFamilyName = put(family);
    otm.otmpFaceName = put(family);
    otm.otmpStyleName = put(style);
    otm.otmpFullName = put(full);
    std::memcpy(buffer.data(), &otm, sizeof(otm));
    const UINT n = std::min(cjCopy, size);
    std::memcpy(potm, buffer.data(), n);
    return n;
}
