// The rich-text editor window: spelling against a speller whose words the test gives, search and
// replace, line texts, and opening links with the registered browser.

#include "editing/TEditWnd.h"

#include "SpellerTestSupport.h"

#include <Speller/SCManager.h>
#include <Speller/TvSe.h>

#include <ter32.h>
#include <ter32test.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The spelling engine's answers to a check.
constexpr int kCheckOk = 0;
// Comes with problemWord set to the faulty word. The check stops there, so the words behind it
// stay unread in that call.
constexpr int kCheckMisspelt = 1;
// Stops at the word as a misspelling does, but otherWord also carries the replacement.
constexpr int kCheckAutoChange = 2;

/// Knows the words it is given; "Mr." style abbreviations keep their period.
class FakeSpeller : public CTvSe
{
public:
    FakeSpeller()
        : CTvSe(-1)
    {}

    // Reads the text word by word and stops at the first one it does not know. cursor moves to the
    // end of the text when everything passes; otherwise it keeps the caller's value. With "the"
    // and "cat" known, "the brwn, cat" gives kCheckMisspelt with problemWord "brwn", and "cat" is
    // not read.
    int CheckString(CString& text, long& cursor, CString& problemWord, CString& otherWord) override
    {
        std::istringstream in(static_cast<const char*>(text));
        std::string token;
        while (in >> token) {
            // Recorded before the punctuation is cut, so a test sees the words as they stood in
            // the text.
            checked.push_back(token);
            // Has to come before the cut below, which would turn "Mr." into "Mr" and miss the
            // entry. problemWord is set for accepted words too, so after kCheckOk it holds the
            // last word read.
            if (abbreviations.count(token)) {
                problemWord = token.c_str();
                continue;
            }
            // Cuts at the end of the word only: "brwn," becomes "brwn", while an opening quote
            // stays in front. A token made of punctuation alone ends up empty and passes as
            // correct.
            while (!token.empty() && std::strchr(".,;:!?()\"'", token.back()))
                token.pop_back();
            problemWord = token.c_str();
            if (token.empty() || words.count(token))
                continue;
            // Reached after the lookup in words, so a word listed in both sets is accepted as it
            // stands and not changed.
            if (auto it = changes.find(token); it != changes.end()) {
                otherWord = it->second.c_str();
                return kCheckAutoChange;
            }
            return kCheckMisspelt;
        }
        cursor = text.GetLength();
        return kCheckOk;
    }

    // Compared with exact case, which is why "the" and "The" are separate entries.
    std::set<std::string> words;
    std::set<std::string> abbreviations;
    // Misspelling to replacement, also with exact case.
    std::map<std::string, std::string> changes;
    // Grows over all calls; a test that compares it has to clear it first.
    std::vector<std::string> checked;
};

