/*
 * Tests the word index reader, the keyword splitter and the page group against small inputs built
 * in memory. WordIndexFile assembles the bytes of an index, the fixture writes them to a temporary
 * folder and has the pool read them back, and the tests then query words, pages and searches.
 * Another test sends a filled pool through an output and an input stream. The keyword and page
 * group tests need no file and work on the classes directly.
 */
#include "TempFolder.h"

#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/Keyword.h>
#include <Px8ImpExp/PageGroup.h>
#include <Px8ImpExp/WordSearchPool.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The number goes into the last byte and the rest stays zero, so ids compare equal exactly when
// their numbers do.
GUID WordSearchPage(unsigned char n)
{
    GUID id{};
    id.Data4[7] = n;
    return id;
}

/// An index file of words with the numbered pages each occurs on.
class WordIndexFile
{
public:
    // Words are written in call order, not sorted here. The tests list them in order without
    // regard to case, which the pool's binary search depends on. Returns itself so calls can be
    // chained.
    WordIndexFile& Word(const std::string& word, const std::vector<unsigned char>& pages)
    {
        m_words.emplace_back(word, pages);
        return *this;
    }
    // Layout: four magic bytes, a 4-byte word count, then per word a 2-byte length, the characters
    // without a terminator, a 4-byte page count and 16 bytes per page id. The magic must have at
    // least four characters, since four are copied.
    std::vector<unsigned char> Bytes(const char* magic = "PIX3") const
    {
        std::vector<unsigned char> out(magic, magic + 4);
        Put(out, static_cast<unsigned>(m_words.size()), 4);
        for (const auto& [word, pages] : m_words) {
            Put(out, static_cast<unsigned>(word.size()), 2);
            out.insert(out.end(), word.begin(), word.end());
            Put(out, static_cast<unsigned>(pages.size()), 4);
            for (unsigned char page : pages) {
                const GUID id = WordSearchPage(page);
                const auto* p = reinterpret_cast<const unsigned char*>(&id);
                out.insert(out.end(), p, p + 16);
            }
        }
        return out;
    }

private:
    // Lowest byte first: value 258 in 2 bytes gives 02 01.
    static void Put(std::vector<unsigned char>& out, unsigned value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
    std::vector<std::pair<std::string, std::vector<unsigned char>>> m_words;
};

// gtest builds a new fixture for each test, so the folder and the pool start fresh every time.
class WordSearchPoolTest : public ::testing::Test
{
protected:
    bool Read(const std::vector<unsigned char>& bytes)
    {
        const std::string path = m_folder.Path("index.KIX");
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the pool opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return m_pool.ReadFromFile(path.c_str());
    }
    // Asks twice: a null buffer yields only the count, which sizes the vector for the second call.
    std::vector<GUID> Pages(int index)
    {
        int count = 0;
        EXPECT_EQ(m_pool.GetPagesAtIndex(nullptr, &count, index), 1);
        std::vector<GUID> pages(static_cast<size_t>(count));
        m_pool.GetPagesAtIndex(pages.data(), &count, index);
        return pages;
    }

