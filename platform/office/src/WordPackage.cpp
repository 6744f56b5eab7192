/*
 * Converts between a DocumentModel and files: it writes the model as a docx package or as RTF, and
 * reads either back into cells and marks. For docx output, DocumentWriter::Body walks the cells
 * paragraph by paragraph and gathers the relations, pictures and icons it refers to, and
 * WriteDocxPackage then wraps these with styles, numbering, comments and properties. RTF goes
 * through a QTextDocument in both directions. Reading a docx parses its XML as a stream into a
 * model of its own, which replaces the caller's once all has succeeded. Marks are positions in the
 * cell sequence, so whoever adds cells while reading also decides where marks begin and end.
 */
#include "WordPackage.h"

#include "../../richtext/src/RtfReader.h"
#include "../../richtext/src/RtfWriter.h"
#include "OfficePackage.h"

#include <zipkit.h>

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QXmlStreamReader>

#include <platform/Text.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace platform::office::word {

namespace {

// The largest uncompressed size PackagePart accepts for one part, 67108864 bytes; a part of
// exactly that size still passes.
constexpr long kMaxPackagePart = 64L * 1024 * 1024;

// Reads one named part into `text` and returns false when it is absent, too large or cannot be
// unpacked. The caller keeps ownership of the handle and closes it.
bool PackagePart(HZIP hZip, const char* name, std::string& text)
{
    int index = -1;
    ZIPENTRY entry{};
    if (FindZipItem(hZip, name, true, &index, &entry) != ZR_OK || index < 0)
        return false;
    // The size is the package's own claim, so it is checked before memory is reserved for it. The
    // limit also keeps the size within the unsigned length that UnzipItem takes.
    if (entry.unc_size < 0 || entry.unc_size > kMaxPackagePart)
        return false;
    text.assign(static_cast<size_t>(entry.unc_size), '\0');
    return UnzipItem(hZip, index, text.data(), static_cast<unsigned>(text.size())) == ZR_OK;
}

std::string Escape(std::u16string_view text)
{
    return EscapeXmlText(Utf8FromUtf16(text), true);
}

// Goes through the UTF-16 overload, so that names, addresses and properties kept as UTF-8 are
// escaped by the same routine as the text of the cells.
std::string Escape(const std::string& text)
{
    return Escape(Utf16FromUtf8(text));
}

// The style's id is its name without blanks, so "Heading 1" becomes "Heading1". Numbering and
// Styles spell the heading ids the same way, and the three must stay in step.
std::string StyleId(int style)
{
    std::string name = StyleName(style);
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

// Null means that RunProperties writes no w:lang, so the run keeps the language it inherits. That
// covers 0, the document's own language, as well as ids outside this list.
const char* LanguageTag(int language)
{
    switch (language) {
    case 1036:
        return "fr-FR";
    case 1030:
        return "da-DK";
    case 1031:
        return "de-DE";
    case 1033:
        return "en-US";
    default:
        return nullptr;
    }
}

// Builds a run's w:rPr, or nothing at all when the format sets nothing. The elements stand in the
// sequence the WordprocessingML schema prescribes (fonts, bold, italic, colour, size, underline,
// language); a new property has to go in at its schema place.
std::string RunProperties(const CharFormat& format)
{
    std::string props;
    if (!format.font.empty())
        props += "<w:rFonts w:ascii=\"" + Escape(format.font) + "\" w:hAnsi=\""
                 + Escape(format.font) + "\" w:cs=\"" + Escape(format.font) + "\"/>";
    if (format.bold)
        props += "<w:b/>";
    if (format.italic)
        props += "<w:i/>";
    if (format.color >= 0) {
        char color[8];
        // Six hex digits with leading zeros: 0x0000FF gives "0000FF". The mask holds the value to
        // six digits, which with the terminator fit the buffer of eight.
        snprintf(color, sizeof color, "%06X", static_cast<unsigned>(format.color & 0xFFFFFF));
        props += std::string("<w:color w:val=\"") + color + "\"/>";
    }
    // w:sz counts half points as the model does, so 22 is written as it stands and means 11
    // points.
    if (format.halfPoints > 0)
        props += "<w:sz w:val=\"" + std::to_string(format.halfPoints) + "\"/>";
    if (format.underline)
        props += "<w:u w:val=\"single\"/>";
    if (const char* tag = LanguageTag(format.language))
        props += std::string("<w:lang w:val=\"") + tag + "\"/>";
    return props.empty() ? std::string() : "<w:rPr>" + props + "</w:rPr>";
}

/// Writes document.xml and collects the parts it refers to.
class DocumentWriter
{
public:
    // Keeps a reference to the model, and `media` later points at its pictures, so the model must
    // outlive the writer and stay unchanged until the package is written.
    DocumentWriter(const DocumentModel& model)
        : m_model(model)
    {}

    // Call it once per writer: the output, the relation ids and the drawing numbers carry on from
    // where they stand. The three lists below are complete only after it returns.
    std::string Body();

    std::vector<std::pair<std::string, std::string>> relations; ///< id, XML element
    std::vector<std::pair<std::string, const Picture*>> media;  ///< part name, picture
    std::vector<std::pair<std::string, std::string>> icons;     ///< part name, PNG bytes

private:
    // Writes the markup of the marks that end or start at one position. Body calls it after the
    // text before `at` has been written and before the character at `at`.
    void Events(long at);
    /// Closes and opens the tables, rows and cells between two paragraphs' places.
    void Cells(const TablePlace& from, const TablePlace& to);
    void Text(long from, long to, const CharFormat& format);
    /// An inline picture, or with `floating` a picture anchored beside the text.
    void Drawing(const Picture& picture, const CharFormat& format,
                 const ShapeMark* floating = nullptr);
    void Embedded(const Picture& object, const CharFormat& format);
    std::string HyperlinkOpen(const HyperlinkMark& mark);

    const DocumentModel& m_model;
    std::string m_out;
    // Starts at 10 because WriteDocxPackage gives rId1 to rId4 to the styles, numbering, settings
    // and comments parts.
    int m_nextRelation = 10;
    // Counted up by Drawing and Embedded alike, so that a picture and an object's icon never share
    // a part name: a picture may be image1 and the icon of the object after it image2.
    int m_drawings = 0;
    // True while a w:hyperlink element is open. Such elements are not nested here, and Body closes
    // one that is still open at the paragraph's end.
    bool m_inHyperlink = false;
};

// Splits the address at its first '#': what stands before becomes an external relationship, what
// follows becomes w:anchor. "a.htm#part" gives both, "#part" the anchor alone and no relationship.
// Registers the relation as a side effect, so each call uses up an id.
std::string DocumentWriter::HyperlinkOpen(const HyperlinkMark& mark)
{
    std::string attributes;
    const size_t hash = mark.address.find('#');
    std::string address = mark.address.substr(0, hash);
    if (!address.empty()) {
        if (address[0] == '/')
            address = "file://" + address;
        const std::string id = "rId" + std::to_string(m_nextRelation++);
        relations.emplace_back(
            id, "<Relationship Id=\"" + id
                    + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/hyperlink\" Target=\""
                    + Escape(address) + "\" TargetMode=\"External\"/>");
        attributes += " r:id=\"" + id + "\"";
    }
    if (hash != std::string::npos)
        attributes += " w:anchor=\"" + Escape(mark.address.substr(hash + 1)) + "\"";
    if (!mark.tip.empty())
        attributes += " w:tooltip=\"" + Escape(mark.tip) + "\"";
    return "<w:hyperlink" + attributes + ">";
}

void DocumentWriter::Events(long at)
{
    // What ends here closes before what starts here opens.
    for (size_t i = 0; i < m_model.fields.size(); ++i)
        if (m_model.fields[i].end == at)
            m_out += "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    // The flag is tested because the link may have been closed already at the end of its
    // paragraph; without the test a second closing tag would break the XML.
    for (const HyperlinkMark& mark : m_model.hyperlinks)
        if (mark.end == at && mark.start < at && m_inHyperlink) {
            m_out += "</w:hyperlink>";
            m_inHyperlink = false;
        }
    // The index in the model's list serves as the comment's id. CommentsPart numbers by the same
    // index, so the two must run over the same unchanged list.
    for (size_t i = 0; i < m_model.comments.size(); ++i)
        if (m_model.comments[i].end == at && m_model.comments[i].start < at)
            m_out += "<w:commentRangeEnd w:id=\"" + std::to_string(i)
                     + "\"/><w:r><w:commentReference w:id=\"" + std::to_string(i) + "\"/></w:r>";
    // Empty bookmarks, whose start equals their end, are left to the next loop. Written here,
    // their end would come before their start.
    for (size_t i = 0; i < m_model.bookmarks.size(); ++i)
        if (m_model.bookmarks[i].end == at && m_model.bookmarks[i].start < at)
            m_out += "<w:bookmarkEnd w:id=\"" + std::to_string(i) + "\"/>";
    for (size_t i = 0; i < m_model.bookmarks.size(); ++i) {
        const BookmarkMark& mark = m_model.bookmarks[i];
        if (mark.start != at)
            continue;
        m_out += "<w:bookmarkStart w:id=\"" + std::to_string(i) + "\" w:name=\"" + Escape(mark.name)
                 + "\"/>";
        if (mark.end == at)
            m_out += "<w:bookmarkEnd w:id=\"" + std::to_string(i) + "\"/>";
    }
    for (size_t i = 0; i < m_model.comments.size(); ++i) {
        const CommentMark& mark = m_model.comments[i];
        if (mark.start != at)
            continue;
        m_out += "<w:commentRangeStart w:id=\"" + std::to_string(i) + "\"/>";
        if (mark.end == at)
            m_out += "<w:commentRangeEnd w:id=\"" + std::to_string(i)
                     + "\"/><w:r><w:commentReference w:id=\"" + std::to_string(i) + "\"/></w:r>";
    }
    // A link is not opened on a paragraph mark, where it would have no text before the paragraph
    // closes, nor inside another open link.
    for (const HyperlinkMark& mark : m_model.hyperlinks)
        if (mark.start == at && mark.end > at && !m_inHyperlink && at < m_model.ParagraphEnd(at)) {
            m_out += HyperlinkOpen(mark);
            m_inHyperlink = true;
        }
    // The picture number is checked against the list before it is used; a shape without a picture,
    // at -1, writes nothing.
    for (const ShapeMark& shape : m_model.shapes)
        if (shape.start == at && shape.picture >= 0
            && shape.picture < static_cast<int>(m_model.pictures.size()))
            Drawing(m_model.pictures[static_cast<size_t>(shape.picture)], CharFormat{}, &shape);
    for (const FieldMark& field : m_model.fields) {
        if (field.start != at)
            continue;
        std::string code;
        if (field.kind == FieldMark::kRef)
            code = " REF " + field.target + " \\h ";
        else if (field.kind == FieldMark::kToa || field.kind == FieldMark::kTof)
            code = field.code;
        else
            code = " TOC \\o \"1-" + std::to_string(field.lowerLevel) + "\" \\h \\z \\u ";
        m_out += "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
                 "xml:space=\"preserve\">"
                 + Escape(code)
                 + "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
    }
}

// Registers the picture as a part with its relation and writes the run that shows it. `floating`
// chooses between wp:anchor with offsets and wp:inline; the opening and the closing tag at the end
// depend on the same test and must agree.
void DocumentWriter::Drawing(const Picture& picture, const CharFormat& format,
                             const ShapeMark* floating)
{
    const int number = ++m_drawings;
    const std::string id = "rId" + std::to_string(m_nextRelation++);
    const std::string part = "media/image" + std::to_string(number) + "." + picture.extension;
    // Stores a pointer to the model's picture, not a copy of its bytes. A picture shown at two
    // positions becomes two parts.
    media.emplace_back("word/" + part, &picture);
    relations.emplace_back(id, "<Relationship Id=\"" + id
                                   + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                     "2006/relationships/image\" Target=\""
                                   + part + "\"/>");
    // DrawingML measures in EMU, 12700 to the point, so a picture 72 points wide gets 914400.
    // ReadDocxPackage divides by the same number.
    const std::string cx = std::to_string(std::lround(picture.width * 12700.0));
    const std::string cy = std::to_string(std::lround(picture.height * 12700.0));
    const std::string n = std::to_string(number);
    const std::string name =
        floating && !floating->name.empty() ? Escape(floating->name) : "Picture " + n;
    std::string frame;
    // The height in the stack grows with the drawing's number, so shapes written later lie above
    // earlier ones. The offsets are relative to the column and the paragraph, which is how
    // ShapeMark keeps them.
    if (floating)
        frame =
            "<wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" "
            "simplePos=\"0\" relativeHeight=\""
            + std::to_string(251659264 + number)
            + "\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos "
              "x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>"
            + std::to_string(std::lround(floating->left * 12700.0))
            + "</wp:posOffset></wp:positionH><wp:positionV "
              "relativeFrom=\"paragraph\"><wp:posOffset>"
            + std::to_string(std::lround(floating->top * 12700.0))
            + "</wp:posOffset></wp:positionV><wp:extent cx=\"" + cx + "\" cy=\"" + cy
            + "\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapSquare "
              "wrapText=\"bothSides\"/>";
    else
        frame = "<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"" + cx
                + "\" cy=\"" + cy + "\"/>";
    m_out += "<w:r>" + RunProperties(format) + "<w:drawing>" + frame + "<wp:docPr id=\"" + n
             + "\" name=\"" + name
             + "\"/><a:graphic><a:graphicData "
               "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:"
               "nvPicPr><pic:cNvPr id=\""
             + n + "\" name=\"image" + n + "." + picture.extension
             + "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + id
             + "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off "
               "x=\"0\" y=\"0\"/><a:ext cx=\""
             + cx + "\" cy=\"" + cy
             + "\"/></a:xfrm><a:prstGeom "
               "prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></"
               "a:graphic>"
             + (floating ? "</wp:anchor>" : "</wp:inline>") + "</w:drawing></w:r>";
}

/// The picture an embedded object shows in the text: a speaker for sounds, a film frame for
/// anything else. Drawn, not read from a file, so that every installation has it.
std::string EmbeddedObjectIcon(const Picture& object)
{
    // Draws on a fixed canvas of 64 by 64 pixels; the size shown in the text comes from the object
    // itself, in Embedded.
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 2));
    painter.drawRect(QRectF(1, 1, 62, 62));
    painter.setBrush(QColor(0x33, 0x66, 0x99));
    if (object.classType == "SoundRec") {
        const QPointF speaker[] = {{14, 26}, {24, 26}, {36, 14}, {36, 50}, {24, 38}, {14, 38}};
        painter.drawPolygon(speaker, 6);
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree: each arc starts at -50 degrees and spans
        // 100, so the sound waves open to the right of the speaker.
        painter.drawArc(QRectF(30, 20, 16, 24), -50 * 16, 100 * 16);
        painter.drawArc(QRectF(30, 12, 26, 40), -50 * 16, 100 * 16);
    } else {
        painter.drawRect(QRectF(10, 16, 44, 32));
        painter.setBrush(QColor(0xEE, 0xEE, 0xEE));
        // Five pairs of holes, at x = 14, 23, 32, 41 and 50, along the film frame's upper and
        // lower edges.
        for (int x = 14; x < 54; x += 9) {
            painter.drawRect(QRectF(x, 19, 4, 4));
            painter.drawRect(QRectF(x, 41, 4, 4));
        }
    }
    // Painting has to end before the image is saved, as the painter may still hold the image until
    // then.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Writes an embedded object as two parts with a relation each: the object's bytes and the icon
// that stands for it. VML shows the icon, and the OLEObject element ties the bytes to the shape by
// ShapeID, which must equal the id of v:shape.
void DocumentWriter::Embedded(const Picture& object, const CharFormat& format)
{
    const int number = ++m_drawings;
    const std::string n = std::to_string(number);
    const std::string objectId = "rId" + std::to_string(m_nextRelation++);
    const std::string iconId = "rId" + std::to_string(m_nextRelation++);
    const std::string objectPart = "embeddings/oleObject" + n + ".bin";
    const std::string iconPart = "media/image" + n + ".png";
    // The object's bytes are referred to in the model, while the icon, which exists nowhere else,
    // is kept by the writer itself.
    media.emplace_back("word/" + objectPart, &object);
    icons.emplace_back("word/" + iconPart, EmbeddedObjectIcon(object));
    const std::string relationBase =
        "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    relations.emplace_back(objectId, "<Relationship Id=\"" + objectId + relationBase
                                         + "oleObject\" Target=\"" + objectPart + "\"/>");
    relations.emplace_back(iconId, "<Relationship Id=\"" + iconId + relationBase
                                       + "image\" Target=\"" + iconPart + "\"/>");
    const std::string width = std::to_string(std::lround(object.width));
    const std::string height = std::to_string(std::lround(object.height));
    // The original file name rides on the icon's title, so that the file comes back as it was.
    m_out += "<w:r>" + RunProperties(format)
             + "<w:object xmlns:v=\"urn:schemas-microsoft-com:vml\" "
               "xmlns:o=\"urn:schemas-microsoft-com:office:office\" w:dxaOrig=\""
             + std::to_string(std::lround(object.width * 20)) + "\" w:dyaOrig=\""
             + std::to_string(std::lround(object.height * 20)) + "\"><v:shape id=\"_x0000_i10" + n
             + "\" type=\"#_x0000_t75\" style=\"width:" + width + "pt;height:" + height
             + "pt\" o:ole=\"\"><v:imagedata r:id=\"" + iconId + "\" o:title=\""
             + Escape(object.fileName) + "\"/></v:shape><o:OLEObject Type=\"Embed\" ProgID=\""
             + Escape(object.classType) + "\" ShapeID=\"_x0000_i10" + n
             + "\" DrawAspect=\"Content\" ObjectID=\"_10" + n + "\" r:id=\"" + objectId
             + "\"/></w:object></w:r>";
}

