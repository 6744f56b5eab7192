/*
 * Turns a range of a QTextDocument into one RTF byte stream, in two passes. The first pass cuts
 * the document's blocks and fragments to the range and keeps them as paragraphs of runs. The font
 * and colour tables are gathered from those runs, because RTF wants both ahead of the text that
 * refers to them by index. The second pass writes the paragraphs in order: properties, bullet or
 * numbering, runs, then the mark that ends them. Tables have no container of their own in RTF, so
 * each paragraph's chain of enclosing cells is compared with its neighbours' to decide where rows
 * and cells begin and end.
 */
#include "RtfWriter.h"

#include "RichFormat.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// A stretch of text in one format, already cut to the range. For an image the text holds one
// U+FFFC per picture.
struct Run
{
    QTextCharFormat format; // effective
    QString text;
    bool image = false;
};

// One block of the range. An empty block has no runs but still takes part, since its properties
// and its mark are written.
struct Paragraph
{
    QTextBlock block;
    std::vector<Run> runs;
    bool ended = false; // its paragraph mark is inside the range
};

// Takes the first name of the family list and falls back on the older single-family property. The
// result can be empty; such a run gets no font table entry and ends up with font 0.
QString FaceOf(const QTextCharFormat& f)
{
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? f.property(QTextFormat::FontFamily).toString() : families.first();
}

void AppendEscaped(QByteArray& out, const QString& text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'\\':
            out += "\\\\";
            break;
        case u'{':
            out += "\\{";
            break;
        case u'}':
            out += "\\}";
            break;
        case u'\t':
            // The space after a control word ends it and is swallowed by the reader, so it adds no
            // blank to the text.
            out += "\\tab ";
            break;
        // Qt's line separator, a line break that stays within the paragraph.
        case 0x2028:
            out += "\\line ";
            break;
        case 0x00A0:
            out += "\\~";
            break;
        // The placeholder Qt keeps in the text for an embedded object; pictures are written by
        // AppendImage instead.
        case 0xFFFC:
            break;
        default:
            // The remaining control characters have no place in RTF text and are dropped.
            if (c < 0x20)
                break;
            if (c < 0x80)
                out += static_cast<char>(c);
            else
                out += "\\u" + QByteArray::number(static_cast<int>(static_cast<int16_t>(c))) + "?";
            break;
        }
    }
}

// Appends one picture as a PNG in hex. Nothing at all is appended when the resource is missing or
// cannot be encoded, so no half-open group is left behind.
void AppendImage(QByteArray& out, const QTextDocument& doc, const QTextImageFormat& f)
{
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage image = resource.value<QImage>();
    // The resource may have been added as either image class, so the second is tried when the
    // first gives nothing.
    if (image.isNull())
        image = resource.value<QPixmap>().toImage();
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return;
    // \picw and \pich carry the pixel size of the bitmap, the goal words its size on the page in
    // twips. A side that the format leaves unset takes the bitmap's own.
    const double width = f.width() > 0 ? f.width() : image.width();
    const double height = f.height() > 0 ? f.height() : image.height();
    out += "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich"
           + QByteArray::number(image.height()) + "\\picwgoal"
           + QByteArray::number(richtext::PixelsToTwips(width)) + "\\pichgoal"
           + QByteArray::number(richtext::PixelsToTwips(height)) + "\n";
    const QByteArray hex = png.toHex();
    // Line breaks within picture data are ignored by readers; 128 hex digits make 64 bytes a line.
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        out += hex.mid(i, 128);
        out += '\n';
    }
    out += "}";
}

constexpr char kRtfBullet[] = "{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}";

