// The Word and RTF export options: the template list and its choice, the pages filled from the
// map's settings and written back only by Export.

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "document/MindMapDoc.h"
#include "exchange/RtfExport.h"
#include "exchange/RtfExportDlg.h"
#include "exchange/RtfGeneralDlg.h"
#include "exchange/WordExport.h"
#include "exchange/WordExportDialog.h"
#include "exchange/WordTemplatesDlg.h"
#include "res/WordRes.h"

#include <gtest/gtest.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(WordTemplateList, LevelTemplatesFollowTheDepthAndPathsMatchWithoutCase)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nodara-templates-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The X in the APA file name is the place for the depth. The templates themselves are not
    // created, so the list here comes from the ini file's entries alone.
    std::ofstream(folder / "Templates.ini")
        << "[Templates]\nClassic=Classic_word.dot\nAPA=Template APAXLevel_word.dot\n"
           "MLA=Template MLA_word.dot\n[Templates044]\nDansk=Dansk_word.dot\n";
    // The closing slash belongs to the folder: the file names are appended straight to it, and its
    // length is cut off the entries' paths below.
    const CString word = (folder.string() + "/").c_str();
    const struct
    {
        int depth;
        std::vector<std::string> files;
    } cases[] = {
        {-1, {"Classic_word.dot", "Template MLA_word.dot"}},
        {4, {"Classic_word.dot", "Template APA4Level_word.dot", "Template MLA_word.dot"}},
        {5, {"Classic_word.dot", "Template APA5Level_word.dot", "Template MLA_word.dot"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        std::vector<std::string> files;
        for (const auto& entry : CWordTemplatesDlg::ReadTemplateList(word, "", c.depth))
            files.push_back(std::string(entry.path.Mid(word.GetLength()).GetString()));
        EXPECT_EQ(files, c.files);
    }
    // The language code picks the section [Templates044], which replaces the general list rather
    // than adding to it, so Dansk stands alone.
    const auto danish = CWordTemplatesDlg::ReadTemplateList(word, "044", 3);
    ASSERT_EQ(danish.size(), 1U);
    EXPECT_EQ(std::string(danish[0].name), "Dansk");
    // At depth 3 the list holds Classic at 0, the APA template at 1 and MLA at 2; the search
    // returns such an index, or -1 for a path not among them.
    const auto entries = CWordTemplatesDlg::ReadTemplateList(word, "", 3);
    CString shouted = word + "CLASSIC_WORD.DOT";
    EXPECT_EQ(CWordTemplatesDlg::FindTemplate(entries, shouted), 0);
    EXPECT_EQ(CWordTemplatesDlg::FindTemplate(entries, word + "Other.dot"), -1);
    // Numbering is refused by the file's name, whatever its letters and whichever level the APA
    // name carries. The list plays no part: the call gets just a path.
    for (const auto& [file, allowed] :
         std::vector<std::pair<const char*, bool>>{{"Template MLA_word.dot", false},
                                                   {"template apa4level_word.dot", false},
                                                   {"Template APA5Level_word.dot", false},
                                                   {"Classic_word.dot", true}})
        EXPECT_EQ(CWordTemplatesDlg::AllowsNumbering(word + file), allowed) << file;
    std::filesystem::remove_all(folder);
}

TEST(RtfExportOptions, TheProposedFileIsTheMapsTitleAsRtf)
{
    // The asterisk after the title goes together with the extension, capitals in the extension
    // make no difference, and a title without one simply gains ".rtf".
    const std::pair<const char*, const char*> cases[] = {
        {"Ideas.ndp*", "/docs/Ideas.rtf"},
        {"Plan.NDT", "/docs/Plan.rtf"},
        {"Untitled", "/docs/Untitled.rtf"},
    };
    for (const auto& [title, path] : cases)
        EXPECT_EQ(std::string(CRtfGeneralDlg::ProposedPath("/docs/", title)), path) << title;
}

// Runs both export dialogs against a profile and a template folder of its own. The dialogs work on
// the fixture's settings objects by address, so a test sets these before opening and reads them
// again after Export or Cancel.
class ExportOptionsTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        // The key decides where profile values go, so it is set before the first one is written.
        m_app->SetRegistryKey("Tarnvale");
        m_word = m_dir / "resources" / "Word";
        std::filesystem::create_directories(m_word);
        // The order here gives the indexes the tests use: Classic 0, Template 1 at 1, MLA 2.
        std::ofstream(m_word / "Templates.ini")
            << "[Templates]\nClassic=Classic_word.dot\nTemplate 1=Template 1_word.dot\n"
               "MLA=Template MLA_word.dot\n";
        for (const char* file :
             {"Classic_word.dot", "Template 1_word.dot", "Template MLA_word.dot"})
            std::ofstream(m_word / file) << "template";
        // The dialogs look for templates in the Word folder below this path, which is how they
        // reach the list written above instead of an installed one.
        m_app->WriteProfileString("Options", "ResourcePath",
                                  (m_dir.string() + "/resources/").c_str());
    }
    void TearDown() override
    {
        // Windows are destroyed while their dialog objects and the application still exist. A
        // dialog that was never opened is null, and one the test has destroyed itself has no
        // handle; both are passed over.
        for (CWnd* pDialog : {static_cast<CWnd*>(m_pWord.get()), static_cast<CWnd*>(m_pRtf.get())})
            if (pDialog && pDialog->GetSafeHwnd())
                pDialog->DestroyWindow();
        m_pWord.reset();
        m_pRtf.reset();
        m_app.reset();
        ProfileTest::TearDown();
    }
    // Opening again replaces the previous dialog object, so a test that opens twice destroys the
    // first window beforehand. The settings must be filled in before this call, because the pages
    // take their values from them as they are created.
    void OpenWord()
    {
        m_pWord = std::make_unique<CWordExportDialog>(&m_wordSettings, nullptr);
        ASSERT_TRUE(m_pWord->Create());
        m_pWord->ShowWindow(SW_SHOW);
        platform::PumpMessages();
    }
    void OpenRtf()
    {
        // The title stands for the map being exported; tests that go on to Export put their own
        // path in the edit.
        m_pRtf = std::make_unique<CRtfExportDlg>(&m_rtfSettings, "Plans.ndp");
        ASSERT_TRUE(m_pRtf->Create());
        m_pRtf->ShowWindow(SW_SHOW);
        platform::PumpMessages();
    }
    static bool Checked(CWnd* pPage, int nID)
    {
        return pPage->IsDlgButtonChecked(nID) == BST_CHECKED;
    }
    // A control the page does not have counts as disabled.
    static bool Enabled(CWnd* pPage, int nID)
    {
        CWnd* pControl = pPage->GetDlgItem(nID);
        return pControl && pControl->IsWindowEnabled();
    }
    static void Click(CWnd* pPage, int nID)
    {
        CWnd* pButton = pPage->GetDlgItem(nID);
        ASSERT_NE(pButton, nullptr) << nID;
        // BM_CLICK toggles the box and also notifies the page, so dependent controls are updated.
        // CheckDlgButton would change the mark alone.
        pButton->SendMessage(BM_CLICK);
        platform::PumpMessages();
    }
    void ShowTab(CWnd* pDialog, int nTab)
    {
        auto* pTabs = static_cast<CTabCtrl*>(pDialog->GetDlgItem(IDC_WORDEXP_TABS));
        ASSERT_NE(pTabs, nullptr);
        pTabs->SetCurSel(nTab);
        // SetCurSel changes the tab without telling the parent, so the notification a user's click
        // would cause is sent by hand; without it the dialog would not switch pages.
        NMHDR header{pTabs->GetSafeHwnd(), IDC_WORDEXP_TABS, TCN_SELCHANGE};
        pDialog->SendMessage(WM_NOTIFY, IDC_WORDEXP_TABS, reinterpret_cast<LPARAM>(&header));
        platform::PumpMessages();
    }
    std::string Path(const char* file) const { return (m_word / file).string(); }

    std::unique_ptr<CMindMapApp> m_app;
    std::filesystem::path m_word;
    // Declared before the dialogs that keep pointers to them, so the settings outlive both.
    CWordExport m_wordSettings;
    CRtfExport m_rtfSettings;
    std::unique_ptr<CWordExportDialog> m_pWord;
    std::unique_ptr<CRtfExportDlg> m_pRtf;
};

