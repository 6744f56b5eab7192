// The help installed with the program: every topic the program's help calls ask for opens its
// own page in the desktop's browser, and the contents page leads to each of them.

#include "AppTestSupport.h"
#include "app/MindMapApp.h"
#include "res/TasksRes.h"
#include "tasks/OutlookExportContainer.h"
#include "tasks/OutlookSyncDlg.h"

#include <winext/NewIconButton.h>

#include <gtest/gtest.h>
#include <platform/ShellExecuteTest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every topic the program's help calls name (scripts/help-topics lists where): F1 and the
// map (7), Help > Shortcuts (8), the dialogs' Help buttons, the Media Shelf's (32) and the
// spelling library's (111, 112).
const int kTopics[] = {1,  7,  8,  9,  15, 18, 19, 23, 24, 25, 28, 32, 36, 38,  46,  47,  50,  57,
                       70, 71, 72, 74, 75, 76, 79, 84, 90, 91, 93, 94, 96, 109, 111, 112, 113, 119};

class HelpTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        // CTest names the programs' folder; run by hand, it sits beside the tests' folder.
        const char* pszBin = std::getenv("NODARA_BIN_DIR");
        const fs::path bin =
            pszBin ? fs::path(pszBin) : fs::read_symlink("/proc/self/exe").parent_path() / "../bin";
        m_help = fs::canonical(bin) / "help";
        m_app = std::make_unique<CMindMapApp>();
        EXPECT_EQ(m_app->m_eHelpType, afxHTMLHelp);
        // The help set sits beside the program, and this test program lives in another folder.
        free(const_cast<char*>(m_app->m_pszHelpFilePath));
        m_app->m_pszHelpFilePath = strdup((m_help.parent_path() / "Nodara.hlp").c_str());
        platform::SetShellExecuteHook([this](const platform::ShellExecuteRequest& request) {
            m_opened.push_back(request.file);
            return true;
        });
    }
    void TearDown() override
    {
        platform::SetShellExecuteHook({});
        m_app.reset();
        ProfileTest::TearDown();
    }

    fs::path m_help;
    std::unique_ptr<CMindMapApp> m_app;
    std::vector<std::string> m_opened;
};

TEST_F(HelpTest, EachTopicOpensItsOwnPage)
{
    for (const int nTopic : kTopics) {
        m_opened.clear();
        m_app->WinHelp(nTopic);
        const fs::path page = m_help / (std::to_string(nTopic) + ".html");
        EXPECT_EQ(m_opened, std::vector<std::string>{page.string()}) << "topic " << nTopic;
        const std::string text = ReadText(page);
        EXPECT_NE(text.find("<title>"), std::string::npos) << page;
        EXPECT_NE(text.find("href=\"index.html\""), std::string::npos)
            << page << " leads back to no contents";
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(HelpTest, ContentsLeadToEveryTopicAndStandInForAnUnknownOne)
{
    m_app->WinHelp(0, 0x000B /* HELP_FINDER */);
    m_app->WinHelp(4711);
    const std::string contents = (m_help / "index.html").string();
    EXPECT_EQ(m_opened, (std::vector<std::string>{contents, contents}));
    const std::string text = ReadText(contents);
    for (const int nTopic : kTopics)
        EXPECT_NE(text.find("href=\"" + std::to_string(nTopic) + ".html\""), std::string::npos)
            << "the contents do not list topic " << nTopic;
    // Every link of every page leads to a page of the set.
    for (const auto& entry : fs::directory_iterator(m_help)) {
        if (entry.path().extension() != ".html")
            continue;
        const std::string page = ReadText(entry.path());
        for (size_t at = page.find("href=\""); at != std::string::npos;
             at = page.find("href=\"", at + 1)) {
            const size_t start = at + 6;
            const std::string target = page.substr(start, page.find('"', start) - start);
            EXPECT_TRUE(fs::exists(m_help / target)) << entry.path() << " links " << target;
        }
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(HelpTest, TheSynchronisationDialogsHelpButtonOpensItsTopic)
{
    const HINSTANCE hPrevious = AfxGetResourceHandle();
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    COutlookExportContainer container;
    COutlookSyncDlg dialog(&container);
    ASSERT_TRUE(dialog.Create(IDD_OUTLOOK_SYNC));
    CWnd* pHelp = dialog.GetDlgItem(IDC_OUTLOOK_HELP);
    ASSERT_NE(pHelp, nullptr);
    EXPECT_NE(dynamic_cast<CNewIconButton*>(CWnd::FromHandlePermanent(pHelp->GetSafeHwnd())),
              nullptr)
        << "the button shows the help icon";
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OUTLOOK_HELP, BN_CLICKED),
                       reinterpret_cast<LPARAM>(pHelp->GetSafeHwnd()));
    EXPECT_EQ(m_opened, std::vector<std::string>{(m_help / "84.html").string()});
    dialog.DestroyWindow();
    AfxSetResourceHandle(hPrevious);
}

} // namespace
