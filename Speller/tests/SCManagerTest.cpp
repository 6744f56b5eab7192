/*
 * Tests the spell-check manager, its front ends and the log against a scratch registry and a
 * scratch user folder. A typical test opens a session, changes something through the manager and
 * checks the outcome from outside it: in the engine through the SSCE calls, in the stored
 * settings, or in the files on disk. The manager is one shared instance, so a restart of the
 * program is imitated by deleting it and opening a session again while the stored settings stay.
 * Options that are set but not saved are lost when another language's session opens, so the order
 * of those calls matters.
 */
#include "SpellerTestSupport.h"

#include <Speller/SCManager.h>
#include <Speller/SpellLanguage.h>
#include <Speller/SpellerApp.h>
#include <Speller/TvSe.h>

#include <afxwin.h>
#include <ssce.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using speller::test::SpellerEnvironment;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts at the beginning of the text and returns the code of the first stop.
// SSCE_END_OF_BLOCK_RSLT means the whole text was passed, which the tests read as "word accepted".
// No replacement buffer is handed over, so this helper cannot show the text of an automatic
// change.
int Check(int session, const char* text, std::string* word = nullptr)
{
    char problem[SSCE_MAX_WORD_SZ] = {};
    SSCE_S32 cursor = 0;
    const int result = SSCE_CheckString(static_cast<SSCE_S16>(session), text, &cursor, problem,
                                        sizeof(problem), nullptr, 0);
    if (word)
        *word = problem;
    return result;
}

class SCManagerTest : public ::testing::Test
{
protected:
    // Asks for the instance on every call. A stored reference would dangle in the tests that
    // delete the manager halfway.
    CSCManager& Manager() { return *CSCManager::GetInstance(); }
    int Session(int index = -1) { return Manager().GetLanguageSession(index); }

    SpellerEnvironment m_env;
};

TEST(SpellLanguageTable, LooksUpIdsAndCodes)
{
    CSCManager manager;
    const std::pair<int, int> ids[] = {{24941, 1}, {26226, 14}, {30840, 52}, {-2, 26}, {12345, 1}};
    for (const auto& [id, index] : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(manager.LangIndexById(id), index);
    }
    const std::pair<const char*, int> codes[] = {{"am", 1},  {"AM", 1},  {"", 1},
                                                 {"ge", 18}, {"nn", 35}, {"zz", 1}};
    manager.SetDefaultLanguageIndex(1);
    for (const auto& [code, index] : codes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(manager.LangIndexByLangCode(code), index);
    }
    // "am" sits at index 1. With the default moved to 5, an answer of 5 for "AM" can only come
    // from the fall-back, which the rows above could not tell from a match.
    manager.SetDefaultLanguageIndex(5);
    EXPECT_EQ(manager.LangIndexByLangCode("AM"), 5); // case counts: the default
    EXPECT_EQ(manager.GetLanguageCode(-1), "br");
    EXPECT_EQ(manager.GetLanguageId(30), -1); // sign-extended, not 65535
    EXPECT_EQ(manager.GetLanguageId(-1), 25202);
    // The main lexicon has to close the file list: the last strlen(mainLexicon) characters of the
    // list must equal its name. Right gives the whole string when the list is shorter, so that
    // case fails as well.
    for (const SpellLanguage& language : g_SpellLanguages) {
        const CString files(language.lexiconFiles);
        EXPECT_EQ(files.Right(static_cast<int>(strlen(language.mainLexicon))),
                  language.mainLexicon);
    }
}

TEST_F(SCManagerTest, FirstSessionInitialisesFromEmptySettings)
{
    // Only the two folder paths are stored at this point, so the options checked below are the
    // values used when nothing has been saved.
    const int session = Session();
    ASSERT_GT(session, 0);
    EXPECT_EQ(Manager().GetDefaultLanguageIndex(), 1);
    EXPECT_TRUE(Manager().CheckSpellingAsYouType());
    EXPECT_FALSE(Manager().IgnoreUppercaseWords());
    EXPECT_TRUE(Manager().IgnoreWordsWithNumbers());
    EXPECT_TRUE(Manager().IgnoreInternetAndFileNames());
    EXPECT_TRUE(Manager().PhoneticSuggestions());
    EXPECT_TRUE(Manager().TypographicalSuggestions());
    EXPECT_TRUE(Manager().CaseSensitive());
    EXPECT_TRUE(Manager().AutoCorrect());
    EXPECT_TRUE(Manager().AutoCorrectTwoInitialCapitals());
    EXPECT_TRUE(Manager().AutoCorrectFirstLetterOfSentences());
    std::string word;
    EXPECT_EQ(Check(session, "the quick brwn fox", &word), SSCE_MISSPELLED_WORD_RSLT);
    EXPECT_EQ(word, "brwn");
    // The folders were written back and the user's own dictionary seeded the list.
    EXPECT_EQ(m_env.ReadString("MainLexPath"), SPELLER_TEST_DATA "/lex");
    CStringArray list;
    ASSERT_EQ(Manager().GetDictionariesFromRegDb(list), 1);
    EXPECT_EQ(list[0], CString((m_env.UserLexPath() + "/Nodara 2.0 QX.dic").c_str()));
}

