// "RichEdit20A": a QTextEdit inside the layer's host, registered when this library is loaded.
//
// Character positions are positions of the QTextDocument: UTF-16 units, one per paragraph end
// and per picture, as the control counts on Windows. Characters reach the text only through
// WM_CHAR at the class procedure; keys without text and the mouse go to the widget when their
// message arrives here. Notifications the event mask asks for are sent once the operation that
// caused them is over, so a parent that answers them sees a consistent control.

#include "RichFormat.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <richedit.h>
#include <richole.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QUrl>

#include <platform/ComObject.h>
#include <platform/Text.h>
#include <platform/WidgetWindow.h>
#include <winapi/internal/Controls.h>
#include <winapi/internal/Gdi.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::richtext {
namespace {

using platform::internal::DispatchToHandlers;
using platform::internal::MessageHandler;
using platform::internal::StateOf;

// In document positions, the unit TextLength counts in, so a paragraph end or a picture uses up
// one just as a letter does.
constexpr LONG kDefaultLimit = 32767;
constexpr LONG kZeroLimit = 65536; // what a limit of 0 stands for
constexpr size_t kChunk = 4096;    // bytes handed to a stream callback at a time

// QTextEdit keeps setViewportMargins protected; republishing it lets ApplyMargins turn the
// control's left and right margins into viewport margins.
class RichTextEdit : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;
    using QTextEdit::setViewportMargins;
};

// UrlHighlighter and LinkAt share this one pattern, so the text painted as a link and the range
// reported with EN_LINK agree. It is compiled on first use and kept. Case is ignored, and a match
// runs on until white space, an angle bracket or a double quote.
const QRegularExpression& UrlPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((?:https?|ftp|file|mailto|news):[^\s<>"]+|www\.[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

/// Shows the addresses in the text as links without changing the text's own formats (so
/// detection adds nothing to undo).
class UrlHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // Called by Qt for one paragraph at a time, so an address is found only within a paragraph.
    // setFormat here reaches just the layout's display formats: the document's own character
    // formats stay as they are, which is why LinkAt has to run the pattern again instead of
    // looking for anchors.
    void highlightBlock(const QString& text) override
    {
        QTextCharFormat link;
        link.setFontUnderline(true);
        link.setForeground(QColor(0, 102, 204));
        auto it = UrlPattern().globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()),
                      link);
        }
    }
};

class RichEditOle;

// One display line in document positions. The text "ab", a paragraph end and "cd" gives {0, 2} and
// {3, 2}: position 2, the paragraph end, belongs to neither length. Where a paragraph wraps, the
// length reaches to the start of the next line, so the space at the break counts with the line
// before it.
struct Line
{
    LONG start;
    LONG length; // without the paragraph end
};

// Everything the control keeps for one window. RichEditProc creates it at WM_NCCREATE, stores it
// in the window's extra bytes and gives it up at WM_NCDESTROY. m_edit and m_doc stay null until
// Create has succeeded, and a null m_doc tells the signal handlers and the object interface that
// the control can't be used.
struct RichEditState : platform::internal::ControlState
{
    RichEditOle* m_ole = nullptr; // one reference, given up with the window
    RichTextEdit* m_edit = nullptr;
    // Belongs to m_edit. It is set to null first when the window goes, so that signals arriving
    // during the teardown find nothing to work on.
    QTextDocument* m_doc = nullptr;
    // Null while address detection is off; EM_GETAUTOURLDETECT answers from this pointer.
    UrlHighlighter* m_urls = nullptr;
    // The handle last given with WM_SETFONT, kept to answer WM_GETFONT. It stays the caller's:
    // nothing here deletes it.
    HFONT m_font = nullptr;
    // Starts at 0, so a parent hears nothing of changes, selections, links or sizes until it sends
    // EM_SETEVENTMASK. The focus notifications and EN_MAXTEXT don't depend on it.
    DWORD m_eventMask = 0;
    DWORD m_bars = 0; // WS_VSCROLL and WS_HSCROLL as created: the bars shown when needed
    LONG m_limit = kDefaultLimit;
    // CheckText sets this when the text differs from m_shadow. A change of formats alone leaves
    // the text equal, so the format and picture operations set it themselves. Loading a whole new
    // content clears it.
    bool m_modified = false;
    int m_silent = 0;           // > 0 while an operation runs: notifications wait for its end
    bool m_changed = false;     // the text changed during the operation
    bool m_dirty = false;       // the content changed during the operation: text or formats?
    bool m_selChanged = false;  // so did the selection
    CHARRANGE m_reported{0, 0}; // the selection last told to the parent
    QString m_shadow;           // the text as last seen, to tell text changes from format ones
    // Holds good only while m_systemBack is false; otherwise the system's window colour is looked
    // up each time the colours are applied.
    COLORREF m_back = 0;
    bool m_systemBack = true;
    // The ECO_ bits as last set. SetOptions carries the read-only bit over to the widget and to
    // the window style; the others are kept to be reported back.
    DWORD m_options = 0;
    bool m_hideSelection = false;
    int m_wrap = 0;        // 0 at the window's width, 1 none, 2 at m_wrapWidth
    int m_wrapWidth = 0;   // pixels
    int m_lastHeight = -1; // content height last requested with EN_REQUESTRESIZE
    // The margins are pixels. They narrow the wrapping width in ApplyWrap as well as the rectangle
    // EM_GETRECT gives.
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    std::string m_pendingUtf8; // a multi-byte character arriving one WM_CHAR byte at a time
    // The display lines as last worked out, kept while the text, the wrapping width and the
    // font stay: readers walk a long text line by line, and working them out is linear.
    std::vector<Line> m_lines;
    // Cleared by the contentsChange and documentSizeChanged signals. The width and the font below
    // are compared on use instead, in Lines.
    bool m_linesValid = false;
    qreal m_linesWidth = 0;
    QFont m_linesFont;
};

// Read from the window at each call rather than kept, because SetOptions and the program can
// change the style while the window lives.
DWORD StyleOf(HWND hWnd)
{
    return static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
}

// QTextDocument counts the end of its last paragraph as a character too, and the control's
// positions leave that one out: an empty document has a characterCount of 1 and a length of 0
// here.
LONG TextLength(const RichEditState& s)
{
    return std::max(0, s.m_doc->characterCount() - 1);
}

/// The document's text with '\r' at paragraph ends and '\v' at line breaks; one character per
/// position.
QString RawText(const RichEditState& s)
{
    // toRawText leaves no-break spaces and picture characters as they are, where toPlainText would
    // turn no-break spaces into plain ones. Both replacements below swap one character for one, so
    // an index into the result is a document position.
    QString text = s.m_doc->toRawText();
    text.truncate(TextLength(s));
    text.replace(QChar::ParagraphSeparator, u'\r');
    text.replace(QChar::LineSeparator, u'\v');
    return text;
}

QString RangeText(const RichEditState& s, LONG from, LONG to)
{
    // Only the range is taken out of the document: a long text is read in many small pieces.
    const LONG length = TextLength(s);
    // The upper end is clamped against the lower one already clamped, so a reversed range such as
    // (8, 3) becomes (8, 8) and gives an empty text instead of a negative length.
    from = std::clamp<LONG>(from, 0, length);
    to = std::clamp<LONG>(to, from, length);
    if (from == to)
        return {};
    // A selection across table cells is not a plain range; such texts take the whole text.
    if (!s.m_doc->rootFrame()->childFrames().isEmpty())
        return RawText(s).mid(from, to - from);
    QTextCursor c(s.m_doc);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    QString text = c.selectedText();
    // selectedText marks paragraph ends and line breaks as RawText finds them before its
    // replacements, so both ways through this method give the same characters and the same count.
    text.replace(QChar::ParagraphSeparator, u'\r');
    text.replace(QChar::LineSeparator, u'\v');
    return text;
}

/// "\r\n", '\r' and '\n' as paragraph ends, '\v' as a line break: what QTextCursor inserts.
QString ToDocumentText(QString text)
{
    // The pair has to go first. Were '\r' replaced before it, "a\r\nb" would become "a\n\nb" and
    // gain an empty paragraph; in this order it becomes "a\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\v', QChar::LineSeparator);
    return text;
}

// The way in for byte text that comes with a message, a search or the window's name. Typed
// characters take another path, in OnChar.
QString FromBytes(const std::string& bytes)
{
    return QString::fromStdU16String(platform::Utf16FromAnsi(bytes));
}

// min is never above max: which end the caret is on is lost here. Equal values mean a caret with
// nothing selected.
void GetSel(const RichEditState& s, LONG& min, LONG& max)
{
    const QTextCursor c = s.m_edit->textCursor();
    min = c.selectionStart();
    max = c.selectionEnd();
}

// The two positions may come in either order, with the caret at the second. They are clamped first
// because QTextCursor::setPosition refuses a position outside the document and leaves the cursor
// where it was. Setting the widget's cursor raises the signals that lead to OnSelectionChange.
void SetSel(RichEditState& s, LONG anchor, LONG caret)
{
    const LONG len = TextLength(s);
    anchor = std::clamp<LONG>(anchor, 0, len);
    caret = std::clamp<LONG>(caret, 0, len);
    QTextCursor c(s.m_doc);
    c.setPosition(anchor);
    c.setPosition(caret, QTextCursor::KeepAnchor);
    s.m_edit->setTextCursor(c);
}

/// The Windows meaning of a selection request: (0, -1) all, cpMin -1 no selection, cpMax -1 to
/// the end.
void SetSelRequest(RichEditState& s, LONG cpMin, LONG cpMax)
{
    const LONG len = TextLength(s);
    if (cpMin == 0 && cpMax == -1) {
        SetSel(s, 0, len);
    } else if (cpMin < 0) {
        // Collapses to the end of the present selection: with 2 to 5 selected, a cpMin of -1
        // leaves the caret at 5. In the last branch a text of 10 characters and the request (3,
        // -1) select 3 to 10.
        LONG a = 0;
        LONG b = 0;
        GetSel(s, a, b);
        SetSel(s, b, b);
    } else {
        SetSel(s, cpMin, cpMax < 0 ? len : cpMax);
    }
}

WORD SelectionType(const RichEditState& s)
{
    LONG a = 0;
    LONG b = 0;
    GetSel(s, a, b);
    if (a == b)
        return SEL_EMPTY;
    const QString text = RangeText(s, a, b);
    // A picture is a single object replacement character in the text, so counting those separates
    // pictures from letters. Paragraph ends count as text. For "ab" and one picture the sums are 3
    // characters and 1 object, which gives SEL_TEXT, SEL_MULTICHAR and SEL_OBJECT.
    const auto objects = text.count(QChar::ObjectReplacementCharacter);
    WORD type = 0;
    if (objects < text.size())
        type |= SEL_TEXT;
    if (text.size() - objects > 1)
        type |= SEL_MULTICHAR;
    if (objects > 0)
        type |= SEL_OBJECT;
    if (objects > 1)
        type |= SEL_MULTIOBJECT;
    return type;
}

// Rounded up, so that a window made this tall doesn't cut off the last fraction of a pixel.
int ContentHeight(RichEditState& s)
{
    return static_cast<int>(std::ceil(s.m_doc->documentLayout()->documentSize().height()));
}

