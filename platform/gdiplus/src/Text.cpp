/*
 * Implements the GDI+ flat functions for font families, fonts, string formats and text on top of
 * Qt's font and text layout classes. Text is laid out by LayOut: Measure breaks it into lines and
 * trims them, Place aligns the lines in the rectangle, and the resulting Laid is drawn, measured,
 * turned into regions or added to a path. Measured strings are kept per thread without their
 * position, so a string that only moves is not laid out again. Functions that look up a family by
 * name call EnsureGuiApplication before they touch Qt's fonts. Objects handed out are created with
 * new and belong to the caller, except the installed font collection, which is one shared static.
 */
#include "Objects.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTextLayout>

#include <winapi/internal/Gdi.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace Gdiplus {

namespace {

constexpr QChar kEllipsis(0x2026);

// The installed family for a name, through the layer's one table of Windows faces.
QString MapFamily(const QString& name)
{
    // The answer depends on the name alone, and a map asks for the same few names for every
    // topic. A damaged file could name any number of faces: only the first ones are kept.
    static std::mutex lock;
    // The key is the name exactly as asked, so two spellings that differ only in case take two of
    // the places.
    static QHash<QString, QString> mapped;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (auto it = mapped.constFind(name); it != mapped.constEnd())
            return it.value();
    }
    // The structure starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so the face name
    // stays terminated even when it is cut.
    LOGFONTA lf{};
    const QByteArray utf8 = name.toUtf8();
    std::strncpy(lf.lfFaceName, utf8.constData(), LF_FACESIZE - 1);
    lf.lfHeight = -16;
    // The lock is not held while the font is made. Two threads may work out the same name at once,
    // and the second insert then just overwrites the first.
    const QString family = platform::internal::MakeQFont(lf).family();
    std::lock_guard<std::mutex> guard(lock);
    // Once 256 names are stored, a new name still gets its answer but is worked out again on every
    // call.
    if (mapped.size() < 256)
        mapped.insert(name, family);
    return family;
}

// Compares without regard to case. A family that is not found is looked for again on each call, so
// a font added later is seen without clearing anything.
bool FamilyInstalled(const QString& family)
{
    // Listing the installed families costs more than the rest of making a font, and a map
    // makes fonts for every topic. Only families found are remembered: fonts are added while
    // the program runs, never removed.
    static std::mutex lock;
    static QSet<QString> found;
    // Case folding gives "Arial" and "arial" one entry, in step with the case-insensitive
    // comparison below.
    const QString key = family.toCaseFolded();
    {
        std::lock_guard<std::mutex> guard(lock);
        if (found.contains(key))
            return true;
    }
    // The listing runs without the lock. Threads that miss at the same time each scan and insert
    // the same key, which a set takes once.
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families)
        if (f.compare(family, Qt::CaseInsensitive) == 0) {
            std::lock_guard<std::mutex> guard(lock);
            found.insert(key);
            return true;
        }
    return false;
}

// The one place where a family and a GDI+ style become a QFont. Measuring, drawing and the design
// metrics go through it, so a change here moves line breaks and drawn text together.
QFont BaseFont(const GpFontFamily& family, INT style, int pixelSize)
{
    QFont font(family.m_name);
    // QFont takes only pixel sizes above zero, so an em that rounds to 0 becomes 1.
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(style & FontStyleBold);
    font.setItalic(style & FontStyleItalic);
    font.setUnderline(style & FontStyleUnderline);
    font.setStrikeOut(style & FontStyleStrikeout);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting); // measurements independent of size
    return font;
}

// A face's vertical metrics in font design units. The initial values are the answer when Qt can
// give no raw font, and they keep the divisions by m_em and by ascent plus descent away from zero.
struct DesignMetrics
{
    qreal m_em = 2048;
    qreal m_ascent = 1854;
    qreal m_descent = 434;
    qreal m_lineSpacing = 2355;
};

// Reads the metrics in design units by setting the raw font's pixel size to its units per em: one
// pixel then equals one design unit. A face with 1000 units per em is read at 1000 pixels, so an
// ascent of 800 units comes back as 800.
DesignMetrics MetricsOf(const GpFontFamily& family, INT style)
{
    QRawFont raw = QRawFont::fromFont(BaseFont(family, style, 2048));
    DesignMetrics m;
    if (!raw.isValid())
        return m;
    const qreal em = raw.unitsPerEm() > 0 ? raw.unitsPerEm() : 2048;
    // Has to come before the ascent, descent and leading are read, since QRawFont reports them for
    // its current pixel size.
    raw.setPixelSize(em);
    m.m_em = em;
    m.m_ascent = std::round(raw.ascent());
    m.m_descent = std::round(raw.descent());
    m.m_lineSpacing = std::round(raw.ascent() + raw.descent() + raw.leading());
    return m;
}

// A laid-out string in world units.
struct Laid
{
    // One line as shown. Its place and width are in world units, while its glyph runs are in units
    // of m_font and need m_scale when drawn.
    struct Line
    {
        QString m_text;
        // Together with m_length this counts characters of the text after hotkey prefixes are
        // removed, line breaks included. Trimming changes m_text but leaves these two alone.
        int m_start = 0;  // in the laid-out string
        int m_length = 0; // characters of the original line shown (before trimming)
        qreal m_x = 0;    // left of the text
        qreal m_y = 0;    // top of the line
        // Without trailing white space unless the format asks to measure it; the padding is not
        // included.
        qreal m_width = 0;
        // Index into m_layout, used to turn character positions into x offsets.
        int m_layoutLine = -1;
        // The glyphs of m_text, shaped for drawing (see PrepareForDrawing); none: drawn as a
        // string.
        QList<QGlyphRun> m_runs;
    };
    std::vector<Line> m_lines;
    QFont m_font;
    qreal m_scale = 1;  // world units per unit of m_font
    qreal m_ascent = 0; // world units
    qreal m_lineHeight = 0;
    // Space left on each side of every line, part of m_box but not of a line's m_width.
    qreal m_pad = 0;
    QRectF m_box;
    // Index just past the last character of the last line shown; 0 when no line is shown.
    int m_fitted = 0;
    std::shared_ptr<QTextLayout> m_layout; // kept only when asked for
    QString m_text;
    // This flag and m_shaped matter on the cached copy, where they carry over from one drawing to
    // the next.
    bool m_drawn = false;                                      // drawn before
    bool m_shaped = false;                                     // the lines have their runs
    Qt::LayoutDirection m_direction = Qt::LayoutDirectionAuto; // the runs' order of scripts
};

