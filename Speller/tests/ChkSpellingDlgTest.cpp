/*
 * Runs the modal spelling dialog from a test by handing it scripted button clicks, then checks
 * return codes, positions and the resulting text. A ModalScript must exist before the check
 * starts, because CheckTextCtrl and CheckString do not return until the dialog is finished.
 * Handlers take a snapshot with Look before they click, since a click can move the dialog on or
 * close it. Across these tests a check that ran to the end returns 1, a cancelled one 2, and
 * Change All with the pair handed back 3.
 */
#include "SpellerTestSupport.h"

#include <Speller/ChkSpellingDlg.h>
#include <Speller/SCManager.h>
#include <Speller/TvSe.h>
#include <Speller/resource.h>

#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <vector>

namespace {

using speller::test::Click;
using speller::test::ItemText;
using speller::test::ModalScript;
using speller::test::SpellerEnvironment;

// Supplies the windows but no front end. Tests create theirs as locals, which are destroyed when
// the test body ends, before TearDown destroys the hooked edit.
class ChkSpellingDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0,
                                      0, 400, 200, nullptr, nullptr));
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(4, 4, 396, 196),
                                  &m_parent, 100));
    }
    void TearDown() override { m_parent.DestroyWindow(); }

    CString Text() const
    {
        CString text;
        m_edit.GetWindowText(text);
        return text;
    }

    SpellerEnvironment m_env;
    CWnd m_parent;
    CEdit m_edit;
};

// What the dialog showed when its script ran.
struct Seen
{
    CString label;
    CString selected; // the problem word as selected in the text box
    std::vector<CString> suggestions;
};

// Reads the label, the selected part of the text box and the whole suggestion list in one go. The
// result owns copies of the strings, so it stays usable after the dialog has closed.
Seen Look(HWND dialog)
{
    Seen seen;
    seen.label = ItemText(dialog, IDC_PROBLEM_LABEL);
    // The pointers receive full 32-bit offsets, where the message's return value packs them into
    // 16 bits each. The second offset is one past the selection, so b - a is its length.
    DWORD a = 0, b = 0;
    SendDlgItemMessageA(dialog, IDC_PROBLEM_TEXT, EM_GETSEL, reinterpret_cast<WPARAM>(&a),
                        reinterpret_cast<LPARAM>(&b));
    seen.selected =
        ItemText(dialog, IDC_PROBLEM_TEXT).Mid(static_cast<int>(a), static_cast<int>(b - a));
    const int count =
        static_cast<int>(SendDlgItemMessageA(dialog, IDC_SUGGESTIONS, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        SendDlgItemMessageA(dialog, IDC_SUGGESTIONS, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        seen.suggestions.emplace_back(text);
    }
    return seen;
}

TEST_F(ChkSpellingDlgTest, TextWithoutProblemsShowsNoDialog)
{
    CTvSe frontEnd(-1);
    frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    m_edit.SetWindowText("the quick brown fox");
    // The script should not run. Should a dialog open all the same, Cancel closes it and the
    // result becomes 2, so the test fails instead of waiting.
    ModalScript script([](HWND dialog) { Click(dialog, IDCANCEL); });
    long position = 0;
    EXPECT_EQ(frontEnd.CheckTextCtrl(&m_parent, &position, false, false), 1);
    EXPECT_EQ(script.Ran(), 0);

    CTvSe detached(-1);
    // No control was given to this front end, so there is nothing to check; the result is the same
    // 2 that a cancelled check gives.
    EXPECT_EQ(detached.CheckTextCtrl(&m_parent, nullptr, false, false), 2);
}

TEST_F(ChkSpellingDlgTest, ChangeCarriesTheSuggestionIntoTheControl)
{
    CTvSe frontEnd(-1);
    frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    m_edit.SetWindowText("the quick brwn fox. a lazzy dog");
    std::vector<Seen> seen;
    // Two handlers for two dialogs: once "brwn" is changed its sentence has no problem left, and
    // "lazzy" in the next sentence brings up the second one.
    ModalScript script({[&](HWND dialog) {
                            seen.push_back(Look(dialog));
                            platform::SaveWindowImage(dialog, "SpellingDialog.png");
                            Click(dialog, IDC_CHANGE);
                        },
                        [&](HWND dialog) {
                            seen.push_back(Look(dialog));
                            Click(dialog, IDC_CHANGE);
                        }});
    long position = 0;
    EXPECT_EQ(frontEnd.CheckTextCtrl(&m_parent, &position, false, false), 1);
    EXPECT_EQ(Text(), "the quick brown fox. a lazy dog");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].label, "Not in Dictionary:");
    EXPECT_EQ(seen[0].selected, "brwn");
    ASSERT_FALSE(seen[0].suggestions.empty());
    EXPECT_EQ(seen[0].suggestions[0], "brown");
    EXPECT_EQ(seen[1].selected, "lazzy");
}

