// A whole web export of a map with a template: the pages written and what they link to.

#include "../states/MapViewFixture.h"
#include "HtmlTemplateFactory.h"
#include "app/MindMapApp.h"
#include "web/HtmlExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ImageObjectRes.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <cstdint>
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
    /// A 24-bit BMP of `nWidth` x `nHeight` in one grey.
    static void WriteBmp(const fs::path& path, int nWidth, int nHeight)
    {
        const int nRow = (nWidth * 3 + 3) & ~3;
        const int nBits = nRow * nHeight;
        std::string bytes(54 + nBits, '\x80');
        const auto put = [&](size_t at, uint32_t value, int nBytes) {
            for (int i = 0; i < nBytes; ++i)
                bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        };
        bytes[0] = 'B';
        bytes[1] = 'M';
        put(2, static_cast<uint32_t>(bytes.size()), 4);
        put(6, 0, 4);
        put(10, 54, 4);
        put(14, 40, 4);
        put(18, static_cast<uint32_t>(nWidth), 4);
        put(22, static_cast<uint32_t>(nHeight), 4);
        put(26, 1, 2);
        put(28, 24, 2);
        put(30, 0, 4);
        put(34, static_cast<uint32_t>(nBits), 4);
        put(38, 2835, 4);
        put(42, 2835, 4);
        put(46, 0, 4);
        put(50, 0, 4);
        std::ofstream(path, std::ios::binary) << bytes;
    }
    /// The files below `folder` with the extension, as paths relative to it.
    static std::set<std::string> FilesWith(const fs::path& folder, const std::string& extension)
    {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().extension() == extension)
                files.insert(fs::relative(entry.path(), folder).generic_string());
        return files;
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

TEST_F(HtmlExportRunTest, PicturesWiderThanTheirCellAreScaledLastWhenAsked)
{
    BuildMap(1);
    const fs::path scan = m_dir / "Scan.bmp";
    WriteBmp(scan, 1000, 100);
    auto* pPicture = Main()->GetPOM()->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
    ASSERT_NE(pPicture, nullptr);
    pPicture->SetPath(scan.string().c_str());
    Main()->AddResourceObject(pPicture);
    MakeTemplate();
    for (const bool bOptimise : {true, false}) {
        SCOPED_TRACE(bOptimise);
        m_export.m_bUseImageOptimizer = bOptimise;
        const fs::path site = m_dir / (bOptimise ? "optimised" : "plain");
        ASSERT_EQ(m_export.DoExport(site.string().c_str(), Main(), false), 0);

        // The page shows the picture narrower than it is; the optimiser rewrites the site's
        // copy at the shown width, and without it the copy keeps its own.
        const std::set<std::string> pictures = FilesWith(site, ".png");
        ASSERT_EQ(pictures.size(), 1u);
        const std::string page = Read(site / "index.htm");
        EXPECT_NE(page.find(*pictures.begin()), std::string::npos);
        const size_t width = page.find("width=\"", page.find(*pictures.begin()));
        ASSERT_NE(width, std::string::npos);
        const int nShown = std::stoi(page.substr(width + 7));
        ASSERT_LT(nShown, 1000);
        const std::string png = Read(site / *pictures.begin());
        ASSERT_GE(png.size(), 24u);
        const uint32_t nWidth = (uint32_t(uint8_t(png[16])) << 24)
                                | (uint32_t(uint8_t(png[17])) << 16)
                                | (uint32_t(uint8_t(png[18])) << 8) | uint32_t(uint8_t(png[19]));
        EXPECT_EQ(nWidth, bOptimise ? uint32_t(nShown) : 1000u);
    }
}