// Writes one run for [from, to), whose cells must share `format` and hold neither pictures nor
// paragraph marks; Body cuts the ranges so. An empty range writes no run, which lets Body flush
// without testing first.
void DocumentWriter::Text(long from, long to, const CharFormat& format)
{
    if (from >= to)
        return;
    m_out += "<w:r>" + RunProperties(format);
    std::u16string pending;
    // Closes the text gathered so far before an element goes between: "a", tab, "b" becomes a w:t,
    // a w:tab and a second w:t in one run. Without xml:space the blanks at the edges of a piece
    // would be lost.
    const auto flush = [this, &pending] {
        if (!pending.empty())
            m_out += "<w:t xml:space=\"preserve\">" + Escape(pending) + "</w:t>";
        pending.clear();
    };
    for (long at = from; at < to; ++at) {
        const char16_t ch = m_model.cells[at].ch;
        if (ch == u'\t' || ch == u'\f' || ch == u'\v') {
            flush();
            m_out += ch == u'\t' ? "<w:tab/>" : ch == u'\f' ? "<w:br w:type=\"page\"/>" : "<w:br/>";
        } else {
            pending.push_back(ch);
        }
    }
    flush();
    m_out += "</w:r>";
}

// Walks the model one paragraph at a time and relies on the last cell being a paragraph mark.
// Within a paragraph, runs are cut where the format changes, where a mark starts or ends and at
// pictures, so that the markup of marks falls between runs.
std::string DocumentWriter::Body()
{
    // The positions at which any mark starts or ends, gathered once, so that the loop over the
    // characters asks a set instead of going through every mark for each character.
    std::set<long> eventAt;
    const auto note = [&eventAt](const Mark& mark) {
        eventAt.insert(mark.start);
        eventAt.insert(mark.end);
    };
    for (const auto& mark : m_model.bookmarks)
        note(mark);
    for (const auto& mark : m_model.comments)
        note(mark);
    for (const auto& mark : m_model.hyperlinks)
        note(mark);
    for (const auto& mark : m_model.fields)
        note(mark);
    for (const auto& shape : m_model.shapes)
        note(shape);

    TablePlace open; // the cells the last paragraph lay in
    for (long start = 0; start < m_model.Length();) {
        const long end = m_model.ParagraphEnd(start);
        const Cell& mark = m_model.cells[end];
        // Table tags go between paragraphs, so the change of place is written before this
        // paragraph opens.
        Cells(open, m_model.PlaceAt(end));
        open = m_model.PlaceAt(end);
        m_out += "<w:p>";
        std::string props;
        if (mark.style != -1)
            props += "<w:pStyle w:val=\"" + StyleId(mark.style) + "\"/>";
        // List n uses numbering n + 1, since number 1 belongs to the headings: list 1 refers to
        // numId 2. WriteDocxPackage defines the numbers by the same rule.
        if (mark.list != 0)
            props += "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\""
                     + std::to_string(mark.list + 1) + "\"/></w:numPr>";
        if (mark.style <= -20 && mark.style >= -28) {
            // A table of contents' line: its page number at the right margin.
            bool dots = false;
            // Any overlap of the paragraph with the field counts, so the first and last lines are
            // included even when the field starts or ends inside them.
            for (const FieldMark& field : m_model.fields)
                if (field.kind == FieldMark::kToc && field.start <= end && start < field.end)
                    dots = field.dots;
            // The tab stop lies at the width of the text, 11906 - 2 * 1417 = 9072 twips.
            props += std::string("<w:tabs><w:tab w:val=\"right\" w:leader=\"")
                     + (dots ? "dot" : "none") + "\" w:pos=\"" + std::to_string(kTextWidthTwips)
                     + "\"/></w:tabs>";
        }
        // A list paragraph without an indent of its own gets 720 twips, which leaves room for the
        // number hanging 360 to the left of the text.
        if (mark.leftIndentTwips > 0 || mark.list != 0)
            props += "<w:ind w:left=\""
                     + std::to_string(mark.leftIndentTwips > 0 ? mark.leftIndentTwips : 720)
                     + "\" w:hanging=\"360\"/>";
        if (!props.empty())
            m_out += "<w:pPr>" + props + "</w:pPr>";
        // Start of the text not yet written. It moves on whenever a run is cut, and past a
        // picture, which is no text.
        long runStart = start;
        for (long at = start; at <= end; ++at) {
            const bool event = eventAt.count(at) > 0;
            const bool picture = at < end && m_model.cells[at].picture >= 0;
            const bool formatChange =
                at < end && at > runStart
                && !(m_model.cells[at].format == m_model.cells[runStart].format);
            // The order is fixed: first the text before this position, then the marks here, then
            // the picture. A bookmark that starts at a picture therefore encloses it. At the
            // paragraph mark the rest of the text is flushed, and marks ending there close inside
            // the paragraph.
            if (at == end || event || picture || formatChange) {
                Text(runStart, at, m_model.cells[runStart].format);
                runStart = at;
            }
            if (event)
                Events(at);
            if (picture) {
                // An embedded object and a picture share one list; the class is what tells them
                // apart.
                const Picture& image = m_model.pictures[m_model.cells[at].picture];
                if (image.classType.empty())
                    Drawing(image, m_model.cells[at].format);
                else
                    Embedded(image, m_model.cells[at].format);
                runStart = at + 1;
            }
        }
        // A w:hyperlink cannot reach beyond its w:p, so a link that is still open has to close
        // before the paragraph does.
        if (m_inHyperlink) {
            m_out += "</w:hyperlink>";
            m_inHyperlink = false;
        }
        m_out += "</w:p>";
        start = end + 1;
    }
    // Going to an empty place closes the tables the last paragraph lay in, before the section
    // properties follow.
    Cells(open, TablePlace{});
    return m_out;
}

