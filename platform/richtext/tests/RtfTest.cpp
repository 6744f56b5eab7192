/*
 * Checks the RTF reader and writer against Qt documents, without a window. The reader tests parse
 * literal RTF into a QTextDocument and compare its text, and its formats after conversion to the
 * control's CHARFORMAT2A and PARAFORMAT2 structures. The round-trip tests write a document out,
 * read the result into a fresh one and compare the two by content, so the RTF itself may differ.
 * Positions count one character per paragraph mark and per picture, and a picture's pixels are
 * looked up as a document resource by the name in its format.
 */
#include "RichFormat.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>
#include <winapi/internal/Gdi.h>

#include <string>
#include <vector>

namespace {

using platform::RtfReader;
using platform::RtfWriter;

class RtfTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { platform::internal::EnsureGuiApplication(); }

    // merge is passed on as mergeFinalParagraph: with it a closing \par adds no empty last
    // paragraph, so "b\par" ends in "b".
    static bool Read(const std::string& rtf, QTextDocument& doc, bool merge = true)
    {
        RtfReader reader;
        RtfReader::Options options;
        options.mergeFinalParagraph = merge;
        return reader.Read(QByteArray::fromStdString(rtf), doc, options);
    }

    static QString Text(const QTextDocument& doc)
    {
        // toRawText, unlike toPlainText, keeps no-break spaces as they are. characterCount
        // includes the document's last paragraph mark, so one less is the text itself; the other
        // marks become \r.
        QString text = doc.toRawText();
        text.truncate(doc.characterCount() - 1);
        text.replace(QChar::ParagraphSeparator, u'\r');
        return text;
    }

    /// The character format of the character at pos, as the control reports it.
    static CHARFORMAT2A CharAt(const QTextDocument& doc, int pos)
    {
        QTextCursor c(const_cast<QTextDocument*>(&doc));
        // A cursor reports the format of the character before it, so the one at pos is asked for
        // from pos + 1. The const_cast just satisfies QTextCursor's constructor; nothing is
        // changed.
        c.setPosition(pos + 1);
        CHARFORMAT2A cf{};
        cf.cbSize = sizeof cf;
        platform::richtext::ToCharFormat(platform::richtext::EffectiveFormat(doc, c.charFormat()),
                                         cf);
        return cf;
    }

    static PARAFORMAT2 ParaOf(const QTextDocument& doc, int block)
    {
        PARAFORMAT2 pf{};
        pf.cbSize = sizeof pf;
        platform::richtext::ToParaFormat(doc.findBlockByNumber(block), pf);
        return pf;
    }

    static QImage ImageAt(const QTextDocument& doc, int pos)
    {
        QTextCursor c(const_cast<QTextDocument*>(&doc));
        c.setPosition(pos + 1);
        const QTextImageFormat f = c.charFormat().toImageFormat();
        // The document keeps the picture as a resource under the name in its format; a missing one
        // gives a null image.
        return doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
    }

    static std::string Hex(const QImage& image, const char* format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes.toHex().toStdString();
    }
};

