// "EDIT": a QLineEdit (single line) or QPlainTextEdit (ES_MULTILINE) inside the layer's host.
//
// Positions, lengths and limits are bytes of UTF-8; a multi-line control's text has "\r\n" line
// ends in the API (two bytes each) and '\n' in the widget. Characters reach the text only through
// WM_CHAR at the class procedure, so a subclass that swallows WM_CHAR keeps them out; keys without
// text (arrows, Delete, Home …) and the mouse go to the widget when their message arrives here.
// The control keeps one level of undo, as Windows' edit does: EM_UNDO swaps the text with the one
// before the last change.

#include "Controls.h"
#include "EditWidget.h"
#include "platform/WidgetWindow.h"

#include <shlwapi_autocomplete.h>
#include <strings.h>

#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace platform::internal {
namespace {

constexpr UINT kDefaultLimit = 30000;

class LineEdit : public QLineEdit
{
public:
    using QLineEdit::cursorRect;
    using QLineEdit::QLineEdit;

    bool m_keepSelection = false; // ES_NOHIDESEL

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        // The widget drops its selection with the focus; ES_NOHIDESEL keeps it, as it is shown.
        const int start = selectionStart();
        const int length = static_cast<int>(selectedText().size());
        const bool caretAtStart = cursorPosition() == start;
        QLineEdit::focusOutEvent(event);
        if (m_keepSelection && start >= 0 && length > 0 && !hasSelectedText()) {
            if (caretAtStart)
                setSelection(start + length, -length);
            else
                setSelection(start, length);
        }
    }
};

class TextEdit : public QPlainTextEdit
{
public:
    using QPlainTextEdit::firstVisibleBlock;
    using QPlainTextEdit::QPlainTextEdit;
    using QPlainTextEdit::setViewportMargins;
};

struct EditState : ControlState
{
    LineEdit* m_line = nullptr;
    TextEdit* m_multi = nullptr;
    HFONT m_font = nullptr;
    UINT m_limit = kDefaultLimit; // bytes
    bool m_modified = false;
    char m_passwordChar = '*';
    int m_leftMargin = 1;
    int m_rightMargin = 1;
    RECT m_formatRect{};
    bool m_hasFormatRect = false;
    int m_silent = 0; // > 0 while our own changes must not notify
    bool m_canUndo = false;
    QString m_undoText;        // the text before the last change
    QString m_shadow;          // the text as last seen, to tell what a change replaced
    std::string m_pendingUtf8; // a multi-byte character arriving one WM_CHAR byte at a time
    bool m_typing = false;     // the last change was typed text; more typing joins its undo
    int m_typingEnd = 0;       // where that text ended (widget position)
};

QString WidgetText(const EditState& s)
{
    return s.m_line ? s.m_line->text() : s.m_multi->toPlainText();
}

bool Multi(const EditState& s)
{
    return s.m_multi != nullptr;
}

/// API byte offset of a widget position (each '\n' of a multi-line text counts as "\r\n").
int ToApi(const EditState& s, const QString& text, int pos16)
{
    pos16 = std::clamp(pos16, 0, static_cast<int>(text.size()));
    int bytes = Utf16ToByteOffset(text, pos16);
    if (Multi(s))
        bytes += static_cast<int>(QStringView(text).left(pos16).count(u'\n'));
    return bytes;
}

/// Widget position of an API byte offset; an offset inside a character or between '\r' and
/// '\n' moves to the start of that character or line end.
int FromApi(const EditState& s, const QString& text, int bytes)
{
    if (bytes <= 0)
        return 0;
    if (!Multi(s))
        return ByteOffsetToUtf16(text, bytes);
    int b = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        int len = 0;
        int units = 1;
        if (c == u'\n') {
            len = 2;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            len = 4;
            units = 2;
        } else {
            const char16_t u = c.unicode();
            len = u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        }
        if (b + len > bytes)
            return i;
        b += len;
        if (b == bytes)
            return i + units;
        i += units - 1;
    }
    return static_cast<int>(text.size());
}

std::string ApiText(const EditState& s)
{
    QString text = WidgetText(s);
    if (Multi(s))
        text.replace(u'\n', QStringLiteral("\r\n"));
    return text.toStdString();
}

QString FromApiText(const EditState& s, const std::string& utf8)
{
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (Multi(s)) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
    }
    return text;
}

int ApiLength(const EditState& s)
{
    return static_cast<int>(ApiText(s).size());
}

void GetSelection(const EditState& s, int& start16, int& end16)
{
    if (s.m_line) {
        if (s.m_line->hasSelectedText()) {
            start16 = s.m_line->selectionStart();
            end16 = s.m_line->selectionEnd();
        } else {
            start16 = end16 = s.m_line->cursorPosition();
        }
        return;
    }
    const QTextCursor c = s.m_multi->textCursor();
    start16 = c.selectionStart();
    end16 = c.selectionEnd();
}

