/*
 * Drives the spelling dialogs as a user would and checks what they leave behind. A test usually
 * builds a dialog object, then a ModalScript, and calls DoModal; the script runs inside that call,
 * works the controls by id and has to end by closing the window. Values seen in the script are
 * copied to locals of the test and checked after DoModal returns, while lasting effects are read
 * back through the manager, a new front end, the stored settings or the files. Message boxes and
 * file dialogs are answered by hooks that the test takes out again.
 */
#include "SpellerTestSupport.h"

#include <Speller/AutoCorrectDlg.h>
#include <Speller/DictionaryListDlg.h>
#include <Speller/ModifyDictionaryDlg.h>
#include <Speller/SCManager.h>
#include <Speller/ScOptionsDlg.h>
#include <Speller/SelectLanguageDlg.h>
#include <Speller/TvSe.h>
#include <Speller/resource.h>

#include <afxwin.h>
#include <commctrl.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using speller::test::Click;
using speller::test::ItemText;
using speller::test::ModalScript;
using speller::test::SpellerEnvironment;

class SpellingDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0,
                                      0, 200, 100, nullptr, nullptr));
        // The first session also seeds the custom dictionary list, which later tests expect to
        // hold one entry.
        CSCManager::GetInstance()->GetDefaultLanguageSession();
    }
    void TearDown() override { m_parent.DestroyWindow(); }

    static void ChooseLanguage(HWND dialog, int id, const char* name)
    {
        const int item = static_cast<int>(SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, -1,
                                                              reinterpret_cast<LPARAM>(name)));
        // CB_SETCURSEL does not tell the parent, so the notification is sent by hand; without it
        // the dialog would not learn of the choice. A name that is not in the list gives -1, which
        // clears the selection.
        SendDlgItemMessageA(dialog, id, CB_SETCURSEL, item, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    static void Type(HWND dialog, int id, const char* text)
    {
        SetDlgItemTextA(dialog, id, text); // the edit tells its parent as typing would
    }
    static bool Shown(HWND dialog, int id)
    {
        return IsWindowVisible(GetDlgItem(dialog, id)) && IsWindowEnabled(GetDlgItem(dialog, id));
    }

    SpellerEnvironment m_env;
    CWnd m_parent;
};