TEST_F(RtfTest, ReadsTextFormatsAndTables)
{
    QTextDocument doc;
    ASSERT_TRUE(Read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern\\fcharset0 "
                     "Courier New;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                     "\\pard\\f0\\fs20 plain {\\b bold} {\\i\\ul it} \\cf1 red \\cf0"
                     "\\f1\\fs30\\strike mono\\par\\pard\\qc\\li720\\fi-360\\sb120 centred}",
                     doc));
    // The space that ends a control word is not text. So "bold" starts at 6, "it" at 11, "red" at
    // 14 and "mono" at 18, the positions used below.
    EXPECT_EQ(Text(doc), QStringLiteral("plain bold it red mono\rcentred"));

    const CHARFORMAT2A plain = CharAt(doc, 0);
    EXPECT_STREQ(plain.szFaceName, "Arial");
    // RTF gives sizes in half-points and CHARFORMAT in twentieths of a point: \fs20 is 10 points,
    // or 200.
    EXPECT_EQ(plain.yHeight, 200);
    EXPECT_EQ(plain.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE), 0u);
    EXPECT_TRUE(plain.dwEffects & CFE_AUTOCOLOR);

    EXPECT_TRUE(CharAt(doc, 6).dwEffects & CFE_BOLD);
    EXPECT_FALSE(CharAt(doc, 10).dwEffects & CFE_BOLD); // the group ended the bold
    const CHARFORMAT2A it = CharAt(doc, 11);
    EXPECT_EQ(it.dwEffects & (CFE_ITALIC | CFE_UNDERLINE), DWORD{CFE_ITALIC | CFE_UNDERLINE});
    const CHARFORMAT2A red = CharAt(doc, 14);
    EXPECT_FALSE(red.dwEffects & CFE_AUTOCOLOR);
    EXPECT_EQ(red.crTextColor, RGB(255, 0, 0));
    const CHARFORMAT2A mono = CharAt(doc, 18);
    EXPECT_STREQ(mono.szFaceName, "Courier New");
    EXPECT_EQ(mono.yHeight, 300);
    EXPECT_TRUE(mono.dwEffects & CFE_STRIKEOUT);
    EXPECT_TRUE(mono.dwEffects & CFE_AUTOCOLOR); // \cf0 is the automatic colour

    EXPECT_EQ(ParaOf(doc, 0).wAlignment, PFA_LEFT);
    const PARAFORMAT2 centred = ParaOf(doc, 1);
    EXPECT_EQ(centred.wAlignment, PFA_CENTER);
    EXPECT_EQ(centred.dxStartIndent, 360); // first line: 720 - 360
    // dxOffset is where later lines start relative to the first: 360 + 360 gives the \li720 of the
    // paragraph.
    EXPECT_EQ(centred.dxOffset, 360);
    EXPECT_EQ(centred.dySpaceBefore, 120);
}

TEST_F(RtfTest, ReadsUnicodeAndCodePageText)
{
    const std::pair<const char*, QString> cases[] = {
        {"{\\rtf1\\uc1 \\u8364?\\u-10179?\\u-8704? x}", QString::fromUtf8("\u20AC\U0001F600 x")},
        {"{\\rtf1\\ansi \\'e9t\\'e9 \\'80}", QString::fromUtf8("été €")},
        {"{\\rtf1\\uc2 \\u233\\'65\\'65 done}", QString::fromUtf8("é done")},
        {"{\\rtf1 a\\~b\\tab c\\{\\}\\\\}", QString::fromUtf8("a\u00A0b\tc{}\\")},
        {"{\\rtf1 {\\*\\unknown skipped}{\\info{\\title t}}kept}", QStringLiteral("kept")},
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt shown}}}", QStringLiteral("shown")},
        {"{\\rtf1 seen{\\v hidden}\\v more\\v0  too}", QStringLiteral("seen too")},
    };
    for (const auto& [rtf, expected] : cases) {
        SCOPED_TRACE(rtf);
        QTextDocument doc;
        ASSERT_TRUE(Read(rtf, doc));
        EXPECT_EQ(Text(doc), expected);
    }
}

// A font's charset, not the document's \ansicpg, decides its text's code page; \cpg beats both.
TEST_F(RtfTest, FontCharsetsDecideTheCodePage)
{
    // The third font has no \fcharset, so the document's code page 1251 applies after all. In the
    // fourth, \cpg1251 turns the byte cc into a Cyrillic letter although \fcharset0 alone would
    // mean 1252.
    const std::pair<const char*, QString> cases[] = {
        {"{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 M\\'fcnchen, "
         "Les Mis\\'e9rables}",
         QString::fromUtf8("München, Les Misérables")},
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cc\\'e8\\'f0}",
         QString::fromUtf8("Мир")},
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 \\'cc\\'e8\\'f0}",
         QString::fromUtf8("Мир")},
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0\\cpg1251 Arial;}}\\f0 \\'cc}",
         QString::fromUtf8("М")},
        {"{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset77 Helvetica;}}\\f0 \\'8a \\'d2}",
         QString::fromUtf8("ä “")},
    };
    for (const auto& [rtf, expected] : cases) {
        SCOPED_TRACE(rtf);
        QTextDocument doc;
        ASSERT_TRUE(Read(rtf, doc));
        EXPECT_EQ(Text(doc), expected);
    }
}