/// The paragraph numbering of a numbered list's item, as \pn of the paragraph; empty for a
/// paragraph in no list or in a bullet list.
QByteArray NumberingOf(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return {};
    const QTextListFormat f = list->format();
    const char* kind = nullptr;
    switch (f.style()) {
    case QTextListFormat::ListDecimal:
        kind = "\\pndec";
        break;
    case QTextListFormat::ListUpperRoman:
        kind = "\\pnucrm";
        break;
    case QTextListFormat::ListLowerRoman:
        kind = "\\pnlcrm";
        break;
    case QTextListFormat::ListUpperAlpha:
        kind = "\\pnucltr";
        break;
    case QTextListFormat::ListLowerAlpha:
        kind = "\\pnlcltr";
        break;
    // Bullet styles land here as well; Write handles them before it asks for a numbering.
    default:
        return {};
    }
    // Readers that know no numbering show the item's number from \pntext.
    QByteArray out = "{\\pntext ";
    AppendEscaped(out, list->itemText(block));
    out += "\\tab}{\\*\\pn\\pnlvlbody\\pnindent0\\pnstart1";
    out += kind;
    // \pntxtb is the text before the number and \pntxta the text after it.
    if (!f.numberPrefix().isEmpty()) {
        out += "{\\pntxtb ";
        AppendEscaped(out, f.numberPrefix());
        out += "}";
    }
    // Qt shows "." where no suffix was set.
    const QString suffix =
        f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
    // A suffix set to nothing on purpose stays nothing, unlike one that was never set.
    if (!suffix.isEmpty()) {
        out += "{\\pntxta ";
        AppendEscaped(out, suffix);
        out += "}";
    }
    return out + "}";
}

/// A list's nesting level as \ilvl, which readers of \pn numbering take as its indent level.
int LevelOf(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    // Qt counts list indents from 1 and \ilvl from 0, so indent 3 gives level 2. RTF has nine
    // levels, hence the limit of 8.
    return list ? std::clamp(list->format().indent() - 1, 0, 8) : 0;
}

/// A cell of a table that holds a paragraph, outermost table first.
struct RtfWriterCell
{
    const QTextTable* table = nullptr;
    int row = 0;
    int column = 0;
};

// Climbs from the innermost frame to the root and puts each table found in front, which gives the
// outermost-first order. Frames that are no tables are passed over, and a paragraph outside tables
// gets an empty list.
std::vector<RtfWriterCell> RtfWriterCellsOf(const QTextDocument& doc, const QTextBlock& block)
{
    std::vector<RtfWriterCell> cells;
    for (QTextFrame* f = doc.frameAt(block.position()); f; f = f->parentFrame())
        if (const auto* t = qobject_cast<const QTextTable*>(f)) {
            // Asked for the same position, an outer table answers with the cell that contains the
            // nested one.
            const QTextTableCell cell = t->cellAt(block.position());
            cells.insert(cells.begin(), RtfWriterCell{t, cell.row(), cell.column()});
        }
    return cells;
}

bool RtfWriterSameCell(const RtfWriterCell& a, const RtfWriterCell& b)
{
    return a.table == b.table && a.row == b.row && a.column == b.column;
}

// Describes a row of equal, bordered columns. The depth counts from 1 and must not be 0, as the
// width is divided by it.
QByteArray RtfWriterRowProperties(const QTextTable* table, size_t depth)
{
    QByteArray props = "\\trowd\\trgaph108";
    const int columns = std::max(1, table->columns());
    // \cellx gives a cell's right edge, so the widths add up: three columns at depth 1 give 3000,
    // 6000 and 9000 twips, while four at depth 2 are 1125 wide each.
    const int width = 9000 / static_cast<int>(depth) / columns;
    for (int c = 1; c <= columns; ++c)
        props += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx"
                 + QByteArray::number(c * width);
    return props;
}