// A real editor window inside a parent, with the fake speller attached. The editor is given the
// address of m_speller, which is declared before it and so is destroyed after it.
class TEditWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE,
                                      CRect(0, 0, 700, 400), nullptr, 0));
        ASSERT_TRUE(m_editor.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 680, 380),
                                    &m_parent, 1));
        // Words such as "brwn", "sta" and "browne" are left out on purpose of this list, so the
        // tests can use them as misspellings.
        m_speller.words = {"the",   "The",  "cat", "sat",   "hello", "world",
                           "smith", "came", "end", "Hello", "Smith"};
        m_speller.abbreviations = {"Mr."};
        m_editor.SetSpellEngine(&m_speller);
        // The manager is reached through one shared instance, so its switches are set again for
        // every test and do not depend on which test ran before.
        CSCManager* manager = CSCManager::GetInstance();
        manager->AutoCorrect(true);
        manager->AutoCorrectTwoInitialCapitals(true);
        manager->AutoCorrectFirstLetterOfSentences(true);
    }
    // The child window goes before its parent, then waiting messages are drained. Resetting the
    // keys keeps a Ctrl held down by one test out of the next.
    void TearDown() override
    {
        m_editor.DestroyWindow();
        m_parent.DestroyWindow();
        platform::PumpMessages();
        platform::ResetTestKeyState();
    }

    // Replaces the editor's content. The block has room for the terminator, but the size handed
    // over leaves it out. The block is freed here after the call, so it remains the caller's.
    void Load(const std::string& text)
    {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        auto* p = static_cast<char*>(GlobalLock(block));
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        Ordinal31(m_editor.GetSafeHwnd(), block, static_cast<LONG>(text.size()), 0, 1);
        GlobalFree(block);
    }
    // The output format has to be set before the content is fetched. The string is built from the
    // returned size, not up to a terminator, and the block is the caller's to free.
    std::string Text()
    {
        Ordinal48(m_editor.GetSafeHwnd(), TER_FORMAT_TEXT);
        LONG size = 0;
        HGLOBAL block = Ordinal30(m_editor.GetSafeHwnd(), &size);
        std::string text(static_cast<const char*>(GlobalLock(block)), static_cast<size_t>(size));
        GlobalUnlock(block);
        GlobalFree(block);
        return text;
    }
    // The marked ranges of one line as first and last column, both included: "brwn" in "the brwn
    // cat" is {4, 7}, a single marked first letter is {0, 0}.
    std::vector<std::pair<int, int>> Marks(LONG line = 0)
    {
        return platform::richtext::TerSpellingMarks(m_editor.GetSafeHwnd(), line);
    }
    // The column of -1 going in asks for the caret as one offset from the start of the text,
    // instead of a line and a column.
    LONG Caret()
    {
        LONG position = 0;
        int column = -1;
        Ordinal18(m_editor.GetSafeHwnd(), &position, &column);
        return position;
    }

    speller::test::SpellerEnvironment m_environment;
    FakeSpeller m_speller;
    CWnd m_parent;
    CTEditWnd m_editor;
};

using Marked = std::vector<std::pair<int, int>>;

// Runs CheckWord on one word per case and compares the result, the text afterwards and the marks,
// since a fault can be corrected, marked or left.
TEST_F(TEditWndTest, CheckWordCorrectsMarksOrLeavesWords)
{
    struct Case
    {
        const char* name;
        std::string text;
        int column;
        // Passed to CheckWord itself and decides whether this call may change the text. The three
        // flags after it are switches of the shared manager.
        bool autoCorrect;
        bool autoCorrectOption;
        bool twoCapitals;
        bool sentenceCapitals;
        // Not a plain "text is right now": a replaced word and lowered second capitals give 0, but
        // a lower-case sentence start gives 1 even when it was corrected.
        int result;
        std::string after;
        Marked marks;
    } cases[] = {
        {"auto-correction capitalised at a sentence start",
         "teh cat",
         0,
         true,
         true,
         false,
         true,
         0,
         "The cat",
         {}},
        {"auto-correction already capital stays so",
         "Teh cat",
         0,
         true,
         true,
         false,
         true,
         0,
         "The cat",
         {}},
        {"auto-correction inside a sentence",
         "the teh",
         4,
         true,
         true,
         false,
         true,
         0,
         "the the",
         {}},
        {"two initial capitals lowered", "the THe", 4, true, false, true, false, 0, "the The", {}},
        {"two initial capitals option off: marked",
         "the THe",
         4,
         true,
         false,
         false,
         false,
         1,
         "the THe",
         {{4, 6}}},
        {"misspelt word marked without its punctuation",
         "the brwn, cat",
         4,
         false,
         true,
         true,
         true,
         1,
         "the brwn, cat",
         {{4, 7}}},
        {"lower-case start: first letter marked only",
         "hello world",
         0,
         false,
         true,
         true,
         true,
         1,
         "hello world",
         {{0, 0}}},
        {"lower-case start corrected when asked",
         "hello world",
         0,
         true,
         true,
         true,
         true,
         1,
         "Hello world",
         {}},
        {"after a known abbreviation no sentence starts",
         "Mr. smith",
         4,
         false,
         true,
         true,
         true,
         0,
         "Mr. smith",
         {}},
        {"after an unknown word's period one does",
         "end. smith",
         5,
         false,
         true,
         true,
         true,
         1,
         "end. smith",
         {{5, 5}}},
        {"blank at the column: no word", "the  cat", 4, true, true, true, true, 0, "the  cat", {}},
    };
    CSCManager* manager = CSCManager::GetInstance();
    // The speller turns "teh" into "the" and knows nothing of sentences. In the first case the
    // word stands at column 0 with the sentence option on, so the editor raises the letter and
    // "The cat" results; at column 4 of "the teh" it stays "the".
    m_speller.changes = {{"teh", "the"}, {"Teh", "The"}};
    for (const Case& c : cases) {
        // A fresh load drops the text and the marks of the previous case, so the cases do not
        // build on each other.
        Load(c.text);
        manager->AutoCorrect(c.autoCorrectOption);
        manager->AutoCorrectTwoInitialCapitals(c.twoCapitals);
        manager->AutoCorrectFirstLetterOfSentences(c.sentenceCapitals);
        EXPECT_EQ(m_editor.CheckWord(0, c.column, true, c.autoCorrect, false, true), c.result)
            << c.name;
        EXPECT_EQ(Text(), c.after) << c.name;
        EXPECT_EQ(Marks(), c.marks) << c.name;
    }
}

