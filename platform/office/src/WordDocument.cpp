/*
 * Holds a document as a row of cells, one UTF-16 unit each, with bookmarks, comments, hyperlinks,
 * fields and shapes laid over it as positions. Text changes length through Insert and Erase, which
 * shift those marks and log an edit, so that Follow can later carry an old position forward. A
 * paragraph's style is read from the cell that ends it, which is why so much here goes through
 * ParagraphEnd. UpdateFields builds on the rest: it gathers text or headings, asks PagesOf for an
 * estimated page layout, and swaps in the new text with ReplaceResult.
 */
#include "WordDocument.h"

#include <strings.h>

#include <platform/Text.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::office::word {

namespace {

struct StyleEntry
{
    int number;
    const char* name;
};

// Searched from the top, by number and by name. Every number here is negative, which leaves 0 free
// as StyleByName's answer for an unknown name.
const StyleEntry kWordStyles[] = {
    {-1, "Normal"},     {-63, "Title"},    {-2, "Heading 1"}, {-3, "Heading 2"}, {-4, "Heading 3"},
    {-5, "Heading 4"},  {-6, "Heading 5"}, {-7, "Heading 6"}, {-8, "Heading 7"}, {-9, "Heading 8"},
    {-10, "Heading 9"}, {-20, "TOC 1"},    {-21, "TOC 2"},    {-22, "TOC 3"},    {-23, "TOC 4"},
    {-24, "TOC 5"},     {-25, "TOC 6"},    {-26, "TOC 7"},    {-27, "TOC 8"},    {-28, "TOC 9"},
};

/// The height of one line of a paragraph in this style, and the space after it, in twips; the
/// characters that fit on one line. Body text is 11 points with its leading.
struct WordLineMetrics
{
    long lineTwips = 276;
    long afterTwips = 0;
    long charsPerLine = 85;
};

// Styles without a case of their own get the body defaults. Heading 1 must be tested before the
// general heading case, because HeadingLevel is above 0 for it too.
WordLineMetrics WordMetricsOf(int style)
{
    if (style == -63) // Title
        return {560, 300, 32};
    if (style == -2)
        return {400, 240, 48};
    if (HeadingLevel(style) > 0)
        return {320, 120, 60};
    if (style <= -20 && style >= -28) // TOC 1 to 9
        return {276, 60, 85};
    return {};
}

/// A table of contents' entry: the heading's paragraph and level.
struct WordTocEntry
{
    long start;
    long end;
    int level;
};

// Text inserted at a mark's very start lands before it, and text inserted at its end stays
// outside. With 3 cells inserted at 5, [5,8) becomes [8,11), [2,5) is unchanged and [2,6) grows to
// [2,9). An empty mark at 5 stays put; without that test its start would pass its end.
void ShiftForInsert(Mark& mark, long at, long count)
{
    const bool empty = mark.start == mark.end;
    if (mark.start > at || (mark.start == at && !empty))
        mark.start += count;
    if (mark.end > at)
        mark.end += count;
}

// Positions inside the erased range collapse to its start. Erasing [4,8) takes 10 to 6, 6 to 4 and
// leaves 3 alone, so a mark wholly inside ends up empty at 4.
void ShiftForErase(Mark& mark, long from, long to)
{
    const auto shift = [from, to](long position) {
        if (position >= to)
            return position - (to - from);
        return position > from ? from : position;
    };
    mark.start = shift(mark.start);
    mark.end = shift(mark.end);
}

std::vector<Cell> TextCells(const std::u16string& text, int style)
{
    std::vector<Cell> result;
    for (char16_t ch : text) {
        Cell cell;
        cell.ch = ch;
        cell.style = style;
        result.push_back(cell);
    }
    return result;
}

} // namespace

const char* StyleName(int style)
{
    for (const StyleEntry& entry : kWordStyles)
        if (entry.number == style)
            return entry.name;
    return "Normal";
}

int StyleByName(const std::string& name)
{
    for (const StyleEntry& entry : kWordStyles)
        if (strcasecmp(entry.name, name.c_str()) == 0)
            return entry.number;
    return 0;
}

// Heading 1 to 9 are numbered downwards from -2, so -2 gives 1 and -10 gives 9. 0 means the style
// is not a heading.
int HeadingLevel(int style)
{
    return style <= -2 && style >= -10 ? -1 - style : 0;
}