TEST_F(ChkSpellingDlgTest, CancelStopsTheWholeCheckWhereItStood)
{
    CTvSe frontEnd(-1);
    frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    m_edit.SetWindowText("a fox. the brwn dog");
    ModalScript script([](HWND dialog) { Click(dialog, IDCANCEL); });
    long position = 0;
    EXPECT_EQ(frontEnd.CheckTextCtrl(&m_parent, &position, false, false), 2);
    // The position counts from the start of the whole text: "a fox. the " is 11 characters long.
    // Within its sentence the word would be at 4.
    EXPECT_EQ(position, 11);
    EXPECT_EQ(Text(), "a fox. the brwn dog");
}

TEST_F(ChkSpellingDlgTest, ChangeAllWithReturnHandsThePairToTheCaller)
{
    CTvSe frontEnd(-1);
    frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    m_edit.SetWindowText("the brwn fox");
    ModalScript script([](HWND dialog) { Click(dialog, IDC_CHANGE_ALL); });
    long position = 0;
    // The third argument, true, makes Change All end the check with 3. The caller then reads the
    // pair from the two getters, and position 4 is where "brwn" starts.
    EXPECT_EQ(frontEnd.CheckTextCtrl(&m_parent, &position, true, false), 3);
    EXPECT_EQ(frontEnd.GetChangeAllString(), "brwn");
    EXPECT_EQ(frontEnd.GetChangeAllNewString(), "brown");
    EXPECT_EQ(position, 4);
}

TEST_F(ChkSpellingDlgTest, ChangeAllWithoutReturnOffersThePairFromThenOn)
{
    CTvSe frontEnd(-1);
    frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    m_edit.SetWindowText("the brwn fox and the brwn dog");
    std::vector<Seen> seen;
    // One handler serves the whole dialog. Change All leaves it on the first "brwn", the first
    // Change moves on to the second one, and the last Change finishes the text, so nothing may be
    // read from the dialog after that.
    ModalScript script([&](HWND dialog) {
        SendDlgItemMessageA(dialog, IDC_SUGGESTIONS, LB_SETCURSEL, 0, 0);
        Click(dialog, IDC_CHANGE_ALL);
        seen.push_back(Look(dialog)); // the same word, now with the pair's replacement first
        Click(dialog, IDC_CHANGE);
        seen.push_back(Look(dialog));
        Click(dialog, IDC_CHANGE);
    });
    EXPECT_EQ(frontEnd.CheckTextCtrl(&m_parent, nullptr, false, false), 1);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.selected, "brwn");
        ASSERT_FALSE(s.suggestions.empty());
        EXPECT_EQ(s.suggestions[0], "brown");
    }
    EXPECT_EQ(Text(), "the brown fox and the brown dog");
}

