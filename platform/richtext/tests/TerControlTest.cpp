// The ordinal control "Ter32Class" operation by operation, checked against its Qt document, and
// its content's round trips through the own format, RTF and HTML.

#include <hts32.h>
#include <ter32.h>
#include <ter32test.h>
#include <windows.h>
#include <winuser_clipboard.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>
#include <platform/WidgetWindow.h>
#include <platform/WindowTest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One call of the control's callback, with the link address copied out so that a test can read it
// after the call has returned; address is empty when no data came.
struct Notice
{
    int code;
    std::string address;
};
// Global because the callback is a plain function without a pointer to the fixture. SetUp clears
// it after the window's first messages, so notices from creation or from an earlier test do not
// count.
std::vector<Notice> g_notices;

int CALLBACK RecordNotice(HWND, int code, LPARAM, LPVOID data)
{
    const auto* link = static_cast<const TerLinkNotice*>(data);
    g_notices.push_back({code, link ? link->address : ""});
    return 0;
}

// Holds one control in a plain parent window. Tests act through the exported ordinals and check
// the outcome through other ordinals and in the Qt document underneath.
class TerControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Ordinal33(nullptr));
        m_parent = CreateWindowExA(0, "STATIC", "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 620,
                                   420, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
        m_ter = CreateWindowExA(0, TER_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, m_parent,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(m_ter, nullptr);
        platform::PumpMessages();
        g_notices.clear();
    }
    void TearDown() override
    {
        // The control is a child of this window and goes with it; the messages left over are
        // drained here so that the next test starts with none.
        DestroyWindow(m_parent);
        platform::PumpMessages();
    }

    // Needs a live m_ter whose widget is a QTextEdit: the cast's result is dereferenced at once.
    // Tests look here for what the ordinals really did to the text.
    QTextDocument& Doc() const
    {
        return *dynamic_cast<QTextEdit*>(platform::GetWindowWidget(m_ter))->document();
    }

    // Hands the bytes over in a global memory block with a zero after them that the passed size
    // leaves out: for "new" 4 bytes are allocated and 3 announced. The block stays the caller's
    // and is freed here whether or not the load succeeded.
    bool Load(const std::string& bytes) const
    {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
        auto* p = static_cast<char*>(GlobalLock(block));
        std::memcpy(p, bytes.data(), bytes.size());
        p[bytes.size()] = 0;
        GlobalUnlock(block);
        const BOOL ok = Ordinal31(m_ter, block, static_cast<LONG>(bytes.size()), 0, 1);
        GlobalFree(block);
        return ok != FALSE;
    }

    // Chooses the format with Ordinal48, then fetches the content with Ordinal30, which gives its
    // length through size. The returned block belongs to the caller, so it is freed once the bytes
    // are copied. No block gives an empty string. EXPECT is used since ASSERT cannot stand in a
    // function that returns a value.
    std::string Save(int format) const
    {
        EXPECT_TRUE(Ordinal48(m_ter, format));
        LONG size = -1;
        HGLOBAL block = Ordinal30(m_ter, &size);
        if (!block)
            return {};
        std::string bytes(static_cast<const char*>(GlobalLock(block)), static_cast<size_t>(size));
        GlobalUnlock(block);
        GlobalFree(block);
        return bytes;
    }

    std::u16string Line(LONG line) const
    {
        WCHAR buffer[1000];
        const int n = Ordinal162(m_ter, line, buffer, 1000, nullptr);
        return n < 0 ? u"<none>" : std::u16string(buffer);
    }

    // Inserts at the caret in the caret's own font. The character \x15 ends a paragraph. A failed
    // ASSERT here leaves only this helper, so the calling test goes on.
    void Insert(const char* text) const { ASSERT_TRUE(Ordinal82(m_ter, text, -1, -1, 0)); }

    HWND m_parent = nullptr;
    HWND m_ter = nullptr;
};

TEST_F(TerControlTest, LinesEndParagraphsCellsAndShowPictures)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("dot.png");
    QImage(4, 4, QImage::Format_RGB32).save(png);

    Insert("first\x15second ");
    ASSERT_GE(Ordinal126(m_ter, png.toUtf8().constData(), 0, 0, 0), 0);
    Insert("\x15");
    // The new table has one row of two cells, and the caret moves into the first, so the next
    // insertion lands there.
    ASSERT_TRUE(Ordinal71(m_ter, 1, 2, 0));
    Insert("cell");

    const std::u16string kPara(1, TER_PARA_END);
    const std::u16string kCell(1, TER_CELL_END);
    const std::u16string kPict(1, TER_PICTURE);
    EXPECT_EQ(Line(0), u"first" + kPara);
    EXPECT_EQ(Line(1), u"second " + kPict + kPara);
    // The caret sits in the table's first cell: its line ends the cell, then the paragraph.
    LONG line = 0;
    int column = 0;
    ASSERT_TRUE(Ordinal18(m_ter, &line, &column));
    EXPECT_EQ(Line(line), u"cell" + kCell + kPara);
    EXPECT_EQ(column, 4);
    EXPECT_EQ(Line(line + 1), kCell + kPara);
    EXPECT_EQ(Line(Ordinal497(m_ter, TER_INFO_LINES)), u"<none>");
    EXPECT_EQ(Line(-1), u"<none>");

    // Lines of the layout: a long paragraph in a narrow control takes several, only its last
    // ending in 21.
    const std::string words(40, 'w');
    // Three words of 40 letters do not fit a width of 200, so one paragraph spreads over several
    // lines and the first ends in a letter instead of a mark.
    Load(words + " " + words + " " + words);
    MoveWindow(m_ter, 0, 0, 200, 300, TRUE);
    platform::PumpMessages();
    const LONG lines = Ordinal497(m_ter, TER_INFO_LINES);
    ASSERT_GT(lines, 1);
    EXPECT_EQ(Line(0).back(), u'w');
    EXPECT_EQ(Line(0).size(), Doc().begin().layout()->lineAt(0).textLength());
    EXPECT_EQ(Line(lines - 1).back(), TER_PARA_END);
}

TEST_F(TerControlTest, LinesAreReadAfreshAfterEditsAndNewWidthsButNotAfterMarks)
{
    const std::string words(40, 'w');
    Insert((words + " " + words + " " + words).c_str());
    // The count at full width is the reference for the rest: the narrow window must give more
    // lines, the restored width the same number again.
    const LONG wide = Ordinal497(m_ter, TER_INFO_LINES);
    MoveWindow(m_ter, 0, 0, 200, 300, TRUE);
    platform::PumpMessages();
    const LONG narrow = Ordinal497(m_ter, TER_INFO_LINES);
    EXPECT_GT(narrow, wide);
    MoveWindow(m_ter, 0, 0, 600, 400, TRUE);
    platform::PumpMessages();
    EXPECT_EQ(Ordinal497(m_ter, TER_INFO_LINES), wide);

    Ordinal17(m_ter, 0, 0, 0);
    Insert("new\x15");
    EXPECT_EQ(Ordinal497(m_ter, TER_INFO_LINES), wide + 1);
    EXPECT_EQ(Line(0), u"new" + std::u16string(1, TER_PARA_END));
    ASSERT_TRUE(Ordinal521(m_ter, 1, 0, 5, TRUE, 1));
    EXPECT_EQ(Ordinal497(m_ter, TER_INFO_LINES), wide + 1);
    ASSERT_TRUE(Ordinal16(m_ter, 0, 0, 1, 0, 0));
    ASSERT_TRUE(Ordinal161(m_ter, 0));
    EXPECT_EQ(Ordinal497(m_ter, TER_INFO_LINES), wide);
    EXPECT_EQ(Line(0).substr(0, 3), u"www");
}

// A person's Tab in a table goes from cell to cell; outside a table it types a tab.
TEST_F(TerControlTest, TabMovesBetweenCellsAndTypesOnlyOutsideATable)
{
    Insert("before\x15");
    ASSERT_TRUE(Ordinal71(m_ter, 2, 3, 0));
    auto* edit = dynamic_cast<QTextEdit*>(platform::GetWindowWidget(m_ter));
    QTextTable* t = edit->textCursor().currentTable();
    ASSERT_NE(t, nullptr);
    const char* texts[] = {"a", "b", "c", "d", "e", "f"};
    // Tables count from 1 but rows and columns from 0: for i = 4 the target is row 4 / 3 = 1,
    // column 4 % 3 = 1, which gets "e".
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(Ordinal112(m_ter, 1, i / 3, i % 3));
        Insert(texts[i]);
    }
    // Cells (1, 1) and (1, 2) become one.
    QTextCursor merge(&Doc());
    merge.setPosition(t->cellAt(1, 1).firstCursorPosition().position());
    merge.setPosition(t->cellAt(1, 2).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    t->mergeCells(merge);
    SetFocus(m_ter);
    platform::PumpMessages();

    auto caretCell = [&] {
        int table = 0, row = 0, column = 0;
        Ordinal351(m_ter, &table, &row, &column);
        return std::make_pair(row, column);
    };
    // Where each Tab leads, starting from cell (0, 0): along the row, from (0, 2) on to (1, 0),
    // and into the merged cell as a single stop. With Shift the same way is walked back. selected
    // is the text of the cell the caret arrives in.
    struct Step
    {
        bool shift;
        std::pair<int, int> cell;
        const char* selected;
    } steps[] = {
        {false, {0, 1}, "b"},  {false, {0, 2}, "c"},  {false, {1, 0}, "d"},
        {false, {1, 1}, "ef"}, {false, {1, 1}, "ef"}, // the last cell keeps the caret
        {true, {1, 0}, "d"},   {true, {0, 2}, "c"},
    };
    ASSERT_TRUE(Ordinal112(m_ter, 1, 0, 0));
    for (const Step& step : steps) {
        // Shift is held for this one keystroke; the reset after it keeps the next step from
        // inheriting the key.
        if (step.shift)
            platform::SetTestKeyState(VK_SHIFT, true);
        ASSERT_TRUE(platform::SendTestKeyStroke(m_ter, VK_TAB));
        platform::ResetTestKeyState();
        platform::PumpMessages();
        EXPECT_EQ(caretCell(), step.cell) << step.selected;
        if (step.cell != std::make_pair(1, 1) || step.shift)
            EXPECT_EQ(edit->textCursor().selectedText().toStdString(), step.selected);
    }
    // A tab character sent as a message moves the same way.
    ASSERT_TRUE(Ordinal112(m_ter, 1, 0, 0));
    SendMessageA(m_ter, WM_CHAR, '\t', 1);
    EXPECT_EQ(caretCell(), std::make_pair(0, 1));
    EXPECT_FALSE(Doc().toPlainText().contains(QLatin1Char('\t')));

    Ordinal17(m_ter, 0, 6, 0);
    ASSERT_TRUE(platform::SendTestKeyStroke(m_ter, VK_TAB));
    platform::PumpMessages();
    EXPECT_EQ(Line(0), u"before\t" + std::u16string(1, TER_PARA_END));
}