/// The glyphs of one line as QPainter::drawText(QPointF, QString) places them: one line from
/// x 0 on the baseline at y 0, ordered for the given direction.
QList<QGlyphRun> ShapeLine(const QString& text, const QFont& font, Qt::LayoutDirection direction)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    // AlignAbsolute keeps left as left. Without it Qt mirrors the alignment for right-to-left
    // text, which would push the glyphs to the far end of the very wide line.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return {};
    }
    // Wide enough that no real string reaches the end; the line is not wrapped, so the width only
    // has to be large.
    line.setLineWidth(1e7);
    layout.endLayout();
    QList<QGlyphRun> runs = line.glyphRuns();
    // The layout puts the top of the line at y 0, so the baseline lies at the ascent. Taking it
    // off each glyph moves the baseline to 0: with an ascent of 12, a glyph at y 12 ends at y 0.
    const qreal baseline = line.ascent();
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& at : positions)
            at.ry() -= baseline;
        run.setPositions(positions);
    }
    return runs;
}

/// Readies the lines for drawing. A string drawn again is shaped once and then drawn from its
/// glyphs, which spares shaping it on every pass. Shaping into glyph runs costs about twice
/// what drawing the string does, so a string's first drawing (a map's first paint) draws the
/// string itself. Decorated fonts keep the string: drawText measures their lines.
void PrepareForDrawing(Laid& laid)
{
    // Three states over successive drawings: the first only sets m_drawn, the second shapes the
    // lines, and later ones return here with the runs in place.
    if (laid.m_shaped)
        return;
    if (!laid.m_drawn) {
        laid.m_drawn = true;
        return;
    }
    // Set before the test for decorated fonts, so these count as done too. Their runs stay empty,
    // which makes the drawing code use the strings.
    laid.m_shaped = true;
    // As a new painter orders them; a painter told otherwise draws the strings.
    laid.m_direction = Qt::LayoutDirectionAuto;
    if (laid.m_font.underline() || laid.m_font.strikeOut() || laid.m_font.overline())
        return;
    for (Laid::Line& line : laid.m_lines)
        line.m_runs = ShapeLine(line.m_text, laid.m_font, laid.m_direction);
}

// Length of the longest prefix whose advance fits the width, found by bisection. This takes the
// advance to grow with the length. The result is 0 when not even one character fits, and the small
// tolerance lets text that fits exactly pass despite rounding.
int FitPrefix(const QFontMetricsF& fm, const QString& text, qreal width)
{
    int lo = 0, hi = static_cast<int>(text.size());
    while (lo < hi) {
        // Rounded up so the search ends: with lo 3 and hi 4, mid is 4, and either branch closes
        // the gap. Rounded down, mid would be 3 and lo = mid would repeat forever.
        const int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(text.left(mid)) <= width + 1e-6)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// Cuts at the last space: "Main topic na" becomes "Main topic". Text with no space, or with its
// only space in front, comes back whole, so a single long word is cut between characters rather
// than lost.
QString BackToWord(const QString& text)
{
    const int space = static_cast<int>(text.lastIndexOf(QLatin1Char(' ')));
    return space > 0 ? text.left(space) : text;
}

// Shortens one line to the width, given in units of the font behind fm and not in world units.
// Text that already fits is returned unchanged.
QString Trim(const QFontMetricsF& fm, const QString& text, qreal width, StringTrimming trimming)
{
    switch (trimming) {
    case StringTrimmingCharacter:
        return text.left(FitPrefix(fm, text, width));
    case StringTrimmingWord: {
        // Only a prefix that really lost characters is taken back to a word; otherwise the last
        // word of a text that fits would be dropped.
        const QString cut = text.left(FitPrefix(fm, text, width));
        return cut.size() < text.size() ? BackToWord(cut) : cut;
    }
    case StringTrimmingEllipsisCharacter:
        return fm.elidedText(text, Qt::ElideRight, width);
    case StringTrimmingEllipsisWord: {
        if (fm.horizontalAdvance(text) <= width)
            return text;
        // The ellipsis takes its width first. With 100 available and an ellipsis 12 wide, words
        // get 88; when nothing is left, the ellipsis stands alone, even if it is wider than the
        // line.
        const qreal room = width - fm.horizontalAdvance(kEllipsis);
        QString cut = room > 0 ? BackToWord(text.left(FitPrefix(fm, text, room))) : QString();
        return cut.trimmed() + kEllipsis;
    }
    case StringTrimmingEllipsisPath:
        return fm.elidedText(text, Qt::ElideMiddle, width);
    default:
        return text;
    }
}

/// The lines of a string and their widths, which depend on the layout rectangle's size but not
/// on its place.
Laid Measure(QString text, const GpFontFamily& family, INT style, qreal emWorld, const RectF& rect,
             const GpStringFormat& f, bool antialias, bool keepLayout)
{
    Laid laid;
    // The font at a whole pixel size, scaled to the exact em.
    const int pixel = std::max(1, static_cast<int>(std::lround(emWorld)));
    laid.m_font = BaseFont(family, style, pixel);
    if (!antialias)
        laid.m_font.setStyleStrategy(QFont::NoAntialias);
    // The factor makes up for the rounding: an em of 10.4 uses a 10 pixel font and a scale of
    // 1.04, an em of 0.3 a 1 pixel font and a scale of 0.3. Widths from fm are multiplied by it to
    // reach world units, and world widths are divided by it before they go to Qt.
    laid.m_scale = emWorld / pixel;
    const qreal s = laid.m_scale;
    const QFontMetricsF fm(laid.m_font);

    // Each & is dropped and the character after it kept as it is: "&File" becomes "File" and
    // "a&&b" becomes "a&b". A & at the very end has nothing to mark and stays.
    if (f.m_hotkey != HotkeyPrefixNone) {
        QString stripped;
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('&') && i + 1 < text.size())
                ++i;
            stripped += text[i];
        }
        text = stripped;
    }
    // Line breaks keep their places so character ranges still count the original text.
    for (int i = 0; i < text.size(); ++i) {
        // A CR LF pair becomes a line separator and a zero width space, two characters for two. In
        // "a\r\nb" the b therefore keeps index 3, and the pair still gives a single break.
        if (text[i] == QLatin1Char('\r')) {
            text[i] = QChar::LineSeparator;
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                text[++i] = QChar(0x200B);
        } else if (text[i] == QLatin1Char('\n')) {
            text[i] = QChar::LineSeparator;
        }
    }
    laid.m_text = text;

    laid.m_pad = f.m_typographic ? 0 : emWorld / 6; // GDI+ leaves a sixth of an em each side
    const bool boundedWidth = rect.Width > 0;
    const bool boundedHeight = rect.Height > 0;
    const bool wrap = boundedWidth && !(f.m_flags & StringFormatFlagsNoWrap);
    // Padding comes off both sides: an em of 12 gives a pad of 2, so a rectangle 100 wide leaves
    // 96 for text. A width of zero or less means no limit.
    const qreal avail = boundedWidth ? std::max<qreal>(0, rect.Width - 2 * laid.m_pad) : 1e9;

    laid.m_layout = std::make_shared<QTextLayout>(text, laid.m_font);
    QTextOption option;
    // Breaks at words where it can and inside a word that is wider than the line, so a long word
    // cannot overrun a wrapped line.
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    if (!f.m_tabs.empty()) {
        QList<qreal> stops;
        // Each stop is a distance from the one before, while Qt wants positions from the line's
        // start. A first offset of 10 with tabs 20 and 30 gives stops at 30 and 60, then divided
        // by the scale.
        qreal at = f.m_firstTab;
        for (REAL t : f.m_tabs) {
            at += t;
            stops.append(at / s);
        }
        option.setTabArray(stops);
    }
    if (f.m_flags & StringFormatFlagsMeasureTrailingSpaces)
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    laid.m_layout->setTextOption(option);

    // Line height and ascent come from the font alone, so lines are evenly spaced even when Qt
    // takes some glyphs from a fallback font.
    laid.m_lineHeight = fm.lineSpacing() * s;
    laid.m_ascent = fm.ascent() * s;
    std::vector<QTextLine> lines;
    laid.m_layout->beginLayout();
    for (;;) {
        QTextLine line = laid.m_layout->createLine();
        if (!line.isValid())
            break;
        // Qt breaks the line when its width is set, so this must happen before the next
        // createLine. The width is in font units: 96 in world units at a scale of 1.04 is about
        // 92.3.
        line.setLineWidth(wrap ? avail / s : 1e7);
        lines.push_back(line);
    }
    laid.m_layout->endLayout();

    int visible = static_cast<int>(lines.size());
    if (boundedHeight && laid.m_lineHeight > 0) {
        const qreal fit = rect.Height / laid.m_lineHeight;
        const bool whole =
            (f.m_flags & StringFormatFlagsLineLimit) || f.m_trimming != StringTrimmingNone;
        int count = whole ? static_cast<int>(std::floor(fit + 1e-6))
                          : static_cast<int>(std::ceil(fit - 1e-6));
        // A rectangle lower than one line still shows one, unless the line limit flag is set; then
        // no line is shown at all.
        if (count == 0 && !(f.m_flags & StringFormatFlagsLineLimit))
            count = 1;
        visible = std::min(visible, count);
    }
    for (int i = 0; i < visible; ++i) {
        const QTextLine& tl = lines[static_cast<size_t>(i)];
        Laid::Line line;
        line.m_start = tl.textStart();
        line.m_length = tl.textLength();
        line.m_layoutLine = i;
        line.m_text = text.mid(line.m_start, line.m_length);
        line.m_text.remove(QChar::LineSeparator).remove(QChar(0x200B));
        const bool last = i == visible - 1;
        const bool more = last && visible < static_cast<int>(lines.size());
        // A line that is not wrapped can run past the rectangle. It is then trimmed by itself,
        // whether or not it is the last one.
        const bool tooWide = boundedWidth && fm.horizontalAdvance(line.m_text) * s > avail + 1e-6;
        if ((more || tooWide) && f.m_trimming != StringTrimmingNone && boundedWidth) {
            // The last line shown stands for the rest of the text.
            QString rest = text.mid(line.m_start);
            // With no hidden lines below, the rest ends at this line's own break, so an overlong
            // line in the middle does not pull in the next one. When lines are hidden, the breaks
            // stay in the rest and become spaces.
            const int brk = static_cast<int>(rest.indexOf(QChar::LineSeparator));
            if (brk >= 0 && !more)
                rest = rest.left(brk);
            rest.replace(QChar::LineSeparator, QLatin1Char(' ')).remove(QChar(0x200B));
            // If lines are hidden yet the whole rest fits here, as with "one" and "two" joined to
            // "one two", Trim returns it uncut and nothing would show that lines are missing. The
            // second call therefore adds an ellipsis to the text and trims again.
            line.m_text = Trim(fm, rest, avail / s, f.m_trimming);
            if (more && line.m_text == rest.trimmed())
                line.m_text = Trim(fm, rest + QString(2, QLatin1Char(' ')) + kEllipsis, avail / s,
                                   f.m_trimming);
        }
        const bool trailing = f.m_flags & StringFormatFlagsMeasureTrailingSpaces;
        // Trailing white space is left out of the width, so centred and right-aligned lines line
        // up by their visible characters.
        const QString measured =
            trailing ? line.m_text
                     : QString(line.m_text).remove(QRegularExpression(QStringLiteral("\\s+$")));
        line.m_width = fm.horizontalAdvance(measured) * s;
        laid.m_lines.push_back(line);
        // Overwritten for each line, so the last line shown decides. It is the end of the line
        // before trimming.
        laid.m_fitted = line.m_start + line.m_length;
    }
    // The layout is needed only to look up character positions. Cached entries go without it.
    if (!keepLayout)
        laid.m_layout.reset();
    return laid;
}