/// What ends a paragraph of a table: the paragraph mark, or the ends of the cells (and rows)
/// that the next paragraph is no longer in. A nested table's row says its properties after its
/// cells, as word processors write it.
QByteArray RtfWriterTableEnd(const std::vector<RtfWriterCell>& here,
                             const std::vector<RtfWriterCell>& next)
{
    // Counts the enclosing cells that both paragraphs share, from the outside in.
    size_t common = 0;
    while (common < here.size() && common < next.size()
           && RtfWriterSameCell(here[common], next[common]))
        ++common;
    // The next paragraph is in the same cell, or in a table nested in it, so no cell ends here.
    if (common >= here.size())
        return "\\par\n";
    QByteArray out;
    // Closes from the inside out. With cell (0,0) of an outer table and the last cell of a nested
    // one here, and nothing next, level 2 ends the nested cell and row, then level 1 ends the
    // outer cell and row.
    for (size_t level = here.size(); level > common; --level) {
        if (level < here.size())
            // A cell always ends in a paragraph of its own after a table nested in it.
            out += "\\pard\\intbl" + (level > 1 ? "\\itap" + QByteArray::number(level) : "") + ' ';
        out += level > 1 ? "\\nestcell " : "\\cell ";
        const RtfWriterCell& cell = here[level - 1];
        // The row stays open only if the next paragraph is in the same row of the same table and
        // the cells around that table are shared too. Going from (0,0) to (0,1) writes just the
        // cell end; going from (0,1) to (1,0) ends the row as well.
        const bool rowGoesOn = next.size() >= level && common >= level - 1
                               && next[level - 1].table == cell.table
                               && next[level - 1].row == cell.row;
        if (rowGoesOn)
            continue;
        // Readers without nested tables skip the starred group and take the \par in \nonesttables
        // instead.
        if (level > 1)
            out += "{\\*\\nesttableprops" + RtfWriterRowProperties(cell.table, level)
                   + "\\nestrow}{\\nonesttables\\par}\n";
        else
            out += RtfWriterRowProperties(cell.table, level) + "\\row\n";
    }
    return out;
}

} // namespace