TEST_F(TerControlTest, CaretAndSelectionInLinesAndPositions)
{
    Insert("alpha beta\x15gamma");
    struct Case
    {
        LONG line;
        int column;
        BOOL ok;
        int position;
    } cases[] = {
        {0, 0, TRUE, 0},    {0, 6, TRUE, 6},   {1, 2, TRUE, 13},  {1, 99, TRUE, 16},
        {13, -1, TRUE, 13}, {2, 0, FALSE, -1}, {-1, 0, TRUE, 16}, {-2, 0, FALSE, -1},
    };
    for (const Case& c : cases) {
        // Back to the start first, so that a call that moves nothing cannot pass on the place the
        // previous case left behind.
        Ordinal17(m_ter, 0, 0, 0);
        EXPECT_EQ(Ordinal17(m_ter, c.line, c.column, 0), c.ok) << c.line << "," << c.column;
        if (!c.ok)
            continue;
        EXPECT_EQ(
            dynamic_cast<QTextEdit*>(platform::GetWindowWidget(m_ter))->textCursor().position(),
            c.position);
        LONG pos = 0;
        // The -1 handed in asks for an absolute position in pos instead of a line and column.
        int absolute = -1;
        ASSERT_TRUE(Ordinal18(m_ter, &pos, &absolute));
        EXPECT_EQ(pos, c.position);
    }

    EXPECT_FALSE(Ordinal161(m_ter, 0)); // nothing selected
    LONG l1 = 0, l2 = 0;
    int c1 = 0, c2 = 0;
    EXPECT_FALSE(Ordinal400(m_ter, &l1, &c1, &l2, &c2));
    // From (0, 6) to (1, 2) is position 6 up to 13, seven characters: "beta", the paragraph mark
    // and "ga".
    ASSERT_TRUE(Ordinal16(m_ter, 0, 6, 1, 2, 0));
    EXPECT_EQ(Ordinal497(m_ter, TER_INFO_SELECTED), 1);
    ASSERT_TRUE(Ordinal400(m_ter, &l1, &c1, &l2, &c2));
    EXPECT_EQ((std::vector<long>{l1, c1, l2, c2}), (std::vector<long>{0, 6, 1, 2}));
    WCHAR sel[32];
    EXPECT_EQ(Ordinal164(m_ter, sel, 32), 7);
    EXPECT_EQ(std::u16string(sel), u"beta\x15ga");
    // Deleting across the paragraph mark joins the two lines: "alpha " and "mma".
    ASSERT_TRUE(Ordinal161(m_ter, 0));
    EXPECT_EQ(Doc().toPlainText(), QStringLiteral("alpha mma"));
    ASSERT_TRUE(Ordinal24(m_ter, 0));
    EXPECT_EQ(Ordinal497(m_ter, TER_INFO_SELECTED), 0);
}

TEST_F(TerControlTest, InsertionInAFontAndLineBreaks)
{
    Insert("plain ");
    ASSERT_TRUE(Ordinal11(m_ter, TER_BOLD, TRUE, 0));
    Insert("bold");
    // Fonts are known by number. Ordinal109 gives the one at the caret, Ordinal108 that of a
    // character by line and column.
    const int bold = Ordinal109(m_ter);
    Ordinal17(m_ter, 0, 0, 0);
    const int plain = Ordinal108(m_ter, 0, 1);
    ASSERT_NE(bold, plain);
    // Inserting in a font takes that font whatever the caret's is.
    ASSERT_TRUE(Ordinal82(m_ter, "B\r\nc\n", bold, -1, 0));
    UINT style = 0;
    ASSERT_TRUE(Ordinal44(m_ter, Ordinal108(m_ter, 0, 0), nullptr, nullptr, &style));
    EXPECT_EQ(style, static_cast<UINT>(TER_BOLD));
    // Both "\r\n" and "\n" break a paragraph, so the text becomes "B", "c" and "plain bold": three
    // blocks.
    EXPECT_EQ(Doc().blockCount(), 3);
    int fonts[16];
    WCHAR text[16];
    // "plain bold" has 10 characters and its paragraph mark makes 11. Index 7 is the "o" of
    // "bold", since the word starts at 6; the inserted text has not changed either font's number.
    ASSERT_EQ(Ordinal162(m_ter, 2, text, 16, fonts), 11);
    EXPECT_EQ(fonts[0], plain);
    EXPECT_EQ(fonts[7], bold);
}

TEST_F(TerControlTest, CharacterFormatReadsBackAsSet)
{
    Insert("word");
    Ordinal16(m_ter, 0, 0, 0, 4, 0);
    struct Case
    {
        UINT bit;
        QTextCharFormat::VerticalAlignment align;
    } cases[] = {{TER_ULINE, QTextCharFormat::AlignNormal},
                 {TER_ITALIC, QTextCharFormat::AlignNormal},
                 {TER_SUPSCR, QTextCharFormat::AlignSuperScript},
                 {TER_SUBSCR, QTextCharFormat::AlignSubScript}};
    // Each bit is set, read back and cleared again before the next, so no style carries over from
    // one case to another. Ordinal44 reads a font's style, and Ordinal108 is asked anew after each
    // change because the character's font number may have changed.
    for (const Case& c : cases) {
        ASSERT_TRUE(Ordinal11(m_ter, c.bit, TRUE, 0));
        UINT style = 0;
        ASSERT_TRUE(Ordinal44(m_ter, Ordinal108(m_ter, 0, 1), nullptr, nullptr, &style));
        EXPECT_TRUE(style & c.bit) << c.bit;
        ASSERT_TRUE(Ordinal11(m_ter, c.bit, FALSE, 0));
        ASSERT_TRUE(Ordinal44(m_ter, Ordinal108(m_ter, 0, 1), nullptr, nullptr, &style));
        EXPECT_FALSE(style & c.bit) << c.bit;
    }
    EXPECT_FALSE(Ordinal11(m_ter, 8, TRUE, 0)); // no such bit

    ASSERT_TRUE(Ordinal13(m_ter, "Courier New", 0));
    ASSERT_TRUE(Ordinal14(m_ter, 18, 0));
    ASSERT_TRUE(Ordinal12(m_ter, RGB(200, 0, 0), 0));
    ASSERT_TRUE(Ordinal58(m_ter, RGB(255, 255, 0), 0));
    char face[LF_FACESIZE];
    int points = 0;
    COLORREF text = 0, back = 0;
    const int font = Ordinal108(m_ter, 0, 2);
    ASSERT_TRUE(Ordinal44(m_ter, font, face, &points, nullptr));
    ASSERT_TRUE(Ordinal59(m_ter, font, &text, &back));
    EXPECT_STREQ(face, "Courier New");
    EXPECT_EQ(points, 18);
    EXPECT_EQ(text, RGB(200, 0, 0));
    EXPECT_EQ(back, RGB(255, 255, 0));
    EXPECT_FALSE(Ordinal44(m_ter, 9999, face, &points, nullptr));

    // The default font is what unformatted text shows.
    ASSERT_TRUE(Ordinal75(m_ter, "Times New Roman", 14, 0, RGB(0, 0, 128), 0));
    // The new default is set before the load, so "more", which brings no format, takes it.
    Load("more");
    ASSERT_TRUE(Ordinal44(m_ter, Ordinal108(m_ter, 0, 1), face, &points, nullptr));
    ASSERT_TRUE(Ordinal59(m_ter, Ordinal108(m_ter, 0, 1), &text, nullptr));
    EXPECT_STREQ(face, "Times New Roman");
    EXPECT_EQ(points, 14);
    EXPECT_EQ(text, RGB(0, 0, 128));
}

TEST_F(TerControlTest, CtrlBIAndUToggleTheStyleOfTypingAndOfTheSelection)
{
    SetFocus(m_ter);
    platform::PumpMessages();
    auto type = [&](const char* text) {
        ASSERT_TRUE(platform::SendTestText(m_ter, text));
        platform::PumpMessages();
    };
    // Holds Control for one keystroke. The reset clears the whole test key state, so a Shift set
    // before the call applies to this stroke and is gone afterwards.
    auto ctrl = [&](int key) {
        platform::SetTestKeyState(VK_CONTROL, true);
        ASSERT_TRUE(platform::SendTestKeyStroke(m_ter, key));
        platform::ResetTestKeyState();
        platform::PumpMessages();
    };
    auto styleAt = [&](int column) {
        UINT style = 0;
        EXPECT_TRUE(Ordinal44(m_ter, Ordinal108(m_ter, 0, column), nullptr, nullptr, &style));
        return style & (TER_BOLD | TER_ITALIC | TER_ULINE);
    };
    // The text grows to "abcdef": bold is on for "cd", and the second Ctrl+B ends it before Ctrl+U
    // starts underlining for "ef". Columns 1, 2 and 4 sample one letter from each pair.
    type("ab");
    ctrl('B');
    type("cd");
    ctrl('B');
    ctrl('U');
    type("ef");
    EXPECT_EQ(Line(0), u"abcdef" + std::u16string(1, TER_PARA_END)); // the keys type nothing
    EXPECT_EQ((std::vector<UINT>{styleAt(1), styleAt(2), styleAt(4)}),
              (std::vector<UINT>{0u, UINT(TER_BOLD), UINT(TER_ULINE)}));

    // On a selection the key sets the style when its start lacks it, and clears it again.
    Ordinal16(m_ter, 0, 0, 0, 4, 0);
    // The selection "abcd" starts plain, so italic goes on for all four letters and "cd" keeps its
    // bold beside it.
    ctrl('I');
    EXPECT_EQ(styleAt(0), UINT(TER_ITALIC));
    EXPECT_EQ(styleAt(2), UINT(TER_BOLD | TER_ITALIC));
    Ordinal16(m_ter, 0, 0, 0, 4, 0);
    ctrl('I');
    EXPECT_EQ(styleAt(2), UINT(TER_BOLD));

    // Ctrl+Shift+B is not Ctrl+B.
    Ordinal16(m_ter, 0, 0, 0, 1, 0);
    platform::SetTestKeyState(VK_SHIFT, true);
    // ctrl adds Control to the Shift already held, so the stroke arrives with both keys down.
    ctrl('B');
    EXPECT_EQ(styleAt(0), 0u);
}