/// Places measured lines in the layout rectangle.
void Place(Laid& laid, const RectF& rect, const GpStringFormat& f)
{
    // Tests the rectangle just as Measure does; the two have to agree on what counts as unbounded.
    const bool boundedWidth = rect.Width > 0;
    const bool boundedHeight = rect.Height > 0;
    const qreal total = static_cast<qreal>(laid.m_lines.size()) * laid.m_lineHeight;
    // The part of the free space that goes before the text: none for near, half for centre, all
    // for far.
    auto share = [](StringAlignment a) {
        return a == StringAlignmentCenter ? 0.5 : a == StringAlignmentFar ? 1.0 : 0.0;
    };
    // With a height of 100 and 40 of text, centring starts 30 below the rectangle's top. Without a
    // height the rectangle's Y is an anchor, and centring puts 20 of the 40 above it. Text taller
    // than the rectangle gives a negative free space and overhangs it.
    const qreal top = boundedHeight ? rect.Y + (rect.Height - total) * share(f.m_lineAlign)
                                    : rect.Y - total * share(f.m_lineAlign);
    qreal left = 1e18, right = -1e18;
    for (size_t i = 0; i < laid.m_lines.size(); ++i) {
        Laid::Line& line = laid.m_lines[i];
        const qreal boxWidth = line.m_width + 2 * laid.m_pad;
        const qreal boxLeft = boundedWidth ? rect.X + (rect.Width - boxWidth) * share(f.m_align)
                                           : rect.X - boxWidth * share(f.m_align);
        // The box is aligned with its padding and the text starts inside it.
        line.m_x = boxLeft + laid.m_pad;
        line.m_y = top + static_cast<qreal>(i) * laid.m_lineHeight;
        left = std::min(left, boxLeft);
        right = std::max(right, boxLeft + boxWidth);
    }
    // With no lines, left and right still hold their starting extremes, so the box is set to an
    // empty one at the rectangle's corner.
    if (laid.m_lines.empty())
        laid.m_box = QRectF(rect.X, rect.Y, 0, 0);
    else
        laid.m_box = QRectF(left, top, right - left, total);
}

// Maps draw the same strings in the same fonts on every pass, and shaping them costs more than
// drawing them: measured strings are kept per thread, in two generations so that the strings
// of one pass survive the turn of a generation.
struct MeasureKey
{
    // The key must hold everything Measure reads, or a string would get another one's lines. The
    // rectangle's position and the two alignments are left out because only Place uses them; that
    // is what lets a moved string hit the cache. A new format setting used in Measure needs a
    // field here.
    QString m_text;
    QString m_family;
    INT m_style = 0;
    qreal m_em = 0;
    REAL m_width = 0;
    REAL m_height = 0;
    bool m_antialias = true;
    INT m_flags = 0;
    StringTrimming m_trimming = StringTrimmingNone;
    HotkeyPrefix m_hotkey = HotkeyPrefixNone;
    REAL m_firstTab = 0;
    std::vector<REAL> m_tabs;
    bool m_typographic = false;