// Closes from the innermost level up to the first cell both places share, then opens from the
// outside in. From table 1 row 0 column 1 with nested table 2 to table 1 row 1 column 0: cell, row
// and table 2 close, an empty paragraph is added, cell and row close, then a new row and cell
// open. Table 1 itself stays open.
void DocumentWriter::Cells(const TablePlace& from, const TablePlace& to)
{
    // Table numbers are the document's own, so an equal table at a depth lies in the same cell
    // of the tables around it.
    const auto same = [&](size_t level, bool row, bool column) {
        return level < from.size() && level < to.size() && from[level].table == to[level].table
               && (!row || from[level].row == to[level].row)
               && (!column || from[level].column == to[level].column);
    };
    bool tableClosed = false;
    for (size_t level = from.size(); level-- > 0;) {
        if (same(level, true, true))
            break;
        if (tableClosed)
            m_out += "<w:p/>"; // a cell ends with a paragraph, also after a nested table
        m_out += "</w:tc>";
        // Reset at each level, as only a table closed directly inside the cell calls for the extra
        // paragraph.
        tableClosed = false;
        if (!same(level, true, false))
            m_out += "</w:tr>";
        if (!same(level, false, false)) {
            m_out += "</w:tbl>";
            tableClosed = true;
        }
    }
    for (size_t level = 0; level < to.size(); ++level) {
        if (same(level, true, true))
            continue;
        if (!same(level, false, false))
            m_out += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>"
                     "<w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/>"
                     "<w:bottom w:val=\"single\" w:sz=\"4\"/><w:right w:val=\"single\" w:sz=\"4\"/>"
                     "<w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" "
                     "w:sz=\"4\"/></w:tblBorders></w:tblPr>";
        if (!same(level, true, false))
            m_out += "<w:tr>";
        m_out += "<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr>";
    }
}