TEST_F(TerControlTest, UndoGroupingAndCommandStates)
{
    // Ordinal51 answers TRUE when a command is unavailable, so a new control has nothing to undo
    // or redo.
    EXPECT_TRUE(Ordinal51(m_ter, TER_CMD_UNDO));
    EXPECT_TRUE(Ordinal51(m_ter, TER_CMD_REDO));
    // 1 opens a group of edits and 0 closes it. The return value is the state before the call, so
    // closing gives 1, and -1 asks for the state, now 0, without changing it.
    Ordinal508(m_ter, 1);
    Insert("one ");
    Insert("two");
    EXPECT_EQ(Ordinal508(m_ter, 0), 1);
    EXPECT_EQ(Ordinal508(m_ter, -1), 0);
    EXPECT_FALSE(Ordinal51(m_ter, TER_CMD_UNDO));
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_UNDO, 0);
    EXPECT_TRUE(Doc().toPlainText().isEmpty()); // both insertions were one step
    EXPECT_FALSE(Ordinal51(m_ter, TER_CMD_REDO));
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_REDO, 0);
    EXPECT_EQ(Doc().toPlainText(), QStringLiteral("one two"));
    ASSERT_TRUE(Ordinal210(m_ter));
    EXPECT_TRUE(Ordinal51(m_ter, TER_CMD_UNDO));
    EXPECT_TRUE(Ordinal51(m_ter, TER_CMD_COPY)); // nothing selected

    struct Case
    {
        int id;
        Qt::Alignment align;
    } cases[] = {{TER_CMD_CENTER, Qt::AlignHCenter},
                 {TER_CMD_RIGHT, Qt::AlignRight},
                 {TER_CMD_LEFT, Qt::AlignLeft}};
    for (const Case& c : cases) {
        SendMessageA(m_ter, WM_COMMAND, static_cast<WPARAM>(c.id), 0);
        // An alignment value can carry vertical and other flags, so just the horizontal ones are
        // compared.
        EXPECT_EQ(Doc().begin().blockFormat().alignment()
                      & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter),
                  c.align);
        for (const Case& other : cases)
            EXPECT_EQ(Ordinal52(m_ter, other.id), other.id == c.id ? MF_CHECKED : 0u);
    }
    for (int toggle : {TER_CMD_RULER, TER_CMD_CTRL_MODE, TER_CMD_SPELL_MODE}) {
        EXPECT_EQ(Ordinal52(m_ter, toggle), 0u);
        SendMessageA(m_ter, WM_COMMAND, static_cast<WPARAM>(toggle), 0);
        EXPECT_EQ(Ordinal52(m_ter, toggle), static_cast<UINT>(MF_CHECKED));
    }
}

/// Puts the texts on the clipboard under their formats.
void TerClipboard(const std::vector<std::pair<UINT, std::string>>& items)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    for (const auto& [format, text] : items) {
        // The extra byte is for the terminating zero, which text formats on the clipboard need.
        // SetClipboardData passes the block to the system, so it must not be freed here.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(format, block);
    }
    CloseClipboard();
}

TEST_F(TerControlTest, PastedRtfKeepsItsFormatsAndPicturesAndDamagedRtfFallsBackToText)
{
    const UINT rtfFormat = RegisterClipboardFormatA("Rich Text Format");
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    const std::string rtf = "{\\rtf1\\ansi{\\b Pasted}\\par {\\pict\\pngblip\\picw4\\pich3 "
                            + png.toHex().toStdString() + "}\\par}";

    ASSERT_TRUE(Load("{\\rtf1\\ansi Intro}"));
    ASSERT_TRUE(Ordinal17(m_ter, -1, 0, 0));
    // Both formats are offered, so the bold text and picture below prove that the RTF was taken
    // and not the plain text.
    TerClipboard({{rtfFormat, rtf}, {CF_TEXT, "Pasted"}});
    EXPECT_FALSE(Ordinal51(m_ter, TER_CMD_PASTE));
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_PASTE, 0);
    QTextBlock first = Doc().begin();
    EXPECT_EQ(first.text(), QStringLiteral("IntroPasted"));
    QTextCursor bold(first);
    // "Intro" takes 5 characters, so 7 lies behind the second pasted letter; a cursor reports the
    // format of the character before it.
    bold.setPosition(first.position() + 7);
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    QTextBlock second = first.next();
    ASSERT_TRUE(second.isValid());
    const QTextCharFormat picture = second.begin().fragment().charFormat();
    ASSERT_TRUE(picture.isImageFormat());
    const QVariant image =
        Doc().resource(QTextDocument::ImageResource, QUrl(picture.toImageFormat().name()));
    EXPECT_EQ(image.value<QImage>().size(), QSize(4, 3));

    // A second paste of the same picture keeps the first one's.
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_PASTE, 0);
    // Pictures are resources found by name, so two pastes need two names; with a shared one the
    // later picture would replace the earlier. The set drops repeats, and 2 means that both are
    // distinct.
    std::set<QString> names;
    for (QTextBlock b = Doc().begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                names.insert(it.fragment().charFormat().toImageFormat().name());
    EXPECT_EQ(names.size(), 2U);

    ASSERT_TRUE(Load(""));
    // The RTF group is not closed, so reading it fails and the paste goes on to CF_TEXT.
    TerClipboard({{rtfFormat, "{\\rtf1 unbalanced"}, {CF_TEXT, "plain words"}});
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_PASTE, 0);
    EXPECT_EQ(Doc().toPlainText(), QStringLiteral("plain words"));
    TerClipboard({});
}

// A word processor's table comes in as a table, its nested table inside its cell; the text
// around the paste stays where it was.
TEST_F(TerControlTest, PastedRtfKeepsItsTablesAndTheirNestedTables)
{
    const UINT rtfFormat = RegisterClipboardFormatA("Rich Text Format");
    ASSERT_TRUE(Load("{\\rtf1\\ansi Intro}"));
    ASSERT_TRUE(Ordinal17(m_ter, -1, 0, 0));
    TerClipboard({{rtfFormat, "{\\rtf1\\pard\\intbl a\\par\\pard\\intbl\\itap2 n\\nestcell{\\*"
                              "\\nesttableprops\\trowd\\cellx500\\nestrow}\\pard\\intbl\\cell "
                              "b\\cell\\row}"},
                  {CF_TEXT, "a n b"}});
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_PASTE, 0);
    QTextTable* outer = nullptr;
    // Keeps the first table among the root's child frames; the nested one is not there, as it is a
    // child of the outer table.
    for (QTextFrame* f : Doc().rootFrame()->childFrames())
        outer = outer ? outer : qobject_cast<QTextTable*>(f);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(Doc().begin().text(), QStringLiteral("Intro"));
    EXPECT_EQ(outer->rows(), 1);
    EXPECT_EQ(outer->columns(), 2);
    EXPECT_EQ(outer->cellAt(0, 0).begin().currentBlock().text(), QStringLiteral("a"));
    QTextTable* nested = nullptr;
    for (QTextFrame* f : outer->childFrames())
        nested = qobject_cast<QTextTable*>(f);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(outer->cellAt(nested->firstPosition()).column(), 0);
    EXPECT_EQ(nested->cellAt(0, 0).begin().currentBlock().text(), QStringLiteral("n"));
    EXPECT_EQ(outer->cellAt(0, 1).begin().currentBlock().text(), QStringLiteral("b"));
    TerClipboard({});
}