// Even an empty document has one cell, so that code which indexes the cell ending a paragraph has
// something to reach.
DocumentModel::DocumentModel()
{
    cells.push_back(Cell{});
}

// Positions out of range, and cells whose place is 0 or no valid index, all give the shared empty
// place. The reference may point into places, so don't hold it across a call to Place, which can
// reallocate that vector.
const TablePlace& DocumentModel::PlaceAt(long mark) const
{
    static const TablePlace kNone;
    if (mark < 0 || mark >= Length())
        return kNone;
    const int place = cells[static_cast<size_t>(mark)].place;
    return place > 0 && place < static_cast<int>(places.size()) ? places[static_cast<size_t>(place)]
                                                                : kNone;
}

// Equal places share one index, so cells can be compared by number. An empty place is 0, which
// PlaceAt reads as no place.
int DocumentModel::Place(const TablePlace& place)
{
    if (place.empty())
        return 0;
    const auto found = std::find(places.begin(), places.end(), place);
    if (found != places.end())
        return static_cast<int>(found - places.begin());
    places.push_back(place);
    return static_cast<int>(places.size()) - 1;
}

// The position is clamped to EndOfText, so nothing is ever added behind the closing cell. An empty
// insertion returns early and logs no edit.
void DocumentModel::Insert(long at, const std::vector<Cell>& inserted)
{
    at = std::clamp(at, 0L, EndOfText());
    const long count = static_cast<long>(inserted.size());
    if (count == 0)
        return;
    cells.insert(cells.begin() + at, inserted.begin(), inserted.end());
    edits.push_back(Edit{at, 0, count});
    for (auto& mark : bookmarks)
        ShiftForInsert(mark, at, count);
    for (auto& mark : comments)
        ShiftForInsert(mark, at, count);
    for (auto& mark : hyperlinks)
        ShiftForInsert(mark, at, count);
    for (auto& mark : fields)
        ShiftForInsert(mark, at, count);
    // A shape stays with its character, which the inserted text comes before.
    for (auto& shape : shapes)
        if (shape.start >= at)
            shape.start = shape.end = shape.start + count;
}

// Both ends are clamped to EndOfText, so the closing cell survives even when everything is erased.
// Shapes in the range are dropped, while bookmarks and fields stay as empty marks; ReplaceResult
// depends on its field still being there.
void DocumentModel::Erase(long from, long to)
{
    from = std::clamp(from, 0L, EndOfText());
    to = std::clamp(to, from, EndOfText());
    if (from == to)
        return;
    cells.erase(cells.begin() + from, cells.begin() + to);
    edits.push_back(Edit{from, to - from, 0});
    for (auto& mark : bookmarks)
        ShiftForErase(mark, from, to);
    for (auto& mark : comments)
        ShiftForErase(mark, from, to);
    for (auto& mark : hyperlinks)
        ShiftForErase(mark, from, to);
    for (auto& mark : fields)
        ShiftForErase(mark, from, to);
    std::erase_if(shapes, [from, to](const ShapeMark& shape) {
        return shape.start >= from && shape.start < to;
    });
    for (auto& shape : shapes)
        if (shape.start >= to)
            shape.start = shape.end = shape.start - (to - from);
    // A hyperlink or comment whose text went goes with it.
    std::erase_if(hyperlinks, [](const Mark& mark) { return mark.start == mark.end; });
}

// Replays the edits logged since version and leaves version at the end of the log, so the next
// call applies only newer ones. The character flag decides a tie: after 3 cells are inserted at 5,
// a plain position 5 stays 5, but the character that stood there is now at 8. Erased positions
// fall back to the start of the removal.
long DocumentModel::Follow(long at, size_t& version, bool character) const
{
    for (; version < edits.size(); ++version) {
        const Edit& edit = edits[version];
        if (edit.removed > 0) {
            if (at >= edit.at + edit.removed)
                at -= edit.removed;
            else if (at > edit.at)
                at = edit.at;
        } else if (at > edit.at || (character && at == edit.at)) {
            at += edit.inserted;
        }
    }
    return at;
}

std::u16string DocumentModel::Text(long from, long to) const
{
    from = std::clamp(from, 0L, Length());
    to = std::clamp(to, from, Length());
    std::u16string text;
    for (long i = from; i < to; ++i)
        text.push_back(cells[i].ch);
    return text;
}

// Returns the index of the paragraph's own end mark, not the position behind it, so callers step
// to the next paragraph with end + 1.
long DocumentModel::ParagraphEnd(long at) const
{
    at = std::clamp(at, 0L, EndOfText());
    while (at < EndOfText() && cells[at].ch != u'\r')
        ++at;
    return at;
}