// The prefixes that the markup in this writer uses; document, numbering, settings and comments all
// declare the same set on their root elements.
const char kNamespaces[] =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

// The abstract definitions have to come before the w:num elements that refer to them, which is why
// WriteDocxPackage puts this text first.
std::string Numbering()
{
    // 1: the headings' outline numbering; 2: bullets; each list of the text a number of its own.
    std::string levels;
    // Grows by one level per pass: "%1", then "%1.%2", then "%1.%2.%3", so a third-level heading
    // shows the numbers of all levels above it.
    std::string format = "";
    for (int level = 0; level < 9; ++level) {
        format += (level ? "." : "") + std::string("%") + std::to_string(level + 1);
        // Each level is linked to its heading style by id, and the indent widens by 144 twips a
        // level: 432 for the first, 720 for the third.
        levels +=
            "<w:lvl w:ilvl=\"" + std::to_string(level)
            + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:pStyle w:val=\"Heading"
            + std::to_string(level + 1) + "\"/><w:lvlText w:val=\"" + format
            + "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\""
            + std::to_string(432 + level * 144) + "\" w:hanging=\""
            + std::to_string(432 + level * 144) + "\"/></w:pPr></w:lvl>";
    }
    return "<w:abstractNum w:abstractNumId=\"1\"><w:multiLevelType w:val=\"multilevel\"/>" + levels
           + "</w:abstractNum><w:abstractNum w:abstractNumId=\"2\"><w:multiLevelType "
             "w:val=\"singleLevel\"/><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt "
             "w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/><w:lvlJc "
             "w:val=\"left\"/></w:lvl></w:abstractNum>";
}

/// The template's styles with the outline numbering taken off the unlinked heading styles.
std::string Styles(const DocumentParts& parts)
{
    std::string styles = parts.base.styles;
    for (int level = 1; level <= 9; ++level) {
        if (!parts.unnumbered[level])
            continue;
        // The closing quote belongs to the search text, so that the id matches as a whole and not
        // as the start of a longer one.
        const std::string id = "w:styleId=\"Heading" + std::to_string(level) + "\"";
        const size_t at = styles.find(id);
        if (at == std::string::npos)
            continue;
        const size_t end = styles.find("</w:style>", at);
        const size_t numbering = styles.find("<w:numPr>", at);
        // A numbering found behind the end of this style belongs to a later one and must stay.
        if (numbering == std::string::npos || numbering > end)
            continue;
        const size_t numberingEnd = styles.find("</w:numPr>", numbering);
        if (numberingEnd == std::string::npos)
            continue;
        // 10 is the length of the closing tag, which goes together with what it closes.
        styles.erase(numbering, numberingEnd + 10 - numbering);
    }
    return styles;
}

// A property that is not set gives an empty element. The values are escaped on the way in, and the
// time is UTC in ISO form, as the W3CDTF type asks.
std::string CoreProperties(const DocumentParts& parts)
{
    const auto value = [&parts](const char* name) {
        const auto found = parts.properties.find(name);
        return found == parts.properties.end() ? std::string() : Escape(found->second);
    };
    const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<cp:coreProperties "
           "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>"
           + value("Title") + "</dc:title><dc:subject>" + value("Subject")
           + "</dc:subject><dc:creator>" + value("Author") + "</dc:creator><cp:keywords>"
           + value("Keywords") + "</cp:keywords><dc:description>" + value("Comments")
           + "</dc:description><cp:category>" + value("Category")
           + "</cp:category><dcterms:created xsi:type=\"dcterms:W3CDTF\">" + now
           + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now
           + "</dcterms:modified></cp:coreProperties>";
}

std::string AppProperties(const DocumentParts& parts)
{
    const auto value = [&parts](const char* name) {
        const auto found = parts.properties.find(name);
        return found == parts.properties.end() ? std::string() : Escape(found->second);
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Properties "
           "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\"><"
           "Application>"
           + Escape(parts.application) + "</Application><Manager>" + value("Manager")
           + "</Manager><Company>" + value("Company") + "</Company></Properties>";
}

// Writes each comment under its index in the list, the id that Events uses in the text. A line of
// the comment becomes a paragraph.
std::string CommentsPart(const DocumentModel& model)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:comments";
    out += kNamespaces;
    out += ">";
    for (size_t i = 0; i < model.comments.size(); ++i) {
        const CommentMark& comment = model.comments[i];
        out += "<w:comment w:id=\"" + std::to_string(i) + "\" w:author=\"" + Escape(comment.author)
               + "\">";
        std::string text = comment.text;
        size_t from = 0;
        // Runs at least once, so an empty comment still gets a paragraph. "a\r\nb" gives two
        // paragraphs, the pair counting as one break, and "a\r" gives one, since a break at the
        // very end opens no further line.
        do {
            const size_t end = text.find_first_of("\r\n", from);
            out += "<w:p><w:r><w:t xml:space=\"preserve\">"
                   + Escape(text.substr(from, end == std::string::npos ? end : end - from))
                   + "</w:t></w:r></w:p>";
            if (end == std::string::npos)
                break;
            from = end + 1;
            if (text[end] == '\r' && from < text.size() && text[from] == '\n')
                ++from;
        } while (from <= text.size() && from != text.size());
        out += "</w:comment>";
    }
    return out + "</w:comments>";
}

} // namespace

// Finds a picture's size in points from its bytes. False means that no size could be read or that
// it is empty, and `width` and `height` then stay as they were.
bool PictureSize(const std::string& data, float& width, float& height)
{
    // The byte array borrows the string's memory without copying it, so `data` has to stay alive
    // and unchanged while the reader is in use.
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return false;
    // Pixels at 96 to the inch, as the map draws them.
    constexpr double dpiX = 96, dpiY = 96;
    // A picture 96 pixels wide comes out as 72 points.
    width = static_cast<float>(size.width() * 72.0 / dpiX);
    height = static_cast<float>(size.height() * 72.0 / dpiY);
    return true;
}

// Takes the styles from a template package and notes whether its document has a table of contents.
// `parts.styles` may already be filled when the function fails, so its content counts only after
// true.
bool ReadTemplatePackage(const std::string& path, TemplateParts& parts, std::string& error)
{
    HZIP hZip = OpenZip(path.c_str(), nullptr);
    if (!hZip) {
        error = "The template is no package.";
        return false;
    }
    std::string document;
    const bool ok = PackagePart(hZip, "word/styles.xml", parts.styles)
                    && PackagePart(hZip, "word/document.xml", document);
    CloseZip(hZip);
    if (!ok || parts.styles.find("<w:styles") == std::string::npos) {
        error = "The template has no styles.";
        return false;
    }
    // Looks for the field's instruction in the raw XML, with the blanks around it, instead of
    // parsing the document.
    parts.hasTableOfContents = document.find(" TOC ") != std::string::npos;
    return true;
}