    bool operator==(const MeasureKey&) const = default;
};

// Leaves out some fields, such as trimming and tabs. Keys that differ only in those share a hash
// and are told apart by operator==, which compares every field.
struct MeasureKeyHash
{
    size_t operator()(const MeasureKey& k) const noexcept
    {
        size_t h = qHash(k.m_text);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(qHash(k.m_family));
        mix(static_cast<size_t>(k.m_style));
        mix(qHash(k.m_em));
        mix(qHash(k.m_width));
        mix(qHash(k.m_height));
        mix(static_cast<size_t>(k.m_flags) * 4 + static_cast<size_t>(k.m_antialias));
        return h;
    }
};

// Holds at most two generations of kGeneration entries each, 8192 in all. A full current
// generation becomes the previous one and the older one is dropped, so strings not asked for fade
// out without any record of their use.
class MeasureCache
{
public:
    static constexpr size_t kGeneration = 4096;

    // Looks in the current generation first, which matters: a string moved over from the previous
    // one leaves an emptied entry behind there. Returns null when the string has to be measured.
    Laid* Find(const MeasureKey& key)
    {
        if (auto it = m_current.find(key); it != m_current.end())
            return &it->second;
        auto it = m_previous.find(key);
        if (it == m_previous.end())
            return nullptr;
        // The move into Add's by-value parameter happens before Add can replace m_previous, so the
        // entry is taken out before its map goes.
        return Add(key, std::move(it->second));
    }
    // Turns the generation before inserting, so the returned entry is in the current map. With
    // 4096 entries held, the next one added starts a new generation.
    Laid* Add(const MeasureKey& key, Laid laid)
    {
        if (m_current.size() >= kGeneration) {
            m_previous = std::move(m_current);
            m_current.clear();
        }
        return &m_current.insert_or_assign(key, std::move(laid)).first->second;
    }

private:
    std::unordered_map<MeasureKey, Laid, MeasureKeyHash> m_current;
    std::unordered_map<MeasureKey, Laid, MeasureKeyHash> m_previous;
};

/// emWorld: the em size in world units. keepLayout keeps the text layout for character ranges.
/// drawing: the string is being drawn (see PrepareForDrawing).
Laid LayOut(const QString& text, const GpFontFamily& family, INT style, qreal emWorld,
            const RectF& rect, const GpStringFormat* format, bool antialias = true,
            bool keepLayout = false, bool drawing = false)
{
    GpStringFormat defaults;
    const GpStringFormat& f = format ? *format : defaults;
    Laid laid;
    // A kept layout bypasses the cache both ways: it is neither looked up nor stored.
    if (keepLayout) {
        laid = Measure(text, family, style, emWorld, rect, f, antialias, true);
    } else {
        // Never destroyed: its fonts would otherwise go after the application at exit.
        thread_local MeasureCache& cache = *new MeasureCache;
        // Uses the installed name rather than the asked one, so two names that map to the same
        // face share their measurements.
        MeasureKey key{text,         family.m_name, style,          emWorld,      rect.Width,
                       rect.Height,  antialias,     f.m_flags,      f.m_trimming, f.m_hotkey,
                       f.m_firstTab, f.m_tabs,      f.m_typographic};
        Laid* measured = cache.Find(key);
        if (!measured)
            measured =
                cache.Add(key, Measure(text, family, style, emWorld, rect, f, antialias, false));
        // Works on the cached entry, not on the copy below. On a copy, the mark of the first
        // drawing would be lost and the glyphs would never be shaped.
        if (drawing)
            PrepareForDrawing(*measured);
        // Copied before placing, since the cached entry serves every position of the string.
        laid = *measured;
    }
    Place(laid, rect, f);
    return laid;
}

// Device pixels for one page unit, page scale included; 1 without a graphics.
qreal PagePixels(const GpGraphics* graphics)
{
    if (!graphics)
        return 1;
    return UnitToPixels(graphics->m_s.m_pageUnit) * graphics->m_s.m_pageScale;
}

// A font's em in world units. The page unit converts it; the page scale does not, so that text
// is scaled with everything else drawn on a zoomed graphics.
qreal EmWorld(const GpFont& font, const GpGraphics* graphics)
{
    // A size in world units is already the answer, whatever the page unit.
    if (font.m_unit == UnitWorld)
        return font.m_size;
    // When the font's unit and the page unit are the same, the two conversions cancel and the em
    // is the font's size as given.
    return font.EmPixels() / (graphics ? UnitToPixels(graphics->m_s.m_pageUnit) : 1.0);
}

// Only the two single-bit hints turn smoothing off; without a graphics it stays on.
bool Antialiased(const GpGraphics* graphics)
{
    if (!graphics)
        return true;
    const TextRenderingHint t = graphics->m_s.m_textHint;
    return t != TextRenderingHintSingleBitPerPixel
           && t != TextRenderingHintSingleBitPerPixelGridFit;
}

// Keeps both names: m_asked is what callers read back, m_name is the face that text is really laid
// out with.
void SetFamily(GpFontFamily& family, const QString& asked)
{
    family.m_asked = asked;
    family.m_name = MapFamily(asked);
}

} // namespace

// World and display sizes are taken as pixels, with no conversion.
qreal GpFont::EmPixels() const
{
    return m_unit == UnitWorld || m_unit == UnitDisplay ? m_size : m_size * UnitToPixels(m_unit);
}

// The QFont has a whole pixel size, so the exact em is returned beside it for callers that need to
// scale: an em of 10.4 gives a 10 pixel font and 10.4 in emPixels.
QFont GpFont::ToQFont(qreal* emPixels) const
{
    const qreal em = EmPixels();
    if (emPixels)
        *emPixels = em;
    return BaseFont(m_family, m_style, static_cast<int>(std::lround(em)));
}

namespace DllExports {

// Succeeds only when the mapped face is installed. The caller owns the family and releases it with
// GdipDeleteFontFamily.
GpStatus WINAPI GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection*,
                                             GpFontFamily** fontFamily)
{
    if (!name || !fontFamily)
        return InvalidParameter;
    platform::internal::EnsureGuiApplication();
    const QString asked = FromWide(name);
    auto* family = new GpFontFamily;
    SetFamily(*family, asked);
    if (!FamilyInstalled(family->m_name)) {
        // On failure the half-made family is released and the caller's pointer set to null, so it
        // holds nothing to delete.
        delete family;
        *fontFamily = nullptr;
        return FontFamilyNotFound;
    }
    *fontFamily = family;
    return Ok;
}