// The callers pass the NMHDR that begins their larger structure, so the address in lParam is also
// that of the whole SELCHANGE or REQRESIZE. SendMessageA returns only after the parent has run its
// handler, which may have destroyed this window, so callers check m_destroyed before going on.
void SendNotify(HWND hWnd, NMHDR& header, UINT code)
{
    HWND parent = GetParent(hWnd);
    header.hwndFrom = hWnd;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hWnd));
    header.code = code;
    if (parent)
        SendMessageA(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// Tells the parent how big the window would have to be to show the whole content. Flush, WM_SIZE
// and the layout's size signal pass always as false and so report a height once; EM_REQUESTRESIZE
// passes true and gets an answer even when nothing has changed.
void RequestResize(HWND hWnd, RichEditState& s, bool always)
{
    if (!(s.m_eventMask & ENM_REQUESTRESIZE))
        return;
    const int height = ContentHeight(s);
    if (!always && height == s.m_lastHeight)
        return;
    // Recorded before the parent is told. A parent that resizes the window in answer brings
    // WM_SIZE and this method back before SendNotify returns, and the equal height then ends the
    // exchange.
    s.m_lastHeight = height;
    // The window's rectangle in its parent, as tall as the content needs.
    RECT window{};
    GetWindowRect(hWnd, &window);
    RECT client{};
    GetClientRect(hWnd, &client);
    POINT corner{window.left, window.top};
    if (HWND parent = GetParent(hWnd))
        ScreenToClient(parent, &corner);
    // What borders and bars add around the client area. A window 120 high with a client area of
    // 114 has a frame of 6, so content 200 high asks for 206.
    const int frame = (window.bottom - window.top) - (client.bottom - client.top);
    REQRESIZE rr{};
    rr.rc.left = corner.x;
    rr.rc.top = corner.y;
    rr.rc.right = corner.x + (window.right - window.left);
    rr.rc.bottom = corner.y + height + frame;
    SendNotify(hWnd, rr.nmhdr, EN_REQUESTRESIZE);
}

/// Tells a change of the text from one of formats only.
void CheckText(RichEditState& s)
{
    // Cleared first, so one change costs one comparison of the whole text. When only formats
    // changed the text equals the shadow, the method returns early, and neither EN_CHANGE nor the
    // modified flag follows.
    s.m_dirty = false;
    QString text = RawText(s);
    if (text == s.m_shadow)
        return;
    s.m_shadow = std::move(text);
    s.m_modified = true;
    s.m_changed = true;
}

/// Sends what the finished operation changed: the selection, then the text, then the size.
void Flush(HWND hWnd, RichEditState& s)
{
    // Taken before the first notification, because s is still read after the parent's handler has
    // returned, and that handler may destroy the window.
    platform::internal::StateGuard<RichEditState> guard(&s);
    // Returning here loses nothing: the flags stay set, and the outermost Batch calls this method
    // again when the operation ends.
    if (s.m_silent > 0)
        return;
    if (s.m_dirty)
        CheckText(s);
    if (s.m_selChanged) {
        // Cleared before the parent is told, so a selection the parent makes in its handler sets
        // the flag anew and is reported in its turn. m_changed is handled the same way below.
        s.m_selChanged = false;
        CHARRANGE now{};
        GetSel(s, now.cpMin, now.cpMax);
        // Qt may raise both cursorPositionChanged and selectionChanged for one move, and an
        // operation may move the caret and bring it back. Comparing with the range last told
        // leaves at most one EN_SELCHANGE for either case.
        if (now.cpMin != s.m_reported.cpMin || now.cpMax != s.m_reported.cpMax) {
            s.m_reported = now;
            if (s.m_eventMask & ENM_SELCHANGE) {
                SELCHANGE sc{};
                sc.chrg = now;
                sc.seltyp = SelectionType(s);
                SendNotify(hWnd, sc.nmhdr, EN_SELCHANGE);
                if (s.m_destroyed)
                    return;
            }
        }
    }
    if (s.m_changed) {
        s.m_changed = false;
        // EN_UPDATE goes before EN_CHANGE. Each may run code that destroys the window, hence the
        // test after each one.
        if (s.m_eventMask & ENM_UPDATE)
            platform::internal::NotifyParent(hWnd, EN_UPDATE);
        if (s.m_destroyed)
            return;
        if (s.m_eventMask & ENM_CHANGE)
            platform::internal::NotifyParent(hWnd, EN_CHANGE);
        if (s.m_destroyed)
            return;
    }
    RequestResize(hWnd, s, false);
}

/// Holds the notifications of one operation until its end.
class Batch
{
public:
    // Batches nest: the paste message opens one and ReplaceSel opens another inside it, so the
    // count goes 1, 2, 1, 0 and Flush runs once, at 0. The notifications therefore leave from the
    // destructor, after the value of a return statement in the same scope has been worked out.
    Batch(HWND hWnd, RichEditState& s)
        : m_hWnd(hWnd)
        , m_s(s)
    {
        ++m_s.m_silent;
    }
    ~Batch()
    {
        // The count goes down even for a destroyed window, but there Flush is left out, as there
        // is no control left to describe.
        if (--m_s.m_silent == 0 && !m_s.m_destroyed)
            Flush(m_hWnd, m_s);
    }
    // A copy would lower m_silent twice for one raise and let notifications out in the middle of
    // an operation.
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    HWND m_hWnd;
    RichEditState& m_s;
};

// Runs for each contentsChange signal of the document, whether it came from text or from formats.
// The state or the document may be gone already when the signal comes from the teardown. Outside a
// Batch, Flush compares and notifies at once.
void OnContentsChange(HWND hWnd)
{
    auto* s = StateOf<RichEditState>(hWnd);
    if (!s || !s->m_doc)
        return;
    // Within an operation the text is compared once, at its end.
    s->m_dirty = true;
    Flush(hWnd, *s);
}

// Serves two signals of the widget and only marks the selection as changed; Flush decides whether
// it really differs from the one last reported.
void OnSelectionChange(HWND hWnd)
{
    auto* s = StateOf<RichEditState>(hWnd);
    if (!s || !s->m_doc)
        return;
    s->m_selChanged = true;
    Flush(hWnd, *s);
}

// Builds the widget's palette from the background, the default character format and the
// hidden-selection flag. It has to run again whenever one of these changes, as the palette holds
// finished colours and not their sources.
void ApplyColors(RichEditState& s)
{
    QPalette pal = s.m_edit->palette();
    const COLORREF back = s.m_systemBack ? GetSysColor(COLOR_WINDOW) : s.m_back;
    const QTextCharFormat def = DefaultFormat(*s.m_doc);
    // The default format's colour counts only when one was set explicitly; without one the text
    // follows the system's window text colour.
    const COLORREF fore =
        def.hasProperty(QTextFormat::ForegroundBrush)
            ? RGB(def.foreground().color().red(), def.foreground().color().green(),
                  def.foreground().color().blue())
            : GetSysColor(COLOR_WINDOWTEXT);
    const QColor qBack(GetRValue(back), GetGValue(back), GetBValue(back));
    const QColor qFore(GetRValue(fore), GetGValue(fore), GetBValue(fore));
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, qBack);
        pal.setColor(group, QPalette::Window, qBack);
        pal.setColor(group, QPalette::Text, qFore);
        // A hidden selection still exists and is still reported: it is painted in the colours of
        // ordinary text, so it can't be told apart on the screen.
        if (s.m_hideSelection) {
            pal.setColor(group, QPalette::Highlight, qBack);
            pal.setColor(group, QPalette::HighlightedText, qFore);
        } else {
            const QPalette system = QApplication::palette();
            pal.setColor(group, QPalette::Highlight, system.color(group, QPalette::Highlight));
            pal.setColor(group, QPalette::HighlightedText,
                         system.color(group, QPalette::HighlightedText));
        }
    }
    s.m_edit->setPalette(pal);
    // The widget fills its own background with these colours; WM_ERASEBKGND just answers that the
    // work is done.
    s.m_edit->viewport()->setAutoFillBackground(true);
}

/// Mirrors the widget's hidden scroll bars on the window's own, which are the ones shown.
void SyncScrollBars(HWND hWnd, RichEditState& s)
{
    // With ES_DISABLENOSCROLL a bar that has nothing to scroll is shown disabled instead of being
    // taken away.
    const bool keep = (StyleOf(hWnd) & ES_DISABLENOSCROLL) != 0;
    auto sync = [&](QScrollBar* bar, int nBar, DWORD need) {
        // A bar the window was not created with is left alone, since SetScrollInfo could otherwise
        // bring it into view.
        if (!(s.m_bars & need))
            return;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (keep ? SIF_DISABLENOSCROLL : 0);
        si.nMin = bar->minimum();
        // Windows lets a thumb go no further than nMax - nPage + 1, while Qt's maximum is itself
        // the last position. With a maximum of 300 and a page of 100, nMax is 399 and the thumb
        // stops at 399 - 100 + 1 = 300.
        si.nMax = bar->maximum() + bar->pageStep() - 1;
        si.nPage = static_cast<UINT>(bar->pageStep());
        si.nPos = bar->value();
        SetScrollInfo(hWnd, nBar, &si, TRUE);
    };
    sync(s.m_edit->verticalScrollBar(), SB_VERT, WS_VSCROLL);
    sync(s.m_edit->horizontalScrollBar(), SB_HORZ, WS_HSCROLL);
}

/// WM_VSCROLL and WM_HSCROLL: moves the view as the bar's part asks.
void Scroll(HWND hWnd, RichEditState& s, bool vertical, WPARAM wParam)
{
    QScrollBar* bar = vertical ? s.m_edit->verticalScrollBar() : s.m_edit->horizontalScrollBar();
    const QFontMetrics metrics(s.m_doc->defaultFont());
    const int line = vertical ? metrics.lineSpacing() : metrics.averageCharWidth();
    // The SB_ codes for left and right have the same values as those for up and down, so one
    // switch serves both directions. setValue keeps within the bar's range, so a step past either
    // end stops there.
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        bar->setValue(bar->value() - line);
        break;
    case SB_LINEDOWN:
        bar->setValue(bar->value() + line);
        break;
    case SB_PAGEUP:
        bar->setValue(bar->value() - bar->pageStep());
        break;
    case SB_PAGEDOWN:
        bar->setValue(bar->value() + bar->pageStep());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The position arrives in the high word of wParam and is read as a signed 16-bit number.
        bar->setValue(static_cast<short>(HIWORD(wParam)));
        break;
    case SB_TOP:
        bar->setValue(bar->minimum());
        break;
    case SB_BOTTOM:
        bar->setValue(bar->maximum());
        break;
    default:
        return;
    }
    // The bar's signals bring the window's bar up to date when the value moves. This call also
    // covers a request that leaves the value as it was, after which the thumb must still show the
    // real position.
    SyncScrollBars(hWnd, s);
}

// Sets how the document wraps, in order of precedence: a single-line control never wraps, whatever
// m_wrap says; then come no wrapping, a fixed width, and the window's width. It is needed after a
// change of the style's mode, the size or the margins.
void ApplyWrap(HWND hWnd, RichEditState& s)
{
    const bool single = !(StyleOf(hWnd) & ES_MULTILINE);
    if (single || s.m_wrap == 1) {
        s.m_edit->setLineWrapMode(QTextEdit::NoWrap);
        return;
    }
    if (s.m_wrap == 2) {
        s.m_edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
        s.m_edit->setLineWrapColumnOrWidth(std::max(1, s.m_wrapWidth));
        return;
    }
    s.m_edit->setLineWrapMode(QTextEdit::WidgetWidth);
    // A hidden widget learns its size late; the document must wrap at once.
    RECT rc{};
    GetClientRect(hWnd, &rc);
    // Client width less both margins, and at least 1: a client area 200 wide with margins of 4 and
    // 6 wraps at 190.
    s.m_doc->setTextWidth(std::max<LONG>(1, rc.right - rc.left - s.m_leftMargin - s.m_rightMargin));
}

// The order matters little to the widget, but the wrapping must follow every change of margins
// because its width is worked out from them.
void ApplyMargins(HWND hWnd, RichEditState& s)
{
    s.m_edit->setViewportMargins(s.m_leftMargin, 0, s.m_rightMargin, 0);
    ApplyWrap(hWnd, s);
}

/// The display lines of the text, wrapped as the control shows them.
const std::vector<Line>& Lines(RichEditState& s)
{
    // The width and the font are compared here because the two signals that clear m_linesValid are
    // about content and size. The reference returned is to the state's own vector: it is good
    // until the next rebuild, so it must not be held across a change of the text.
    if (s.m_linesValid && s.m_linesWidth == s.m_doc->textWidth()
        && s.m_linesFont == s.m_doc->defaultFont())
        return s.m_lines;
    std::vector<Line>& lines = s.m_lines;
    lines.clear();
    QAbstractTextDocumentLayout* layout = s.m_doc->documentLayout();
    layout->blockBoundingRect(s.m_doc->lastBlock()); // lays out the whole text
    for (QTextBlock b = s.m_doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        const int count = l ? l->lineCount() : 0;
        // A paragraph without laid-out lines still gives one entry that covers its text. A
        // document has at least one paragraph, so the result is never empty, and EM_LINELENGTH
        // relies on that when it indexes.
        if (count == 0) {
            lines.push_back({b.position(), b.length() - 1});
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const QTextLine line = l->lineAt(i);
            // The end is taken from the start of the next display line, so no position falls
            // between two lines. "one two" at position 10, wrapped before "two", gives {10, 4} and
            // {14, 3}. The last line stops before the paragraph end, which b.length() includes.
            const int end = i + 1 < count ? l->lineAt(i + 1).textStart() : b.length() - 1;
            lines.push_back({b.position() + line.textStart(), end - line.textStart()});
        }
    }
    // Set only now, after the layout has run: laying out the text can raise documentSizeChanged,
    // whose handler clears this flag.
    s.m_linesValid = true;
    s.m_linesWidth = s.m_doc->textWidth();
    s.m_linesFont = s.m_doc->defaultFont();
    return lines;
}

LONG LineOfChar(const std::vector<Line>& lines, LONG cp)
{
    for (size_t i = lines.size(); i-- > 0;)
        if (cp >= lines[i].start)
            return static_cast<LONG>(i);
    return 0;
}

// cursorRect answers in the viewport's coordinates. The viewport sits to the right of the left
// margin, so its position is added to get the window's client coordinates; CharFromPos takes it
// off again on the way back.
QPoint PosFromChar(RichEditState& s, LONG cp)
{
    QTextCursor c(s.m_doc);
    c.setPosition(std::clamp<LONG>(cp, 0, TextLength(s)));
    return s.m_edit->cursorRect(c).topLeft() + s.m_edit->viewport()->pos();
}

LONG CharFromPos(RichEditState& s, QPoint pt)
{
    return s.m_edit->cursorForPosition(pt - s.m_edit->viewport()->pos()).position();
}

