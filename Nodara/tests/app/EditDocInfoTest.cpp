// "Document Info": a macro from the menu takes the place of the footer's selection.

#include "../AppTestSupport.h"
#include "app/EditDocInfoDlg.h"
#include "app/MindMapApp.h"
#include "res/ShellRes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Drives the real "Document Info" dialog, created without a parent window. The tests write to the
// footer's edit control through m_pEdit and read it back with Footer(), so they check what the
// window holds and not the dialog's m_strFooter member. The application object is built before the
// dialog and goes after it.
class EditDocInfoTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        ASSERT_TRUE(m_dialog.Create(IDD_EDIT_DOC_INFO, nullptr));
        m_pEdit = static_cast<CEdit*>(m_dialog.GetDlgItem(IDC_DOCINFO_FOOTER));
        ASSERT_NE(m_pEdit, nullptr);
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        m_app.reset();
        ProfileTest::TearDown();
    }
    std::string Footer() const
    {
        CString text;
        m_pEdit->GetWindowText(text);
        return text.GetString();
    }

    std::unique_ptr<CMindMapApp> m_app;
    CEditDocInfoDlg m_dialog;
    CEdit* m_pEdit = nullptr;
};

TEST_F(EditDocInfoTest, TheMacroReplacesTheSelectionAndCanBeUndone)
{
    // "Page of map" has 11 characters, so the range 5 to 11 is "of map" and macro 13 leaves "Page
    // $(TITLE)". The range 5 to 5 is a bare caret in front of "of", and 0 to -1 selects the whole
    // text. Command 0 stands for a menu closed without a choice.
    const struct
    {
        const char* what;
        int nStart, nEnd;
        int nCommand;
        const char* footer;
    } cases[] = {
        {"at the caret", 5, 5, 1, "Page $(AUTHOR)of map"},
        {"over a selection", 5, 11, 13, "Page $(TITLE)"},
        {"the whole text", 0, -1, 5, "$(CURRENTDATE)"},
        {"a menu closed without a choice", 0, -1, 0, "Page of map"},
    };
    for (const auto& c : cases) {
        m_pEdit->SetWindowText("Page of map");
        // With the undo buffer emptied, the Undo below can take back only the macro's insertion.
        m_pEdit->EmptyUndoBuffer();
        m_pEdit->SetSel(c.nStart, c.nEnd);
        m_dialog.InsertMacro(c.nCommand);
        EXPECT_EQ(Footer(), c.footer) << c.what;
        // Nothing was inserted for command 0, so there is no edit to undo.
        if (c.nCommand == 0)
            continue;
        EXPECT_EQ(::GetFocus(), m_pEdit->GetSafeHwnd()) << c.what;
        m_pEdit->Undo();
        EXPECT_EQ(Footer(), "Page of map") << c.what;
    }
}

TEST_F(EditDocInfoTest, TheFooterGoesInAndOutThroughTheDialog)
{
    m_dialog.m_strFooter = "$(FILENAME) by $(AUTHOR)";
    // FALSE copies the members into the controls; TRUE, further down, copies the controls into the
    // members.
    m_dialog.UpdateData(FALSE);
    EXPECT_EQ(Footer(), "$(FILENAME) by $(AUTHOR)");
    m_pEdit->SetWindowText("$(REVISIONNUMBER)");
    m_dialog.UpdateData(TRUE);
    EXPECT_EQ(std::string(m_dialog.m_strFooter), "$(REVISIONNUMBER)");
    // The menu's thirteen macros, first and last, and nothing beyond.
    EXPECT_STREQ(CEditDocInfoDlg::MacroOf(1), "$(AUTHOR)");
    EXPECT_STREQ(CEditDocInfoDlg::MacroOf(11), "$(REVISIONNUMBER)");
    EXPECT_STREQ(CEditDocInfoDlg::MacroOf(13), "$(TITLE)");
    EXPECT_EQ(CEditDocInfoDlg::MacroOf(14), nullptr);
}

} // namespace