GpStatus WINAPI GdipCloneFontFamily(GpFontFamily* fontFamily, GpFontFamily** clonedFontFamily)
{
    if (!fontFamily || !clonedFontFamily)
        return InvalidParameter;
    *clonedFontFamily = new GpFontFamily(*fontFamily);
    return Ok;
}

GpStatus WINAPI GdipDeleteFontFamily(GpFontFamily* fontFamily)
{
    if (!fontFamily)
        return InvalidParameter;
    delete fontFamily;
    return Ok;
}

// Unlike GdipCreateFontFamilyFromName, it does not ask whether the mapped face is installed, so a
// generic family is returned even where that face is absent.
static GpStatus Generic(const char* name, GpFontFamily** nativeFamily)
{
    if (!nativeFamily)
        return InvalidParameter;
    platform::internal::EnsureGuiApplication();
    auto* family = new GpFontFamily;
    SetFamily(*family, QString::fromLatin1(name));
    *nativeFamily = family;
    return Ok;
}

GpStatus WINAPI GdipGetGenericFontFamilySansSerif(GpFontFamily** nativeFamily)
{
    return Generic("Microsoft Sans Serif", nativeFamily);
}

GpStatus WINAPI GdipGetGenericFontFamilySerif(GpFontFamily** nativeFamily)
{
    return Generic("Times New Roman", nativeFamily);
}

GpStatus WINAPI GdipGetGenericFontFamilyMonospace(GpFontFamily** nativeFamily)
{
    return Generic("Courier New", nativeFamily);
}

GpStatus WINAPI GdipGetFamilyName(const GpFontFamily* family, WCHAR name[32], LANGID)
{
    if (!family || !name)
        return InvalidParameter;
    // The name asked for: maps saved elsewhere keep their face names.
    const QString n = family->m_asked.left(31);
    // The name is cut to 31 characters to leave room for the terminator in the 32. The byte count
    // relies on WCHAR being as wide as QString's 16-bit units.
    std::memcpy(name, n.utf16(), static_cast<size_t>(n.size()) * sizeof(WCHAR));
    name[n.size()] = 0;
    return Ok;
}

GpStatus WINAPI GdipIsStyleAvailable(const GpFontFamily* family, INT, BOOL* isStyleAvailable)
{
    if (!family || !isStyleAvailable)
        return InvalidParameter;
    *isStyleAvailable = TRUE; // the engine synthesises bold and italic where a face lacks them
    return Ok;
}

// Generates one getter for each design metric. Each call builds the raw font anew through
// MetricsOf, and the values are in design units, to be read against the em height.
#define FAMILY_METRIC(Name, member)                                                                \
    GpStatus WINAPI Gdip##Name(const GpFontFamily* family, INT style, UINT16* value)               \
    {                                                                                              \
        if (!family || !value)                                                                     \
            return InvalidParameter;                                                               \
        *value = static_cast<UINT16>(MetricsOf(*family, style).member);                            \
        return Ok;                                                                                 \
    }

FAMILY_METRIC(GetEmHeight, m_em)
FAMILY_METRIC(GetCellAscent, m_ascent)
FAMILY_METRIC(GetCellDescent, m_descent)
FAMILY_METRIC(GetLineSpacing, m_lineSpacing)

GpStatus WINAPI GdipNewInstalledFontCollection(GpFontCollection** fontCollection)
{
    if (!fontCollection)
        return InvalidParameter;
    platform::internal::EnsureGuiApplication();
    static GpFontCollection installed; // GDI+ hands out one collection that is never deleted
    // Filled on the first call only; later calls return the same list, so fonts added afterwards
    // do not appear in it.
    if (installed.m_families.empty()) {
        for (const QString& name : QFontDatabase::families()) {
            auto family = std::make_unique<GpFontFamily>();
            // These names come from Qt itself, so they need no mapping and both fields are the
            // same.
            family->m_name = family->m_asked = name;
            installed.m_families.push_back(std::move(family));
        }
    }
    *fontCollection = &installed;
    return Ok;
}

GpStatus WINAPI GdipGetFontCollectionFamilyCount(GpFontCollection* fontCollection, INT* numFound)
{
    if (!fontCollection || !numFound)
        return InvalidParameter;
    *numFound = static_cast<INT>(fontCollection->m_families.size());
    return Ok;
}

// Fills at most numSought entries and reports how many were written, which is fewer when the
// collection is smaller.
GpStatus WINAPI GdipGetFontCollectionFamilyList(GpFontCollection* fontCollection, INT numSought,
                                                GpFontFamily* gpfamilies[], INT* numFound)
{
    if (!fontCollection || !gpfamilies || !numFound || numSought < 0)
        return InvalidParameter;
    INT n = 0;
    for (const auto& family : fontCollection->m_families) {
        if (n >= numSought)
            break;
        gpfamilies[n++] = new GpFontFamily(*family); // the caller deletes each family
    }
    *numFound = n;
    return Ok;
}

GpStatus WINAPI GdipCreateFont(const GpFontFamily* fontFamily, REAL emSize, INT style, INT unit,
                               GpFont** font)
{
    // Written as !(emSize > 0) so that NaN is refused along with zero and negative sizes. The unit
    // is checked as a number before it is cast to the enum.
    if (!fontFamily || !font || !(emSize > 0) || unit == UnitDisplay || unit < UnitWorld
        || unit > UnitMillimeter)
        return InvalidParameter;
    auto* f = new GpFont;
    // The family is copied, so the caller may delete its own while the font lives on.
    f->m_family = *fontFamily;
    f->m_size = emSize;
    f->m_style = style;
    f->m_unit = static_cast<Unit>(unit);
    *font = f;
    return Ok;
}

// Turns a GDI font description into a GDI+ font. The other two logfont functions end here, so the
// rules for weight and height are kept in one place.
GpStatus WINAPI GdipCreateFontFromLogfontA(HDC, const LOGFONTA* logfont, GpFont** font)
{
    if (!logfont || !font)
        return InvalidParameter;
    platform::internal::EnsureGuiApplication();
    auto* f = new GpFont;
    SetFamily(f->m_family, QString::fromUtf8(logfont->lfFaceName));
    // An empty face name gets the same face as the generic sans serif family.
    if (f->m_family.m_asked.isEmpty())
        SetFamily(f->m_family, QStringLiteral("Microsoft Sans Serif"));
    f->m_style = (logfont->lfWeight >= 600 ? FontStyleBold : 0)
                 | (logfont->lfItalic ? FontStyleItalic : 0)
                 | (logfont->lfUnderline ? FontStyleUnderline : 0)
                 | (logfont->lfStrikeOut ? FontStyleStrikeout : 0);
    // GDI's rule: a negative height is the em, a positive one the cell.
    qreal em = std::abs(static_cast<qreal>(logfont->lfHeight));
    if (logfont->lfHeight > 0) {
        const DesignMetrics m = MetricsOf(f->m_family, f->m_style);
        // The cell is ascent plus descent, so the em is smaller than the height given. With the
        // fallback metrics a height of 20 becomes 20 * 2048 / 2288, about 17.9.
        em = em * m.m_em / (m.m_ascent + m.m_descent);
    } else if (logfont->lfHeight == 0) {
        em = 16; // GDI's default size
    }
    f->m_size = static_cast<REAL>(em);
    // The height is used as world units, so EmWorld returns it without any page unit conversion.
    f->m_unit = UnitWorld;
    // Kept so that GdipGetLogFontA can give back the fields GDI+ has no place for, such as the
    // character set.
    f->m_logfont = *logfont;
    f->m_fromLogfont = true;
    *font = f;
    return Ok;
}

