/*
 * Parses RTF into a QTextDocument in one pass over the bytes. Run splits the input into groups,
 * control words and characters; a stack of Group copies holds the formatting in force and where
 * characters go. Body text gathers as code-page bytes in m_bytes, is decoded into m_text as a run
 * of one format, and enters the document at m_cursor in FlushText. Paragraph breaks and moves to a
 * next table cell or row are held back until more content needs them, so helpers that insert must
 * first flush text, then settle the table position, then call StartContent. Read wraps this with
 * undo switched off.
 */
#include "RtfReader.h"

#include "RichFormat.h"

#include <QBuffer>
#include <QImage>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <platform/Text.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// Each open group holds a full copy of the character and paragraph state, so this bounds the
// memory that a run of opening braces can take.
constexpr int kMaxDepth = 1000;
// The letters of a longer control word are still consumed but only the first 32 are kept; the cut
// word matches none of the names handled here, so it is treated as unknown.
constexpr int kMaxKeyword = 32;
constexpr int kDefaultHalfPoints = 24; // RTF's default size, 12 points
// Caps the depth that \itap can ask for, since EnterTables creates one real nested table for each
// level.
constexpr int kMaxTableDepth = 32;

/// A table being read: the cell that text goes to, and whether that cell or its row has ended
/// (the next content then starts the following cell or row).
struct TableLevel
{
    QTextTable* table = nullptr;
    int row = 0;
    int column = 0;
    bool cellEnded = false;
    bool rowEnded = false;
};

// Where the characters of a group go. A nested group inherits the value from the one around it, so
// a skipped destination stays skipped for everything inside it until its closing brace brings back
// the outer group.
enum class Dest {
    Text,
    Skip,
    FontTable,
    ColorTable,
    Pict,
    Object,
    Pn,
    PnBefore,
    PnAfter,
    FieldInst
};

// Character formatting as the control words set it, not yet resolved against the font and colour
// tables. Format does that when a run is inserted.
struct CharState
{
    // A key into m_fonts; -1 means that no \f was seen and the font named by \deff applies.
    int font = -1;
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // An index into m_colors, like back below. Index 0 and indexes beyond the table set no colour,
    // so the document's default shows.
    int color = 0;
    int back = 0;
    int vert = 0; // 1 superscript, 2 subscript
    bool hidden = false;
    // A hyperlink field's result: the address, the field's data as written and its tip.
    QString link;
    // Kept beside the bare address so that the field's further switches are not lost; Format
    // stores it as kLinkData.
    QString linkData;
    QString linkTip;

    // Decides whether new text can join the pending run in m_text. Being defaulted, it takes in
    // any field added to the struct, so a new attribute splits runs without further work.
    bool operator==(const CharState&) const = default;
};

// Paragraph formatting gathered from control words, with lengths in twips. It reaches the document
// only when ApplyBlock runs at the end of a paragraph or cell, so the values in force at \par
// count, not those at the paragraph's first character.
struct ParaState
{
    int align = PFA_LEFT;
    int li = 0;
    int ri = 0;
    int fi = 0;
    int sb = 0;
    int sa = 0;
    // Line spacing: 0 leaves it to Qt. With slMult it is in 240ths of a line; otherwise a negative
    // value is an exact height and a positive one a minimum.
    int sl = 0;
    bool slMult = false;
    bool bullet = false;
    // Paragraph numbering (\pnlvlbody): a numbered list style, 0 for none.
    int numbering = 0;
    int level = 0; // \ilvl
    QString numberPrefix;
    QString numberSuffix;
    QList<int> tabs;
    bool inTable = false; // \intbl
    int tableDepth = 0;   // \itap: the depth of nested tables, 0 when not given
    int outline = -1;     // \outlinelevel, -1 when not given
};

// One brace level. An opening brace pushes a copy of the current level and a closing brace drops
// it, which is how formatting reverts at the end of a group.
struct Group
{
    CharState chr;
    ParaState para;
    Dest dest = Dest::Text;
    int uc = 1;
    // True only for the group in which \pict itself appeared. Groups opened inside it have this
    // cleared, so the picture is finished once, when its own group closes.
    bool pictOwner = false;
};

struct FontEntry
{
    QString name;
    int charset = -1; // none given
    int codePage = 0; // \cpg, 0 when none given
};

// The picture being read. \pict inside another destination is skipped, so pictures do not nest and
// a single instance in the parser is enough.
struct Pict
{
    enum class Kind { None, Png, Jpeg, Dib, Unsupported };
    Kind kind = Kind::None;
    QByteArray data;
    // The first digit of a hex pair waiting for its second, or -1. It lives here rather than in a
    // local because a pair may be split by a line break or another character.
    int nibble = -1;
    int picw = 0;
    int pich = 0;
    // The wanted size in twips; 0 means not given, and the image's own pixel size is used instead.
    int goalw = 0;
    int goalh = 0;
    // Percentages applied on top of the size, so 100 leaves it as it is.
    int scalex = 100;
    int scaley = 100;
};

// The value of one hex digit in either case, or -1 for any other character, which callers use to
// detect malformed or separating characters.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// ASCII letters only and independent of the locale, as RTF's control words are made of these.
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/// The code page of a font's text: its own \cpg, else its charset's; a font without either, or
/// with the default charset, follows the document's \ansicpg.
int CodePageOfFont(int charset, int cpg, int ansiCodePage)
{
    if (cpg > 0)
        return cpg;
    switch (charset) {
    case 0:
        return 1252; // ANSI_CHARSET is Windows-1252 whatever the document's code page
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 79:
        return 10003;
    case 80:
        return 10008;
    case 81:
        return 10002;
    case 83:
        return 10005;
    case 84:
        return 10004;
    case 85:
        return 10006;
    case 86:
        return 10081;
    case 87:
        return 10021;
    case 88:
        return 10029;
    case 89:
        return 10007;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return ansiCodePage;
    }
}