// What the writer writes reads back the same, however many times: trailing empty paragraphs and
// font names outside ASCII included.
TEST_F(RtfTest, RoundTripsKeepEmptyParagraphsAndFontNames)
{
    QTextDocument doc;
    ASSERT_TRUE(Read("{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset128 "
                     "\\u-27039?\\u26126?;}}\\f0 a\\par\\f1 b\\par\\par\\par}",
                     doc));
    const QString text = Text(doc);
    ASSERT_EQ(text, QStringLiteral("a\rb\r\r"));
    QByteArray rtf = RtfWriter::Write(doc, 0, -1);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QTextDocument next;
        ASSERT_TRUE(Read(rtf.toStdString(), next)) << rtf.toStdString();
        EXPECT_EQ(Text(next), text) << rtf.toStdString();
        QTextCursor c(&next);
        // Position 3 lies behind "b": "a", its paragraph mark and "b" are the three characters
        // before it.
        c.setPosition(3);
        EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0),
                  QString::fromUtf8("\u9661\u660E"));
        // Each round starts from the copy just read, so a small loss that builds up would show by
        // the third.
        rtf = RtfWriter::Write(next, 0, -1);
    }
}

TEST_F(RtfTest, FinalParagraphMarkIsMergedOnlyWhenAsked)
{
    QTextDocument whole;
    ASSERT_TRUE(Read("{\\rtf1 a\\par b\\par}", whole, true));
    EXPECT_EQ(Text(whole), QStringLiteral("a\rb"));
    QTextDocument part;
    ASSERT_TRUE(Read("{\\rtf1 a\\par b\\par}", part, false));
    EXPECT_EQ(Text(part), QStringLiteral("a\rb\r"));
}

TEST_F(RtfTest, DamagedInputIsRefusedOrReadWithoutHarm)
{
    // The groups are balanced, so the refusal comes from their depth alone.
    const std::string deep = "{\\rtf1 " + std::string(5000, '{') + std::string(5000, '}') + "}";
    // Refused are text without the RTF header, groups left open, a \bin length past the end and
    // excessive nesting. Numbers out of range, broken pictures and text behind the last brace are
    // read past. The 50000 backslashes pair up into 25000 escaped ones, so the closing brace still
    // counts as one.
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {"plain text", false},
        {"{\\rtf1 unclosed", false},
        {"{\\rtf1 {\\b unclosed group}", false},
        {deep, false},
        {"{\\rtf1 closed}}}} trailing", true},
        {"{\\rtf1\\fs99999999999999999999 huge\\li-99999999999999 x}", true},
        {"{\\rtf1\\u99999999999999? \\u-99999999999? x}", true},
        {"{\\rtf1\\bin999999999 }", false},
        {"{\\rtf1 {\\pict\\pngblip 89504e470d0a1a0a0000}x}", true},
        {"{\\rtf1 {\\pict\\dibitmap0 28000000ffffffff}x}", true},
        {"{\\rtf1 {\\pict\\jpegblip\\bin4 abcd}x}", true},
        {"{\\rtf1 \\'zz\\'4", false},
        {"{\\rtf1 \\", false},
        {"{\\rtf1 {\\fonttbl{\\f0 no semicolon}{\\f99999999999\\fcharset-5 "
         "x;}}{\\colortbl\\red999;}"
         "\\f0\\cf5\\highlight-3 text}",
         true},
        {"{\\rtf1\\" + std::string(100000, 'a') + " x}", true},
        {"{\\rtf1 " + std::string(50000, '\\') + "}", true},
    };
    for (const auto& [rtf, ok] : cases) {
        SCOPED_TRACE(rtf.substr(0, 60));
        QTextDocument doc;
        RtfReader reader;
        EXPECT_EQ(reader.Read(QByteArray::fromStdString(rtf), doc, {}), ok);
        // An error text and a false result go together: the message is empty exactly when Read
        // succeeded.
        EXPECT_EQ(reader.GetError().isEmpty(), ok);
    }
}