/// The link (an explicit one, or a detected address) under a character, or {-1, -1}.
CHARRANGE LinkAt(RichEditState& s, LONG cp)
{
    const QTextBlock block = s.m_doc->findBlock(cp);
    if (!block.isValid())
        return {-1, -1};
    // Anchors that are part of the text are looked for first, so they win over an address the
    // pattern would find in the same place.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.contains(cp) || !f.charFormat().isAnchor())
            continue;
        LONG a = f.position();
        LONG b = f.position() + f.length();
        // Neighbouring fragments of the same link make one link.
        for (auto back = block.begin(); !back.atEnd(); ++back) {
            const QTextFragment g = back.fragment();
            if (g.charFormat().isAnchor() && g.position() + g.length() == a)
                a = g.position();
        }
        for (auto next = block.begin(); !next.atEnd(); ++next) {
            const QTextFragment g = next.fragment();
            if (g.charFormat().isAnchor() && g.position() == b)
                b = g.position() + g.length();
        }
        return {a, b};
    }
    if (s.m_urls) {
        // Detected addresses leave no mark in the document, so the paragraph is matched again.
        // Ranges are half open: in a paragraph starting at 20, a match at column 5 that is 15 long
        // gives {25, 40}, which holds 39 but not 40.
        auto it = UrlPattern().globalMatch(block.text());
        while (it.hasNext()) {
            const auto m = it.next();
            const LONG a = block.position() + static_cast<LONG>(m.capturedStart());
            const LONG b = a + static_cast<LONG>(m.capturedLength());
            if (cp >= a && cp < b)
                return {a, b};
        }
    }
    return {-1, -1};
}

/// EN_LINK for a mouse message over a link; true when the parent took the message.
bool NotifyLink(HWND hWnd, RichEditState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!(s.m_eventMask & ENM_LINK))
        return false;
    QPoint pt;
    // WM_SETCURSOR carries no position in lParam, so the pointer's place is asked for and brought
    // into client coordinates. The other messages bring client coordinates, read as signed because
    // the mouse can be left of or above the window.
    if (msg == WM_SETCURSOR) {
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(hWnd, &p);
        pt = QPoint(p.x, p.y);
    } else {
        pt = QPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    }
    // From the window to the document: take off where the viewport sits, then add how far the view
    // is scrolled.
    const QPointF docPoint =
        pt - s.m_edit->viewport()->pos()
        + QPoint(s.m_edit->horizontalScrollBar()->value(), s.m_edit->verticalScrollBar()->value());
    // An exact hit is asked for so that the empty space after a line or below the text yields -1
    // and not the nearest character. Otherwise a link at the end of a line would react to clicks
    // far to its right.
    const int cp = s.m_doc->documentLayout()->hitTest(docPoint, Qt::ExactHit);
    if (cp < 0)
        return false;
    const CHARRANGE link = LinkAt(s, cp);
    if (link.cpMin < 0)
        return false;
    ENLINK en{};
    en.msg = msg;
    en.wParam = wParam;
    en.lParam = lParam;
    en.chrg = link;
    HWND parent = GetParent(hWnd);
    if (!parent)
        return false;
    en.nmhdr.hwndFrom = hWnd;
    en.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hWnd));
    en.nmhdr.code = EN_LINK;
    // Sent here rather than through SendNotify because the parent's answer is needed: a value
    // other than 0 means it took the message, and the callers then keep it from the widget.
    return SendMessageA(parent, WM_NOTIFY, en.nmhdr.idFrom, reinterpret_cast<LPARAM>(&en)) != 0;
}

/// Cuts text so that the control, with the selection replaced, stays within its limit.
bool FitLimit(HWND hWnd, RichEditState& s, QString& text)
{
    LONG a = 0;
    LONG b = 0;
    GetSel(s, a, b);
    // The selection is about to be replaced, so its characters count as free. With a limit of 10,
    // 8 characters present and 3 of them selected, the room is 10 - (8 - 3) = 5. Room can't go
    // below 0 when the limit was lowered under the present length.
    const LONG room = std::max<LONG>(0, s.m_limit - (TextLength(s) - (b - a)));
    if (text.size() <= room)
        return true;
    qsizetype keep = room;
    // A character outside the basic plane takes two units. If the cut fell between them a lone
    // half would remain, so the first half goes as well.
    if (keep > 0 && text[keep - 1].isHighSurrogate())
        --keep;
    text.truncate(keep);
    // Sent at once, before the shortened text is inserted, and whatever the event mask says. The
    // false returned means the text was cut, not that nothing may go in: ReplaceSel inserts what
    // is left, and OnChar gives up only when nothing is.
    platform::internal::NotifyParent(hWnd, EN_MAXTEXT);
    return false;
}

void ReplaceSel(HWND hWnd, RichEditState& s, QString text, bool canUndo)
{
    Batch batch(hWnd, s);
    // Converted before the limit is applied, so that "\r\n" counts as the one position it will
    // take.
    text = ToDocumentText(std::move(text));
    FitLimit(hWnd, s, text);
    // A change that cannot be undone empties the undo stack, as steps before it no longer fit.
    const bool undo = s.m_doc->isUndoRedoEnabled();
    // Turning undo off makes Qt drop the steps recorded so far; the former setting is put back
    // once the text is in.
    if (!canUndo)
        s.m_doc->setUndoRedoEnabled(false);
    QTextCursor c = s.m_edit->textCursor();
    c.beginEditBlock();
    c.insertText(text);
    c.endEditBlock();
    s.m_edit->setTextCursor(c);
    s.m_doc->setUndoRedoEnabled(undo);
}

// Handles one WM_CHAR. Control codes are turned into editing commands first; what remains is
// gathered into a text of one character, cut to the limit and inserted over the selection.
void OnChar(HWND hWnd, RichEditState& s, WPARAM ch)
{
    const bool readOnly = s.m_edit->isReadOnly();
    switch (ch) {
    case 0x01: // Ctrl+A
        SetSel(s, 0, TextLength(s));
        return;
    case 0x03:
        // The clipboard and undo keys are sent as messages to the window rather than carried out
        // here, so code that has subclassed the window sees them as it would see the program's
        // own.
        SendMessageA(hWnd, WM_COPY, 0, 0);
        return;
    case 0x16:
        if (!readOnly)
            SendMessageA(hWnd, WM_PASTE, 0, 0);
        return;
    case 0x18:
        if (!readOnly)
            SendMessageA(hWnd, WM_CUT, 0, 0);
        return;
    case 0x1A:
        if (!readOnly)
            SendMessageA(hWnd, EM_UNDO, 0, 0);
        return;
    case 0x19:
        if (!readOnly)
            SendMessageA(hWnd, EM_REDO, 0, 0);
        return;
    case 0x08: {
        if (readOnly)
            return;
        Batch batch(hWnd, s);
        // deletePreviousChar removes the selection when there is one, and otherwise the character
        // before the caret. At the start of the text it does nothing.
        QTextCursor c = s.m_edit->textCursor();
        c.deletePreviousChar();
        s.m_edit->setTextCursor(c);
        return;
    }
    default:
        break;
    }
    if (readOnly)
        return;
    QString text;
    if (ch == '\r' || ch == '\n') {
        // A single-line control takes no paragraph end from the keyboard.
        if (!(StyleOf(hWnd) & ES_MULTILINE))
            return;
        text = QStringLiteral("\n");
    } else if (ch == '\t') {
        text = QStringLiteral("\t");
    } else if (ch < 0x20 || ch == 0x7F) {
        return;
    } else if (ch >= 0x80 && ch <= 0xFF) {
        // One byte of a UTF-8 character: gather until it is whole.
        if ((ch & 0xC0) != 0x80)
            s.m_pendingUtf8.clear();
        // For an é the bytes C3 and A9 come as two messages. C3 is no continuation byte, so it
        // clears what was pending and is stored; its need is 2 and the method returns. A9 makes
        // the size 2, and both are decoded together.
        s.m_pendingUtf8.push_back(static_cast<char>(ch));
        const auto lead = static_cast<unsigned char>(s.m_pendingUtf8[0]);
        // The first byte tells how many are needed. A continuation byte that arrives with nothing
        // before it has a need of 1: it is decoded by itself, which yields a replacement
        // character, and the buffer is empty again for the next one.
        const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (s.m_pendingUtf8.size() < need)
            return;
        text = QString::fromUtf8(s.m_pendingUtf8.data(), static_cast<qsizetype>(need));
        s.m_pendingUtf8.clear();
    } else {
        // Plain ASCII, and values above FF, which are taken as whole code points. fromUcs4 makes
        // two units of one outside the basic plane.
        const auto cp = static_cast<char32_t>(ch);
        text = QString::fromUcs4(&cp, 1);
    }
    Batch batch(hWnd, s);
    if (!FitLimit(hWnd, s, text) && text.isEmpty())
        return;
    // Typed characters in a row join one undo step, as the document merges them.
    QTextCursor c = s.m_edit->textCursor();
    // insertBlock carries the present paragraph's format on to the new one.
    if (text == QStringLiteral("\n"))
        c.insertBlock();
    else
        c.insertText(text);
    s.m_edit->setTextCursor(c);
}

/// The selection's character format, with the mask bits of what is mixed cleared.
void GetSelectionCharFormat(RichEditState& s, CHARFORMAT2A& cf)
{
    const QTextCursor cursor = s.m_edit->textCursor();
    const LONG a = cursor.selectionStart();
    const LONG b = cursor.selectionEnd();
    // With nothing selected the format is the one the next typed character would get, which may
    // differ from that of the characters around the caret after a format was set there.
    if (a == b) {
        ToCharFormat(EffectiveFormat(*s.m_doc, s.m_edit->currentCharFormat()), cf);
        return;
    }
    bool first = true;
    DWORD mixed = 0;
    CHARFORMAT2A other{};
    // Both structures must claim the same size, so that they are filled to the same extent before
    // being compared.
    other.cbSize = cf.cbSize;
    for (QTextBlock block = s.m_doc->findBlock(a); block.isValid() && block.position() < b;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Fragments that merely touch the selection at either end don't take part.
            if (f.position() + f.length() <= a || f.position() >= b)
                continue;
            if (first) {
                ToCharFormat(EffectiveFormat(*s.m_doc, f.charFormat()), cf);
                first = false;
            } else {
                ToCharFormat(EffectiveFormat(*s.m_doc, f.charFormat()), other);
                // Each further fragment is compared with the first, and the differences are
                // collected. If the first is bold and a later one is not, CFM_BOLD is cleared from
                // the mask at the end, which tells the caller that the bold state is mixed. cf
                // keeps the first fragment's values.
                mixed |= CharFormatDifference(cf, other);
            }
        }
    }
    if (first) // only paragraph ends selected
        ToCharFormat(EffectiveFormat(*s.m_doc, cursor.charFormat()), cf);
    cf.dwMask &= ~mixed;
}

/// Applies cf to every character of [a, b) as one undo step.
void ApplyCharFormatToRange(RichEditState& s, const CHARFORMAT2A& cf, LONG a, LONG b)
{
    struct Piece
    {
        LONG from;
        LONG to;
        QTextCharFormat format;
    };
    // The new formats are worked out for the whole range before the first is applied, because
    // setCharFormat splits and joins fragments and would upset the iteration over them.
    std::vector<Piece> pieces;
    for (QTextBlock block = s.m_doc->findBlock(a); block.isValid() && block.position() < b;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Fragments end with the paragraph's text, so the pieces stay within the document even
            // when a caller passes TextLength + 1 as b to mean everything.
            const LONG from = std::max<LONG>(a, f.position());
            const LONG to = std::min<LONG>(b, f.position() + f.length());
            if (from >= to)
                continue;
            QTextCharFormat format = f.charFormat();
            ApplyCharFormat(cf, format);
            pieces.push_back({from, to, format});
        }
    }
    // A cursor of its own, so the user's selection stays in place. One edit block around all
    // pieces makes them a single undo step.
    QTextCursor c(s.m_doc);
    c.beginEditBlock();
    for (const Piece& p : pieces) {
        c.setPosition(p.from);
        c.setPosition(p.to, QTextCursor::KeepAnchor);
        // This replaces the complete format. Each piece started from its fragment's own format, so
        // what cf doesn't mention is kept.
        c.setCharFormat(p.format);
    }
    c.endEditBlock();
}