// A template whose headings number themselves turns the numbering off on General; another
// turns it on again, and Export stores the chosen one.
TEST_F(ExportOptionsTest, ChoosingATemplateDecidesWhetherNumberingIsOffered)
{
    // MLA is last in the list, at index 2, so the dialog opens with a template that does not allow
    // numbering.
    m_wordSettings.m_template = Path("Template MLA_word.dot").c_str();
    OpenWord();
    CWnd* pTemplates = m_pWord->GetPage(0);
    CWnd* pGeneral = m_pWord->GetPage(1);
    // General is brought to the front before its controls are examined, as a user would see them
    // after the choice on the first page.
    ShowTab(m_pWord.get(), 1);
    EXPECT_FALSE(Enabled(pGeneral, IDC_WORDEXP_USE_NUMBERING));
    EXPECT_FALSE(Enabled(pGeneral, IDC_WORDEXP_NUMBERS_UNTIL));
    ShowTab(m_pWord.get(), 0);
    CWnd* pList = pTemplates->GetDlgItem(IDC_WORDEXP_TEMPLATE_LIST);
    ASSERT_NE(pList, nullptr);
    // One step left goes from MLA at 2 to Template 1 at 1, through the list's own keyboard
    // handling, so the change is reported as a user's would be.
    pList->SendMessage(WM_KEYDOWN, VK_LEFT);
    platform::PumpMessages();
    ShowTab(m_pWord.get(), 1);
    EXPECT_TRUE(Enabled(pGeneral, IDC_WORDEXP_USE_NUMBERING));
    EXPECT_TRUE(Enabled(pGeneral, IDC_WORDEXP_NUMBERS_UNTIL));
    m_pWord->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(std::string(m_wordSettings.m_template), Path("Template 1_word.dot"));
    // The default of 99 is no possible choice, so a value that was never written cannot pass for
    // the right one.
    EXPECT_EQ(m_app->GetProfileInt("Options\\Word", "SelectedTemplate", 99), 1);
}