/// Selects [anchor, caret) in widget positions; the caret ends at caret.
void SetSelection(EditState& s, int anchor16, int caret16)
{
    if (s.m_line) {
        if (anchor16 == caret16)
            s.m_line->setCursorPosition(caret16);
        else
            s.m_line->setSelection(anchor16, caret16 - anchor16);
        return;
    }
    QTextCursor c = s.m_multi->textCursor();
    c.setPosition(anchor16);
    c.setPosition(caret16, QTextCursor::KeepAnchor);
    s.m_multi->setTextCursor(c);
}

void ClearUndo(EditState& s)
{
    s.m_canUndo = false;
    s.m_undoText.clear();
}

/// Sets the widget text without notifications, keeping the undo shadow in step.
void SetTextSilently(EditState& s, const QString& text)
{
    s.m_typing = false;
    ++s.m_silent;
    if (s.m_line)
        s.m_line->setText(text);
    else
        s.m_multi->setPlainText(text);
    --s.m_silent;
    s.m_shadow = text;
}

/// Replaces the selection with text (widget form), honouring the limit when asked to. Returns
/// false when nothing could be inserted and nothing was selected.
bool ReplaceSelection(HWND hWnd, EditState& s, QString text, bool applyLimit)
{
    const QString current = WidgetText(s);
    int start = 0;
    int end = 0;
    GetSelection(s, start, end);
    if (applyLimit) {
        const int currentBytes = ToApi(s, current, static_cast<int>(current.size()));
        const int selectedBytes = ToApi(s, current, end) - ToApi(s, current, start);
        const int room = static_cast<int>(std::min<UINT>(s.m_limit, 0x7FFFFFFF))
                         - (currentBytes - selectedBytes);
        QString probe = text;
        bool cut = false;
        while (!probe.isEmpty()) {
            int bytes = Utf8Length(probe) + (Multi(s) ? static_cast<int>(probe.count(u'\n')) : 0);
            if (bytes <= room)
                break;
            probe.chop(probe.size() >= 2 && probe[probe.size() - 1].isLowSurrogate() ? 2 : 1);
            cut = true;
        }
        if (cut) {
            text = probe;
            NotifyParent(hWnd, EN_MAXTEXT);
            if (text.isEmpty() && start == end)
                return false;
        }
    }
    QString next = current;
    next.replace(start, end - start, text);
    if (next == current)
        return true;
    if (s.m_line) {
        s.m_line->setText(next);
        s.m_line->setCursorPosition(start + static_cast<int>(text.size()));
    } else {
        QTextCursor c = s.m_multi->textCursor();
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.insertText(text);
        s.m_multi->setTextCursor(c);
    }
    return true;
}

void ApplyColors(HWND hWnd, EditState& s)
{
    QWidget* w = s.m_line ? static_cast<QWidget*>(s.m_line) : s.m_multi;
    if (!w)
        return;
    HDC hdc = GetDC(hWnd);
    if (!hdc)
        return;
    const DWORD style = StyleOf(hWnd);
    const bool staticLook = (style & ES_READONLY) || !IsWindowEnabled(hWnd);
    HBRUSH brush = ControlColor(hWnd, hdc, staticLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    const COLORREF text = GetTextColor(hdc);
    COLORREF back = GetBkColor(hdc);
    LOGBRUSH lb{};
    if (brush && GetObjectA(brush, sizeof lb, &lb) == sizeof lb && lb.lbStyle == BS_SOLID)
        back = lb.lbColor;
    ReleaseDC(hWnd, hdc);
    QPalette pal = w->palette();
    const QColor qText(GetRValue(text), GetGValue(text), GetBValue(text));
    const QColor qBack(GetRValue(back), GetGValue(back), GetBValue(back));
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Text, qText);
        pal.setColor(group, QPalette::Base, qBack);
        pal.setColor(group, QPalette::Window, qBack);
    }
    pal.setColor(QPalette::Disabled, QPalette::Base, qBack);
    // One selection colour for every control: the system's highlight.
    const COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF hiText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight,
                     QColor(GetRValue(hi), GetGValue(hi), GetBValue(hi)));
        pal.setColor(group, QPalette::HighlightedText,
                     QColor(GetRValue(hiText), GetGValue(hiText), GetBValue(hiText)));
    }
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void SyncScrollBars(HWND hWnd, EditState& s)
{
    if (!s.m_multi)
        return;
    const DWORD style = StyleOf(hWnd);
    auto sync = [&](QScrollBar* bar, int nBar, DWORD need) {
        if (!(style & need))
            return;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = bar->minimum();
        si.nMax = bar->maximum() + bar->pageStep() - 1;
        si.nPage = static_cast<UINT>(bar->pageStep());
        si.nPos = bar->value();
        SetScrollInfo(hWnd, nBar, &si, TRUE);
    };
    sync(s.m_multi->verticalScrollBar(), SB_VERT, WS_VSCROLL);
    sync(s.m_multi->horizontalScrollBar(), SB_HORZ, WS_HSCROLL);
}