// A program finds a table again by the identifier it gave it, and each cell's nesting by its
// position code.
TEST_F(TerControlTest, TablesAreFoundByTheirIdentifiersAndTellTheirNesting)
{
    ASSERT_TRUE(
        Load("{\\rtf1 before\\par\\pard\\intbl a1\\par a2\\par\\pard\\intbl\\itap2 "
             "n\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}\\pard\\intbl\\cell "
             "b\\cell\\row\\pard after}"));
    int table = 0, row = 0, column = 0;
    // Ordinal495 gives -1 outside a table and, further down, 0 in a table that has no identifier
    // yet. The nesting queries give 0 outside.
    EXPECT_EQ(Ordinal495(m_ter, -1), -1); // the caret is outside every table
    EXPECT_FALSE(Ordinal496(m_ter, -1, 5));
    EXPECT_EQ(Ordinal141(m_ter, 0, 0), 0);
    EXPECT_EQ(Ordinal383(m_ter, 0), 0);

    ASSERT_TRUE(Ordinal112(m_ter, 1, 0, 1));
    EXPECT_EQ(Ordinal495(m_ter, -1), 0); // never given one
    ASSERT_TRUE(Ordinal496(m_ter, -1, 7));
    EXPECT_EQ(Ordinal495(m_ter, -1), 7);
    // A cell's position code is negative; Ordinal383 wants it without the sign and gives the
    // depth, 1 for a cell in a table that is not nested.
    const LONG outerCell = Ordinal141(m_ter, -1, 0);
    ASSERT_LT(outerCell, 0);
    EXPECT_EQ(Ordinal383(m_ter, -outerCell), 1);

    // Finds the table by identifier 7 and puts the caret in row 0, column 0. The table has one
    // row, so row 1 fails, and so does identifier 8, which no table carries yet.
    ASSERT_TRUE(Ordinal493(m_ter, 7, 0, 0, FALSE, FALSE));
    ASSERT_TRUE(Ordinal351(m_ter, &table, &row, &column));
    EXPECT_EQ((std::vector<int>{row, column}), (std::vector<int>{0, 0}));
    EXPECT_FALSE(Ordinal493(m_ter, 7, 1, 0, FALSE, FALSE));
    EXPECT_FALSE(Ordinal493(m_ter, 8, 0, 0, FALSE, FALSE));

    // The nested table: one deeper, and an identifier of its own.
    auto* edit = dynamic_cast<QTextEdit*>(platform::GetWindowWidget(m_ter));
    QTextCursor c = edit->textCursor();
    // Walks on by paragraphs, from "a1" over "a2" to "n", until the caret's table has a table as
    // its parent frame. Leaving the tables also stops it, and the assertion after the loop catches
    // that.
    while (c.currentTable() && !c.currentTable()->parentFrame()->inherits("QTextTable")
           && c.movePosition(QTextCursor::NextBlock)) {
    }
    ASSERT_NE(c.currentTable(), nullptr);
    edit->setTextCursor(c);
    const LONG nestedCell = Ordinal141(m_ter, -1, 0);
    EXPECT_EQ(Ordinal383(m_ter, -nestedCell), 2);
    ASSERT_TRUE(Ordinal496(m_ter, -1, 8));
    ASSERT_TRUE(Ordinal493(m_ter, 8, 0, 0, FALSE, TRUE));
    EXPECT_EQ(edit->textCursor().block().text(), QStringLiteral("n"));
    EXPECT_EQ(edit->textCursor().positionInBlock(), 1); // at the cell's end
    ASSERT_TRUE(Ordinal493(m_ter, 7, 0, 0, FALSE, FALSE));
    EXPECT_EQ(Ordinal495(m_ter, -1), 7);

    // 617 joins a cell's paragraph to the one before it, never across the cell's start.
    ASSERT_TRUE(Ordinal493(m_ter, 7, 0, 0, FALSE, FALSE));
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_JOIN_LINE, 0);
    EXPECT_EQ(edit->textCursor().block().text(), QStringLiteral("a1"));
    c = edit->textCursor();
    c.movePosition(QTextCursor::NextBlock);
    edit->setTextCursor(c);
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_JOIN_LINE, 0);
    EXPECT_EQ(edit->textCursor().block().text(), QStringLiteral("a1a2"));
    Ordinal17(m_ter, 0, 0, FALSE);
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_JOIN_LINE, 0); // outside a table: nothing
    EXPECT_EQ(Doc().begin().text(), QStringLiteral("before"));

    // 533 selects the cell's content, which 161 then deletes.
    ASSERT_TRUE(Ordinal493(m_ter, 7, 0, 1, FALSE, FALSE));
    ASSERT_TRUE(Ordinal533(m_ter, 0));
    ASSERT_TRUE(Ordinal161(m_ter, FALSE));
    ASSERT_TRUE(Ordinal493(m_ter, 7, 0, 1, FALSE, FALSE));
    EXPECT_EQ(edit->textCursor().block().text(), QString());
    EXPECT_EQ(Doc().lastBlock().text(), QStringLiteral("after"));
    Ordinal17(m_ter, 0, 0, FALSE);
    EXPECT_FALSE(Ordinal533(m_ter, 0));
}

// A word processor's hyperlink field keeps its data as written beside its address; a program
// finds each field in turn, selects it and gives it new data.
TEST_F(TerControlTest, HyperlinkFieldsAreFoundSelectedAndGivenNewData)
{
    ASSERT_TRUE(
        Load("{\\rtf1 See {\\field{\\*\\fldinst HYPERLINK \"https://e.org/a\" \\\\o \"Tip\"}"
             "{\\fldrslt site}} and {\\field{\\*\\fldinst HYPERLINK \"b.txt\"}{\\fldrslt "
             "file}}.}"));
    char address[2048] = "";
    // Column 5 lies in "site", which covers columns 4 to 7 of "See site and file."; the address
    // comes back without quotes and switches.
    ASSERT_TRUE(Ordinal186(m_ter, 0, 5, address));
    EXPECT_STREQ(address, "https://e.org/a");
    LONG line = 0;
    int column = 0;
    char text[3000] = "", data[3000] = "";
    // Searches on from line and column and overwrites them with the place found, so the same
    // variables drive the next search. Text and data come back separately.
    ASSERT_TRUE(Ordinal462(m_ter, text, data, &line, &column));
    EXPECT_STREQ(text, "site");
    EXPECT_STREQ(data, "\"https://e.org/a\" \\o \"Tip\"");
    EXPECT_EQ((std::vector<LONG>{line, column}), (std::vector<LONG>{0, 4}));
    ASSERT_TRUE(Ordinal17(m_ter, line, column, FALSE));
    ASSERT_TRUE(Ordinal186(m_ter, text, data, TRUE));
    WCHAR selected[100] = {};
    ASSERT_EQ(Ordinal164(m_ter, selected, 100), 4);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(selected)), u"site");
    ASSERT_TRUE(Ordinal464(m_ter, "https://e.org/a"));
    ASSERT_TRUE(Ordinal462(m_ter, text, data, &line, &column));
    EXPECT_STREQ(data, "https://e.org/a");

    // Steps over the four letters of "site", from 4 to 8, since a search from 4 would find the
    // same field again. The next one, "file", starts at 13, and from 17 there is none left.
    column += 4;
    ASSERT_TRUE(Ordinal462(m_ter, text, data, &line, &column));
    EXPECT_STREQ(text, "file");
    EXPECT_STREQ(data, "\"b.txt\"");
    EXPECT_EQ(column, 13);
    column += 4;
    EXPECT_FALSE(Ordinal462(m_ter, text, data, &line, &column));
    Ordinal17(m_ter, 0, 1, FALSE);
    EXPECT_FALSE(Ordinal186(m_ter, text, data, TRUE)); // no field at the caret

    // Written as RTF, the links are fields again.
    const std::string rtf = Save(TER_FORMAT_RTF);
    EXPECT_NE(rtf.find("HYPERLINK \"https://e.org/a\""), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\fldrslt "), std::string::npos) << rtf;
    ASSERT_TRUE(Load(rtf));
    ASSERT_TRUE(Ordinal186(m_ter, 0, 5, address)) << rtf;
    EXPECT_STREQ(address, "https://e.org/a");
}

TEST_F(TerControlTest, MarkersFollowTheTextAndAreFoundAndCleared)
{
    Insert("find the word here");
    // In "find the word here" the word starts at column 9 and ends before 13, so the two markers
    // enclose it.
    ASSERT_TRUE(Ordinal226(m_ter, 0, 9, "foundTextBegin"));
    ASSERT_TRUE(Ordinal226(m_ter, 0, 13, "foundTextEnd"));
    Ordinal17(m_ter, 0, 0, 0);
    Insert(">> "); // moves both markers on
    ASSERT_TRUE(Ordinal227(m_ter, 0, "foundTextEnd", 0, 1));
    LONG line = 0;
    int column = 0;
    Ordinal18(m_ter, &line, &column);
    // Three characters came in before the marker, which moves from 13 to 16; finding it put the
    // caret there.
    EXPECT_EQ(column, 16);
    EXPECT_FALSE(Ordinal227(m_ter, 0, "other", 0, 1));
    EXPECT_FALSE(Ordinal634(m_ter, 0, 0, 0, "foundTextBegin")); // not there
    // The removal goes by the place as well as the name: the marker went from 9 to 12, so column 0
    // does not match and 12 does.
    ASSERT_TRUE(Ordinal634(m_ter, 0, 12, 0, "foundTextBegin"));
    EXPECT_FALSE(Ordinal227(m_ter, 0, "foundTextBegin", 0, 1));
    // Loading a text drops the markers of the old one.
    Load("new");
    EXPECT_FALSE(Ordinal227(m_ter, 0, "foundTextEnd", 0, 1));
}

TEST_F(TerControlTest, SpellingMarksAreWavyAndNeitherEditsNorSaved)
{
    Insert("speling misteak ok");
    Ordinal210(m_ter);
    const std::string before = Save(TER_FORMAT_NATIVE);
    // The columns are inclusive: 0 to 6 marks "speling", seven characters, and shows up below as
    // the range from 0 to 7.
    ASSERT_TRUE(Ordinal521(m_ter, 0, 0, 6, TRUE, 1));
    ASSERT_TRUE(Ordinal521(m_ter, 0, 8, 14, TRUE, 1));
    // The marks live in the paragraph's layout, apart from the character formats of the document.
    // So they are read from there, and neither the undo history nor a saved text contains them.
    auto marked = [&] {
        std::vector<std::pair<int, int>> ranges;
        for (const QTextLayout::FormatRange& r : Doc().begin().layout()->formats())
            if (r.format.underlineStyle() == QTextCharFormat::WaveUnderline)
                ranges.emplace_back(r.start, r.start + r.length);
        return ranges;
    };
    EXPECT_EQ(marked(), (std::vector<std::pair<int, int>>{{0, 7}, {8, 15}}));
    EXPECT_TRUE(Ordinal51(m_ter, TER_CMD_UNDO));
    EXPECT_EQ(Save(TER_FORMAT_NATIVE), before);
    ASSERT_TRUE(Ordinal521(m_ter, 0, 0, 6, FALSE, 1));
    EXPECT_EQ(marked(), (std::vector<std::pair<int, int>>{{8, 15}}));
    // Unmarking the middle of a mark keeps its ends; columns past the line are cut.
    ASSERT_TRUE(Ordinal521(m_ter, 0, 10, 11, FALSE, 0));
    // Columns 10 and 11 lose their mark, which splits the range 8 to 15 into 8 to 10 and 12 to 15.
    EXPECT_EQ(marked(), (std::vector<std::pair<int, int>>{{8, 10}, {12, 15}}));
    ASSERT_TRUE(Ordinal521(m_ter, 0, 0, 1000, FALSE, 0));
    EXPECT_TRUE(marked().empty());
    EXPECT_FALSE(Ordinal521(m_ter, 5, 0, 1, TRUE, 0));
}