TEST_F(SCManagerTest, SettingsSurviveARestart)
{
    // Opened before the changes, because opening a session reads the stored options and would
    // overwrite them.
    Session();
    Manager().IgnoreUppercaseWords(true);
    Manager().CaseSensitive(false);
    Manager().AutoCorrect(false);
    Manager().AutoCorrectTwoInitialCapitals(false);
    Manager().CheckSpellingAsYouType(false);
    Manager().SetDefaultLanguageIndex(5);
    Manager().SaveSettings();
    EXPECT_EQ(m_env.ReadString("TvDefaultLanguageCode"), "br");
    // The fallback of 7 is neither 0 nor 1, so a 0 here proves that the value was really written.
    EXPECT_EQ(m_env.ReadInt("TvCaseSensitive", 7), 0);

    // Stands in for closing the program: the instance goes, the registry stays, and the next
    // session has to start from what was saved.
    delete CSCManager::GetInstance();
    Session();
    EXPECT_EQ(Manager().GetDefaultLanguageIndex(), 5);
    EXPECT_TRUE(Manager().IgnoreUppercaseWords());
    EXPECT_FALSE(Manager().CaseSensitive());
    EXPECT_FALSE(Manager().AutoCorrect());
    EXPECT_FALSE(Manager().AutoCorrectTwoInitialCapitals());
    EXPECT_TRUE(Manager().AutoCorrectFirstLetterOfSentences());
    EXPECT_FALSE(Manager().CheckSpellingAsYouType());
}

TEST_F(SCManagerTest, UnknownStoredLanguageKeepsTheDefault)
{
    m_env.WriteString("TvDefaultLanguageCode", "zz");
    // 5 rather than 1: the first-run default is 1, so keeping 5 shows that the unknown code did
    // not reset anything.
    Manager().SetDefaultLanguageIndex(5);
    Session();
    EXPECT_EQ(Manager().GetDefaultLanguageIndex(), 5);
}

TEST_F(SCManagerTest, OpeningASecondLanguageRereadsTheStoredOptions)
{
    Session();
    Manager().IgnoreUppercaseWords(true); // set, not saved
    int british = 5;
    ASSERT_GT(Session(british), 0);
    // Opening the session for index 5 loaded the stored options over the ones in memory, so the
    // unsaved true is gone. Code that changes options must save them before another language is
    // opened.
    EXPECT_FALSE(Manager().IgnoreUppercaseWords());
    ASSERT_NE(Manager().GetData(1), nullptr);
    ASSERT_NE(Manager().GetData(5), nullptr);
}

TEST_F(SCManagerTest, OptionsBeforeAnySessionReachOnlySessionZero)
{
    // Session 0 is used without being opened. Its option is cleared here and again at the end, so
    // the test neither depends on an earlier value nor leaves a changed one.
    SSCE_SetOption(0, SSCE_IGNORE_ALL_CAPS_WORD_OPT, 0);
    Manager().SetOption(SSCE_IGNORE_ALL_CAPS_WORD_OPT, true);
    EXPECT_EQ(SSCE_GetOption(0, SSCE_IGNORE_ALL_CAPS_WORD_OPT), 1u);
    EXPECT_FALSE(Manager().GetOption(SSCE_IGNORE_ALL_CAPS_WORD_OPT)); // no session to ask
    SSCE_SetOption(0, SSCE_IGNORE_ALL_CAPS_WORD_OPT, 0);
}

