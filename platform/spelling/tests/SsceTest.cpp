#include <ssce.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Checked
{
    int result;
    int cursor;
    std::string word;
    std::string other;
};

class SsceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::path(::testing::TempDir()) / ("ssce-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_sid = SSCE_OpenSession();
        ASSERT_GT(m_sid, 0);
        const std::string main = std::string(SPELLING_TEST_DATA) + "/lex/ssceam2.clx";
        ASSERT_GE(SSCE_OpenLex(m_sid, main.c_str(), 0), 0);
        SSCE_SetAutoCorrect(0);
    }
    void TearDown() override
    {
        SSCE_CloseSession(m_sid);
        fs::remove_all(m_dir);
    }

    Checked Check(const std::string& text, int cursor = 0) const
    {
        char word[SSCE_MAX_WORD_SZ] = {};
        char other[SSCE_MAX_WORD_SZ] = {};
        SSCE_S32 at = cursor;
        const int result =
            SSCE_CheckString(m_sid, text.c_str(), &at, word, sizeof(word), other, sizeof(other));
        return {result, at, word, other};
    }

    std::vector<std::string> Entries(SSCE_S16 lex) const
    {
        SSCE_S32 size = 0;
        EXPECT_EQ(SSCE_GetLexInfo(m_sid, lex, &size, nullptr, nullptr), 0);
        std::vector<char> buffer(size);
        EXPECT_EQ(SSCE_GetLex(m_sid, lex, buffer.data(), size), size);
        std::vector<std::string> out;
        for (const char* p = buffer.data(); *p; p += strlen(p) + 1)
            out.emplace_back(p);
        return out;
    }

    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path m_dir;
    SSCE_S16 m_sid = -1;
};

TEST_F(SsceTest, ReportsEachProblemAtItsWordThenTheEnd)
{
    const std::string text = "The quick brwn fox jumps ovr the lazy dog.";
    Checked c = Check(text);
    EXPECT_EQ(c.result, SSCE_MISSPELLED_WORD_RSLT);
    EXPECT_EQ(c.cursor, 10);
    EXPECT_EQ(c.word, "brwn");
    c = Check(text, c.cursor + static_cast<int>(c.word.size()));
    EXPECT_EQ(c.result, SSCE_MISSPELLED_WORD_RSLT);
    EXPECT_EQ(c.word, "ovr");
    c = Check(text, c.cursor + 3);
    EXPECT_EQ(c.result, SSCE_END_OF_BLOCK_RSLT);
    EXPECT_EQ(c.cursor, static_cast<int>(text.size()));
}

TEST_F(SsceTest, OptionsDecideWhatIsSkipped)
{
    struct Case
    {
        const char* text;
        SSCE_U32 option;
        SSCE_U32 value;
        int result;
        const char* other;
    };
    const Case cases[] = {
        {"THE QUIKC FOX", SSCE_IGNORE_ALL_CAPS_WORD_OPT, 1, SSCE_END_OF_BLOCK_RSLT, ""},
        {"THE QUIKC FOX", SSCE_IGNORE_ALL_CAPS_WORD_OPT, 0, SSCE_MISSPELLED_WORD_RSLT, ""},
        {"map2 and 1999", SSCE_IGNORE_MIXED_DIGITS_OPT, 1, SSCE_END_OF_BLOCK_RSLT, ""},
        {"map2 and 1999", SSCE_IGNORE_MIXED_DIGITS_OPT, 0, SSCE_MISSPELLED_WORD_RSLT, ""},
        {"see www.exampel.com or /usr/lib/fooo", SSCE_IGNORE_DOMAIN_NAMES_OPT, 1,
         SSCE_MISSPELLED_WORD_RSLT /* "see" */, ""},
        {"hello paris", SSCE_CASE_SENSITIVE_OPT, 1, SSCE_CAPITALISATION_RSLT, "Paris"},
        {"hello paris", SSCE_CASE_SENSITIVE_OPT, 0, SSCE_END_OF_BLOCK_RSLT, ""},
        {"Hello WORLD and Nasa", SSCE_CASE_SENSITIVE_OPT, 1, SSCE_CAPITALISATION_RSLT, "NASA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SSCE_SetOption(m_sid, c.option, c.value);
        const Checked got = Check(c.text);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.other, c.other);
        SSCE_SetOption(m_sid, c.option, c.option == SSCE_CASE_SENSITIVE_OPT ? 0 : 1);
    }
    // The address itself is skipped whole: only "see" and "or" are unknown.
    const Checked address = Check("see www.exampel.com", 4);
    EXPECT_EQ(address.result, SSCE_END_OF_BLOCK_RSLT);
}