// Builds every part in memory and hands them over together at the end. Failure to write is
// reported through `error` by WritePackageParts.
bool WriteDocxPackage(const std::string& path, const DocumentModel& model,
                      const DocumentParts& parts, std::string& error)
{
    DocumentWriter writer(model);
    // Has to come first: the relations, media and icons used further down are filled in while the
    // body is written.
    const std::string body = writer.Body();
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document";
    document += kNamespaces;
    document +=
        "><w:body>" + body + "<w:sectPr><w:pgSz w:w=\"" + std::to_string(kPageWidthTwips)
        + "\" w:h=\"" + std::to_string(kPageHeightTwips) + "\"/><w:pgMar w:top=\""
        + std::to_string(kPageTopTwips) + "\" w:right=\"" + std::to_string(kPageSideTwips)
        + "\" w:bottom=\"" + std::to_string(kPageBottomTwips) + "\" w:left=\""
        + std::to_string(kPageSideTwips)
        + "\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";

    std::string numbering =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:numbering";
    numbering += kNamespaces;
    numbering += ">" + Numbering() + "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>";
    // A set, so that a list gets one definition however many paragraphs it has.
    std::set<int> lists;
    for (const Cell& cell : model.cells)
        if (cell.ch == u'\r' && cell.list != 0)
            lists.insert(cell.list);
    for (int list : lists)
        numbering +=
            "<w:num w:numId=\"" + std::to_string(list + 1)
            + "\"><w:abstractNumId w:val=\"2\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride "
              "w:val=\"1\"/></w:lvlOverride></w:num>";
    numbering += "</w:numbering>";

    std::string relations =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/><Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering\" "
        "Target=\"numbering.xml\"/><Relationship Id=\"rId3\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" "
        "Target=\"settings.xml\"/><Relationship Id=\"rId4\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments\" "
        "Target=\"comments.xml\"/>";
    for (const auto& [id, element] : writer.relations)
        relations += element;
    relations += "</Relationships>";

    const std::string contentTypes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>"
        "<Default Extension=\"gif\" ContentType=\"image/gif\"/>"
        "<Default Extension=\"bmp\" ContentType=\"image/bmp\"/>"
        "<Default Extension=\"bin\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.oleObject\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/"
        ">"
        "<Override PartName=\"/word/numbering.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
        "<Override PartName=\"/word/settings.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
        "<Override PartName=\"/word/comments.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.comments+xml\"/>"
        "<Override PartName=\"/docProps/core.xml\" "
        "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
        "<Override PartName=\"/docProps/app.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
        "</Types>";
    const std::string packageRelations =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
        "core-properties\" Target=\"docProps/core.xml\"/>"
        "<Relationship Id=\"rId3\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";
    // Fields refresh when the document is opened: page numbers are not known here.
    std::string settings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:settings";
    settings += kNamespaces;
    settings += "><w:updateFields w:val=\"true\"/></w:settings>";

    const std::string styles = Styles(parts);
    const std::string comments = CommentsPart(model);
    const std::string core = CoreProperties(parts);
    const std::string app = AppProperties(parts);
    // The entries point to the strings above, to the model's pictures and to the writer's icons.
    // All of these must stay alive and in place until WritePackageParts has returned.
    std::vector<PackagePartRef> order{
        {"[Content_Types].xml", &contentTypes}, {"_rels/.rels", &packageRelations},
        {"word/document.xml", &document},       {"word/_rels/document.xml.rels", &relations},
        {"word/styles.xml", &styles},           {"word/numbering.xml", &numbering},
        {"word/settings.xml", &settings},       {"word/comments.xml", &comments},
        {"docProps/core.xml", &core},           {"docProps/app.xml", &app}};
    for (const auto& [name, pPicture] : writer.media)
        order.emplace_back(name, &pPicture->data);
    for (const auto& [name, icon] : writer.icons)
        order.emplace_back(name, &icon);
    return WritePackageParts(path, order, error);
}

namespace {

/// The looks of the built-in styles in an RTF file, which has no style sheet of ours.
QTextCharFormat RtfStyleFormat(int style)
{
    QTextCharFormat format;
    const int level = HeadingLevel(style);
    if (style == -63) {
        format.setFontPointSize(26);
    } else if (level > 0) {
        format.setFontPointSize(std::max(11, 17 - level));
        format.setFontWeight(QFont::Bold);
    } else {
        format.setFontPointSize(11);
    }
    return format;
}

} // namespace

// Rebuilds the range [from, to) as a QTextDocument, tables included, and lets RtfWriter turn that
// into text. Bounds outside the document are clamped, and a `to` before `from` gives an empty
// range.
std::string RtfText(const DocumentModel& model, long from, long to)
{
    from = std::clamp(from, 0L, model.Length());
    to = std::clamp(to, from, model.Length());
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // The tables the last paragraph lay in, outermost first, with the cell it lay in.
    std::vector<std::pair<TableStep, QTextTable*>> open;
    bool fresh = true;                       // the cursor's block holds no paragraph yet
    std::vector<const HyperlinkMark*> links; // the hyperlinks over the range's text
    for (const HyperlinkMark& link : model.hyperlinks)
        if (link.start < to && link.end > from && !link.address.empty())
            links.push_back(&link);
    // Leaves the tables deeper than `depth`, innermost first. One character past a table's last
    // position lies the block behind it, which holds nothing yet, so the next paragraph goes there
    // without a new block.
    const auto leave = [&](size_t depth) {
        while (open.size() > depth) {
            cursor = open.back().second->lastCursorPosition();
            cursor.movePosition(QTextCursor::NextCharacter);
            open.pop_back();
            fresh = true;
        }
    };
    for (long start = from; start < to;) {
        const long mark = model.ParagraphEnd(start);
        // The range may end inside a paragraph; its text then stops at `to`, while place and style
        // still come from its mark.
        const long end = std::min(mark, to);
        const TablePlace& place = model.PlaceAt(mark);
        for (size_t level = 0; level < place.size(); ++level) {
            const TableStep& step = place[level];
            // The same table at this depth: in the same cell nothing changes, and in another cell
            // the tables nested in the old one are left first. A different table ends those from
            // this depth on, and a new one starts at one cell.
            if (level < open.size() && open[level].first.table == step.table) {
                if (open[level].first.row == step.row && open[level].first.column == step.column)
                    continue;
                leave(level + 1);
            } else {
                leave(level);
                QTextTableFormat format;
                format.setBorder(1);
                format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                format.setCellSpacing(0);
                format.setCellPadding(2);
                open.emplace_back(step, cursor.insertTable(1, 1, format));
            }
            QTextTable* table = open[level].second;
            // The table grows as its cells turn up: a paragraph in row 2 of a table with one row
            // appends two. The final size need not be known beforehand.
            if (table->rows() <= step.row)
                table->appendRows(step.row + 1 - table->rows());
            if (table->columns() <= step.column)
                table->appendColumns(step.column + 1 - table->columns());
            open[level].first = step;
            cursor = table->cellAt(step.row, step.column).firstCursorPosition();
            fresh = true;
        }
        leave(place.size());
        // A fresh document, cell or block behind a table already offers an empty block; a block
        // inserted there would leave a blank paragraph in front.
        if (!fresh)
            cursor.insertBlock();
        fresh = false;
        const int style = model.cells[mark].style;
        for (long at = start; at < end; ++at) {
            const Cell& cell = model.cells[at];
            // Starts from the looks of the paragraph's style, and the cell's own settings then
            // replace what they name. A cell without a size of its own thus keeps the style's.
            QTextCharFormat format = RtfStyleFormat(style);
            if (!cell.format.font.empty())
                format.setFontFamilies({QString::fromStdString(cell.format.font)});
            if (cell.format.halfPoints > 0)
                format.setFontPointSize(cell.format.halfPoints / 2.0);
            if (cell.format.bold)
                format.setFontWeight(QFont::Bold);
            format.setFontItalic(cell.format.italic);
            format.setFontUnderline(cell.format.underline);
            // The colour is stored without an alpha value; this QColor constructor ignores alpha,
            // so the result is opaque.
            if (cell.format.color >= 0)
                format.setForeground(QColor(static_cast<QRgb>(cell.format.color)));
            // Comes after the character's own format, so that a link shows blue and underlined
            // whatever the text had.
            for (const HyperlinkMark* pLink : links)
                if (const HyperlinkMark& link = *pLink; at >= link.start && at < link.end) {
                    format.setAnchor(true);
                    format.setAnchorHref(QString::fromStdString(link.address));
                    if (!link.tip.empty())
                        format.setToolTip(QString::fromStdString(link.tip));
                    format.setFontUnderline(true);
                    format.setForeground(QColor(0, 0, 255));
                }
            if (cell.picture >= 0) {
                const Picture& picture = model.pictures[cell.picture];
                QImage image = QImage::fromData(reinterpret_cast<const uchar*>(picture.data.data()),
                                                static_cast<int>(picture.data.size()));
                // Data that Qt cannot decode as an image leaves nothing in the RTF.
                if (image.isNull())
                    continue;
                const QString name = QString("picture%1").arg(cell.picture);
                doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
                QTextImageFormat imageFormat;
                imageFormat.setName(name);
                // Points to pixels at 96 to the inch, the reverse of PictureSize: 72 points become
                // 96.
                imageFormat.setWidth(picture.width * 96.0 / 72.0);
                imageFormat.setHeight(picture.height * 96.0 / 72.0);
                cursor.insertImage(imageFormat);
                continue;
            }
            // A page break is inserted as a line feed, which QTextCursor turns into a new block.
            cursor.insertText(QString(QChar(cell.ch == u'\f' ? u'\n' : cell.ch)), format);
        }
        start = mark + 1;
    }
    return RtfWriter::Write(doc, 0, -1).toStdString();
}