    px8test::TempFolder m_folder;
    CWordSearchPool m_pool;
};

TEST_F(WordSearchPoolTest, ReadsWordsWithTheirPages)
{
    // "Zoo" comes last although its capital sorts before "item" by byte value. The pages 3, 1 are
    // out of order on purpose, to show that the pool keeps the file's order.
    ASSERT_TRUE(
        Read(WordIndexFile().Word("Apple", {3, 1}).Word("item", {}).Word("Zoo", {2}).Bytes()));
    ASSERT_EQ(m_pool.GetCount(), 3);
    EXPECT_STREQ(m_pool.GetWord(1).c_str(), "item");
    EXPECT_STREQ(m_pool.GetWord(3).c_str(), "");
    EXPECT_EQ(Pages(0), (std::vector<GUID>{WordSearchPage(3), WordSearchPage(1)}));
    EXPECT_TRUE(Pages(1).empty());
    // A short buffer gets what fits and the full count; out of range answers 0.
    GUID first{};
    // On input the count is the buffer's capacity, on output the number of pages the word has.
    int count = 1;
    EXPECT_EQ(m_pool.GetPagesAtIndex(&first, &count, 0), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, WordSearchPage(3));
    EXPECT_EQ(m_pool.GetPagesAtIndex(nullptr, &count, -1), 0);
    EXPECT_EQ(m_pool.GetPagesAtIndex(nullptr, &count, 3), 0);
    // Whole words by binary search, without regard to case.
    EXPECT_EQ(m_pool.GetIndexOfString("ZOO"), 2);
}

// A read that fails part way returns false but keeps the words completed before the damage.
TEST_F(WordSearchPoolTest, DamagedFilesKeepWhatWasWhole)
{
    const std::vector<unsigned char> whole =
        WordIndexFile().Word("one", {1}).Word("two", {2, 3}).Bytes();
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
        bool ok;
        int words;
    };
    std::vector<unsigned char> noWords = WordIndexFile().Bytes();
    std::vector<unsigned char> hugeCount = whole;
    // Offset 13 is past the magic (4), word count (4), length (2) and "one" (3). With the low byte
    // 0xFF and the high byte 0x7F, the count becomes 0x7F0000FF, still positive as a signed int
    // but far more than the file holds.
    hugeCount[4 + 4 + 2 + 3] = 0xFF; // the first word's page count
    hugeCount[4 + 4 + 2 + 3 + 3] = 0x7F;
    // Eleven bytes end after the "o" of "one". Dropping one byte at the end spoils only the last
    // page id of "two", so "one" survives.
    const Case cases[] = {
        {"whole", whole, true, 2},
        {"no words", noWords, true, 0},
        {"foreign magic", WordIndexFile().Word("one", {1}).Bytes("PIX2"), false, 0},
        {"cut in the second word's pages", {whole.begin(), whole.end() - 1}, false, 1},
        {"cut in the first word", {whole.begin(), whole.begin() + 11}, false, 0},
        {"a page count past the end", hugeCount, false, 0},
        {"empty", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one pool, so it is emptied to keep words of the previous case out of the
        // count.
        m_pool.Destroy();
        EXPECT_EQ(Read(c.bytes), c.ok);
        EXPECT_EQ(m_pool.GetCount(), c.words);
        // "one" has one page and "two" has two, so word i must have i + 1 pages.
        for (int i = 0; i < m_pool.GetCount(); ++i)
            EXPECT_EQ(Pages(i).size(), static_cast<size_t>(i + 1));
    }
    EXPECT_FALSE(m_pool.ReadFromFile(m_folder.Path("missing.KIX").c_str()));
}

TEST_F(WordSearchPoolTest, SearchFindsSubstringsWithoutRegardToCase)
{
    // 255 letters put "tail" just past the part of the word that is searched.
    const std::string longWord = std::string(255, 'a') + "tail";
    ASSERT_TRUE(Read(WordIndexFile()
                         .Word(longWord, {9})
                         .Word("Item", {4, 2})
                         .Word("Items", {2, 5})
                         .Word("other", {7})
                         .Bytes()));
    // The index is both the starting position and the result. The start itself is included: from 2
    // the search finds "Items" at 2, and from 3 only "other" is left, so the index becomes -1.
    int index = 0;
    EXPECT_EQ(m_pool.Search(&index, "IT", 0), 1);
    EXPECT_EQ(index, 1);
    index = 2;
    EXPECT_EQ(m_pool.Search(&index, "it", 0), 1);
    EXPECT_EQ(index, 2);
    index = 3;
    EXPECT_EQ(m_pool.Search(&index, "it", 0), 0);
    EXPECT_EQ(index, -1);
    // Only the first 255 characters of a word count.
    index = 0;
    EXPECT_EQ(m_pool.Search(&index, "tail", 0), 0);

    CPageGroup* pGroup = nullptr;
    // The result 0 doesn't mean that nothing was found; the group tells. Pages 4, 2 of "Item" and
    // 2, 5 of "Items" merge into 2, 4, 5.
    EXPECT_EQ(m_pool.SearchMulti(&pGroup, "item", 0), 0);
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->GetCount(), 3); // 2 once, in ascending order
    EXPECT_EQ(pGroup->GetPageIdAtIndex(0), WordSearchPage(2));
    EXPECT_EQ(pGroup->GetPageIdAtIndex(2), WordSearchPage(5));
    delete pGroup;
    // A search without a match still hands over a group, an empty one, and the caller deletes it
    // as well.
    EXPECT_EQ(m_pool.SearchMulti(&pGroup, "nothing", 0), 0);
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->GetCount(), 0);
    delete pGroup;
}

