// A whole web export of a map with a template: the pages written and what they link to.

#include "../states/MapViewFixture.h"
#include "HtmlTemplateFactory.h"
#include "app/MindMapApp.h"
#include "document/MindMapDoc.h"
#include "tasks/TimeTypeDate.h"
#include "timeline/TimeLineDocumentNode.h"
#include "web/HtmlExport.h"
#include "web/HtmlTreeList.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TimeInfo.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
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
    /// The left bar's level list replaced by a tree list.
    void UseTreeList()
    {
        CBarDef* pLeft = m_pRoot->GetLeftBar();
        CPageItemDef* pList = pLeft->GetChildItem(0);
        pLeft->RemoveChild(pList);
        auto* pTree = m_table.CreateTypedObject<CHtmlTreeList>("CTreeListDef");
        CRect rect = pList->GetPositionRect();
        pTree->SetPositionRect(rect);
        pTree->SetFontSize(12);
        pLeft->AddChildItem(pTree);
        pLeft->SetBarCanHaveRegularLinks(1);
    }
    /// The template with a "Site Map" link in its top bar.
    void MakeSiteMapTemplate()
    {
        MakeTemplate();
        m_pRoot->GetPage()->SetShowSiteMapButton(1);
        m_pRoot->GetTopBar()->SetBarCanHaveSiteMapLink(1);
        m_export.SetPageDefinitionGenerator(m_pRoot);
    }
    /// The areas of an image map: coordinates and what follows them.
    static std::vector<std::pair<CRect, std::string>> Areas(const std::string& page)
    {
        std::vector<std::pair<CRect, std::string>> areas;
        const std::regex area("coords = \"(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+)\"([^>]*)>");
        for (std::sregex_iterator it(page.begin(), page.end(), area), end; it != end; ++it)
            areas.emplace_back(CRect(std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]),
                                     std::stoi((*it)[4])),
                               (*it)[5]);
        return areas;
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

// Cancel in the progress display stops the run at its next step, which the set-up has before
// the first page; the next run writes the whole site.
TEST_F(HtmlExportRunTest, ACancelledRunFailsAndKeepsWhatItWrote)
{
    BuildMap(3);
    MakeTemplate();
    const fs::path site = m_dir / "cancelled";
    m_export.AbortProgres(true);
    EXPECT_EQ(m_export.DoExport(site.string().c_str(), Main(), false), -1);
    EXPECT_TRUE(!fs::exists(site) || Pages(site).empty());

    ASSERT_EQ(m_export.DoExport(site.string().c_str(), Main(), false), 0);
    EXPECT_EQ(Pages(site).size(), 4u);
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

TEST_F(HtmlExportRunTest, TheSiteMapLeadsToEveryNodesPage)
{
    BuildMap(3);
    MakeSiteMapTemplate();
    const fs::path site = m_dir / "site";
    ASSERT_EQ(m_export.DoExport(site.string().c_str(), Main(), false), 0);
    EXPECT_EQ(Pages(site), (std::set<std::string>{"index.htm", "sitemap.htm", "_sitemap.htm",
                                                  "Branch_1.htm", "Branch_2.htm", "Branch_3.htm"}));
    EXPECT_EQ(m_export.GetStartPagePath(), (site.string() + "/index.htm").c_str());

    const std::string map = Read(site / "_sitemap.htm");
    EXPECT_EQ(map.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
                        "<HTML>\r\n<head><title></title>\r\n<META http-equiv=\"Content-Type\" "
                        "content=\"text/html; charset=utf-8\">\r\n</head>\r\n<body "
                        "style=\"PADDING:0px; MARGIN:0px\">\r\n<img usemap=\"#my_map\" alt=\"\" "
                        "border=0 src=\"ndfiles/sitemap.jpg\">\r\n<map name=\"my_map\"><area "
                        "target=\"_top\" shape = \"rect\" coords = \"",
                        0),
              0u)
        << map;
    EXPECT_EQ(map.substr(map.size() - 26), "</map>\r\n</body>\r\n</HTML>\r\n");
    // One area per node page, inside the picture, with the 50-pixel margin around the map.
    const CSize size = m_export.GetSiteMapImageSize();
    const auto areas = Areas(map);
    ASSERT_EQ(areas.size(), 4u);
    std::set<std::string> targets;
    CRect all = areas.front().first;
    for (const auto& [rect, rest] : areas) {
        EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= size.cx
                    && rect.bottom <= size.cy && rect.left < rect.right && rect.top < rect.bottom)
            << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
        all.UnionRect(all, rect);
        targets.insert(rest);
    }
    EXPECT_EQ(all.left, 50);
    EXPECT_EQ(all.top, 50);
    EXPECT_EQ(targets, (std::set<std::string>{" href = \"index.htm\" alt=\"\" ",
                                              " href = \"Branch_1.htm\" alt=\"\" ",
                                              " href = \"Branch_2.htm\" alt=\"\" ",
                                              " href = \"Branch_3.htm\" alt=\"\" "}));
    // The picture is a JPEG of the recorded size.
    const std::string jpeg = Read(site / "ndfiles" / "sitemap.jpg");
    ASSERT_GE(jpeg.size(), 3u);
    EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
    Gdiplus::Bitmap picture(
        CStringW((site / "ndfiles" / "sitemap.jpg").string().c_str()).GetString());
    EXPECT_EQ(static_cast<int>(picture.GetWidth()), size.cx);
    EXPECT_EQ(static_cast<int>(picture.GetHeight()), size.cy);

    // The site-map page frames it; every page links to it.
    const std::string page = Read(site / "sitemap.htm");
    EXPECT_NE(page.find("<TITLE>Site Map</TITLE>"), std::string::npos);
    EXPECT_NE(page.find("WIDTH=\"" + std::to_string(size.cx) + "\" HEIGHT=\""
                        + std::to_string(size.cy) + "\" SRC=\"_sitemap.htm\""),
              std::string::npos)
        << page;
    EXPECT_NE(Read(site / "Branch_2.htm").find("href=\"sitemap.htm\" title=\"\">Site Map</A>"),
              std::string::npos);

    // A node deleted since its page was named gets no area.
    CBaseNode* pGone = Child(Main(), 1);
    Main()->RemoveNode(pGone);
    pGone->Delete();
    m_export.WriteSiteMapImagePage((site / "_sitemap.htm").string().c_str());
    EXPECT_EQ(Areas(Read(site / "_sitemap.htm")).size(), 3u);
}