TEST_F(SCManagerTest, WordOperationsReachTheEngine)
{
    const int session = Session();
    // Ignore All lasts until the flush; an empty word changes nothing.
    Manager().IgnoreAll("", -1);
    Manager().IgnoreAll("brwn", -1);
    EXPECT_EQ(Check(session, "brwn"), SSCE_END_OF_BLOCK_RSLT);
    Manager().FlushTempLexicon(-1);
    EXPECT_EQ(Check(session, "brwn"), SSCE_MISSPELLED_WORD_RSLT);

    // Add to Dictionary goes to the default custom dictionary, on disk.
    Manager().AddWordToDictionary("Nodara");
    EXPECT_EQ(Check(session, "Nodara"), SSCE_END_OF_BLOCK_RSLT);
    EXPECT_EQ(ReadFile(m_env.UserLexPath() + "/Nodara 2.0 QX.dic"), "Nodara\n");

    // The auto-correct list of the language, in its own file.
    EXPECT_TRUE(Manager().AutoCorrectWord("teh", "the", -1));
    std::string other;
    // The engine is called directly here because Check passes no buffer for the replacement.
    char replacement[SSCE_MAX_WORD_SZ] = {};
    SSCE_S32 cursor = 0;
    EXPECT_EQ(SSCE_CheckString(static_cast<SSCE_S16>(session), "teh", &cursor, nullptr, 0,
                               replacement, sizeof(replacement)),
              SSCE_AUTO_CHANGE_WORD_RSLT);
    EXPECT_STREQ(replacement, "the");
    // The escape ends after its t: the line holds teh, a tab, the letter a, the replacement with
    // no gap, and a newline. The "am" in the file name is the code of language index 1.
    EXPECT_EQ(ReadFile(m_env.UserLexPath() + "/Nodara 2.0 QX_am.tlx"), "teh\tathe\n");
    EXPECT_GE(Manager().DeleteAutoCorrection("teh", nullptr), 0);
    EXPECT_EQ(Check(session, "teh"), SSCE_MISSPELLED_WORD_RSLT);
}

TEST_F(SCManagerTest, AddWordWithoutDictionariesDoesNothing)
{
    Session();
    CStringArray none;
    Manager().WriteDictionariesToRegDb(none);
    Manager().ReloadCustomDictionaries();
    Manager().AddWordToDictionary("Nodara");
    EXPECT_EQ(Check(Session(), "Nodara"), SSCE_MISSPELLED_WORD_RSLT);
}

TEST_F(SCManagerTest, CustomDictionaryListKeepsOneEntryPerPath)
{
    Session();
    const std::string extra = m_env.UserLexPath() + "/Extra.dic";
    EXPECT_TRUE(Manager().AddCustomDictionary(extra.c_str()));
    CString upper(extra.c_str());
    upper.MakeUpper();
    EXPECT_FALSE(Manager().AddCustomDictionary(upper));
    // The file is made under the name as given: the file system tells the letters' cases apart.
    EXPECT_TRUE(std::filesystem::exists(extra));
    CStringArray loaded;
    EXPECT_EQ(Manager().GetLoadedDictionaryList(loaded, -1), 2);
    EXPECT_GE(Manager().GetCustomLexIdByFile(upper, -1), 0);

    EXPECT_TRUE(Manager().SetDefaultCustomDictionary(upper));
    CStringArray list;
    Manager().GetDictionariesFromRegDb(list);
    ASSERT_EQ(list.GetSize(), 2);
    // The default is the first entry of the list. Extra.dic moved there from second place and kept
    // the letters it was added with, although the upper-case path named it.
    EXPECT_EQ(list[0], CString(extra.c_str()));

    // Removing every dictionary stores an empty first value, so the list is not seeded again.
    EXPECT_TRUE(Manager().RemoveCustomDictionary(list[0]));
    EXPECT_TRUE(Manager().RemoveCustomDictionary(list[1]));
    EXPECT_FALSE(Manager().RemoveCustomDictionary(list[1]));
    delete CSCManager::GetInstance();
    Session();
    CStringArray after;
    EXPECT_EQ(Manager().GetDictionariesFromRegDb(after), 0);
}

TEST_F(SCManagerTest, ListEndsAtTheFirstGap)
{
    m_env.WriteString("CustomDicPath0", "/tmp/a.dic");
    m_env.WriteString("CustomDicPath2", "/tmp/c.dic");
    CStringArray list;
    // Value 0 is read, value 1 is absent, so reading stops and value 2 is not counted. The
    // numbering must have no holes when the list is written.
    EXPECT_EQ(Manager().GetDictionariesFromRegDb(list), 1);
}

TEST_F(SCManagerTest, LanguageListShowsOnlyInstalledDictionaries)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, 0, 0, 300, 200,
                                nullptr, nullptr));
    CComboBox combo;
    // CBS_SORT orders by text, so an item's position is not its language index: British English
    // sits at position 1 but carries 5 as its item data.
    ASSERT_TRUE(
        combo.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 200, 200), &parent, 100));
    Manager().PopulateCombo(&combo, 18); // German has no dictionary here
    ASSERT_EQ(combo.GetCount(), 2);
    CString first, second;
    combo.GetLBText(0, first);
    combo.GetLBText(1, second);
    EXPECT_EQ(first, "American English");
    EXPECT_EQ(second, "British English");
    EXPECT_EQ(combo.GetCurSel(), 0);
    Manager().PopulateCombo(&combo, 5);
    EXPECT_EQ(static_cast<int>(combo.GetItemData(combo.GetCurSel())), 5);
    parent.DestroyWindow();
}