TEST_F(RtfTest, ReadsPicturesAsImagesOfTheDocument)
{
    QImage png(4, 3, QImage::Format_ARGB32);
    png.fill(QColor(255, 0, 0));
    QImage jpeg(8, 8, QImage::Format_RGB32);
    jpeg.fill(QColor(0, 0, 255));
    // A 2 x 1 DIB, 24 bits, bottom-up: green then white, rows padded to 4 bytes.
    const std::string dib = "2800000002000000010000000100180000000000080000000000000000000000"
                            "000000000000000000ff00ffffff0000";
    // The goal sizes are in twips, 15 to a pixel at 96 dpi, so 600 by 300 gives 40 by 20 whatever
    // the 4 by 3 image says. Without them the picture keeps its own size. In the last case
    // \nonshppict is skipped, so one picture character appears and not two.
    const struct
    {
        std::string rtf;
        QSize size;
        QColor pixel;
    } cases[] = {
        {"{\\rtf1 a{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal300 " + Hex(png, "PNG")
             + "}b}",
         QSize(40, 20), QColor(255, 0, 0)},
        {"{\\rtf1 a{\\pict\\jpegblip " + Hex(jpeg, "JPG") + "}b}", QSize(8, 8), QColor(0, 0, 255)},
        {"{\\rtf1 a{\\*\\shppict{\\pict\\dibitmap0 " + dib
             + "}}{\\nonshppict{\\pict\\wmetafile8 "
               "0100}}b}",
         QSize(2, 1), QColor(0, 255, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf.substr(0, 40));
        QTextDocument doc;
        ASSERT_TRUE(Read(c.rtf, doc));
        EXPECT_EQ(Text(doc), QStringLiteral("a\uFFFCb"));
        const QImage image = ImageAt(doc, 1);
        ASSERT_FALSE(image.isNull());
        const QColor pixel = image.pixelColor(0, 0);
        // JPEG does not keep colours exactly, so the comparison allows a difference of 8.
        EXPECT_NEAR(pixel.red(), c.pixel.red(), 8);
        EXPECT_NEAR(pixel.green(), c.pixel.green(), 8);
        EXPECT_NEAR(pixel.blue(), c.pixel.blue(), 8);
        QTextCursor cursor(&doc);
        cursor.setPosition(2);
        const QTextImageFormat f = cursor.charFormat().toImageFormat();
        EXPECT_EQ(QSize(qRound(f.width()), qRound(f.height())), c.size);
    }
}

/// What a document's characters and paragraphs look like to the control.
std::string Describe(const QTextDocument& doc)
{
    std::string out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        PARAFORMAT2 pf{};
        pf.cbSize = sizeof pf;
        platform::richtext::ToParaFormat(b, pf);
        out += "[para a" + std::to_string(pf.wAlignment) + " s" + std::to_string(pf.dxStartIndent)
               + " o" + std::to_string(pf.dxOffset) + " r" + std::to_string(pf.dxRightIndent) + " n"
               + std::to_string(pf.wNumbering) + " b" + std::to_string(pf.dySpaceBefore) + " l"
               + std::to_string(pf.bLineSpacingRule) + "/" + std::to_string(pf.dyLineSpacing) + " t"
               + std::to_string(pf.cTabCount) + "]";
        // itemText holds the number as counted, so a paragraph that slips into another list shows
        // up here even if the style is the same.
        if (const QTextList* list = b.textList())
            out += "[list " + std::to_string(list->format().style()) + " level "
                   + std::to_string(list->format().indent()) + " " + list->itemText(b).toStdString()
                   + "]";
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            CHARFORMAT2A cf{};
            cf.cbSize = sizeof cf;
            platform::richtext::ToCharFormat(
                platform::richtext::EffectiveFormat(doc, f.charFormat()), cf);
            // CFE_AUTOBACKCOLOR is masked off, so a difference in that flag alone is ignored; the
            // back colour itself is still compared.
            out += "<" + std::string(cf.szFaceName) + " " + std::to_string(cf.yHeight) + " e"
                   + std::to_string(cf.dwEffects & ~CFE_AUTOBACKCOLOR) + " c"
                   + std::to_string(cf.crTextColor) + " k" + std::to_string(cf.crBackColor) + ">"
                   + f.text().toStdString();
            if (f.charFormat().isImageFormat()) {
                // Size and first pixel stand for the picture. Its resource name is left out, as
                // the two documents may name it differently.
                const QImage image = doc.resource(QTextDocument::ImageResource,
                                                  QUrl(f.charFormat().toImageFormat().name()))
                                         .value<QImage>();
                out += "{img " + std::to_string(image.width()) + "x"
                       + std::to_string(image.height()) + " " + std::to_string(image.pixel(0, 0))
                       + "}";
            }
        }
    }
    return out;
}