TEST_F(TerControlTest, TablesTellTheCaretsCellAndMergeAndSplit)
{
    int table = 0, row = 0, column = 0;
    EXPECT_FALSE(Ordinal351(m_ter, &table, &row, &column));
    Insert("before\x15");
    ASSERT_TRUE(Ordinal71(m_ter, 2, 3, 0));
    ASSERT_TRUE(Ordinal351(m_ter, &table, &row, &column));
    EXPECT_EQ((std::vector<int>{table, row, column}), (std::vector<int>{1, 0, 0}));
    EXPECT_FALSE(Ordinal71(m_ter, 0, 3, 0));
    // A bare caret in an unmerged cell gives nothing to merge or to split, so both commands are
    // unavailable.
    EXPECT_TRUE(Ordinal51(m_ter, TER_CMD_MERGE_CELLS));
    EXPECT_TRUE(Ordinal51(m_ter, TER_CMD_SPLIT_CELL));

    auto* edit = dynamic_cast<QTextEdit*>(platform::GetWindowWidget(m_ter));
    QTextCursor c = edit->textCursor();
    QTextTable* t = c.currentTable();
    ASSERT_NE(t, nullptr);
    c.setPosition(t->cellAt(0, 0).firstCursorPosition().position());
    c.setPosition(t->cellAt(0, 1).firstCursorPosition().position(), QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
    EXPECT_FALSE(Ordinal51(m_ter, TER_CMD_MERGE_CELLS));
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_MERGE_CELLS, 0);
    EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 2);
    // With a column of -1 the first number is an absolute position, here inside the merged cell.
    Ordinal17(m_ter, t->cellAt(0, 0).firstCursorPosition().position(), -1, 0);
    EXPECT_FALSE(Ordinal51(m_ter, TER_CMD_SPLIT_CELL));
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_SPLIT_CELL, 0);
    EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 1);
}

TEST_F(TerControlTest, TablesAreEnteredSelectedAndLoseRowsAndColumns)
{
    Insert("before\x15");
    ASSERT_TRUE(Ordinal71(m_ter, 2, 3, 0));
    EXPECT_FALSE(Ordinal112(m_ter, 2, 0, 0)); // there is one table
    EXPECT_FALSE(Ordinal112(m_ter, 1, 2, 0));
    ASSERT_TRUE(Ordinal112(m_ter, 1, 1, 2));
    int table = 0, row = 0, column = 0;
    ASSERT_TRUE(Ordinal351(m_ter, &table, &row, &column));
    EXPECT_EQ((std::vector<int>{table, row, column}), (std::vector<int>{1, 1, 2}));

    auto* edit = dynamic_cast<QTextEdit*>(platform::GetWindowWidget(m_ter));
    QTextTable* t = edit->textCursor().currentTable();
    ASSERT_NE(t, nullptr);
    // Of the three kinds tried, 2 takes out the caret's column and 3 its row; 1 is refused here.
    EXPECT_FALSE(Ordinal155(m_ter, 1, 0));
    ASSERT_TRUE(Ordinal155(m_ter, 2, 0));
    EXPECT_EQ(t->columns(), 2);
    ASSERT_TRUE(Ordinal155(m_ter, 3, 0));
    EXPECT_EQ(t->rows(), 1);
    // An undo brings the row back in one step.
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_UNDO, 0);
    EXPECT_EQ(t->rows(), 2);

    ASSERT_TRUE(Ordinal112(m_ter, 1, 0, 0));
    // Selects the whole table, so that the deletion removes the table itself and not just its
    // text. The paragraphs are then searched one by one for a table left over.
    ASSERT_TRUE(Ordinal544(m_ter, -1, 0));
    ASSERT_TRUE(Ordinal161(m_ter, 0));
    EXPECT_FALSE(QTextCursor(&Doc()).currentTable());
    for (QTextBlock b = Doc().begin(); b.isValid(); b = b.next())
        EXPECT_EQ(QTextCursor(b).currentTable(), nullptr);
    EXPECT_FALSE(Ordinal544(m_ter, -1, 0));
    EXPECT_FALSE(Ordinal155(m_ter, 3, 0));

    // The last row takes its table with it.
    ASSERT_TRUE(Ordinal71(m_ter, 1, 2, 0));
    ASSERT_TRUE(Ordinal155(m_ter, 3, 0));
    for (QTextBlock b = Doc().begin(); b.isValid(); b = b.next())
        EXPECT_EQ(QTextCursor(b).currentTable(), nullptr);
}

TEST_F(TerControlTest, TablesGainRowsAndColumnsBesideTheCaretsCell)
{
    ASSERT_TRUE(Ordinal71(m_ter, 2, 2, 0));
    EXPECT_EQ(Ordinal557(m_ter, 1), 2);
    EXPECT_EQ(Ordinal557(m_ter, 0), 2);
    auto* edit = dynamic_cast<QTextEdit*>(platform::GetWindowWidget(m_ter));
    QTextTable* t = edit->textCursor().currentTable();
    ASSERT_NE(t, nullptr);
    // Each cell names itself, so an insertion shows where it went.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            ASSERT_TRUE(Ordinal112(m_ter, 1, r, c));
            Insert(QStringLiteral("%1%2").arg(r).arg(c).toUtf8().constData());
        }
    const auto cellText = [&](int r, int c) {
        QTextCursor from = t->cellAt(r, c).firstCursorPosition();
        from.setPosition(t->cellAt(r, c).lastPosition(), QTextCursor::KeepAnchor);
        return from.selectedText();
    };
    // Writes the table as text, cells split by commas and rows by bars: before the insertions it
    // would be "00,01|10,11", and an empty new row shows as ",".
    const auto grid = [&] {
        QStringList rows;
        for (int r = 0; r < t->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->columns(); ++c)
                cells << cellText(r, c);
            rows << cells.join(',');
        }
        return rows.join('|').toStdString();
    };
    ASSERT_TRUE(Ordinal112(m_ter, 1, 0, 1));
    // TRUE inserts above the caret's row and FALSE below it. The caret's row 0 moves down to 1, so
    // the old last row is 2 in the next step.
    ASSERT_TRUE(Ordinal129(m_ter, TRUE, 0));
    EXPECT_EQ(grid(), ",|00,01|10,11");
    ASSERT_TRUE(Ordinal112(m_ter, 1, 2, 0));
    ASSERT_TRUE(Ordinal129(m_ter, FALSE, 0));
    EXPECT_EQ(grid(), ",|00,01|10,11|,");
    ASSERT_TRUE(Ordinal112(m_ter, 1, 1, 0));
    // The same flag places a column: TRUE puts it left of the caret's, FALSE right of it. The new
    // column 0 pushes "01" from column 1 to 2, which is where the second insertion starts.
    ASSERT_TRUE(Ordinal128(m_ter, TRUE, 1, 0));
    EXPECT_EQ(grid(), ",,|,00,01|,10,11|,,");
    ASSERT_TRUE(Ordinal112(m_ter, 1, 1, 2));
    ASSERT_TRUE(Ordinal128(m_ter, FALSE, 1, 0));
    EXPECT_EQ(grid(), ",,,|,00,01,|,10,11,|,,,");
    EXPECT_EQ(Ordinal557(m_ter, 1), 4);
    EXPECT_EQ(Ordinal557(m_ter, 0), 4);
    // One undo step per insertion.
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_UNDO, 0);
    EXPECT_EQ(t->columns(), 3);

    ASSERT_TRUE(Ordinal112(m_ter, 1, 0, 0));
    ASSERT_TRUE(Ordinal544(m_ter, 0, 0));
    ASSERT_TRUE(Ordinal161(m_ter, 0));
    EXPECT_EQ(Ordinal557(m_ter, 1), -1);
    EXPECT_FALSE(Ordinal129(m_ter, TRUE, 0));
    EXPECT_FALSE(Ordinal128(m_ter, TRUE, 1, 0));
}

TEST_F(TerControlTest, CellBordersColoursAndShadingReachTheCellsAsked)
{
    ASSERT_TRUE(Ordinal71(m_ter, 2, 2, 0));
    // Puts the caret in the cell asked and leaves it there, so the steps that act on the caret's
    // cell place the caret again first. The four widths come in the order in which Ordinal594
    // takes them.
    const auto bordersAt = [&](int r, int c) {
        Ordinal112(m_ter, 1, r, c);
        return platform::richtext::TerCellBorders(m_ter);
    };
    const std::array<int, 4> plain = bordersAt(0, 0);
    EXPECT_EQ(plain, (std::array<int, 4>{15, 15, 15, 15})); // the table's one-pixel border
    COLORREF left = 0, right = 0, top = 0, bottom = 0;
    ASSERT_TRUE(Ordinal470(m_ter, -1, &left, &right, &top, &bottom));
    const COLORREF tableColour = top; // a cell shows its table's colour until it has its own

    ASSERT_TRUE(Ordinal112(m_ter, 1, 0, 1));
    // Scope 1 is the caret's cell and scope 4 the whole table. A width of -1 leaves that side as
    // it is, so 26 and 45 change two sides and the others keep 15.
    ASSERT_TRUE(Ordinal594(m_ter, 1, 26, -1, -1, 45, 0, 0));
    EXPECT_EQ(bordersAt(0, 1), (std::array<int, 4>{26, 15, 15, 45}));
    EXPECT_EQ(bordersAt(0, 0), plain);
    EXPECT_EQ(bordersAt(1, 1), plain);
    ASSERT_TRUE(Ordinal594(m_ter, 4, -1, 0, -1, -1, 0, 0));
    for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}})
        EXPECT_EQ(bordersAt(r, c)[1], 0);

    ASSERT_TRUE(Ordinal112(m_ter, 1, 1, 0));
    // The colours go in as top, bottom, left and right, but Ordinal470 gives them back as left,
    // right, top and bottom, hence the changed order in the expected list.
    ASSERT_TRUE(
        Ordinal468(m_ter, 1, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(1, 2, 3), 0));
    ASSERT_TRUE(Ordinal470(m_ter, -1, &left, &right, &top, &bottom));
    EXPECT_EQ(
        (std::vector<COLORREF>{left, right, top, bottom}),
        (std::vector<COLORREF>{RGB(0, 0, 255), RGB(1, 2, 3), RGB(255, 0, 0), RGB(0, 255, 0)}));
    ASSERT_TRUE(Ordinal112(m_ter, 1, 0, 0));
    ASSERT_TRUE(Ordinal470(m_ter, -1, &left, &right, &top, &bottom));
    EXPECT_EQ(top, tableColour);

    // Shading: a selection of cells, then the whole table.
    auto* edit = dynamic_cast<QTextEdit*>(platform::GetWindowWidget(m_ter));
    QTextTable* t = edit->textCursor().currentTable();
    QTextCursor cells = t->cellAt(0, 0).firstCursorPosition();
    // A selection that reaches from one cell into another is a selection of cells, and scope 1
    // then shades all of them: here the first row.
    cells.setPosition(t->cellAt(0, 1).firstPosition(), QTextCursor::KeepAnchor);
    edit->setTextCursor(cells);
    ASSERT_TRUE(Ordinal193(m_ter, 1, RGB(200, 220, 240), 0));
    const auto shade = [&](int r, int c) { return t->cellAt(r, c).format().background().color(); };
    EXPECT_EQ(shade(0, 1), QColor(200, 220, 240));
    EXPECT_NE(shade(1, 0), QColor(200, 220, 240));
    ASSERT_TRUE(Ordinal193(m_ter, 4, RGB(9, 9, 9), 0));
    EXPECT_EQ(shade(1, 1), QColor(9, 9, 9));

    // Outside a table nothing is reached.
    ASSERT_TRUE(Ordinal544(m_ter, -1, 0));
    ASSERT_TRUE(Ordinal161(m_ter, 0));
    EXPECT_FALSE(Ordinal594(m_ter, 1, 1, 1, 1, 1, 0, 0));
    EXPECT_FALSE(Ordinal468(m_ter, 1, 0, 0, 0, 0, 0));
    EXPECT_FALSE(Ordinal470(m_ter, -1, &left, &right, &top, &bottom));
    EXPECT_FALSE(Ordinal193(m_ter, 4, 0, 0));
    EXPECT_EQ(platform::richtext::TerCellBorders(m_ter), (std::array<int, 4>{-1, -1, -1, -1}));
}