TEST_F(ChkSpellingDlgTest, UndoEditRestoresTheTextAndTheButtons)
{
    CTvSe frontEnd(-1);
    frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    m_edit.SetWindowText("the brwn fox");
    CString captionWhileEditing, textAfterUndo, captionAfterUndo;
    // Both flags start with the value the test does not expect, so a handler that never ran would
    // be noticed.
    bool ignoreAllWhileEditing = true, ignoreAllAfterUndo = false;
    ModalScript script([&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_PROBLEM_TEXT, "the brawn fox");
        captionWhileEditing = ItemText(dialog, IDC_IGNORE_ONCE);
        ignoreAllWhileEditing = IsWindowEnabled(GetDlgItem(dialog, IDC_IGNORE_ALL));
        // The same button has two roles: with the text edited it undoes the edit, otherwise it
        // ignores the word once. Here it must restore the sentence and stay on the problem.
        Click(dialog, IDC_IGNORE_ONCE);
        textAfterUndo = ItemText(dialog, IDC_PROBLEM_TEXT);
        captionAfterUndo = ItemText(dialog, IDC_IGNORE_ONCE);
        ignoreAllAfterUndo = IsWindowEnabled(GetDlgItem(dialog, IDC_IGNORE_ALL));
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(frontEnd.CheckTextCtrl(&m_parent, nullptr, false, false), 2);
    EXPECT_EQ(captionWhileEditing, "&Undo Edit");
    EXPECT_FALSE(ignoreAllWhileEditing);
    EXPECT_EQ(textAfterUndo, "the brwn fox");
    EXPECT_EQ(captionAfterUndo, "&Ignore Once");
    EXPECT_TRUE(ignoreAllAfterUndo);
}

TEST_F(ChkSpellingDlgTest, EditedTextReplacesOnlyWhatDiffers)
{
    CTvSe frontEnd(-1);
    frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    m_edit.SetWindowText("a fox. the brwn dog");
    ModalScript script([&](HWND dialog) {
        // The text box holds just the problem's sentence. The edited version therefore has to go
        // back at offset 7 of the control, with "a fox. " in front left as it was.
        SetDlgItemTextA(dialog, IDC_PROBLEM_TEXT, "the brown dog");
        Click(dialog, IDC_CHANGE);
    });
    EXPECT_EQ(frontEnd.CheckTextCtrl(&m_parent, nullptr, false, false), 1);
    EXPECT_EQ(Text(), "a fox. the brown dog");
}

TEST_F(ChkSpellingDlgTest, ChangeWithoutSuggestionsRemovesTheWord)
{
    CTvSe frontEnd(-1);
    frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    m_edit.SetWindowText("the xqzvwj fox");
    bool empty = false;
    ModalScript script([&](HWND dialog) {
        empty = Look(dialog).suggestions.empty();
        Click(dialog, IDC_CHANGE);
    });
    EXPECT_EQ(frontEnd.CheckTextCtrl(&m_parent, nullptr, false, false), 1);
    EXPECT_TRUE(empty);
    // One of the two spaces around the word goes with it; otherwise "the" and "fox" would be left
    // with a double space between them.
    EXPECT_EQ(Text(), "the fox");
}

TEST_F(ChkSpellingDlgTest, LabelNamesTheKindOfProblem)
{
    // "paris" is a known word apart from its small letter, so the first case needs case checking
    // switched on.
    CSCManager::GetInstance()->CaseSensitive(true);
    struct Case
    {
        const char* text;
        const char* label;
        const char* word;
    };
    const Case cases[] = {{"hello paris", "Capitalization:", "paris"},
                          {"the the fox", "Doubled word:", "the"},
                          {"the fxo", "Not in Dictionary:", "fxo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The dialog works here on a plain string without a front end. A new one for each case
        // keeps the state of one check out of the next.
        CChkSpellingDlg dialog(nullptr, &m_parent);
        Seen seen;
        ModalScript script([&](HWND window) {
            seen = Look(window);
            Click(window, IDCANCEL);
        });
        EXPECT_EQ(dialog.CheckString(c.text, nullptr, nullptr), 2);
        EXPECT_EQ(seen.label, c.label);
        EXPECT_EQ(seen.selected, c.word);
    }
}

TEST_F(ChkSpellingDlgTest, IgnoreAllAndAddLastBeyondTheDialog)
{
    CChkSpellingDlg dialog(nullptr, &m_parent);
    // Both clicks go to the same dialog: Ignore All deals with "brwn" and moves on to "jumpz",
    // which the second click adds. Ran() being 1 confirms that no second dialog opened.
    ModalScript script([](HWND window) {
        Click(window, IDC_IGNORE_ALL);
        Click(window, IDC_ADD_TO_DICTIONARY);
    });
    int offset = 0;
    EXPECT_EQ(dialog.CheckString("the brwn fox jumpz", &offset, nullptr), 1);
    EXPECT_EQ(script.Ran(), 1);
    // After a completed check the offset is the length of the text: "the brwn fox jumpz" has 18
    // characters.
    EXPECT_EQ(offset, 18);
    CTvSe frontEnd(-1);
    CString text = "brwn jumpz brwn";
    EXPECT_FALSE(frontEnd.IsErrorText(text));
    // Ignored words live in the temporary lexicon and added words do not. Emptying it makes "brwn"
    // an error again, while "jumpz" is still accepted.
    CSCManager::GetInstance()->FlushTempLexicon(-1);
    EXPECT_TRUE(frontEnd.IsErrorText(text)); // only the added word stays
    text = "jumpz";
    EXPECT_FALSE(frontEnd.IsErrorText(text));
}

} // namespace
