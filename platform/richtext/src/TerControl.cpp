// "Ter32Class": a QTextEdit in the layer's host, driven by the ordinal exports of ter32.h.
//
// An absolute position is a position of the QTextDocument. A line is a line of a block's
// layout; the last line of a block holds the block's end as its last column (shown as 21, or
// 19 and 21 at the end of a table cell). Spelling marks are extra formats of the layout, so
// marking never reaches the undo history or the saved text.

#include "RichFormat.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TerAddOn.h"
#include "TerStorage.h"

#include <ter32.h>
#include <ter32test.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QUuid>

#include <platform/WidgetWindow.h>
#include <winapi/internal/Controls.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace platform::richtext {
namespace terctl {

using platform::internal::StateOf;

constexpr int kRulerHeight = 20;
// Cell border widths are given in twips; the document draws them in pixels at 96 dots per inch.
constexpr qreal kTerTwipsPerPixel = 15.0;

QColor ColorOf(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF RefOf(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

/// Answers the pictures the document does not hold itself: inline data, else the
/// missing-picture image (never a file named by the text).
class TerDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;
    QImage m_missing;

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::ImageResource)
            return {};
        if (name.scheme() == QLatin1String("data")) {
            const QString data = name.toString();
            const qsizetype comma = data.indexOf(QLatin1Char(','));
            if (comma > 0 && data.left(comma).endsWith(QLatin1String(";base64"))) {
                const QImage image =
                    QImage::fromData(QByteArray::fromBase64(data.mid(comma + 1).toLatin1()));
                if (!image.isNull())
                    return image;
            }
        }
        return m_missing.isNull() ? QVariant() : QVariant(m_missing);
    }
};

class TerRuler : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(240, 240, 240));
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, height() - 1, width(), height() - 1);
        QFont f = font();
        f.setPixelSize(9);
        p.setFont(f);
        // Eighths of an inch at 96 dots per inch, numbered at each inch.
        for (int i = 1; i * 12 < width(); ++i) {
            const int x = i * 12;
            if (i % 8 == 0)
                p.drawText(QRect(x - 10, 1, 20, 10), Qt::AlignCenter, QString::number(i / 8));
            else
                p.drawLine(x, height() - (i % 4 == 0 ? 8 : 4), x, height() - 2);
        }
    }
};

/// Tab in a table cell moves to the next cell (Shift+Tab to the one before) and selects its
/// text; in the first or last cell the caret stays. False outside a table, where Tab types.
bool TabToCell(QTextEdit& edit, bool back)
{
    QTextCursor c = edit.textCursor();
    QTextTable* table = c.currentTable();
    if (!table)
        return false;
    const QTextTableCell here = table->cellAt(c.position());
    const int columns = table->columns();
    const int count = table->rows() * columns;
    for (int i = here.row() * columns + here.column();;) {
        i += back ? -1 : 1;
        if (i < 0 || i >= count)
            return true;
        const QTextTableCell cell = table->cellAt(i / columns, i % columns);
        // A merged cell is entered at its first row and column only.
        if (!cell.isValid() || cell == here || cell.row() != i / columns
            || cell.column() != i % columns)
            continue;
        c.setPosition(cell.firstCursorPosition().position());
        c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
        return true;
    }
}

/// Pastes RTF at the caret, paragraphs and formats as they are; pictures get names of their own
/// so that they never take the place of one the text holds already. False for RTF the reader
/// refuses, which leaves the text as it was.
bool PasteRtf(QTextEdit& edit, const QByteArray& rtf)
{
    QTextDocument read;
    read.setDefaultFont(edit.document()->defaultFont());
    RtfReader reader;
    if (!reader.Read(rtf, read, RtfReader::Options{}))
        return false;
    QTextCursor c = edit.textCursor();
    const QList<QTextFrame*> frames = read.rootFrame()->childFrames();
    if (std::any_of(frames.begin(), frames.end(),
                    [](QTextFrame* f) { return qobject_cast<QTextTable*>(f) != nullptr; })) {
        // Tables come in as a fragment, which keeps their cells; the pictures first get names
        // of their own in the text they go to.
        struct Picture
        {
            int position;
            int length;
            QTextImageFormat image;
        };
        std::vector<Picture> pictures;
        for (QTextBlock block = read.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    pictures.push_back({it.fragment().position(), it.fragment().length(),
                                        it.fragment().charFormat().toImageFormat()});
        QTextCursor rename(&read);
        for (auto& [position, length, image] : pictures) {
            const QVariant picture =
                read.resource(QTextDocument::ImageResource, QUrl(image.name()));
            const QString name = QStringLiteral("%1:%2").arg(
                TerPictureScheme(), QUuid::createUuid().toString(QUuid::WithoutBraces));
            edit.document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
            image.setName(name);
            rename.setPosition(position);
            rename.setPosition(position + length, QTextCursor::KeepAnchor);
            rename.setCharFormat(image);
        }
        c.insertFragment(QTextDocumentFragment(&read));
        edit.setTextCursor(c);
        return true;
    }
    c.beginEditBlock();
    bool firstBlock = true;
    for (QTextBlock block = read.begin(); block.isValid(); block = block.next()) {
        if (!firstBlock)
            c.insertBlock(block.blockFormat(), block.charFormat());
        firstBlock = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat()) {
                c.insertText(f.text(), f.charFormat());
                continue;
            }
            QTextImageFormat image = f.charFormat().toImageFormat();
            const QVariant picture =
                read.resource(QTextDocument::ImageResource, QUrl(image.name()));
            const QString name = QStringLiteral("%1:%2").arg(
                TerPictureScheme(), QUuid::createUuid().toString(QUuid::WithoutBraces));
            edit.document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
            image.setName(name);
            for (int i = 0; i < f.length(); ++i)
                c.insertImage(image);
        }
    }
    c.endEditBlock();
    edit.setTextCursor(c);
    return true;
}

class TerEdit : public QTextEdit
{
public:
    explicit TerEdit(QWidget* parent)
        : QTextEdit(parent)
        , m_ruler(new TerRuler(this))
    {
        m_ruler->hide();
    }

    void ShowRuler(bool show)
    {
        m_ruler->setVisible(show);
        setViewportMargins(0, show ? kRulerHeight : 0, 0, 0);
        PlaceRuler();
    }
    bool IsRulerShown() const { return !m_ruler->isHidden(); }

    std::function<bool(const QKeyEvent&)> m_styleKey;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QTextEdit::resizeEvent(e);
        PlaceRuler();
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
        if (tab && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && TabToCell(*this,
                         e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier))) {
            e->accept();
            return;
        }
        if (m_styleKey && m_styleKey(*e)) {
            e->accept();
            return;
        }
        QTextEdit::keyPressEvent(e);
    }

    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return source->hasFormat(QStringLiteral("text/rtf"))
               || QTextEdit::canInsertFromMimeData(source);
    }

    // The clipboard's RTF (a word processor's copy) comes in with its formats and pictures.
    void insertFromMimeData(const QMimeData* source) override
    {
        if (source->hasFormat(QStringLiteral("text/rtf"))
            && PasteRtf(*this, source->data(QStringLiteral("text/rtf"))))
            return;
        QTextEdit::insertFromMimeData(source);
    }

private:
    void PlaceRuler()
    {
        const QRect r = contentsRect();
        m_ruler->setGeometry(r.left(), r.top(), r.width(), kRulerHeight);
    }

    TerRuler* m_ruler;
};

/// The spelling marks of a block, as [from, to) offsets in it.
class TerBlockMarks : public QTextBlockUserData
{
public:
    std::vector<std::pair<int, int>> m_ranges;
    QString m_text; // the block's text as the marks were made: a change of formats leaves it

    /// Follows an edit at offset of the block: marks after it move, marks it touches are cut.
    void Edit(int offset, int removed, int added)
    {
        std::vector<std::pair<int, int>> moved;
        for (const auto& [a, b] : m_ranges) {
            if (b <= offset) {
                moved.emplace_back(a, b);
            } else if (a >= offset + removed) {
                moved.emplace_back(a + added - removed, b + added - removed);
            } else {
                if (a < offset)
                    moved.emplace_back(a, offset);
                if (b > offset + removed)
                    moved.emplace_back(offset + added, b + added - removed);
            }
        }
        m_ranges = std::move(moved);
    }

    void Add(int from, int to)
    {
        Remove(from, to);
        m_ranges.emplace_back(from, to);
        std::sort(m_ranges.begin(), m_ranges.end());
    }
    void Remove(int from, int to)
    {
        std::vector<std::pair<int, int>> kept;
        for (const auto& [a, b] : m_ranges) {
            if (a < from)
                kept.emplace_back(a, std::min(b, from));
            if (b > to)
                kept.emplace_back(std::max(a, to), b);
        }
        m_ranges = std::move(kept);
    }
};

class TerMarkHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override
    {
        auto* marks = dynamic_cast<TerBlockMarks*>(currentBlock().userData());
        if (!marks)
            return;
        QTextCharFormat wavy;
        wavy.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        wavy.setUnderlineColor(Qt::red);
        for (const auto& [a, b] : marks->m_ranges) {
            const int from = std::clamp(a, 0, static_cast<int>(text.size()));
            const int to = std::clamp(b, from, static_cast<int>(text.size()));
            if (to > from)
                setFormat(from, to - from, wavy);
        }
    }
};

struct TerMarker
{
    QString name;
    QTextCursor cursor;
};

/// A level of a list definition: an RTF number format (0 decimal, 1 and 2 upper and lower
/// Roman, 3 and 4 upper and lower letter, 23 bullet, 255 none) and its level text.
struct TerListLevel
{
    int format = 0;
    QString text;
};

struct TerListDef
{
    QString name;
    TerListLevel levels[9];
};

struct TerLine
{
    int start = 0;
    int columns = 0; // with the block's end on a block's last line
    bool blockEnd = false;
    bool cellEnd = false;
    QTextBlock block;
};

using TerLines = std::shared_ptr<const std::vector<TerLine>>;

struct TerState : platform::internal::ControlState
{
    std::vector<TerListDef> m_lists;             // list n is m_lists[n - 1]
    std::vector<int> m_overrides;                // override n refers to list m_overrides[n - 1]
    std::map<const QTextList*, int> m_readLists; // overrides given to lists read from a file
    TerEdit* m_edit = nullptr;
    TerDocument* m_doc = nullptr;
    TerMarkHighlighter* m_marks = nullptr;
    TerNotifyProc m_notify = nullptr;
    LPVOID m_user = nullptr;
    int m_outFormat = TER_FORMAT_NATIVE;
    int m_grouping = 0;
    bool m_groupOpen = false;
    bool m_ctrlMode = false;
    bool m_spellMode = false;
    bool m_html = false;
    COLORREF m_back = RGB(255, 255, 255);
    QStringList m_excluded;
    std::vector<TerMarker> m_markers;
    std::vector<QTextCharFormat> m_fonts;
    QByteArray m_loaded; // the own-format block last loaded, while the text is unchanged
    std::map<int, DWORD> m_options;
    // Every operation by line reads the lines; they are made again only after the text or its
    // layout changed, or a note's spelling check would make them once per word.
    TerLines m_lines;
    bool m_keepLines = false; // a spelling mark changes formats only, never where lines break
};