GpStatus WINAPI GdipCreateFontFromLogfontW(HDC hdc, const LOGFONTW* logfont, GpFont** font)
{
    if (!logfont)
        return InvalidParameter;
    LOGFONTA a{};
    // The two structures are the same up to the face name, so those fields are copied as a block.
    // The name follows as UTF-8, which is what the A function decodes.
    std::memcpy(&a, logfont, offsetof(LOGFONTA, lfFaceName));
    const QByteArray face = FromWide(logfont->lfFaceName).toUtf8();
    std::strncpy(a.lfFaceName, face.constData(), LF_FACESIZE - 1);
    return GdipCreateFontFromLogfontA(hdc, &a, font);
}

GpStatus WINAPI GdipCreateFontFromDC(HDC hdc, GpFont** font)
{
    if (!font)
        return InvalidParameter;
    HGDIOBJ current = GetCurrentObject(hdc, OBJ_FONT);
    LOGFONTA lf{};
    // Without a current font, or when its description cannot be read, no font is made and the
    // output pointer is left as it was.
    if (!current || !GetObjectA(current, sizeof lf, &lf))
        return InvalidParameter;
    return GdipCreateFontFromLogfontA(hdc, &lf, font);
}

GpStatus WINAPI GdipCloneFont(GpFont* font, GpFont** cloneFont)
{
    if (!font || !cloneFont)
        return InvalidParameter;
    *cloneFont = new GpFont(*font);
    return Ok;
}

GpStatus WINAPI GdipDeleteFont(GpFont* font)
{
    if (!font)
        return InvalidParameter;
    delete font;
    return Ok;
}

GpStatus WINAPI GdipGetFamily(GpFont* font, GpFontFamily** family)
{
    if (!font || !family)
        return InvalidParameter;
    *family = new GpFontFamily(font->m_family);
    return Ok;
}

GpStatus WINAPI GdipGetFontStyle(GpFont* font, INT* style)
{
    if (!font || !style)
        return InvalidParameter;
    *style = font->m_style;
    return Ok;
}

GpStatus WINAPI GdipGetFontSize(GpFont* font, REAL* size)
{
    if (!font || !size)
        return InvalidParameter;
    *size = font->m_size;
    return Ok;
}

GpStatus WINAPI GdipGetFontUnit(GpFont* font, Unit* unit)
{
    if (!font || !unit)
        return InvalidParameter;
    *unit = font->m_unit;
    return Ok;
}

// World and pixel sizes do not depend on the resolution; others are converted with the dpi given.
// With the fallback metrics an em of 16 gives 16 * 2355 / 2048, about 18.4.
GpStatus WINAPI GdipGetFontHeightGivenDPI(const GpFont* font, REAL dpi, REAL* height)
{
    if (!font || !height)
        return InvalidParameter;
    const DesignMetrics m = MetricsOf(font->m_family, font->m_style);
    const qreal em = font->m_unit == UnitWorld || font->m_unit == UnitPixel
                         ? font->m_size
                         : font->m_size * UnitToPixels(font->m_unit, dpi);
    *height = static_cast<REAL>(em * m.m_lineSpacing / m.m_em);
    return Ok;
}

GpStatus WINAPI GdipGetFontHeight(const GpFont* font, const GpGraphics* graphics, REAL* height)
{
    if (!font || !height)
        return InvalidParameter;
    const DesignMetrics m = MetricsOf(font->m_family, font->m_style);
    // Without a graphics the height comes out in the font's own unit, since the size is used as it
    // is.
    const qreal em = graphics ? EmWorld(*font, graphics) : font->m_size;
    *height = static_cast<REAL>(em * m.m_lineSpacing / m.m_em);
    return Ok;
}

GpStatus WINAPI GdipGetLogFontA(GpFont* font, GpGraphics* graphics, LOGFONTA* logfontA)
{
    if (!font || !logfontA)
        return InvalidParameter;
    LOGFONTA lf{};
    // Starts from the original description when there is one; size, weight and the three style
    // flags are then overwritten from the font.
    if (font->m_fromLogfont)
        lf = font->m_logfont;
    // The size the text has when drawn on the graphics: its page scale zooms every unit.
    const qreal em = EmWorld(*font, graphics) * PagePixels(graphics);
    // Negative because GDI reads a negative height as the em. A font whose em is 16 pixels on a
    // page scaled by 2 gives -32.
    lf.lfHeight = -static_cast<LONG>(std::lround(em));
    lf.lfWeight = (font->m_style & FontStyleBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (font->m_style & FontStyleItalic) ? 1 : 0;
    lf.lfUnderline = (font->m_style & FontStyleUnderline) ? 1 : 0;
    lf.lfStrikeOut = (font->m_style & FontStyleStrikeout) ? 1 : 0;
    // A font made from a description keeps its own face name and character set. Others get the
    // name that was asked for, not the installed face it maps to.
    if (!font->m_fromLogfont) {
        lf.lfCharSet = DEFAULT_CHARSET;
        const QByteArray face = font->m_family.m_asked.toUtf8();
        std::strncpy(lf.lfFaceName, face.constData(), LF_FACESIZE - 1);
    }
    *logfontA = lf;
    return Ok;
}

GpStatus WINAPI GdipGetLogFontW(GpFont* font, GpGraphics* graphics, LOGFONTW* logfontW)
{
    LOGFONTA a{};
    const GpStatus status = GdipGetLogFontA(font, graphics, &a);
    // A failure of the A function is passed on as it is; a missing output is reported only once
    // that call has succeeded.
    if (status != Ok || !logfontW)
        return status == Ok ? InvalidParameter : status;
    LOGFONTW w{};
    std::memcpy(&w, &a, offsetof(LOGFONTA, lfFaceName));
    // Cut in 16-bit units to leave the last element of the zeroed array as terminator.
    const QString face = QString::fromUtf8(a.lfFaceName).left(LF_FACESIZE - 1);
    std::memcpy(w.lfFaceName, face.utf16(), static_cast<size_t>(face.size()) * sizeof(WCHAR));
    *logfontW = w;
    return Ok;
}

// String formats.

GpStatus WINAPI GdipCreateStringFormat(INT formatAttributes, LANGID language,
                                       GpStringFormat** format)
{
    if (!format)
        return InvalidParameter;
    auto* f = new GpStringFormat;
    f->m_flags = formatAttributes;
    f->m_language = language;
    *format = f;
    return Ok;
}

GpStatus WINAPI GdipStringFormatGetGenericDefault(GpStringFormat** format)
{
    return GdipCreateStringFormat(0, 0, format);
}

GpStatus WINAPI GdipStringFormatGetGenericTypographic(GpStringFormat** format)
{
    // The line limit flag means only whole lines are shown, possibly none. With m_typographic set
    // Measure adds no padding, so the text starts right at the rectangle's edge.
    const GpStatus status = GdipCreateStringFormat(
        StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip, 0,
        format);
    if (status == Ok) {
        (*format)->m_trimming = StringTrimmingNone;
        (*format)->m_typographic = true;
    }
    return status;
}

GpStatus WINAPI GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** newFormat)
{
    if (!format || !newFormat)
        return InvalidParameter;
    *newFormat = new GpStringFormat(*format);
    return Ok;
}