// Looks at the cell before the position, so a position on a paragraph mark still belongs to the
// paragraph that mark ends.
long DocumentModel::ParagraphStart(long at) const
{
    at = std::clamp(at, 0L, EndOfText());
    while (at > 0 && cells[at - 1].ch != u'\r')
        --at;
    return at;
}

// The paragraph holding from is always styled, even when the range is empty. One that begins
// exactly at to is left alone: if the first ends at 9 and to is 10, the loop stops there.
void DocumentModel::SetStyle(long from, long to, int style)
{
    long at = ParagraphEnd(from);
    for (;;) {
        cells[at].style = style;
        if (at >= EndOfText() || at + 1 >= std::max(to, from + 1))
            break;
        at = ParagraphEnd(at + 1);
    }
}

BookmarkMark* DocumentModel::FindBookmark(const std::string& name)
{
    for (auto& mark : bookmarks)
        if (strcasecmp(mark.name.c_str(), name.c_str()) == 0)
            return &mark;
    return nullptr;
}

ShapeMark* DocumentModel::FindShape(int id)
{
    for (auto& shape : shapes)
        if (shape.id == id)
            return &shape;
    return nullptr;
}

// The field must be an element of fields, since its index comes from its address. Erase leaves it
// empty at start and Insert does not widen an empty mark, so both ends are set by hand afterwards.
void DocumentModel::ReplaceResult(FieldMark& field, const std::vector<Cell>& result)
{
    // Field marks shift with the text: find this one again by index after each edit.
    const size_t index = static_cast<size_t>(&field - fields.data());
    const long start = field.start;
    Erase(start, field.end);
    Insert(start, result);
    FieldMark& same = fields[index];
    same.start = start;
    same.end = start + static_cast<long>(result.size());
}

// Estimates the page of each paragraph start in starts; a value that is not exactly a paragraph's
// first position keeps page 1. Paragraphs within the skip range are not measured: the first of
// them takes skipTwips for the whole block.
std::vector<int> DocumentModel::PagesOf(const std::vector<long>& starts, long skipFrom, long skipTo,
                                        long skipTwips) const
{
    constexpr long kPageTwips = kPageHeightTwips - kPageTopTwips - kPageBottomTwips;
    std::vector<int> pages(starts.size(), 1);
    int page = 1;
    long used = 0; // twips of the current page taken
    // Puts a block of text on the page, or on the next when it does not fit; its first page.
    const auto place = [&page, &used](long twips) {
        // The test on used keeps an oversized block from leaving an empty page before it. A block
        // two and a half pages tall, placed on an empty page 1, returns 1 and leaves page 3 half
        // full.
        if (used > 0 && used + twips > kPageTwips) {
            ++page;
            used = 0;
        }
        const int first = page;
        used += twips;
        // What is taller than a page runs on over the pages it fills.
        while (used > kPageTwips) {
            ++page;
            used -= kPageTwips;
        }
        return first;
    };
    bool skipped = false;
    for (long at = 0; at < Length();) {
        const long end = ParagraphEnd(at);
        if (skipTo > skipFrom && at >= skipFrom && end < skipTo) {
            if (!skipped)
                place(skipTwips);
            skipped = true;
            at = end + 1;
            continue;
        }
        // The paragraph in pieces between its page breaks: each piece's lines and pictures.
        const WordLineMetrics metrics = WordMetricsOf(cells[end].style);
        long chars = 0;
        long pictureTwips = 0;
        int startPage = 0;
        // Lines round up, with at least one: 85 body characters take one line, 86 take two, or 552
        // twips. A piece emptied by a leading page break doesn't set startPage, so such a heading
        // is reported on the page after the break.
        const auto piece = [&](bool last) {
            const long lines =
                std::max(1L, (chars + metrics.charsPerLine - 1) / metrics.charsPerLine);
            const int first =
                place(lines * metrics.lineTwips + pictureTwips + (last ? metrics.afterTwips : 0));
            // The paragraph starts where its first text or picture is.
            if (!startPage && (chars > 0 || pictureTwips > 0 || last))
                startPage = first;
            chars = 0;
            pictureTwips = 0;
        };
        for (long c = at; c < end; ++c) {
            if (cells[c].ch == u'\f') {
                piece(false);
                ++page;
                used = 0;
            } else if (cells[c].picture >= 0) {
                // Heights are in points, at 20 twips each.
                pictureTwips += std::lround(pictures[cells[c].picture].height * 20);
            } else {
                ++chars;
            }
        }
        piece(true);
        for (size_t n = 0; n < starts.size(); ++n)
            if (starts[n] == at)
                pages[n] = startPage;
        at = end + 1;
    }
    return pages;
}