LRESULT SetCharFormat(HWND hWnd, RichEditState& s, WPARAM which, const CHARFORMAT2A* in)
{
    // cbSize tells which version of the structure the caller has. Anything smaller than the first
    // version is refused.
    if (!in || in->cbSize < sizeof(CHARFORMATA))
        return FALSE;
    CHARFORMAT2A cf{};
    // Only as many bytes are read as the caller says it has. The rest of cf stays zero, so for the
    // older, shorter structure the newer fields carry nothing.
    std::memcpy(&cf, in, std::min<size_t>(in->cbSize, sizeof cf));
    Batch batch(hWnd, s);
    if (which & SCF_ALL) {
        ApplyCharFormatToRange(s, cf, 0, TextLength(s) + 1);
        // The typing format belongs to the widget and is not part of the text, so it has to be
        // changed separately or the next typed character would still have the old look.
        QTextCharFormat current = s.m_edit->currentCharFormat();
        ApplyCharFormat(cf, current);
        s.m_edit->setCurrentCharFormat(current);
    } else if (which & (SCF_SELECTION | SCF_WORD)) {
        LONG a = 0;
        LONG b = 0;
        GetSel(s, a, b);
        // With a caret alone only the typing format changes. The content is untouched, so the
        // method returns before m_modified is set.
        if (a == b) {
            QTextCharFormat current = s.m_edit->currentCharFormat();
            ApplyCharFormat(cf, current);
            s.m_edit->setCurrentCharFormat(current);
            return TRUE;
        }
        ApplyCharFormatToRange(s, cf, a, b);
    } else {
        // Neither all nor selection: the default format changes. ApplyColors follows because the
        // palette takes its text colour from that format.
        QTextCharFormat def = DefaultFormat(*s.m_doc);
        ApplyCharFormat(cf, def);
        SetDefaultFormat(*s.m_doc, def);
        ApplyColors(s);
        return TRUE;
    }
    // Set by hand, since a change of formats leaves the text equal to the shadow and CheckText
    // doesn't count it.
    s.m_modified = true;
    return TRUE;
}

std::vector<QTextBlock> SelectedBlocks(RichEditState& s)
{
    LONG a = 0;
    LONG b = 0;
    GetSel(s, a, b);
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = s.m_doc->findBlock(a); block.isValid(); block = block.next()) {
        // The first paragraph is taken in any case, so a caret gives one paragraph and the result
        // is not empty. A later one that starts where the selection ends is left out: selecting
        // from 0 up to the start of the second paragraph means the first alone.
        if (!blocks.empty() && block.position() >= b)
            break;
        blocks.push_back(block);
    }
    return blocks;
}

void GetParaFormat(RichEditState& s, PARAFORMAT2& pf)
{
    const std::vector<QTextBlock> blocks = SelectedBlocks(s);
    // front() relies on SelectedBlocks giving at least one paragraph. The values reported are the
    // first paragraph's; whatever differs further on loses its mask bit.
    ToParaFormat(blocks.front(), pf);
    DWORD mixed = 0;
    PARAFORMAT2 other{};
    other.cbSize = pf.cbSize;
    for (size_t i = 1; i < blocks.size(); ++i) {
        ToParaFormat(blocks[i], other);
        mixed |= ParaFormatDifference(pf, other);
    }
    pf.dwMask &= ~mixed;
}

LRESULT SetParaFormat(HWND hWnd, RichEditState& s, const PARAFORMAT* in)
{
    if (!in || in->cbSize < sizeof(PARAFORMAT))
        return FALSE;
    PARAFORMAT2 pf{};
    // As with character formats, a caller with the shorter PARAFORMAT leaves the remaining fields
    // at zero.
    std::memcpy(&pf, in, std::min<size_t>(in->cbSize, sizeof pf));
    Batch batch(hWnd, s);
    QTextCursor c(s.m_doc);
    c.beginEditBlock();
    for (const QTextBlock& block : SelectedBlocks(s)) {
        QTextBlockFormat bf = block.blockFormat();
        ApplyParaFormat(pf, bf);
        c.setPosition(block.position());
        c.setBlockFormat(bf);
        // Runs after the new block format is in place, and inside the same edit block, so one undo
        // takes back both.
        SyncBullet(c.block());
    }
    c.endEditBlock();
    s.m_modified = true;
    return TRUE;
}

/// Inserts a document read from a stream at c, blocks and formats as they are.
void InsertDocument(RichEditState& s, QTextCursor& c, const QTextDocument& from, bool whole)
{
    bool firstBlock = true;
    for (QTextBlock block = from.begin(); block.isValid(); block = block.next()) {
        // A paragraph's format is set on leaving it, once its text is in. The first source
        // paragraph thus joins the one c stands in, and when more follow it passes its format to
        // that one. The last paragraph gets its format from insertBlock.
        if (!firstBlock) {
            c.setBlockFormat(block.previous().blockFormat());
            SyncBullet(c.block());
            c.insertBlock(block.blockFormat(), block.charFormat());
        }
        firstBlock = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat format = f.charFormat();
            if (format.isImageFormat()) {
                const QTextImageFormat image = format.toImageFormat();
                const QUrl name(image.name());
                // The text refers to a picture by name only, so the image itself has to be carried
                // over under the same name or the picture would have nothing to show.
                s.m_doc->addResource(QTextDocument::ImageResource, name,
                                     from.resource(QTextDocument::ImageResource, name));
                // Equal pictures side by side form one fragment whose length is their number, so
                // the picture is inserted that many times.
                for (int i = 0; i < f.length(); ++i)
                    c.insertImage(image);
            } else {
                c.insertText(f.text(), format);
            }
        }
    }
    // A text of one paragraph never reaches the branch that sets formats on leaving. When the
    // whole content is replaced its format is applied here; when a selection is replaced, a single
    // paragraph takes on the format of the place it goes to.
    if (whole) {
        c.setBlockFormat(from.lastBlock().blockFormat());
        SyncBullet(c.block());
    }
}

/// Keeps at most the limit's characters, removing from the end of [from, to).
void CutToLimit(HWND hWnd, RichEditState& s, LONG from, LONG to)
{
    const LONG excess = TextLength(s) - s.m_limit;
    if (excess <= 0)
        return;
    QTextCursor c(s.m_doc);
    // Only the inserted range may be cut. With a limit of 100, a length of 108 and an insertion
    // from 90 to 105, the excess of 8 removes 97 to 105. If the excess is larger than the
    // insertion, the removal stops at from and the older text stays.
    c.setPosition(std::max(from, to - excess));
    c.setPosition(to, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    platform::internal::NotifyParent(hWnd, EN_MAXTEXT);
}

// Collects everything the callback delivers, up to a count of 0 or a nonzero result. In the second
// case the result goes into dwError and ok becomes false; the bytes read so far are returned, but
// StreamIn drops them.
QByteArray ReadStream(EDITSTREAM& es, bool& ok)
{
    QByteArray data;
    ok = true;
    es.dwError = 0;
    std::vector<BYTE> buffer(kChunk);
    for (;;) {
        LONG got = 0;
        const DWORD result =
            es.pfnCallback(es.dwCookie, buffer.data(), static_cast<LONG>(buffer.size()), &got);
        if (result != 0) {
            es.dwError = result;
            ok = false;
            break;
        }
        if (got <= 0)
            break;
        // The callback's count is capped at the buffer's size, so an overstated count doesn't read
        // past its end.
        data.append(reinterpret_cast<const char*>(buffer.data()),
                    std::min<qsizetype>(got, static_cast<qsizetype>(buffer.size())));
    }
    return data;
}

/// Replaces the content (or the selection) with text read as RTF or plain text. The number of
/// characters inserted, or -1 (nothing changed) for RTF the reader refused.
LONG Insert(HWND hWnd, RichEditState& s, const QByteArray& data, bool rtf, bool unicode,
            bool selection)
{
    // Read into a document apart, so RTF that the reader refuses returns -1 before the control has
    // been touched. The Batch is opened only after this point.
    QTextDocument read;
    read.setDefaultFont(s.m_doc->defaultFont());
    if (rtf) {
        RtfReader reader;
        RtfReader::Options options;
        // Set when the whole content is replaced and left off when a selection is.
        options.mergeFinalParagraph = !selection;
        if (!reader.Read(data, read, options))
            return -1;
    } else {
        QString text;
        // The count is in 16-bit units, so an odd byte at the end is ignored.
        if (unicode)
            text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()),
                                      data.size() / 2);
        else
            text = FromBytes(data.toStdString());
        QTextCursor rc(&read);
        // Plain text that replaces a selection takes the typing format; as a whole content it goes
        // in with an empty format, so the document's default shows through.
        rc.insertText(ToDocumentText(text),
                      selection ? s.m_edit->currentCharFormat() : QTextCharFormat());
    }
    Batch batch(hWnd, s);
    if (!selection) {
        // The default font is held across clear() and set again, as it belongs to the control and
        // not to the text being replaced.
        const QFont font = s.m_doc->defaultFont();
        s.m_doc->clear();
        s.m_doc->setDefaultFont(font);
        QTextCursor c(s.m_doc);
        c.beginEditBlock();
        InsertDocument(s, c, read, true);
        c.endEditBlock();
        CutToLimit(hWnd, s, 0, TextLength(s));
        // Loading a content is no step to undo, and earlier steps refer to a text that is gone.
        s.m_doc->clearUndoRedoStacks();
        SetSel(s, 0, 0);
        // The shadow is brought up to date and the dirty mark taken back, so the comparison at the
        // end of the Batch does not mark the fresh content as modified. m_changed is then set by
        // hand, because EN_UPDATE and EN_CHANGE are still due.
        s.m_shadow = RawText(s);
        s.m_dirty = false;
        s.m_modified = false;
        s.m_changed = true;
        return TextLength(s);
    }
    QTextCursor c = s.m_edit->textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    // Taken after the selected text has gone, so both values describe the text without it, and the
    // count returned is that of the inserted characters alone.
    const LONG start = c.position();
    const LONG before = TextLength(s);
    InsertDocument(s, c, read, false);
    LONG end = c.position();
    c.endEditBlock();
    const LONG length = TextLength(s);
    CutToLimit(hWnd, s, start, end);
    // The insertion's end moves back by what the limit removed: if the length fell from 108 to
    // 100, end drops by 8 and the caret lands after the last character kept.
    end -= length - TextLength(s);
    SetSel(s, end, end);
    return TextLength(s) - before;
}

LRESULT StreamIn(HWND hWnd, RichEditState& s, WPARAM format, EDITSTREAM* es)
{
    if (!es || !es->pfnCallback)
        return 0;
    bool ok = true;
    // The stream is read to its end before anything is changed, so a callback that fails halfway
    // leaves the old content as it was.
    const QByteArray data = ReadStream(*es, ok);
    if (!ok)
        return 0;
    // The low four bits hold the kind of data; SF_UNICODE and SFF_SELECTION are flags above them.
    const WPARAM kind = format & 0x0F;
    const bool rtf = kind == SF_RTF || kind == SF_RTFNOOBJS;
    const LONG count =
        Insert(hWnd, s, data, rtf, (format & SF_UNICODE) != 0, (format & SFF_SELECTION) != 0);
    if (count < 0) {
        // The reader has no error code of its own to pass on, so a refusal is reported as E_FAIL.
        // A failure of the callback has already left its own value in dwError.
        es->dwError = static_cast<DWORD>(E_FAIL);
        return 0;
    }
    return count;
}

QByteArray PlainText(RichEditState& s, LONG from, LONG to, bool unicode)
{
    QString text = RangeText(s, from, to);
    // Pictures have no plain-text form, so their characters go. The number of bytes written
    // therefore can't be derived from the range's length.
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(u'\r', QStringLiteral("\r\n"));
    // UTF-16 in the machine's byte order or UTF-8, without a terminating zero: the stream's length
    // is told by the callback's counts.
    if (unicode)
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return text.toUtf8();
}

LRESULT StreamOut(RichEditState& s, WPARAM format, EDITSTREAM* es)
{
    if (!es || !es->pfnCallback)
        return 0;
    LONG from = 0;
    LONG to = TextLength(s);
    const bool selection = (format & SFF_SELECTION) != 0;
    if (selection)
        GetSel(s, from, to);
    const WPARAM kind = format & 0x0F;
    // For the whole document the writer gets -1 as its end instead of the text's length; for a
    // selection it gets the exact range.
    const QByteArray out = (kind == SF_RTF || kind == SF_RTFNOOBJS)
                               ? RtfWriter::Write(*s.m_doc, from, selection ? to : -1)
                               : PlainText(s, from, to, (format & SF_UNICODE) != 0);
    es->dwError = 0;
    qsizetype done = 0;
    while (done < out.size()) {
        const LONG n = static_cast<LONG>(std::min<qsizetype>(kChunk, out.size() - done));
        // A copy, because the callback takes a writable buffer and out has to stay intact for the
        // chunks still to come.
        std::vector<BYTE> chunk(out.begin() + done, out.begin() + done + n);
        LONG written = 0;
        const DWORD result = es->pfnCallback(es->dwCookie, chunk.data(), n, &written);
        if (result != 0) {
            es->dwError = result;
            break;
        }
        if (written <= 0)
            break; // a callback that takes nothing would never finish
        // The next chunk starts after what was really taken: if the callback accepts 1000 of 4096
        // bytes, the rest is offered again from 1000 on. The count is capped at n, so an
        // overstated one can't skip data.
        done += std::min(written, n);
    }
    return static_cast<LRESULT>(done);
}