std::set<HWND>& Controls()
{
    static std::set<HWND> controls;
    return controls;
}

TerState* Ter(HWND hWnd)
{
    if (!Controls().count(hWnd))
        return nullptr;
    auto* s = StateOf<TerState>(hWnd);
    return s && s->m_edit && s->m_doc ? s : nullptr;
}

// --- lines --------------------------------------------------------------------------------

bool EndsCell(const QTextBlock& block)
{
    QTextCursor c(block);
    QTextTable* table = c.currentTable();
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(block.position());
    return cell.isValid() && cell.lastCursorPosition().block() == block;
}

TerLines Lines(TerState& s)
{
    if (s.m_lines)
        return s.m_lines;
    s.m_doc->documentLayout(); // lays out what is not laid out yet
    auto lines = std::make_shared<std::vector<TerLine>>();
    for (QTextBlock b = s.m_doc->begin(); b.isValid(); b = b.next()) {
        QTextLayout* layout = b.layout();
        const int count = layout ? layout->lineCount() : 0;
        const bool cell = EndsCell(b);
        if (count == 0) {
            lines->push_back({b.position(), b.length(), true, cell, b});
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const QTextLine line = layout->lineAt(i);
            const bool last = i == count - 1;
            const int columns = last ? b.length() - line.textStart() : line.textLength();
            lines->push_back({b.position() + line.textStart(), columns, last, last && cell, b});
        }
    }
    s.m_lines = std::move(lines);
    return s.m_lines;
}

void ForgetLines(TerState& s)
{
    if (!s.m_keepLines)
        s.m_lines.reset();
}

int LineOf(const std::vector<TerLine>& lines, int pos)
{
    const auto after =
        std::upper_bound(lines.begin(), lines.end(), pos,
                         [](int p, const TerLine& l) { return p < l.start + l.columns; });
    if (after != lines.end())
        return static_cast<int>(after - lines.begin());
    return lines.empty() ? -1 : static_cast<int>(lines.size()) - 1;
}

int LastPosition(TerState& s)
{
    return std::max(0, s.m_doc->characterCount() - 1);
}

/// The absolute position of (line, column); -1 for a line outside the text.
int ToPosition(TerState& s, LONG line, int column)
{
    if (column < 0)
        return line < 0 ? -1 : std::min<int>(static_cast<int>(line), LastPosition(s));
    const TerLines lines = Lines(s);
    if (line < 0 || line >= static_cast<LONG>(lines->size()))
        return -1;
    const TerLine& l = (*lines)[static_cast<size_t>(line)];
    return l.start + std::min(column, l.columns - 1);
}

void ToLineColumn(TerState& s, int pos, LONG* line, int* column)
{
    const TerLines lines = Lines(s);
    const int i = LineOf(*lines, pos);
    if (line)
        *line = std::max(i, 0);
    if (column)
        *column = i < 0 ? 0 : pos - (*lines)[static_cast<size_t>(i)].start;
}

/// The line's text, one unit per column, as 21/19/24 mark its ends and pictures.
QString LineText(TerState& s, const TerLine& l)
{
    QString text;
    const QString block = l.block.text();
    const int from = l.start - l.block.position();
    const int n = l.blockEnd ? l.columns - 1 : l.columns;
    text = block.mid(from, n);
    for (QChar& ch : text)
        if (ch == QChar::ObjectReplacementCharacter)
            ch = QChar(TER_PICTURE);
    if (l.blockEnd) {
        if (l.cellEnd)
            text += QChar(TER_CELL_END);
        text += QChar(TER_PARA_END);
    }
    (void)s;
    return text;
}

// --- formats ------------------------------------------------------------------------------

QTextCharFormat FontPart(const QTextCharFormat& f)
{
    static const int kProperties[] = {QTextFormat::FontFamilies,
                                      QTextFormat::FontPointSize,
                                      QTextFormat::FontWeight,
                                      QTextFormat::FontItalic,
                                      QTextFormat::FontUnderline,
                                      QTextFormat::TextUnderlineStyle,
                                      QTextFormat::TextVerticalAlignment,
                                      QTextFormat::ForegroundBrush,
                                      QTextFormat::BackgroundBrush};
    QTextCharFormat part;
    for (int p : kProperties)
        if (f.hasProperty(p))
            part.setProperty(p, f.property(p));
    return part;
}

int FontId(TerState& s, const QTextCharFormat& format)
{
    const QTextCharFormat part = FontPart(format);
    for (size_t i = 0; i < s.m_fonts.size(); ++i)
        if (s.m_fonts[i] == part)
            return static_cast<int>(i);
    s.m_fonts.push_back(part);
    return static_cast<int>(s.m_fonts.size()) - 1;
}

/// The format of the character at pos (the one before it at a block's end).
QTextCharFormat FormatAt(TerState& s, int pos)
{
    QTextCursor c(s.m_doc);
    c.setPosition(std::clamp(pos, 0, LastPosition(s)));
    const QTextBlock b = c.block();
    if (c.position() < b.position() + b.length() - 1 && !b.text().isEmpty()) {
        c.movePosition(QTextCursor::NextCharacter);
        return c.charFormat();
    }
    return c.charFormat();
}

QTextCharFormat CaretFormat(TerState& s)
{
    const QTextCursor c = s.m_edit->textCursor();
    return c.hasSelection() ? FormatAt(s, c.selectionStart()) : s.m_edit->currentCharFormat();
}

UINT StyleBits(const QTextCharFormat& f)
{
    UINT bits = 0;
    if (f.fontUnderline())
        bits |= TER_ULINE;
    if (f.fontWeight() >= QFont::Bold)
        bits |= TER_BOLD;
    if (f.fontItalic())
        bits |= TER_ITALIC;
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        bits |= TER_SUPSCR;
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        bits |= TER_SUBSCR;
    return bits;
}

QTextCharFormat StyleModifier(UINT bit, bool on)
{
    QTextCharFormat f;
    switch (bit) {
    case TER_ULINE:
        f.setFontUnderline(on);
        break;
    case TER_BOLD:
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case TER_ITALIC:
        f.setFontItalic(on);
        break;
    case TER_SUPSCR:
        f.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript
                                  : QTextCharFormat::AlignNormal);
        break;
    case TER_SUBSCR:
        f.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
        break;
    default:
        break;
    }
    return f;
}

void BeginEdit(TerState& s, QTextCursor& c)
{
    if (s.m_grouping != 0 && s.m_groupOpen)
        c.joinPreviousEditBlock();
    else
        c.beginEditBlock();
    s.m_groupOpen = s.m_grouping != 0;
}

/// Applies a format change to the selection, or to what is typed next without one.
void MergeFormat(TerState& s, const QTextCharFormat& modifier)
{
    QTextCursor c = s.m_edit->textCursor();
    if (!c.hasSelection()) {
        s.m_edit->mergeCurrentCharFormat(modifier);
        return;
    }
    BeginEdit(s, c);
    c.mergeCharFormat(modifier);
    c.endEditBlock();
}

void Repaint(TerState& s, BOOL repaint)
{
    if (repaint)
        s.m_edit->viewport()->update();
}

// --- pictures and links ---------------------------------------------------------------------

struct TerPicture
{
    int position;
    QTextImageFormat format;
};

/// Every picture of the text in order, one per character.
std::vector<TerPicture> PicturesOf(const QTextDocument& doc)
{
    std::vector<TerPicture> pictures;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat())
                for (int i = 0; i < f.length(); ++i)
                    pictures.push_back({f.position() + i, f.charFormat().toImageFormat()});
        }
    return pictures;
}

void SetPictureFormat(TerState& s, int position, const QTextImageFormat& f)
{
    QTextCursor c(s.m_doc);
    c.setPosition(position);
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    c.setCharFormat(f);
}

QString LinkAt(TerState& s, int pos)
{
    const QTextCharFormat f = FormatAt(s, pos);
    if (f.isAnchor() && !f.anchorHref().isEmpty())
        return f.anchorHref();
    if (f.isImageFormat())
        return f.stringProperty(kTerPictureLink);
    return {};
}

void CopyOut(const QString& text, LPSTR out, size_t size)
{
    if (!out || size == 0)
        return;
    QByteArray bytes = text.toUtf8();
    size_t n = std::min(static_cast<size_t>(bytes.size()), size - 1);
    // Never cut a character in two.
    while (n > 0 && n < static_cast<size_t>(bytes.size())
           && (static_cast<unsigned char>(bytes[static_cast<qsizetype>(n)]) & 0xC0) == 0x80)
        --n;
    std::memcpy(out, bytes.constData(), n);
    out[n] = '\0';
}

// --- content --------------------------------------------------------------------------------

void AfterLoad(TerState& s)
{
    s.m_doc->clearUndoRedoStacks();
    s.m_doc->setModified(false);
    s.m_markers.clear();
    s.m_readLists.clear();
    s.m_groupOpen = false;
    QTextCursor c(s.m_doc);
    s.m_edit->setTextCursor(c);
}

bool Load(TerState& s, const QByteArray& bytes)
{
    s.m_loaded.clear();
    bool ok = true;
    if (bytes.isEmpty() || bytes.at(0) == '\0') {
        s.m_doc->clear();
    } else if (TerStorage::IsNative(bytes)) {
        ok = TerStorage::Read(bytes, *s.m_doc);
        if (ok)
            s.m_loaded = bytes;
    } else if (bytes.startsWith("{\\rtf")) {
        s.m_doc->clear();
        RtfReader reader;
        RtfReader::Options options;
        options.mergeFinalParagraph = true;
        ok = reader.Read(bytes, *s.m_doc, options);
        if (!ok)
            s.m_doc->clear();
    } else if (s.m_html && bytes.trimmed().startsWith('<')) {
        ok = TerStorage::ReadHtml(bytes, *s.m_doc);
    } else {
        s.m_doc->setPlainText(QString::fromUtf8(bytes));
    }
    AfterLoad(s);
    return ok;
}

QByteArray Save(TerState& s)
{
    switch (s.m_outFormat) {
    case TER_FORMAT_TEXT:
        return s.m_doc->toPlainText().toUtf8();
    case TER_FORMAT_RTF:
        return RtfWriter::Write(*s.m_doc, 0, -1);
    case TER_FORMAT_HTML:
        return TerStorage::WriteHtml(*s.m_doc);
    default:
        // What was loaded goes out as it came while nothing changed, so that a note read and
        // written again keeps its bytes whatever the reader made of them.
        if (!s.m_loaded.isEmpty() && !s.m_doc->isModified())
            return s.m_loaded;
        return TerStorage::Write(*s.m_doc);
    }
}

void Notify(HWND hWnd, TerState& s, int code, LPARAM value, LPVOID data)
{
    if (s.m_notify)
        s.m_notify(hWnd, code, value, data);
}

// --- commands --------------------------------------------------------------------------------

QTextTableCell CaretCell(TerState& s, QTextTable** table)
{
    const QTextCursor c = s.m_edit->textCursor();
    QTextTable* t = c.currentTable();
    if (table)
        *table = t;
    return t ? t->cellAt(c) : QTextTableCell();
}

