// The PowerPoint export dialog's design page: which design it opens with, what its choice
// stores in the profile and the settings, and the warnings dialog's details.

#include "exchange/PowerPointExportDlg.h"

#include "../AppTestSupport.h"
#include "../document/TestMap.h"
#include "app/MindMapApp.h"
#include "document/MindMapDoc.h"
#include "exchange/PPWarningDlg.h"
#include "exchange/PowerPointExport.h"
#include "exchange/PowerPointTemplatesDlg.h"
#include "res/PowerPointRes.h"

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Sets up three listed designs, one design outside the list and a document with its export module.
// Tests put values into the module and the profile, open the dialog through Open and look at both
// again afterwards.
class PowerPointExportDlgTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        // Comes before any profile value is written, since it decides where they are kept.
        m_app->SetRegistryKey("Tarnvale");
        m_designs = m_dir / "resources" / "PowerPoint";
        std::filesystem::create_directories(m_designs);
        // The list names Ocean's file in other letters than the file has.
        std::ofstream(m_designs / "Templates.ini")
            << "[Templates]\nBlank=blank.pot\nOcean=ocean.pot\nDusk=Dusk.pot\n";
        // By the list's order Blank is 0, Ocean 1 and Dusk 2, the indexes used in the tables
        // below.
        for (const char* file : {"blank.pot", "Ocean.pot", "Dusk.pot"})
            std::ofstream(m_designs / file) << "design";
        m_own = WriteFile("mine/Own.pot", "design");
        m_app->WriteProfileString("Options", "ResourcePath",
                                  (m_dir.string() + "/resources/").c_str());
        m_pDocument = doctest::NewDocument();
        // The module is created on demand and held here as a plain pointer that the fixture does
        // not delete; it is not to be used once the document is gone.
        m_pModule = dynamic_cast<CPowerPointExport*>(
            m_pDocument->GetExportModule("CPowerPointExport", true));
        ASSERT_NE(m_pModule, nullptr);
    }
    void TearDown() override
    {
        // The dialog works on the document and the document was made under the application, so
        // they are taken down in the reverse of that order.
        Close();
        m_pDocument.reset();
        m_app.reset();
        ProfileTest::TearDown();
    }
    // Closes an earlier dialog first, so a loop can call this once per case. The page returned is
    // a member of the dialog and is valid until the next Open or Close. Profile and module values
    // must be in place beforehand, as the page reads them on opening.
    CPowerPointTemplatesDlg& Open()
    {
        Close();
        m_pDialog = std::make_unique<CPowerPointExportDlg>(nullptr, m_pDocument.get());
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // reference does not allow.
        EXPECT_TRUE(m_pDialog->Create(IDD_PPT_EXPORT, nullptr));
        m_pDialog->ShowWindow(SW_SHOW);
        platform::PumpMessages();
        return m_pDialog->m_templates;
    }
    // Harmless when nothing is open or the window has gone already; the window is destroyed before
    // the object behind it.
    void Close()
    {
        if (m_pDialog && m_pDialog->GetSafeHwnd())
            m_pDialog->DestroyWindow();
        m_pDialog.reset();
    }
    std::string Design(const char* file) const { return (m_designs / file).string(); }
    static bool Enabled(CWnd& page, int nID)
    {
        CWnd* pControl = page.GetDlgItem(nID);
        return pControl && pControl->IsWindowEnabled();
    }
    static std::string Text(CWnd& page, int nID)
    {
        CString text;
        page.GetDlgItemText(nID, text);
        return text.GetString();
    }
    int SelectedTemplate() const
    {
        // The default of 99 lies outside the valid choices and so shows up a value that was not
        // stored.
        return m_app->GetProfileInt("Options\\PowerPoint", "SelectedTemplate", 99);
    }
    std::string CustomTemplatePath() const
    {
        return m_app->GetProfileString("Options\\PowerPoint", "CustomTemplatePath", "").GetString();
    }

    std::unique_ptr<CMindMapApp> m_app;
    std::filesystem::path m_designs;
    std::string m_own;
    std::unique_ptr<CMindMapDoc> m_pDocument;
    CPowerPointExport* m_pModule = nullptr;
    std::unique_ptr<CPowerPointExportDlg> m_pDialog;
};