/// Copies the selection as the system's rich edit does: its RTF goes beside Qt's text and HTML,
/// so that another program's paste keeps the formats.
void RichEditCopyWithRtf(RichEditState& s)
{
    // An empty selection returns below without touching the clipboard, so copying with nothing
    // selected doesn't lose what is there.
    LONG from = 0, to = 0;
    GetSel(s, from, to);
    if (from == to)
        return;
    const QTextDocumentFragment fragment = s.m_edit->textCursor().selection();
    auto* mime = new QMimeData;
    mime->setText(fragment.toPlainText());
    mime->setHtml(fragment.toHtml());
    mime->setData(QStringLiteral("text/rtf"), RtfWriter::Write(*s.m_doc, from, to));
    // The clipboard takes over the mime object, so it isn't deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

/// Pastes RTF from the clipboard when it holds some, as the system's rich edit prefers it; false
/// when there is none or the reader refused it.
bool RichEditPasteRtf(HWND hWnd, RichEditState& s)
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(QStringLiteral("text/rtf")))
        return false;
    const QByteArray rtf = mime->data(QStringLiteral("text/rtf"));
    // The selection is replaced in one Insert, which has its own Batch. On false nothing has been
    // changed, so the caller can go on to another format of the same clipboard content.
    return !rtf.isEmpty() && Insert(hWnd, s, rtf, true, false, true) >= 0;
}

/// Draws [cpMin, cpMax) of the text into fr->hdc in fr->rc, from the line holding cpMin down as
/// far as whole lines fit, and returns the first character that did not fit.
LRESULT FormatRange(RichEditState& s, bool render, const FORMATRANGE* fr)
{
    if (!fr)
        return 0;
    // The device to draw on, or the target device when the caller gave no other.
    HDC hdc = fr->hdc ? fr->hdc : fr->hdcTarget;
    const LONG len = TextLength(s);
    const LONG cpMin = std::clamp<LONG>(fr->chrg.cpMin, 0, len);
    const LONG cpMax = fr->chrg.cpMax < 0 ? len : std::clamp<LONG>(fr->chrg.cpMax, cpMin, len);
    if (cpMin >= cpMax)
        return cpMax;
    const double width = std::max(1.0, TwipsToPixels(fr->rc.right - fr->rc.left));
    const double height = std::max(0.0, TwipsToPixels(fr->rc.bottom - fr->rc.top));
    // The range is laid out on a copy with the page's width, so the widget's own wrapping,
    // scrolling and line cache are not disturbed. The default format is set on the copy again.
    std::unique_ptr<QTextDocument> page(s.m_doc->clone());
    SetDefaultFormat(*page, DefaultFormat(*s.m_doc));
    page->setDocumentMargin(0);
    page->setTextWidth(width);
    QAbstractTextDocumentLayout* layout = page->documentLayout();
    layout->blockBoundingRect(page->lastBlock());

    // Negative until the first line has been taken; from then on it is that line's upper edge in
    // the document, from which the used height is measured.
    double top = -1;
    double bottom = 0;
    LONG next = cpMax;
    bool done = false;
    for (QTextBlock b = page->findBlock(cpMin); b.isValid() && !done; b = b.next()) {
        const QRectF rect = layout->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        for (int i = 0; tl && i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const LONG start = b.position() + line.textStart();
            const LONG end = b.position() + line.textStart() + line.textLength();
            if (end <= cpMin && end < b.position() + b.length() - 1)
                continue;
            if (start >= cpMax && top >= 0) {
                next = cpMax;
                done = true;
                break;
            }
            const double lineTop = rect.top() + line.y();
            const double lineBottom = lineTop + line.height();
            // The first line is taken without asking whether it fits. A rectangle lower than one
            // line would otherwise return its own start, and a caller that prints page after page
            // would get no further.
            if (top < 0) {
                top = lineTop;
            } else if (lineBottom - top > height + 0.01) {
                // The line that didn't fit begins the next page. The small allowance in the test
                // above keeps a rounding difference from pushing out a line that fits exactly.
                next = std::max(start, cpMin);
                done = true;
                break;
            }
            bottom = lineBottom;
        }
    }
    if (top < 0)
        return cpMax;
    // With render false the lines are only measured, and the return value is the same as if they
    // had been drawn.
    if (render && hdc) {
        auto* dc = platform::internal::Handle<platform::internal::DC>(hdc);
        if (dc) {
            const int dpiX = std::max(1, GetDeviceCaps(hdc, LOGPIXELSX));
            const int dpiY = std::max(1, GetDeviceCaps(hdc, LOGPIXELSY));
            const QColor text = [&] {
                const QTextCharFormat def = DefaultFormat(*page);
                if (def.hasProperty(QTextFormat::ForegroundBrush))
                    return def.foreground().color();
                const COLORREF c = GetSysColor(COLOR_WINDOWTEXT);
                return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
            }();
            platform::internal::PaintOn(
                *dc,
                [&](QPainter& p) {
                    // The steps apply to the drawing from the last to the first: shift the first
                    // line up to 0, scale from 96 pixels an inch to the device's, then move to the
                    // rectangle, which is in twips. On a device of 300 dots an inch, 1440 twips
                    // become 300 dots and the scale is 3.125.
                    p.translate(fr->rc.left * dpiX / 1440.0, fr->rc.top * dpiY / 1440.0);
                    p.scale(dpiX / 96.0, dpiY / 96.0);
                    p.translate(0, -top);
                    const QRectF clip(0, top, width, bottom - top);
                    // The layout draws from the whole copy, so the clip is what keeps the lines
                    // before and after the chosen ones off the page.
                    p.setClipRect(clip, Qt::IntersectClip);
                    QAbstractTextDocumentLayout::PaintContext ctx;
                    ctx.clip = clip;
                    ctx.palette.setColor(QPalette::Text, text);
                    layout->draw(&p, ctx);
                },
                false);
        }
    }
    return next;
}

LONG FindText(RichEditState& s, WPARAM flags, CHARRANGE range, LPCSTR what, CHARRANGE* found)
{
    if (!what)
        return -1;
    // The needle's paragraph ends become '\r', as in RawText, so a search can run across
    // paragraphs and the index found is a document position. An empty needle counts as not found.
    const QString needle = ToDocumentText(FromBytes(what)).replace(u'\n', u'\r');
    if (needle.isEmpty())
        return -1;
    const QString text = RawText(s);
    const LONG len = static_cast<LONG>(text.size());
    const Qt::CaseSensitivity cs = (flags & FR_MATCHCASE) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool down = (flags & FR_DOWN) != 0;
    // Positions outside the text are no word characters, so a match at the very start or end can
    // be a whole word. In "concat cat", the "cat" at 3 is refused as a whole word because an 'n'
    // stands before it, and the one at 7 is accepted.
    auto wordChar = [&](LONG i) { return i >= 0 && i < len && text[i].isLetterOrNumber(); };
    auto whole = [&](LONG at) {
        return !(flags & FR_WHOLEWORD)
               || (!wordChar(at - 1) && !wordChar(at + static_cast<LONG>(needle.size())));
    };
    LONG lo = std::clamp<LONG>(range.cpMin, 0, len);
    // A negative cpMax means as far as the search can go: the end of the text when searching down,
    // its start when searching up.
    const LONG hi = range.cpMax < 0 ? (down ? len : 0) : std::clamp<LONG>(range.cpMax, 0, len);
    if (down) {
        // A match must lie completely within the range, so one that begins before hi but ends
        // after it is not taken. After a match refused by the whole-word test the search goes on
        // one character further, not one needle further.
        for (qsizetype at = text.indexOf(needle, lo, cs); at >= 0 && at + needle.size() <= hi;
             at = text.indexOf(needle, at + 1, cs))
            if (whole(static_cast<LONG>(at))) {
                if (found)
                    *found = {static_cast<LONG>(at), static_cast<LONG>(at + needle.size())};
                return static_cast<LONG>(at);
            }
        return -1;
    }
    // Upwards: matches that end at or before cpMin and start at or after cpMax.
    for (qsizetype at = text.lastIndexOf(needle, lo - needle.size(), cs); at >= hi && at >= 0;
         at = at == 0 ? -1 : text.lastIndexOf(needle, at - 1, cs))
        if (whole(static_cast<LONG>(at))) {
            if (found)
                *found = {static_cast<LONG>(at), static_cast<LONG>(at + needle.size())};
            return static_cast<LONG>(at);
        }
    return -1;
}