void OnWidgetTextChanged(HWND hWnd)
{
    auto* s = StateOf<EditState>(hWnd);
    if (!s)
        return;
    StateGuard<EditState> guard(s);
    const QString text = WidgetText(*s);
    if (text == s->m_shadow)
        return;
    s->m_typing = false;
    if (s->m_silent > 0) {
        s->m_shadow = text;
        return;
    }
    s->m_undoText = s->m_shadow;
    s->m_canUndo = true;
    s->m_shadow = text;
    s->m_modified = true;
    NotifyParent(hWnd, EN_UPDATE);
    NotifyParent(hWnd, EN_CHANGE);
}

void Undo(HWND hWnd, EditState& s)
{
    if (!s.m_canUndo)
        return;
    const QString before = s.m_undoText;
    const QString now = WidgetText(s);
    s.m_typing = false;
    ++s.m_silent;
    if (s.m_line)
        s.m_line->setText(before);
    else
        s.m_multi->setPlainText(before);
    --s.m_silent;
    // The undone text becomes the one an undo brings back.
    s.m_undoText = now;
    s.m_shadow = before;
    s.m_modified = true;
    int common = 0;
    while (common < before.size() && common < now.size() && before[common] == now[common])
        ++common;
    SetSelection(s, common, common);
    NotifyParent(hWnd, EN_UPDATE);
    NotifyParent(hWnd, EN_CHANGE);
}

void Copy(HWND hWnd, EditState& s)
{
    if (StyleOf(hWnd) & ES_PASSWORD)
        return; // a password never leaves the control
    int start = 0;
    int end = 0;
    GetSelection(s, start, end);
    if (start == end)
        return;
    QString sel = WidgetText(s).mid(start, end - start);
    if (Multi(s))
        sel.replace(u'\n', QStringLiteral("\r\n"));
    QApplication::clipboard()->setText(sel);
}

bool ReadOnly(HWND hWnd)
{
    return (StyleOf(hWnd) & ES_READONLY) != 0;
}

void Paste(HWND hWnd, EditState& s)
{
    if (ReadOnly(hWnd))
        return;
    QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    if (Multi(s)) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    } else {
        // A single line takes what comes before the first line end.
        const qsizetype cut = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (cut >= 0)
            text.truncate(cut);
    }
    if (StyleOf(hWnd) & ES_NUMBER) {
        for (QChar c : text)
            if (!c.isDigit())
                return;
    }
    ReplaceSelection(hWnd, s, text, true);
}

void Clear(HWND hWnd, EditState& s)
{
    if (ReadOnly(hWnd))
        return;
    int start = 0;
    int end = 0;
    GetSelection(s, start, end);
    if (start != end)
        ReplaceSelection(hWnd, s, QString(), false);
}

/// WM_CHAR carried out on the text: from a person's key (held by the layer and swallowed here) or
/// from code.
void OnChar(HWND hWnd, EditState& s, WPARAM ch)
{
    const DWORD style = StyleOf(hWnd);
    switch (ch) {
    case 0x01: // Ctrl+A
        SetSelection(s, 0, static_cast<int>(WidgetText(s).size()));
        return;
    case 0x03:
        Copy(hWnd, s);
        return;
    case 0x16:
        Paste(hWnd, s);
        return;
    case 0x18:
        if (!(style & ES_PASSWORD)) {
            Copy(hWnd, s);
            Clear(hWnd, s);
        }
        return;
    case 0x1A:
        if (!ReadOnly(hWnd))
            Undo(hWnd, s);
        return;
    case 0x08: {
        if (ReadOnly(hWnd))
            return;
        int start = 0;
        int end = 0;
        GetSelection(s, start, end);
        if (start == end) {
            if (start == 0)
                return;
            const QString text = WidgetText(s);
            int from = start - 1;
            if (from > 0 && text[from].isLowSurrogate() && text[from - 1].isHighSurrogate())
                --from;
            SetSelection(s, from, start);
        }
        ReplaceSelection(hWnd, s, QString(), false);
        return;
    }
    default:
        break;
    }
    if (ReadOnly(hWnd))
        return;
    QString text;
    if (ch == '\r' || ch == '\n') {
        if (!Multi(s))
            return;
        text = QStringLiteral("\n");
    } else if (ch == '\t') {
        if (!Multi(s))
            return;
        text = QStringLiteral("\t");
    } else if (ch < 0x20 || ch == 0x7F) {
        return;
    } else if (ch >= 0x80 && ch <= 0xFF) {
        // One byte of a UTF-8 character: gather until it is whole.
        const auto byte = static_cast<char>(ch);
        if ((ch & 0xC0) != 0x80)
            s.m_pendingUtf8.clear();
        s.m_pendingUtf8.push_back(byte);
        const auto lead = static_cast<unsigned char>(s.m_pendingUtf8[0]);
        const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (s.m_pendingUtf8.size() < need)
            return;
        text = QString::fromUtf8(s.m_pendingUtf8.data(), static_cast<qsizetype>(need));
        s.m_pendingUtf8.clear();
    } else {
        const auto cp = static_cast<char32_t>(ch);
        text = QString::fromUcs4(&cp, 1);
    }
    if ((style & ES_NUMBER) && !(text.size() == 1 && text[0] >= u'0' && text[0] <= u'9'))
        return; // refused without a sound
    if (style & ES_UPPERCASE)
        text = text.toUpper();
    else if (style & ES_LOWERCASE)
        text = text.toLower();
    // Typing in a row is undone as one change, as Windows' edit does.
    int start = 0;
    int end = 0;
    GetSelection(s, start, end);
    const bool run = s.m_typing && s.m_canUndo && start == end && start == s.m_typingEnd;
    const QString undoText = s.m_undoText;
    if (!ReplaceSelection(hWnd, s, text, true))
        return;
    if (run)
        s.m_undoText = undoText;
    GetSelection(s, start, end);
    s.m_typing = true;
    s.m_typingEnd = end;
}

