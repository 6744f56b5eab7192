#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Exported for the layer's fuzz target, which reads packages without the automation object.
#pragma GCC visibility push(default)

namespace platform::office::word {

/// Character formatting of a run; zero means "as the paragraph's style".
struct CharFormat
{
    std::string font;
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int64_t color = -1; ///< 0xRRGGBB, -1 for automatic
    int language = 0;   ///< a language id, 0 for the document's

    bool operator==(const CharFormat&) const = default;
};

/// Where a paragraph of a table lies at one depth: the table (numbered in the document), the row
/// and the column from 0.
struct TableStep
{
    int table = 0;
    int row = 0;
    int column = 0;

    auto operator<=>(const TableStep&) const = default;
};
using TablePlace = std::vector<TableStep>;

/// One position of the text. A paragraph mark is '\r' and carries the paragraph's style; an
/// inline picture is U+FFFC with the picture's number.
struct Cell
{
    char16_t ch = u'\r';
    CharFormat format;
    int style = -1; ///< built-in style number, on paragraph marks
    int picture = -1;
    int leftIndentTwips = 0; ///< on paragraph marks
    int list = 0;            ///< the list a paragraph belongs to, 0 for none
    int table = 0;           ///< on paragraph marks: the table of a cell's paragraph, 0 for none
    int place = 0; ///< on paragraph marks: the cells holding the paragraph (DocumentModel::Place)
};

struct Mark
{
    long start = 0;
    long end = 0;
};

struct BookmarkMark : Mark
{
    std::string name;
};

struct CommentMark : Mark
{
    std::string text;
    std::string author;
};

struct HyperlinkMark : Mark
{
    std::string address;
    std::string tip;
};

/// A field's result occupies [start, end); the code is kept apart.
struct FieldMark : Mark
{
    /// A table of figures is a TOC field that lists captions.
    enum Kind { kRef, kToc, kToa, kTof };
    Kind kind = kRef;
    std::string code;   ///< the instruction of a table of authorities or figures, as read
    std::string target; ///< the bookmark of a REF
    int lowerLevel = 3; ///< the deepest heading a table of contents lists
    bool dots = false;
};

/// A picture that floats beside the text, anchored to the character at `start` (start == end):
/// it goes when that character goes. Placed by its offset from the column and the paragraph.
struct ShapeMark : Mark
{
    int id = 0; ///< the document's own number, kept while the shape lives
    int picture = -1;
    float left = 0; ///< points
    float top = 0;
    std::string name;
};

struct Picture
{
    std::string data; ///< the file's bytes
    std::string extension;
    float width = 0; ///< points
    float height = 0;
    std::string classType; ///< an embedded object's class; empty for a picture
    std::string fileName;  ///< an embedded object's original file name
};

/// The page every document is laid out on: A4 with the templates' margins, in twips.
constexpr long kPageWidthTwips = 11906;
constexpr long kPageHeightTwips = 16838;
constexpr long kPageTopTwips = 1417;
constexpr long kPageBottomTwips = 1134;
constexpr long kPageSideTwips = 1417;
constexpr long kTextWidthTwips = kPageWidthTwips - 2 * kPageSideTwips;

/// The text of a document with everything laid over it. Insertions and deletions keep the marks
/// on their text: a mark that starts where text is inserted moves after it unless it is empty,
/// and text inserted where a mark ends stays outside it.
class DocumentModel
{
public:
    DocumentModel();

    long Length() const { return static_cast<long>(cells.size()); }
    /// The position after the last paragraph mark's predecessor: where typing at the end goes.
    long EndOfText() const { return Length() - 1; }

    void Insert(long at, const std::vector<Cell>& inserted);
    void Erase(long from, long to);
    /// The text of [from, to) with paragraph marks as '\r'.
    std::u16string Text(long from, long to) const;
    /// The paragraph mark that ends the paragraph holding `at`.
    long ParagraphEnd(long at) const;
    long ParagraphStart(long at) const;
    void SetStyle(long from, long to, int style);
    int StyleAt(long at) const { return cells[ParagraphEnd(at)].style; }

    /// The page (from 1) on which each of the paragraphs starting at `starts` begins, in an
    /// estimate of the layout: lines of the style's height and width, pictures at their
    /// height, page breaks. The paragraphs in [skipFrom, skipTo) count as `skipTwips` of height
    /// instead of their own (a table of contents about to be replaced).
    std::vector<int> PagesOf(const std::vector<long>& starts, long skipFrom = 0, long skipTo = 0,
                             long skipTwips = 0) const;
    /// A position moved over the edits made since `version`, which becomes the current one. A
    /// position inside erased text goes to where the text was; text inserted at a position
    /// comes after it, unless `character` says the position is a character's, which moves on
    /// with it.
    long Follow(long at, size_t& version, bool character = false) const;
    size_t Version() const { return edits.size(); }

    /// The cells (outermost table first) that hold the paragraph ending at `mark`; empty
    /// outside tables.
    const TablePlace& PlaceAt(long mark) const;
    /// The number of a place for Cell::place, which stays the same for equal places.
    int Place(const TablePlace& place);

    BookmarkMark* FindBookmark(const std::string& name);
    /// A floating shape by its id; null when it is gone.
    ShapeMark* FindShape(int id);
    /// Replaces the results of the fields in [from, to): REF fields show their bookmark's text,
    /// tables of contents the headings with their page numbers. Returns the number that could
    /// not be updated.
    long UpdateFields(long from, long to);

    /// A deque: the import erases what it has read from the front of long documents, which a
    /// vector would pay for with a move of everything behind.
    std::deque<Cell> cells;
    std::vector<BookmarkMark> bookmarks;
    std::vector<CommentMark> comments;
    std::vector<HyperlinkMark> hyperlinks;
    std::vector<FieldMark> fields;
    std::vector<Picture> pictures;
    std::vector<ShapeMark> shapes;
    int nextShape = 1;
    int nextList = 1;
    int nextTable = 1;
    std::vector<TablePlace> places{TablePlace{}};

    struct Edit
    {
        long at;
        long removed;
        long inserted;
    };
    /// Every Insert and Erase in order, so that objects holding positions can follow them.
    std::vector<Edit> edits;

private:
    void ReplaceResult(FieldMark& field, const std::vector<Cell>& result);
};

/// Built-in style numbers and their names.
const char* StyleName(int style);
/// 0 when the name is no built-in style; compared without regard to case.
int StyleByName(const std::string& name);
/// The heading level 1 to 9 of a style, 0 for other styles.
int HeadingLevel(int style);

} // namespace platform::office::word

#pragma GCC visibility pop
