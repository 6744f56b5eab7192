// The find and replace dialog: its options and "Look in" boxes kept in the profile, and the
// histories of searched and replacing texts with their enumerator.

#include "editing/FindReplaceDlg.h"

#include "../states/MapViewFixture.h"
#include "res/EditingRes.h"

#include <Shelf/CustomAutoComplete.h>

#include <objbase.h>
#include <winreg.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using mapviewtest::CAppSandbox;

// The boxes that a fresh profile must show checked; a new "Look in" box has to be added here to be
// covered.
constexpr int kLookIn[] = {
    CFindReplaceDlg::IDC_LOOK_IN_BRANCH_TEXT, CFindReplaceDlg::IDC_LOOK_IN_FLOATING_COMMENTS,
    CFindReplaceDlg::IDC_LOOK_IN_COMMENTS, CFindReplaceDlg::IDC_LOOK_IN_TEXT_NOTES,
    CFindReplaceDlg::IDC_LOOK_IN_OBJECT_LABELS};

// Copies the history into standard strings in list order, so that a test can compare contents and
// order in one step.
std::vector<std::string> Items(const CCustomAutoComplete& list)
{
    std::vector<std::string> items;
    for (INT_PTR i = 0; i < list.GetList().GetSize(); ++i)
        items.emplace_back(list.GetList()[i].GetString());
    return items;
}

// Holds one dialog at a time over a plain owner window. The sandbox is declared first, so it is
// there before the window members and outlives them.
class FindReplaceDialogTest : public ::testing::Test
{
protected:
    FindReplaceDialogTest()
    {
        m_owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                         nullptr, nullptr);
    }
    ~FindReplaceDialogTest() override
    {
        // The dialog goes before its owner. Destroying the owner first would take the owned dialog
        // with it, and m_pDialog would point to a deleted object.
        Close();
        m_owner.DestroyWindow();
    }

    /// The dialog as the main frame makes it, from the program's template.
    CFindReplaceDlg* Open()
    {
        Close();
        // Made with new because the dialog deletes itself when its window is destroyed; m_pDialog
        // only refers to it.
        m_pDialog = new CFindReplaceDlg;
        // Create reads the template name, and FR_ENABLETEMPLATE tells it to, so the name has to be
        // set first. The FALSE below asks for the replace form of the dialog, not the one that
        // only finds.
        m_pDialog->m_fr.lpTemplateName = MAKEINTRESOURCE(IDD_FIND_REPLACE);
        EXPECT_TRUE(m_pDialog->Create(FALSE, "", "", FR_HIDEUPDOWN | FR_ENABLETEMPLATE, &m_owner));
        platform::PumpMessages();
        return m_pDialog;
    }
    void Close()
    {
        if (m_pDialog && m_pDialog->GetSafeHwnd())
            m_pDialog->DestroyWindow(); // deletes itself
        // Cleared in every case, so a second Close, such as the one in the destructor, does
        // nothing.
        m_pDialog = nullptr;
    }
    void Press(int nID, const char* pszFind, const char* pszReplace = "")
    {
        // Both fields are written on each press, so no text is left over from the press before.
        // The command then goes straight to the dialog, in the form a clicked button would send
        // it.
        m_pDialog->SetDlgItemText(IDC_FIND_TEXT, pszFind);
        m_pDialog->SetDlgItemText(IDC_REPLACE_TEXT, pszReplace);
        m_pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                               reinterpret_cast<LPARAM>(::GetDlgItem(m_pDialog->m_hWnd, nID)));
    }
    bool Checked(int nID) const { return m_pDialog->IsDlgButtonChecked(nID) == BST_CHECKED; }
    // Goes to the control itself, unlike Press, so a check box changes its state and tells the
    // dialog about it.
    void Click(int nID) { ::SendMessage(::GetDlgItem(m_pDialog->m_hWnd, nID), BM_CLICK, 0, 0); }

    CAppSandbox m_sandbox;
    CWnd m_owner;
    CFindReplaceDlg* m_pDialog = nullptr;
};