int LineCount(const EditState& s)
{
    return s.m_multi ? s.m_multi->document()->blockCount() : 1;
}

/// The block (hard line) holding widget position pos16.
int LineOfPos(const EditState& s, int pos16)
{
    if (!s.m_multi)
        return 0;
    return s.m_multi->document()->findBlock(pos16).blockNumber();
}

int LineStart16(const EditState& s, int line)
{
    if (!s.m_multi)
        return 0;
    const QTextBlock b = s.m_multi->document()->findBlockByNumber(line);
    return b.isValid() ? b.position() : -1;
}

int LineLength16(const EditState& s, int line)
{
    if (!s.m_multi)
        return static_cast<int>(s.m_line->text().size());
    const QTextBlock b = s.m_multi->document()->findBlockByNumber(line);
    return b.isValid() ? b.length() - 1 : 0;
}

int CaretLine(const EditState& s)
{
    int start = 0;
    int end = 0;
    GetSelection(s, start, end);
    return LineOfPos(s, start);
}

void Scroll(HWND hWnd, EditState& s, int dxChars, int dyLines)
{
    if (!s.m_multi)
        return;
    QScrollBar* v = s.m_multi->verticalScrollBar();
    v->setValue(v->value() + dyLines);
    QScrollBar* h = s.m_multi->horizontalScrollBar();
    const int cw = QFontMetrics(s.m_multi->font()).averageCharWidth();
    h->setValue(h->value() + dxChars * cw);
    SyncScrollBars(hWnd, s);
}

LRESULT ScrollBy(HWND hWnd, EditState& s, int code)
{
    if (!s.m_multi)
        return FALSE;
    QScrollBar* v = s.m_multi->verticalScrollBar();
    const int before = v->value();
    switch (code) {
    case SB_LINEUP:
        v->setValue(before - 1);
        break;
    case SB_LINEDOWN:
        v->setValue(before + 1);
        break;
    case SB_PAGEUP:
        v->setValue(before - v->pageStep());
        break;
    case SB_PAGEDOWN:
        v->setValue(before + v->pageStep());
        break;
    default:
        return FALSE;
    }
    SyncScrollBars(hWnd, s);
    return MAKELRESULT(static_cast<WORD>(static_cast<short>(v->value() - before)), TRUE);
}

void ApplyMargins(EditState& s)
{
    if (s.m_line) {
        s.m_line->setTextMargins(s.m_leftMargin, 0, s.m_rightMargin, 0);
    } else if (s.m_multi) {
        s.m_multi->document()->setDocumentMargin(0);
        s.m_multi->setViewportMargins(s.m_leftMargin, 0, s.m_rightMargin, 0);
    }
}

void ApplyPassword(HWND hWnd, EditState& s)
{
    if (!s.m_line)
        return;
    if (StyleOf(hWnd) & ES_PASSWORD && s.m_passwordChar) {
        s.m_line->setEchoMode(QLineEdit::Password);
        s.m_line->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                                    .arg(static_cast<unsigned char>(s.m_passwordChar)));
    } else {
        s.m_line->setEchoMode(QLineEdit::Normal);
    }
}

/// Selects the run of blanks or non-blanks around the caret, as a double click does.
void SelectWordAtCursor(EditState& s)
{
    const QString text = WidgetText(s);
    const int caret = s.m_line ? s.m_line->cursorPosition() : s.m_multi->textCursor().position();
    if (text.isEmpty())
        return;
    const int at =
        std::clamp(caret == text.size() ? caret - 1 : caret, 0, static_cast<int>(text.size()) - 1);
    if (text[at] == u'\n')
        return;
    const bool blank = text[at].isSpace();
    auto same = [&](int i) { return text[i] != u'\n' && text[i].isSpace() == blank; };
    int start = at;
    int end = at + 1;
    while (start > 0 && same(start - 1))
        --start;
    while (end < text.size() && same(end))
        ++end;
    if (s.m_line) {
        s.m_line->setSelection(start, end - start);
    } else {
        QTextCursor c = s.m_multi->textCursor();
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        s.m_multi->setTextCursor(c);
    }
}