// Numbered paragraphs: "1.", a nested "a)", "2." in the first list again, "I" on its own.
const char kNumbered[] =
    "{\\rtf1\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}one\\par"
    "\\pard\\ilvl1{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxta )}}sub\\par"
    "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}two\\par"
    "\\pard{\\*\\pn\\pnlvlbody\\pnucrm}three\\par"
    "\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}dot\\par\\pard plain}";

TEST_F(RtfTest, NumberedParagraphsBecomeNumberedLists)
{
    QTextDocument doc;
    ASSERT_TRUE(Read(kNumbered, doc));
    ASSERT_EQ(doc.blockCount(), 6);
    std::vector<std::string> items;
    // A numbered item is listed by its number, a bullet as "disc" and a plain paragraph as "-".
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        items.push_back(!b.textList() ? "-"
                        : b.textList()->format().style() == QTextListFormat::ListDisc
                            ? "disc"
                            : b.textList()->itemText(b).toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"1.", "a)", "2.", "I", "disc", "-"}));
    EXPECT_EQ(Text(doc), QStringLiteral("one\rsub\rtwo\rthree\rdot\rplain"));
    const QTextBlock one = doc.begin();
    // The nested "sub" between them does not end the list: "one" and "two" share it, which is why
    // "two" gets 2. \ilvl1 becomes an indent of 2, as Qt counts from 1.
    EXPECT_EQ(one.textList(), one.next().next().textList());
    EXPECT_EQ(one.next().textList()->format().indent(), 2);
    // Only the control's own bullets are its bullets.
    EXPECT_EQ(ParaOf(doc, 0).wNumbering, 0);
    EXPECT_EQ(ParaOf(doc, 4).wNumbering, PFN_BULLET);
}

TEST_F(RtfTest, WrittenRtfReadsBackToTheSameDocument)
{
    QImage png(3, 2, QImage::Format_ARGB32);
    png.fill(QColor(10, 200, 30));
    const std::string cases[] = {
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\\f0\\fs24 a {\\b b}{\\i i}{\\ul "
        "u}{\\strike s}{\\f1\\fs21 half}{\\super up}{\\sub dn}}",
        "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;\\red250\\green251\\blue252;}\\cf1 "
        "fore\\highlight2 back\\cf0\\highlight0 auto}",
        "{\\rtf1\\pard\\qr "
        "right\\par\\pard\\qj\\li1440\\ri720\\fi-720\\sb100\\sa200\\sl-300\\slmult0"
        " just\\par\\pard\\sl360\\slmult1\\tx720\\tx1440 half\\tab two\\par\\pard last}",
        "{\\rtf1 \\u1087\\u1088\\u1080 \\u8364? {\\{braces\\}} back\\\\slash\\line next}",
        "{\\rtf1{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}first\\par{\\*\\pn\\pnlvlblt}"
        "second\\par\\pard plain}",
        kNumbered,
        "{\\rtf1 x{\\pict\\pngblip\\picwgoal90\\pichgoal60 " + Hex(png, "PNG") + "}y}",
    };
    // The first reading is the reference, so these cases check that writer and reader agree, not
    // that the reading is right; the tests above do that.
    for (const std::string& rtf : cases) {
        SCOPED_TRACE(rtf.substr(0, 60));
        QTextDocument first;
        ASSERT_TRUE(Read(rtf, first));
        const QByteArray written = RtfWriter::Write(first, 0, -1);
        QTextDocument second;
        ASSERT_TRUE(Read(written.toStdString(), second)) << written.toStdString();
        EXPECT_EQ(Describe(second), Describe(first)) << written.toStdString();
    }
}

/// The document's blocks as "text;" and its tables as "[cells|of a row/next row]", nested
/// tables inside their cells.
std::string RtfTestLayout(QTextFrame::iterator it)
{
    std::string out;
    for (; !it.atEnd(); ++it) {
        // currentFrame is set when the iterator stands on a child frame and null on a paragraph. A
        // table is entered cell by cell, and the recursion handles tables inside it.
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            out += '[';
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->columns(); ++c) {
                    // No separator before the first cell, "/" at the start of a later row, "|"
                    // between cells of a row.
                    if (r > 0 || c > 0)
                        out += c == 0 ? '/' : '|';
                    out += RtfTestLayout(table->cellAt(r, c).begin());
                }
            out += ']';
        } else if (it.currentBlock().isValid()) {
            out += it.currentBlock().text().toStdString() + ';';
        }
    }
    return out;
}