TEST_F(FindReplaceDialogTest, AFreshProfileLooksEverywhereWithoutCaseOrWholeWords)
{
    Open();
    for (int nID : kLookIn)
        EXPECT_TRUE(Checked(nID)) << nID;
    EXPECT_FALSE(Checked(IDC_FIND_MATCH_CASE));
    EXPECT_FALSE(Checked(IDC_FIND_WHOLE_WORD));
    EXPECT_EQ(m_pDialog->m_fr.Flags & (FR_MATCHCASE | FR_WHOLEWORD), 0u);
    EXPECT_TRUE(m_pDialog->IncludeBranchText());
    EXPECT_TRUE(m_pDialog->IncludeTextNotes());
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(m_pDialog->m_hWnd, IDC_FIND_TEXT));
    // Both boxes complete from their histories.
    ASSERT_NE(m_pDialog->GetFindHistory(), nullptr);
    EXPECT_TRUE(m_pDialog->GetFindHistory()->IsBound());
    ASSERT_NE(m_pDialog->GetReplaceHistory(), nullptr);
    EXPECT_TRUE(m_pDialog->GetReplaceHistory()->IsBound());
}

// The outline disables "Floating comments": it is searched nowhere there, but closing the
// dialog keeps the user's choice for the map.
TEST_F(FindReplaceDialogTest, OptionsAndLookInBoxesAreKeptInTheProfile)
{
    Open();
    // The boxes start checked, so one click on each of these two clears it, while the click on the
    // case option sets it.
    Click(CFindReplaceDlg::IDC_LOOK_IN_COMMENTS);
    Click(CFindReplaceDlg::IDC_LOOK_IN_OBJECT_LABELS);
    Click(IDC_FIND_MATCH_CASE);
    // Disabling takes the item out of the search without clearing its box, which is why the
    // profile holds 1 for it further down.
    m_pDialog->EnableItem(CFindReplaceDlg::IDC_LOOK_IN_FLOATING_COMMENTS, FALSE);
    EXPECT_FALSE(m_pDialog->IncludeFloatingComments());
    EXPECT_FALSE(m_pDialog->IncludeComments());
    Close();

    CWinApp& app = m_sandbox.App();
    // With -1 as the default, a value that was not written cannot be taken for a stored 0.
    EXPECT_EQ(app.GetProfileInt("options", "FR_IncludeFloatingComments", -1), 1);
    EXPECT_EQ(app.GetProfileInt("options", "FR_IncludeComments", -1), 0);
    EXPECT_EQ(app.GetProfileInt("options", "FR_IncludeObjectLabels", -1), 0);
    EXPECT_EQ(app.GetProfileInt("options", "FR_IncludeBranchText", -1), 1);
    EXPECT_EQ(app.GetProfileInt("options", "FR_MatchCase", -1), 1);
    EXPECT_EQ(app.GetProfileInt("options", "FR_MatchWholeWord", -1), 0);

    Open();
    EXPECT_TRUE(Checked(CFindReplaceDlg::IDC_LOOK_IN_FLOATING_COMMENTS));
    EXPECT_FALSE(Checked(CFindReplaceDlg::IDC_LOOK_IN_COMMENTS));
    EXPECT_FALSE(Checked(CFindReplaceDlg::IDC_LOOK_IN_OBJECT_LABELS));
    EXPECT_TRUE(Checked(IDC_FIND_MATCH_CASE));
    EXPECT_NE(m_pDialog->m_fr.Flags & FR_MATCHCASE, 0u);
}

TEST_F(FindReplaceDialogTest, FindNextAndReplaceRememberTheirTexts)
{
    Open();
    Press(IDOK, "abc");
    Press(IDOK, "abc");
    Press(IDOK, "ABC");
    Press(IDOK, "");
    Press(IDC_FIND_REPLACE_ONE, "abc", "xyz");
    Press(IDC_FIND_REPLACE_ALL, "abc", "xyz");
    Press(IDC_FIND_REPLACE_ALL, "abc", "");
    // The repeated "abc" is kept once, and "ABC" counts as a separate text while the dialog is
    // open. Replacing adds no second "abc" either, and two presses with "xyz" leave one entry.
    EXPECT_EQ(Items(*m_pDialog->GetFindHistory()), (std::vector<std::string>{"abc", "ABC"}));
    EXPECT_EQ(Items(*m_pDialog->GetReplaceHistory()), std::vector<std::string>{"xyz"});
    Close();

    // The next run reads them back from the registry, whose value names ignore case: the two
    // spellings of one search share a value there.
    Open();
    EXPECT_EQ(Items(*m_pDialog->GetFindHistory()), std::vector<std::string>{"abc"});
    EXPECT_EQ(Items(*m_pDialog->GetReplaceHistory()), std::vector<std::string>{"xyz"});
    // The name of the history forms the last part of the key's path.
    EXPECT_EQ(std::string(CFindReplaceDlg::HistoryKeyPath("RecentFind").GetString()),
              "software\\Tarnvale\\NodaraMapViewTest\\RecentFind");
}

} // namespace