// A custom template outside the list opens checked with its path, and Export keeps it.
TEST_F(ExportOptionsTest, ACustomTemplateOpensCheckedWithItsPath)
{
    // The file lies beside the template folder, not in it, so no list entry can match its path.
    const std::string own = WriteFile("mine/Own.dot", "template");
    m_wordSettings.m_template = own.c_str();
    std::filesystem::remove(Path("Template 1_word.dot")); // the fallback is not listed either
    // An index of -1 means the custom template, whose path is stored separately.
    m_app->WriteProfileInt("Options\\Word", "SelectedTemplate", -1);
    m_app->WriteProfileString("Options\\Word", "CustomTemplatePath", own.c_str());
    OpenWord();
    CWnd* pTemplates = m_pWord->GetPage(0);
    EXPECT_TRUE(Checked(pTemplates, IDC_WORDEXP_USE_OWN_TEMPLATE));
    CString shown;
    pTemplates->GetDlgItemText(IDC_WORDEXP_OWN_TEMPLATE, shown);
    EXPECT_EQ(std::string(shown), own);
    EXPECT_TRUE(Enabled(pTemplates, IDC_WORDEXP_OWN_TEMPLATE));
    // Export without touching anything must give back the same path and the same -1, not a list
    // index.
    m_pWord->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(std::string(m_wordSettings.m_template), own);
    EXPECT_EQ(m_app->GetProfileInt("Options\\Word", "SelectedTemplate", 99), -1);
}

// The pages show the settings; Cancel changes nothing, Export writes them.
TEST_F(ExportOptionsTest, CancelKeepsTheSettingsAndExportWritesThem)
{
    m_wordSettings.m_bIncludeTOC = false;
    m_wordSettings.m_nNumbersUntil = 5;
    m_wordSettings.m_bIncludeSounds = false;
    OpenWord();
    CWnd* pGeneral = m_pWord->GetPage(1);
    CWnd* pObjects = m_pWord->GetPage(2);
    EXPECT_FALSE(Checked(pGeneral, IDC_WORDEXP_INCLUDE_TOC));
    // The combo box counts from zero while its levels start at one, so the setting 5 is entry 4.
    EXPECT_EQ(static_cast<CComboBox*>(pGeneral->GetDlgItem(IDC_WORDEXP_NUMBERS_UNTIL))->GetCurSel(),
              4);
    // Whether sounds go in as links can be chosen only once they are included, so the click on the
    // box below enables this control.
    EXPECT_FALSE(Enabled(pObjects, IDC_WORDEXP_SOUNDS_AS_LINKS));
    Click(pGeneral, IDC_WORDEXP_INCLUDE_TOC);
    Click(pObjects, IDC_WORDEXP_SOUNDS);
    EXPECT_TRUE(Enabled(pObjects, IDC_WORDEXP_SOUNDS_AS_LINKS));
    // Both boxes have been changed on screen by now; the settings must still hold the values given
    // at the start.
    m_pWord->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_FALSE(m_wordSettings.m_bIncludeTOC);
    EXPECT_FALSE(m_wordSettings.m_bIncludeSounds);
    // Cancel leaves the dialog object in place, so its window is removed before the next opening
    // replaces it.
    m_pWord->DestroyWindow();
    OpenWord();
    // The box opens cleared again, since Cancel stored nothing, and a single click therefore means
    // included.
    Click(m_pWord->GetPage(1), IDC_WORDEXP_INCLUDE_TOC);
    m_pWord->SendMessage(WM_COMMAND, IDOK);
    EXPECT_TRUE(m_wordSettings.m_bIncludeTOC);
    // The level was not touched: it has gone from 5 to entry 4 and back to 5 without shifting by
    // one.
    EXPECT_EQ(m_wordSettings.m_nNumbersUntil, 5);
}