// Turns 8-bit text into Unicode. Callers must pass whole characters: in a double-byte code page a
// lead byte decoded apart from its trail byte is lost, which is why Byte collects them first.
QString Decode(const QByteArray& bytes, int codePage)
{
    if (codePage == 65001)
        return QString::fromUtf8(bytes);
    // Windows-1252 and code pages of zero or less go straight to the fallback at the end. The rest
    // are mapped to a codec name, with several Mac code pages sharing the name of a related
    // encoding.
    if (codePage != 1252 && codePage > 0) {
        QByteArray name;
        switch (codePage) {
        case 932:
        case 10001:
            name = "Shift_JIS";
            break;
        case 10000:
            name = "macintosh";
            break;
        case 10002:
            name = "Big5";
            break;
        case 10003:
            name = "EUC-KR";
            break;
        case 10006:
            name = "x-mac-greek";
            break;
        case 10007:
            name = "x-mac-cyrillic";
            break;
        case 10008:
            name = "GB2312";
            break;
        case 10029:
            name = "x-mac-centraleurroman";
            break;
        case 10081:
            name = "x-mac-turkish";
            break;
        case 437:
            name = "IBM437";
            break;
        case 936:
            name = "GBK";
            break;
        case 949:
            name = "EUC-KR";
            break;
        case 950:
            name = "Big5";
            break;
        default:
            name = "windows-" + QByteArray::number(codePage);
            break;
        }
        // Which names are known depends on the Qt build; without a codec the decoder is invalid
        // and control falls through to Windows-1252, so text is kept even if some letters differ.
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    // Unknown code pages read as Windows-1252, as the layer reads other 8-bit text.
    return QString::fromStdU16String(
        Utf16FromCp1252(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
}

/// A packed DIB (header, colours, bits) as a BMP file Qt can read.
QImage DibToImage(const QByteArray& dib)
{
    // Guarantees that the first u32 read below stays inside the data.
    if (dib.size() < 16)
        return {};
    // Reads a little-endian value. The cast through unsigned char matters: where char is signed, a
    // byte such as 0x80 would otherwise be sign-extended and set all the higher bits.
    auto u32 = [&](int at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(dib[at]))
               | static_cast<uint32_t>(static_cast<unsigned char>(dib[at + 1])) << 8
               | static_cast<uint32_t>(static_cast<unsigned char>(dib[at + 2])) << 16
               | static_cast<uint32_t>(static_cast<unsigned char>(dib[at + 3])) << 24;
    };
    const uint32_t headerSize = u32(0);
    if (headerSize < 12 || headerSize > static_cast<uint32_t>(dib.size()))
        return {};
    uint32_t colors = 0;
    uint32_t masks = 0;
    // The bit count, compression and colour count lie at offsets 14, 16 and 32 of a 40-byte or
    // longer header; testing both sizes keeps these reads in range. Shorter headers leave the
    // counts at zero.
    if (headerSize >= 40 && dib.size() >= 40) {
        const auto bitCount = static_cast<uint32_t>(static_cast<unsigned char>(dib[14]))
                              | static_cast<uint32_t>(static_cast<unsigned char>(dib[15])) << 8;
        const uint32_t compression = u32(16);
        colors = u32(32);
        // A colour count of 0 stands for a full palette at 8 bits or fewer, so 8 bits give 1 << 8
        // = 256 entries. At greater depths it means that there is no palette.
        if (colors == 0 && bitCount <= 8)
            colors = 1u << bitCount;
        if (colors > 256)
            return {};
        // Compression 3 is BI_BITFIELDS: after a plain 40-byte header come three 4-byte colour
        // masks, 12 bytes that lie before the palette and pixels. Longer headers contain the masks
        // themselves.
        if (compression == 3 && headerSize == 40)
            masks = 12;
    }
    // The position of the pixels in the finished file. An 8-bit DIB with a 40-byte header and full
    // palette gives 14 + 40 + 0 + 256 * 4 = 1078. The sum is done in 64 bits so that a huge header
    // size cannot wrap before the check below.
    const uint64_t offset = 14 + uint64_t{headerSize} + masks + uint64_t{colors} * 4;
    const uint64_t size = 14 + static_cast<uint64_t>(dib.size());
    if (offset > size || size > 0x7FFFFFFF)
        return {};
    // The 14-byte BMP file header: the signature, the file size, four reserved bytes and the pixel
    // offset, each number little-endian. The DIB follows unchanged.
    QByteArray file("BM");
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put32(static_cast<uint32_t>(size));
    put32(0);
    put32(static_cast<uint32_t>(offset));
    file.append(dib);
    return QImage::fromData(file, "BMP");
}

// Holds all state of one read and is used for a single Run. It keeps a reference to the input,
// which must outlive it, and writes to the document through one cursor.
class Parser
{
public:
    Parser(const QByteArray& in, QTextDocument& doc, const RtfReader::Options& options)
        : m_in(in)
        , m_doc(doc)
        , m_options(options)
        , m_cursor(&doc)
    {}

    bool Run(QString& error);

private:
    // Must not be called while the stack is empty, that is, before the document's opening brace
    // has been read.
    Group& Top() { return m_stack.back(); }
    bool Fail(QString& error, const char* why)
    {
        error = QString::fromLatin1(why);
        return false;
    }

    void Keyword(std::string_view word, bool hasParam, int param);
    bool Destination(std::string_view word);
    void Char(char c);
    void Byte(unsigned char b);
    void AppendText(const QString& text);
    void FlushBytes();
    void FlushText();
    void StartContent();
    void EndParagraph();
    /// The depth of tables the current paragraph lies in.
    int TableDepth() const;
    /// Leaves the tables deeper than `depth`; the cursor goes after the last one left.
    void LeaveTables(int depth);
    /// Puts the cursor where content of a paragraph `depth` tables deep goes: tables are left
    /// or started, and an ended cell or row moves on to the next one.
    void EnterTables(int depth);
    void EndTableCell(bool nested);
    void EndTableRow(bool nested);
    void ApplyBlock();
    void FinishPict();
    void CommitFont();
    /// The paragraph that a \pn group (or a text group inside it) numbers.
    ParaState& NumberedParagraph();
    void JoinNumberedList(const ParaState& p);
    QTextCharFormat Format(const CharState& s) const;
    int CodePage() const;

    const QByteArray& m_in;
    QTextDocument& m_doc;
    RtfReader::Options m_options;
    QTextCursor m_cursor;
    std::vector<Group> m_stack;
    // Set by \* and consumed by the next control word: if that word is not a known destination,
    // its whole group is skipped. Braces clear it too.
    bool m_star = false;
    int m_skip = 0; // fallback characters of the last \uN still to drop

    int m_ansiCodePage = 1252;
    int m_defaultFont = 0;
    std::map<int, FontEntry> m_fonts;
    int m_fontNumber = 0;
    int m_fontCharset = -1;
    int m_fontCodePage = 0;
    QString m_fontNameText; // the name's characters decoded so far
    QByteArray m_fieldInst; // the instruction of the field being read
    QByteArray m_fontName;
    // Indexed by \cf, \cb and \highlight in the order of the table's entries.
    std::vector<QColor> m_colors; // an invalid colour: the automatic one
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    // Tells an entry that is just a semicolon, the automatic colour, from one that spells out
    // black.
    bool m_hasComponent = false;
    Pict m_pict;

    QByteArray m_bytes; // code-page bytes not yet decoded
    // The code page of all the bytes in m_bytes; Byte flushes before it changes.
    int m_bytesCodePage = 1252;
    QString m_text; // decoded text not yet in the document, in m_textState's format
    CharState m_textState;
    // A paragraph has ended but its break is not in the document yet. StartContent inserts it when
    // something follows, which lets the end of the input or a table drop a surplus empty
    // paragraph.
    bool m_pendingPar = false;
    bool m_blockHasContent = false;
    std::vector<TableLevel> m_tables; // outermost first
    bool m_rowDefined = false;        // a \trowd of the outermost table until its \row
};

// The main loop. It returns false with a message when the input does not start as RTF, nests too
// deeply or ends before the document group closes; what was inserted up to then stays in the
// document. Anything after the closing brace of the document group is ignored.
bool Parser::Run(QString& error)
{
    const qsizetype n = m_in.size();
    qsizetype pos = 0;
    while (pos < n
           && (m_in[pos] == ' ' || m_in[pos] == '\r' || m_in[pos] == '\n' || m_in[pos] == '\t'))
        ++pos;
    if (!m_in.mid(pos, 5).startsWith("{\\rtf"))
        return Fail(error, "not RTF");
    bool closed = false;
    while (pos < n && !closed) {
        const char c = m_in[pos++];
        switch (c) {
        case '{':
            // Pending bytes belong to the group as it was, and FlushBytes takes the format from
            // the top of the stack, so this must come before the push. The closing brace does the
            // same before its pop.
            FlushBytes();
            m_skip = 0;
            if (static_cast<int>(m_stack.size()) >= kMaxDepth)
                return Fail(error, "groups nested too deeply");
            m_stack.push_back(m_stack.empty() ? Group{} : Top());
            Top().pictOwner = false;
            m_star = false;
            break;
        case '}': {
            FlushBytes();
            m_skip = 0;
            m_star = false;
            if (m_stack.empty())
                return Fail(error, "unbalanced groups");
            const Group popped = m_stack.back();
            // Covers a font entry whose name was not ended by a semicolon. After a semicolon both
            // name buffers are empty and there is nothing to commit.
            if (popped.dest == Dest::FontTable
                && !(m_fontName.isEmpty() && m_fontNameText.isEmpty()))
                CommitFont();
            // The document group stays: its state ends the last paragraph.
            if (m_stack.size() == 1) {
                closed = true;
                break;
            }
            m_stack.pop_back();
            // Runs after the pop, so FinishPict sees the state of the group around the picture,
            // which is where the picture is inserted.
            if (popped.pictOwner)
                FinishPict();
            break;
        }
        case '\\': {
            if (pos >= n)
                break;
            if (m_stack.empty())
                return Fail(error, "text outside the document group");
            const char d = m_in[pos];
            if (IsLetter(d)) {
                char word[kMaxKeyword + 1];
                int length = 0;
                while (pos < n && IsLetter(m_in[pos])) {
                    if (length < kMaxKeyword)
                        word[length++] = m_in[pos];
                    ++pos;
                }
                bool negative = false;
                // A minus belongs to the word only if a digit follows: \li-720 gives -720, while
                // in \b-x the minus is text.
                if (pos < n && m_in[pos] == '-' && pos + 1 < n && m_in[pos + 1] >= '0'
                    && m_in[pos + 1] <= '9') {
                    negative = true;
                    ++pos;
                }
                bool hasParam = false;
                int64_t value = 0;
                while (pos < n && m_in[pos] >= '0' && m_in[pos] <= '9') {
                    hasParam = true;
                    // Huge numbers saturate instead of overflowing.
                    value = std::min<int64_t>(value * 10 + (m_in[pos] - '0'), INT32_MAX);
                    ++pos;
                }
                // One space after a control word is its delimiter and not text; a second space
                // would be.
                if (pos < n && m_in[pos] == ' ')
                    ++pos;
                const int param = static_cast<int>(negative ? -value : value);
                const std::string_view keyword(word, static_cast<size_t>(length));
                // The bytes after \bin are raw and may contain braces or backslashes, so they are
                // jumped over in any destination and before the fallback count is looked at. The
                // clamp keeps a negative or overlong count within the input.
                if (keyword == "bin") {
                    FlushBytes();
                    const qsizetype count = std::clamp<qsizetype>(param, 0, n - pos);
                    if (Top().dest == Dest::Pict)
                        m_pict.data.append(m_in.mid(pos, count));
                    pos += count;
                    break;
                }
                // A whole control word, with its parameter, counts as one fallback character.
                if (m_skip > 0) {
                    --m_skip;
                    break;
                }
                Keyword(keyword, hasParam, param);
                break;
            }
            ++pos;
            // A byte in hex: \'e9 gives 14 * 16 + 9 = 233. If either digit is malformed only the
            // backslash and quote are consumed, and what follows is read as ordinary input.
            if (d == '\'') {
                const int hi = pos < n ? HexValue(m_in[pos]) : -1;
                const int lo = pos + 1 < n ? HexValue(m_in[pos + 1]) : -1;
                if (hi < 0 || lo < 0)
                    break;
                pos += 2;
                if (m_skip > 0) {
                    --m_skip;
                    break;
                }
                Byte(static_cast<unsigned char>(hi * 16 + lo));
                break;
            }
            if (m_skip > 0) {
                --m_skip;
                break;
            }
            switch (d) {
            case '*':
                m_star = true;
                break;
            case '\\':
            case '{':
            case '}':
                Char(d);
                break;
            case '~':
                AppendText(QString(QChar(0x00A0)));
                break;
            case '_':
                AppendText(QString(QChar(0x2011)));
                break;
            // A backslash before a line break means \par. In a CR LF pair the CR is taken here and
            // the LF is then ignored as a bare line break, so one paragraph ends and not two.
            case '\r':
            case '\n':
                Keyword("par", false, 0);
                break;
            default:
                break;
            }
            break;
        }
        // Bare line breaks in the source are layout of the file and not text; they also leave the
        // fallback count alone.
        case '\r':
        case '\n':
            break;
        default:
            if (m_stack.empty())
                return Fail(error, "text outside the document group");
            if (m_skip > 0) {
                --m_skip;
                break;
            }
            Char(c);
            break;
        }
    }
    if (!closed)
        return Fail(error, "unbalanced groups");
    FlushText();
    LeaveTables(0);
    // The input ended with \par. Without mergeFinalParagraph, "a\par" gives "a" and an empty
    // paragraph after it; with it, the break is dropped and "a" stays the last paragraph.
    if (m_pendingPar) {
        if (!m_options.mergeFinalParagraph) {
            StartContent();
            ApplyBlock();
        }
    } else {
        // The last paragraph had no \par of its own, so it takes the paragraph state of the
        // document group, which was left on the stack for this.
        ApplyBlock();
    }
    return true;
}

// The code page of text in the current font. A font number missing from the table falls back to
// the document's code page.
int Parser::CodePage() const
{
    const auto it = m_fonts.find(m_stack.empty()               ? m_defaultFont
                                 : m_stack.back().chr.font < 0 ? m_defaultFont
                                                               : m_stack.back().chr.font);
    return it == m_fonts.end()
               ? m_ansiCodePage
               : CodePageOfFont(it->second.charset, it->second.codePage, m_ansiCodePage);
}

// Takes an ordinary or escaped character and routes it by the current destination. Skipped
// destinations and the plain \pn group drop it.
void Parser::Char(char c)
{
    switch (Top().dest) {
    case Dest::Text:
        Byte(static_cast<unsigned char>(c));
        break;
    case Dest::FontTable:
        if (c == ';')
            CommitFont();
        else
            m_fontName.append(c);
        break;
    case Dest::ColorTable:
        // A semicolon closes an entry. In "\colortbl;\red255\green0\blue0;" the first semicolon
        // stores an invalid colour at index 0 and the second stores red at index 1, so \cf1 is
        // red. The components are reset so that the next entry does not inherit them.
        if (c == ';') {
            m_colors.push_back(m_hasComponent ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_hasComponent = false;
        }
        break;
    case Dest::PnBefore:
    case Dest::PnAfter: {
        // The text goes to the paragraph outside the \pn group, as the group's own copy of the
        // state is dropped at its closing brace. The length is capped because it is repeated
        // before or after each number.
        QString& text = Top().dest == Dest::PnBefore ? NumberedParagraph().numberPrefix
                                                     : NumberedParagraph().numberSuffix;
        if (text.size() < 32)
            text += QChar::fromLatin1(c);
        break;
    }
    case Dest::FieldInst:
        if (m_fieldInst.size() < 4096)
            m_fieldInst.append(c);
        break;
    case Dest::Pict: {
        // Characters that are not hex digits, such as spaces, are passed over without disturbing a
        // half-read pair. "4F" appends 4 * 16 + 15 = 79.
        const int v = HexValue(c);
        if (v < 0)
            break;
        if (m_pict.nibble < 0) {
            m_pict.nibble = v;
        } else {
            m_pict.data.append(static_cast<char>(m_pict.nibble * 16 + v));
            m_pict.nibble = -1;
        }
        break;
    }
    default:
        break;
    }
}

// Collects bytes so that Decode sees a double-byte character whole, even when its halves come as
// two hex escapes or as an escape and a plain character. A font with another code page closes the
// batch first.
void Parser::Byte(unsigned char b)
{
    if (Top().dest == Dest::FontTable) {
        m_fontName.append(static_cast<char>(b));
        return;
    }
    if (Top().dest != Dest::Text)
        return;
    const int cp = CodePage();
    if (!m_bytes.isEmpty() && cp != m_bytesCodePage)
        FlushBytes();
    m_bytesCodePage = cp;
    m_bytes.append(static_cast<char>(b));
}

void Parser::FlushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // The buffer is emptied before AppendText is called, because AppendText flushes any bytes
    // still waiting; otherwise the two would call each other without end.
    const QByteArray bytes = m_bytes;
    m_bytes.clear();
    AppendText(Decode(bytes, m_bytesCodePage));
}

// Adds decoded text to the pending run. A change of format flushes the old run first, so m_text
// holds text of one format, the one in m_textState. Hidden text and text outside the body are
// dropped here.
void Parser::AppendText(const QString& text)
{
    if (Top().dest != Dest::Text || text.isEmpty() || Top().chr.hidden)
        return;
    if (!m_bytes.isEmpty())
        FlushBytes();
    if (!m_text.isEmpty() && !(m_textState == Top().chr))
        FlushText();
    if (m_text.isEmpty())
        m_textState = Top().chr;
    // The run so far belongs to the old position, so it is written before EnterTables moves the
    // cursor. Comparing depths alone is not enough: after \cell the depth is unchanged, but the
    // next text belongs in the next cell.
    const int depth = TableDepth();
    if (depth != static_cast<int>(m_tables.size())
        || (!m_tables.empty() && (m_tables.back().cellEnded || m_tables.back().rowEnded))) {
        FlushText();
        EnterTables(depth);
        m_textState = Top().chr;
    }
    m_text += text;
}

// An explicit \itap wins; otherwise \intbl or an open \trowd means depth 1. So \itap2 gives 2
// whatever \intbl says, and a paragraph with none of these gives 0 and leaves the tables.
int Parser::TableDepth() const
{
    const ParaState& p = m_stack.back().para;
    const int depth = p.tableDepth > 0 ? p.tableDepth : (p.inTable || m_rowDefined ? 1 : 0);
    return std::min(depth, kMaxTableDepth);
}

void Parser::LeaveTables(int depth)
{
    while (static_cast<int>(m_tables.size()) > std::max(depth, 0)) {
        QTextTable* table = m_tables.back().table;
        m_tables.pop_back();
        // Steps from the end of the last cell into the block that Qt keeps after a table. That
        // block is already there, so a pending break is dropped instead of adding an empty
        // paragraph.
        m_cursor = table->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextCharacter);
        m_pendingPar = false;
        m_blockHasContent = false;
    }
}

void Parser::EnterTables(int depth)
{
    LeaveTables(depth);
    // Carries out the move that an ended cell or row has put off. Waiting for content means that
    // the last \cell of a row adds no column and the last \row of a table adds no row.
    auto moveOn = [this](TableLevel& t) {
        if (t.rowEnded) {
            t.table->appendRows(1);
            ++t.row;
            t.column = 0;
        } else if (t.cellEnded) {
            // Tables begin as 1 by 1 and widen as cells arrive: after the first \cell, more
            // content makes column 1, which is not below the count of 1, so a column is appended.
            // Later rows reuse the columns, and a shorter row leaves its last cells empty.
            if (++t.column >= t.table->columns())
                t.table->appendColumns(1);
        } else {
            return;
        }
        t.cellEnded = t.rowEnded = false;
        m_cursor = t.table->cellAt(t.row, t.column).firstCursorPosition();
        m_pendingPar = false;
        m_blockHasContent = false;
    };
    // Only the innermost table left open moves on, and it does so before deeper ones are created,
    // so that a nested table starts in the new cell and not in the ended one.
    if (!m_tables.empty())
        moveOn(m_tables.back());
    while (static_cast<int>(m_tables.size()) < depth) {
        // A table starts after the paragraph that ended before it.
        m_pendingPar = false;
        QTextTableFormat format;
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellSpacing(0);
        format.setCellPadding(2);
        QTextTable* table = m_cursor.insertTable(1, 1, format);
        m_tables.push_back(TableLevel{table});
        m_cursor = table->cellAt(0, 0).firstCursorPosition();
        m_blockHasContent = false;
    }
}

// Ends the cell at the cursor. \cell works on the outermost table, leaving any nested ones, and
// \nestcell on depth 2 or deeper. For an empty cell, EnterTables still moves on from the cell
// before, so "\cell\cell" gives two cells.
void Parser::EndTableCell(bool nested)
{
    FlushText();
    EnterTables(nested ? std::max(2, TableDepth()) : 1);
    // A \par just before \cell leaves a break pending; inserting it here keeps the empty last
    // paragraph inside the cell.
    StartContent();
    ApplyBlock();
    m_tables.back().cellEnded = true;
    m_pendingPar = false;
    m_blockHasContent = false;
}

// Marks the row as ended and leaves the new row to the next content. If no table of this depth is
// open, as for a row without cells, nothing is marked.
void Parser::EndTableRow(bool nested)
{
    FlushText();
    const int depth = nested ? std::max(2, TableDepth()) : 1;
    // From here on the depth falls to 0 unless a new \trowd, \intbl or \itap follows, and the next
    // content then leaves the table.
    if (!nested)
        m_rowDefined = false;
    LeaveTables(depth);
    if (static_cast<int>(m_tables.size()) < depth)
        return;
    TableLevel& t = m_tables.back();
    t.cellEnded = false;
    t.rowEnded = true;
}

// Inserts the paragraph break put off by EndParagraph. It must run before anything is inserted at
// the cursor, or the new content would join the paragraph that has ended.
void Parser::StartContent()
{
    if (m_pendingPar) {
        m_cursor.insertBlock();
        m_pendingPar = false;
    }
}

// Writes the pending run into the document. Bytes still undecoded are added first, so text keeps
// its order.
void Parser::FlushText()
{
    FlushBytes();
    if (m_text.isEmpty())
        return;
    StartContent();
    m_cursor.insertText(m_text, Format(m_textState));
    m_text.clear();
    m_blockHasContent = true;
}

// Builds Qt's format for a run. Colours and fonts are looked up at this point, and what cannot be
// resolved is left unset so that the document's default applies.
QTextCharFormat Parser::Format(const CharState& s) const
{
    QTextCharFormat f;
    const auto it = m_fonts.find(s.font < 0 ? m_defaultFont : s.font);
    if (it != m_fonts.end() && !it->second.name.isEmpty()) {
        f.setFontFamilies(QStringList{it->second.name});
        f.setProperty(richtext::kCharSet, std::max(0, it->second.charset));
    }
    // \fs counts half points, so the default of 24 gives 12 points.
    f.setFontPointSize(s.halfPoints / 2.0);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strike);
    if (s.color > 0 && s.color < static_cast<int>(m_colors.size()) && m_colors[s.color].isValid())
        f.setForeground(m_colors[s.color]);
    if (s.back > 0 && s.back < static_cast<int>(m_colors.size()) && m_colors[s.back].isValid())
        f.setBackground(m_colors[s.back]);
    if (!s.link.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(s.link);
        f.setProperty(richtext::kLinkData, s.linkData);
        if (!s.linkTip.isEmpty())
            f.setToolTip(s.linkTip);
    }
    if (s.vert == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (s.vert == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return f;
}

// Gives the cursor's block the paragraph state of the current group, then settles its list. It
// replaces the whole block format, so properties that the new block took over from the one before
// do not linger.
void Parser::ApplyBlock()
{
    const ParaState& p = Top().para;
    QTextBlockFormat bf;
    switch (p.align) {
    case PFA_RIGHT:
        // AlignAbsolute keeps left and right as written; without it Qt swaps them in right-to-left
        // paragraphs.
        bf.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        break;
    case PFA_CENTER:
        bf.setAlignment(Qt::AlignHCenter);
        break;
    case PFA_JUSTIFY:
        bf.setAlignment(Qt::AlignJustify);
        break;
    default:
        bf.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        break;
    }
    bf.setLeftMargin(richtext::TwipsToPixels(p.li));
    bf.setTextIndent(richtext::TwipsToPixels(p.fi));
    bf.setRightMargin(richtext::TwipsToPixels(p.ri));
    bf.setTopMargin(richtext::TwipsToPixels(p.sb));
    bf.setBottomMargin(richtext::TwipsToPixels(p.sa));
    if (p.sl != 0) {
        // In order: \sl360\slmult1 gives 360 * 100 / 240 = 150 percent, \sl-240 exactly 16 pixels,
        // and \sl240 at least 16 pixels.
        if (p.slMult)
            bf.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (p.sl < 0)
            bf.setLineHeight(richtext::TwipsToPixels(-p.sl), QTextBlockFormat::FixedHeight);
        else
            bf.setLineHeight(richtext::TwipsToPixels(p.sl), QTextBlockFormat::MinimumHeight);
    }
    QList<QTextOption::Tab> tabs;
    for (int tab : p.tabs)
        tabs.append(QTextOption::Tab(richtext::TwipsToPixels(tab), QTextOption::LeftTab));
    bf.setTabPositions(tabs);
    bf.setProperty(richtext::kBullet, p.bullet);
    if (p.outline >= 0)
        bf.setProperty(richtext::kOutlineLevel, p.outline);
    m_cursor.setBlockFormat(bf);
    // A bullet takes precedence over numbering when both are set. The numbered case returns early
    // because JoinNumberedList settles the list membership itself.
    if (p.numbering != 0 && !p.bullet) {
        JoinNumberedList(p);
        return;
    }
    // A bullet does not stay in the numbered list that its new paragraph started in.
    const QTextBlock block = m_cursor.block();
    // Qt's list styles are negative, and the numbered ones lie below ListSquare, so this test
    // picks out numbered lists and leaves bullet lists to SyncBullet.
    if (QTextList* list = block.textList();
        list && p.bullet && list->format().style() < QTextListFormat::ListSquare)
        list->remove(block);
    richtext::SyncBullet(m_cursor.block());
}

// Ends a paragraph at \par, \sect or \page. An empty paragraph has had no text to bring the cursor
// to the right cell, so the table position is settled here too; StartContent then inserts the
// break still pending from the paragraph before, so "a\par\par b" makes three paragraphs.
void Parser::EndParagraph()
{
    FlushText();
    const int depth = TableDepth();
    if (depth != static_cast<int>(m_tables.size())
        || (!m_tables.empty() && (m_tables.back().cellEnded || m_tables.back().rowEnded)))
        EnterTables(depth);
    StartContent();
    ApplyBlock();
    m_pendingPar = true;
    m_blockHasContent = false;
}

void Parser::CommitFont()
{
    QByteArray name = m_fontName;
    m_fontName.clear();
    if (name.endsWith(';'))
        name.chop(1);
    FontEntry& entry = m_fonts[m_fontNumber];
    entry.charset = m_fontCharset;
    entry.codePage = m_fontCodePage;
    entry.name = (m_fontNameText
                  + Decode(name, CodePageOfFont(m_fontCharset, m_fontCodePage, m_ansiCodePage)))
                     .trimmed();
    m_fontNameText.clear();
}

// Walks outward past the numbering groups to the group whose text is the paragraph. Writing to the
// innermost group would be useless, as its copy vanishes at the closing brace before \par is read.
ParaState& Parser::NumberedParagraph()
{
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if (it->dest != Dest::Pn && it->dest != Dest::PnBefore && it->dest != Dest::PnAfter)
            return it->para;
    return m_stack.front().para;
}

// Puts the cursor's block in a numbered list with the style, indent, prefix and suffix of p,
// continuing an existing list where possible so that the numbers run on.
void Parser::JoinNumberedList(const ParaState& p)
{
    QTextListFormat lf;
    lf.setStyle(static_cast<QTextListFormat::Style>(p.numbering));
    // Levels count from 0 and Qt's list indents from 1, so \ilvl0 becomes indent 1.
    lf.setIndent(p.level + 1);
    lf.setNumberPrefix(p.numberPrefix);
    lf.setNumberSuffix(p.numberSuffix);
    auto same = [&lf](const QTextList* list) {
        const QTextListFormat f = list->format();
        return f.style() == lf.style() && f.indent() == lf.indent()
               && f.numberPrefix() == lf.numberPrefix() && f.numberSuffix() == lf.numberSuffix();
    };
    const QTextBlock block = m_cursor.block();
    // A new paragraph starts in the list of the one before it.
    if (QTextList* own = block.textList()) {
        if (same(own))
            return;
        own->remove(block);
    }
    // A paragraph continues the nearest list of its level before it, across deeper levels.
    for (QTextBlock b = block.previous(); b.isValid(); b = b.previous()) {
        QTextList* list = b.textList();
        // A paragraph outside any list, or a bulleted one, interrupts the numbering, and a new
        // list then starts from its first number.
        if (!list || b.blockFormat().boolProperty(richtext::kBullet))
            break;
        if (same(list)) {
            list->add(block);
            return;
        }
        // A shallower list ends the search. In levels 0, 1, 0 the third paragraph passes over the
        // deeper one and continues the first list; in 1, 0, 1 the third meets the shallower list
        // and starts afresh.
        if (list->format().indent() < lf.indent())
            break;
    }
    m_cursor.createList(lf);
}

// Decodes the collected picture and inserts it at the cursor. m_pict is reset first, so nothing
// carries over even when the picture is dropped because its surroundings are not body text or its
// data cannot be read.
void Parser::FinishPict()
{
    Pict pict = std::move(m_pict);
    m_pict = Pict{};
    if (m_stack.empty() || Top().dest != Dest::Text)
        return;
    QImage image;
    switch (pict.kind) {
    case Pict::Kind::Png:
        image = QImage::fromData(pict.data, "PNG");
        break;
    case Pict::Kind::Jpeg:
        image = QImage::fromData(pict.data, "JPG");
        break;
    case Pict::Kind::Dib:
        image = DibToImage(pict.data);
        break;
    default:
        break;
    }
    if (image.isNull())
        return;
    FlushText();
    const int depth = TableDepth();
    if (depth != static_cast<int>(m_tables.size())
        || (!m_tables.empty() && (m_tables.back().cellEnded || m_tables.back().rowEnded)))
        EnterTables(depth);
    // Text, then table position, then the pending break: the same order as for text, so that the
    // picture lands after what precedes it and in the right cell.
    StartContent();
    double width = pict.goalw > 0 ? richtext::TwipsToPixels(pict.goalw) : image.width();
    double height = pict.goalh > 0 ? richtext::TwipsToPixels(pict.goalh) : image.height();
    // Scales the size worked out above: a goal of 1440 twips is 96 pixels, and a scale of 50 makes
    // it 48. The clamp keeps a zero or negative scale from producing an empty picture.
    width *= std::clamp(pict.scalex, 1, 10000) / 100.0;
    height *= std::clamp(pict.scaley, 1, 10000) / 100.0;
    const QString name = richtext::NewPictureName();
    m_doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(width);
    f.setHeight(height);
    m_cursor.insertImage(f);
    m_blockHasContent = true;
}

// Handles a word that names a destination and returns true, or returns false so that Keyword
// treats it as formatting. The list holds both the destinations to skip and those with a branch
// below; a listed word that no branch takes makes its group skipped.
bool Parser::Destination(std::string_view word)
{
    static constexpr std::string_view kSkipped[] = {"stylesheet",
                                                    "info",
                                                    "header",
                                                    "headerl",
                                                    "headerr",
                                                    "headerf",
                                                    "footer",
                                                    "footerl",
                                                    "footerr",
                                                    "footerf",
                                                    "footnote",
                                                    "pntext",
                                                    "nonshppict",
                                                    "listtable",
                                                    "listoverridetable",
                                                    "revtbl",
                                                    "filetbl",
                                                    "xe",
                                                    "tc",
                                                    "author",
                                                    "operator",
                                                    "title",
                                                    "subject",
                                                    "keywords",
                                                    "comment",
                                                    "doccomm",
                                                    "themedata",
                                                    "datastore",
                                                    "listtext",
                                                    "latentstyles",
                                                    "colorschememapping",
                                                    "rsidtbl",
                                                    "generator",
                                                    "objdata",
                                                    "pntxta",
                                                    "pntxtb",
                                                    "private",
                                                    "xmlnstbl",
                                                    "pgdsctbl",
                                                    "mmathPr",
                                                    "bkmkstart",
                                                    "bkmkend",
                                                    "fonttbl",
                                                    "colortbl",
                                                    "pict",
                                                    "object",
                                                    "pn",
                                                    "shppict",
                                                    "result",
                                                    "field",
                                                    "fldrslt",
                                                    "nesttableprops",
                                                    "fldinst",
                                                    "nonesttables"};
    if (std::find(std::begin(kSkipped), std::end(kSkipped), word) == std::end(kSkipped))
        return false;
    Group& g = Top();
    if (g.dest == Dest::Skip || (g.dest == Dest::Object && word != "result"))
        return true;
    if (word == "fonttbl") {
        g.dest = Dest::FontTable;
    } else if (word == "colortbl") {
        g.dest = Dest::ColorTable;
        m_colors.clear();
    } else if (word == "pict") {
        if (g.dest != Dest::Text) {
            g.dest = Dest::Skip;
            return true;
        }
        FlushText();
        g.dest = Dest::Pict;
        g.pictOwner = true;
        m_pict = Pict{};
    } else if (word == "object") {
        g.dest = g.dest == Dest::Text ? Dest::Object : Dest::Skip;
    } else if (word == "result") {
        if (g.dest == Dest::Object)
            g.dest = Dest::Text;
    } else if (word == "pn") {
        // Numbering counts only directly in body text. In any other destination the group is
        // skipped.
        g.dest = g.dest == Dest::Text ? Dest::Pn : Dest::Skip;
        if (g.dest == Dest::Pn) {
            // The group says all of the paragraph's numbering.
            ParaState& p = NumberedParagraph();
            // Cleared on the paragraph outside the group, so that numbering left from an earlier
            // \pn does not mix with this one.
            p.bullet = false;
            p.numbering = 0;
            p.numberPrefix.clear();
            p.numberSuffix.clear();
        }
    } else if ((word == "pntxtb" || word == "pntxta") && g.dest == Dest::Pn) {
        g.dest = word == "pntxtb" ? Dest::PnBefore : Dest::PnAfter;
    } else if (word == "fldinst") {
        if (g.dest != Dest::Text) {
            g.dest = Dest::Skip;
            return true;
        }
        FlushText();
        g.dest = Dest::FieldInst;
        m_fieldInst.clear();
    } else if (word == "fldrslt") {
        // A hyperlink's result text carries its address; other fields' results are plain text.
        const QString inst = QString::fromLatin1(m_fieldInst).trimmed();
        m_fieldInst.clear();
        if (g.dest == Dest::Text && inst.startsWith(QLatin1String("HYPERLINK"))) {
            FlushText();
            const QString data = inst.mid(9).trimmed();
            QString address;
            // For the data "a.htm" \o "Top" the closing quote is at 6, so mid(1, 5) gives a.htm.
            // Without a closing quote the length is -1, which takes the rest; an unquoted address
            // ends at the first space.
            if (data.startsWith('"'))
                address = data.mid(1, data.indexOf('"', 1) < 0 ? -1 : data.indexOf('"', 1) - 1);
            else
                address = data.section(' ', 0, 0);
            // The marker is four characters long, so the tip starts at tip + 4 and runs to the
            // next quote.
            const qsizetype tip = data.indexOf(QLatin1String("\\o \""));
            // Set on this group's own state, so the link ends by itself when the result group
            // closes.
            g.chr.link = address;
            g.chr.linkData = data;
            g.chr.linkTip = tip < 0 ? QString() : data.mid(tip + 4).section('"', 0, 0);
        }
    } else if (word == "shppict" || word == "field" || word == "nesttableprops") {
        // Their text and pictures are the document's; a nested table's properties end its rows.
    } else {
        FlushText();
        g.dest = Dest::Skip;
    }
    return true;
}

// Applies one control word to the current group. Destinations are tried first, then the word is
// read by the rules of the group's destination, and words unknown there are ignored. A known
// destination therefore works with or without \* before it.
void Parser::Keyword(std::string_view word, bool hasParam, int param)
{
    // Bytes before a control word are text in the format before it.
    FlushBytes();
    const bool star = m_star;
    m_star = false;
    if (Destination(word))
        return;
    // This reference and those taken from it below point into m_stack; they stay valid because
    // nothing called here pushes or pops a group.
    Group& g = Top();
    if (star) {
        // An optional destination this reader does not know.
        FlushText();
        g.dest = Dest::Skip;
        return;
    }
    // Toggle words switch on when bare or with a non-zero number, and off with 0: \b is on, \b0 is
    // off.
    const bool on = !hasParam || param != 0;
    switch (g.dest) {
    case Dest::Skip:
    case Dest::Object:
    case Dest::FieldInst:
        return;
    case Dest::FontTable:
        if (word == "f") {
            // A new \f also ends an entry that had no semicolon. It must be stored before the
            // number, charset and code page are overwritten.
            if (!m_fontName.isEmpty() || !m_fontNameText.isEmpty())
                CommitFont();
            m_fontNumber = param;
            m_fontCharset = -1;
            m_fontCodePage = 0;
        } else if (word == "fcharset") {
            m_fontCharset = param;
        } else if (word == "cpg") {
            m_fontCodePage = param;
        } else if (word == "u") {
            // Names outside the font's code page; the bytes before keep their own decoding.
            m_fontNameText +=
                Decode(m_fontName, CodePageOfFont(m_fontCharset, m_fontCodePage, m_ansiCodePage));
            m_fontName.clear();
            // RTF writes parameters as signed 16-bit numbers, so codes above 32767 come out
            // negative: -10179 + 65536 = 55357.
            m_fontNameText += QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param));
            m_skip = g.uc;
        } else if (word == "uc") {
            g.uc = std::clamp(param, 0, 10);
        }
        return;
    case Dest::ColorTable:
        if (word == "red" || word == "green" || word == "blue") {
            const int v = std::clamp(param, 0, 255);
            (word == "red" ? m_red : word == "green" ? m_green : m_blue) = v;
            m_hasComponent = true;
        }
        return;
    case Dest::Pict:
        if (word == "pngblip")
            m_pict.kind = Pict::Kind::Png;
        else if (word == "jpegblip")
            m_pict.kind = Pict::Kind::Jpeg;
        else if (word == "dibitmap")
            m_pict.kind = Pict::Kind::Dib;
        else if (word == "wbitmap" || word == "emfblip" || word == "wmetafile" || word == "macpict"
                 || word == "pmmetafile")
            m_pict.kind = Pict::Kind::Unsupported;
        else if (word == "picw")
            m_pict.picw = param;
        else if (word == "pich")
            m_pict.pich = param;
        else if (word == "picwgoal")
            m_pict.goalw = std::clamp(param, 0, 1 << 20);
        else if (word == "pichgoal")
            m_pict.goalh = std::clamp(param, 0, 1 << 20);
        else if (word == "picscalex")
            m_pict.scalex = param;
        else if (word == "picscaley")
            m_pict.scaley = param;
        return;
    case Dest::Pn: {
        ParaState& p = NumberedParagraph();
        const std::pair<std::string_view, QTextListFormat::Style> styles[] = {
            {"pndec", QTextListFormat::ListDecimal},
            {"pnucrm", QTextListFormat::ListUpperRoman},
            {"pnlcrm", QTextListFormat::ListLowerRoman},
            {"pnucltr", QTextListFormat::ListUpperAlpha},
            {"pnlcltr", QTextListFormat::ListLowerAlpha}};
        if (word == "pnlvlblt") {
            p.bullet = true;
        } else if (word == "pnlvlbody") {
            // Decimal is only the default: a style word that came earlier in the group is kept,
            // and one that comes later replaces it.
            if (p.numbering == 0)
                p.numbering = QTextListFormat::ListDecimal;
        } else {
            for (const auto& [name, style] : styles)
                if (word == name)
                    p.numbering = style;
        }
        return;
    }
    case Dest::PnBefore:
    case Dest::PnAfter:
        return;
    case Dest::Text:
        break;
    }

    CharState& c = g.chr;
    ParaState& p = g.para;
    auto text = [&](char16_t ch) { AppendText(QString(QChar(ch))); };
    if (word == "par" || word == "sect" || word == "page") {
        EndParagraph();
    } else if (word == "cell" || word == "nestcell") {
        EndTableCell(word == "nestcell");
    } else if (word == "row" || word == "nestrow") {
        EndTableRow(word == "nestrow");
    } else if (word == "intbl") {
        p.inTable = on;
    } else if (word == "trowd") {
        // A row's cells may come without \intbl; a nested row's properties come after them.
        if (p.tableDepth <= 1)
            m_rowDefined = true;
    } else if (word == "itap") {
        p.tableDepth = std::clamp(param, 0, kMaxTableDepth);
    } else if (word == "v") {
        c.hidden = on;
    } else if (word == "line") {
        text(0x2028);
    } else if (word == "tab") {
        text(u'\t');
    } else if (word == "emdash") {
        text(0x2014);
    } else if (word == "endash") {
        text(0x2013);
    } else if (word == "bullet") {
        text(0x2022);
    } else if (word == "lquote") {
        text(0x2018);
    } else if (word == "rquote") {
        text(0x2019);
    } else if (word == "ldblquote") {
        text(0x201C);
    } else if (word == "rdblquote") {
        text(0x201D);
    } else if (word == "u") {
        text(static_cast<char16_t>(param < 0 ? param + 65536 : param));
        m_skip = g.uc;
    } else if (word == "uc") {
        g.uc = std::clamp(param, 0, 10);
    } else if (word == "plain") {
        // The character formats go back to their defaults; a hyperlink's result stays a link.
        CharState plain;
        plain.link = c.link;
        plain.linkData = c.linkData;
        plain.linkTip = c.linkTip;
        c = plain;
    } else if (word == "b") {
        c.bold = on;
    } else if (word == "i") {
        c.italic = on;
    } else if (word == "strike") {
        c.strike = on;
    } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash"
               || word == "ulth") {
        c.underline = on;
    } else if (word == "ulnone") {
        c.underline = false;
    } else if (word == "fs") {
        // A missing, zero or negative size is ignored and the one before stays. The limit is in
        // points, hence the doubling for half points.
        if (param > 0)
            c.halfPoints = std::min(param, yHeightCharPtsMost * 2);
    } else if (word == "f") {
        c.font = param;
    } else if (word == "cf") {
        c.color = param;
    } else if (word == "highlight" || word == "cb") {
        c.back = param;
    } else if (word == "super") {
        c.vert = on ? 1 : 0;
    } else if (word == "sub") {
        c.vert = on ? 2 : 0;
    } else if (word == "nosupersub") {
        c.vert = 0;
    } else if (word == "pard") {
        // Resets everything about the paragraph, including tabs, numbering, \intbl and \itap, so a
        // table paragraph must repeat those after \pard.
        p = ParaState{};
    } else if (word == "ql") {
        p.align = PFA_LEFT;
    } else if (word == "qr") {
        p.align = PFA_RIGHT;
    } else if (word == "qc") {
        p.align = PFA_CENTER;
    } else if (word == "qj") {
        p.align = PFA_JUSTIFY;
    } else if (word == "li") {
        // Lengths are held within 1048576 twips, about 69905 pixels, either way, which keeps
        // absurd values out of the layout.
        p.li = std::clamp(param, -(1 << 20), 1 << 20);
    } else if (word == "ri") {
        p.ri = std::clamp(param, -(1 << 20), 1 << 20);
    } else if (word == "fi") {
        p.fi = std::clamp(param, -(1 << 20), 1 << 20);
    } else if (word == "sb") {
        p.sb = std::clamp(param, 0, 1 << 20);
    } else if (word == "sa") {
        p.sa = std::clamp(param, 0, 1 << 20);
    } else if (word == "sl") {
        p.sl = std::clamp(param, -(1 << 20), 1 << 20);
    } else if (word == "slmult") {
        p.slMult = on;
    } else if (word == "outlinelevel") {
        p.outline = std::clamp(param, 0, 9);
    } else if (word == "ilvl") {
        p.level = std::clamp(param, 0, 8);
    } else if (word == "tx") {
        if (p.tabs.size() < MAX_TAB_STOPS)
            p.tabs.append(std::clamp(param, 0, 1 << 20));
    } else if (word == "deff") {
        // These document settings live in the parser and not in the group, so a closing brace does
        // not undo them.
        m_defaultFont = param;
    } else if (word == "ansicpg") {
        m_ansiCodePage = param;
    } else if (word == "ansi") {
        // Comes before \ansicpg in a usual header, so the more exact code page replaces this one.
        m_ansiCodePage = 1252;
    }
}

} // namespace

// Replaces the content of doc with the parsed text and returns false with m_error set on failure;
// doc then holds what was read up to the error.
bool RtfReader::Read(const QByteArray& rtf, QTextDocument& doc, const Options& options)
{
    m_error.clear();
    doc.clear();
    // Undo is off while the many small insertions are made, so they do not pile up as undo steps,
    // and goes back to its former setting whether or not parsing succeeded.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    Parser parser(rtf, doc, options);
    const bool ok = parser.Run(m_error);
    doc.setUndoRedoEnabled(undo);
    return ok;
}

} // namespace platform