bool IsGreyed(TerState& s, int id)
{
    const QTextCursor c = s.m_edit->textCursor();
    switch (id) {
    case TER_CMD_UNDO:
        return !s.m_doc->isUndoAvailable();
    case TER_CMD_REDO:
        return !s.m_doc->isRedoAvailable();
    case TER_CMD_CUT:
    case TER_CMD_COPY:
        return !c.hasSelection();
    case TER_CMD_PASTE: {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return !data || !s.m_edit->canPaste();
    }
    case TER_CMD_SPLIT_CELL: {
        const QTextTableCell cell = CaretCell(s, nullptr);
        return !cell.isValid() || (cell.rowSpan() < 2 && cell.columnSpan() < 2);
    }
    case TER_CMD_MERGE_CELLS:
        return !c.hasComplexSelection();
    default:
        return !s.m_edit->isEnabled();
    }
}

bool IsChecked(TerState& s, int id)
{
    const Qt::Alignment align = s.m_edit->textCursor().blockFormat().alignment();
    switch (id) {
    case TER_CMD_LEFT:
        return !(align
                 & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignTrailing | Qt::AlignJustify));
    case TER_CMD_CENTER:
        return (align & Qt::AlignHCenter) != 0;
    case TER_CMD_RIGHT:
        return (align & (Qt::AlignRight | Qt::AlignTrailing)) != 0;
    case TER_CMD_RULER:
        return s.m_edit->IsRulerShown();
    case TER_CMD_CTRL_MODE:
        return s.m_ctrlMode;
    case TER_CMD_SPELL_MODE:
        return s.m_spellMode;
    default:
        return false;
    }
}

void Align(TerState& s, Qt::Alignment align)
{
    QTextCursor c = s.m_edit->textCursor();
    BeginEdit(s, c);
    QTextBlockFormat f;
    f.setAlignment(align);
    c.mergeBlockFormat(f);
    c.endEditBlock();
}

void OnCommand(TerState& s, int id)
{
    if (IsGreyed(s, id) && id != TER_CMD_RULER && id != TER_CMD_CTRL_MODE
        && id != TER_CMD_SPELL_MODE)
        return;
    QTextCursor c = s.m_edit->textCursor();
    switch (id) {
    case TER_CMD_DELETE:
        BeginEdit(s, c);
        if (c.hasSelection())
            c.removeSelectedText();
        else
            c.deleteChar();
        c.endEditBlock();
        s.m_edit->setTextCursor(c);
        break;
    case TER_CMD_CUT:
        s.m_edit->cut();
        break;
    case TER_CMD_COPY:
        s.m_edit->copy();
        break;
    case TER_CMD_PASTE:
        s.m_edit->paste();
        break;
    case TER_CMD_UNDO:
        s.m_doc->undo(&c);
        s.m_edit->setTextCursor(c);
        break;
    case TER_CMD_REDO:
        s.m_doc->redo(&c);
        s.m_edit->setTextCursor(c);
        break;
    case TER_CMD_LEFT:
        Align(s, Qt::AlignLeft | Qt::AlignAbsolute);
        break;
    case TER_CMD_CENTER:
        Align(s, Qt::AlignHCenter);
        break;
    case TER_CMD_RIGHT:
        Align(s, Qt::AlignRight | Qt::AlignAbsolute);
        break;
    case TER_CMD_RULER:
        s.m_edit->ShowRuler(!s.m_edit->IsRulerShown());
        break;
    case TER_CMD_CTRL_MODE:
        s.m_ctrlMode = !s.m_ctrlMode;
        break;
    case TER_CMD_SPELL_MODE:
        s.m_spellMode = !s.m_spellMode;
        break;
    case TER_CMD_SPLIT_CELL: {
        QTextTable* table = nullptr;
        const QTextTableCell cell = CaretCell(s, &table);
        if (table && cell.isValid())
            table->splitCell(cell.row(), cell.column(), 1, 1);
        break;
    }
    case TER_CMD_MERGE_CELLS:
        if (QTextTable* table = c.currentTable())
            table->mergeCells(c);
        break;
    case TER_CMD_JOIN_LINE: {
        // Joins the caret's paragraph to the one before it in the same cell.
        const QTextTableCell cell = CaretCell(s, nullptr);
        if (!cell.isValid() || !c.atBlockStart() || c.position() <= cell.firstPosition())
            break;
        BeginEdit(s, c);
        c.deletePreviousChar();
        c.endEditBlock();
        s.m_edit->setTextCursor(c);
        break;
    }
    default:
        break;
    }
}

// --- the window ------------------------------------------------------------------------------

/// Puts the caret at a client point, as a click does.
void PlaceCaretAt(TerState& s, LPARAM lParam)
{
    const QPoint client(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const QPoint vp = client - s.m_edit->viewport()->geometry().topLeft();
    s.m_edit->setTextCursor(s.m_edit->cursorForPosition(vp));
}

int PositionAt(TerState& s, LPARAM lParam)
{
    const QPoint client(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const QPoint vp = client - s.m_edit->viewport()->geometry().topLeft();
    return s.m_edit->cursorForPosition(vp).position();
}

/// In Ctrl mode a click on a link is the parent's to act on: the control tells it and keeps
/// the caret where it is.
bool ClickOnLink(HWND hWnd, TerState& s, LPARAM lParam)
{
    if (!s.m_ctrlMode)
        return false;
    const int pos = PositionAt(s, lParam);
    QString link = LinkAt(s, pos);
    if (link.isEmpty() && pos > 0) {
        // cursorForPosition rounds to the nearer edge of a character.
        link = LinkAt(s, pos - 1);
    }
    if (link.isEmpty())
        return false;
    auto notice = std::make_unique<TerLinkNotice>();
    notice->field = pos;
    CopyOut(link, notice->address, sizeof(notice->address));
    Notify(hWnd, s, TER_NOTIFY_LINK, pos, notice.get());
    return true;
}

/// Ctrl+B, Ctrl+I and Ctrl+U toggle bold, italic and underline as the format buttons do.
bool ToggleStyleKey(TerState& s, const QKeyEvent& e)
{
    if (e.modifiers() != Qt::ControlModifier || s.m_edit->isReadOnly())
        return false;
    const int key = e.key();
    const UINT bit = key == Qt::Key_B   ? TER_BOLD
                     : key == Qt::Key_I ? TER_ITALIC
                     : key == Qt::Key_U ? TER_ULINE
                                        : 0;
    if (bit == 0)
        return false;
    MergeFormat(s, StyleModifier(bit, !(StyleBits(CaretFormat(s)) & bit)));
    return true;
}

void InsertTyped(TerState& s, WPARAM ch)
{
    if (s.m_edit->isReadOnly())
        return;
    QTextCursor c = s.m_edit->textCursor();
    if (ch == 0x08) {
        c.deletePreviousChar();
    } else if (ch == '\r' || ch == '\n') {
        c.insertBlock();
    } else if (ch >= 0x20 && ch != 0x7F) {
        const auto cp = static_cast<char32_t>(ch);
        c.insertText(QString::fromUcs4(&cp, 1));
    } else if (ch == '\t') {
        if (TabToCell(*s.m_edit, GetKeyState(VK_SHIFT) < 0))
            return;
        c.insertText(QStringLiteral("\t"));
    }
    s.m_edit->setTextCursor(c);
}

void Create(HWND hWnd, TerState& s)
{
    auto* edit = new TerEdit(platform::GetHostWidget(hWnd));
    auto* doc = new TerDocument(edit);
    edit->setDocument(doc);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setTabChangesFocus(false);
    edit->setAcceptRichText(true);
    doc->setUndoRedoEnabled(true);
    doc->setDocumentMargin(4);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    doc->setDefaultFont(font);
    if (!platform::SetWindowWidget(hWnd, edit)) {
        delete edit;
        return;
    }
    s.m_edit = edit;
    s.m_doc = doc;
    s.m_marks = new TerMarkHighlighter(doc);
    QObject::connect(doc, &QTextDocument::contentsChange, edit,
                     [doc](int pos, int removed, int added) {
                         QTextBlock block = doc->findBlock(pos);
                         auto* marks = dynamic_cast<TerBlockMarks*>(block.userData());
                         if (!marks || block.text() == marks->m_text)
                             return;
                         const int offset = pos - block.position();
                         const int room = block.length() - offset;
                         marks->Edit(offset, std::min(removed, std::max(room, 0) + removed),
                                     std::min(added, room));
                         marks->m_text = block.text();
                     });
    // The window's state may go before its widget: the lines are found through the window.
    const auto forget = [hWnd] {
        if (TerState* state = Ter(hWnd))
            ForgetLines(*state);
    };
    QObject::connect(doc, &QTextDocument::contentsChange, edit, forget);
    edit->m_styleKey = [hWnd](const QKeyEvent& e) {
        TerState* state = Ter(hWnd);
        return state && ToggleStyleKey(*state, e);
    };
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    QObject::connect(layout, &QAbstractTextDocumentLayout::update, edit, forget);
    QObject::connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, edit, forget);
    Controls().insert(hWnd);
}

LRESULT CALLBACK TerProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* s = StateOf<TerState>(hWnd);
    platform::internal::StateGuard<TerState> guard(s);
    if (msg == WM_NCCREATE) {
        SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(new TerState));
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
        Controls().erase(hWnd);
        if (s) {
            s->m_markers.clear();
            s->m_lines.reset();
            s->m_marks = nullptr;
            s->m_doc = nullptr;
            s->m_edit = nullptr;
        }
        platform::internal::ReleaseState(hWnd, s);
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (!s)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    if (msg == WM_CREATE) {
        Create(hWnd, *s);
        return s->m_edit ? 0 : -1;
    }
    if (!s->m_edit)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    switch (msg) {
    case WM_COMMAND:
        OnCommand(*s, LOWORD(wParam));
        return 0;
    case WM_CHAR:
        if (!platform::ForwardInputToWidget(hWnd, msg, wParam, lParam))
            InsertTyped(*s, wParam);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        platform::ForwardInputToWidget(hWnd, msg, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (GetFocus() != hWnd)
            SetFocus(hWnd);
        if (ClickOnLink(hWnd, *s, lParam))
            return 0;
        if (!platform::ForwardInputToWidget(hWnd, msg, wParam, lParam))
            PlaceCaretAt(*s, lParam);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
        platform::ForwardInputToWidget(hWnd, msg, wParam, lParam);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

BOOL RegisterTerClass()
{
    WNDCLASSA existing{};
    if (GetClassInfoA(nullptr, TER_CLASS, &existing))
        return TRUE;
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = TerProc;
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = TER_CLASS;
    if (!RegisterClassA(&wc))
        return FALSE;
    platform::SetWidgetBackedClass(TER_CLASS, nullptr);
    return TRUE;
}

// The class exists once the library is loaded; 33 is then a no-op.
[[maybe_unused]] const BOOL g_terClass = RegisterTerClass();

BOOL SetOption(HWND hWnd, int which, BOOL on, DWORD flags)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    DWORD& value = s->m_options[which];
    value = on ? (value | flags) : (value & ~flags);
    return TRUE;
}

} // namespace terctl

std::vector<std::pair<int, int>> TerSpellingMarks(HWND hWnd, LONG line)
{
    std::vector<std::pair<int, int>> columns;
    terctl::TerState* s = terctl::Ter(hWnd);
    if (!s)
        return columns;
    const terctl::TerLines lines = terctl::Lines(*s);
    if (line < 0 || line >= static_cast<LONG>(lines->size()))
        return columns;
    const terctl::TerLine& l = (*lines)[static_cast<size_t>(line)];
    const auto* marks = dynamic_cast<terctl::TerBlockMarks*>(l.block.userData());
    if (!marks)
        return columns;
    const int offset = l.start - l.block.position();
    for (const auto& [a, b] : marks->m_ranges) {
        const int from = std::max(a - offset, 0);
        const int to = std::min(b - offset, l.columns);
        if (to > from)
            columns.emplace_back(from, to - 1);
    }
    return columns;
}

std::array<int, 4> TerCellBorders(HWND hWnd)
{
    terctl::TerState* s = terctl::Ter(hWnd);
    QTextTable* t = nullptr;
    const QTextTableCell cell = s ? terctl::CaretCell(*s, &t) : QTextTableCell();
    if (!t || !cell.isValid())
        return {-1, -1, -1, -1};
    const QTextTableCellFormat f = cell.format().toTableCellFormat();
    // A side without a width of its own shows the table's border.
    const auto twips = [&](int property) {
        const qreal px =
            f.hasProperty(property) ? f.doubleProperty(property) : t->format().border();
        return static_cast<int>(std::lround(px * terctl::kTerTwipsPerPixel));
    };
    return {twips(QTextFormat::TableCellTopBorder), twips(QTextFormat::TableCellBottomBorder),
            twips(QTextFormat::TableCellLeftBorder), twips(QTextFormat::TableCellRightBorder)};
}

bool TerEnableHtml(HWND hWnd)
{
    terctl::TerState* s = terctl::Ter(hWnd);
    if (!s)
        return false;
    s->m_html = true;
    return true;
}

bool TerReadHtml(HWND hWnd, const QByteArray& html)
{
    terctl::TerState* s = terctl::Ter(hWnd);
    if (!s || !s->m_html)
        return false;
    s->m_loaded.clear();
    const bool ok = TerStorage::ReadHtml(html, *s->m_doc);
    terctl::AfterLoad(*s);
    return ok;
}

} // namespace platform::richtext