GpStatus WINAPI GdipDeleteStringFormat(GpStringFormat* format)
{
    if (!format)
        return InvalidParameter;
    delete format;
    return Ok;
}

// Makes a setter and a getter for one field. Values are stored as given, without a range check;
// the hotkey prefix has its own pair of functions below because it travels as an INT and is
// checked.
#define FORMAT_PROPERTY(Name, Type, member)                                                        \
    GpStatus WINAPI GdipSetStringFormat##Name(GpStringFormat* format, Type value)                  \
    {                                                                                              \
        if (!format)                                                                               \
            return InvalidParameter;                                                               \
        format->member = value;                                                                    \
        return Ok;                                                                                 \
    }                                                                                              \
    GpStatus WINAPI GdipGetStringFormat##Name(const GpStringFormat* format, Type* value)           \
    {                                                                                              \
        if (!format || !value)                                                                     \
            return InvalidParameter;                                                               \
        *value = format->member;                                                                   \
        return Ok;                                                                                 \
    }

FORMAT_PROPERTY(Flags, INT, m_flags)
FORMAT_PROPERTY(Align, StringAlignment, m_align)
FORMAT_PROPERTY(LineAlign, StringAlignment, m_lineAlign)
FORMAT_PROPERTY(Trimming, StringTrimming, m_trimming)

GpStatus WINAPI GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, INT hotkeyPrefix)
{
    if (!format || hotkeyPrefix < HotkeyPrefixNone || hotkeyPrefix > HotkeyPrefixHide)
        return InvalidParameter;
    format->m_hotkey = static_cast<HotkeyPrefix>(hotkeyPrefix);
    return Ok;
}

GpStatus WINAPI GdipGetStringFormatHotkeyPrefix(const GpStringFormat* format, INT* hotkeyPrefix)
{
    if (!format || !hotkeyPrefix)
        return InvalidParameter;
    *hotkeyPrefix = format->m_hotkey;
    return Ok;
}

// Replaces the old stops. A count of zero clears them and then allows a null array. The values are
// distances between stops; Measure adds them up.
GpStatus WINAPI GdipSetStringFormatTabStops(GpStringFormat* format, REAL firstTabOffset, INT count,
                                            const REAL* tabStops)
{
    if (!format || count < 0 || (count > 0 && !tabStops))
        return InvalidParameter;
    format->m_firstTab = firstTabOffset;
    format->m_tabs.assign(tabStops, tabStops + count);
    return Ok;
}

GpStatus WINAPI GdipGetStringFormatTabStopCount(const GpStringFormat* format, INT* count)
{
    if (!format || !count)
        return InvalidParameter;
    *count = static_cast<INT>(format->m_tabs.size());
    return Ok;
}

GpStatus WINAPI GdipGetStringFormatTabStops(const GpStringFormat* format, INT count,
                                            REAL* firstTabOffset, REAL* tabStops)
{
    // The caller's array must hold every stop, as the list is copied whole and never in part. The
    // count to allow for comes from GdipGetStringFormatTabStopCount.
    if (!format || !firstTabOffset || !tabStops || count < static_cast<INT>(format->m_tabs.size()))
        return InvalidParameter;
    *firstTabOffset = format->m_firstTab;
    std::copy(format->m_tabs.begin(), format->m_tabs.end(), tabStops);
    return Ok;
}

GpStatus WINAPI GdipSetStringFormatMeasurableCharacterRanges(GpStringFormat* format, INT rangeCount,
                                                             const CharacterRange* ranges)
{
    // More than 32 ranges has a status of its own, ValueOverflow, and that test wins even if
    // another argument is wrong too. A refused call leaves the old ranges in place.
    if (!format || rangeCount < 0 || (rangeCount > 0 && !ranges) || rangeCount > 32)
        return rangeCount > 32 ? ValueOverflow : InvalidParameter;
    format->m_ranges.assign(ranges, ranges + rangeCount);
    return Ok;
}

GpStatus WINAPI GdipGetStringFormatMeasurableCharacterRangeCount(const GpStringFormat* format,
                                                                 INT* count)
{
    if (!format || !count)
        return InvalidParameter;
    *count = static_cast<INT>(format->m_ranges.size());
    return Ok;
}

// Text.

GpStatus WINAPI GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length,
                               const GpFont* font, const RectF* layoutRect,
                               const GpStringFormat* stringFormat, const GpBrush* brush)
{
    if (!graphics || !string || !font || !layoutRect || !brush)
        return InvalidParameter;
    // The top byte of the colour is its alpha. The shortcut holds only for source-over; when the
    // source replaces what is there, transparent text would still change pixels. The empty call to
    // Paint keeps the status the same as for a normal drawing.
    if (const auto* solid = dynamic_cast<const GpSolidFill*>(brush);
        solid && (solid->m_color >> 24) == 0
        && graphics->m_s.m_compositing == CompositingModeSourceOver)
        // Text in no colour changes no pixel; laying it out and shaping it would be all the cost.
        return graphics->Paint([](QPainter&) {}, false, true);
    const QString text = FromWide(string, length);
    const Laid laid = LayOut(text, font->m_family, font->m_style, EmWorld(*font, graphics),
                             *layoutRect, stringFormat, Antialiased(graphics), false, true);
    // True when at least one line with text has no glyph runs, as on a string's first drawing or
    // with an underlined font. Paint is then given the font.
    bool asStrings = false;
    for (const Laid::Line& line : laid.m_lines)
        asStrings = asStrings || (line.m_runs.isEmpty() && !line.m_text.isEmpty());
    // A rectangle without a width or height sets no limit to the text, so there is nothing to clip
    // to.
    const bool clip = !(stringFormat && (stringFormat->m_flags & StringFormatFlagsNoClip))
                      && layoutRect->Width > 0 && layoutRect->Height > 0;
    // Glyphs go to pixels only: recorders and printers keep the characters with the text. The
    // font for strings is set with the painter's state, so strings in one font in a row resolve
    // it once.
    const auto draw = [&](QPainter& p) {
        p.save();
        if (clip)
            p.setClipRect(
                QRectF(layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height),
                Qt::IntersectClip);
        // Taken before the transforms of the single lines are set. The brush is made once for the
        // box of the whole text, not once for each line.
        const QTransform device = p.transform();
        p.setPen(QPen(brush->ToQBrush(device, device.mapRect(laid.m_box)), 0));
        const QTransform world = p.worldTransform();
        // The runs were ordered for m_direction; a painter with another direction could order
        // mixed scripts differently, so it draws the strings instead.
        const bool glyphs = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster
                            && p.layoutDirection() == laid.m_direction;
        // The lines have runs but this painter cannot use them, and Paint was given no font, so it
        // is set here for drawText.
        if (!glyphs && !asStrings)
            p.setFont(laid.m_font);
        for (const Laid::Line& line : laid.m_lines) {
            // Starts from the saved transform for every line, so the offsets do not add up. The
            // scale acts on the glyphs first and the offset is not scaled: at x 5 and scale 1.04,
            // a glyph at 10 lands at 15.4.
            QTransform at = world;
            at.translate(line.m_x, line.m_y + laid.m_ascent);
            at.scale(laid.m_scale, laid.m_scale);
            p.setWorldTransform(at);
            if (glyphs && !line.m_runs.isEmpty()) {
                for (const QGlyphRun& run : line.m_runs)
                    p.drawGlyphRun(QPointF(0, 0), run);
            } else {
                p.drawText(QPointF(0, 0), line.m_text);
            }
        }
        p.restore();
    };
    // The font pointer is only borrowed; laid lives until this call returns.
    return graphics->Paint(draw, false, true, asStrings ? &laid.m_font : nullptr);
}