/// Copies UTF-8 text and a terminating zero to out (which holds at least max bytes when max
/// is not 0; 0: the caller sized it for the text). Returns the bytes copied.
LRESULT CopyText(const QString& text, char* out, size_t max)
{
    if (!out)
        return 0;
    const QByteArray bytes = text.toUtf8();
    size_t n = static_cast<size_t>(bytes.size());
    if (max != 0) {
        // One byte is held back for the zero. If the cut falls inside a character, the loop steps
        // back to its first byte: "aé" is 61 C3 A9, and a max of 3 gives n = 2, where A9 is a
        // continuation byte, so n becomes 1 and only "a" is copied.
        n = std::min(n, max - 1);
        while (n > 0 && n < static_cast<size_t>(bytes.size())
               && (static_cast<unsigned char>(bytes[static_cast<qsizetype>(n)]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(out, bytes.constData(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

void SetFont(HWND hWnd, RichEditState& s, HFONT font)
{
    // Stored even if the handle turns out to give no font, so WM_GETFONT returns what was set; the
    // text's formats then stay as they are.
    s.m_font = font;
    LOGFONTA lf{};
    if (!font || GetObjectA(font, sizeof lf, &lf) != sizeof lf)
        return;
    const QFont q = platform::internal::QFontOf(font);
    CHARFORMAT2A cf{};
    cf.cbSize = sizeof cf;
    // The mask names the properties a font defines, so colours and the other properties of the
    // text's formats survive a change of font.
    cf.dwMask =
        CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_CHARSET;
    if (lf.lfWeight >= FW_SEMIBOLD)
        cf.dwEffects |= CFE_BOLD;
    if (lf.lfItalic)
        cf.dwEffects |= CFE_ITALIC;
    if (lf.lfUnderline)
        cf.dwEffects |= CFE_UNDERLINE;
    if (lf.lfStrikeOut)
        cf.dwEffects |= CFE_STRIKEOUT;
    const double pixels = q.pixelSize() > 0 ? q.pixelSize() : std::abs(lf.lfHeight);
    // Pixels at 96 to the inch, to points, to twips: 16 pixels are 12 points, which is 240.
    cf.yHeight = static_cast<LONG>(std::lround(pixels * 72.0 / 96.0 * 20.0));
    cf.bCharSet = lf.lfCharSet;
    // At most LF_FACESIZE - 1 characters are copied into a structure filled with zeros, so the
    // name is terminated even if the source's isn't.
    std::memcpy(cf.szFaceName, lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE - 1));
    // The font becomes the default and the format of all the text.
    Batch batch(hWnd, s);
    // Three places need the font: the default format, which also serves text added later, the
    // formats of the characters present, and the typing format. None of this marks the content as
    // modified.
    SetCharFormat(hWnd, s, SCF_DEFAULT, &cf);
    if (TextLength(s) > 0)
        ApplyCharFormatToRange(s, cf, 0, TextLength(s) + 1);
    QTextCharFormat current = s.m_edit->currentCharFormat();
    ApplyCharFormat(cf, current);
    s.m_edit->setCurrentCharFormat(current);
}

void SetOptions(HWND hWnd, RichEditState& s, DWORD options)
{
    // All bits are kept, so EM_GETOPTIONS gives back what was set. Read-only is the one carried
    // further, to the widget and to the window style, where a program may look for it.
    s.m_options = options;
    const bool readOnly = (options & ECO_READONLY) != 0;
    s.m_edit->setReadOnly(readOnly);
    const LONG style = GetWindowLongA(hWnd, GWL_STYLE);
    SetWindowLongA(hWnd, GWL_STYLE, readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY));
}

// The ECO_ options have the same values as the ES_ styles they stand for, so the options a window
// starts with can be masked straight out of its style.
DWORD OptionsFromStyle(DWORD style)
{
    return style
           & (ECO_AUTOVSCROLL | ECO_AUTOHSCROLL | ECO_NOHIDESEL | ECO_READONLY | ECO_WANTRETURN
              | ECO_SAVESEL | ECO_SELECTIONBAR | ECO_VERTICAL);
}

QImage ImageOfBitmap(HBITMAP hbm)
{
    auto* bitmap = platform::internal::Handle<platform::internal::Bitmap>(hbm);
    if (!bitmap)
        return {};
    bitmap->Pull();
    // A deep copy, because the caller releases the medium that holds the bitmap right afterwards.
    return bitmap->m_image.copy();
}

/// Inserts the bitmap that data gives as a picture at cp (REO_CP_SELECTION: over the
/// selection); size in HIMETRIC, 0 for the bitmap's own.
HRESULT InsertPicture(HWND hWnd, RichEditState& s, IDataObject* data, LONG cp, SIZEL size)
{
    if (!data)
        return E_INVALIDARG;
    // The data object is asked for a bitmap handle only. If it can't give one its own error is
    // returned and the text stays unchanged.
    FORMATETC format{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    STGMEDIUM medium{};
    const HRESULT hr = data->GetData(&format, &medium);
    if (FAILED(hr))
        return hr;
    // The image is taken before ReleaseStgMedium, which may destroy the bitmap.
    const QImage image = medium.tymed == TYMED_GDI ? ImageOfBitmap(medium.hBitmap) : QImage();
    ReleaseStgMedium(&medium);
    if (image.isNull())
        return static_cast<HRESULT>(0x80040064); // DV_E_FORMATETC
    Batch batch(hWnd, s);
    QTextCursor c = s.m_edit->textCursor();
    // For REO_CP_SELECTION the cursor keeps its selection and the picture replaces it. An explicit
    // position drops the selection from this cursor, so the picture goes in between the
    // characters.
    if (cp != REO_CP_SELECTION)
        c.setPosition(std::clamp<LONG>(cp, 0, TextLength(s)));
    const QString name = NewPictureName();
    s.m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    // HIMETRIC counts 2540 to the inch and the document 96 pixels, so a width of 2540 becomes 96.
    // Width and height are decided separately: one may be given and the other come from the
    // bitmap.
    f.setWidth(size.cx > 0 ? size.cx * 96.0 / 2540.0 : image.width());
    f.setHeight(size.cy > 0 ? size.cy * 96.0 / 2540.0 : image.height());
    c.beginEditBlock();
    c.insertImage(f);
    c.endEditBlock();
    s.m_edit->setTextCursor(c);
    s.m_modified = true;
    return S_OK;
}

/// The site the control gives its objects; it offers nothing beyond being there.
class ClientSite final : public platform::ComObject<IOleClientSite>
{
public:
    HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** ppmk) override
    {
        // The out pointer is cleared although the call fails, so that a caller who looks at it
        // finds null and not an old value.
        if (ppmk)
            *ppmk = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override
    {
        if (container)
            *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

private:
    // Private, so the object can't be deleted directly or put on the stack; it goes with its last
    // reference.
    ~ClientSite() = default;
};

/// The control's IRichEditOle. It outlives the window when a caller still holds it; its calls
/// then fail with E_FAIL.
class RichEditOle final : public platform::ComObject<IRichEditOle>
{
public:
    // The window handle is kept, not the state, so each call looks the state up afresh and notices
    // when there is none.
    explicit RichEditOle(HWND hWnd)
        : m_hWnd(hWnd)
    {}
    // Called while the window is being destroyed, before the control gives up its own reference.
    // Callers may hold others, and their later calls then find no window.
    void Detach() { m_hWnd = nullptr; }

    HRESULT STDMETHODCALLTYPE GetClientSite(LPOLECLIENTSITE* site) override
    {
        if (!site)
            return E_INVALIDARG;
        *site = State() ? new ClientSite : nullptr;
        return *site ? S_OK : E_FAIL;
    }
    LONG STDMETHODCALLTYPE GetObjectCount() override
    {
        // Pictures are counted from the text at each call; there is no list to keep in step with
        // editing and undo.
        RichEditState* s = State();
        return s ? static_cast<LONG>(RawText(*s).count(QChar::ObjectReplacementCharacter)) : 0;
    }
    LONG STDMETHODCALLTYPE GetLinkCount() override { return 0; }
    HRESULT STDMETHODCALLTYPE GetObject(LONG iob, REOBJECT* reo, DWORD) override
    {
        RichEditState* s = State();
        if (!s)
            return E_FAIL;
        if (!reo)
            return E_INVALIDARG;
        const QString text = RawText(*s);
        LONG cp = -1;
        // A picture can be named by the selection's start, by a position in reo->cp, or by its
        // number in the text. In the first two cases the character there must itself be a picture;
        // the end of the selection isn't looked at.
        if (iob == REO_IOB_SELECTION || iob == REO_IOB_USE_CP) {
            LONG b = 0;
            if (iob == REO_IOB_SELECTION)
                GetSel(*s, cp, b);
            else
                cp = reo->cp;
            if (cp < 0 || cp >= text.size() || text[cp] != QChar::ObjectReplacementCharacter)
                return E_INVALIDARG;
        } else {
            LONG seen = 0;
            // seen counts the pictures passed, so iob 0 is the first in the text and iob 1 the
            // second. Too large a number leaves cp at -1 and is refused.
            for (qsizetype i = 0; i < text.size() && cp < 0; ++i)
                if (text[i] == QChar::ObjectReplacementCharacter && seen++ == iob)
                    cp = static_cast<LONG>(i);
            if (cp < 0)
                return E_INVALIDARG;
        }
        QTextCursor c(s->m_doc);
        // A cursor's character format is that of the character before it, so it has to stand just
        // after the picture to read the picture's format.
        c.setPosition(cp + 1);
        const QTextImageFormat f = c.charFormat().toImageFormat();
        reo->cp = cp;
        reo->clsid = CLSID_StaticDib;
        reo->poleobj = nullptr; // the control keeps the picture, not the object
        reo->pstg = nullptr;
        reo->polesite = nullptr;
        // The reverse of the conversion in InsertPicture: 96 pixels give 2540.
        reo->sizel.cx = static_cast<LONG>(f.width() * 2540.0 / 96.0);
        reo->sizel.cy = static_cast<LONG>(f.height() * 2540.0 / 96.0);
        reo->dvaspect = DVASPECT_CONTENT;
        reo->dwFlags = REO_STATIC;
        reo->dwUser = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InsertObject(REOBJECT* reo) override
    {
        RichEditState* s = State();
        if (!s)
            return E_FAIL;
        if (!reo || !reo->poleobj)
            return E_INVALIDARG;
        IDataObject* data = nullptr;
        // The object is used only as a source of data: its bitmap is copied into the document, the
        // reference obtained here is released again, and the object itself is not kept.
        const HRESULT hr =
            reo->poleobj->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data));
        if (FAILED(hr) || !data)
            return E_INVALIDARG;
        const HRESULT result = InsertPicture(m_hWnd, *s, data, reo->cp, reo->sizel);
        data->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE ConvertObject(LONG, REFCLSID, LPCSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ActivateAs(REFCLSID, REFCLSID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCSTR, LPCSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetLinkAvailable(LONG, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetDvaspect(LONG, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE HandsOffStorage(LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SaveCompleted(LONG, LPSTORAGE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(CHARRANGE*, DWORD, LPDATAOBJECT* data) override
    {
        if (data)
            *data = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ImportDataObject(LPDATAOBJECT data, CLIPFORMAT cf, HGLOBAL) override
    {
        RichEditState* s = State();
        if (!s)
            return E_FAIL;
        // A format of 0 leaves the choice to the control; otherwise only a bitmap is taken.
        if (cf != 0 && cf != CF_BITMAP)
            return static_cast<HRESULT>(0x80040064); // DV_E_FORMATETC
        return InsertPicture(m_hWnd, *s, data, REO_CP_SELECTION, SIZEL{0, 0});
    }

private:
    ~RichEditOle() = default;
    // The one gate for the methods that need the control. It yields null after Detach, for a
    // window without state and when the document is gone, so the callers can use s->m_doc without
    // a further test.
    RichEditState* State() const
    {
        if (!m_hWnd)
            return nullptr;
        RichEditState* s = StateOf<RichEditState>(m_hWnd);
        return s && s->m_doc ? s : nullptr;
    }

    HWND m_hWnd;
};

// Builds the widget and brings it to the state the style and the creation data ask for. The
// signals are connected last, so nothing done during the setup reaches the parent. If the window
// can't take the widget, m_edit stays null and WM_CREATE fails.
void Create(HWND hWnd, RichEditState& s, const CREATESTRUCTA& cs)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    auto* edit = new RichTextEdit(platform::GetHostWidget(hWnd));
    edit->setFrameShape(QFrame::NoFrame);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    // The window's own scroll bars show the widget's, so the messages drive them.
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s.m_bars = style & (WS_VSCROLL | WS_HSCROLL);
    // Characters come in through WM_CHAR; an input method feeding the widget directly would bypass
    // the limit and the read-only test there.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Tab is a character of the text here. Moving the focus with it is a dialog's business,
    // settled through WM_GETDLGCODE.
    edit->setTabChangesFocus(false);
    edit->setAcceptRichText(true);
    s.m_edit = edit;
    s.m_doc = edit->document();
    // Qt would keep a margin of its own around the text. Without it, distances in the document
    // start at the viewport's edge and the margins are the control's alone.
    s.m_doc->setDocumentMargin(0);
    s.m_doc->setUndoRedoEnabled(true);
    QFont font = platform::internal::QFontOf(nullptr);
    // A font sized in pixels is turned into points, 16 pixels giving 12; one without a pixel size
    // gets 8 points.
    font.setPointSizeF(font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : 8.0);
    s.m_doc->setDefaultFont(font);
    if (!platform::SetWindowWidget(hWnd, edit)) {
        delete edit;
        s.m_edit = nullptr;
        s.m_doc = nullptr;
        return;
    }
    // A window that can scroll sideways doesn't wrap; one that can't wraps at its width.
    s.m_wrap = (style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? 1 : 0;
    SetOptions(hWnd, s, OptionsFromStyle(style));
    ApplyMargins(hWnd, s);
    ApplyColors(s);
    if (cs.lpszName && *cs.lpszName) {
        QTextCursor c(s.m_doc);
        c.insertText(ToDocumentText(FromBytes(cs.lpszName)));
        s.m_doc->clearUndoRedoStacks();
        SetSel(s, 0, 0);
    }
    s.m_doc->clearUndoRedoStacks(); // setting the control up is no step to undo
    // The comparison text must match the content before contentsChange is connected, or the first
    // change of a format would look like a change of the text.
    s.m_shadow = RawText(s);
    // edit is the context of these connections, so they end with the widget. The handlers hold the
    // window handle and look the state up each time, as it may be gone when a signal arrives.
    QObject::connect(s.m_doc, &QTextDocument::contentsChange, edit, [hWnd](int, int, int) {
        // The line cache is dropped first: OnContentsChange may notify the parent, and the parent
        // may ask for lines from within its handler.
        if (auto* st = StateOf<RichEditState>(hWnd))
            st->m_linesValid = false;
        OnContentsChange(hWnd);
    });
    QObject::connect(edit, &QTextEdit::cursorPositionChanged, edit,
                     [hWnd] { OnSelectionChange(hWnd); });
    QObject::connect(edit, &QTextEdit::selectionChanged, edit, [hWnd] { OnSelectionChange(hWnd); });
    // Scrolling a person does is told with ENM_SCROLL.
    auto scrolled = [hWnd](int code) {
        auto* st = StateOf<RichEditState>(hWnd);
        // The same signal comes when the program moves the view or the text grows. Only what
        // happens while input is being forwarded to the widget counts as scrolling by a person.
        if (st && (st->m_eventMask & ENM_SCROLL) && platform::IsForwardingInput())
            platform::internal::NotifyParent(hWnd, code);
    };
    QObject::connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, edit,
                     [scrolled](int) { scrolled(EN_VSCROLL); });
    QObject::connect(edit->horizontalScrollBar(), &QScrollBar::valueChanged, edit,
                     [scrolled](int) { scrolled(EN_HSCROLL); });
    for (QScrollBar* bar : {edit->verticalScrollBar(), edit->horizontalScrollBar()}) {
        auto sync = [hWnd] {
            auto* st = StateOf<RichEditState>(hWnd);
            if (st && st->m_edit)
                SyncScrollBars(hWnd, *st);
        };
        // Both signals are needed: the value changes when the view moves, the range when the text
        // or the window changes size.
        QObject::connect(bar, &QScrollBar::valueChanged, edit, sync);
        QObject::connect(bar, &QScrollBar::rangeChanged, edit, sync);
    }
    SyncScrollBars(hWnd, s);
    QObject::connect(s.m_doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                     edit, [hWnd](const QSizeF&) {
                         auto* st = StateOf<RichEditState>(hWnd);
                         if (st)
                             st->m_linesValid = false;
                         // During an operation the request is left to the Flush at its end, which
                         // then measures the finished content once.
                         if (st && st->m_doc && st->m_silent == 0)
                             RequestResize(hWnd, *st, false);
                     });
}

/// The keyboard, the mouse, scrolling and focus.
std::optional<LRESULT> OnInputMessage(HWND hWnd, RichEditState& s, UINT msg, WPARAM wParam,
                                      LPARAM lParam)
{
    // In this and the following handlers an empty result means the message isn't one of theirs and
    // is offered to the next; a case that leaves the switch with break goes to DefWindowProcA.
    switch (msg) {
    case WM_CHAR:
        OnChar(hWnd, s, wParam);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        // One key can move the caret and change the text. The Batch reports both after the widget
        // has finished with the key.
        Batch batch(hWnd, s);
        platform::ForwardInputToWidget(hWnd, msg, wParam, lParam);
        return 0;
    }
    case WM_SETCURSOR:
        // Over the bars and the frame the default procedure chooses the pointer.
        if (reinterpret_cast<HWND>(wParam) == hWnd && LOWORD(lParam) == HTCLIENT) {
            if (NotifyLink(hWnd, s, msg, wParam, lParam))
                return TRUE;
            SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN: {
        // Asked before anything else: a click the parent takes moves neither the focus nor the
        // caret.
        if (NotifyLink(hWnd, s, msg, wParam, lParam))
            return 0;
        // The focus is set before the widget sees the button, so the parent's focus notifications
        // come before those about the new selection.
        if (msg == WM_LBUTTONDOWN && GetFocus() != hWnd)
            SetFocus(hWnd);
        Batch batch(hWnd, s);
        platform::ForwardInputToWidget(hWnd, msg, wParam, lParam);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // A wheel turn the widget has no use for goes to the default procedure, which hands it on
        // to the parent.
        if (platform::ForwardInputToWidget(hWnd, msg, wParam, lParam))
            return 0;
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(hWnd, s, msg == WM_VSCROLL, wParam);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (StyleOf(hWnd) & ES_MULTILINE) {
            code |= DLGC_WANTALLKEYS;
            // lParam may be null when a dialog asks in general and not about a certain message.
            // For Escape, Tab, and Return without ES_WANTRETURN, the claim on all keys is
            // withdrawn so that the dialog can act on them.
            const MSG* m = reinterpret_cast<const MSG*>(lParam);
            if (m && m->message == WM_KEYDOWN
                && (m->wParam == VK_ESCAPE || m->wParam == VK_TAB
                    || (m->wParam == VK_RETURN && !(StyleOf(hWnd) & ES_WANTRETURN))))
                code &= ~DLGC_WANTALLKEYS;
        }
        return code;
    }
    case WM_SETFOCUS:
        platform::internal::NotifyParent(hWnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        platform::internal::NotifyParent(hWnd, EN_KILLFOCUS);
        return 0;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// Painting, size, the font and the whole text.
std::optional<LRESULT> OnWindowMessage(HWND hWnd, RichEditState& s, UINT msg, WPARAM wParam,
                                       LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        // The widget does the painting. The pair only marks the window's area as valid, as Windows
        // would otherwise keep sending WM_PAINT.
        PAINTSTRUCT ps{};
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        // The wrapping width follows the client area first, as the height requested next depends
        // on it.
        ApplyWrap(hWnd, s);
        RequestResize(hWnd, s, false);
        return 0;
    case WM_SETFONT:
        SetFont(hWnd, s, reinterpret_cast<HFONT>(wParam));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.m_font);
    case WM_SETTEXT: {
        const std::string text = platform::internal::TextFromLParam(lParam);
        // Text that begins like RTF is read as such. If the reader refuses it, nothing has changed
        // yet, and the same bytes are put in as plain text.
        const bool rtf = text.rfind("{\\rtf", 0) == 0;
        if (Insert(hWnd, s, QByteArray::fromStdString(text), rtf, false, false) < 0)
            Insert(hWnd, s, QByteArray::fromStdString(text), false, false, false);
        return TRUE;
    }
    case WM_GETTEXT: {
        QString text = RawText(s);
        text.replace(u'\r', QStringLiteral("\r\n"));
        return platform::internal::CopyTextOut(text.toStdString(), wParam, lParam);
    }
    case WM_GETTEXTLENGTH: {
        QString text = RawText(s);
        text.replace(u'\r', QStringLiteral("\r\n"));
        // The length in UTF-8 bytes with "\r\n" for each paragraph end, the same form WM_GETTEXT
        // copies, so a buffer sized by this answer plus a zero holds the text.
        return text.toUtf8().size();
    }
    case EM_GETTEXTLENGTHEX: {
        const auto* g = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
        const DWORD flags = g ? g->flags : GTL_DEFAULT;
        QString text = RawText(s);
        // Without this flag a paragraph end counts as one, and the answer agrees with document
        // positions.
        if (flags & GTL_USECRLF)
            text.replace(u'\r', QStringLiteral("\r\n"));
        // Bytes of UTF-8, except for code page 1200, which is UTF-16: there the number of
        // characters is given.
        if ((flags & GTL_NUMBYTES) && !(g && g->codepage == 1200))
            return text.toUtf8().size();
        return text.size();
    }
    case EM_GETTEXTEX: {
        const auto* g = reinterpret_cast<const GETTEXTEX*>(wParam);
        // cb is the size of the whole buffer including the zero that ends the text, so 0 leaves
        // room for nothing.
        if (!g || !lParam || g->cb == 0)
            return 0;
        LONG a = 0;
        LONG b = TextLength(s);
        if (g->flags & GT_SELECTION)
            GetSel(s, a, b);
        QString text = RangeText(s, a, b);
        if (g->flags & GT_USECRLF)
            text.replace(u'\r', QStringLiteral("\r\n"));
        return CopyText(text, reinterpret_cast<char*>(lParam), g->cb);
    }
    case EM_SETTEXTEX: {
        const auto* st = reinterpret_cast<const SETTEXTEX*>(wParam);
        const std::string text = platform::internal::TextFromLParam(lParam);
        // Without a structure the whole content is replaced and the undo steps are dropped.
        const bool selection = st && (st->flags & ST_SELECTION);
        const bool rtf = text.rfind("{\\rtf", 0) == 0;
        const LONG n = Insert(hWnd, s, QByteArray::fromStdString(text), rtf, false, selection);
        if (n < 0)
            Insert(hWnd, s, QByteArray::fromStdString(text), false, false, selection);
        if (!(st && (st->flags & ST_KEEPUNDO)))
            s.m_doc->clearUndoRedoStacks();
        return 1;
    }
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The clipboard, undo and redo, and the modified flag.
std::optional<LRESULT> OnEditingMessage(HWND hWnd, RichEditState& s, UINT msg, WPARAM wParam,
                                        LPARAM lParam)
{
    switch (msg) {
    case WM_CUT:
        if (!s.m_edit->isReadOnly()) {
            Batch batch(hWnd, s);
            // The copy has to be made while the selection is still there. With an empty selection
            // neither step does anything.
            RichEditCopyWithRtf(s);
            QTextCursor c = s.m_edit->textCursor();
            c.removeSelectedText();
            s.m_edit->setTextCursor(c);
        }
        return 0;
    case WM_COPY:
        RichEditCopyWithRtf(s);
        return 0;
    case WM_PASTE:
    case EM_PASTESPECIAL:
        if (!s.m_edit->isReadOnly()) {
            const bool bTextOnly = msg == EM_PASTESPECIAL && wParam == 1 /* CF_TEXT */;
            // RTF is tried first because it carries the formats. If there is none, or it was
            // refused, the widget pastes what it finds itself. A request for text only skips both.
            if (!bTextOnly && RichEditPasteRtf(hWnd, s))
                return 0;
            Batch batch(hWnd, s);
            const QMimeData* mime = QApplication::clipboard()->mimeData();
            if (bTextOnly) {
                if (mime && mime->hasText())
                    ReplaceSel(hWnd, s, mime->text(), true);
            } else {
                s.m_edit->paste();
            }
        }
        return 0;
    case WM_CLEAR:
        if (!s.m_edit->isReadOnly()) {
            Batch batch(hWnd, s);
            QTextCursor c = s.m_edit->textCursor();
            c.removeSelectedText();
            s.m_edit->setTextCursor(c);
        }
        return 0;
    case EM_CANPASTE: {
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        return (mime && (mime->hasText() || mime->hasHtml() || mime->hasImage())) ? TRUE : FALSE;
    }
    case WM_UNDO:
    case EM_UNDO:
        if (!s.m_doc->isUndoAvailable())
            return FALSE;
        {
            // The braces end the Batch before the answer is returned, so the notifications go out
            // while the document is in its new state.
            Batch batch(hWnd, s);
            s.m_doc->undo();
        }
        return TRUE;
    case EM_REDO:
        if (!s.m_doc->isRedoAvailable())
            return FALSE;
        {
            Batch batch(hWnd, s);
            s.m_doc->redo();
        }
        return TRUE;
    case EM_CANUNDO:
        return s.m_doc->isUndoAvailable() ? TRUE : FALSE;
    case EM_CANREDO:
        return s.m_doc->isRedoAvailable() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        s.m_doc->clearUndoRedoStacks();
        return 0;
    case EM_SETUNDOLIMIT:
        // The number of steps isn't kept: 0 turns undo off, and anything above it leaves undo on
        // without a limit of its own.
        s.m_doc->setUndoRedoEnabled(wParam > 0);
        return static_cast<LRESULT>(wParam);
    case EM_STOPGROUPTYPING:
        return 0;
    case EM_GETMODIFY:
        return s.m_modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        s.m_modified = wParam != 0;
        return 0;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The selection, replacing it, text ranges and finding text.
std::optional<LRESULT> OnSelectionMessage(HWND hWnd, RichEditState& s, UINT msg, WPARAM wParam,
                                          LPARAM lParam)
{
    switch (msg) {
    case EM_GETSEL: {
        LONG a = 0;
        LONG b = 0;
        GetSel(s, a, b);
        if (auto* p = reinterpret_cast<DWORD*>(wParam))
            *p = static_cast<DWORD>(a);
        if (auto* p = reinterpret_cast<DWORD*>(lParam))
            *p = static_cast<DWORD>(b);
        // Two 16-bit halves can't hold a position above 65535, so -1 is returned then. The full
        // values are in the variables the caller passed, where it passed them.
        return (a > 0xFFFF || b > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(a, b));
    }
    case EM_SETSEL: {
        Batch batch(hWnd, s);
        SetSelRequest(s, static_cast<LONG>(wParam), static_cast<LONG>(lParam));
        return 0;
    }
    case EM_EXGETSEL: {
        if (auto* cr = reinterpret_cast<CHARRANGE*>(lParam))
            GetSel(s, cr->cpMin, cr->cpMax);
        return 0;
    }
    case EM_EXSETSEL: {
        const auto* cr = reinterpret_cast<const CHARRANGE*>(lParam);
        if (!cr)
            return 0;
        Batch batch(hWnd, s);
        SetSelRequest(s, cr->cpMin, cr->cpMax);
        LONG a = 0;
        LONG b = 0;
        GetSel(s, a, b);
        // The end after clamping, which may be less than was asked for. It is read before the
        // Batch ends and the parent hears of the change.
        return b;
    }
    case EM_GETSELTEXT: {
        LONG a = 0;
        LONG b = 0;
        GetSel(s, a, b);
        // This message has no room for a buffer size, so 0 is passed: the caller must have made
        // the buffer large enough for the selection.
        return CopyText(RangeText(s, a, b), reinterpret_cast<char*>(lParam), 0);
    }
    case EM_SELECTIONTYPE:
        return SelectionType(s);
    case EM_REPLACESEL:
        ReplaceSel(hWnd, s, FromBytes(platform::internal::TextFromLParam(lParam)), wParam != 0);
        return 0;
    case EM_HIDESELECTION:
        s.m_hideSelection = wParam != 0;
        ApplyColors(s);
        return 0;
    case EM_GETTEXTRANGE: {
        auto* tr = reinterpret_cast<TEXTRANGEA*>(lParam);
        if (!tr || !tr->lpstrText)
            return 0;
        const LONG len = TextLength(s);
        const LONG a = std::clamp<LONG>(tr->chrg.cpMin, 0, len);
        const LONG b = tr->chrg.cpMax < 0 ? len : std::clamp<LONG>(tr->chrg.cpMax, a, len);
        return CopyText(RangeText(s, a, b), tr->lpstrText, 0);
    }
    case EM_FINDTEXT:
    case EM_FINDTEXTEX: {
        // FINDTEXTA begins with the same members as FINDTEXTEXA, so one pointer type serves both
        // messages. chrgText exists only in the larger one and is written for EM_FINDTEXTEX alone;
        // it is {-1, -1} when nothing was found.
        auto* ft = reinterpret_cast<FINDTEXTEXA*>(lParam);
        if (!ft)
            return -1;
        CHARRANGE found{-1, -1};
        const LONG at = FindText(s, wParam, ft->chrg, ft->lpstrText, &found);
        if (msg == EM_FINDTEXTEX)
            ft->chrgText = found;
        return at;
    }
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// Character and paragraph formats, streaming, printing, events and options.
std::optional<LRESULT> OnFormatMessage(HWND hWnd, RichEditState& s, UINT msg, WPARAM wParam,
                                       LPARAM lParam)
{
    switch (msg) {
    case EM_GETCHARFORMAT: {
        auto* cf = reinterpret_cast<CHARFORMAT2A*>(lParam);
        if (!cf || cf->cbSize < sizeof(CHARFORMATA))
            return 0;
        CHARFORMAT2A out{};
        // The answer is built in a local structure of one of the two known sizes and then copied
        // at that size, so no more is written than the caller said it has room for.
        out.cbSize =
            cf->cbSize >= sizeof(CHARFORMAT2A) ? sizeof(CHARFORMAT2A) : sizeof(CHARFORMATA);
        if (wParam & SCF_SELECTION)
            GetSelectionCharFormat(s, out);
        else
            ToCharFormat(DefaultFormat(*s.m_doc), out);
        // A caller's cbSize may be larger than either known size. It is put back after the copy,
        // which has overwritten it.
        const UINT size = cf->cbSize;
        std::memcpy(cf, &out, out.cbSize);
        cf->cbSize = size;
        return static_cast<LRESULT>(cf->dwMask);
    }
    case EM_SETCHARFORMAT:
        return SetCharFormat(hWnd, s, wParam, reinterpret_cast<const CHARFORMAT2A*>(lParam));
    case EM_GETPARAFORMAT: {
        auto* pf = reinterpret_cast<PARAFORMAT*>(lParam);
        if (!pf || pf->cbSize < sizeof(PARAFORMAT))
            return 0;
        PARAFORMAT2 out{};
        out.cbSize = pf->cbSize >= sizeof(PARAFORMAT2) ? sizeof(PARAFORMAT2) : sizeof(PARAFORMAT);
        GetParaFormat(s, out);
        const UINT size = pf->cbSize;
        std::memcpy(pf, &out, out.cbSize);
        pf->cbSize = size;
        return static_cast<LRESULT>(pf->dwMask);
    }
    case EM_SETPARAFORMAT:
        return SetParaFormat(hWnd, s, reinterpret_cast<const PARAFORMAT*>(lParam));
    case EM_STREAMIN:
        return StreamIn(hWnd, s, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT:
        return StreamOut(s, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_FORMATRANGE:
        return FormatRange(s, wParam != 0, reinterpret_cast<const FORMATRANGE*>(lParam));
    case EM_DISPLAYBAND:
        return FALSE;
    case EM_SETEVENTMASK: {
        const DWORD old = s.m_eventMask;
        s.m_eventMask = static_cast<DWORD>(lParam);
        // The present selection counts as told, so a parent that has just asked for EN_SELCHANGE
        // isn't sent one for a move that came before.
        GetSel(s, s.m_reported.cpMin, s.m_reported.cpMax);
        // No real height is negative, so the next measurement is sent to a parent that may have
        // asked for sizes just now.
        s.m_lastHeight = -1;
        return old;
    }
    case EM_GETEVENTMASK:
        return s.m_eventMask;
    case EM_REQUESTRESIZE:
        RequestResize(hWnd, s, true);
        return 0;
    case EM_SETBKGNDCOLOR: {
        // The colour in effect until now, which is the system's when none had been set.
        const COLORREF old = s.m_systemBack ? GetSysColor(COLOR_WINDOW) : s.m_back;
        s.m_systemBack = wParam != 0;
        s.m_back = static_cast<COLORREF>(lParam);
        ApplyColors(s);
        return old;
    }
    case EM_SETOPTIONS: {
        DWORD options = s.m_options;
        const DWORD value = static_cast<DWORD>(lParam);
        switch (wParam) {
        case ECOOP_SET:
            options = value;
            break;
        case ECOOP_OR:
            options |= value;
            break;
        case ECOOP_AND:
            options &= value;
            break;
        case ECOOP_XOR:
            options ^= value;
            break;
        default:
            break;
        }
        // An operation other than these four leaves the options as they were, and setting them
        // again changes nothing.
        SetOptions(hWnd, s, options);
        return s.m_options;
    }
    case EM_GETOPTIONS:
        return s.m_options;
    case EM_SETREADONLY:
        SetOptions(hWnd, s,
                   wParam ? (s.m_options | ECO_READONLY)
                          : (s.m_options & ~static_cast<DWORD>(ECO_READONLY)));
        return TRUE;
    case EM_SETTARGETDEVICE:
        // Only the line width matters here; the device in wParam is not used. 1 means no wrapping,
        // 0 the window's width, and other values are a width in twips.
        if (lParam == 1) {
            s.m_wrap = 1;
        } else if (lParam == 0) {
            s.m_wrap = 0;
        } else {
            s.m_wrap = 2;
            s.m_wrapWidth = static_cast<int>(TwipsToPixels(static_cast<LONG>(lParam)));
        }
        ApplyWrap(hWnd, s);
        return TRUE;
    case EM_AUTOURLDETECT:
        if (wParam && !s.m_urls) {
            s.m_urls = new UrlHighlighter(s.m_doc);
        } else if (!wParam && s.m_urls) {
            // Deleting the highlighter takes its display formats off the text; the document's own
            // formats never had them.
            delete s.m_urls;
            s.m_urls = nullptr;
        }
        return 0;
    case EM_GETAUTOURLDETECT:
        return s.m_urls ? TRUE : FALSE;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The limit, lines, positions and scrolling, margins and the formatting rectangle.
std::optional<LRESULT> OnLineMessage(HWND hWnd, RichEditState& s, UINT msg, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (msg) {
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT: {
        const auto limit = static_cast<LONG>(msg == EM_LIMITTEXT ? wParam : lParam);
        // The limit holds for what is inserted from now on. Text already longer than it stays as
        // it is.
        s.m_limit = limit <= 0 ? kZeroLimit : limit;
        return 0;
    }
    case EM_GETLIMITTEXT:
        return s.m_limit;
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(Lines(s).size());
    case EM_LINEINDEX: {
        const std::vector<Line>& lines = Lines(s);
        auto line = static_cast<LONG>(wParam);
        // -1 asks for the line of the selection's start, which is also the caret's when nothing is
        // selected.
        if (line == -1) {
            LONG a = 0;
            LONG b = 0;
            GetSel(s, a, b);
            line = LineOfChar(lines, a);
        }
        if (line < 0 || line >= static_cast<LONG>(lines.size()))
            return -1;
        return lines[static_cast<size_t>(line)].start;
    }
    case EM_LINELENGTH: {
        const std::vector<Line>& lines = Lines(s);
        auto cp = static_cast<LONG>(wParam);
        if (cp < 0) {
            LONG b = 0;
            GetSel(s, cp, b);
        }
        // LineOfChar gives an index between 0 and the last line for whatever position, and Lines
        // is never empty, so the access stays within the vector.
        return lines[static_cast<size_t>(LineOfChar(lines, cp))].length;
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
        auto cp = static_cast<LONG>(msg == EM_LINEFROMCHAR ? wParam : lParam);
        if (cp < 0) {
            LONG b = 0;
            GetSel(s, cp, b);
        }
        return LineOfChar(Lines(s), cp);
    }
    case EM_GETLINE: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer)
            return 0;
        // The first word of the caller's buffer holds its size and is overwritten by the text. It
        // is copied out because the buffer need not be aligned for a WORD.
        WORD size = 0;
        std::memcpy(&size, buffer, sizeof size);
        const std::vector<Line>& lines = Lines(s);
        const auto line = static_cast<LONG>(wParam);
        if (line < 0 || line >= static_cast<LONG>(lines.size()) || size == 0)
            return 0;
        const Line& l = lines[static_cast<size_t>(line)];
        // A line that ends its paragraph is given with its '\r', as the control gives it.
        const bool ended = l.start + l.length < TextLength(s);
        const QByteArray bytes =
            RangeText(s, l.start, l.start + l.length + (ended ? 1 : 0)).toUtf8();
        // Unlike CopyText, this may fill the buffer to the last byte. The zero is added only if
        // room remains, so the caller has to go by the count returned.
        size_t n = std::min<size_t>(static_cast<size_t>(bytes.size()), size);
        while (n > 0 && n < static_cast<size_t>(bytes.size())
               && (static_cast<unsigned char>(bytes[static_cast<qsizetype>(n)]) & 0xC0) == 0x80)
            --n;
        std::memcpy(buffer, bytes.constData(), n);
        if (n < size)
            buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case EM_POSFROMCHAR: {
        // The rich-edit form takes a POINTL to fill; a small first argument is the edit form.
        if (wParam < 0x10000 && lParam == 0) {
            const QPoint p = PosFromChar(s, static_cast<LONG>(wParam));
            return MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
        }
        auto* pt = reinterpret_cast<POINTL*>(wParam);
        if (!pt)
            return 0;
        const QPoint p = PosFromChar(s, static_cast<LONG>(lParam));
        pt->x = p.x();
        pt->y = p.y();
        return 0;
    }
    case EM_CHARFROMPOS: {
        const auto* pt = reinterpret_cast<const POINTL*>(lParam);
        if (!pt)
            return 0;
        return CharFromPos(s, QPoint(pt->x, pt->y));
    }
    case EM_GETFIRSTVISIBLELINE: {
        // The viewport's corner in window coordinates; CharFromPos takes the same offset off again
        // and asks for the character at (0, 0) of the visible part.
        const LONG cp = CharFromPos(s, s.m_edit->viewport()->pos());
        return LineOfChar(Lines(s), cp);
    }
    case EM_SCROLLCARET:
        s.m_edit->ensureCursorVisible();
        return 0;
    case EM_LINESCROLL: {
        QScrollBar* v = s.m_edit->verticalScrollBar();
        const int lineHeight = QFontMetrics(s.m_doc->defaultFont()).lineSpacing();
        // A negative count moves the view up. The steps are lines of the default font, whatever
        // the height of the lines shown, and the horizontal count in wParam is not used.
        v->setValue(v->value() + static_cast<int>(lParam) * lineHeight);
        return TRUE;
    }
    case EM_SETMARGINS: {
        // Only the margins named in wParam change. EC_USEFONTINFO asks for one derived from the
        // font and gives 0 here.
        if (wParam & EC_LEFTMARGIN)
            s.m_leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? 0 : LOWORD(lParam);
        if (wParam & EC_RIGHTMARGIN)
            s.m_rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? 0 : HIWORD(lParam);
        ApplyMargins(hWnd, s);
        return 0;
    }
    case EM_GETMARGINS:
        return MAKELONG(static_cast<WORD>(s.m_leftMargin), static_cast<WORD>(s.m_rightMargin));
    case EM_GETRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc)
            return 0;
        GetClientRect(hWnd, rc);
        rc->left += s.m_leftMargin;
        rc->right -= s.m_rightMargin;
        return 0;
    }
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// The embedded-object interface and its callback.
std::optional<LRESULT> OnOleMessage(HWND hWnd, RichEditState& s, UINT msg, WPARAM wParam,
                                    LPARAM lParam)
{
    switch (msg) {
    case EM_GETOLEINTERFACE: {
        auto* p = reinterpret_cast<IRichEditOle**>(lParam);
        if (!p)
            return FALSE;
        // Made when first asked for and then kept, so each caller gets the same object. The
        // reference it is created with is the control's; the caller's is added below.
        if (!s.m_ole)
            s.m_ole = new RichEditOle(hWnd);
        s.m_ole->AddRef();
        *p = s.m_ole;
        return TRUE;
    }
    case EM_SETOLECALLBACK:
        return FALSE;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// The class procedure. It ties the state to the window's life, and between WM_CREATE and
// WM_NCDESTROY offers each message to the handlers. Anything that comes before the state exists,
// or when there is no widget, goes to the default procedure.
LRESULT CALLBACK RichEditProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* s = StateOf<RichEditState>(hWnd);
    // Held for the whole message, since a handler can cause the window to be destroyed and s is
    // still in use on the way back.
    platform::internal::StateGuard<RichEditState> guard(s);
    if (msg == WM_NCCREATE) {
        SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(new RichEditState));
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
        if (s) {
            // Cleared before the rest is released: signals from the dying widget and calls through
            // the object interface test this pointer and give up.
            s->m_doc = nullptr;
            if (s->m_ole) {
                // In this order because Release may free the object, and because a caller's
                // reference may keep it alive after the window has gone.
                s->m_ole->Detach();
                s->m_ole->Release();
                s->m_ole = nullptr;
            }
        }
        platform::internal::ReleaseState(hWnd, s);
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (!s)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    if (msg == WM_CREATE) {
        Create(hWnd, *s, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
        // -1 makes the creation of the window fail when no widget could be attached.
        return s->m_edit ? 0 : -1;
    }
    if (!s->m_edit || !s->m_doc)
        return DefWindowProcA(hWnd, msg, wParam, lParam);

    // The groups are tried in this order. Their switches handle different messages, so the order
    // affects only how soon a message is found.
    static constexpr MessageHandler<RichEditState> kHandlers[] = {
        OnInputMessage,  OnWindowMessage, OnEditingMessage, OnSelectionMessage,
        OnFormatMessage, OnLineMessage,   OnOleMessage};
    return DispatchToHandlers(kHandlers, hWnd, *s, msg, wParam, lParam);
}

ATOM RegisterRichEditClass()
{
    WNDCLASSA wc{};
    // CS_GLOBALCLASS lets other modules of the process create windows of this class, though it is
    // registered from this library. CS_DBLCLKS is needed for the WM_LBUTTONDBLCLK that is passed
    // on to the widget.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = RichEditProc;
    // Room for the one pointer, the state, that WM_NCCREATE stores at offset 0.
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = RICHEDIT_CLASSA;
    const ATOM atom = RegisterClassA(&wc);
    // Announced as backed by a widget only after registration has succeeded; a failure returns 0
    // and leaves nothing behind.
    if (atom)
        platform::SetWidgetBackedClass(RICHEDIT_CLASSA, nullptr);
    return atom;
}

// The class exists once the library is loaded, as the system's control registers when its
// library loads.
[[maybe_unused]] const ATOM g_richEditClass = RegisterRichEditClass();

} // namespace
} // namespace platform::richtext