// A map wider than a JPEG may be (65,500 pixels) is drawn smaller to fit, its aspect kept; the
// areas shrink with it and still lie on their topics, and the site-map page frames it at the
// size it has.
TEST_F(HtmlExportRunTest, ASiteMapTooWideForAJpegIsDrawnSmallerWithItsAreas)
{
    BuildMap(2);
    // A topic holds a thousand characters: a chain of long topics makes the map wide.
    CBaseNode* pLong = Child(Main(), 0);
    for (int i = 0; i < 8; ++i)
        pLong = AddNode(pLong, std::string(1000, 'W'));
    m_pDocument->UpdateDirtyObjects();
    const Gdiplus::Rect longRect = pLong->GetBoundingRect().GetRect();
    const Gdiplus::Rect mainRect = Main()->GetBoundingRect().GetRect();
    ASSERT_GT(std::abs(longRect.X - mainRect.X), 66000) << "the map passes the limit";
    MakeSiteMapTemplate();
    const fs::path site = m_dir / "wide";
    ASSERT_EQ(m_export.DoExport(site.string().c_str(), Main(), false), 0);

    const CSize size = m_export.GetSiteMapImageSize();
    EXPECT_EQ(size.cx, 65500);
    const double scale = m_export.GetPictureScale();
    EXPECT_LT(scale, 1.0);
    // The layer reads no picture this large: the size is read from the JPEG's frame header.
    const std::string jpeg = Read(site / "ndfiles" / "sitemap.jpg");
    ASSERT_EQ(jpeg.substr(0, 2), "\xFF\xD8") << "the picture is written";
    size_t frame = 2;
    while (frame + 9 < jpeg.size()
           && !(jpeg[frame] == '\xFF' && jpeg[frame + 1] >= '\xC0' && jpeg[frame + 1] <= '\xC2'))
        frame += 2 + (size_t(uint8_t(jpeg[frame + 2])) << 8 | uint8_t(jpeg[frame + 3]));
    ASSERT_LT(frame + 9, jpeg.size());
    EXPECT_EQ(int(uint8_t(jpeg[frame + 7])) << 8 | uint8_t(jpeg[frame + 8]), size.cx);
    EXPECT_EQ(int(uint8_t(jpeg[frame + 5])) << 8 | uint8_t(jpeg[frame + 6]), size.cy);
    EXPECT_NE(Read(site / "sitemap.htm")
                  .find("WIDTH=\"" + std::to_string(size.cx) + "\" HEIGHT=\""
                        + std::to_string(size.cy) + "\" SRC=\"_sitemap.htm\""),
              std::string::npos);

    const auto areas = Areas(Read(site / "_sitemap.htm"));
    ASSERT_EQ(areas.size(), 11u);
    const auto areaOf = [&](CBaseNode* pNode) {
        const std::string target = " href = \"" + NameOf(pNode) + "\" alt=\"\" ";
        for (const auto& [rect, rest] : areas)
            if (rest == target)
                return rect;
        ADD_FAILURE() << "no area for " << NameOf(pNode);
        return CRect();
    };
    for (const auto& [rect, rest] : areas)
        EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= size.cx
                    && rect.bottom <= size.cy && rect.left < rect.right && rect.top < rect.bottom)
            << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    // Both directions shrink alike: the long topic's area keeps the topic's shape.
    const CRect longArea = areaOf(pLong);
    EXPECT_NEAR(longArea.Width(), longRect.Width * scale, 2.0);
    EXPECT_NEAR(longArea.Height(), longRect.Height * scale, 2.0);
    // Every area lies on its topic: the topic's place on the map, drawn at the picture's scale.
    const CPoint offset = m_export.RenderMapImage(Main(), (m_dir / "again.jpg").string().c_str());
    for (CBaseNode* pNode : {Main(), Child(Main(), 1), pLong}) {
        const Gdiplus::Rect r = pNode->GetBoundingRect().GetRect();
        const CRect area = areaOf(pNode);
        EXPECT_NEAR(area.left, (r.X + offset.x) * scale, 1.0) << NameOf(pNode);
        EXPECT_NEAR(area.top, (r.Y + offset.y) * scale, 1.0) << NameOf(pNode);
        EXPECT_NEAR(area.right, (r.X + r.Width + offset.x) * scale, 1.0) << NameOf(pNode);
        EXPECT_NEAR(area.bottom, (r.Y + r.Height + offset.y) * scale, 1.0) << NameOf(pNode);
    }
}