using namespace platform::richtext;
using namespace platform::richtext::terctl;

#define TER_EXPORT extern "C" __attribute__((visibility("default")))

TER_EXPORT BOOL Ordinal33(HINSTANCE)
{
    return RegisterTerClass();
}

TER_EXPORT BOOL Ordinal135(HWND hWnd, BOOL on, DWORD flags)
{
    return SetOption(hWnd, 135, on, flags);
}
TER_EXPORT BOOL Ordinal223(HWND hWnd, BOOL on, DWORD flags)
{
    return SetOption(hWnd, 223, on, flags);
}
TER_EXPORT BOOL Ordinal348(HWND hWnd, BOOL on, DWORD flags)
{
    return SetOption(hWnd, 348, on, flags);
}
TER_EXPORT BOOL Ordinal411(HWND hWnd, BOOL on, DWORD flags)
{
    return SetOption(hWnd, 411, on, flags);
}
TER_EXPORT BOOL Ordinal536(HWND hWnd, BOOL on, DWORD flags)
{
    return SetOption(hWnd, 536, on, flags);
}
TER_EXPORT BOOL Ordinal595(HWND hWnd, BOOL on, DWORD flags)
{
    return SetOption(hWnd, 595, on, flags);
}

TER_EXPORT BOOL Ordinal87(HWND hWnd, TerNotifyProc proc)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    s->m_notify = proc;
    return TRUE;
}

TER_EXPORT BOOL Ordinal98(HWND hWnd, LPVOID value)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    s->m_user = value;
    return TRUE;
}

TER_EXPORT LPVOID Ordinal99(HWND hWnd)
{
    TerState* s = Ter(hWnd);
    return s ? s->m_user : nullptr;
}

TER_EXPORT BOOL Ordinal612(HWND hWnd, int)
{
    return Ter(hWnd) != nullptr;
}

TER_EXPORT BOOL Ordinal635(HWND hWnd, LPCSTR extensions)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    s->m_excluded.clear();
    for (const QString& e : QString::fromUtf8(extensions ? extensions : "").split(QLatin1Char(',')))
        if (!e.trimmed().isEmpty())
            s->m_excluded << e.trimmed().toLower();
    return TRUE;
}

TER_EXPORT BOOL Ordinal637(HWND hWnd, LPCSTR path)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    s->m_doc->m_missing = QImage(QString::fromUtf8(path ? path : ""));
    return TRUE;
}

TER_EXPORT BOOL Ordinal539(HWND hWnd, COLORREF colour, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    s->m_back = colour;
    QPalette p = s->m_edit->palette();
    p.setColor(QPalette::Base, ColorOf(colour));
    p.setColor(QPalette::Disabled, QPalette::Base, ColorOf(colour));
    s->m_edit->setPalette(p);
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal31(HWND hWnd, HGLOBAL block, LONG size, BOOL, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    QByteArray bytes;
    if (block && size > 0) {
        const auto* data = static_cast<const char*>(GlobalLock(block));
        if (!data)
            return FALSE;
        const SIZE_T have = GlobalSize(block);
        bytes = QByteArray(data, static_cast<qsizetype>(std::min<SIZE_T>(have, size)));
        GlobalUnlock(block);
        // A text block may carry its terminating zero in its length.
        while (!bytes.isEmpty() && bytes.endsWith('\0'))
            bytes.chop(1);
    }
    const bool ok = Load(*s, bytes);
    Repaint(*s, repaint);
    return ok ? TRUE : FALSE;
}

TER_EXPORT BOOL Ordinal48(HWND hWnd, int format)
{
    TerState* s = Ter(hWnd);
    if (!s
        || (format != TER_FORMAT_NATIVE && format != TER_FORMAT_TEXT && format != TER_FORMAT_RTF
            && format != TER_FORMAT_HTML))
        return FALSE;
    s->m_outFormat = format;
    return TRUE;
}

TER_EXPORT HGLOBAL Ordinal30(HWND hWnd, LONG* size)
{
    if (size)
        *size = 0;
    TerState* s = Ter(hWnd);
    if (!s)
        return nullptr;
    const QByteArray bytes = Save(*s);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(bytes.size()) + 1);
    if (!block)
        return nullptr;
    auto* data = static_cast<char*>(GlobalLock(block));
    std::memcpy(data, bytes.constData(), static_cast<size_t>(bytes.size()));
    data[bytes.size()] = '\0';
    GlobalUnlock(block);
    if (size)
        *size = static_cast<LONG>(bytes.size());
    return block;
}

TER_EXPORT BOOL Ordinal47(HWND hWnd, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    std::set<QString> done;
    for (const TerPicture& p : PicturesOf(*s->m_doc)) {
        const QString file = p.format.stringProperty(kTerPictureFile);
        if (file.isEmpty() || !done.insert(p.format.name()).second)
            continue;
        const QImage image(file);
        // A file gone keeps the picture the text holds.
        if (!image.isNull())
            s->m_doc->addResource(QTextDocument::ImageResource, QUrl(p.format.name()), image);
    }
    s->m_doc->markContentsDirty(0, s->m_doc->characterCount());
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT int Ordinal162(HWND hWnd, LONG line, WCHAR* text, int size, int* fonts)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return -1;
    const TerLines lines = Lines(*s);
    if (line < 0 || line >= static_cast<LONG>(lines->size()))
        return -1;
    const TerLine& l = (*lines)[static_cast<size_t>(line)];
    const QString t = LineText(*s, l);
    if (text && size > 0) {
        const int n = std::min(static_cast<int>(t.size()), size - 1);
        std::memcpy(text, t.utf16(), static_cast<size_t>(n) * sizeof(WCHAR));
        text[n] = 0;
    }
    if (fonts) {
        const int n = text && size > 0 ? std::min(static_cast<int>(t.size()), size - 1)
                                       : static_cast<int>(t.size());
        int last = -1;
        int lastPos = -2;
        for (int i = 0; i < n; ++i) {
            const int pos = std::min(l.start + i, LastPosition(*s));
            if (pos != lastPos)
                last = FontId(*s, FormatAt(*s, pos));
            lastPos = pos;
            fonts[i] = last;
        }
    }
    return static_cast<int>(t.size());
}

TER_EXPORT LONG Ordinal497(HWND hWnd, int what)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return 0;
    const QTextCursor c = s->m_edit->textCursor();
    switch (what) {
    case TER_INFO_LINES:
        return static_cast<LONG>(Lines(*s)->size());
    case TER_INFO_PICTURES:
        return static_cast<LONG>(PicturesOf(*s->m_doc).size());
    case TER_INFO_SELECTED:
        return c.hasSelection() ? 1 : 0;
    case TER_INFO_SEL_LINE:
    case TER_INFO_SEL_COLUMN: {
        LONG line = 0;
        int column = 0;
        ToLineColumn(*s, c.selectionStart(), &line, &column);
        return what == TER_INFO_SEL_LINE ? line : column;
    }
    default:
        return 0;
    }
}

TER_EXPORT int Ordinal164(HWND hWnd, WCHAR* text, int size)
{
    TerState* s = Ter(hWnd);
    if (!s || !s->m_edit->textCursor().hasSelection())
        return -1;
    QString t = s->m_edit->textCursor().selectedText();
    for (QChar& ch : t)
        if (ch == QChar::ParagraphSeparator)
            ch = QChar(TER_PARA_END);
        else if (ch == QChar::ObjectReplacementCharacter)
            ch = QChar(TER_PICTURE);
    if (text && size > 0) {
        const int n = std::min(static_cast<int>(t.size()), size - 1);
        std::memcpy(text, t.utf16(), static_cast<size_t>(n) * sizeof(WCHAR));
        text[n] = 0;
    }
    return static_cast<int>(t.size());
}