void Create(HWND hWnd, EditState& s, const CREATESTRUCTA& cs)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    QWidget* host = GetHostWidget(hWnd);
    QWidget* widget = nullptr;
    if (style & ES_MULTILINE) {
        auto* edit = new TextEdit(host);
        edit->setFrameShape(QFrame::NoFrame);
        edit->setUndoRedoEnabled(false);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const bool wrap = !(style & (ES_AUTOHSCROLL | WS_HSCROLL));
        edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        QTextOption opt = edit->document()->defaultTextOption();
        opt.setAlignment((style & ES_RIGHT)    ? Qt::AlignRight
                         : (style & ES_CENTER) ? Qt::AlignHCenter
                                               : Qt::AlignLeft);
        edit->document()->setDefaultTextOption(opt);
        edit->setReadOnly((style & ES_READONLY) != 0);
        edit->setTabChangesFocus(false);
        s.m_multi = edit;
        widget = edit;
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                         [hWnd] { OnWidgetTextChanged(hWnd); });
        QObject::connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, edit, [hWnd] {
            if (auto* st = StateOf<EditState>(hWnd)) {
                SyncScrollBars(hWnd, *st);
                if (IsForwardingInput())
                    NotifyParent(hWnd, EN_VSCROLL);
            }
        });
        QObject::connect(edit->verticalScrollBar(), &QScrollBar::rangeChanged, edit, [hWnd] {
            if (auto* st = StateOf<EditState>(hWnd))
                SyncScrollBars(hWnd, *st);
        });
        QObject::connect(edit->horizontalScrollBar(), &QScrollBar::valueChanged, edit, [hWnd] {
            if (auto* st = StateOf<EditState>(hWnd)) {
                SyncScrollBars(hWnd, *st);
                if (IsForwardingInput())
                    NotifyParent(hWnd, EN_HSCROLL);
            }
        });
    } else {
        auto* edit = new LineEdit(host);
        edit->setFrame(false);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setAlignment((style & ES_RIGHT)    ? Qt::AlignRight | Qt::AlignVCenter
                           : (style & ES_CENTER) ? Qt::AlignHCenter | Qt::AlignVCenter
                                                 : Qt::AlignLeft | Qt::AlignVCenter);
        edit->setReadOnly((style & ES_READONLY) != 0);
        edit->m_keepSelection = (style & ES_NOHIDESEL) != 0;
        s.m_line = edit;
        widget = edit;
        QObject::connect(edit, &QLineEdit::textChanged, edit,
                         [hWnd] { OnWidgetTextChanged(hWnd); });
    }
    widget->setFont(QFontOf(s.m_font));
    widget->setAttribute(Qt::WA_InputMethodEnabled, false);
    if (!SetWindowWidget(hWnd, widget)) {
        delete widget;
        s.m_line = nullptr;
        s.m_multi = nullptr;
        return;
    }
    ApplyMargins(s);
    ApplyPassword(hWnd, s);
    if (cs.lpszName)
        SetTextSilently(s, FromApiText(s, cs.lpszName));
    ApplyColors(hWnd, s);
}