GpStatus WINAPI GdipMeasureString(GpGraphics* graphics, const WCHAR* string, INT length,
                                  const GpFont* font, const RectF* layoutRect,
                                  const GpStringFormat* stringFormat, RectF* boundingBox,
                                  INT* codepointsFitted, INT* linesFilled)
{
    if (!graphics || !string || !font || !layoutRect || !boundingBox)
        return InvalidParameter;
    const QString text = FromWide(string, length);
    // Laid out with antialiasing on and not marked as drawing. An antialiased drawing with the
    // same font, size and format finds this entry in the cache, and its first drawing still counts
    // as the first.
    const Laid laid = LayOut(text, font->m_family, font->m_style, EmWorld(*font, graphics),
                             *layoutRect, stringFormat);
    *boundingBox = RectF(laid.m_box.x(), laid.m_box.y(), laid.m_box.width(), laid.m_box.height());
    // Both counts are optional. The characters fitted include line breaks and text that trimming
    // has hidden on the last line.
    if (codepointsFitted)
        *codepointsFitted = laid.m_fitted;
    if (linesFilled)
        *linesFilled = static_cast<INT>(laid.m_lines.size());
    return Ok;
}

GpStatus WINAPI GdipMeasureCharacterRanges(GpGraphics* graphics, const WCHAR* string, INT length,
                                           const GpFont* font, const RectF* layoutRect,
                                           const GpStringFormat* stringFormat, INT regionCount,
                                           GpRegion** regions)
{
    if (!graphics || !string || !font || !layoutRect || !stringFormat || !regions)
        return InvalidParameter;
    // Each range needs a region of its own, made by the caller beforehand; extra regions are left
    // untouched.
    if (regionCount < static_cast<INT>(stringFormat->m_ranges.size()))
        return InvalidParameter;
    const QString text = FromWide(string, length);
    // Asks for the text layout to be kept, since the x positions below come from it.
    const Laid laid = LayOut(text, font->m_family, font->m_style, EmWorld(*font, graphics),
                             *layoutRect, stringFormat, true, true);
    for (size_t r = 0; r < stringFormat->m_ranges.size(); ++r) {
        GpRegion* region = regions[r];
        if (!region)
            return InvalidParameter;
        CharacterRange range = stringFormat->m_ranges[r];
        // A negative length counts backwards: first 5 with length -3 becomes first 2 with length
        // 3. The format's own range is not changed, as this is a copy.
        if (range.Length < 0) {
            range.First += range.Length;
            range.Length = -range.Length;
        }
        // Checked range by range, so regions before the failing one have already been set.
        if (range.First < 0 || range.First + range.Length > text.size())
            return InvalidParameter;
        QPainterPath area;
        for (const Laid::Line& line : laid.m_lines) {
            // The part of the range on this line. A range over characters 3 to 12 and a line over
            // 8 to 20 share 8 to 12; where nothing is shared the line adds no box.
            const int a = std::max(range.First, line.m_start);
            const int b = std::min(range.First + range.Length, line.m_start + line.m_length);
            if (a >= b)
                continue;
            const QTextLine tl = laid.m_layout->lineAt(line.m_layoutLine);
            const qreal x1 = tl.cursorToX(a) * laid.m_scale, x2 = tl.cursorToX(b) * laid.m_scale;
            QPainterPath box;
            // In right-to-left text the end of the range can lie left of its start, hence the
            // smaller x and the absolute width. The box is as high as a full line, whatever the
            // glyphs are.
            box.addRect(QRectF(line.m_x + std::min(x1, x2), line.m_y, std::abs(x2 - x1),
                               laid.m_lineHeight));
            area = area.united(box);
        }
        // An empty range, or one wholly on lines that are not shown, sets an empty area.
        region->SetPath(area);
    }
    return Ok;
}

GpStatus WINAPI GdipAddPathString(GpPath* path, const WCHAR* string, INT length,
                                  const GpFontFamily* family, INT style, REAL emSize,
                                  const RectF* layoutRect, const GpStringFormat* format)
{
    if (!path || !string || !family || !layoutRect)
        return InvalidParameter;
    // The em size is taken as world units as it stands; no graphics is involved, so no page unit
    // applies.
    const Laid laid = LayOut(FromWide(string, length), *family, style, emSize, *layoutRect, format);
    for (const Laid::Line& line : laid.m_lines) {
        QPainterPath glyphs;
        glyphs.addText(QPointF(0, 0), laid.m_font, line.m_text);
        // Puts the outlines where GdipDrawString puts the text: scaled to the exact em, with the
        // baseline one ascent below the line's top.
        QTransform t;
        t.translate(line.m_x, line.m_y + laid.m_ascent);
        t.scale(laid.m_scale, laid.m_scale);
        path->m_newFigure = true;
        path->AddQPath(t.map(glyphs));
        // Raised again after each line, so that it is also set for whatever is added to the path
        // next.
        path->m_newFigure = true;
    }
    return Ok;
}

GpStatus WINAPI GdipAddPathStringI(GpPath* path, const WCHAR* string, INT length,
                                   const GpFontFamily* family, INT style, REAL emSize,
                                   const Rect* layoutRect, const GpStringFormat* format)
{
    // Tested here because the rectangle is read before the other function can check it; that one
    // checks the remaining arguments.
    if (!layoutRect)
        return InvalidParameter;
    const RectF r(layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height);
    return GdipAddPathString(path, string, length, family, style, emSize, &r, format);
}

} // namespace DllExports
} // namespace Gdiplus
