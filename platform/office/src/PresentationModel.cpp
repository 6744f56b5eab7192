/*
 * Holds a presentation in memory and does the work on it that needs no file: editing text with its
 * link spans, making slides and shapes, finding slides, and drawing through Qt. Text edits go
 * through TextBody, which keeps the links in step with the text; FitText then estimates a height
 * from the same paragraph spans. Slides are owned by shared pointers in PresentationModel, which
 * also hands out their ids; lookups work by id, by position or by an "id,index,title" string.
 * RenderSlide fills in the background and draws shape after shape through RenderShape, the later
 * ones covering the earlier.
 */
#include "PresentationModel.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextOption>

#include <platform/Text.h>
#include <winapi/internal/Gdi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::office::ppt {

namespace {

// Red sits in the lowest byte, so the bytes are taken from the bottom up: 0xCCFFFF gives red 255,
// green 255, blue 204.
QColor PptColor(long bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// Placeholder 1 is centred and placeholder 2 has bullets by default; other kinds are left aligned
// without bullets. The frame is in points.
ShapePtr PptPlaceholder(int id, const char* name, int placeholder, float left, float top,
                        float width, float height, float fontSize)
{
    auto pShape = std::make_shared<ShapeModel>();
    pShape->id = id;
    pShape->name = name;
    pShape->type = 14;
    pShape->placeholder = placeholder;
    pShape->left = left;
    pShape->top = top;
    pShape->width = width;
    pShape->height = height;
    pShape->hasText = true;
    pShape->fontSize = fontSize;
    pShape->bulletsByDefault = placeholder == 2;
    pShape->alignment = placeholder == 1 ? 2 : 1;
    return pShape;
}

} // namespace

void TextBody::Replace(long start, long length, const std::u16string& with)
{
    const long size = static_cast<long>(text.size());
    // The range is clamped to the text first, and end and delta below use the clamped values. A
    // start of 10 in a text of 4 becomes 4 with length 0, so the new text is appended.
    start = std::clamp(start, 0L, size);
    length = std::clamp(length, 0L, size - start);
    text.replace(static_cast<size_t>(start), static_cast<size_t>(length), with);
    const long end = start + length;
    const long delta = static_cast<long>(with.size()) - length;
    std::vector<TextLink> kept;
    for (TextLink link : links) {
        const long linkEnd = link.start + link.length;
        // A link that ends exactly where the change starts is left as it is, so text inserted
        // right behind a link does not become part of it.
        if (linkEnd <= start) {
            kept.push_back(link);
        } else if (link.start >= end) {
            // Links at or behind the end of the range move by the change in length. Text inserted
            // exactly at a link's first character therefore pushes the link right.
            link.start += delta;
            kept.push_back(link);
        } else {
            // Cut to what the replacement left of it.
            const long before = std::max(0L, start - link.start);
            const long after = std::max(0L, linkEnd - end);
            link.start = std::min(link.start, start);
            link.length = before + after;
            if (link.length > 0)
                kept.push_back(link);
        }
    }
    links = std::move(kept);
}

// Older links are cut around the new span, not dropped whole. With a link on [0, 10), setting [3,
// 7) leaves pieces of 3 units at 0 and at 7 with the old action and puts the new one between them.
// An empty action just clears the span.
void TextBody::SetLink(long start, long length, const ClickAction& action)
{
    const long end = start + length;
    std::vector<TextLink> kept;
    for (const TextLink& link : links) {
        const long linkEnd = link.start + link.length;
        if (linkEnd <= start || link.start >= end) {
            kept.push_back(link);
            continue;
        }
        if (link.start < start)
            kept.push_back({link.start, start - link.start, link.action});
        if (linkEnd > end)
            kept.push_back({end, linkEnd - end, link.action});
    }
    if (length > 0 && !action.Empty())
        kept.push_back({start, length, action});
    // The tail piece of a cut link was pushed before the new link, so the order by start has to be
    // restored; LinkAt relies on it to return the leftmost overlap.
    std::sort(kept.begin(), kept.end(),
              [](const TextLink& a, const TextLink& b) { return a.start < b.start; });
    links = std::move(kept);
}

// A length of 0 counts as one character: position 5 finds a link on [5, 8) but not one on [2, 5).
// The pointer goes into links, so Replace or SetLink makes it invalid.
const TextLink* TextBody::LinkAt(long start, long length) const
{
    for (const TextLink& link : links)
        if (link.start < start + std::max(length, 1L) && link.start + link.length > start)
            return &link;
    return nullptr;
}

// Marks separate paragraphs and do not end them: an empty text has one paragraph, and "a\r" has
// two, the second empty.
long TextBody::ParagraphCount() const
{
    return 1 + static_cast<long>(std::count(text.begin(), text.end(), u'\r'));
}

// Steps over `index` marks and then measures to the next one: in "ab\rcd" index 1 gives start 3,
// length 2. An index past the last paragraph gives an empty span at the end of the text.
void TextBody::ParagraphSpan(long index, long& start, long& length) const
{
    size_t from = 0;
    for (long i = 0; i < index; ++i) {
        const size_t mark = text.find(u'\r', from);
        if (mark == std::u16string::npos) {
            start = static_cast<long>(text.size());
            length = 0;
            return;
        }
        from = mark + 1;
    }
    const size_t mark = text.find(u'\r', from);
    start = static_cast<long>(from);
    length = static_cast<long>((mark == std::u16string::npos ? text.size() : mark) - from);
}

// Counts wrapped lines per paragraph. At font size 18 and width 158.4 the usable width is 144 and
// a character takes 9, so 40 characters need 360 / 144, rounded up to 3 lines, and the height
// becomes 3 * 18 * 1.2 + 7.2 = 72.
void ShapeModel::FitText()
{
    if (autoSize != 1 || !hasText)
        return;
    // The layer lays text out with the font's average width: close enough for placing shapes.
    const double charWidth = fontSize * 0.5;
    // The 14.4 is the 7.2 point inset that RenderShape leaves on either side. The floor of 1 keeps
    // the division below valid for very narrow shapes.
    const double usable = std::max(1.0, static_cast<double>(width) - 14.4);
    long lines = 0;
    for (long i = 0, n = body.ParagraphCount(); i < n; ++i) {
        long start = 0, length = 0;
        body.ParagraphSpan(i, start, length);
        const double extent = length * charWidth;
        // An empty paragraph has extent 0 but still takes up a line, hence the minimum of 1.
        lines += wordWrap ? std::max(1L, static_cast<long>(std::ceil(extent / usable))) : 1;
    }
    height = static_cast<float>(lines * fontSize * 1.2 + 7.2);
}

std::u16string SlideModel::Title() const
{
    for (const ShapePtr& pShape : shapes)
        if (pShape->type == 14
            && (pShape->placeholder == 1 || pShape->placeholder == 3 || pShape->placeholder == 5))
            return pShape->body.text;
    return std::u16string();
}

// One above the highest id among the slide's shapes, so gaps are not filled; a slide without
// shapes gives 1, a new layout 2 slide gives 4.
int SlideModel::NextShapeId() const
{
    int id = 1;
    for (const ShapePtr& pShape : shapes)
        id = std::max(id, pShape->id + 1);
    return id;
}

// Takes the next id at once but does not add the slide to slides; that is the caller's step. A
// layout other than 2 gets just the title.
SlidePtr PresentationModel::NewSlide(int layout)
{
    auto pSlide = std::make_shared<SlideModel>();
    pSlide->id = nextSlideId++;
    pSlide->layout = layout;
    pSlide->name = "Slide" + std::to_string(pSlide->id);
    pSlide->shapes.push_back(PptPlaceholder(2, "Rectangle 1", 1, 36, 21.6f, 648, 90, 44));
    if (layout == 2)
        pSlide->shapes.push_back(PptPlaceholder(3, "Rectangle 2", 2, 36, 126, 648, 356.4f, 28));
    // Ids start again at 2 here because the notes page is a page of its own. Having no text is
    // what later marks this shape as the slide's picture when the package is written.
    auto pImage = PptPlaceholder(2, "Rectangle 2", 0, 90, 54, 360, 270, 12);
    pImage->hasText = false;
    pImage->type = 14;
    pSlide->notes.push_back(pImage);
    pSlide->notes.push_back(PptPlaceholder(3, "Rectangle 3", 2, 72, 342, 396, 324, 12));
    pSlide->notes.back()->bulletsByDefault = false;
    return pSlide;
}

// A hint counts only if the slide really is at that place, so reordering or removing slides merely
// costs a new search. Although const, the search writes indexHint in the slides.
long PresentationModel::IndexOf(const SlideModel* pSlide) const
{
    // Asked once a slide while a long presentation is read: the list seldom changes, so a
    // search notes every slide's place on its way and the next asks find it at once.
    if (pSlide && pSlide->indexHint < slides.size() && slides[pSlide->indexHint].get() == pSlide)
        return static_cast<long>(pSlide->indexHint + 1);
    // Zero can stand for "not found" because positions start at 1. The loop runs on after a match
    // so that the remaining hints are refreshed too.
    long found = 0;
    for (size_t i = 0; i < slides.size(); ++i) {
        if (slides[i])
            slides[i]->indexHint = i;
        if (!found && slides[i].get() == pSlide)
            found = static_cast<long>(i + 1);
    }
    return found;
}

SlidePtr PresentationModel::FindById(long id) const
{
    for (const SlidePtr& pSlide : slides)
        if (pSlide->id == id)
            return pSlide;
    return nullptr;
}

// For "999,2,Intro" the id 999 is tried first; if no slide has it, position 2 is used. Text
// without a leading number, or a position outside 1 to the slide count, gives null.
SlidePtr PresentationModel::FindBySubAddress(const std::string& subAddress) const
{
    char* end = nullptr;
    const long id = std::strtol(subAddress.c_str(), &end, 10);
    if (end == subAddress.c_str())
        return nullptr;
    if (SlidePtr pSlide = FindById(id))
        return pSlide;
    if (*end != ',')
        return nullptr;
    const char* indexText = end + 1;
    const long index = std::strtol(indexText, &end, 10);
    if (end == indexText || index < 1 || index > static_cast<long>(slides.size()))
        return nullptr;
    return slides[static_cast<size_t>(index - 1)];
}

// The title comes last, so commas in it do no harm: FindBySubAddress reads no further than the two
// numbers. A slide outside this presentation gets index 0.
std::string PresentationModel::SubAddressOf(const SlideModel& slide) const
{
    return std::to_string(slide.id) + "," + std::to_string(IndexOf(&slide)) + ","
           + Utf8FromUtf16(slide.Title());
}

// The shape is not added to the slide. Add it before asking for another, or both get the same id.
ShapePtr NewShape(const SlideModel& slide, int type, float left, float top, float width,
                  float height)
{
    auto pShape = std::make_shared<ShapeModel>();
    pShape->id = slide.NextShapeId();
    pShape->type = type;
    pShape->left = left;
    pShape->top = top;
    pShape->width = width;
    pShape->height = height;
    const char* kind = "Shape";
    switch (type) {
    case 17:
        kind = "Text Box";
        pShape->hasText = true;
        break;
    case 4:
        kind = "Comment";
        pShape->hasText = true;
        pShape->fillVisible = true;
        pShape->fillRgb = 0xCCFFFF; // pale yellow
        pShape->lineVisible = true;
        pShape->fontSize = 12;
        break;
    case 13:
        kind = "Picture";
        break;
    case 16:
        kind = "Media";
        break;
    default:
        break;
    }
    pShape->name = std::string(kind) + " " + std::to_string(pShape->id);
    return pShape;
}

void RenderShape(const ShapeModel& shape, QImage& image)
{
    platform::internal::EnsureGuiApplication(); // fonts
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, image.width(), image.height());
    // A shape with picture bytes shows nothing else: no fill, outline or text. Bytes that cannot
    // be decoded leave the image white.
    if (!shape.picture.empty()) {
        QImage picture;
        if (picture.loadFromData(QByteArray::fromStdString(shape.picture)))
            painter.drawImage(box, picture);
        return;
    }
    if (shape.fillVisible)
        painter.fillRect(box, PptColor(shape.fillRgb));
    if (shape.lineVisible) {
        painter.setPen(Qt::black);
        // An outline drawn with drawRect reaches one pixel past the rectangle's width and height,
        // so the box shrinks by one to keep the right and bottom edges in the image.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    if (shape.hasText && shape.width > 0) {
        // Pixels per point: an image 360 pixels wide for a shape 720 points wide gives 0.5, so an
        // 18 point font is set at 9 pixels. The minimum of 1 below is there because Qt refuses a
        // pixel size of 0.
        const double scale = image.width() / static_cast<double>(shape.width);
        QFont font("Liberation Sans");
        font.setPixelSize(std::max(1, static_cast<int>(shape.fontSize * scale)));
        painter.setFont(font);
        painter.setPen(Qt::black);
        QString text = QString::fromStdU16String(shape.body.text);
        text.replace(QChar('\r'), QChar('\n'));
        QTextOption option(shape.alignment == 2   ? Qt::AlignHCenter
                           : shape.alignment == 3 ? Qt::AlignRight
                                                  : Qt::AlignLeft);
        option.setWrapMode(shape.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        painter.drawText(box.adjusted(7.2 * scale, 3.6 * scale, -7.2 * scale, 0), text, option);
    }
}

void RenderSlide(const PresentationModel& presentation, const SlideModel& slide, QImage& image)
{
    image.fill(presentation.slideMaster.visible ? PptColor(presentation.slideMaster.rgb)
                                                : QColor(Qt::white));
    const double sx = image.width() / kSlideWidth, sy = image.height() / kSlideHeight;
    auto draw = [&](const ShapeModel& shape) {
        // At least one pixel each way, so that flat shapes such as horizontal lines still get a
        // valid image.
        const int w = std::max(1, static_cast<int>(shape.width * sx));
        const int h = std::max(1, static_cast<int>(shape.height * sy));
        QImage part(w, h, QImage::Format_ARGB32);
        RenderShape(shape, part);
        // RenderShape starts from a white image, so exactly white pixels are made transparent
        // here; antialiased edge pixels keep their blended colour.
        if (!shape.fillVisible && shape.picture.empty()) {
            // Transparent boxes show the slide through them.
            part = part.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < part.height(); ++y) {
                auto* pLine = reinterpret_cast<QRgb*>(part.scanLine(y));
                for (int x = 0; x < part.width(); ++x)
                    if (pLine[x] == qRgb(255, 255, 255))
                        pLine[x] = qRgba(0, 0, 0, 0);
            }
        }
        QPainter painter(&image);
        painter.drawImage(QPointF(shape.left * sx, shape.top * sy), part);
    };
    // The design's drawings go first, so the slide's own shapes lie over them.
    if (slide.displayMasterShapes)
        for (const ShapePtr& pShape : presentation.masterShapes)
            draw(*pShape);
    for (const ShapePtr& pShape : slide.shapes)
        draw(*pShape);
}

} // namespace platform::office::ppt