// The map's design wins when the list has it, whatever its letters; else the stored choice; a
// missing design falls back to the blank one.
TEST_F(PowerPointExportDlgTest, ThePageOpensWithTheMapsDesignOrTheStoredChoice)
{
    // The stored index differs from the expected one wherever the map's design should decide: Dusk
    // gives 2 against a stored 0, Ocean 1 against 2, and the missing file 0 against 2. For an
    // existing design outside the list the stored value decides, 2 selecting Dusk and -1 the
    // custom design with nothing selected in the list.
    const struct
    {
        const char* what;
        std::string template_;
        int stored;
        int selected;
        bool custom;
    } cases[] = {
        {"listed", Design("Dusk.pot"), 0, 2, false},
        {"listed in other letters", Design("Ocean.pot"), 2, 1, false},
        {"not listed, stored index", m_own, 2, 2, false},
        {"not listed, stored custom", m_own, -1, -1, true},
        {"missing: the blank design", Design("gone.pot"), 2, 0, false},
    };
    // The custom path is present in all the cases, so it cannot by itself be what turns the custom
    // choice on.
    m_app->WriteProfileString("Options\\PowerPoint", "CustomTemplatePath", m_own.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pModule->m_template = c.template_.c_str();
        m_app->WriteProfileInt("Options\\PowerPoint", "SelectedTemplate", c.stored);
        CPowerPointTemplatesDlg& page = Open();
        EXPECT_EQ(page.m_list.GetCurSel(), c.selected);
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_PPT_USE_TEMPLATE_FILE) == BST_CHECKED, c.custom);
        // The edit and its browse button follow the check box.
        EXPECT_EQ(Enabled(page, IDC_PPT_TEMPLATE_FILE), c.custom);
        EXPECT_EQ(Enabled(page, IDC_PPT_TEMPLATE_BROWSE), c.custom);
        if (c.custom) {
            EXPECT_EQ(Text(page, IDC_PPT_TEMPLATE_FILE), m_own);
        }
    }
}

// What the page stores: the custom design as -1 with its path, a listed one by its index (an
// existing file in the edit is kept as the custom path), nothing chosen as 0.
TEST_F(PowerPointExportDlgTest, TheChoiceIsStoredInTheProfileAndTheSettings)
{
    const std::string before = "/earlier/Old.pot";
    // The second case stores index 2 and still takes over the edit's path, because that file
    // exists. In the third the file is missing, so the earlier path stays. A listed design is
    // stored as the list spells it, hence "ocean.pot" although the file on disk is "Ocean.pot".
    const struct
    {
        const char* what;
        int selection;
        bool custom;
        std::string edit;
        int stored;
        std::string customPath;
        std::string template_;
    } cases[] = {
        {"custom design", -1, true, m_own, -1, m_own, m_own},
        {"listed, own file in the edit", 2, false, m_own, 2, m_own, Design("Dusk.pot")},
        {"listed, missing file", 1, false, "/nowhere/x.pot", 1, before, Design("ocean.pot")},
        {"nothing chosen", -1, false, "", 0, before, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases before may have changed the path, so it is put back each time; the flag is
        // cleared so that finding it true proves Apply set it.
        m_app->WriteProfileString("Options\\PowerPoint", "CustomTemplatePath", before.c_str());
        m_pModule->m_bUseTemplate = false;
        CPowerPointTemplatesDlg& page = Open();
        if (c.selection >= 0)
            page.m_list.SetSel(c.selection, TRUE);
        else
            page.m_list.SetSel(page.m_list.GetCurSel(), FALSE);
        // This sends no click to the page, so the list's selection stays as the case has just set
        // it.
        page.CheckDlgButton(IDC_PPT_USE_TEMPLATE_FILE, c.custom ? BST_CHECKED : BST_UNCHECKED);
        page.SetDlgItemText(IDC_PPT_TEMPLATE_FILE, c.edit.c_str());
        // Stores the choice directly, without the check for the file that Export makes before
        // closing.
        page.Apply();
        EXPECT_EQ(SelectedTemplate(), c.stored);
        EXPECT_EQ(CustomTemplatePath(), c.customPath);
        EXPECT_TRUE(m_pModule->m_bUseTemplate);
        EXPECT_EQ(std::string(m_pModule->m_template.GetString()), c.template_);
    }
}

// Export with the custom box checked and no file refuses with the message and stays open.
TEST_F(PowerPointExportDlgTest, ExportWithoutTheTemplateFileStaysOpen)
{
    CPowerPointTemplatesDlg& page = Open();
    page.CheckDlgButton(IDC_PPT_USE_TEMPLATE_FILE, BST_CHECKED);
    // CheckDlgButton does not notify the page, so the click is sent by hand. Its handler is what
    // clears the list and enables the edit.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PPT_USE_TEMPLATE_FILE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(IDC_PPT_USE_TEMPLATE_FILE)->m_hWnd));
    EXPECT_EQ(page.m_list.GetCurSel(), -1);
    EXPECT_TRUE(Enabled(page, IDC_PPT_TEMPLATE_FILE));
    m_pDialog->SendMessage(WM_COMMAND, IDOK);
    platform::PumpMessages();
    // One message exactly, checked before its text is read.
    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0], "The template file does not exist.");
    // The window must exist before its visibility can be asked for.
    ASSERT_NE(m_pDialog->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(m_pDialog->IsWindowVisible());
}