TER_EXPORT BOOL Ordinal17(HWND hWnd, LONG line, int column, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    // Line -1 is the end of the text, where a caller appends.
    const int pos = line == -1 ? s->m_doc->characterCount() - 1 : ToPosition(*s, line, column);
    if (pos < 0)
        return FALSE;
    QTextCursor c(s->m_doc);
    c.setPosition(pos);
    s->m_edit->setTextCursor(c);
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal18(HWND hWnd, LONG* line, int* column)
{
    TerState* s = Ter(hWnd);
    if (!s || !line || !column)
        return FALSE;
    const int pos = s->m_edit->textCursor().position();
    if (*column == -1) {
        *line = pos;
        return TRUE;
    }
    ToLineColumn(*s, pos, line, column);
    return TRUE;
}

TER_EXPORT BOOL Ordinal16(HWND hWnd, LONG firstLine, int firstColumn, LONG lastLine, int lastColumn,
                          BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    const int from = ToPosition(*s, firstLine, firstColumn);
    int to = ToPosition(*s, lastLine, lastColumn);
    if (lastColumn >= 0 && to >= 0) {
        // The end may stand after the line's last column.
        const TerLines lines = Lines(*s);
        const TerLine& l = (*lines)[static_cast<size_t>(lastLine)];
        to = std::min(l.start + lastColumn, LastPosition(*s));
    }
    if (from < 0 || to < 0)
        return FALSE;
    QTextCursor c(s->m_doc);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    s->m_edit->setTextCursor(c);
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal24(HWND hWnd, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    QTextCursor c = s->m_edit->textCursor();
    c.clearSelection();
    s->m_edit->setTextCursor(c);
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal400(HWND hWnd, LONG* firstLine, int* firstColumn, LONG* lastLine,
                           int* lastColumn)
{
    TerState* s = Ter(hWnd);
    if (!s || !firstLine || !firstColumn || !lastLine || !lastColumn)
        return FALSE;
    const QTextCursor c = s->m_edit->textCursor();
    if (!c.hasSelection())
        return FALSE;
    if (*firstColumn == -1 && *lastColumn == -1) {
        *firstLine = c.selectionStart();
        *lastLine = c.selectionEnd();
        return TRUE;
    }
    ToLineColumn(*s, c.selectionStart(), firstLine, firstColumn);
    ToLineColumn(*s, c.selectionEnd(), lastLine, lastColumn);
    return TRUE;
}

TER_EXPORT BOOL Ordinal170(HWND hWnd, int x, int y, LONG* line, int* column)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    ToLineColumn(*s, PositionAt(*s, MAKELPARAM(x, y)), line, column);
    return TRUE;
}

TER_EXPORT LONG Ordinal165(HWND hWnd, int, LONG line, int column)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return -1;
    const int pos = ToPosition(*s, line, column);
    if (pos < 0)
        return -1;
    QTextCursor c(s->m_doc);
    c.setPosition(pos);
    const QPoint p =
        s->m_edit->cursorRect(c).topLeft() + s->m_edit->viewport()->geometry().topLeft();
    return MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
}

TER_EXPORT BOOL Ordinal82(HWND hWnd, LPCSTR text, int font, int, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s || !text)
        return FALSE;
    QString t = QString::fromUtf8(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QChar(TER_PARA_END), QLatin1Char('\n'));
    QTextCursor c = s->m_edit->textCursor();
    BeginEdit(*s, c);
    if (font >= 0 && font < static_cast<int>(s->m_fonts.size())) {
        QTextCharFormat f = c.charFormat();
        f.clearProperty(QTextFormat::IsAnchor);
        f.clearProperty(QTextFormat::AnchorHref);
        f.merge(s->m_fonts[static_cast<size_t>(font)]);
        c.insertText(t, f);
    } else {
        c.insertText(t);
    }
    c.endEditBlock();
    s->m_edit->setTextCursor(c);
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal161(HWND hWnd, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    QTextCursor c = s->m_edit->textCursor();
    if (!c.hasSelection())
        return FALSE;
    BeginEdit(*s, c);
    c.removeSelectedText();
    c.endEditBlock();
    s->m_edit->setTextCursor(c);
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal226(HWND hWnd, LONG line, int column, LPCSTR name)
{
    TerState* s = Ter(hWnd);
    if (!s || !name)
        return FALSE;
    const int pos = line == -1 && column == -1 ? s->m_edit->textCursor().position()
                                               : ToPosition(*s, line, column);
    if (pos < 0)
        return FALSE;
    QTextCursor c(s->m_doc);
    c.setPosition(pos);
    c.setKeepPositionOnInsert(true);
    s->m_markers.push_back({QString::fromUtf8(name), c});
    return TRUE;
}

TER_EXPORT BOOL Ordinal227(HWND hWnd, LONG from, LPCSTR name, int, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s || !name)
        return FALSE;
    const QString wanted = QString::fromUtf8(name);
    const TerMarker* found = nullptr;
    for (const TerMarker& m : s->m_markers)
        if (m.name == wanted && m.cursor.position() >= from
            && (!found || m.cursor.position() < found->cursor.position()))
            found = &m;
    if (!found)
        return FALSE;
    QTextCursor c(s->m_doc);
    c.setPosition(found->cursor.position());
    s->m_edit->setTextCursor(c);
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal634(HWND hWnd, LONG line, int column, int, LPCSTR name)
{
    TerState* s = Ter(hWnd);
    if (!s || !name)
        return FALSE;
    const int pos = ToPosition(*s, line, column);
    const QString wanted = QString::fromUtf8(name);
    auto it = std::find_if(s->m_markers.begin(), s->m_markers.end(), [&](const TerMarker& m) {
        return m.name == wanted && m.cursor.position() == pos;
    });
    if (it == s->m_markers.end())
        return FALSE;
    s->m_markers.erase(it);
    return TRUE;
}

TER_EXPORT BOOL Ordinal210(HWND hWnd)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    s->m_doc->clearUndoRedoStacks();
    s->m_groupOpen = false;
    return TRUE;
}

TER_EXPORT int Ordinal508(HWND hWnd, int value)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return 0;
    const int previous = s->m_grouping;
    if (value != -1) {
        s->m_grouping = value;
        s->m_groupOpen = false;
    }
    return previous;
}

TER_EXPORT BOOL Ordinal97(HWND hWnd, BOOL relayout)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    if (relayout)
        s->m_doc->markContentsDirty(0, s->m_doc->characterCount());
    s->m_edit->viewport()->update();
    return TRUE;
}

TER_EXPORT BOOL Ordinal51(HWND hWnd, int id)
{
    TerState* s = Ter(hWnd);
    return !s || IsGreyed(*s, id);
}

TER_EXPORT UINT Ordinal52(HWND hWnd, int id)
{
    TerState* s = Ter(hWnd);
    return s && IsChecked(*s, id) ? MF_CHECKED : MF_UNCHECKED;
}

TER_EXPORT int Ordinal109(HWND hWnd)
{
    TerState* s = Ter(hWnd);
    return s ? FontId(*s, CaretFormat(*s)) : -1;
}

TER_EXPORT int Ordinal108(HWND hWnd, LONG line, int column)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return -1;
    if (line == -1)
        return FontId(*s, CaretFormat(*s));
    const int pos = ToPosition(*s, line, column);
    return pos < 0 ? -1 : FontId(*s, FormatAt(*s, pos));
}

TER_EXPORT BOOL Ordinal44(HWND hWnd, int font, LPSTR face, int* points, UINT* style)
{
    TerState* s = Ter(hWnd);
    if (!s || font < 0 || font >= static_cast<int>(s->m_fonts.size()))
        return FALSE;
    const QTextCharFormat f = EffectiveFormat(*s->m_doc, s->m_fonts[static_cast<size_t>(font)]);
    const QFont qf = f.font();
    if (face)
        CopyOut(qf.families().value(0, qf.family()), face, LF_FACESIZE);
    if (points)
        *points = qRound(qf.pointSizeF() > 0 ? qf.pointSizeF() : qf.pixelSize() * 0.75);
    if (style)
        *style = StyleBits(f);
    return TRUE;
}

TER_EXPORT BOOL Ordinal59(HWND hWnd, int font, COLORREF* text, COLORREF* back)
{
    TerState* s = Ter(hWnd);
    if (!s || font < 0 || font >= static_cast<int>(s->m_fonts.size()))
        return FALSE;
    const QTextCharFormat& f = s->m_fonts[static_cast<size_t>(font)];
    const QTextCharFormat eff = EffectiveFormat(*s->m_doc, f);
    if (text)
        *text = eff.hasProperty(QTextFormat::ForegroundBrush) ? RefOf(eff.foreground().color())
                                                              : RGB(0, 0, 0);
    if (back)
        *back =
            f.hasProperty(QTextFormat::BackgroundBrush) ? RefOf(f.background().color()) : s->m_back;
    return TRUE;
}

namespace {

/// The positions [from, to) of the hyperlink at pos, or just before it; empty when none.
std::pair<int, int> TerLinkExtent(TerState& s, int pos)
{
    QString link = LinkAt(s, pos);
    if (link.isEmpty() && pos > 0 && !LinkAt(s, pos - 1).isEmpty())
        link = LinkAt(s, --pos);
    if (link.isEmpty())
        return {0, 0};
    int from = pos;
    while (from > 0 && LinkAt(s, from - 1) == link)
        --from;
    int to = pos;
    while (to < LastPosition(s) && LinkAt(s, to) == link)
        ++to;
    return {from, to};
}

void TerUnlink(TerState& s, int from, int to, bool bKeepLook)
{
    QTextCursor c(s.m_doc);
    BeginEdit(s, c);
    for (int i = from; i < to; ++i) {
        c.setPosition(i);
        c.setPosition(i + 1, QTextCursor::KeepAnchor);
        QTextCharFormat f = c.charFormat();
        f.clearProperty(QTextFormat::IsAnchor);
        f.clearProperty(QTextFormat::AnchorHref);
        if (!bKeepLook) {
            f.clearProperty(QTextFormat::TextUnderlineStyle);
            f.clearProperty(QTextFormat::FontUnderline);
            f.clearProperty(QTextFormat::ForegroundBrush);
        }
        f.clearProperty(kTerPictureLink);
        c.setCharFormat(f);
    }
    c.endEditBlock();
}

} // namespace