TEST_F(TEditWndTest, SentenceStartsAcrossLinesAndAbbreviations)
{
    Load("Mr. smith\n\nend. smith");
    EXPECT_TRUE(m_editor.IsSentenceStart(0, 0));
    EXPECT_FALSE(m_editor.IsSentenceStart(0, 4));
    EXPECT_TRUE(m_editor.IsSentenceStart(2, 5));
    // An empty line asks the line before it: that one ends in "smith", no sentence end.
    EXPECT_FALSE(m_editor.IsSentenceStart(2, 0));
    // With no speller there is nobody to know "Mr." as an abbreviation, so its period now ends a
    // sentence. CheckWord and CheckLine then return what they also return for a faulty word or
    // line, so callers cannot tell the two apart by the result.
    m_editor.SetSpellEngine(nullptr);
    EXPECT_TRUE(m_editor.IsSentenceStart(0, 4));
    EXPECT_EQ(m_editor.CheckWord(0, 0, true, true, false, true), 1);
    EXPECT_FALSE(m_editor.CheckLine(0, 0, -1, true, true, false, true));
}

TEST_F(TEditWndTest, CheckLineMarksEveryWrongWordButNeverALongLine)
{
    Load("The brwn cat sta");
    // The end column of -1 means up to the end of the line, so "sta" in the last columns, 13 to
    // 15, is marked as well.
    EXPECT_FALSE(m_editor.CheckLine(0, 0, -1, true, false, false, false));
    EXPECT_EQ(Marks(), (Marked{{4, 7}, {13, 15}}));
    m_editor.ClearMarks();
    EXPECT_TRUE(Marks().empty());
    // A correct line is taken whole: its words are not checked one by one.
    Load("The cat sat");
    // Forgets the words of the check above. After CheckSpelling exactly three entries must be
    // there; a second pass over the single words would add them again.
    m_speller.checked.clear();
    EXPECT_TRUE(m_editor.CheckSpelling(true, false, true, false));
    EXPECT_EQ(m_speller.checked, (std::vector<std::string>{"The", "cat", "sat"}));

    std::string longLine;
    // Adds five characters at a time, so the loop ends at exactly 1000.
    while (longLine.size() < 1000)
        longLine += "brwn ";
    Load(longLine);
    // The control lays a LONG line out on several lines; the paragraph's text is what counts.
    MoveWindow(m_editor.GetSafeHwnd(), 0, 0, 30000, 300, TRUE);
    platform::PumpMessages();
    ASSERT_EQ(m_editor.GetLineCount(), 1);
    // The word is reported as wrong, yet nothing is marked or changed, although correction was
    // asked for.
    EXPECT_EQ(m_editor.CheckWord(0, 0, true, true, false, true), 1);
    m_editor.CheckLine(0, 0, -1, true, true, false, true);
    EXPECT_TRUE(Marks().empty());
    EXPECT_EQ(Text(), longLine);
}