// A time line's start page is its index: the line's picture with an area per topic, and for a
// topic with sub-topics, while the line shows one level at a time, a popup outline.
TEST_F(HtmlExportRunTest, ATimeLineStartsAtItsIndexWithPopups)
{
    CDocumentNode* pLine = m_pDocument->GetStyleDocumentNode("CTimeLineDocumentNode");
    ASSERT_NE(pLine, nullptr);
    m_pDocument->SetDocumentNode(pLine);
    auto* pDates = m_pDocument->CreateTypedObject<CTimeTypeDate>("CTimeTypeDate");
    m_pDocument->SetTimeType(pDates);
    m_pMain = AddNode(pLine, "Plan");
    const auto dated = [&](CBaseNode* pParent, const char* pszName, double day) {
        CBaseNode* pNode = AddNode(pParent, pszName);
        CTimeInfo* pTime = pDates->CreateTimeInfo(pNode);
        EXPECT_NE(pTime, nullptr);
        if (pTime)
            pTime->SetStartTime(46000.0 + day, false);
        return pNode;
    };
    CBaseNode* pStart = dated(Main(), "Start \"now\"", 1);
    dated(pStart, "Kick off", 2);
    dated(Main(), "Review", 5);
    CBaseNode* pHidden = dated(Main(), "Hidden", 9);
    pHidden->SetIncludeInExport(false);
    auto* pTimeLine = GetTimeLineDocumentNode(m_pDocument);
    ASSERT_NE(pTimeLine, nullptr);
    pTimeLine->SetShowFlatStructure(false);
    m_pDocument->UpdateDirtyObjects();
    // The line filtered on the plan, as a person sees it after choosing that branch.
    OpenView();
    pTimeLine->BuildTimeLine(Main());
    ASSERT_EQ(pTimeLine->GetTimeLineNodes().size(), 3u);
    MakeSiteMapTemplate();

    const fs::path site = m_dir / "line";
    ASSERT_EQ(m_export.DoExport(site.string().c_str(), Main(), false), 0);
    EXPECT_TRUE(m_export.IsTimelineMode());
    // "index.htm" is the index; the root page is named like any other.
    EXPECT_EQ(m_export.GetStartPagePath(), (site.string() + "/index.htm").c_str());
    EXPECT_EQ(NameOf(Main()), "Plan.htm");
    EXPECT_FALSE(fs::exists(site / "_sitemap.htm"));
    const std::string index = Read(site / "index.htm");
    EXPECT_EQ(index.rfind("<head>\r\n", 0), 0u);
    EXPECT_NE(index.find("background-color:#ffffff\"><table"), std::string::npos) << index;
    EXPECT_NE(index.find("\nA.foldertext_timeline_popup:HOVER {\r\nCOLOR: #000000;\r\n"
                         "TEXT-DECORATION: underline;\r\n}"),
              std::string::npos);
    EXPECT_NE(index.find("src=\"ndfiles/timeline.jpg\">\r\n<map name=\"my_map\">"),
              std::string::npos);

    const std::vector<std::pair<CRect, std::string>> areas = Areas(index);
    const auto find = [&](const std::string& part) {
        for (const auto& area : areas)
            if (area.second.find(part) != std::string::npos)
                return area;
        return std::pair<CRect, std::string>{CRect(), std::string()};
    };
    // The topic with a sub-topic opens its popup from the top 17 pixels of its area; the rest
    // leads to its page. Its time is the alternative text, quotes written as text.
    const std::string id = CHtmlTreeList::NodeId(pStart->GetObjectId()).GetString();
    const auto opener = find("onclick=\"javascript: currentPopupId='popup_" + id + "';");
    ASSERT_FALSE(opener.second.empty()) << index;
    EXPECT_EQ(opener.first.Height(), 17);
    EXPECT_NE(opener.second.find("alt=\"Start &quot;now&quot;"), std::string::npos)
        << opener.second;
    const auto page = find("href = \"" + NameOf(pStart) + "\"");
    ASSERT_FALSE(page.second.empty());
    EXPECT_EQ(page.first.top, opener.first.bottom);
    std::smatch popup;
    ASSERT_TRUE(std::regex_search(index, popup,
                                  std::regex("<div id=\"popup_" + id
                                             + "\" style=\"LEFT: ([0-9-]+)px; TOP: ([0-9-]+)px; "
                                               "DISPLAY: none;")));
    EXPECT_EQ(std::stoi(popup[1]), opener.first.right + 5);
    EXPECT_EQ(std::stoi(popup[2]), opener.first.top + 15);
    EXPECT_NE(index.find(">Start&nbsp;&quot;now&quot;&nbsp;</A>"), std::string::npos) << index;
    EXPECT_NE(index.find(">Kick&nbsp;off&nbsp;</A>"), std::string::npos);
    // A topic without sub-topics only leads to its page; an excluded one gets no link.
    EXPECT_FALSE(find("href = \"Review.htm\"").second.empty());
    const auto hidden = find("alt=\"Hidden");
    ASSERT_FALSE(hidden.second.empty());
    EXPECT_EQ(hidden.second.find("href"), std::string::npos);
    EXPECT_FALSE(fs::exists(site / "Hidden.htm"));
}