TEST_F(TerControlTest, ListParagraphsFollowTheirOverrideAndLevel)
{
    Insert("one\x15two\x15three");
    // A list is a set of level definitions; paragraphs do not refer to it directly but through an
    // override, made further down from the list's number.
    const int list = Ordinal440(m_ter, 1, 0, 0, "MyFirstList", 1, 0);
    ASSERT_GE(list, 1);
    for (int level = 0; level < 9; ++level) {
        // Level 1 gets the symbol with code 2 and the other eight an empty text, as a zero in the
        // first place ends the string. That difference is what shows which level a paragraph is
        // on.
        const char text[2] = {static_cast<char>(level == 1 ? 2 : 0), 0};
        ASSERT_TRUE(Ordinal433(m_ter, 1, list, level, 1, 23, 0, text, 0, 0));
    }
    EXPECT_FALSE(Ordinal433(m_ter, 1, list, 9, 1, 23, 0, "", 0, 0));
    EXPECT_EQ(Ordinal430(m_ter, 1, 0, 0, list + 1, 1, 0), 0);
    // Numbers from 1 up are overrides; 0 is the answer for a list that does not exist. Ordinal449
    // leads back from the override to its list.
    const int override = Ordinal430(m_ter, 1, 0, 0, list, 1, 0);
    ASSERT_GE(override, 1);
    EXPECT_EQ(Ordinal449(m_ter, override), list);
    EXPECT_EQ(Ordinal449(m_ter, 0), -1);

    Ordinal16(m_ter, 0, 0, 1, 1, 0); // the first two paragraphs
    ASSERT_TRUE(Ordinal434(m_ter, 0, -1, override, 0, 0));
    struct Info
    {
        BOOL in = 0, bullet = 0;
        int level = -1, override = -1;
        std::string text;
        bool operator==(const Info&) const = default;
    };
    auto info = [&](LONG line) {
        Ordinal17(m_ter, line, 0, 0);
        Info i;
        char text[32] = {};
        EXPECT_TRUE(Ordinal581(m_ter, &i.in, &i.bullet, &i.level, &i.override, text));
        i.text = text;
        return i;
    };
    EXPECT_EQ(info(1), (Info{1, 1, 0, override, ""}));
    // For a paragraph outside a list the call still succeeds and writes zeros; otherwise the -1 of
    // Info's defaults would remain in level and override.
    EXPECT_EQ(info(2), (Info{0, 0, 0, 0, ""}));
    QTextBlock first = Doc().begin();
    ASSERT_NE(first.textList(), nullptr);
    EXPECT_EQ(first.textList(), first.next().textList());
    EXPECT_EQ(first.textList()->format().style(), QTextListFormat::ListDisc);

    // A level down shows that level's symbol; back up joins the first paragraph's list again.
    Ordinal17(m_ter, 1, 0, 0);
    ASSERT_TRUE(Ordinal578(m_ter, 1, 0, 0));
    int level = -1;
    // Returns 1 for a paragraph in a list and writes its level. The square below comes from the
    // symbol with code 2 that level 1 got earlier.
    EXPECT_EQ(Ordinal197(m_ter, 0, 1, 0, 0, &level, 0, 0), 1);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(first.next().textList()->format().style(), QTextListFormat::ListSquare);
    ASSERT_TRUE(Ordinal578(m_ter, -1, -1, 0));
    EXPECT_EQ(first.textList(), first.next().textList());
    EXPECT_EQ(Ordinal197(m_ter, 0, 2, 0, 0, &level, 0, 0), 0);

    // Level 0 turned into numbers changes every paragraph of the override at that level.
    ASSERT_TRUE(Ordinal433(m_ter, 0, override, 0, 1, 0, 0, "~1~.", 0, 17));
    // The text "~1~." splits into a number place between the tildes and the suffix "."; Qt's list
    // format shows both parts, the decimal style and the suffix.
    EXPECT_EQ(first.textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(first.textList()->format().numberSuffix(), ".");
    int format = -1;
    char text[32] = {};
    ASSERT_TRUE(Ordinal450(m_ter, 0, override, 0, 0, &format, 0, text, 0, 0));
    EXPECT_EQ(format, 0);
    EXPECT_STREQ(text, "~1~.");
    EXPECT_EQ(info(0), (Info{1, 0, 0, override, "~1~."}));

    // The own format keeps the numbering; the list read back gets an override of its own.
    const std::string saved = Save(TER_FORMAT_NATIVE);
    ASSERT_TRUE(Load(saved));
    const Info read = info(1);
    // Loading may give the override another number, so any number from 1 up will do, while in,
    // bullet and level are compared exactly.
    EXPECT_EQ((std::vector<int>{read.in, read.bullet, read.level}), (std::vector<int>{1, 0, 0}));
    EXPECT_GE(read.override, 1);
    EXPECT_EQ(read.text, "~1~.");

    // Taking both paragraphs out leaves no list; one undo step brings them back.
    Ordinal16(m_ter, 0, 0, 1, 1, 0);
    ASSERT_TRUE(Ordinal577(m_ter, 0, 23, 0, 1, 0, 0, 0));
    EXPECT_EQ(Doc().begin().textList(), nullptr);
    EXPECT_EQ(Doc().begin().next().textList(), nullptr);
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_UNDO, 0);
    EXPECT_NE(Doc().begin().textList(), nullptr);
}

// A note's numbered list, made as the note editor makes one, travels as RTF (the map exchange
// carries notes so) and comes back numbered, at its levels.
TEST_F(TerControlTest, NumberedListsGoOutAsRtfAndComeBackNumbered)
{
    // The literal is split because "\x15a" would be read as one hexadecimal escape: "a" is a
    // hexadecimal digit, unlike the letters that follow the other marks.
    Insert("one\x15sub\x15two\x15"
           "after");
    const int list = Ordinal440(m_ter, 1, 0, 0, "MyFirstList", 1, 0);
    for (int level = 0; level < 9; ++level) {
        // The digit in the text is the level plus 1: "~1~." for level 0, "~2~." for level 1. Even
        // levels get decimal numbers and odd ones letters, which gives "a." below.
        const std::string text = "~" + std::to_string(level + 1) + "~.";
        ASSERT_TRUE(Ordinal433(m_ter, 1, list, level, 1, level % 2 ? 4 : 0, 0, text.c_str(), 0, 0));
    }
    const int override = Ordinal430(m_ter, 1, 0, 0, list, 1, 0);
    Ordinal16(m_ter, 0, 0, 2, 1, 0); // the first three paragraphs
    ASSERT_TRUE(Ordinal434(m_ter, 0, -1, override, 0, 0));
    Ordinal17(m_ter, 1, 0, 0);
    // Moves "sub" one level down, so "two" goes on with 2 in the outer list instead of 3.
    ASSERT_TRUE(Ordinal578(m_ter, 1, 0, 0));
    auto items = [this] {
        std::vector<std::string> texts;
        for (QTextBlock b = Doc().begin(); b.isValid(); b = b.next())
            texts.push_back(b.textList() ? b.textList()->itemText(b).toStdString() : "-");
        return texts;
    };
    const std::vector<std::string> numbered{"1.", "a.", "2.", "-"};
    ASSERT_EQ(items(), numbered);

    const std::string rtf = Save(TER_FORMAT_RTF);
    EXPECT_NE(rtf.find("\\pnlvlbody"), std::string::npos) << rtf;
    ASSERT_TRUE(Load(rtf));
    EXPECT_EQ(items(), numbered);
    EXPECT_EQ(Doc().toPlainText(), QStringLiteral("one\nsub\ntwo\nafter"));
    // The editor sees numbers at their levels, not bullets.
    for (const auto& [line, level, text] :
         {std::tuple{0, 0, "~1~."}, std::tuple{1, 1, "~2~."}, std::tuple{2, 0, "~1~."}}) {
        SCOPED_TRACE(line);
        Ordinal17(m_ter, line, 0, 0);
        BOOL in = FALSE;
        BOOL bullet = TRUE;
        int read = -1;
        char number[32] = {};
        ASSERT_TRUE(Ordinal581(m_ter, &in, &bullet, &read, nullptr, number));
        EXPECT_TRUE(in);
        EXPECT_FALSE(bullet);
        EXPECT_EQ(read, level);
        EXPECT_STREQ(number, text);
    }
    EXPECT_EQ(Save(TER_FORMAT_RTF), rtf);
}

