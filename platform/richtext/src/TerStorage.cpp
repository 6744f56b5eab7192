/*
 * Turns a QTextDocument into bytes and back, as a length-prefixed native format or as HTML. Both
 * writers walk the blocks and fragments for image formats, fetch the picture data from the
 * document's resources by name and encode it as PNG. The native reader parses its whole input
 * before it fills the document, then puts back resources and custom properties, which the HTML
 * part does not carry. The resource name in an image format is the link between the text and a
 * picture's data, so it must be the same in both.
 */
#include "TerStorage.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <QVariant>

#include <vector>

namespace platform::richtext {
namespace terstorage {

constexpr char kMagic[] = "NdTer ";

struct Picture
{
    QString name;
    QString file;
    QString link;
    QByteArray png;
};

// A resource may be held as an image, a pixmap or the encoded bytes of a picture file. Anything
// else, including a missing resource, gives a null image, which Png turns into an empty array.
QImage ImageOf(const QVariant& resource)
{
    if (resource.canConvert<QImage>())
        return resource.value<QImage>();
    if (resource.canConvert<QPixmap>())
        return resource.value<QPixmap>().toImage();
    if (resource.typeId() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    return {};
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.isNull())
        image.save(&buffer, "PNG");
    return bytes;
}

/// Every picture of the document once, in the order of the text.
std::vector<Picture> Pictures(const QTextDocument& doc)
{
    std::vector<Picture> pictures;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QTextImageFormat image = f.toImageFormat();
            const QString name = image.name();
            bool known = false;
            // Pictures are told apart by resource name alone, so when a name occurs several times
            // the file and link of its first occurrence are the ones stored.
            for (const Picture& p : pictures)
                known = known || p.name == name;
            if (known)
                continue;
            Picture p;
            p.name = name;
            p.file = image.stringProperty(kTerPictureFile);
            p.link = image.stringProperty(kTerPictureLink);
            p.png = Png(ImageOf(doc.resource(QTextDocument::ImageResource, QUrl(name))));
            pictures.push_back(std::move(p));
        }
    return pictures;
}

// The length counts bytes, not characters, so a part may itself hold newlines or binary data. An
// empty part is written as "0\n\n".
void AppendPart(QByteArray& out, const QByteArray& part)
{
    out += QByteArray::number(part.size());
    out += '\n';
    out += part;
    out += '\n';
}

/// Reads "<length>\n<bytes>\n" at pos; false when damaged.
bool ReadPart(const QByteArray& in, qsizetype& pos, QByteArray& part)
{
    const qsizetype eol = in.indexOf('\n', pos);
    // The length must have 1 to 12 characters; the bound keeps a damaged length from being
    // searched for or parsed at any size.
    if (eol < 0 || eol == pos || eol - pos > 12)
        return false;
    bool ok = false;
    const qlonglong n = in.mid(pos, eol - pos).toLongLong(&ok);
    // Leaves room for the part and its closing newline. For "3\nabc\n" the size is 6 and eol is 1,
    // so n may be at most 6 - 1 - 2 = 3, and in[pos] below stays inside the array.
    if (!ok || n < 0 || n > in.size() - eol - 2)
        return false;
    part = in.mid(eol + 1, static_cast<qsizetype>(n));
    pos = eol + 1 + static_cast<qsizetype>(n);
    if (in[pos] != '\n')
        return false;
    ++pos;
    return true;
}

struct ImageFragment
{
    int position;
    int length;
    QTextImageFormat format;
};

/// The pictures' fragments, gathered first: changing formats while walking them would move them.
std::vector<ImageFragment> ImageFragments(const QTextDocument& doc)
{
    std::vector<ImageFragment> images;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                images.push_back({fragment.position(), fragment.length(),
                                  fragment.charFormat().toImageFormat()});
        }
    return images;
}

// Replaces the whole character format rather than merging into it, so f has to start as a copy of
// the fragment's own format. The text keeps its length, so positions gathered earlier stay valid
// from one call to the next.
void SetFormat(QTextDocument& doc, const ImageFragment& image, const QTextImageFormat& f)
{
    QTextCursor c(&doc);
    c.setPosition(image.position);
    c.setPosition(image.position + image.length, QTextCursor::KeepAnchor);
    c.setCharFormat(f);
}

/// Gives each image format named name the picture's file and link.
void SetPictureProperties(QTextDocument& doc, const Picture& p)
{
    if (p.file.isEmpty() && p.link.isEmpty())
        return;
    for (const ImageFragment& image : ImageFragments(doc)) {
        // A picture is stored once but may stand in several places, so the walk goes on after the
        // first match.
        if (image.format.name() != p.name)
            continue;
        QTextImageFormat f = image.format;
        if (!p.file.isEmpty())
            f.setProperty(kTerPictureFile, p.file);
        if (!p.link.isEmpty())
            f.setProperty(kTerPictureLink, p.link);
        SetFormat(doc, image, f);
    }
}

} // namespace terstorage

using namespace terstorage;

bool TerStorage::IsNative(const QByteArray& bytes)
{
    return bytes.startsWith(kMagic);
}

QByteArray TerStorage::Write(const QTextDocument& doc)
{
    // The array is built up to the terminating zero of kMagic, so the version digits follow the
    // space directly: "NdTer 1\n".
    QByteArray out(kMagic);
    out += QByteArray::number(kVersion);
    out += '\n';
    AppendPart(out, doc.toHtml().toUtf8());
    for (const Picture& p : Pictures(doc)) {
        // The marker tells Read that four more parts follow; their order of name, file, link and
        // PNG must match the order in which Read takes them.
        out += "pict\n";
        AppendPart(out, p.name.toUtf8());
        AppendPart(out, p.file.toUtf8());
        AppendPart(out, p.link.toUtf8());
        AppendPart(out, p.png);
    }
    out += "end\n";
    return out;
}