// With the map's picture not to be had, its box shows disabled and its value stays.
TEST_F(ExportOptionsTest, WithoutAMapPictureItsChoiceIsKept)
{
    m_rtfSettings.m_bMapImageAllowed = false;
    m_rtfSettings.m_bIncludeMap = true;
    OpenRtf();
    CWnd* pGeneral = m_pRtf->GetPage(0);
    EXPECT_FALSE(Enabled(pGeneral, IDC_WORDEXP_INCLUDE_MAP));
    // A user could not clear a disabled box, but the program can. Export must ignore its state and
    // keep the setting at true.
    pGeneral->CheckDlgButton(IDC_WORDEXP_INCLUDE_MAP, BST_UNCHECKED);
    // The path names a file that does not exist yet, so no question about overwriting comes up.
    pGeneral->SetDlgItemText(IDC_WORDEXP_SAVE_PATH, (m_dir / "new.rtf").c_str());
    m_pRtf->SendMessage(WM_COMMAND, IDOK);
    EXPECT_TRUE(m_rtfSettings.m_bIncludeMap);
    EXPECT_EQ(std::string(m_rtfSettings.m_savePath), (m_dir / "new.rtf").string());
}

// Every box of the RTF include page checked with "As hyperlinks" sets all eight flags; every
// box cleared with "Insert in document" clears them.
TEST_F(ExportOptionsTest, TheRtfIncludePageSetsAllEightFlags)
{
    // Seven boxes match seven flags; the eighth comes from the choice between links and inserted
    // pictures further down.
    const int boxes[] = {IDC_WORDEXP_TEXT_DOCUMENTS, IDC_WORDEXP_BUTTONS,  IDC_WORDEXP_HYPERLINKS,
                         IDC_WORDEXP_FLASH_FILES,    IDC_WORDEXP_PICTURES, IDC_WORDEXP_VIDEOS,
                         IDC_WORDEXP_SOUNDS};
    // The clearing pass comes second on purpose: it starts from the flags the first pass has set,
    // so each false must have been written by Export.
    for (bool bAll : {true, false}) {
        SCOPED_TRACE(bAll);
        OpenRtf();
        m_pRtf->GetPage(0)->SetDlgItemText(IDC_WORDEXP_SAVE_PATH, (m_dir / "flags.rtf").c_str());
        CWnd* pObjects = m_pRtf->GetPage(1);
        for (int nID : boxes)
            pObjects->CheckDlgButton(nID, bAll ? BST_CHECKED : BST_UNCHECKED);
        // CheckDlgButton sets one button and leaves its counterpart alone, so both are set, to
        // opposite states.
        pObjects->CheckDlgButton(IDC_WORDEXP_PICTURES_AS_LINKS, bAll ? BST_CHECKED : BST_UNCHECKED);
        pObjects->CheckDlgButton(IDC_WORDEXP_PICTURES_INSERTED, bAll ? BST_UNCHECKED : BST_CHECKED);
        m_pRtf->SendMessage(WM_COMMAND, IDOK);
        const CRtfExport& s = m_rtfSettings;
        for (bool flag : {s.m_bIncludeTextDocuments, s.m_bIncludeButtons, s.m_bIncludeHypertext,
                          s.m_bIncludeFlashFiles, s.m_bIncludePictures,
                          s.m_bIncludePicturesAsHyperlink, s.m_bIncludeVideos, s.m_bIncludeSounds})
            EXPECT_EQ(flag, bAll);
        // The next pass replaces the dialog object, so the window goes first.
        m_pRtf->DestroyWindow();
    }
}

// An existing file is written over only on Yes; No keeps the dialog open.
TEST_F(ExportOptionsTest, AnExistingRtfFileIsReplacedOnlyOnYes)
{
    const std::string existing = WriteFile("old.rtf", "before");
    std::vector<std::string> asked;
    int answer = IDNO;
    // The answer is captured by reference, so changing the variable later changes what the same
    // hook replies.
    platform::SetMessageBoxHook([&asked, &answer](HWND, const char* text, const char*, UINT) {
        asked.emplace_back(text ? text : "");
        return answer;
    });
    OpenRtf();
    m_pRtf->GetPage(0)->SetDlgItemText(IDC_WORDEXP_SAVE_PATH, existing.c_str());
    m_pRtf->SendMessage(WM_COMMAND, IDOK);
    // The list must hold one question before its text is read; an empty one would make the index
    // below invalid.
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0], "File already exists.\nDo you want to overwrite it?");
    answer = IDYES;
    // This second Export reaches the dialog because No left it open, and the question is asked
    // afresh instead of the earlier answer being remembered.
    m_pRtf->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(asked.size(), 2U);
    // Yes merely permits the overwriting: closing the dialog must not touch the file, which is
    // left to the export itself.
    EXPECT_EQ(ReadText(existing), "before") << "the file was emptied before the export";
}

} // namespace