TEST_F(TerControlTest, PicturesFromFilesWithTheirFilesAndLinks)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("red.png");
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(png));
    const QString avi = dir.filePath("clip.avi");
    ASSERT_TRUE(red.save(avi, "PNG")); // a picture, but its extension is excluded
    ASSERT_TRUE(Ordinal635(m_ter, ".ndshapes, .avi, .mpg"));

    EXPECT_EQ(Ordinal126(m_ter, avi.toUtf8().constData(), 0, 0, 0), -1);
    EXPECT_EQ(Ordinal126(m_ter, dir.filePath("none.png").toUtf8().constData(), 0, 0, 0), -1);
    Insert("a");
    // The return value is the picture's place among the pictures of the text, not a lasting
    // number: inserting the second one in front gives 0 again and turns this one into 1.
    EXPECT_EQ(Ordinal126(m_ter, png.toUtf8().constData(), 0, 0, 0), 0);
    Ordinal17(m_ter, 0, 0, 0);
    EXPECT_EQ(Ordinal126(m_ter, png.toUtf8().constData(), 16, 12, 0), 0); // now the first
    EXPECT_EQ(Ordinal497(m_ter, TER_INFO_PICTURES), 2);
    LONG line = -1;
    int column = -1;
    ASSERT_TRUE(Ordinal378(m_ter, 1, &line, &column));
    EXPECT_EQ((std::vector<LONG>{line, column}), (std::vector<LONG>{0, 2}));
    EXPECT_FALSE(Ordinal378(m_ter, 2, &line, &column));

    char path[MAX_PATH];
    // A third argument of 1 reads the picture's file into the buffer; further down, 0 sets it from
    // the buffer.
    ASSERT_TRUE(Ordinal144(m_ter, 1, 1, path));
    EXPECT_EQ(QString::fromUtf8(path), png);
    EXPECT_FALSE(Ordinal144(m_ter, 2, 1, path));
    EXPECT_FALSE(Ordinal636(m_ter, 0, path));
    Ordinal16(m_ter, 0, 0, 0, 1, 0);
    ASSERT_TRUE(Ordinal523(m_ter, "https://example.org/p", 0));
    ASSERT_TRUE(Ordinal636(m_ter, 0, path));
    EXPECT_STREQ(path, "https://example.org/p");

    // Binding a picture to another file and reloading shows that file; a file gone keeps the
    // picture the text holds.
    const QString blue = dir.filePath("blue.png");
    QImage b(8, 6, QImage::Format_RGB32);
    b.fill(Qt::blue);
    ASSERT_TRUE(b.save(blue));
    char bind[MAX_PATH];
    std::strcpy(bind, blue.toUtf8().constData());
    ASSERT_TRUE(Ordinal144(m_ter, 1, 0, bind));
    std::strcpy(bind, dir.filePath("gone.png").toUtf8().constData());
    ASSERT_TRUE(Ordinal144(m_ter, 0, 0, bind));
    // Reads the bound files again. Picture 1 turns blue; picture 0, whose file does not exist,
    // stays red.
    ASSERT_TRUE(Ordinal47(m_ter, 1));
    std::vector<QColor> colours;
    for (auto it = Doc().begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) {
            const QVariant r =
                Doc().resource(QTextDocument::ImageResource,
                               QUrl(it.fragment().charFormat().toImageFormat().name()));
            colours.push_back(r.value<QImage>().pixelColor(0, 0));
        }
    EXPECT_EQ(colours, (std::vector<QColor>{QColor(Qt::red), QColor(Qt::blue)}));

    // HTML refers to a picture by its file; one without a file goes inline.
    std::string html = Save(TER_FORMAT_HTML);
    EXPECT_NE(html.find("src=\"" + blue.toStdString() + "\""), std::string::npos) << html;
    EXPECT_NE(html.find("src=\"" + dir.filePath("gone.png").toStdString() + "\""),
              std::string::npos);
    EXPECT_NE(html.find("<a href=\"https://example.org/p\""), std::string::npos) << html;
    char none[MAX_PATH] = {};
    // An empty name removes the binding, so the picture's data has to be written into the HTML
    // itself while the other keeps its file reference.
    ASSERT_TRUE(Ordinal144(m_ter, 0, 0, none));
    html = Save(TER_FORMAT_HTML);
    EXPECT_NE(html.find("src=\"data:image/png;base64,"), std::string::npos);
    EXPECT_NE(html.find("src=\"" + blue.toStdString() + "\""), std::string::npos);

    // A picture saved as a file, in the format its extension names.
    const struct
    {
        const char* name;
        bool saved;
    } saves[] = {{"p.jpg", true}, {"p.bmp", true}, {"p.png", true}, {"p.tif", false}, {"p", false}};
    // Picture 1 is the blue one, 8 by 6 pixels. An extension of .tif or none at all is refused.
    // The blue is compared with a margin because JPEG does not keep colours exactly.
    for (const auto& save : saves) {
        const QString file = dir.filePath(QString::fromLatin1(save.name));
        EXPECT_EQ(Ordinal146(m_ter, 1, file.toUtf8().constData()) != FALSE, save.saved)
            << save.name;
        if (save.saved) {
            const QImage back(file);
            EXPECT_EQ(back.size(), QSize(8, 6)) << save.name;
            EXPECT_LT(std::abs(back.pixelColor(3, 3).blue() - 255), 8) << save.name;
        }
    }
    EXPECT_FALSE(Ordinal146(m_ter, 2, dir.filePath("x.png").toUtf8().constData()));
}

TEST_F(TerControlTest, LinksNoticeACtrlModeClickAndComeOffKeepingText)
{
    ASSERT_TRUE(Ordinal87(m_ter, RecordNotice));
    Insert("see site now");
    ASSERT_TRUE(Ordinal16(m_ter, 0, 4, 0, 8, 0));
    ASSERT_TRUE(Ordinal523(m_ter, "https://example.org/", 0));
    char address[2048];
    EXPECT_TRUE(Ordinal186(m_ter, 0, 5, address));
    EXPECT_STREQ(address, "https://example.org/");
    EXPECT_FALSE(Ordinal186(m_ter, 0, 1, address));

    // The pixel position of column 6 comes packed in one value, x in the low word and y in the
    // high one; -1 means that it has none. The small offsets move the point from the character's
    // corner into it.
    const LONG at = Ordinal165(m_ter, 0, 0, 6);
    ASSERT_NE(at, -1);
    const LPARAM point = MAKELPARAM(LOWORD(at) + 1, HIWORD(at) + 4);
    SendMessageA(m_ter, WM_LBUTTONDOWN, MK_LBUTTON, point);
    EXPECT_TRUE(g_notices.empty()); // a plain click edits
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_CTRL_MODE, 0);
    // The same point again, now with the mode switched on and Control held, as the mouse message
    // says in its own flags.
    SendMessageA(m_ter, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, point);
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].code, TER_NOTIFY_LINK);
    EXPECT_EQ(g_notices[0].address, "https://example.org/");

    // Column 6 is in the middle of the link, and one call takes the whole link off; column 5 has
    // lost it too. A second call finds nothing and says so.
    ASSERT_TRUE(Ordinal215(m_ter, 0, 6, 0));
    EXPECT_FALSE(Ordinal186(m_ter, 0, 5, address));
    EXPECT_EQ(Doc().toPlainText(), QStringLiteral("see site now"));
    EXPECT_FALSE(Ordinal215(m_ter, 0, 6, 0));
}

TEST_F(TerControlTest, ALinkTakesANewAddressAndAPictureLosesItsLink)
{
    Insert("see site now");
    ASSERT_TRUE(Ordinal16(m_ter, 0, 4, 0, 8, 0));
    ASSERT_TRUE(Ordinal523(m_ter, "https://example.org/", 0));
    ASSERT_TRUE(Ordinal16(m_ter, 0, 4, 0, 8, 0));
    ASSERT_TRUE(Ordinal464(m_ter, "mailto:a@b.c"));
    char address[2048];
    for (int column : {4, 7}) {
        ASSERT_TRUE(Ordinal186(m_ter, 0, column, address));
        EXPECT_STREQ(address, "mailto:a@b.c");
    }
    Ordinal17(m_ter, 0, 1, 0);
    EXPECT_FALSE(Ordinal464(m_ter, "x"));
    // The link bit is only ever taken off.
    ASSERT_TRUE(Ordinal16(m_ter, 0, 0, 0, 3, 0));
    EXPECT_FALSE(Ordinal11(m_ter, TER_HLINK, TRUE, 0));

    QTemporaryDir dir;
    const QString png = dir.filePath("p.png");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(png));
    Ordinal17(m_ter, 0, 0, 0);
    ASSERT_EQ(Ordinal126(m_ter, png.toUtf8().constData(), 0, 0, 0), 0);
    // Selects the picture, which took column 0 and moved the text one to the right; the link on
    // "site" now covers 5 to 8, which is why column 6 finds it below.
    ASSERT_TRUE(Ordinal16(m_ter, 0, 0, 0, 1, 0));
    ASSERT_TRUE(Ordinal523(m_ter, "https://example.org/p", 0));
    ASSERT_TRUE(Ordinal16(m_ter, 0, 0, 0, 1, 0));
    // Removing the link takes two calls here: a blank address, then the link style taken off.
    // After them neither query finds a link at the picture.
    ASSERT_TRUE(Ordinal464(m_ter, " "));
    ASSERT_TRUE(Ordinal11(m_ter, TER_HLINK, FALSE, 0));
    char link[MAX_PATH];
    EXPECT_FALSE(Ordinal636(m_ter, 0, link));
    EXPECT_FALSE(Ordinal186(m_ter, 0, 0, address));
    ASSERT_TRUE(Ordinal186(m_ter, 0, 6, address)); // the text's link is another
    EXPECT_STREQ(address, "mailto:a@b.c");
}

TEST_F(TerControlTest, SetUpValuesAndForeignWindows)
{
    // The program may reach the operations by ordinal through the libraries' Windows names.
    HMODULE ter = LoadLibraryA("ter32ex.dll");
    HMODULE hts = LoadLibraryA("hts32.dll");
    ASSERT_NE(ter, nullptr);
    ASSERT_NE(hts, nullptr);
    // MAKEINTRESOURCEA turns 17 into the form in which GetProcAddress looks up by ordinal; the
    // address found must be the function linked here.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(ter, MAKEINTRESOURCEA(17))),
              reinterpret_cast<void*>(&Ordinal17));
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(hts, MAKEINTRESOURCEA(3))),
              reinterpret_cast<void*>(&Ordinal3));
    FreeLibrary(hts);
    FreeLibrary(ter);

    int owner = 0;
    ASSERT_TRUE(Ordinal98(m_ter, &owner));
    EXPECT_EQ(Ordinal99(m_ter), &owner);
    for (auto set : {Ordinal135, Ordinal223, Ordinal348, Ordinal411, Ordinal536, Ordinal595})
        EXPECT_TRUE(set(m_ter, TRUE, 0x100));
    ASSERT_TRUE(Ordinal539(m_ter, RGB(200, 200, 200), 1));
    EXPECT_EQ(
        dynamic_cast<QTextEdit*>(platform::GetWindowWidget(m_ter))->palette().color(QPalette::Base),
        QColor(200, 200, 200));
    // Another class's window is no control: nothing reads its state.
    EXPECT_EQ(Ordinal99(m_parent), nullptr);
    // The functions differ in how they say no: FALSE, -1 for a line's length, or a null pointer.
    EXPECT_FALSE(Ordinal17(m_parent, 0, 0, 0));
    EXPECT_EQ(Ordinal162(m_parent, 0, nullptr, 0, nullptr), -1);
    EXPECT_EQ(Ordinal30(m_parent, nullptr), nullptr);
}