// QSaveFile writes beside the target and replaces it on commit, so a failure at any of the three
// steps leaves an existing file as it was.
bool WriteRtfFile(const std::string& path, const DocumentModel& model, std::string& error)
{
    const QByteArray rtf = QByteArray::fromStdString(RtfText(model, 0, model.Length()));
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size() || !file.commit()) {
        error = "The file cannot be written.";
        return false;
    }
    return true;
}

// Appends the file's paragraphs to `cells` without inserting them into the model. The model still
// changes: pictures, places and the next list and table numbers go into it, because the cells
// refer to them. They are therefore valid with this model alone. When the file cannot be opened or
// parsed, the model is left untouched.
bool ReadRtfCells(const std::string& path, DocumentModel& model, std::vector<Cell>& cells,
                  std::string& error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "The file cannot be opened.";
        return false;
    }
    QTextDocument doc;
    RtfReader reader;
    if (!reader.Read(file.readAll(), doc, RtfReader::Options{})) {
        error = reader.GetError().toStdString();
        return false;
    }
    // Qt's list and table objects mapped to the model's numbers. A number is handed out when an
    // object is first met, so later blocks of the same list or table find it again.
    std::map<QTextList*, int> lists;
    std::map<QTextTable*, int> tables;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat qformat = fragment.charFormat();
            CharFormat format;
            const QStringList families = qformat.fontFamilies().toStringList();
            if (!families.isEmpty())
                format.font = families.front().toStdString();
            // Half points keep sizes such as 10.5 exact, as 21.
            if (qformat.fontPointSize() > 0)
                format.halfPoints = static_cast<int>(std::lround(qformat.fontPointSize() * 2));
            format.bold = qformat.fontWeight() >= QFont::Bold;
            format.italic = qformat.fontItalic();
            format.underline = qformat.fontUnderline();
            if (qformat.hasProperty(QTextFormat::ForegroundBrush))
                format.color = qformat.foreground().color().rgb() & 0xFFFFFF;
            if (qformat.isImageFormat()) {
                const QTextImageFormat image = qformat.toImageFormat();
                const QVariant resource =
                    doc.resource(QTextDocument::ImageResource, QUrl(image.name()));
                const QImage picture = resource.value<QImage>();
                if (picture.isNull())
                    continue;
                // The picture is encoded anew as PNG whatever its format in the RTF was, so
                // extension and bytes agree.
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                picture.save(&buffer, "PNG");
                Picture stored;
                stored.data.assign(png.constData(), static_cast<size_t>(png.size()));
                stored.extension = "png";
                // A size given in the RTF wins over the picture's own; either counts pixels at 96
                // to the inch and is turned into points, 96 giving 72.
                const double width = image.width() > 0 ? image.width() : picture.width();
                const double height = image.height() > 0 ? image.height() : picture.height();
                stored.width = static_cast<float>(width * 72.0 / 96.0);
                stored.height = static_cast<float>(height * 72.0 / 96.0);
                Cell cell;
                cell.ch = u'\uFFFC';
                cell.format = format;
                cell.picture = static_cast<int>(model.pictures.size());
                model.pictures.push_back(std::move(stored));
                cells.push_back(cell);
                continue;
            }
            const QString text = fragment.text();
            for (QChar ch : text) {
                // In the model this character stands for a picture and carries its number; one
                // without a picture would refer to nothing.
                if (ch == QChar::ObjectReplacementCharacter)
                    continue;
                Cell cell;
                cell.ch = ch == QChar::LineSeparator ? u'\v' : ch.unicode();
                cell.format = format;
                cells.push_back(cell);
            }
        }
        // The mark that closes the block. Style -1 makes DocumentWriter::Body write no paragraph
        // style for it.
        Cell mark;
        mark.style = -1;
        if (QTextList* pList = block.textList()) {
            // The number is used up only when the list is new; for a known list emplace changes
            // nothing and returns the number it already has.
            auto [found, added] = lists.emplace(pList, model.nextList);
            if (added)
                ++model.nextList;
            mark.list = found->second;
        }
        // A paragraph of a table keeps its cells, each table numbered as the document's.
        TablePlace place;
        // Climbs from the innermost frame to the root and puts each table in front, which leaves
        // the outermost first as TablePlace requires.
        for (QTextFrame* f = doc.frameAt(block.position()); f; f = f->parentFrame())
            if (auto* pTable = qobject_cast<QTextTable*>(f)) {
                auto [found, added] = tables.emplace(pTable, model.nextTable);
                if (added)
                    ++model.nextTable;
                const QTextTableCell cell = pTable->cellAt(block.position());
                place.insert(place.begin(), TableStep{found->second, cell.row(), cell.column()});
            }
        mark.table = place.empty() ? 0 : place.front().table;
        mark.place = model.Place(place);
        cells.push_back(mark);
    }
    return true;
}

} // namespace platform::office::word

namespace platform::office::word {

namespace {

/// The relationships of a part: id to target.
std::map<std::string, std::string> DocxRelationships(const std::string& xml)
{
    std::map<std::string, std::string> targets;
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Relationship"))
            targets[reader.attributes().value("Id").toString().toStdString()] =
                reader.attributes().value("Target").toString().toStdString();
    }
    return targets;
}

/// Paragraph style ids of a styles part mapped to built-in style numbers, by the styles' names.
std::map<std::string, int> DocxStyleNumbers(const std::string& xml)
{
    std::map<std::string, int> numbers;
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    std::string id;
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("style")) {
            id = reader.attributes().value("w:styleId").toString().toStdString();
            // The id itself serves when the name is no built-in one ("Heading1").
            std::string spaced = id;
            // Puts a blank before the last digit, so that "Heading1" is looked up as "Heading 1".
            if (spaced.size() > 1 && std::isdigit(static_cast<unsigned char>(spaced.back())))
                spaced.insert(spaced.size() - 1, " ");
            if (const int number = StyleByName(spaced))
                numbers[id] = number;
        } else if (reader.name() == QLatin1String("name") && !id.empty()) {
            // The name comes after the id within a style, so a built-in name overrides what the id
            // suggested.
            if (const int number =
                    StyleByName(reader.attributes().value("w:val").toString().toStdString()))
                numbers[id] = number;
        }
    }
    return numbers;
}