TEST_F(SsceTest, ReportsADoubledWordAtItsSecondOccurrence)
{
    const Checked c = Check("the fox the the dog");
    EXPECT_EQ(c.result, SSCE_DOUBLED_WORD_RSLT);
    EXPECT_EQ(c.cursor, 12);
    EXPECT_EQ(c.word, "the");
}

TEST_F(SsceTest, AbbreviationKeepsItsFullStop)
{
    const Checked c = Check("a fox etc. is");
    EXPECT_EQ(c.result, SSCE_END_OF_BLOCK_RSLT);
    EXPECT_EQ(c.word, "is");
    EXPECT_EQ(Check("etc.").word, "etc.");
}

TEST_F(SsceTest, UserLexiconIsAPlainWordListKeptOnDisk)
{
    const fs::path file = m_dir / "custom.dic";
    EXPECT_EQ(SSCE_OpenLex(m_sid, file.c_str(), 0), SSCE_FILE_NOT_FOUND_ERR);
    const SSCE_S16 lex = SSCE_CreateLex(m_sid, file.c_str(), 0);
    ASSERT_GE(lex, 0);
    EXPECT_EQ(Check("Nodara").result, SSCE_MISSPELLED_WORD_RSLT);
    EXPECT_EQ(SSCE_AddToLex(m_sid, lex, "Nodara", SSCE_IGNORE_ACTION, ""), 0);
    EXPECT_EQ(SSCE_AddToLex(m_sid, lex, "teh", SSCE_AUTO_CHANGE_ACTION, "the"), 0);
    EXPECT_EQ(Check("Nodara").result, SSCE_END_OF_BLOCK_RSLT);
    EXPECT_EQ(ReadFile(file), "Nodara\nteh\tathe\n");
    EXPECT_EQ(Entries(lex), (std::vector<std::string>{"Nodara\ti", "teh\tathe"}));

    // A second session sees the same file, and a deletion reaches the disk.
    const SSCE_S16 other = SSCE_OpenSession();
    const SSCE_S16 reopened = SSCE_OpenLex(other, file.c_str(), 0);
    ASSERT_GE(reopened, 0);
    EXPECT_EQ(SSCE_DelFromLex(other, reopened, "Nodara"), 0);
    EXPECT_EQ(SSCE_DelFromLex(other, reopened, "Nodara"), SSCE_WORD_NOT_FOUND_ERR);
    EXPECT_EQ(ReadFile(file), "teh\tathe\n");
    SSCE_CloseSession(other);
}

TEST_F(SsceTest, AFailedWriteKeepsTheFileAndTheEntries)
{
    const fs::path file = m_dir / "custom.dic";
    const SSCE_S16 lex = SSCE_CreateLex(m_sid, file.c_str(), 0);
    ASSERT_EQ(SSCE_AddToLex(m_sid, lex, "kept", SSCE_IGNORE_ACTION, ""), 0);
    // A folder where the temporary copy would go makes the write fail.
    fs::create_directory(file.string() + ".tmp" + std::to_string(getpid()));
    EXPECT_EQ(SSCE_AddToLex(m_sid, lex, "lost", SSCE_IGNORE_ACTION, ""), SSCE_FILE_WRITE_ERR);
    EXPECT_EQ(SSCE_DelFromLex(m_sid, lex, "kept"), SSCE_FILE_WRITE_ERR);
    EXPECT_EQ(ReadFile(file), "kept\n");
    EXPECT_EQ(Entries(lex), (std::vector<std::string>{"kept\ti"}));
}

TEST_F(SsceTest, AutoChangeEntriesFollowTheSwitchAndCase)
{
    const SSCE_S16 list = SSCE_CreateLex(m_sid, nullptr, SSCE_ANY_LANG);
    ASSERT_GE(list, 0);
    ASSERT_EQ(SSCE_AddToLex(m_sid, list, "teh", SSCE_AUTO_CHANGE_ACTION, "the"), 0);
    ASSERT_EQ(SSCE_AddToLex(m_sid, list, "fxo", SSCE_AUTO_CHANGE_PRESERVE_CASE_ACTION, "fox"), 0);
    EXPECT_EQ(Check("teh").result, SSCE_MISSPELLED_WORD_RSLT); // switch off
    SSCE_SetAutoCorrect(1);
    const Checked on = Check("teh");
    EXPECT_EQ(on.result, SSCE_AUTO_CHANGE_WORD_RSLT);
    EXPECT_EQ(on.other, "the");
    const Checked kept = Check("Fxo");
    EXPECT_EQ(kept.result, SSCE_AUTO_CHANGE_WORD_RSLT);
    EXPECT_EQ(kept.other, "Fox");
}