// Whole sites against golden copies: every page byte for byte once the ids the map makes afresh
// are written as the names of their nodes and the style numbers as N. NODARA_UPDATE_GOLDEN=1 writes
// the copies anew.
TEST_F(HtmlExportRunTest, SmallSitesMatchTheirGoldenCopies)
{
    BuildMap(3);
    CBaseNode* pFirst = Child(Main(), 0);
    AddNode(AddNode(pFirst, "Sub & <sub>"), "Leaf");
    auto* pNote = Main()->GetPOM()->CreateTypedObject<CTextNote>("CTextNote");
    pNote->SetText("A comment\nof two lines");
    dynamic_cast<CNode*>(pFirst)->SetTextNote(pNote);
    m_pDocument->UpdateDirtyObjects();
    const fs::path golden = fs::path(NODARA_TEST_DATA) / "web" / "golden";
    const bool bUpdate = std::getenv("NODARA_UPDATE_GOLDEN") != nullptr;
    for (const char* pszKind : {"level-list", "tree-list"}) {
        SCOPED_TRACE(pszKind);
        MakeSiteMapTemplate();
        if (std::string(pszKind) == "tree-list")
            UseTreeList();
        const fs::path site = m_dir / pszKind;
        std::srand(1);
        ASSERT_EQ(m_export.DoExport(site.string().c_str(), Main(), false), 0);
        // Ids of nodes, as pages carry them, become the nodes' names.
        std::vector<std::pair<std::string, std::string>> ids;
        std::vector<CBaseNode*> nodes = {Main()};
        for (size_t i = 0; i < nodes.size(); ++i) {
            ids.emplace_back(CHtmlTreeList::NodeId(nodes[i]->GetObjectId()).GetString(),
                             "{" + NameOf(nodes[i]) + "}");
            for (CBaseNode* pSub : nodes[i]->GetSubNodes())
                nodes.push_back(pSub);
        }
        for (const auto& entry : fs::directory_iterator(site)) {
            if (entry.path().extension() != ".htm")
                continue;
            std::string page = Read(entry.path());
            for (const auto& [id, name] : ids)
                for (size_t at = page.find(id); at != std::string::npos; at = page.find(id, at))
                    page.replace(at, id.size(), name);
            // Style numbers count on over the whole program run.
            page = std::regex_replace(page,
                                      std::regex("(linkgroupstyle_|liststyle_|content_area_link_|"
                                                 "treestyle|buttongroupstyle_)[0-9]+"),
                                      "$1N");
            // Areas follow the byte order of the ids: sorted, so fresh ids keep the page.
            const size_t begin = page.find("<map name=\"my_map\">");
            if (begin != std::string::npos) {
                const size_t first = begin + 19;
                const size_t end = page.find("</map>", first);
                std::vector<std::string> areas;
                for (size_t at = first; at < end;) {
                    const size_t next = std::min(page.find("<area", at + 1), end);
                    areas.push_back(page.substr(at, next - at));
                    at = next;
                }
                std::sort(areas.begin(), areas.end());
                std::string sorted;
                for (const std::string& area : areas)
                    sorted += area;
                page.replace(first, end - first, sorted);
            }
            const fs::path copy = golden / pszKind / entry.path().filename();
            if (bUpdate) {
                fs::create_directories(copy.parent_path());
                std::ofstream(copy, std::ios::binary) << page;
                continue;
            }
            EXPECT_EQ(page, Read(copy)) << copy;
        }
        if (bUpdate)
            continue;
        for (const auto& entry : fs::directory_iterator(golden / pszKind))
            EXPECT_TRUE(fs::exists(site / entry.path().filename())) << entry.path();
    }
}