TEST_F(WordSearchPoolTest, RecordKeepsWordsAndPages)
{
    ASSERT_TRUE(Read(WordIndexFile().Word("alpha", {1, 2}).Word("beta", {}).Bytes()));
    CJOutStream out;
    ASSERT_GT(out.SaveObject(&m_pool), 0);
    CJInStream in(const_cast<BYTE*>(out.GetBuffer()), out.GetSize(), false);
    CWordSearchPool loaded;
    ASSERT_GT(in.LoadObject(&loaded), 0);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_STREQ(loaded.GetWord(0).c_str(), "alpha");
    int count = 2;
    GUID pages[2]{};
    loaded.GetPagesAtIndex(pages, &count, 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(pages[1], WordSearchPage(2));
    // Starts at 5 so that the 0 below can only come from the call, which reports a word without
    // pages.
    count = 5;
    loaded.GetPagesAtIndex(nullptr, &count, 1);
    EXPECT_EQ(count, 0);
}

TEST(Keyword, KeywordsBetweenSeparators)
{
    struct Case
    {
        const char* text;
        int count;
        std::vector<const char*> keywords; // then "" past the last
    };
    // Spaces belong to the keyword, and an empty stretch between or after separators counts as
    // one: "a;;b" gives three, "a;" two.
    const Case cases[] = {
        {"", 0, {}},
        {"one", 1, {"one"}},
        {"a;;b", 3, {"a", "", "b"}},
        {" a ; b", 2, {" a ", " b"}},
        {"a;", 2, {"a", ""}},
        {";a", 1, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CKeyword keywords(c.text);
        EXPECT_EQ(keywords.GetKeywordCount(), c.count);
        for (size_t i = 0; i < c.keywords.size(); ++i)
            EXPECT_STREQ(keywords.GetKeyword(static_cast<int>(i)).c_str(), c.keywords[i]);
        // The index just past the last expected keyword must give an empty string.
        EXPECT_STREQ(keywords.GetKeyword(static_cast<int>(c.keywords.size())).c_str(), "");
    }
}

TEST(PageGroup, IdsStayOrderedAndUnique)
{
    CPageGroup group;
    // The second 1 is accepted with the same result but not stored, leaving 1, 3, 5, 9.
    for (unsigned char n : {5, 1, 3, 1, 9})
        EXPECT_EQ(group.AddToGroup(WordSearchPage(n)), 1);
    ASSERT_EQ(group.GetCount(), 4);
    EXPECT_EQ(group.GetPageIdAtIndex(0), WordSearchPage(1));
    EXPECT_EQ(group.GetPageIdAtIndex(3), WordSearchPage(9));
    EXPECT_EQ(group.GetPageIdAtIndex(4), GUID{});
    // 4 would fall between 3 and 5; a missing id gives -1, not the place where it would go.
    EXPECT_EQ(group.FindExactIndex(WordSearchPage(4)), -1);
    EXPECT_TRUE(group.IsInGroup(WordSearchPage(3)));
    EXPECT_EQ(group.DeleteFromGroup(WordSearchPage(3)), 1);
    // The id is already gone, so the second removal reports 0.
    EXPECT_EQ(group.DeleteFromGroup(WordSearchPage(3)), 0);
    EXPECT_EQ(group.GetCount(), 3);
    group.SetName(nullptr);
    EXPECT_STREQ(group.GetName().c_str(), "");
}

} // namespace
