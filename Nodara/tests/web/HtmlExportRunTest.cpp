// A whole web export of a map with a template: the pages written and what they link to.

#include "../states/MapViewFixture.h"
#include "HtmlTemplateFactory.h"
#include "app/MindMapApp.h"
#include "web/HtmlExport.h"

#include <NdBase/BaseNode.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

class HtmlExportRunTest : public mapviewtest::MapViewTest
{
protected:
    HtmlExportRunTest()
    {
        // The application holds the texts the pages show.
        m_app = std::make_unique<CMindMapApp>();
        m_dir = fs::path(::testing::TempDir()) / ("html-run-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    ~HtmlExportRunTest() override
    {
        fs::remove_all(m_dir);
        m_app.reset();
    }

    /// A page 800 wide: a top bar with a title and a group of links that may hold Home, a left
    /// bar with a level list, and a content area.
    void MakeTemplate()
    {
        m_pRoot = m_table.CreateTypedObject<CHtmlPageGenerator>("CPageDefinitionGenerator");
        m_pRoot->SetIncludeTVLogo(0);
        CPageDef* pPage = m_pRoot->CreateNewPageDef();
        pPage->SetShowHomeButton(1);
        CBarDef* pTop = pPage->CreateNewTopBarDef();
        CRect rect(0, 0, 800, 60);
        pTop->SetPositionRect(rect);
        pTop->SetBarCanHaveHomeLink(1);
        pTop->SetBackgroundColor(RGB(0xdd, 0xe6, 0xf0));
        auto* pTitle = m_table.CreateTypedObject<CHtmlText>("CTextDef");
        rect = CRect(10, 5, 400, 30);
        pTitle->SetPositionRect(rect);
        pTop->AddChildItem(pTitle);
        auto* pGroup = m_table.CreateTypedObject<CHtmlPageItemGroup>("CPageItemGroupDef");
        rect = CRect(10, 32, 790, 56);
        pGroup->SetPositionRect(rect);
        pGroup->SetChildPosProperties(10, 2, 60, 150, 20, 20, ITEMALIGN_LEFT);
        auto* pLink = m_table.CreateTypedObject<CHtmlLink>("CLinkDef");
        rect = CRect(0, 0, 100, 20);
        pLink->SetPositionRect(rect);
        pGroup->SetChildItemDefinitionObject(pLink);
        pTop->AddChildItem(pGroup);
        CBarDef* pLeft = pPage->CreateNewLeftBarDef();
        rect = CRect(0, 0, 160, 400);
        pLeft->SetPositionRect(rect);
        pLeft->SetBackgroundColor(RGB(0xee, 0xf2, 0xe6));
        auto* pList = m_table.CreateTypedObject<CHtmlLevelList>("CLevelListDef");
        rect = CRect(5, 10, 155, 390);
        pList->SetPositionRect(rect);
        pList->SetFontSize(12);
        pLeft->AddChildItem(pList);
        pPage->CreateNewContentAreaDef();
        m_export.SetPageDefinitionGenerator(m_pRoot);
    }
    std::string Read(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    std::string NameOf(CBaseNode* pNode)
    {
        const auto found = m_export.GetPageNames().find(pNode->GetObjectId());
        return found == m_export.GetPageNames().end() ? "" : found->second.GetString();
    }
    std::set<std::string> Pages(const fs::path& folder)
    {
        std::set<std::string> pages;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".htm")
                pages.insert(entry.path().filename().string());
        return pages;
    }

    std::unique_ptr<CMindMapApp> m_app;
    fs::path m_dir;
    htmltest::HtmlItemFactory m_factory;
    CPOM m_table{&m_factory};
    CHtmlPageGenerator* m_pRoot = nullptr;
    CHtmlExport m_export;
};

TEST_F(HtmlExportRunTest, EveryIncludedNodeGetsItsPage)
{
    BuildMap(3);
    CBaseNode* pMarkup = AddNode(Child(Main(), 0), "<b>x</b> & <script>alert(1)</script>");
    Child(Main(), 2)->SetIncludeInExport(false);
    MakeTemplate();
    const fs::path site = m_dir / "site";
    ASSERT_EQ(m_export.DoExport(site.string().c_str(), Main(), false), 0);

    EXPECT_EQ(Pages(site), (std::set<std::string>{"index.htm", "Branch_1.htm", "Branch_2.htm",
                                                  NameOf(pMarkup)}));
    EXPECT_EQ(m_export.GetStartPagePath(), (site.string() + "/index.htm").c_str());
    EXPECT_TRUE(fs::is_directory(site / "img"));
    EXPECT_TRUE(fs::is_directory(site / "ndfiles"));
    EXPECT_EQ(m_export.GetCookieName().Left(10), "nd_cookie_");
    EXPECT_EQ(m_export.GetCookieName().GetLength(), 16);

    const std::string index = Read(site / "index.htm");
    // Every line ends in CR LF.
    for (size_t at = index.find('\n'); at != std::string::npos; at = index.find('\n', at + 1))
        ASSERT_EQ(index[at - 1], '\r') << at;
    EXPECT_NE(index.find("<TITLE>Centre</TITLE>\r\n<META http-equiv=\"Content-Type\" "
                         "content=\"text/html; charset=utf-8\">"),
              std::string::npos);
    // The top bar links Home and the main topic's exported branches; the excluded one is out.
    EXPECT_NE(index.find("href=\"index.htm\" title=\"\">Home</A>"), std::string::npos) << index;
    EXPECT_NE(index.find("href=\"Branch_1.htm\" title=\"\">Branch 1</A>"), std::string::npos);
    EXPECT_EQ(index.find("Branch 3"), std::string::npos);
    EXPECT_NE(index.find("level_1_liststyle_"), std::string::npos);

    // Map text shows as text on its page and in links to it.
    const std::string markup = Read(site / NameOf(pMarkup));
    EXPECT_EQ(markup.find("<b>x</b>"), std::string::npos);
    EXPECT_EQ(markup.find("<script>alert"), std::string::npos);
    EXPECT_NE(markup.find("<TITLE>&lt;b&gt;x&lt;/b&gt; &amp; &lt;script&gt;alert(1)&lt;/script&gt;"
                          "</TITLE>"),
              std::string::npos);
    EXPECT_EQ(Read(site / "Branch_1.htm").find("<b>x</b>"), std::string::npos);

    // The generated links are gone again: the template is as before the run.
    auto* pGroup = dynamic_cast<CPageItemGroupDef*>(m_pRoot->GetTopBar()->GetChildItem(1));
    EXPECT_EQ(pGroup->GetChildItemCount(), 0);
}

TEST_F(HtmlExportRunTest, APreviewWritesTheRootPageAlone)
{
    BuildMap(2);
    MakeTemplate();
    const fs::path site = m_dir / "preview";
    fs::create_directories(site);
    std::ofstream(site / "old.htm") << "x";
    std::ofstream(site / "upload.spd") << "x";
    ASSERT_EQ(m_export.DoExport(site.string().c_str(), Main(), true), 0);
    EXPECT_EQ(Pages(site), (std::set<std::string>{"index.htm"}));
    EXPECT_TRUE(fs::exists(site / "upload.spd"));
    EXPECT_NE(Read(site / "index.htm").find("Links do not work in preview"), std::string::npos)
        << Read(site / "index.htm");
}

// A page that cannot be written ends the run with a failure.
TEST_F(HtmlExportRunTest, AnUnwritableFolderFailsTheRun)
{
    BuildMap(1);
    MakeTemplate();
    const fs::path blocker = m_dir / "file";
    std::ofstream(blocker) << "x";
    EXPECT_EQ(m_export.DoExport((blocker / "site").string().c_str(), Main(), false), -1);
}

} // namespace