TER_EXPORT BOOL Ordinal11(HWND hWnd, UINT bit, BOOL on, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (s && bit == TER_HLINK) {
        // Only a link can be taken off: a link is made with its address (523).
        const QTextCursor c = s->m_edit->textCursor();
        if (on || !c.hasSelection())
            return FALSE;
        TerUnlink(*s, c.selectionStart(), c.selectionEnd(), true);
        Repaint(*s, repaint);
        return TRUE;
    }
    if (!s || StyleModifier(bit, on).properties().isEmpty())
        return FALSE;
    MergeFormat(*s, StyleModifier(bit, on));
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal12(HWND hWnd, COLORREF colour, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    QTextCharFormat f;
    f.setForeground(ColorOf(colour));
    MergeFormat(*s, f);
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal58(HWND hWnd, COLORREF colour, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    QTextCharFormat f;
    f.setBackground(ColorOf(colour));
    MergeFormat(*s, f);
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal13(HWND hWnd, LPCSTR face, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s || !face || !*face)
        return FALSE;
    QTextCharFormat f;
    f.setFontFamilies({QString::fromUtf8(face)});
    MergeFormat(*s, f);
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal14(HWND hWnd, int points, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s || points <= 0 || points > 1638)
        return FALSE;
    QTextCharFormat f;
    f.setFontPointSize(points);
    MergeFormat(*s, f);
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal75(HWND hWnd, LPCSTR face, int points, UINT style, COLORREF colour, COLORREF)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    QTextCharFormat f;
    if (face && *face)
        f.setFontFamilies({QString::fromUtf8(face)});
    if (points > 0 && points <= 1638)
        f.setFontPointSize(points);
    for (UINT bit : {TER_ULINE, TER_BOLD, TER_ITALIC})
        if (style & bit)
            f.merge(StyleModifier(bit, true));
    f.setForeground(ColorOf(colour));
    SetDefaultFormat(*s->m_doc, f);
    return TRUE;
}

TER_EXPORT BOOL Ordinal521(HWND hWnd, LONG line, int first, int last, BOOL mark, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    const TerLines lines = Lines(*s);
    if (line < 0 || line >= static_cast<LONG>(lines->size()))
        return FALSE;
    const TerLine& l = (*lines)[static_cast<size_t>(line)];
    const int offset = l.start - l.block.position();
    const int textColumns = l.blockEnd ? l.columns - 1 : l.columns;
    const int from = std::clamp(first, 0, textColumns);
    const int to = std::clamp(last + 1, from, textColumns);
    QTextBlock block = l.block;
    auto* marks = dynamic_cast<TerBlockMarks*>(block.userData());
    if (!marks) {
        if (!mark)
            return TRUE;
        marks = new TerBlockMarks;
        block.setUserData(marks);
    }
    marks->m_text = block.text();
    if (mark && to > from)
        marks->Add(offset + from, offset + to);
    else if (!mark)
        marks->Remove(offset + from, offset + to);
    s->m_keepLines = true;
    s->m_marks->rehighlightBlock(block);
    s->m_keepLines = false;
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal71(HWND hWnd, int rows, int columns, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s || rows < 1 || columns < 1 || rows > 1000 || columns > 64)
        return FALSE;
    QTextCursor c = s->m_edit->textCursor();
    BeginEdit(*s, c);
    QTextTableFormat f;
    f.setBorder(1);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setCellSpacing(0);
    f.setCellPadding(3);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    c.insertTable(rows, columns, f);
    c.endEditBlock();
    s->m_edit->setTextCursor(c);
    Repaint(*s, repaint);
    return TRUE;
}

/// The text's tables in the order of the text; a table's number is its index + 1.
std::vector<QTextTable*> TablesOf(TerState& s)
{
    std::vector<QTextTable*> seen;
    for (QTextBlock b = s.m_doc->begin(); b.isValid(); b = b.next())
        if (QTextTable* bt = QTextCursor(b).currentTable())
            if (std::find(seen.begin(), seen.end(), bt) == seen.end())
                seen.push_back(bt);
    return seen;
}

TER_EXPORT BOOL Ordinal351(HWND hWnd, int* table, int* row, int* column)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    QTextTable* t = nullptr;
    const QTextTableCell cell = CaretCell(*s, &t);
    if (!t || !cell.isValid())
        return FALSE;
    if (table) {
        const std::vector<QTextTable*> seen = TablesOf(*s);
        *table = static_cast<int>(std::find(seen.begin(), seen.end(), t) - seen.begin()) + 1;
    }
    if (row)
        *row = cell.row();
    if (column)
        *column = cell.column();
    return TRUE;
}

TER_EXPORT BOOL Ordinal112(HWND hWnd, int table, int row, int column, int, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    const std::vector<QTextTable*> tables = TablesOf(*s);
    if (table < 1 || table > static_cast<int>(tables.size()))
        return FALSE;
    const QTextTableCell cell = tables[static_cast<size_t>(table) - 1]->cellAt(row, column);
    if (!cell.isValid())
        return FALSE;
    s->m_edit->setTextCursor(cell.firstCursorPosition());
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal155(HWND hWnd, int what, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s || (what != 2 && what != 3))
        return FALSE;
    QTextTable* table = nullptr;
    const QTextTableCell cell = CaretCell(*s, &table);
    if (!table || !cell.isValid())
        return FALSE;
    QTextCursor c = s->m_edit->textCursor();
    BeginEdit(*s, c);
    // The last row or column takes its table with it, as an empty table is no table.
    if ((what == 3 && table->rows() == 1) || (what == 2 && table->columns() == 1)) {
        QTextCursor all(s->m_doc);
        all.setPosition(table->firstPosition() - 1);
        all.setPosition(table->lastPosition() + 1, QTextCursor::KeepAnchor);
        all.removeSelectedText();
    } else if (what == 3) {
        table->removeRows(cell.row(), 1);
    } else {
        table->removeColumns(cell.column(), 1);
    }
    c.endEditBlock();
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal544(HWND hWnd, int table, int)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    QTextTable* t = nullptr;
    if (table <= 0) {
        CaretCell(*s, &t);
    } else {
        const std::vector<QTextTable*> tables = TablesOf(*s);
        if (table >= 1 && table <= static_cast<int>(tables.size()))
            t = tables[static_cast<size_t>(table) - 1];
    }
    if (!t)
        return FALSE;
    QTextCursor c(s->m_doc);
    c.setPosition(t->firstPosition() - 1);
    c.setPosition(t->lastPosition() + 1, QTextCursor::KeepAnchor);
    s->m_edit->setTextCursor(c);
    return TRUE;
}

TER_EXPORT LONG Ordinal557(HWND hWnd, int rows)
{
    TerState* s = Ter(hWnd);
    QTextTable* t = nullptr;
    if (s)
        CaretCell(*s, &t);
    if (!t)
        return -1;
    return rows ? t->rows() : t->columns();
}

namespace {

/// How many tables hold the position: 1 in a table of the text, 2 in a table nested in one.
int TerTableDepth(TerState& s, int position)
{
    int depth = 0;
    for (QTextFrame* f = s.m_doc->frameAt(position); f; f = f->parentFrame())
        if (qobject_cast<QTextTable*>(f))
            ++depth;
    return depth;
}

QTextTable* TerTableById(TerState& s, int id)
{
    for (QTextBlock b = s.m_doc->begin(); b.isValid(); b = b.next())
        for (QTextFrame* f = s.m_doc->frameAt(b.position()); f; f = f->parentFrame())
            if (auto* t = qobject_cast<QTextTable*>(f);
                t && t->format().hasProperty(platform::richtext::kTableId)
                && t->format().intProperty(platform::richtext::kTableId) == id)
                return t;
    return nullptr;
}

} // namespace

TER_EXPORT int Ordinal495(HWND hWnd, int)
{
    TerState* s = Ter(hWnd);
    QTextTable* t = nullptr;
    if (s)
        CaretCell(*s, &t);
    if (!t)
        return -1;
    return t->format().hasProperty(platform::richtext::kTableId)
               ? t->format().intProperty(platform::richtext::kTableId)
               : 0;
}

TER_EXPORT BOOL Ordinal496(HWND hWnd, int, int id)
{
    TerState* s = Ter(hWnd);
    QTextTable* t = nullptr;
    if (s)
        CaretCell(*s, &t);
    if (!t)
        return FALSE;
    QTextTableFormat f = t->format();
    f.setProperty(platform::richtext::kTableId, id);
    t->setFormat(f);
    return TRUE;
}

TER_EXPORT BOOL Ordinal493(HWND hWnd, int id, int row, int column, BOOL repaint, BOOL atEnd)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    QTextTable* t = TerTableById(*s, id);
    const QTextTableCell cell = t ? t->cellAt(row, column) : QTextTableCell();
    if (!cell.isValid())
        return FALSE;
    s->m_edit->setTextCursor(atEnd ? cell.lastCursorPosition() : cell.firstCursorPosition());
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal533(HWND hWnd, int)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    const QTextTableCell cell = CaretCell(*s, nullptr);
    if (!cell.isValid())
        return FALSE;
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    s->m_edit->setTextCursor(c);
    return TRUE;
}

TER_EXPORT LONG Ordinal141(HWND hWnd, LONG line, int column)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return 0;
    const int position =
        line < 0 ? s->m_edit->textCursor().position() : ToPosition(*s, line, column);
    if (position < 0)
        return 0;
    QTextTable* t = nullptr;
    for (QTextFrame* f = s->m_doc->frameAt(position); f && !t; f = f->parentFrame())
        t = qobject_cast<QTextTable*>(f);
    if (!t)
        return 0;
    return -(t->cellAt(position).firstPosition() + 1);
}

TER_EXPORT int Ordinal383(HWND hWnd, LONG cell)
{
    TerState* s = Ter(hWnd);
    if (!s || cell <= 0 || cell > s->m_doc->characterCount())
        return 0;
    return TerTableDepth(*s, static_cast<int>(cell) - 1);
}

TER_EXPORT BOOL Ordinal129(HWND hWnd, BOOL before, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    QTextTable* t = nullptr;
    const QTextTableCell cell = CaretCell(*s, &t);
    if (!t || !cell.isValid())
        return FALSE;
    QTextCursor c = s->m_edit->textCursor();
    BeginEdit(*s, c);
    t->insertRows(before ? cell.row() : cell.row() + cell.rowSpan(), 1);
    c.endEditBlock();
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal128(HWND hWnd, BOOL before, int count, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s || count < 1 || count > 64)
        return FALSE;
    QTextTable* t = nullptr;
    const QTextTableCell cell = CaretCell(*s, &t);
    if (!t || !cell.isValid() || t->columns() + count > 64)
        return FALSE;
    QTextCursor c = s->m_edit->textCursor();
    BeginEdit(*s, c);
    t->insertColumns(before ? cell.column() : cell.column() + cell.columnSpan(), count);
    c.endEditBlock();
    Repaint(*s, repaint);
    return TRUE;
}

namespace {

enum TerCellSide { kTerTop, kTerBottom, kTerLeft, kTerRight };

/// The cells an operation on "the selected cells" (1) or "the whole table" (4) reaches.
std::vector<QTextTableCell> TerTargetCells(TerState& s, int target, QTextTable** table)
{
    std::vector<QTextTableCell> cells;
    QTextTable* t = nullptr;
    const QTextTableCell caret = CaretCell(s, &t);
    *table = t;
    if (!t || !caret.isValid())
        return cells;
    int firstRow = caret.row(), rows = 1, firstColumn = caret.column(), columns = 1;
    if (target == 4) {
        firstRow = firstColumn = 0;
        rows = t->rows();
        columns = t->columns();
    } else {
        const QTextCursor c = s.m_edit->textCursor();
        int r = -1, n = 0, col = -1, m = 0;
        c.selectedTableCells(&r, &n, &col, &m);
        if (r >= 0 && n > 0 && m > 0) {
            firstRow = r;
            rows = n;
            firstColumn = col;
            columns = m;
        }
    }
    for (int r = firstRow; r < firstRow + rows; ++r)
        for (int col = firstColumn; col < firstColumn + columns; ++col) {
            const QTextTableCell cell = t->cellAt(r, col);
            // A merged cell is reached once, through its first row and column.
            if (cell.isValid() && cell.row() == r && cell.column() == col)
                cells.push_back(cell);
        }
    return cells;
}

/// Cell borders are drawn only where the table collapses its borders into one line per edge.
void TerCollapseBorders(QTextTable* t)
{
    QTextTableFormat f = t->format();
    if (!f.borderCollapse()) {
        f.setBorderCollapse(true);
        t->setFormat(f);
    }
}

void TerChangeCells(TerState& s, int target, BOOL repaint,
                    const std::function<void(QTextTableCellFormat&)>& change)
{
    QTextTable* t = nullptr;
    const std::vector<QTextTableCell> cells = TerTargetCells(s, target, &t);
    if (cells.empty())
        return;
    QTextCursor c = s.m_edit->textCursor();
    BeginEdit(s, c);
    TerCollapseBorders(t);
    for (QTextTableCell cell : cells) {
        QTextTableCellFormat f = cell.format().toTableCellFormat();
        change(f);
        cell.setFormat(f);
    }
    c.endEditBlock();
    Repaint(s, repaint);
}

} // namespace