TEST_F(SpellingDialogsTest, OptionsApplyOnOkAndTheLanguageAtOnce)
{
    CSCManager& manager = *CSCManager::GetInstance();
    {
        CScOptionsDlg dialog(&m_parent, nullptr);
        // Starts as true, the failing value, so a script that never ran cannot pass the check.
        bool rulesWhileOff = true;
        ModalScript script([&](HWND window) {
            platform::SaveWindowImage(window, "SpellingOptions.png");
            // CheckDlgButton changes only the mark and Click sends only the command, so it takes
            // both to make the dialog react to an unchecked box.
            CheckDlgButton(window, IDC_AUTOCORRECT_SWITCH, BST_UNCHECKED);
            Click(window, IDC_AUTOCORRECT_SWITCH);
            rulesWhileOff = IsWindowEnabled(GetDlgItem(window, IDC_TWO_INITIAL_CAPITALS))
                            || IsWindowEnabled(GetDlgItem(window, IDC_FIRST_LETTER));
            CheckDlgButton(window, IDC_IGNORE_UPPERCASE, BST_CHECKED);
            ChooseLanguage(window, IDC_DEFAULT_LANGUAGE, "British English");
            Click(window, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_FALSE(rulesWhileOff);
        EXPECT_EQ(manager.GetDefaultLanguageIndex(), 5); // the language stays chosen
        EXPECT_FALSE(manager.IgnoreUppercaseWords());    // the boxes do not
        EXPECT_TRUE(manager.AutoCorrect());
    }
    // The second run ends with OK. No Click follows the two marks here, so the dialog must read
    // the state of its boxes when OK comes.
    CScOptionsDlg dialog(&m_parent, nullptr);
    ModalScript script([&](HWND window) {
        CheckDlgButton(window, IDC_IGNORE_UPPERCASE, BST_CHECKED);
        CheckDlgButton(window, IDC_AUTOCORRECT_SWITCH, BST_UNCHECKED);
        Click(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(manager.IgnoreUppercaseWords());
    EXPECT_FALSE(manager.AutoCorrect());
    EXPECT_EQ(m_env.ReadInt("TvIgnoreAllCapsWords", 0), 1);
    // Chosen in the dialog that was cancelled, and stored all the same.
    EXPECT_EQ(m_env.ReadString("TvDefaultLanguageCode"), "br");
}

TEST_F(SpellingDialogsTest, AutoCorrectListFollowsTyping)
{
    // One entry to begin with, so the counts are 2 after the add and 1 after the delete.
    CSCManager::GetInstance()->AutoCorrectWord("teh", "the", -1);
    CTvSe frontEnd(-1);
    CAutoCorrectDlg dialog(&frontEnd, &m_parent);
    CString caption;
    bool addForPrefix = false, replaceForExact = false, deleteForExact = false;
    int rowsAfterAdd = 0, rowsAfterDelete = 0;
    ModalScript script([&](HWND window) {
        caption = ItemText(window, 0);
        char text[128] = {};
        GetWindowTextA(window, text, sizeof(text));
        caption = text;
        // "te" is only the start of the stored "teh", so it counts as a new entry: Add is offered
        // and Delete is not. With the full "teh", Replace takes Add's place.
        Type(window, IDC_REPLACE_TEXT, "te");
        Type(window, IDC_WITH_TEXT, "to");
        addForPrefix = Shown(window, IDC_AC_ADD) && !Shown(window, IDC_AC_DELETE);
        Type(window, IDC_REPLACE_TEXT, "teh");
        replaceForExact =
            Shown(window, IDC_AC_REPLACE) && !IsWindowVisible(GetDlgItem(window, IDC_AC_ADD));
        deleteForExact = Shown(window, IDC_AC_DELETE);
        Type(window, IDC_REPLACE_TEXT, "recieve");
        Type(window, IDC_WITH_TEXT, "receive");
        Click(window, IDC_AC_ADD);
        rowsAfterAdd =
            static_cast<int>(SendDlgItemMessageA(window, IDC_LIST, LVM_GETITEMCOUNT, 0, 0));
        // Lets waiting paint messages run so that the image shows the new row.
        platform::PumpMessages();
        platform::SaveWindowImage(window, "AutoCorrect.png");
        Type(window, IDC_REPLACE_TEXT, "teh");
        Type(window, IDC_WITH_TEXT, "the");
        Click(window, IDC_AC_DELETE);
        rowsAfterDelete =
            static_cast<int>(SendDlgItemMessageA(window, IDC_LIST, LVM_GETITEMCOUNT, 0, 0));
        Click(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(caption, "AutoCorrect: (American English)");
    EXPECT_TRUE(addForPrefix);
    EXPECT_TRUE(replaceForExact);
    EXPECT_TRUE(deleteForExact);
    EXPECT_EQ(rowsAfterAdd, 2);
    EXPECT_EQ(rowsAfterDelete, 1);
    CString word = "recieve", replacement;
    int autoChange = 0;
    EXPECT_TRUE(frontEnd.IsErrorWord(word, autoChange, replacement));
    EXPECT_EQ(replacement, "receive");
    word = "teh";
    frontEnd.IsErrorWord(word, autoChange, replacement);
    // With its entry deleted, the word has no automatic change left.
    EXPECT_EQ(autoChange, 0);
}

TEST_F(SpellingDialogsTest, MissingCustomDictionaryIsReportedAndTheDialogCloses)
{
    CModifyDictionaryDlg dialog(&m_parent);
    dialog.SetDictionary((m_env.Dir() + "/missing.dic").c_str());
    std::string shown;
    platform::SetMessageBoxHook([&](HWND, const char* text, const char*, UINT) {
        shown = text;
        return IDOK;
    });
    // DoModal gives -1 because the dialog ends itself when the file cannot be opened, so no script
    // is needed to close it.
    EXPECT_EQ(dialog.DoModal(), -1);
    platform::SetMessageBoxHook({});
    EXPECT_EQ(shown, "A file could not be opened. Possibly the file does not exist or it is "
                     "protected.");
}

TEST_F(SpellingDialogsTest, CustomDictionaryWordsChangeInTheSessions)
{
    CStringArray list;
    CSCManager::GetInstance()->GetDictionariesFromRegDb(list);
    ASSERT_EQ(list.GetSize(), 1);
    // Added before the dialog opens, which is why the list starts with one row.
    CSCManager::GetInstance()->AddWordToDictionary("Nodara");
    CModifyDictionaryDlg dialog(&m_parent);
    dialog.SetDictionary(list[0]);
    int rows = 0;
    bool addAfterTyping = false;
    ModalScript script([&](HWND window) {
        rows = static_cast<int>(SendDlgItemMessageA(window, IDC_LIST, LB_GETCOUNT, 0, 0));
        Type(window, IDC_WORD, "Tarnvale");
        addAfterTyping = Shown(window, IDC_WORD_ADD);
        Click(window, IDC_WORD_ADD);
        Type(window, IDC_WORD, "Nodara");
        Click(window, IDC_WORD_DELETE);
        Click(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(addAfterTyping);
    // Nothing is restarted or reloaded here, so the words must have reached the sessions from the
    // dialog: Tarnvale is accepted now and Nodara is an error again.
    CTvSe frontEnd(-1);
    CString text = "Tarnvale";
    EXPECT_FALSE(frontEnd.IsErrorText(text));
    text = "Nodara";
    EXPECT_TRUE(frontEnd.IsErrorText(text));
}

TEST_F(SpellingDialogsTest, NewDictionaryOverAnExistingFileStartsEmpty)
{
    const std::string file = m_env.UserLexPath() + "/Old.dic";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // dialog runs.
    std::ofstream(file) << "stale\n";
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            EXPECT_EQ(request.kind, platform::CommonDialog::Save);
            answer.files = {file};
            return true;
        });
    CDictionaryListDlg dialog(&m_parent);
    int rows = 0;
    CString path;
    ModalScript script([&](HWND window) {
        Click(window, IDC_DIC_NEW);
        rows = static_cast<int>(SendDlgItemMessageA(window, IDC_LIST, LB_GETCOUNT, 0, 0));
        path = ItemText(window, IDC_FULL_PATH);
        platform::PumpMessages();
        platform::SaveWindowImage(window, "CustomDictionaries.png");
        Click(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    platform::SetCommonDialogHook({});
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(path, CString(file.c_str())); // the real folder and name, letters as they are
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "");
    CTvSe frontEnd(-1);
    // The old word must be unknown to the session too, not just gone from the file.
    CString text = "stale";
    EXPECT_TRUE(frontEnd.IsErrorText(text));
}

TEST_F(SpellingDialogsTest, LanguageDialogTellsTheParentOnlyOfAChange)
{
    CTvSe frontEnd(-1);
    CSelectLanguageDlg dialog(&frontEnd, &m_parent);
    ModalScript script([&](HWND window) {
        ChooseLanguage(window, IDC_CURRENT_LANGUAGE, "British English");
        Click(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(frontEnd.GetCurrentLanguageIndex(), 5);
    MSG msg{};
    // The message is posted, so it still waits in the queue after DoModal; PeekMessage would not
    // return a sent one. The filter lets no other message through.
    EXPECT_TRUE(PeekMessageA(&msg, m_parent.GetSafeHwnd(), WM_SPELL_LANGUAGE_CHANGED,
                             WM_SPELL_LANGUAGE_CHANGED, PM_REMOVE));
}

} // namespace