// A field that only touches the range at either end is updated too. The count returned is of
// references whose bookmark was not found; these get an error text as their result.
long DocumentModel::UpdateFields(long from, long to)
{
    long failed = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].end < from || fields[i].start > to)
            continue;
        if (fields[i].kind == FieldMark::kToa || fields[i].kind == FieldMark::kTof)
            continue; // their results stay as they were read
        if (fields[i].kind == FieldMark::kRef) {
            BookmarkMark* pTarget = FindBookmark(fields[i].target);
            if (!pTarget) {
                ++failed;
                ReplaceResult(fields[i], TextCells(u"Error! Reference source not found.", -1));
                continue;
            }
            // The text is copied out before the replacement moves anything. Paragraph marks become
            // spaces, so the result cannot split the paragraph that holds the field.
            std::u16string text = Text(pTarget->start, pTarget->end);
            std::replace(text.begin(), text.end(), u'\r', u' ');
            std::vector<Cell> result = TextCells(text, -1);
            // The new text takes the format of the old result's first cell, which has to be read
            // before ReplaceResult erases it.
            const CharFormat format =
                fields[i].start < EndOfText() ? cells[fields[i].start].format : CharFormat{};
            for (Cell& cell : result)
                cell.format = format;
            ReplaceResult(fields[i], result);
            continue;
        }
        // The headings outside the table, one line each in the table's paragraph styles, with
        // the page each starts on behind a tab.
        const long tocStart = fields[i].start;
        const long tocEnd = fields[i].end;
        std::vector<WordTocEntry> entries;
        for (long at = 0; at < EndOfText();) {
            const long end = ParagraphEnd(at);
            const int level = HeadingLevel(cells[end].style);
            // Old table lines are kept out so the table never lists itself, and empty headings are
            // passed over.
            if (level > 0 && level <= fields[i].lowerLevel && (end < tocStart || at >= tocEnd)
                && end > at)
                entries.push_back({at, end, level});
            at = end + 1;
        }
        std::vector<long> starts;
        for (const WordTocEntry& entry : entries)
            starts.push_back(entry.start);
        const WordLineMetrics tocLine = WordMetricsOf(-20);
        // Pages are worked out while the old table is still in the text, so the entries' positions
        // hold. The skip height stands for the new table, one line an entry: 10 entries reserve 10
        // * (276 + 60) = 3360 twips.
        const std::vector<int> pages =
            PagesOf(starts, tocStart, tocEnd,
                    static_cast<long>(entries.size()) * (tocLine.lineTwips + tocLine.afterTwips));
        std::vector<Cell> result;
        for (size_t e = 0; e < entries.size(); ++e) {
            if (!result.empty()) {
                Cell mark;
                // This mark ends the previous entry's line, hence e - 1. Level 1 gives -20, which
                // is TOC 1, and level 3 gives -22.
                mark.style = -19 - entries[e - 1].level;
                result.push_back(mark);
            }
            for (long c = entries[e].start; c < entries[e].end; ++c) {
                // A copied page break would split the table across pages.
                if (cells[c].picture >= 0 || cells[c].ch == u'\f')
                    continue;
                Cell cell;
                cell.ch = cells[c].ch;
                result.push_back(cell);
            }
            for (const char16_t ch : u"\t" + Utf16FromUtf8(std::to_string(pages[e]))) {
                Cell cell;
                cell.ch = ch;
                result.push_back(cell);
            }
        }
        if (result.empty())
            result = TextCells(u"No table of contents entries found.", -1);
        // The last entry gets no mark of its own in result; the paragraph mark already behind the
        // field ends its line. 0 stands for a table without entries, whose paragraph goes back to
        // Normal.
        const int lastLevel = entries.empty() ? 0 : entries.back().level;
        ReplaceResult(fields[i], result);
        // The paragraph that ends the table takes its last line's style.
        cells[ParagraphEnd(fields[i].end)].style = lastLevel > 0 ? -19 - lastLevel : -1;
    }
    return failed;
}

} // namespace platform::office::word