TEST_F(TEditWndTest, UnmarkWordAtTakesTheWordAroundTheColumn)
{
    Load("the brwn cat");
    m_editor.CheckLine(0, 0, -1, true, false, false, false);
    // The lower-case sentence start has its first letter marked.
    ASSERT_EQ(Marks(), (Marked{{0, 0}, {4, 7}}));
    // Column 3 lies between the words and 99 beyond the end of the line; both give 0 and leave the
    // marks alone. Column 6 is in the middle of "brwn", and the mark goes from the whole word, not
    // just from that letter.
    EXPECT_EQ(m_editor.UnmarkWordAt(0, 3, false), 0); // a blank
    EXPECT_EQ(m_editor.UnmarkWordAt(0, 99, false), 0);
    EXPECT_NE(m_editor.UnmarkWordAt(0, 6, false), 0);
    EXPECT_EQ(Marks(), (Marked{{0, 0}}));
}

TEST_F(TEditWndTest, GetTextAtJoinsLinesWithTheSeparator)
{
    // A line break takes one position: "ab" is 0 and 1, the break 2, "cd" 3 and 4. From position
    // 1, four characters are "b", the separator, "c" and "d". The last line is followed by a
    // separator too. A negative position, a count of zero or a position past the end gives an
    // empty text.
    Load("ab\ncd\nef");
    struct Case
    {
        LONG position;
        int count;
        const char* separator;
        const char* text;
    } cases[] = {
        {1, 4, " ", "b cd"}, {0, 100, "|", "ab|cd|ef|"}, {3, 2, " ", "cd"}, {-1, 3, " ", ""},
        {0, 0, " ", ""},     {50, 3, " ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(m_editor.GetTextAt(c.position, c.count, c.separator)), c.text)
            << c.position << "," << c.count;
    // Sets the caret by offset, again with -1 as the column, to a place that the read starting at
    // 0 would disturb if it did not restore it.
    Ordinal17(m_editor.GetSafeHwnd(), 4, -1, FALSE);
    m_editor.GetTextAt(0, 5, " ");
    EXPECT_EQ(Caret(), 4); // the caret is put back
}

TEST_F(TEditWndTest, FindTextByPositionOrLineWithWordsAndCase)
{
    // "one" is found at 2 inside "phone", at 6 as the whole word "One", and at 10 when the case
    // must match too. From 11 nothing follows, and the search does not start over at the top. An
    // empty search text is not found.
    Load("phone One\none end");
    struct Case
    {
        const char* text;
        LONG from;
        bool whole;
        bool matchCase;
        bool found;
        LONG at;
    } cases[] = {
        {"one", 0, false, false, true, 2},   {"one", 0, true, false, true, 6},
        {"one", 0, true, true, true, 10},    {"one", 11, false, false, false, 0},
        {"phone", 0, false, false, true, 0}, {"end", 0, true, true, true, 14},
        {"", 0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        LONG position = c.from;
        // A column of -1 makes the first number an offset into the whole text, both going in and
        // coming back.
        int column = -1;
        EXPECT_EQ(m_editor.FindText(c.text, position, column, c.whole, c.matchCase, false, false),
                  c.found)
            << c.text << " " << c.from;
        if (c.found)
            EXPECT_EQ(position, c.at) << c.text;
    }
    // In line and column form the hit comes back as a line and column too, and is selected.
    LONG line = 0;
    int column = 0;
    ASSERT_TRUE(m_editor.FindText("end", line, column, false, false, true, false));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 4);
    LONG l1 = 0, l2 = 0;
    // With both columns at -1 the ends of the selection come back as offsets, so their difference
    // is the number of selected characters, 3 for "end".
    int c1 = -1, c2 = -1;
    ASSERT_TRUE(Ordinal400(m_editor.GetSafeHwnd(), &l1, &c1, &l2, &c2));
    EXPECT_EQ(l2 - l1, 3);
}

TEST_F(TEditWndTest, ReplaceAllKeepsTheCaretAfterTheSameText)
{
    Load("cat dog cat end cat");
    LONG line = 0;
    int column = 11; // after the second "cat"
    // Line and column go in as the caret and come back moved. Two of the three hits lie before
    // column 11, and each makes the text two characters longer, so the caret ends at 15, still
    // right behind the second replaced word.
    EXPECT_EQ(m_editor.ReplaceAll("cat", "horse", line, column, true, false, true), 3);
    EXPECT_EQ(Text(), "horse dog horse end horse");
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 15);
    EXPECT_EQ(Caret(), 15);
    // The replacement may hold what is searched: each hit is replaced once.
    Load("a a");
    line = 0;
    column = 0;
    EXPECT_EQ(m_editor.ReplaceAll("a", "aa", line, column, false, true, false), 2);
    EXPECT_EQ(Text(), "aa aa");
}

TEST_F(TEditWndTest, ReplaceWordMarksTheNewWordAndKeepsTheCaretsDistance)
{
    Load("the brwn cat");
    Ordinal17(m_editor.GetSafeHwnd(), 0, 12, FALSE);
    // The end column is not part of the range: 4 to 8 covers "brwn". "browne" is two letters
    // longer, so its mark runs from 4 to 9 and the caret moves from 12 to 14.
    ASSERT_TRUE(m_editor.ReplaceWord(0, 4, 8, "browne", true));
    EXPECT_EQ(Text(), "the browne cat");
    EXPECT_EQ(Marks(), (Marked{{4, 9}}));
    EXPECT_EQ(Caret(), 14);
    // Columns 0 to 10 hold "the browne"; the mark disappears along with the text it stood on.
    ASSERT_TRUE(m_editor.ReplaceRange(0, 0, 0, 10, "A", false));
    EXPECT_EQ(Text(), "A cat");
    EXPECT_TRUE(Marks().empty());
}

TEST_F(TEditWndTest, IsEmptyAndCommandStates)
{
    EXPECT_TRUE(m_editor.IsEmpty());
    Load("x");
    EXPECT_FALSE(m_editor.IsEmpty());
    // Loading a text is no step that can be undone; the insertion that follows is.
    EXPECT_FALSE(m_editor.IsCommandEnabled(TER_CMD_UNDO));
    Ordinal82(m_editor.GetSafeHwnd(), "y", -1, -1, FALSE);
    EXPECT_TRUE(m_editor.IsCommandEnabled(TER_CMD_UNDO));
    m_editor.ExecuteCommand(TER_CMD_UNDO);
    EXPECT_EQ(Text(), "x");
    EXPECT_FALSE(m_editor.IsCommandChecked(TER_CMD_RULER));
    m_editor.ExecuteCommand(TER_CMD_RULER);
    EXPECT_TRUE(m_editor.IsCommandChecked(TER_CMD_RULER));
    EXPECT_EQ(Ordinal99(m_editor.GetSafeHwnd()), &m_editor);
}

// --- links ----------------------------------------------------------------------------------

class TEditWndLinkTest : public TEditWndTest
{
protected:
    // The windows of the base class come first. The script then stands in for the browser and
    // writes down what it was started with.
    void SetUp() override
    {
        TEditWndTest::SetUp();
        m_out = m_environment.Dir() + "/args.txt";
        m_script = m_environment.Dir() + "/browser.sh";
        // Writes the number of arguments, then each one followed by "|", so an address split at a
        // blank would show as a count above 1. The output gets its final name by a move once
        // complete, so a reader does not catch it half written.
        std::ofstream(m_script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << m_out
                                << ".part\"\nmv \"" << m_out << ".part\" \"" << m_out << "\"\n";
        chmod(m_script.c_str(), 0755);
        Register("\"" + m_script + "\" \"%1\"");
    }
    // Ties ".htm" to the type "testpage" and gives that type an open command. Calling it again
    // overwrites the command, which lets one test try two forms.
    void Register(const std::string& command)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, ".htm", &key), ERROR_SUCCESS);
        // Nine bytes: the eight letters of "testpage" and the terminator.
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("testpage"), 9);
        RegCloseKey(key);
        ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "testpage\\shell\\open\\command", &key),
                  ERROR_SUCCESS);
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>(command.size() + 1));
        RegCloseKey(key);
    }
    /// What the started program was given, "" when nothing started within a few seconds.
    std::string Arguments()
    {
        // A hundred tries of 50 ms make about five seconds. A test that expects no start waits
        // through all of them.
        for (int i = 0; i < 100; ++i) {
            std::ifstream in(m_out);
            if (in) {
                std::string text((std::istreambuf_iterator<char>(in)), {});
                // Removed after reading, so the next call waits for the next start and does not
                // return this one again.
                std::remove(m_out.c_str());
                return text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }
    std::string m_out;
    std::string m_script;
};

TEST_F(TEditWndLinkTest, AnAddressIsOneArgumentOfTheRegisteredProgram)
{
    // Quotes in the address become %22, so they cannot close the quoted "%1" and start further
    // arguments: the second case still arrives with a count of 1. Blanks pass unchanged. The
    // scheme is matched without regard to case, and other schemes or an option-like text are
    // refused.
    struct Case
    {
        const char* url;
        bool opened;
        const char* arguments;
    } cases[] = {
        {"https://example.org/a b", true, "1|https://example.org/a b|"},
        {"http://x.org/\" --new-window \"file:/etc", true,
         "1|http://x.org/%22 --new-window %22file:/etc|"},
        {"MAILTO:someone@example.org", true, "1|MAILTO:someone@example.org|"},
        {"file:///tmp/notes.txt", true, "1|file:///tmp/notes.txt|"},
        {"javascript:alert(1)", false, ""},
        {"--help", false, ""},
        {"ftp://example.org/", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_editor.OpenUrl(c.url), c.opened) << c.url;
        if (c.opened)
            EXPECT_EQ(Arguments(), c.arguments) << c.url;
    }
    // Without "%1" the address is appended as an argument of its own.
    Register("\"" + m_script + "\"");
    ASSERT_TRUE(m_editor.OpenUrl("https://example.org/x y"));
    EXPECT_EQ(Arguments(), "1|https://example.org/x y|");
}

TEST_F(TEditWndLinkTest, ACtrlClickOnALinkOpensItAPlainClickDoesNot)
{
    HWND hWnd = m_editor.GetSafeHwnd();
    Load("see site");
    // Selects columns 4 to 8, the word "site", which the next call turns into a link.
    Ordinal16(hWnd, 0, 4, 0, 8, FALSE);
    Ordinal523(hWnd, "https://example.org/site", FALSE);
    Ordinal24(hWnd, FALSE);
    SendMessage(hWnd, WM_COMMAND, TER_CMD_CTRL_MODE, 0);
    // The packed position of column 5, inside the link, with x in the low and y in the high word.
    // The small additions move the point off the edge and into the character.
    const LONG at = Ordinal165(hWnd, 0, 0, 5);
    const LPARAM point = MAKELPARAM(LOWORD(at) + 1, HIWORD(at) + 4);
    // The control tells of the click; without Ctrl held the window leaves it.
    SendMessage(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
    EXPECT_EQ(Arguments(), "");
    // The key state and the flag in the message are set together, as they would be for a real
    // click with Ctrl held.
    platform::SetTestKeyState(VK_CONTROL, true);
    SendMessage(hWnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, point);
    EXPECT_EQ(Arguments(), "1|https://example.org/site|");
}

} // namespace