// Positions are document positions, with the end exclusive; both are clamped, and a negative end
// means the rest of the document.
QByteArray RtfWriter::Write(const QTextDocument& doc, int from, int to)
{
    // The character count includes the final paragraph separator, which is no text of its own, so
    // an empty document gives 0.
    const int end = std::max(0, doc.characterCount() - 1);
    // The whole rest of the document: its final paragraph mark is written too, since a reader
    // that streams in a whole document takes the last \par as that mark.
    const bool toDocumentEnd = to < 0;
    from = std::clamp(from, 0, end);
    to = to < 0 ? end : std::clamp(to, from, end);

    std::vector<Paragraph> paragraphs;
    for (QTextBlock block = doc.findBlock(from); block.isValid(); block = block.next()) {
        // A block that starts right at the end of the range adds nothing but the mark before it.
        // With "ab" at 0 and "cd" at 3, the range 0 to 3 gives "ab" and its mark only. The block
        // is kept if it is the first one, or if the whole rest is wanted, where it may be the
        // document's empty last paragraph.
        if (block.position() > to
            || (block.position() == to && !paragraphs.empty() && !toDocumentEnd))
            break;
        Paragraph para;
        para.block = block;
        para.ended = block.position() + block.length() - 1 < to;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Cuts the fragment to the range: one at 3 with length 5, in a range from 5 to 20,
            // leaves 5 to 8, which is mid(2, 3) of its text.
            const int a = std::max(from, fragment.position());
            const int b = std::min(to, fragment.position() + fragment.length());
            if (a >= b)
                continue;
            Run run;
            run.format = richtext::EffectiveFormat(doc, fragment.charFormat());
            run.image = fragment.charFormat().isImageFormat();
            run.text = fragment.text().mid(a - fragment.position(), b - a);
            para.runs.push_back(std::move(run));
        }
        paragraphs.push_back(std::move(para));
    }

    // Index 0 is the document's default font, which \deff0 names. The two lists run in parallel,
    // so anything added to one must be added to the other.
    QStringList fonts{doc.defaultFont().family()};
    QList<int> charsets{0};
    QList<QRgb> colors;
    for (const Paragraph& p : paragraphs)
        for (const Run& r : p.runs) {
            const QString face = FaceOf(r.format);
            if (!face.isEmpty() && !fonts.contains(face)) {
                fonts.append(face);
                // The first run that uses a face decides its character set.
                charsets.append(r.format.intProperty(richtext::kCharSet));
            }
            for (auto property : {QTextFormat::ForegroundBrush, QTextFormat::BackgroundBrush})
                if (r.format.hasProperty(property)) {
                    // Alpha is forced to opaque, since RTF colours have none. The lookups for \cf
                    // and \highlight apply the same mask; without it they would miss and yield 0,
                    // the automatic colour.
                    const QRgb rgb = r.format.brushProperty(property).color().rgb() | 0xFF000000u;
                    if (!colors.contains(rgb))
                        colors.append(rgb);
                }
        }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + QByteArray::number(charsets[i])
               + " ";
        AppendEscaped(out, fonts[i]);
        out += ";}";
    }
    out += "}\n";
    if (!colors.isEmpty()) {
        // The empty first entry is the automatic colour, so the first colour collected has index
        // 1.
        out += "{\\colortbl ;";
        for (QRgb c : colors)
            out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c))
                   + "\\blue" + QByteArray::number(qBlue(c)) + ";";
        out += "}\n";
    }
    out += "\\viewkind4\\uc1\n";

    // The character properties last written and still in force for the reader. They outlive
    // paragraphs, since \pard resets paragraph properties only.
    QByteArray lastChar;
    // Worked out ahead, because the end of a paragraph depends on the cells of the next one.
    std::vector<std::vector<RtfWriterCell>> cells;
    cells.reserve(paragraphs.size());
    for (const Paragraph& p : paragraphs)
        cells.push_back(RtfWriterCellsOf(doc, p.block));
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const Paragraph& p = paragraphs[i];
        const std::vector<RtfWriterCell>& here = cells[i];
        // Row properties come before the first paragraph of each outermost row. Nested rows get
        // theirs at the row's end.
        if (!here.empty()
            && (i == 0 || cells[i - 1].empty() || cells[i - 1][0].table != here[0].table
                || cells[i - 1][0].row != here[0].row))
            out += RtfWriterRowProperties(here[0].table, 1) + '\n';
        PARAFORMAT2 pf{};
        pf.cbSize = sizeof pf;
        richtext::ToParaFormat(p.block, pf);
        out += "\\pard";
        if (!here.empty())
            out += "\\intbl";
        if (here.size() > 1)
            out += "\\itap" + QByteArray::number(static_cast<int>(here.size()));
        if (pf.wAlignment == PFA_CENTER)
            out += "\\qc";
        else if (pf.wAlignment == PFA_RIGHT)
            out += "\\qr";
        else if (pf.wAlignment == PFA_JUSTIFY)
            out += "\\qj";
        // RTF's left indent is that of the lines after the first; its first-line indent is
        // relative to it.
        const LONG li = pf.dxStartIndent + pf.dxOffset;
        // The start indent is the first line's, and the offset is how much further in the later
        // lines are. A start of 360 with an offset of 360 gives \li720 and \fi-360, a hanging
        // indent.
        if (li)
            out += "\\li" + QByteArray::number(li);
        if (pf.dxOffset)
            out += "\\fi" + QByteArray::number(-pf.dxOffset);
        if (pf.dxRightIndent)
            out += "\\ri" + QByteArray::number(pf.dxRightIndent);
        if (pf.dySpaceBefore)
            out += "\\sb" + QByteArray::number(pf.dySpaceBefore);
        if (pf.dySpaceAfter)
            out += "\\sa" + QByteArray::number(pf.dySpaceAfter);
        // The property's presence decides, so that level 0 is written too.
        if (p.block.blockFormat().hasProperty(richtext::kOutlineLevel))
            out += "\\outlinelevel" + QByteArray::number(pf.bOutlineLevel);
        // With \slmult1 the value counts 240 to a line, so 360 is one and a half lines and 480 is
        // two. Rule 3 is a minimum height and rule 4 an exact one, which RTF marks by a negative
        // value. Rule 0, single spacing, needs nothing after \pard.
        switch (pf.bLineSpacingRule) {
        case 1:
            out += "\\sl360\\slmult1";
            break;
        case 2:
            out += "\\sl480\\slmult1";
            break;
        case 3:
            out += "\\sl" + QByteArray::number(pf.dyLineSpacing) + "\\slmult0";
            break;
        case 4:
            out += "\\sl-" + QByteArray::number(pf.dyLineSpacing) + "\\slmult0";
            break;
        case 5:
            // This rule counts in twentieths of a line, so 20 becomes 240, a single line.
            out += "\\sl" + QByteArray::number(pf.dyLineSpacing * 12) + "\\slmult1";
            break;
        default:
            break;
        }
        for (int i = 0; i < pf.cTabCount; ++i)
            out += "\\tx" + QByteArray::number(pf.rgxTabs[i]);
        // The rich-text control keeps bullets as a paragraph's flag, the note editor as lists.
        const QTextList* list = p.block.textList();
        // Qt's list styles are negative: square is -3, circle -2 and disc -1, with the numbered
        // ones below them. All three go out as the same bullet.
        const bool bullet = pf.wNumbering == PFN_BULLET
                            || (list && list->format().style() >= QTextListFormat::ListSquare
                                && list->format().style() <= QTextListFormat::ListDisc);
        const QByteArray numbering = bullet ? QByteArray(kRtfBullet) : NumberingOf(p.block);
        if (!bullet && !numbering.isEmpty() && LevelOf(p.block) > 0)
            out += "\\ilvl" + QByteArray::number(LevelOf(p.block));
        // Ends the last control word. A run whose properties are unchanged starts with its bare
        // text, which would otherwise be read as part of that word.
        out += ' ';
        out += numbering;
        for (const Run& r : p.runs) {
            const QTextCharFormat& f = r.format;
            // \plain clears earlier character formatting, so the string describes the run
            // completely and can be compared as a whole. \fs counts half points: 10.5 points give
            // \fs21.
            QByteArray props =
                "\\plain\\f" + QByteArray::number(std::max<qsizetype>(0, fonts.indexOf(FaceOf(f))))
                + "\\fs" + QByteArray::number(static_cast<int>(std::lround(f.fontPointSize() * 2)));
            if (f.fontWeight() >= QFont::DemiBold)
                props += "\\b";
            if (f.fontItalic())
                props += "\\i";
            if (f.fontUnderline())
                props += "\\ul";
            if (f.fontStrikeOut())
                props += "\\strike";
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                props += "\\super";
            else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
                props += "\\sub";
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                props += "\\cf"
                         + QByteArray::number(
                             colors.indexOf(f.foreground().color().rgb() | 0xFF000000u) + 1);
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                props += "\\highlight"
                         + QByteArray::number(
                             colors.indexOf(f.background().color().rgb() | 0xFF000000u) + 1);
            // A hyperlink goes out as a field whose result is its text.
            const bool link = !r.image && f.isAnchor() && !f.anchorHref().isEmpty();
            // Images are left out because this branch writes only text, and an image's placeholder
            // would vanish in it.
            if (link) {
                out += "{\\field{\\*\\fldinst HYPERLINK \"";
                AppendEscaped(out, f.anchorHref());
                out += '"';
                if (!f.toolTip().isEmpty()) {
                    // The backslash of the field's \o switch is itself text here, so it goes out
                    // doubled.
                    out += " \\\\o \"";
                    AppendEscaped(out, f.toolTip());
                    out += '"';
                }
                out += "}{\\fldrslt ";
                // Forces the properties to be written inside the result group.
                lastChar.clear();
            }
            if (props != lastChar) {
                out += props + ' ';
                lastChar = props;
            }
            if (link) {
                AppendEscaped(out, r.text);
                out += "}}";
                // Closing the group returns the reader to the formatting from before the link, so
                // the next run must state its own again.
                lastChar.clear();
            } else if (r.image) {
                const QTextImageFormat image = f.toImageFormat();
                // Qt joins neighbouring images of equal format into one fragment, so each
                // character stands for one picture.
                for (qsizetype i = 0; i < r.text.size(); ++i)
                    AppendImage(out, doc, image);
            } else {
                AppendEscaped(out, r.text);
            }
        }
        // A last paragraph that the range cuts short gets no mark. After the last one collected
        // the next list is empty, which makes RtfWriterTableEnd close all open cells and rows.
        if (p.ended || (toDocumentEnd && &p == &paragraphs.back()))
            out += here.empty() ? QByteArray("\\par\n")
                                : RtfWriterTableEnd(here, i + 1 < cells.size()
                                                              ? cells[i + 1]
                                                              : std::vector<RtfWriterCell>{});
    }
    out += "}\n";
    return out;
}

} // namespace platform