TEST_F(SsceTest, SuggestionsComeBestFirstWithScores)
{
    char buffer[16 * SSCE_MAX_WORD_SZ];
    SSCE_S16 scores[16] = {};
    const int count =
        SSCE_Suggest(m_sid, "brwn", SSCE_GetMinSuggestDepth(), buffer, sizeof(buffer), scores, 16);
    ASSERT_GT(count, 0);
    EXPECT_STREQ(buffer, "brown");
    EXPECT_GE(scores[0], 65);
    for (int i = 1; i < count; ++i)
        EXPECT_LE(scores[i], scores[i - 1]);

    SSCE_SetOption(m_sid, SSCE_SUGGEST_PHONETIC_OPT, 0);
    SSCE_SetOption(m_sid, SSCE_SUGGEST_TYPOGRAPHICAL_OPT, 0);
    EXPECT_EQ(SSCE_Suggest(m_sid, "brwn", 10, buffer, sizeof(buffer), scores, 16), 0);
}

TEST_F(SsceTest, EditsTextInPlace)
{
    char text[32] = "the quick brwn fox";
    char removed[162] = {};
    char word[SSCE_MAX_WORD_SZ] = {};
    EXPECT_EQ(SSCE_GetStringWord(m_sid, text, 12, word, sizeof(word)), 10);
    EXPECT_STREQ(word, "brwn");
    EXPECT_EQ(SSCE_DelStringWord(m_sid, text, 10, removed, sizeof(removed)), 9);
    EXPECT_STREQ(text, "the quick fox");
    EXPECT_STREQ(removed, " brwn");
    EXPECT_EQ(SSCE_DelStringWord(m_sid, text, 0, removed, sizeof(removed)), 0);
    EXPECT_STREQ(text, "quick fox");
    EXPECT_EQ(SSCE_InsertStringText(m_sid, text, sizeof(text), 6, "brown "), 0);
    EXPECT_STREQ(text, "quick brown fox");
    EXPECT_EQ(SSCE_InsertStringText(m_sid, text, 18, 0, "very "), SSCE_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(SSCE_DelStringText(m_sid, text, 6, 6), 0);
    EXPECT_STREQ(text, "quick fox");
}

TEST_F(SsceTest, OptionsWithoutASessionLiveInSessionZero)
{
    SSCE_SetOption(0, SSCE_CASE_SENSITIVE_OPT, 1);
    EXPECT_EQ(SSCE_GetOption(0, SSCE_CASE_SENSITIVE_OPT), 1u);
    EXPECT_EQ(SSCE_GetOption(m_sid, SSCE_CASE_SENSITIVE_OPT), 0u);
    SSCE_SetOption(0, SSCE_CASE_SENSITIVE_OPT, 0);
    EXPECT_EQ(SSCE_OpenLex(999, "x", 0), SSCE_INVALID_SESSION_ERR);
}

TEST_F(SsceTest, SystemDictionariesAreReachedThroughTheirDescriptors)
{
    const fs::path descriptor = m_dir / "ssceam2.clx";
    std::ofstream(descriptor) << "en_US\n";
    if (!fs::exists("/usr/share/hunspell/en_US.dic"))
        GTEST_SKIP() << "no en_US dictionary installed";
    const SSCE_S16 sid = SSCE_OpenSession();
    ASSERT_GE(SSCE_OpenLex(sid, descriptor.c_str(), 0), 0);
    char word[SSCE_MAX_WORD_SZ] = {};
    SSCE_S32 cursor = 0;
    EXPECT_EQ(
        SSCE_CheckString(sid, "Their neighbour's recieve", &cursor, word, sizeof(word), nullptr, 0),
        SSCE_MISSPELLED_WORD_RSLT);
    EXPECT_STREQ(word, "neighbour's"); // American English
    SSCE_CloseSession(sid);
}

} // namespace