// A map saved, closed and opened again exports the same site: every file alike, style numbers
// aside, which count on over the program run. The map's own export settings come back with it.
TEST_F(HtmlExportRunTest, AMapOpenedAgainExportsTheSameSite)
{
    BuildMap(3);
    AddNode(AddNode(Child(Main(), 1), "Détail"), "Ωμέγα");
    auto* pOwn = dynamic_cast<CHtmlExport*>(m_pDocument->GetExportModule("CHtmlExport", true));
    ASSERT_NE(pOwn, nullptr);
    pOwn->m_nPageWidth = 640;
    pOwn->m_bIncludeComments = false;
    m_pDocument->UpdateDirtyObjects();
    MakeSiteMapTemplate();
    m_export.m_nPageWidth = 640;
    const fs::path before = m_dir / "before";
    std::srand(1);
    ASSERT_EQ(m_export.DoExport(before.string().c_str(), Main(), false), 0);

    const fs::path path = m_dir / "map.ndm";
    ASSERT_TRUE(m_pDocument->OnSaveDocument(path.string().c_str()));
    // A copy: the map still open holds its file, and a map open twice drops its settings.
    const fs::path copy = m_dir / "copy.ndm";
    fs::copy_file(path, copy);
    CMindMapDoc reopened;
    reopened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(reopened.OnOpenDocument(copy.string().c_str()));
    auto* pSettings = dynamic_cast<CHtmlExport*>(reopened.GetExportModule("CHtmlExport", false));
    ASSERT_NE(pSettings, nullptr);
    EXPECT_EQ(pSettings->m_nPageWidth, 640);
    EXPECT_FALSE(pSettings->m_bIncludeComments);
    auto* pRoot = dynamic_cast<CBaseNode*>(reopened.GetDocumentNode());
    ASSERT_NE(pRoot, nullptr);
    ASSERT_EQ(pRoot->GetSubNodes().size(), 1u);
    // A run reads its template afresh, as the wizard does.
    MakeSiteMapTemplate();
    const fs::path after = m_dir / "after";
    std::srand(1);
    ASSERT_EQ(m_export.DoExport(after.string().c_str(), pRoot->GetSubNodes().front(), false), 0);

    const std::regex styles("(linkgroupstyle_|liststyle_|content_area_link_)[0-9]+");
    int nFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(before)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), before);
        ASSERT_TRUE(fs::exists(after / relative)) << relative;
        EXPECT_EQ(std::regex_replace(Read(entry.path()), styles, "$1N"),
                  std::regex_replace(Read(after / relative), styles, "$1N"))
            << relative;
        ++nFiles;
    }
    EXPECT_GE(nFiles, 9);
}
