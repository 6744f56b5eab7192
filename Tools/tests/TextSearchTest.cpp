#include <Tools/TextSearch.h>

#include <gtest/gtest.h>

namespace {

struct FindCase
{
    const char* text;
    const char* search;
    int matchCase;
    int wholeWord;
    int start;
    int found;
    int position;
};

TEST(TextSearchTest, FullSearch)
{
    const FindCase cases[] = {
        {"Cat concat cat", "cat", 0, 1, 0, 1, 0},
        {"Cat concat cat", "cat", 0, 1, 1, 1, 11},
        {"Cat concat cat", "cat", 1, 1, 0, 1, 11},
        {"Cat concat cat", "cat", 1, 0, 0, 1, 7},
        {"Cat concat cat", "CAT", 0, 0, 4, 1, 7},
        {"concat", "cat", 0, 1, 0, 0, -1},
        {"concat", "cat", 0, 0, 0, 1, 3},
        {"a cat.", "cat", 0, 1, 0, 1, 2},
        {"(cat)", "cat", 1, 1, 0, 1, 1},
        {"cats cat", "cat", 1, 1, 0, 1, 5},
        // A rejected candidate is skipped whole, so the overlapping "aa" at 1 is not tried.
        {"aaa aa", "aa", 1, 1, 0, 1, 4},
        {"abc", "abc", 1, 0, 3, 0, -1},
        {"abc", "c", 1, 0, 99, 0, -1},
        {"abc", "a", 1, 0, -5, 1, 0},
        {nullptr, "a", 1, 0, 0, 0, -1},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.text ? c.text : "(null)") << " / " << c.search << " from " << c.start);
        int position = c.start;
        int length = -1;
        EXPECT_EQ(FindTextA(position, length, c.text, c.search, c.matchCase, c.wholeWord), c.found);
        EXPECT_EQ(position, c.position);
        if (c.found) {
            EXPECT_EQ(length, static_cast<int>(strlen(c.search)));
        }
    }
}

TEST(TextSearchTest, EmptySearchLeavesPositionAndLength)
{
    for (const char* search : {"", static_cast<const char*>(nullptr)}) {
        int position = 4;
        int length = 9;
        EXPECT_EQ(FindTextA(position, length, "some text", search, 0, 0), 0);
        EXPECT_EQ(position, 4);
        EXPECT_EQ(length, 9);
    }
}

TEST(TextSearchTest, ContainsSearchesFromTheStart)
{
    EXPECT_EQ(FindTextA("Hello World", "world", 0, 1), 1);
    EXPECT_EQ(FindTextA("Hello World", "world", 1, 0), 0);
    EXPECT_EQ(FindTextA("Hello World", "", 0, 0), 0);
}

struct ReplaceCase
{
    const char* text;
    const char* search;
    const char* replacement;
    int matchCase;
    int wholeWord;
    const char* result;
    int count;
};

TEST(TextSearchTest, ReplaceAll)
{
    const ReplaceCase cases[] = {
        {"aaa", "a", "aa", 1, 0, "aaaaaa", 3},
        {"abxab", "ab", "", 1, 0, "x", 2},
        // Every match goes, also when deleting one brings the next into its place.
        {"abab", "ab", "", 1, 0, "", 2},
        {"aabb", "ab", "", 1, 0, "ab", 1},
        {"Cat concat CAT", "cat", "dog", 0, 1, "dog concat dog", 2},
        {"Cat concat CAT", "cat", "dog", 1, 0, "Cat condog CAT", 1},
        {"none here", "x", "y", 1, 0, "none here", 0},
        {"text", "", "y", 1, 0, "text", 0},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.search << " -> " << c.replacement);
        CString text(c.text);
        EXPECT_EQ(ReplaceAll(text, c.search, c.replacement, c.matchCase, c.wholeWord), c.count);
        EXPECT_STREQ(text.GetString(), c.result);
    }
}

TEST(TextSearchTest, NullReplacementChangesNothing)
{
    CString text("abab");
    EXPECT_EQ(ReplaceAll(text, "ab", nullptr, 1, 0), 0);
    EXPECT_EQ(ReplaceTextA(text, "ab", nullptr, 1, 0), 0);
    EXPECT_STREQ(text.GetString(), "abab");
}

TEST(TextSearchTest, ReplaceTextReplacesTheFirstMatchOnly)
{
    CString text("one two one");
    EXPECT_EQ(ReplaceTextA(text, "ONE", "three", 0, 1), 1);
    EXPECT_STREQ(text.GetString(), "three two one");
    EXPECT_EQ(ReplaceTextA(text, "four", "five", 0, 1), 0);
    EXPECT_STREQ(text.GetString(), "three two one");
}

} // namespace