TER_EXPORT BOOL Ordinal594(HWND hWnd, int target, int top, int bottom, int left, int right, int,
                           BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s || (target != 1 && target != 4) || !s->m_edit->textCursor().currentTable())
        return FALSE;
    TerChangeCells(*s, target, repaint, [&](QTextTableCellFormat& f) {
        const auto px = [](int twips) { return twips / kTerTwipsPerPixel; };
        if (top >= 0)
            f.setTopBorder(px(top));
        if (bottom >= 0)
            f.setBottomBorder(px(bottom));
        if (left >= 0)
            f.setLeftBorder(px(left));
        if (right >= 0)
            f.setRightBorder(px(right));
        for (int width : {top, bottom, left, right})
            if (width >= 0)
                f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    });
    return TRUE;
}

TER_EXPORT BOOL Ordinal468(HWND hWnd, int target, COLORREF top, COLORREF bottom, COLORREF left,
                           COLORREF right, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s || (target != 1 && target != 4) || !s->m_edit->textCursor().currentTable())
        return FALSE;
    TerChangeCells(*s, target, repaint, [&](QTextTableCellFormat& f) {
        f.setTopBorderBrush(ColorOf(top));
        f.setBottomBorderBrush(ColorOf(bottom));
        f.setLeftBorderBrush(ColorOf(left));
        f.setRightBorderBrush(ColorOf(right));
    });
    return TRUE;
}

TER_EXPORT BOOL Ordinal470(HWND hWnd, int, COLORREF* left, COLORREF* right, COLORREF* top,
                           COLORREF* bottom)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    QTextTable* t = nullptr;
    const QTextTableCell cell = CaretCell(*s, &t);
    if (!t || !cell.isValid())
        return FALSE;
    const QTextTableCellFormat f = cell.format().toTableCellFormat();
    const QColor table = t->format().borderBrush().color();
    const auto colour = [&](int property, COLORREF* out) {
        if (out)
            *out = RefOf(f.hasProperty(property) ? f.brushProperty(property).color() : table);
    };
    colour(QTextFormat::TableCellLeftBorderBrush, left);
    colour(QTextFormat::TableCellRightBorderBrush, right);
    colour(QTextFormat::TableCellTopBorderBrush, top);
    colour(QTextFormat::TableCellBottomBorderBrush, bottom);
    return TRUE;
}

TER_EXPORT BOOL Ordinal193(HWND hWnd, int target, COLORREF colour, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s || (target != 1 && target != 4) || !s->m_edit->textCursor().currentTable())
        return FALSE;
    TerChangeCells(*s, target, repaint,
                   [&](QTextTableCellFormat& f) { f.setBackground(ColorOf(colour)); });
    return TRUE;
}

TER_EXPORT int Ordinal126(HWND hWnd, LPCSTR path, int width, int height, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s || !path)
        return -1;
    const QString file = QString::fromUtf8(path);
    const QString suffix = QLatin1Char('.') + QFileInfo(file).suffix().toLower();
    if (s->m_excluded.contains(suffix))
        return -1;
    const QImage image(file);
    if (image.isNull())
        return -1;
    const QString name = QStringLiteral("%1:%2").arg(
        TerPictureScheme(), QUuid::createUuid().toString(QUuid::WithoutBraces));
    s->m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    if (width > 0)
        f.setWidth(width);
    if (height > 0)
        f.setHeight(height);
    f.setProperty(kTerPictureFile, file);
    QTextCursor c = s->m_edit->textCursor();
    BeginEdit(*s, c);
    const int position = c.selectionStart();
    c.insertImage(f);
    c.endEditBlock();
    s->m_edit->setTextCursor(c);
    Repaint(*s, repaint);
    int index = 0;
    for (const TerPicture& p : PicturesOf(*s->m_doc))
        if (p.position < position)
            ++index;
    return index;
}

TER_EXPORT BOOL Ordinal144(HWND hWnd, int picture, int get, LPSTR path)
{
    TerState* s = Ter(hWnd);
    if (!s || !path)
        return FALSE;
    const std::vector<TerPicture> pictures = PicturesOf(*s->m_doc);
    if (picture < 0 || picture >= static_cast<int>(pictures.size()))
        return FALSE;
    const TerPicture& p = pictures[static_cast<size_t>(picture)];
    if (get) {
        CopyOut(p.format.stringProperty(kTerPictureFile), path, MAX_PATH);
        return TRUE;
    }
    QTextImageFormat f = p.format;
    f.setProperty(kTerPictureFile, QString::fromUtf8(path));
    SetPictureFormat(*s, p.position, f);
    return TRUE;
}

TER_EXPORT BOOL Ordinal146(HWND hWnd, int picture, LPCSTR path)
{
    TerState* s = Ter(hWnd);
    if (!s || !path || !*path)
        return FALSE;
    const std::vector<TerPicture> pictures = PicturesOf(*s->m_doc);
    if (picture < 0 || picture >= static_cast<int>(pictures.size()))
        return FALSE;
    const QString file = QString::fromUtf8(path);
    QByteArray format = QFileInfo(file).suffix().toLower().toLatin1();
    if (format == "jpeg")
        format = "jpg";
    if ((format != "jpg" && format != "gif" && format != "bmp" && format != "png")
        || !QImageWriter::supportedImageFormats().contains(format))
        return FALSE;
    const QVariant resource = s->m_doc->resource(
        QTextDocument::ImageResource, QUrl(pictures[static_cast<size_t>(picture)].format.name()));
    QImage image = resource.value<QImage>();
    if (image.isNull())
        image = resource.value<QPixmap>().toImage();
    if (image.isNull())
        return FALSE;
    // JPEG and BMP keep no transparency: what was transparent shows white, as on a page.
    if (image.hasAlphaChannel() && (format == "jpg" || format == "bmp")) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    return image.save(file, format.constData(), format == "jpg" ? 100 : -1);
}

TER_EXPORT BOOL Ordinal378(HWND hWnd, int picture, LONG* line, int* column)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    const std::vector<TerPicture> pictures = PicturesOf(*s->m_doc);
    if (picture < 0 || picture >= static_cast<int>(pictures.size()))
        return FALSE;
    ToLineColumn(*s, pictures[static_cast<size_t>(picture)].position, line, column);
    return TRUE;
}

TER_EXPORT BOOL Ordinal636(HWND hWnd, int picture, LPSTR link)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    const std::vector<TerPicture> pictures = PicturesOf(*s->m_doc);
    if (picture < 0 || picture >= static_cast<int>(pictures.size()))
        return FALSE;
    const TerPicture& p = pictures[static_cast<size_t>(picture)];
    QString address = p.format.stringProperty(kTerPictureLink);
    if (address.isEmpty() && p.format.isAnchor())
        address = p.format.anchorHref();
    CopyOut(address, link, MAX_PATH);
    return !address.isEmpty();
}

TER_EXPORT BOOL Ordinal186(HWND hWnd, LONG line, int column, LPSTR address)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    int pos = line == -1 ? s->m_edit->textCursor().position() : ToPosition(*s, line, column);
    if (pos < 0)
        return FALSE;
    QString link = LinkAt(*s, pos);
    if (link.isEmpty() && line == -1 && pos > 0)
        link = LinkAt(*s, pos - 1); // the caret just after a link's last character
    CopyOut(link, address, 2048);
    return !link.isEmpty();
}

TER_EXPORT BOOL Ordinal523(HWND hWnd, LPCSTR address, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s || !address || !*address)
        return FALSE;
    QTextCursor c = s->m_edit->textCursor();
    if (!c.hasSelection())
        return FALSE;
    QTextCharFormat f;
    f.setAnchor(true);
    f.setAnchorHref(QString::fromUtf8(address));
    f.setFontUnderline(true);
    f.setForeground(QColor(0, 0, 255));
    BeginEdit(*s, c);
    c.mergeCharFormat(f);
    for (const TerPicture& p : PicturesOf(*s->m_doc))
        if (p.position >= c.selectionStart() && p.position < c.selectionEnd()) {
            QTextImageFormat image = p.format;
            image.setProperty(kTerPictureLink, QString::fromUtf8(address));
            SetPictureFormat(*s, p.position, image);
        }
    c.endEditBlock();
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal215(HWND hWnd, LONG line, int column, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    int pos = line == -1 ? s->m_edit->textCursor().position() : ToPosition(*s, line, column);
    if (pos < 0)
        return FALSE;
    const auto [from, to] = TerLinkExtent(*s, pos);
    if (from == to)
        return FALSE;
    TerUnlink(*s, from, to, false);
    Repaint(*s, repaint);
    return TRUE;
}

TER_EXPORT BOOL Ordinal464(HWND hWnd, LPCSTR text)
{
    TerState* s = Ter(hWnd);
    if (!s || !text)
        return FALSE;
    const QTextCursor caret = s->m_edit->textCursor();
    const auto [from, to] = TerLinkExtent(*s, caret.selectionStart());
    if (from == to)
        return FALSE;
    const QString address = QString::fromUtf8(text);
    QTextCursor c(s->m_doc);
    BeginEdit(*s, c);
    for (int i = from; i < to; ++i) {
        c.setPosition(i);
        c.setPosition(i + 1, QTextCursor::KeepAnchor);
        QTextCharFormat f = c.charFormat();
        if (f.isImageFormat()) {
            f.setProperty(kTerPictureLink, address);
        } else {
            // The new data is all the field holds: a screen tip the old one had goes with it.
            f.setAnchorHref(address);
            f.setProperty(platform::richtext::kLinkData, address);
            f.clearProperty(QTextFormat::TextToolTip);
        }
        c.setCharFormat(f);
    }
    c.endEditBlock();
    return TRUE;
}

TER_EXPORT BOOL Ordinal462(HWND hWnd, LPSTR text, LPSTR data, LONG* line, int* column)
{
    TerState* s = Ter(hWnd);
    if (!s || !line || !column)
        return FALSE;
    const int from = ToPosition(*s, std::max<LONG>(*line, 0), std::max(*column, 0));
    if (from < 0)
        return FALSE;
    for (int pos = from; pos < LastPosition(*s); ++pos) {
        const QString link = LinkAt(*s, pos);
        if (link.isEmpty() || (pos > 0 && LinkAt(*s, pos - 1) == link))
            continue;
        const auto [start, end] = TerLinkExtent(*s, pos);
        QTextCursor c(s->m_doc);
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        QString shown = c.selectedText();
        shown.remove(QChar::ObjectReplacementCharacter);
        const QString written = FormatAt(*s, pos).stringProperty(platform::richtext::kLinkData);
        CopyOut(shown, text, 3000);
        CopyOut(written.isEmpty() ? link : written, data, 3000);
        ToLineColumn(*s, start, line, column);
        return TRUE;
    }
    return FALSE;
}