TEST_F(SCManagerTest, MissingMainFolderIsReportedAndStartUpGoesOn)
{
    m_env.WriteString("MainLexPath", (m_env.Dir() + "/nowhere").c_str());
    std::vector<std::string> shown;
    // Takes the place of the real message box, which would wait for a click. It holds a reference
    // to shown, so it is removed again before shown goes out of scope.
    platform::SetMessageBoxHook([&](HWND, const char* text, const char* caption, UINT) {
        shown.push_back(std::string(caption) + ": " + text);
        return IDOK;
    });
    EXPECT_FALSE(Manager().InitializeSpellChecker(""));
    platform::SetMessageBoxHook({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Warning: Failed to locate the main dictionaries folder. The installation "
                        "may be corrupt!");
}

TEST_F(SCManagerTest, FrontEndsFollowTheirMaster)
{
    CTvSe master(-1);
    // Language changes pass both ways: one made through either object is seen through the other.
    CTvSe follower(&master);
    EXPECT_EQ(follower.GetCurrentLanguageIndex(), 1);
    follower.SetCurrentLanguageIndex(5);
    EXPECT_EQ(master.GetCurrentLanguageIndex(), 5);
    master.SetCurrentLanguageIndex(1);
    EXPECT_EQ(follower.GetCurrentLanguageIndex(), 1);
    CTvSe british(CString("br"));
    EXPECT_EQ(british.GetCurrentLanguageIndex(), 5);
    CTvSe byId(25202);
    EXPECT_EQ(byId.GetCurrentLanguageIndex(), 5);
}

TEST_F(SCManagerTest, SuggestionsOnlyForProblemsAndAboveTheMinimumScore)
{
    CTvSe frontEnd(-1);
    CStringArray list;
    EXPECT_EQ(frontEnd.GetWordSuggestionList("brown", list, -1, -1, -1), 0);
    EXPECT_TRUE(list.IsEmpty());
    ASSERT_GT(frontEnd.GetWordSuggestionList("brwn", list, -1, -1, -1), 0);
    EXPECT_EQ(list[0], "brown");
    // The same word gave suggestions with -1 as the limit. At 101 none scores high enough, and the
    // count drops to 0.
    EXPECT_EQ(frontEnd.GetWordSuggestionList("brwn", list, -1, 101, -1), 0);
    CString text = "";
    EXPECT_FALSE(frontEnd.IsErrorText(text));
    CString word = "teh", replacement;
    int autoChange = 0;
    Manager().AutoCorrectWord("teh", "the", -1);
    EXPECT_TRUE(frontEnd.IsErrorWord(word, autoChange, replacement));
    EXPECT_EQ(autoChange, 1);
    EXPECT_EQ(replacement, "the");
}

TEST(SpellerLog, WrittenOnlyWhenAskedAndReportedOnceWhenItFails)
{
    SpellerEnvironment env;
    CSpellerApp& app = *CSpellerApp::GetThis();
    EXPECT_FALSE(app.IsLogEnabled());
    app.Log("nothing %d", 1);

    AfxGetApp()->WriteProfileInt("Options", "MakeLog", 1);
    AfxGetApp()->WriteProfileString("Options", "LogFilePath", (env.Dir() + "/").c_str());
    // The log settings take effect in this call, so they have to be written before it. That is why
    // it is repeated after the path changes below.
    app.InitSpellModule("Nodara 2.0 QX", 111, 112);
    EXPECT_EQ(app.GetLogFile(), CString((env.Dir() + "/Nodara 2.0 QX.log").c_str()));
    app.Log("Open main dictionary: %s", "x");
    EXPECT_EQ(ReadFile(env.Dir() + "/Nodara 2.0 QX.log"), "Speller - Open main dictionary: x\n");

    AfxGetApp()->WriteProfileString("Options", "LogFilePath", (env.Dir() + "/missing").c_str());
    app.InitSpellModule("Nodara 2.0 QX", 111, 112);
    int shown = 0;
    platform::SetMessageBoxHook([&](HWND, const char* text, const char* caption, UINT) {
        ++shown;
        EXPECT_STREQ(caption, "Tarnvale Nodara");
        EXPECT_EQ(std::string(text).rfind("Unable to write log file: ", 0), 0u);
        return IDOK;
    });
    app.Log("first");
    app.Log("second");
    platform::SetMessageBoxHook({});
    // Two calls, one box: the first failure switches logging off, so the second call has nothing
    // to report.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(app.IsLogEnabled());
    AfxGetApp()->WriteProfileInt("Options", "MakeLog", 0);
}

} // namespace