bool TerStorage::Read(const QByteArray& bytes, QTextDocument& doc)
{
    doc.clear();
    if (!IsNative(bytes))
        return false;
    // sizeof counts the terminating zero, hence the 1 taken off: the version starts at offset 6.
    qsizetype pos = static_cast<qsizetype>(sizeof(kMagic) - 1);
    const qsizetype eol = bytes.indexOf('\n', pos);
    bool ok = false;
    // The version may have 1 to 7 characters. With no newline or a longer field the conversion is
    // not run, ok stays false and the input is refused.
    const int version = eol > pos && eol - pos < 8 ? bytes.mid(pos, eol - pos).toInt(&ok) : 0;
    if (!ok || version < 1 || version > kVersion)
        return false;
    pos = eol + 1;
    QByteArray html;
    if (!ReadPart(bytes, pos, html))
        return false;
    std::vector<Picture> pictures;
    while (bytes.mid(pos, 5) == "pict\n") {
        pos += 5;
        QByteArray name, file, link;
        Picture p;
        if (!ReadPart(bytes, pos, name) || !ReadPart(bytes, pos, file)
            || !ReadPart(bytes, pos, link) || !ReadPart(bytes, pos, p.png))
            return false;
        p.name = QString::fromUtf8(name);
        p.file = QString::fromUtf8(file);
        p.link = QString::fromUtf8(link);
        pictures.push_back(std::move(p));
    }
    // What remains must be exactly the end marker, so both truncated input and trailing bytes are
    // refused before the document is touched again.
    if (bytes.mid(pos) != "end\n")
        return false;
    doc.setHtml(QString::fromUtf8(html));
    // Resources go in after the HTML: setting it clears them.
    for (const Picture& p : pictures) {
        doc.addResource(QTextDocument::ImageResource, QUrl(p.name), QImage::fromData(p.png));
        SetPictureProperties(doc, p);
    }
    return true;
}

QByteArray TerStorage::WriteHtml(const QTextDocument& doc)
{
    // The pictures where the text holds them, one per <img> the document writes.
    std::vector<QTextImageFormat> held;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // Neighbouring pictures with equal formats share one fragment, so a fragment of length
            // 2 has to add two entries to stay in step with the <img> tags.
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat())
                held.insert(held.end(), static_cast<size_t>(f.length()),
                            f.charFormat().toImageFormat());
        }
    // A picture bound to a file is referred to by it, as a web page refers to its pictures; any
    // other goes inline.
    const QString html = doc.toHtml();
    // Text typed by the user cannot match, since toHtml escapes its angle brackets. The group
    // captures just the address between the quotes.
    static const QRegularExpression kSource(QStringLiteral("<img src=\"([^\"]*)\""));
    QString out;
    qsizetype done = 0;
    size_t index = 0;
    for (auto it = kSource.globalMatch(html); it.hasNext() && index < held.size(); ++index) {
        const QRegularExpressionMatch match = it.next();
        const QTextImageFormat& image = held[index];
        const QString file = image.stringProperty(kTerPictureFile);
        // Copies what lies between the previous address and this one. In <img src="a"> the address
        // starts at 10 and ends at 11, so ten characters are copied, the address is replaced and
        // copying resumes at the closing quote.
        out += html.mid(done, match.capturedStart(1) - done);
        if (!file.isEmpty())
            out += file.toHtmlEscaped();
        else
            out += QStringLiteral("data:image/png;base64,")
                   + QString::fromLatin1(
                       Png(ImageOf(doc.resource(QTextDocument::ImageResource, QUrl(image.name()))))
                           .toBase64());
        done = match.capturedEnd(1);
    }
    // Adds the rest after the last replaced address, or the whole HTML when there was no picture.
    out += html.mid(done);
    return out.toUtf8();
}

bool TerStorage::ReadHtml(const QByteArray& html, QTextDocument& doc)
{
    doc.clear();
    const QString text = QString::fromUtf8(html);
    // Plain text is refused here, after the clear above, so doc is then empty.
    if (!text.contains(QLatin1Char('<')))
        return false;
    doc.setHtml(text);
    // Pictures given inline become the document's own, as inserted ones are.
    int n = 0;
    for (const ImageFragment& image : ImageFragments(doc)) {
        const QString data = image.format.name();
        if (!data.startsWith(QLatin1String("data:")))
            continue;
        const qsizetype comma = data.indexOf(QLatin1Char(','));
        // Only base64 data is decoded: in "data:image/png;base64,AAAA" the part before the comma
        // ends with ";base64". Any other data address gives no bytes and so a null image, but is
        // still renamed.
        const QByteArray bytes = comma < 0 || !data.left(comma).endsWith(QLatin1String(";base64"))
                                     ? QByteArray()
                                     : QByteArray::fromBase64(data.mid(comma + 1).toLatin1());
        // The counter rises for converted pictures only, giving terpict:html1, terpict:html2 and
        // so on. The short name replaces the data address in the format, so the HTML part of a
        // later Write does not repeat the picture's data.
        const QString name = QStringLiteral("%1:html%2").arg(TerPictureScheme()).arg(++n);
        doc.addResource(QTextDocument::ImageResource, QUrl(name), QImage::fromData(bytes));
        QTextImageFormat f = image.format;
        f.setName(name);
        SetFormat(doc, image, f);
    }
    return true;
}

} // namespace platform::richtext