TER_EXPORT BOOL Ordinal186Field(HWND hWnd, LPCSTR, LPCSTR, BOOL)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    const auto [from, to] = TerLinkExtent(*s, s->m_edit->textCursor().position());
    if (from == to)
        return FALSE;
    QTextCursor c(s->m_doc);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    s->m_edit->setTextCursor(c);
    return TRUE;
}

// --- lists ---------------------------------------------------------------------------------
//
// A paragraph of a list belongs to a list override and has a level; the override's list
// definition gives each level a number format and a level text. In the document a list is a
// QTextList per override and level (its indent is the level + 1), so what Qt's own formats keep
// (the bullet shape, numbering style and suffix) survives the own format; a list read back gets
// an override of its own on first use.

namespace {

enum TerListProperty {
    kTerListOverride = 0x100200,
    kTerListLevel,
};

QTextListFormat::Style TerListStyle(const TerListLevel& l)
{
    switch (l.format) {
    case 23: {
        const int code = l.text.isEmpty() ? 0 : l.text.at(0).unicode();
        return code == 2   ? QTextListFormat::ListSquare
               : code == 3 ? QTextListFormat::ListCircle
                           : QTextListFormat::ListDisc;
    }
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    case 255:
        return QTextListFormat::ListStyleUndefined;
    default:
        return QTextListFormat::ListDecimal;
    }
}

/// The level a Qt list format stands for, for a list read from a file.
TerListLevel TerLevelOfStyle(const QTextListFormat& f)
{
    // Qt numbers with "." unless told otherwise, and writes no suffix that is "."
    const QString suffix =
        f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
    const QString number = QStringLiteral("~%1~").arg(std::clamp(f.indent(), 1, 9)) + suffix;
    switch (f.style()) {
    case QTextListFormat::ListDisc:
        return {23, QString()};
    case QTextListFormat::ListSquare:
        return {23, QString(QChar(2))};
    case QTextListFormat::ListCircle:
        return {23, QString(QChar(3))};
    case QTextListFormat::ListUpperRoman:
        return {1, number};
    case QTextListFormat::ListLowerRoman:
        return {2, number};
    case QTextListFormat::ListUpperAlpha:
        return {3, number};
    case QTextListFormat::ListLowerAlpha:
        return {4, number};
    case QTextListFormat::ListDecimal:
        return {0, number};
    default:
        return {255, QString()};
    }
}

QTextListFormat TerListFormat(const TerListLevel& l, int override, int level)
{
    QTextListFormat f;
    f.setStyle(TerListStyle(l));
    f.setIndent(level + 1);
    if (l.format != 23 && l.format != 255) {
        const qsizetype tilde = l.text.lastIndexOf(QChar('~'));
        f.setNumberPrefix(QString());
        f.setNumberSuffix(tilde < 0 ? QString() : l.text.mid(tilde + 1));
    }
    f.setProperty(kTerListOverride, override);
    f.setProperty(kTerListLevel, level);
    return f;
}

TerListDef* TerListOf(TerState& s, int override)
{
    if (override < 1 || override > static_cast<int>(s.m_overrides.size()))
        return nullptr;
    const int list = s.m_overrides[static_cast<size_t>(override) - 1];
    return list >= 1 && list <= static_cast<int>(s.m_lists.size())
               ? &s.m_lists[static_cast<size_t>(list) - 1]
               : nullptr;
}

/// The paragraph's override and level; false when it is in no list.
bool TerParagraphList(TerState& s, const QTextBlock& b, int& override, int& level)
{
    QTextList* list = b.textList();
    if (!list)
        return false;
    const QTextListFormat f = list->format();
    level = f.hasProperty(kTerListLevel) ? std::clamp(f.intProperty(kTerListLevel), 0, 8)
                                         : std::clamp(f.indent() - 1, 0, 8);
    override = f.intProperty(kTerListOverride);
    if (TerListOf(s, override))
        return true;
    if (auto it = s.m_readLists.find(list); it != s.m_readLists.end()) {
        override = it->second;
        return true;
    }
    TerListDef def;
    def.name = QStringLiteral("MyFirstList");
    def.levels[level] = TerLevelOfStyle(f);
    s.m_lists.push_back(def);
    s.m_overrides.push_back(static_cast<int>(s.m_lists.size()));
    override = static_cast<int>(s.m_overrides.size());
    s.m_readLists[list] = override;
    return true;
}

/// The paragraphs of the selection, or the caret's.
std::vector<QTextBlock> TerSelectedBlocks(TerState& s)
{
    const QTextCursor c = s.m_edit->textCursor();
    std::vector<QTextBlock> blocks;
    const QTextBlock last = s.m_doc->findBlock(c.selectionEnd());
    for (QTextBlock b = s.m_doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        blocks.push_back(b);
        if (b == last)
            break;
    }
    return blocks;
}

void TerLeaveList(QTextBlock b)
{
    if (QTextList* list = b.textList()) {
        list->remove(b);
        QTextCursor bc(b);
        QTextBlockFormat bf = b.blockFormat();
        bf.setIndent(0);
        bc.setBlockFormat(bf);
    }
}

void TerJoinList(TerState& s, QTextBlock b, int override, int level)
{
    const TerListDef* def = TerListOf(s, override);
    if (!def)
        return;
    TerLeaveList(b);
    const QTextBlock previous = b.previous();
    if (QTextList* list = previous.isValid() ? previous.textList() : nullptr) {
        int o = 0;
        int l = 0;
        if (TerParagraphList(s, previous, o, l) && o == override && l == level) {
            list->add(b);
            return;
        }
    }
    QTextCursor bc(b);
    bc.createList(TerListFormat(def->levels[level], override, level));
}

void TerForSelection(TerState& s, BOOL repaint, const std::function<void(QTextBlock)>& change)
{
    QTextCursor c = s.m_edit->textCursor();
    const std::vector<QTextBlock> blocks = TerSelectedBlocks(s);
    BeginEdit(s, c);
    for (const QTextBlock& b : blocks)
        change(b);
    c.endEditBlock();
    Repaint(s, repaint);
}

} // namespace

TER_EXPORT int Ordinal440(HWND hWnd, int, int, int, LPCSTR name, int, int)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return 0;
    TerListDef def;
    def.name = QString::fromUtf8(name ? name : "");
    s->m_lists.push_back(def);
    return static_cast<int>(s->m_lists.size());
}

TER_EXPORT int Ordinal430(HWND hWnd, int, int, int, int list, int, int)
{
    TerState* s = Ter(hWnd);
    if (!s || list < 1 || list > static_cast<int>(s->m_lists.size()))
        return 0;
    s->m_overrides.push_back(list);
    return static_cast<int>(s->m_overrides.size());
}

TER_EXPORT BOOL Ordinal433(HWND hWnd, BOOL isList, int id, int level, int, int format, int,
                           LPCSTR text, int, int)
{
    TerState* s = Ter(hWnd);
    if (!s || level < 0 || level > 8)
        return FALSE;
    TerListDef* def = nullptr;
    if (isList && id >= 1 && id <= static_cast<int>(s->m_lists.size()))
        def = &s->m_lists[static_cast<size_t>(id) - 1];
    else if (!isList)
        def = TerListOf(*s, id);
    if (!def)
        return FALSE;
    def->levels[level] = {format, QString::fromUtf8(text ? text : "")};
    if (isList)
        return TRUE;
    // The paragraphs of the override at that level show the new level at once.
    QTextCursor c = s->m_edit->textCursor();
    BeginEdit(*s, c);
    for (QTextBlock b = s->m_doc->begin(); b.isValid(); b = b.next()) {
        int o = 0;
        int l = 0;
        if (TerParagraphList(*s, b, o, l) && o == id && l == level)
            b.textList()->setFormat(TerListFormat(def->levels[level], id, level));
    }
    c.endEditBlock();
    return TRUE;
}

TER_EXPORT BOOL Ordinal434(HWND hWnd, int, int, int override, int level, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s || !TerListOf(*s, override) || level < 0 || level > 8)
        return FALSE;
    TerForSelection(*s, repaint, [&](QTextBlock b) { TerJoinList(*s, b, override, level); });
    return TRUE;
}

TER_EXPORT BOOL Ordinal578(HWND hWnd, int level, int relative, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    TerForSelection(*s, repaint, [&](QTextBlock b) {
        int o = 0;
        int l = 0;
        if (!TerParagraphList(*s, b, o, l))
            return;
        const int target = std::clamp(relative == -1 ? l + level : level, 0, 8);
        if (target != l)
            TerJoinList(*s, b, o, target);
    });
    return TRUE;
}

TER_EXPORT BOOL Ordinal577(HWND hWnd, int, int, int, int, int, int, BOOL repaint)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    TerForSelection(*s, repaint, [](QTextBlock b) { TerLeaveList(b); });
    return TRUE;
}

TER_EXPORT BOOL Ordinal581(HWND hWnd, BOOL* inList, BOOL* bullet, int* level, int* override,
                           LPSTR text)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    int o = 0;
    int l = 0;
    const bool in = TerParagraphList(*s, s->m_edit->textCursor().block(), o, l);
    const TerListDef* def = in ? TerListOf(*s, o) : nullptr;
    if (inList)
        *inList = in;
    if (bullet)
        *bullet = def && def->levels[l].format == 23;
    if (level)
        *level = in ? l : 0;
    if (override)
        *override = in ? o : 0;
    CopyOut(def ? def->levels[l].text : QString(), text, 32);
    return TRUE;
}

TER_EXPORT BOOL Ordinal446(HWND hWnd, int* level, int* override)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return FALSE;
    int o = 0;
    int l = 0;
    const bool in = TerParagraphList(*s, s->m_edit->textCursor().block(), o, l);
    if (level)
        *level = in ? l : 0;
    if (override)
        *override = in ? o : 0;
    return in;
}

TER_EXPORT int Ordinal449(HWND hWnd, int override)
{
    TerState* s = Ter(hWnd);
    if (!s || override < 1 || override > static_cast<int>(s->m_overrides.size()))
        return -1;
    return s->m_overrides[static_cast<size_t>(override) - 1];
}

TER_EXPORT BOOL Ordinal450(HWND hWnd, BOOL isList, int id, int level, int, int* format, int,
                           LPSTR text, int, int)
{
    TerState* s = Ter(hWnd);
    if (!s || level < 0 || level > 8)
        return FALSE;
    const TerListDef* def = isList ? (id >= 1 && id <= static_cast<int>(s->m_lists.size())
                                          ? &s->m_lists[static_cast<size_t>(id) - 1]
                                          : nullptr)
                                   : TerListOf(*s, id);
    if (!def)
        return FALSE;
    if (format)
        *format = def->levels[level].format;
    CopyOut(def->levels[level].text, text, 32);
    return TRUE;
}

TER_EXPORT int Ordinal197(HWND hWnd, int, LONG line, int, int, int* level, int, int)
{
    TerState* s = Ter(hWnd);
    if (!s)
        return 0;
    const TerLines lines = Lines(*s);
    if (line < 0 || line >= static_cast<LONG>(lines->size()))
        return 0;
    int o = 0;
    int l = 0;
    if (!TerParagraphList(*s, (*lines)[static_cast<size_t>(line)].block, o, l))
        return 0;
    if (level)
        *level = l;
    return 1;
}