// --- content round trips ------------------------------------------------------------------

class TerContentTest : public TerControlTest
{
protected:
    /// A note with formats, a list, a table, a link and a picture.
    void Fill()
    {
        const QString png = m_dir.filePath("p.png");
        QImage image(5, 5, QImage::Format_RGB32);
        image.fill(Qt::green);
        image.save(png);
        Insert("Title ");
        Ordinal11(m_ter, TER_BOLD, TRUE, 0);
        Insert("bold");
        Ordinal11(m_ter, TER_BOLD, FALSE, 0);
        Insert(" Grüße\x15");
        auto* edit = dynamic_cast<QTextEdit*>(platform::GetWindowWidget(m_ter));
        // The list is made through Qt on a copy of the caret. insertBlock carries the list on, so
        // "link" is its second item, and the control's caret follows once setTextCursor hands the
        // copy back.
        QTextCursor c = edit->textCursor();
        c.insertList(QTextListFormat::ListDisc);
        c.insertText(QStringLiteral("item"));
        c.insertBlock();
        c.insertText(QStringLiteral("link"));
        edit->setTextCursor(c);
        // Selects the four letters of "link" by absolute positions. The selection is dropped again
        // after the link is set, so that the insertion after it works from a bare caret.
        Ordinal16(m_ter, c.position() - 4, -1, c.position(), -1, 0);
        Ordinal523(m_ter, "mailto:a@b.c", 0);
        Ordinal24(m_ter, 0);
        Insert("\x15");
        Ordinal71(m_ter, 1, 2, 0);
        Insert("cell");
        Ordinal126(m_ter, png.toUtf8().constData(), 0, 0, 0);
    }
    // Lives as long as the fixture, because the content keeps the path of the picture file inside
    // it and a test compares that path.
    QTemporaryDir m_dir;
};

TEST_F(TerContentTest, OwnFormatReadsBackToTheSameBytes)
{
    Fill();
    const std::string first = Save(TER_FORMAT_NATIVE);
    ASSERT_EQ(first.rfind("NdTer 1\n", 0), 0u);
    ASSERT_TRUE(Load(first));
    EXPECT_EQ(Save(TER_FORMAT_NATIVE), first);
    EXPECT_EQ(Ordinal497(m_ter, TER_INFO_PICTURES), 1);
    char path[MAX_PATH];
    ASSERT_TRUE(Ordinal144(m_ter, 0, 1, path));
    EXPECT_EQ(QString::fromUtf8(path), m_dir.filePath("p.png"));
    EXPECT_TRUE(Ordinal51(m_ter, TER_CMD_UNDO)); // loading is no step to undo

    // Written by a control that read it, the text is the same text: the writer keeps nothing
    // that reading does not give back.
    const std::string second = Save(TER_FORMAT_NATIVE);
    // The insertion and its undo bring back the same content by way of the editor. What is saved
    // then must come out identical after a load and the same detour.
    Insert("x");
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_UNDO, 0);
    const std::string rewritten = Save(TER_FORMAT_NATIVE);
    ASSERT_TRUE(Load(rewritten));
    Insert("x");
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_UNDO, 0);
    EXPECT_EQ(Save(TER_FORMAT_NATIVE), rewritten);
    EXPECT_NE(Doc().toPlainText().indexOf(QStringLiteral("Grüße")), -1);
    EXPECT_NE(Doc().toHtml().indexOf(QStringLiteral("mailto:a@b.c")), -1);
}

TEST_F(TerContentTest, DamagedOwnFormatIsRefusedWhole)
{
    Fill();
    const std::string good = Save(TER_FORMAT_NATIVE);
    // Each case breaks one part: the version line, the announced length, or the end that shows the
    // text is complete.
    const std::string cases[] = {
        "NdTer 2\n0\n\nend\n",           // a later version
        "NdTer 1\n99\n<p>x</p>\nend\n",  // a length past the end
        "NdTer 1\n-1\n\nend\n",          // a negative length
        good.substr(0, good.size() / 2), // cut short
        good.substr(0, good.size() - 1), // without its end
    };
    for (const std::string& bytes : cases) {
        // Old text goes in first: an empty document afterwards shows that a refused load clears
        // the control, leaving neither the old text nor part of the new.
        Load("old text");
        EXPECT_FALSE(Load(bytes)) << bytes.substr(0, 20);
        EXPECT_TRUE(Doc().toPlainText().isEmpty());
    }
}

TEST_F(TerContentTest, RtfGoesOutAndComesBack)
{
    Insert("plain ");
    Ordinal11(m_ter, TER_BOLD, TRUE, 0);
    Insert("bold");
    Ordinal11(m_ter, TER_BOLD, FALSE, 0);
    Insert("\x15second é");
    const std::string rtf = Save(TER_FORMAT_RTF);
    ASSERT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    ASSERT_TRUE(Load(rtf));
    EXPECT_EQ(Doc().toPlainText(), QStringLiteral("plain bold\nsecond é"));
    UINT style = 0;
    // "plain " takes 6 columns, so 7 is in "bold" and 1 in "plain".
    ASSERT_TRUE(Ordinal44(m_ter, Ordinal108(m_ter, 0, 7), nullptr, nullptr, &style));
    EXPECT_EQ(style, static_cast<UINT>(TER_BOLD));
    ASSERT_TRUE(Ordinal44(m_ter, Ordinal108(m_ter, 0, 1), nullptr, nullptr, &style));
    EXPECT_EQ(style, 0u);
    EXPECT_EQ(Save(TER_FORMAT_RTF), rtf);
    EXPECT_FALSE(Load("{\\rtf1 {unbalanced"));
    EXPECT_EQ(Save(TER_FORMAT_TEXT), "");
}

TEST_F(TerContentTest, HtmlReadsOnlyWithTheAddOnAndKeepsInlinePictures)
{
    QImage dot(3, 3, QImage::Format_RGB32);
    dot.fill(Qt::blue);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        dot.save(&buffer, "PNG");
    }
    const std::string html = "<html><body><p><b>Hi</b> <a href=\"https://x.org/\">x</a></p>"
                             "<ol><li>one</li></ol><img src=\"data:image/png;base64,"
                             + png.toBase64().toStdString() + "\"></body></html>";
    // Without the add-on, markup is text.
    ASSERT_TRUE(Load(html));
    EXPECT_TRUE(Doc().toPlainText().startsWith(QStringLiteral("<html>")));
    // Ordinal4 takes HTML and is refused until Ordinal3 has attached the add-on; Ordinal31, behind
    // Load, succeeds either way but reads the bytes as plain text before.
    EXPECT_FALSE(Ordinal4(m_ter, html.c_str(), static_cast<LONG>(html.size())));

    ASSERT_TRUE(Ordinal3(m_ter, m_ter));
    ASSERT_TRUE(Ordinal4(m_ter, html.c_str(), static_cast<LONG>(html.size())));
    EXPECT_EQ(Doc().toPlainText().left(4), QStringLiteral("Hi x"));
    char address[2048];
    EXPECT_TRUE(Ordinal186(m_ter, 0, 3, address));
    EXPECT_STREQ(address, "https://x.org/");
    ASSERT_EQ(Ordinal497(m_ter, TER_INFO_PICTURES), 1);
    // The inline picture became the text's own: it survives the own format.
    ASSERT_TRUE(Load(Save(TER_FORMAT_NATIVE)));
    // The picture came from a data address inside the HTML and has no file, so after the round
    // trip it goes out inline again.
    ASSERT_EQ(Ordinal497(m_ter, TER_INFO_PICTURES), 1);
    const std::string out = Save(TER_FORMAT_HTML);
    EXPECT_NE(out.find("data:image/png;base64,"), std::string::npos);
    EXPECT_NE(out.find("<ol"), std::string::npos);
    ASSERT_TRUE(Load(html)); // 31 now takes HTML too
    EXPECT_EQ(Doc().toPlainText().left(2), QStringLiteral("Hi"));
}

} // namespace

namespace {

TEST_F(TerContentTest, AFormattedNoteAsAPersonSeesIt)
{
    SendMessageA(m_ter, WM_COMMAND, TER_CMD_RULER, 0);
    // Set before Fill, so the inserted text takes this font; in black it does not add to the count
    // of red pixels below.
    ASSERT_TRUE(Ordinal75(m_ter, "Arial", 12, 0, RGB(0, 0, 0), 0));
    Fill();
    Ordinal17(m_ter, 0, 0, 0);
    ASSERT_TRUE(Ordinal521(m_ter, 0, 12, 16, TRUE, 1)); // "Grüße"
    platform::PumpMessages();
    const std::string png = ::testing::TempDir() + "nodara-ter-note.png";
    ASSERT_TRUE(platform::SaveWindowImage(m_ter, png.c_str()));
    const QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    // The spelling mark is a red wave under the marked word, none under the others.
    auto reds = [&](int fromColumn, int toColumn) {
        // The strip runs from the left edge of one column to that of the other and 30 pixels down
        // from the line's top, cut at the image's lower edge. A pixel counts as red when its red
        // exceeds both green and blue by more than 60.
        const LONG a = Ordinal165(m_ter, 0, 0, fromColumn);
        const LONG b = Ordinal165(m_ter, 0, 0, toColumn);
        int n = 0;
        for (int x = LOWORD(a); x < LOWORD(b); ++x)
            for (int y = HIWORD(a); y < HIWORD(a) + 30 && y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() - c.green() > 60 && c.red() - c.blue() > 60;
            }
        return n;
    };
    EXPECT_GT(reds(12, 17), 3);
    EXPECT_EQ(reds(0, 5), 0);
}

} // namespace