TEST_F(RtfTest, TablesAreReadWithTheirCellsAndNestedTablesAndWrittenBack)
{
    // Qt keeps a paragraph before and after a table, so a table at the start of the text gives a
    // leading ";". In the third case the first row is filled up to three cells, hence its empty
    // last one.
    const std::pair<const char*, const char*> cases[] = {
        // Cells after a row's definition need no \intbl.
        {"{\\rtf1 \\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row after}", ";[a;|b;]after;"},
        {"{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl a1\\par a2\\cell "
         "b\\cell\\row\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row\\pard after}",
         "before;[a1;a2;|b;/c;|d;]after;"},
        // An empty cell, and a row with more cells than the first.
        {"{\\rtf1\\pard\\intbl\\cell b\\cell\\row\\pard\\intbl c\\cell d\\cell e\\cell\\row}",
         ";[;|b;|;/c;|d;|e;];"},
        // A table nested in a cell, its row's properties after its cells; the text for
        // readers without nested tables is skipped.
        {"{\\rtf1\\pard\\intbl x\\par\\pard\\intbl\\itap2 n1\\nestcell n2\\nestcell{\\*"
         "\\nesttableprops\\trowd\\cellx500\\cellx1000\\nestrow}{\\nonesttables n1 n2\\par}"
         "\\pard\\intbl y\\cell z\\cell\\row\\pard after}",
         ";[x;[n1;|n2;]y;|z;]after;"},
    };
    for (const auto& [rtf, layout] : cases) {
        SCOPED_TRACE(rtf);
        QTextDocument doc;
        ASSERT_TRUE(Read(rtf, doc));
        EXPECT_EQ(RtfTestLayout(doc.rootFrame()->begin()), layout);
        const QByteArray written = RtfWriter::Write(doc, 0, -1);
        QTextDocument again;
        ASSERT_TRUE(Read(written.toStdString(), again)) << written.toStdString();
        EXPECT_EQ(RtfTestLayout(again.rootFrame()->begin()), layout) << written.toStdString();
    }
}

TEST_F(RtfTest, WritesOnlyTheRangeAsked)
{
    QTextDocument doc;
    ASSERT_TRUE(Read("{\\rtf1 one {\\b two}\\par three}", doc));
    QTextDocument part;
    // In "one two", paragraph mark, "three" the range from 4 up to but not including 10 is "two",
    // the mark and "th". Merging is off so that the end of the part stays as written.
    ASSERT_TRUE(Read(RtfWriter::Write(doc, 4, 10).toStdString(), part, false));
    EXPECT_EQ(Text(part), QStringLiteral("two\rth"));
    EXPECT_TRUE(CharAt(part, 0).dwEffects & CFE_BOLD);
    EXPECT_FALSE(CharAt(part, 4).dwEffects & CFE_BOLD);
}

} // namespace