/// The text of every comment, its paragraphs joined by carriage returns.
std::map<std::string, CommentMark> DocxComments(const std::string& xml)
{
    std::map<std::string, CommentMark> comments;
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    std::string id;
    bool firstParagraph = true;
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("comment")) {
            id = reader.attributes().value("w:id").toString().toStdString();
            comments[id].author = reader.attributes().value("w:author").toString().toStdString();
            firstParagraph = true;
        } else if (reader.name() == QLatin1String("p") && !id.empty()) {
            if (!firstParagraph)
                comments[id].text += "\r";
            firstParagraph = false;
        } else if (reader.name() == QLatin1String("t") && !id.empty()) {
            comments[id].text += reader.readElementText().toStdString();
        }
    }
    return comments;
}

} // namespace

// Parses document.xml in one pass and keeps open marks aside until their end is read. `model` and
// `parts` are assigned only at the very end, so a failure leaves both as they were. `error` must
// be empty on entry, since the check after the loop takes any text in it for a failure.
bool ReadDocxPackage(const std::string& path, DocumentModel& model, DocumentParts& parts,
                     std::string& error)
{
    HZIP hZip = OpenZip(path.c_str(), nullptr);
    if (!hZip) {
        error = "The file is no word-processor document.";
        return false;
    }
    std::string document, styles, rels, commentsPart, numbering;
    const bool hasDocument = PackagePart(hZip, "word/document.xml", document);
    // These parts may be missing, so the results are not tested: without them the maps are empty
    // and the text is read without styles, links or comments.
    PackagePart(hZip, "word/styles.xml", styles);
    PackagePart(hZip, "word/_rels/document.xml.rels", rels);
    PackagePart(hZip, "word/comments.xml", commentsPart);
    PackagePart(hZip, "word/numbering.xml", numbering);
    if (!hasDocument) {
        CloseZip(hZip);
        error = "The package holds no document.";
        return false;
    }
    const std::map<std::string, std::string> targets = DocxRelationships(rels);
    const std::map<std::string, int> styleNumbers = DocxStyleNumbers(styles);
    std::map<std::string, CommentMark> comments = DocxComments(commentsPart);

    DocumentModel read;
    // The imported text has to start at position 0, as every mark below is counted in cells of
    // this model.
    read.cells.clear();
    // Open ranges are found by id and not kept as a stack, since bookmarks and comments may
    // overlap without being nested.
    std::map<std::string, BookmarkMark> openBookmarks;
    std::map<std::string, long> openComments;
    // A field whose end has not been read yet. Fields nest, so they are kept on a stack, and
    // instructions go to the innermost. `resultStart` stays -1 until the separator.
    struct OpenField
    {
        std::string code;
        long resultStart = -1;
        bool simple = false;
    };
    std::vector<OpenField> fields;
    std::vector<HyperlinkMark> links;
    int paragraphStyle = -1;
    bool inParagraph = false;
    // An embedded object being read: its icon's size and title come before the object itself.
    std::optional<Picture> object;
    TablePlace place; // the cells being read, outermost table first
    // A drawing anchored beside the text: its offsets and name come before its picture.
    std::optional<ShapeMark> floating;
    char offsetAxis = 0; // 'h' or 'v' inside the anchor's position
    // The position of the next cell: where a mark starts when its opening is read, and the
    // exclusive end when its closing is read.
    const auto position = [&read] { return static_cast<long>(read.cells.size()); };
    // The character format keeps its defaults, which stand for the look of the paragraph's style.
    const auto add = [&read, &paragraphStyle](char16_t ch) {
        Cell cell;
        cell.ch = ch;
        cell.style = paragraphStyle;
        read.cells.push_back(cell);
    };
    // Turns a finished field into a mark over its result, chosen by the first word of the
    // instruction. Without a separator the result is empty and lies at the current position.
    // Fields of other kinds leave no mark, and their result stays as plain text.
    const auto closeField = [&read, &position](const OpenField& open) {
        std::istringstream words(open.code);
        std::string kind, target;
        words >> kind >> target;
        FieldMark field;
        field.start = open.resultStart >= 0 ? open.resultStart : position();
        field.end = position();
        if (kind == "HYPERLINK") {
            // A hyperlink written as a field: its result is the link's text.
            HyperlinkMark link;
            link.start = field.start;
            link.end = field.end;
            // 9 skips the word itself. From HYPERLINK "a.htm" \o "Tip" the address is the text
            // between the first quotes, a.htm; an address without quotes runs to the next blank.
            // The tip starts 4 characters after \o, past the switch, the blank and the quote.
            const std::string data = open.code.substr(open.code.find("HYPERLINK") + 9);
            const size_t first = data.find_first_not_of(' ');
            if (first != std::string::npos && data[first] == '"')
                link.address = data.substr(first + 1, data.find('"', first + 1) - first - 1);
            else if (first != std::string::npos)
                link.address = data.substr(first, data.find(' ', first) - first);
            if (const size_t tip = data.find("\\o \""); tip != std::string::npos)
                link.tip = data.substr(tip + 4, data.find('"', tip + 4) - tip - 4);
            if (link.end > link.start && !link.address.empty())
                read.hyperlinks.push_back(link);
            return;
        }
        if (kind == "REF") {
            field.kind = FieldMark::kRef;
            field.target = target;
        } else if (kind == "TOA") {
            // Tables of authorities and figures keep their instruction as read, because Events
            // writes it back unchanged.
            field.kind = FieldMark::kToa;
            field.code = open.code;
        } else if (kind == "TOC" && open.code.find("\\c") != std::string::npos) {
            field.kind = FieldMark::kTof;
            field.code = open.code;
        } else if (kind == "TOC") {
            field.kind = FieldMark::kToc;
        } else {
            return;
        }
        read.fields.push_back(field);
    };

    QXmlStreamReader reader(QByteArray::fromStdString(document));
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        const QStringView name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        const auto attribute = [&attributes](const char* key) {
            return attributes.value(QLatin1String(key)).toString().toStdString();
        };
        if (reader.isEndElement()) {
            if (name == QLatin1String("p") && inParagraph) {
                // The mark is added when the paragraph ends, so marks that close inside it end at
                // the mark's position or before.
                add(u'\r');
                read.cells.back().style = paragraphStyle;
                read.cells.back().table = place.empty() ? 0 : place.front().table;
                // Equal places share one number in the model, so the cell stores an index and not
                // the whole path.
                read.cells.back().place = read.Place(place);
                inParagraph = false;
            } else if (name == QLatin1String("tbl") && !place.empty()) {
                place.pop_back();
            } else if (name == QLatin1String("hyperlink") && !links.empty()) {
                links.back().end = position();
                // A link without text is dropped, as there is nothing to lay it over.
                if (links.back().end > links.back().start)
                    read.hyperlinks.push_back(links.back());
                links.pop_back();
            } else if (name == QLatin1String("fldSimple") && !fields.empty()) {
                closeField(fields.back());
                fields.pop_back();
            } else if (name == QLatin1String("object")) {
                object.reset();
            } else if (name == QLatin1String("anchor")) {
                floating.reset();
            } else if (name == QLatin1String("positionH") || name == QLatin1String("positionV")) {
                offsetAxis = 0;
            }
            continue;
        }
        if (!reader.isStartElement())
            continue;
        if (name == QLatin1String("tbl")) {
            // Row and column start at -1, because each w:tr and w:tc counts up before its
            // paragraphs are read: the first cell is row 0, column 0, and a new row sets the
            // column back.
            place.push_back(TableStep{read.nextTable++, -1, -1});
        } else if (name == QLatin1String("tr") && !place.empty()) {
            ++place.back().row;
            place.back().column = -1;
        } else if (name == QLatin1String("tc") && !place.empty()) {
            ++place.back().column;
        } else if (name == QLatin1String("p")) {
            inParagraph = true;
            paragraphStyle = -1;
        } else if (name == QLatin1String("pStyle")) {
            const auto found = styleNumbers.find(attribute("w:val"));
            paragraphStyle = found != styleNumbers.end() ? found->second : -1;
        } else if (name == QLatin1String("t")) {
            for (char16_t ch : reader.readElementText().toStdU16String())
                add(ch);
        } else if (name == QLatin1String("tab")) {
            // A tab stop of the paragraph's properties has a position; a tab in the text none.
            if (inParagraph && attribute("w:pos").empty())
                add(u'\t');
        } else if (name == QLatin1String("br") || name == QLatin1String("cr")) {
            // Page breaks become '\f' and all others '\v', the characters that
            // DocumentWriter::Text turns back into breaks.
            add(attribute("w:type") == "page" ? u'\f' : u'\v');
        } else if (name == QLatin1String("bookmarkStart")) {
            BookmarkMark mark;
            mark.name = attribute("w:name");
            mark.start = position();
            openBookmarks[attribute("w:id")] = mark;
        } else if (name == QLatin1String("bookmarkEnd")) {
            const auto open = openBookmarks.find(attribute("w:id"));
            if (open == openBookmarks.end())
                continue;
            // A bookmark reaches the model only here, so one that never closes is left out.
            open->second.end = position();
            // The word processor's own hidden marks ("_Toc…", "_GoBack") are none of ours.
            if (!open->second.name.empty() && open->second.name[0] != '_')
                read.bookmarks.push_back(open->second);
            openBookmarks.erase(open);
        } else if (name == QLatin1String("commentRangeStart")) {
            openComments[attribute("w:id")] = position();
        } else if (name == QLatin1String("commentRangeEnd")) {
            const std::string id = attribute("w:id");
            const auto open = openComments.find(id);
            const auto text = comments.find(id);
            // A range needs both its start and its text from the comments part; otherwise it
            // leaves no mark.
            if (open == openComments.end() || text == comments.end())
                continue;
            CommentMark mark = text->second;
            mark.start = open->second;
            mark.end = position();
            read.comments.push_back(mark);
            openComments.erase(open);
        } else if (name == QLatin1String("hyperlink")) {
            HyperlinkMark mark;
            mark.start = position();
            const auto target = targets.find(attribute("r:id"));
            mark.address = target != targets.end() ? target->second : std::string();
            mark.tip = attribute("w:tooltip");
            links.push_back(mark);
        } else if (name == QLatin1String("fldSimple")) {
            fields.push_back(OpenField{attribute("w:instr"), position(), true});
        } else if (name == QLatin1String("fldChar")) {
            const std::string type = attribute("w:fldCharType");
            if (type == "begin") {
                fields.push_back(OpenField{});
            } else if (type == "separate" && !fields.empty()) {
                // The result starts after the separator; what was read before it is the
                // instruction and makes no cells.
                fields.back().resultStart = position();
            } else if (type == "end" && !fields.empty()) {
                closeField(fields.back());
                fields.pop_back();
            }
        } else if (name == QLatin1String("instrText") && !fields.empty()) {
            // An instruction may be split over several runs, so the pieces are joined until the
            // field closes.
            fields.back().code += reader.readElementText().toStdString();
        } else if (name == QLatin1String("object") && inParagraph) {
            object.emplace();
            // Twips to points: 1440 gives 72.
            object->width = attributes.value("w:dxaOrig").toFloat() / 20.0f;
            object->height = attributes.value("w:dyaOrig").toFloat() / 20.0f;
        } else if (name == QLatin1String("imagedata") && object) {
            // Embedded writes the original file name as the icon's title, and here it comes back.
            object->fileName = attribute("o:title");
        } else if (name == QLatin1String("OLEObject") && object && object->classType.empty()) {
            const auto target = targets.find(attribute("r:id"));
            std::string data;
            // Linked objects and those whose bytes are not in the package add nothing to the text.
            // Targets are relative to the word folder, so "embeddings/oleObject1.bin" is read from
            // "word/embeddings/oleObject1.bin".
            if (attribute("Type") != "Embed" || target == targets.end()
                || !PackagePart(hZip, ("word/" + target->second).c_str(), data))
                continue;
            object->data = std::move(data);
            object->classType = attribute("ProgID");
            object->extension = "bin";
            // An entry without a class counts as a picture elsewhere, so an object that names none
            // is not stored.
            if (object->classType.empty())
                continue;
            read.pictures.push_back(std::move(*object));
            object.reset();
            Cell cell;
            cell.ch = u'\uFFFC';
            cell.style = paragraphStyle;
            cell.picture = static_cast<int>(read.pictures.size()) - 1;
            read.cells.push_back(cell);
        } else if (name == QLatin1String("anchor") && inParagraph) {
            floating.emplace();
        } else if ((name == QLatin1String("positionH") || name == QLatin1String("positionV"))
                   && floating) {
            offsetAxis = name == QLatin1String("positionH") ? 'h' : 'v';
        } else if (name == QLatin1String("posOffset") && floating && offsetAxis != 0) {
            // EMU to points: 457200 gives 36. The text may also read as infinity or NaN, which
            // would spoil later arithmetic, so such an offset becomes 0.
            const float points = reader.readElementText().toFloat() / 12700.0f;
            (offsetAxis == 'h' ? floating->left : floating->top) =
                std::isfinite(points) ? points : 0;
        } else if (name == QLatin1String("docPr") && floating) {
            floating->name = attribute("name");
        } else if (name == QLatin1String("extent") && inParagraph) {
            // The size of the drawing that follows.
            Picture picture;
            picture.width = attributes.value("cx").toFloat() / 12700.0f;
            picture.height = attributes.value("cy").toFloat() / 12700.0f;
            read.pictures.push_back(picture);
        } else if (name == QLatin1String("blip") && !read.pictures.empty()) {
            const auto target = targets.find(attribute("r:embed"));
            Picture& picture = read.pictures.back();
            // Data already present means that this drawing has its picture, so a further blip does
            // not replace it.
            if (target == targets.end() || !picture.data.empty())
                continue;
            std::string data;
            if (!PackagePart(hZip, ("word/" + target->second).c_str(), data))
                continue;
            picture.data = std::move(data);
            const size_t dot = target->second.find_last_of('.');
            picture.extension = dot == std::string::npos ? "png" : target->second.substr(dot + 1);
            // A floating picture adds no cell. Its shape is anchored to the position of the next
            // character, and Events writes it just before that character. The id is taken only
            // now, when the picture is known to be there.
            if (floating) {
                floating->start = floating->end = position();
                floating->id = read.nextShape++;
                floating->picture = static_cast<int>(read.pictures.size()) - 1;
                read.shapes.push_back(*floating);
                floating.reset();
                continue;
            }
            Cell cell;
            cell.ch = u'\uFFFC';
            cell.style = paragraphStyle;
            cell.picture = static_cast<int>(read.pictures.size()) - 1;
            read.cells.push_back(cell);
        }
        // Limits memory for documents that unpack to very much text. The loop is left with a
        // break, not a return, so that the package is still closed.
        if (read.cells.size() > 20'000'000) {
            error = "The document is too large.";
            break;
        }
    }
    // The package stays open until here because pictures and objects are read from it during
    // parsing.
    CloseZip(hZip);
    if (reader.hasError()) {
        error = "The document's text is damaged: " + reader.errorString().toStdString();
        return false;
    }
    if (!error.empty())
        return false;
    // The rest of the code relies on the last cell being a paragraph mark. An empty document
    // therefore becomes one empty paragraph; a default Cell is such a mark.
    if (read.cells.empty() || read.cells.back().ch != u'\r')
        read.cells.push_back(Cell{});
    model = std::move(read);
    parts.base.styles = styles;
    parts.base.numbering = numbering;
    return true;
}

} // namespace platform::office::word