/// The keyboard, the mouse and focus.
std::optional<LRESULT> OnInputMessage(HWND hWnd, EditState& s, UINT msg, WPARAM wParam,
                                      LPARAM lParam)
{
    switch (msg) {
    // Input: characters are ours, the rest is the widget's.
    case WM_CHAR:
        OnChar(hWnd, s, wParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        // The widget sees the second press as a plain one: the word is ours to select.
        ForwardInputToWidget(hWnd, msg, wParam, lParam);
        SelectWordAtCursor(s);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (msg == WM_LBUTTONDOWN && GetFocus() != hWnd)
            SetFocus(hWnd);
        ForwardInputToWidget(hWnd, msg, wParam, lParam);
        return 0;
    case WM_MOUSEWHEEL:
        if (s.m_multi && ForwardInputToWidget(hWnd, msg, wParam, lParam))
            return 0;
        break;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (s.m_multi) {
            code |= DLGC_WANTALLKEYS;
            const MSG* m = reinterpret_cast<const MSG*>(lParam);
            if (m && m->message == WM_KEYDOWN) {
                if (m->wParam == VK_ESCAPE
                    || (m->wParam == VK_RETURN && !(StyleOf(hWnd) & ES_WANTRETURN))
                    || m->wParam == VK_TAB)
                    code &= ~DLGC_WANTALLKEYS;
            }
        }
        return code;
    }
    case WM_SETFOCUS:
        NotifyParent(hWnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (!(StyleOf(hWnd) & ES_NOHIDESEL) && s.m_line)
            s.m_line->deselect();
        NotifyParent(hWnd, EN_KILLFOCUS);
        return 0;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// Painting, the cursor, the font, the text and the clipboard.
std::optional<LRESULT> OnWindowMessage(HWND hWnd, EditState& s, UINT msg, WPARAM wParam,
                                       LPARAM lParam)
{
    switch (msg) {
    case WM_ENABLE:
    case WM_PAINT:
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps{};
            BeginPaint(hWnd, &ps);
            EndPaint(hWnd, &ps);
        }
        ApplyColors(hWnd, s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        // The classes are registered before any cursor can be loaded; the text cursor is set here.
        if (reinterpret_cast<HWND>(wParam) == hWnd && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
            return TRUE;
        }
        break;
    case WM_SETFONT:
        s.m_font = reinterpret_cast<HFONT>(wParam);
        (s.m_line ? static_cast<QWidget*>(s.m_line) : s.m_multi)->setFont(QFontOf(s.m_font));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.m_font);
    case WM_SETTEXT: {
        // The limit is for typing; code may set any text. It empties the undo buffer and the
        // modification flag, and tells the parent as a typed change would.
        SetTextSilently(s, FromApiText(s, TextFromLParam(lParam)));
        SetSelection(s, 0, 0);
        ClearUndo(s);
        s.m_modified = false;
        NotifyParent(hWnd, EN_UPDATE);
        NotifyParent(hWnd, EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyTextOut(ApiText(s), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return ApiLength(s);
    case WM_CUT:
        OnChar(hWnd, s, 0x18);
        return 0;
    case WM_COPY:
        Copy(hWnd, s);
        return 0;
    case WM_PASTE:
        Paste(hWnd, s);
        return 0;
    case WM_CLEAR:
        Clear(hWnd, s);
        return 0;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// Undo, the modified flag, the selection and replacing it, the limit.
std::optional<LRESULT> OnSelectionMessage(HWND hWnd, EditState& s, UINT msg, WPARAM wParam,
                                          LPARAM lParam)
{
    switch (msg) {
    case WM_UNDO:
    case EM_UNDO:
        if (!s.m_canUndo)
            return FALSE;
        Undo(hWnd, s);
        return TRUE;
    case EM_CANUNDO:
        return s.m_canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        ClearUndo(s);
        return 0;
    case EM_GETMODIFY:
        return s.m_modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        s.m_modified = wParam != 0;
        return 0;
    case EM_GETSEL: {
        const QString text = WidgetText(s);
        int start = 0;
        int end = 0;
        GetSelection(s, start, end);
        const DWORD a = static_cast<DWORD>(ToApi(s, text, start));
        const DWORD b = static_cast<DWORD>(ToApi(s, text, end));
        if (auto* p = reinterpret_cast<DWORD*>(wParam))
            *p = a;
        if (auto* p = reinterpret_cast<DWORD*>(lParam))
            *p = b;
        return (a > 0xFFFF || b > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(a, b));
    }
    case EM_SETSEL: {
        const QString text = WidgetText(s);
        const int len = static_cast<int>(text.size());
        const auto start = static_cast<int>(static_cast<LONG>(wParam));
        const auto end = static_cast<int>(static_cast<LONG>(lParam));
        if (start == -1) {
            const int caret =
                s.m_line ? s.m_line->cursorPosition() : s.m_multi->textCursor().position();
            SetSelection(s, caret, caret);
            return 0;
        }
        const int from = start < 0 ? len : FromApi(s, text, start);
        const int to = end < 0 ? len : FromApi(s, text, end);
        SetSelection(s, from, to);
        return 0;
    }
    case EM_REPLACESEL: {
        if (!wParam)
            ClearUndo(s);
        const QString before = WidgetText(s);
        s.m_typing = false;
        ++s.m_silent;
        ReplaceSelection(hWnd, s, FromApiText(s, TextFromLParam(lParam)), true);
        --s.m_silent;
        const QString after = WidgetText(s);
        s.m_shadow = after;
        if (after != before) {
            if (wParam) {
                s.m_undoText = before;
                s.m_canUndo = true;
            }
            s.m_modified = true;
            NotifyParent(hWnd, EN_UPDATE);
            NotifyParent(hWnd, EN_CHANGE);
        }
        return 0;
    }
    case EM_LIMITTEXT: {
        UINT limit = static_cast<UINT>(wParam);
        if (limit == 0)
            limit = s.m_multi ? 0xFFFFFFFFu : 0x7FFFFFFEu;
        s.m_limit = limit;
        return 0;
    }
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(s.m_limit);
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// Lines, positions and scrolling.
std::optional<LRESULT> OnLineMessage(HWND hWnd, EditState& s, UINT msg, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (msg) {
    case EM_GETLINECOUNT:
        return LineCount(s);
    case EM_LINEINDEX: {
        auto line = static_cast<int>(static_cast<LONG>(wParam));
        if (line == -1)
            line = CaretLine(s);
        if (line < 0 || line >= LineCount(s))
            return -1;
        return ToApi(s, WidgetText(s), LineStart16(s, line));
    }
    case EM_LINELENGTH: {
        const QString text = WidgetText(s);
        const auto index = static_cast<int>(static_cast<LONG>(wParam));
        int line = 0;
        if (index == -1) {
            // The characters of the selection's lines that are not selected.
            int a = 0;
            int b = 0;
            GetSelection(s, a, b);
            const int la = LineOfPos(s, a);
            const int lb = LineOfPos(s, b);
            const int left = ToApi(s, text, a) - ToApi(s, text, LineStart16(s, la));
            const int endB = LineStart16(s, lb) + LineLength16(s, lb);
            const int right = ToApi(s, text, endB) - ToApi(s, text, b);
            if (a == b)
                return ToApi(s, text, endB) - ToApi(s, text, LineStart16(s, la));
            return left + right;
        }
        line = LineOfPos(s, FromApi(s, text, index));
        const int start = LineStart16(s, line);
        return ToApi(s, text, start + LineLength16(s, line)) - ToApi(s, text, start);
    }
    case EM_LINEFROMCHAR: {
        const auto index = static_cast<int>(static_cast<LONG>(wParam));
        if (index == -1)
            return CaretLine(s);
        return LineOfPos(s, FromApi(s, WidgetText(s), index));
    }
    case EM_GETLINE: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer)
            return 0;
        WORD size = 0;
        std::memcpy(&size, buffer, sizeof size);
        const auto line = static_cast<int>(static_cast<LONG>(wParam));
        if (line < 0 || line >= LineCount(s))
            return 0;
        const QString text = WidgetText(s);
        const int start = LineStart16(s, line);
        const QByteArray bytes = text.mid(start, LineLength16(s, line)).toUtf8();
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
        const QString text = WidgetText(s);
        const int pos = FromApi(s, text, static_cast<int>(wParam));
        if (static_cast<int>(wParam) >= ToApi(s, text, static_cast<int>(text.size())))
            return -1;
        QRect r;
        if (s.m_multi) {
            QTextCursor c(s.m_multi->document());
            c.setPosition(pos);
            r = s.m_multi->cursorRect(c);
            r.translate(s.m_multi->viewport()->pos());
        } else {
            LineEdit* e = s.m_line;
            const int oldPos = e->cursorPosition();
            const int selStart = e->selectionStart();
            const int selLen = static_cast<int>(e->selectedText().size());
            const bool blocked = e->blockSignals(true);
            e->setCursorPosition(pos);
            r = e->cursorRect();
            if (selStart >= 0)
                e->setSelection(selStart, selLen);
            else
                e->setCursorPosition(oldPos);
            e->blockSignals(blocked);
            r.translate(1, 0); // the cursor is drawn a pixel left of the character
        }
        return MAKELONG(static_cast<WORD>(r.left()), static_cast<WORD>(r.top()));
    }
    case EM_CHARFROMPOS: {
        const QPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        const QString text = WidgetText(s);
        int pos = 0;
        if (s.m_multi)
            pos = s.m_multi->cursorForPosition(pt - s.m_multi->viewport()->pos()).position();
        else
            pos = s.m_line->cursorPositionAt(pt);
        const int index = ToApi(s, text, pos);
        return MAKELONG(static_cast<WORD>(index), static_cast<WORD>(LineOfPos(s, pos)));
    }
    case EM_SCROLLCARET:
        if (s.m_multi)
            s.m_multi->ensureCursorVisible();
        return TRUE;
    case EM_LINESCROLL:
        Scroll(hWnd, s, static_cast<int>(static_cast<LONG>(wParam)), static_cast<int>(lParam));
        return s.m_multi ? TRUE : FALSE;
    case EM_SCROLL:
        return ScrollBy(hWnd, s, static_cast<int>(wParam));
    case WM_VSCROLL:
        if (s.m_multi) {
            const int code = LOWORD(wParam);
            if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)
                s.m_multi->verticalScrollBar()->setValue(static_cast<short>(HIWORD(wParam)));
            else if (code == SB_TOP)
                s.m_multi->verticalScrollBar()->setValue(0);
            else if (code == SB_BOTTOM)
                s.m_multi->verticalScrollBar()->setValue(s.m_multi->verticalScrollBar()->maximum());
            else
                ScrollBy(hWnd, s, code);
            NotifyParent(hWnd, EN_VSCROLL);
        }
        return 0;
    case WM_HSCROLL:
        if (s.m_multi) {
            QScrollBar* h = s.m_multi->horizontalScrollBar();
            const int cw = QFontMetrics(s.m_multi->font()).averageCharWidth();
            switch (LOWORD(wParam)) {
            case SB_LINELEFT:
                h->setValue(h->value() - cw);
                break;
            case SB_LINERIGHT:
                h->setValue(h->value() + cw);
                break;
            case SB_PAGELEFT:
                h->setValue(h->value() - h->pageStep());
                break;
            case SB_PAGERIGHT:
                h->setValue(h->value() + h->pageStep());
                break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                h->setValue(static_cast<short>(HIWORD(wParam)));
                break;
            default:
                break;
            }
            SyncScrollBars(hWnd, s);
            NotifyParent(hWnd, EN_HSCROLL);
        }
        return 0;
    case EM_GETFIRSTVISIBLELINE:
        if (s.m_multi)
            return s.m_multi->firstVisibleBlock().blockNumber();
        return s.m_line->cursorPositionAt(QPoint(s.m_leftMargin, 1));
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// Read-only, the password character, margins, the formatting rectangle and tab stops.
std::optional<LRESULT> OnLookMessage(HWND hWnd, EditState& s, UINT msg, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (msg) {
    case EM_SETREADONLY: {
        const LONG style = GetWindowLongA(hWnd, GWL_STYLE);
        SetWindowLongA(hWnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
        if (s.m_line)
            s.m_line->setReadOnly(wParam != 0);
        else
            s.m_multi->setReadOnly(wParam != 0);
        ApplyColors(hWnd, s);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
        if (s.m_multi)
            return 0;
        s.m_passwordChar = static_cast<char>(wParam);
        const LONG style = GetWindowLongA(hWnd, GWL_STYLE);
        SetWindowLongA(hWnd, GWL_STYLE, wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD));
        ApplyPassword(hWnd, s);
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        return (StyleOf(hWnd) & ES_PASSWORD) ? static_cast<unsigned char>(s.m_passwordChar) : 0;
    case EM_SETMARGINS: {
        const int fontMargin = QFontMetrics(QFontOf(s.m_font)).averageCharWidth() / 3;
        if (wParam & EC_LEFTMARGIN)
            s.m_leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? fontMargin : LOWORD(lParam);
        if (wParam & EC_RIGHTMARGIN)
            s.m_rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? fontMargin : HIWORD(lParam);
        ApplyMargins(s);
        return 0;
    }
    case EM_GETMARGINS:
        return MAKELONG(static_cast<WORD>(s.m_leftMargin), static_cast<WORD>(s.m_rightMargin));
    case EM_GETRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc)
            return 0;
        if (s.m_hasFormatRect) {
            *rc = s.m_formatRect;
        } else {
            GetClientRect(hWnd, rc);
            rc->left += s.m_leftMargin;
            rc->right -= s.m_rightMargin;
        }
        return 0;
    }
    case EM_SETRECT:
    case EM_SETRECTNP: {
        const auto* rc = reinterpret_cast<const RECT*>(lParam);
        if (!rc) {
            s.m_hasFormatRect = false;
            ApplyMargins(s);
            return 0;
        }
        RECT client{};
        GetClientRect(hWnd, &client);
        s.m_formatRect = *rc;
        if (wParam) {
            // Relative to the current rectangle.
            RECT cur{};
            SendMessageA(hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&cur));
            Offset(&s.m_formatRect, cur.left, cur.top);
        }
        s.m_hasFormatRect = true;
        QWidget* w = s.m_line ? static_cast<QWidget*>(s.m_line) : s.m_multi;
        const int l = std::max(0, static_cast<int>(s.m_formatRect.left - client.left));
        const int t = std::max(0, static_cast<int>(s.m_formatRect.top - client.top));
        const int r = std::max(0, static_cast<int>(client.right - s.m_formatRect.right));
        const int b = std::max(0, static_cast<int>(client.bottom - s.m_formatRect.bottom));
        if (s.m_line)
            s.m_line->setTextMargins(l, t, r, b);
        else
            s.m_multi->setViewportMargins(l, t, r, b);
        w->update();
        return 0;
    }
    case EM_SETTABSTOPS:
        return s.m_multi ? TRUE : FALSE;
    case EM_FMTLINES:
        return wParam ? TRUE : FALSE;
    default:
        return std::nullopt;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK EditProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* s = StateOf<EditState>(hWnd);
    StateGuard<EditState> guard(s);
    if (msg == WM_NCCREATE) {
        SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(new EditState));
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
        ReleaseState(hWnd, s);
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (!s)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    if (msg == WM_CREATE) {
        Create(hWnd, *s, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
        return (s->m_line || s->m_multi) ? 0 : -1;
    }
    if (!s->m_line && !s->m_multi)
        return DefWindowProcA(hWnd, msg, wParam, lParam);

    static constexpr MessageHandler<EditState> kHandlers[] = {
        OnInputMessage, OnWindowMessage, OnSelectionMessage, OnLineMessage, OnLookMessage};
    return DispatchToHandlers(kHandlers, hWnd, *s, msg, wParam, lParam);
}

} // namespace

ATOM RegisterEditClass()
{
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = EditProc;
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = "Edit";
    const ATOM atom = RegisterClassA(&wc);
    if (atom)
        SetWidgetBackedClass("Edit", nullptr);
    return atom;
}

} // namespace platform::internal

QLineEdit* platform::internal::SingleLineEditOf(HWND hWnd)
{
    char className[16] = {};
    if (!IsWindow(hWnd) || !GetClassNameA(hWnd, className, sizeof(className))
        || strcasecmp(className, "Edit") != 0)
        return nullptr;
    EditState* s = StateOf<EditState>(hWnd);
    return s ? s->m_line : nullptr;
}

HRESULT SHAutoComplete(HWND hwndEdit, DWORD dwFlags)
{
    using namespace platform::internal;
    char className[16] = {};
    if (!IsWindow(hwndEdit) || !GetClassNameA(hwndEdit, className, sizeof(className))
        || strcasecmp(className, "Edit") != 0)
        return E_INVALIDARG;
    EditState* s = StateOf<EditState>(hwndEdit);
    if (!s || !s->m_line)
        return E_INVALIDARG;
    // Only the file system answers here: there is no address history to offer.
    auto* completer = new QCompleter(s->m_line);
    auto* model = new QFileSystemModel(completer);
    QDir::Filters filter = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives;
    if (!(dwFlags & SHACF_FILESYS_DIRS))
        filter |= QDir::Files;
    model->setFilter(filter);
    model->setRootPath(QString());
    completer->setModel(model);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    if (QCompleter* old = s->m_line->completer())
        old->deleteLater();
    s->m_line->setCompleter(completer);
    return S_OK;
}