// The warnings open cut below "Details >>", which shows the text and turns to "<< Details",
// and back; a second opening starts cut again.
TEST_F(PowerPointExportDlgTest, TheWarningsDetailsOpenAndCloseAlike)
{
    // Each round uses a new dialog object, so opened details must not carry over to the next.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        CPPWarningDlg dialog(nullptr);
        // The text is set before the window is created, which puts it into the edit.
        dialog.m_text = "Slide 2: an animation was left out.";
        ASSERT_TRUE(dialog.Create(IDD_PPT_WARNINGS, nullptr));
        dialog.ShowWindow(SW_SHOW);
        platform::PumpMessages();
        CWnd* pDetails = dialog.GetDlgItem(IDC_PPT_DETAILS);
        CWnd* pText = dialog.GetDlgItem(IDC_PPT_WARNING_TEXT);
        ASSERT_NE(pDetails, nullptr);
        ASSERT_NE(pText, nullptr);
        EXPECT_EQ(Text(dialog, IDC_PPT_WARNING_TEXT), "Slide 2: an animation was left out.");
        // Edges are in screen coordinates, so those of a control and of the dialog can be compared
        // directly.
        const auto bottom = [](CWnd* pWnd) {
            CRect rect;
            pWnd->GetWindowRect(&rect);
            return rect.bottom;
        };
        // The details are hidden by making the dialog shorter, so a control counts as shown when
        // its lower edge does not lie below the dialog's.
        const auto shows = [&](CWnd* pControl) { return bottom(pControl) <= bottom(&dialog); };
        // The lower edge of the short form, against which both clicks are measured.
        const int cut = bottom(&dialog);
        // Each turn checks the state before its click and the height after it. The first starts
        // with "Details >>" and a hidden text and ends taller than the cut; the second starts with
        // "<< Details" and the text in view and ends no taller.
        for (int click = 0; click < 2; ++click) {
            const bool bOpen = click == 0;
            EXPECT_TRUE(shows(pDetails));
            EXPECT_EQ(Text(dialog, IDC_PPT_DETAILS), bOpen ? "Details >>" : "<< Details");
            EXPECT_EQ(shows(pText), !bOpen);
            pDetails->SendMessage(BM_CLICK);
            platform::PumpMessages();
            EXPECT_EQ(bottom(&dialog) > cut, bOpen);
        }
        EXPECT_EQ(Text(dialog, IDC_PPT_DETAILS), "Details >>");
        EXPECT_FALSE(shows(pText));
        // The window goes before the dialog object leaves scope at the end of the round.
        dialog.DestroyWindow();
    }
}

} // namespace
