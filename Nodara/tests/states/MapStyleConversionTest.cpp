// View Map as: a map put under the root of another style keeps its topics, floating objects and
// background, stacks its main topics and is one undo step; each style draws its own views.

#include "MapViewFixture.h"
#include "layouts/LRDocumentNode.h"
#include "layouts/LayoutTD.h"
#include "layouts/MainNodeShapeHandDrawn.h"
#include "layouts/TDDocumentNode.h"
#include "layouts/TDSubNode.h"
#include "res/DocumentRes.h"
#include "res/resource.h"
#include "states/StateConvertDocument.h"
#include "stock/StockMaps.h"
#include "timeline/TimeLineDocumentNode.h"

#include <NdBase/BoundsFilter.h>
#include <NdBase/BranchView.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/Layout.h>
#include <NdBase/Node.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeType.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using mapviewtest::MapViewTest;

class MapStyleConversionTest : public MapViewTest
{
protected:
    void SetUp() override
    {
        BuildMap(3);
        m_pSecond = AddNode(Root(), "Second");
        m_pThird = AddNode(Root(), "Third");
        AddNode(m_pThird, "Below third");
        m_pDocument->UpdateDirtyObjects();
        m_pDocument->SaveState("Build");
        OpenView();
    }

    std::string RootClass() const
    {
        return m_pDocument->GetDocumentNode()
                   ? m_pDocument->GetDocumentNode()->GetType().GetString()
                   : "";
    }

    /// Every topic's text below the root, depth first.
    std::vector<std::string> Topics() const
    {
        std::vector<std::string> texts;
        Collect(Root(), texts);
        return texts;
    }

    static void Collect(CBaseNode* pNode, std::vector<std::string>& texts)
    {
        for (CBaseNode* pSub : pNode->GetSubNodes()) {
            texts.push_back(mapviewtest::TextOf(pSub));
            Collect(pSub, texts);
        }
    }

    /// Dates the map and gives each branch two steps with a leaf each, every other step and
    /// every third leaf dated: the rest stay off a time line. Saved as one undo step.
    bool BuildDatedDeepMap()
    {
        auto* pType = m_pDocument->CreateTypedObject<CTimeType>("CTimeTypeDate");
        if (!pType)
            return false;
        m_pDocument->SetTimeType(pType);
        int n = 0;
        const std::vector<CBaseNode*> branches(Main()->GetSubNodes().begin(),
                                               Main()->GetSubNodes().end());
        for (CBaseNode* pBranch : branches) {
            for (int i = 0; i < 2; ++i) {
                ++n;
                CBaseNode* pStep =
                    AddNode(pBranch, "Step " + std::to_string(n) + std::string(n % 4 * 5, 'w'));
                CBaseNode* pLeaf = AddNode(pStep, "Leaf " + std::to_string(n));
                for (CBaseNode* pDated : {n % 2 ? pStep : nullptr, n % 3 ? nullptr : pLeaf}) {
                    if (!pDated)
                        continue;
                    CTimeInfo* pInfo = pType->CreateTimeInfo(pDated);
                    if (!pInfo)
                        return false;
                    pInfo->SetStartFormatResolution(2);
                    pInfo->SetStartTime(pType->GetInitTime() + n * 5 * 86400.0, true);
                    pDated->SetTimeInfo(pInfo);
                }
            }
        }
        m_pDocument->UpdateDirtyObjects();
        m_pDocument->SaveState("Deep");
        return true;
    }

    /// Every topic's rectangle below the root, depth first; on a time line the line's and its
    /// title's too; the paper's size.
    std::string Places() const
    {
        std::ostringstream out;
        auto put = [&out](const Gdiplus::Rect& r) {
            out << r.X << ',' << r.Y << ' ' << r.Width << 'x' << r.Height << ';';
        };
        std::vector<CBaseNode*> pending{Root()};
        while (!pending.empty()) {
            CBaseNode* pNode = pending.back();
            pending.pop_back();
            if (pNode != Root())
                put(pNode->GetBoundingRect().GetRect());
            pending.insert(pending.end(), pNode->GetSubNodes().rbegin(),
                           pNode->GetSubNodes().rend());
        }
        if (auto* pLine = dynamic_cast<CTimeLineDocumentNode*>(Root())) {
            out << " line ";
            put(pLine->GetBoundingRect().GetRect());
            if (pLine->GetTitleNode())
                put(pLine->GetTitleNode()->GetBoundingRect().GetRect());
        }
        const Gdiplus::Size paper = m_pDocument->GetDocSize();
        out << " paper " << paper.Width << 'x' << paper.Height;
        return out.str();
    }

    CBaseNode* m_pSecond = nullptr;
    CBaseNode* m_pThird = nullptr;
};

TEST_F(MapStyleConversionTest, TopDownKeepsEveryTopicAndStacksTheMainTopics)
{
    const std::vector<std::string> before = Topics();
    Gdiplus::Color background(0xFF336699);
    dynamic_cast<CDocumentNode*>(Root())->SetBGColor(&background);
    m_pDocument->SaveState("Colour");

    Command(ID_VIEW_AS_TOPDOWN);
    Pump();
    ASSERT_EQ(RootClass(), "CTDDocumentNode");
    EXPECT_EQ(Topics(), before);
    auto* pRoot = dynamic_cast<CDocumentNode*>(Root());
    ASSERT_NE(pRoot->GetBGColor(), nullptr);
    EXPECT_EQ(pRoot->GetBGColor()->GetValue(), 0xFF336699u);
    // The main topics centred on one line, one below the other, 50 apart (the view may have
    // moved the map as a whole since).
    Gdiplus::Rect first;
    Main()->GetFilteredBoundingRect(first, BOUNDS_NO_RELATIONS);
    int nPreviousBottom = first.Y - 50;
    for (CBaseNode* pMain : Root()->GetSubNodes()) {
        SCOPED_TRACE(mapviewtest::TextOf(pMain));
        Gdiplus::Rect r;
        pMain->GetFilteredBoundingRect(r, BOUNDS_NO_RELATIONS);
        EXPECT_NEAR(r.X + r.Width / 2, first.X + first.Width / 2, 1);
        EXPECT_NEAR(r.Y, nPreviousBottom + 50, 1);
        nPreviousBottom = r.Y + r.Height;
    }
    // The branches below are laid out by the style's own layout and views.
    CBaseNode* pBranch = Child(Main(), 0);
    EXPECT_NE(dynamic_cast<CLayoutTD*>(pBranch->GetLayout()), nullptr);
    auto* pNode = dynamic_cast<CNode*>(pBranch);
    ASSERT_NE(pNode, nullptr);
    EXPECT_NE(dynamic_cast<CTDSubNode*>(pNode->GetBaseView()), nullptr);
    ASSERT_NE(pNode->GetBranchView(), nullptr);
    EXPECT_EQ(std::string(pNode->GetBranchView()->GetType()), "CTDMainBranch");
    EXPECT_GT(pBranch->GetBoundingRect().top, Main()->GetBoundingRect().bottom);

    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), "Convert to Top Down");
    KeyWith(VK_CONTROL, 'Z');
    Pump();
    EXPECT_EQ(RootClass(), "CMMDocumentNode");
    EXPECT_EQ(Topics(), before);
}

TEST_F(MapStyleConversionTest, LeftRightAndBackToMindMap)
{
    const std::vector<std::string> before = Topics();
    Command(ID_VIEW_AS_LEFTRIGHT);
    Pump();
    ASSERT_EQ(RootClass(), "CLRDocumentNode");
    EXPECT_EQ(Topics(), before);
    // Every branch grows to the right of its main topic.
    for (CBaseNode* pBranch : Main()->GetSubNodes())
        EXPECT_GT(pBranch->GetBoundingRect().left, Main()->GetBoundingRect().right);
    EXPECT_EQ(UndoNames().front(), "Convert to Left/Right");

    Command(ID_VIEW_AS_MINDMAP);
    Pump();
    EXPECT_EQ(RootClass(), "CMMDocumentNode");
    EXPECT_EQ(Topics(), before);
    EXPECT_EQ(UndoNames().front(), "Convert to Mind Map");
}

TEST_F(MapStyleConversionTest, TheStyleTheMapHasOnlyRestacksItsMainTopics)
{
    CDisplayableObject* pRoot = m_pDocument->GetDocumentNode();
    Command(ID_VIEW_AS_MINDMAP);
    Pump();
    EXPECT_EQ(m_pDocument->GetDocumentNode(), pRoot);
    Gdiplus::Rect r;
    Main()->GetFilteredBoundingRect(r, BOUNDS_NO_RELATIONS);
    EXPECT_NEAR(r.X + r.Width / 2, 1500, 1);
    EXPECT_EQ(r.Y, 550);
    // The second and third main topics 50 below the one above.
    int nPreviousBottom = r.Y + r.Height;
    for (CBaseNode* pMain : {m_pSecond, m_pThird}) {
        Gdiplus::Rect next;
        pMain->GetFilteredBoundingRect(next, BOUNDS_NO_RELATIONS);
        EXPECT_NEAR(next.Y, nPreviousBottom + 50, 1);
        EXPECT_NEAR(next.X + next.Width / 2, 1500, 1);
        nPreviousBottom = next.Y + next.Height;
    }
}

TEST_F(MapStyleConversionTest, TheTimelineIsOfferedOnceTheMapHasATimeType)
{
    struct ConvertCmdUI : CCmdUI
    {
        void Enable(BOOL bOn) override { m_bEnabled = bOn != FALSE; }
        bool m_bEnabled = false;
    };
    auto offered = [this] {
        ConvertCmdUI ui;
        ui.m_nID = ID_VIEW_AS_TIMELINE;
        CStateConvertDocument::UpdateCommand(m_pDocument, IDocumentView::VIEW_MAP, &ui);
        return ui.m_bEnabled;
    };
    EXPECT_FALSE(offered());
    for (UINT nID : {ID_VIEW_AS_TOPDOWN, ID_VIEW_AS_LEFTRIGHT, ID_VIEW_AS_TIMELINE})
        EXPECT_TRUE(CStateConvertDocument::IsStyleAvailable(m_pDocument,
                                                            CStateConvertDocument::TargetOf(nID)));

    auto* pType = m_pDocument->CreateTypedObject<CTimeType>("CTimeTypeDate");
    ASSERT_NE(pType, nullptr);
    m_pDocument->SetTimeType(pType);
    EXPECT_TRUE(offered());
    const size_t nMains = Root()->GetSubNodes().size();
    Command(ID_VIEW_AS_TIMELINE);
    Pump();
    EXPECT_EQ(RootClass(), "CTimeLineDocumentNode");
    EXPECT_EQ(Root()->GetSubNodes().size(), nMains);
}

// Each style reshapes every topic from the top down, and a topic that changes size moves the
// branches below it: a topic three levels down is moved by each topic above it. Where the
// switches put the topics of a deep map, dated or not, and the line's title and paper, is pinned
// here: the places may not depend on how the moves are made.
TEST_F(MapStyleConversionTest, EachStylePutsEveryTopicOfADeepMapWhereItAlwaysHas)
{
    ASSERT_TRUE(BuildDatedDeepMap());
    const struct
    {
        UINT nID;
        const char* places;
    } styles[] = {
        {ID_VIEW_AS_TIMELINE,
         "1006,699 100x34;1130,633 103x31;614,660 117x28;746,654 100x28;1248,657 161x28;"
         "1424,651 100x28;1130,725 103x31;892,660 204x28;892,630 100x28;1248,749 100x28;"
         "1349,743 100x28;879,725 103x31;1170,660 117x28;1055,654 100x28;703,749 161x28;"
         "1309,660 100x28;1250,827 101x34;1178,977 100x34;1303,911 120x31; line 520,718 884x45;"
         "912,520 100x60; paper 1929x1283"},
        {ID_VIEW_AS_TOPDOWN,
         "909,520 93x62;611,602 99x29;520,651 113x26;536,697 80x26;643,651 157x26;"
         "681,697 80x26;906,602 99x29;810,651 200x26;870,697 80x26;1020,651 80x26;"
         "1020,697 80x26;1201,602 99x29;1110,651 113x26;1126,697 80x26;1233,651 157x26;"
         "1271,697 80x26;905,772 101x62;914,884 82x62;897,966 116x29; paper 1910x1515"},
        {ID_VIEW_AS_LEFTRIGHT,
         "1198,685 100x62;1338,590 100x27;1478,565 100x24;1618,550 100x24;1478,619 142x24;"
         "1660,604 100x24;1338,698 100x27;1478,673 185x24;1702,658 100x24;1478,727 100x24;"
         "1618,712 100x24;1338,806 100x27;1478,781 100x24;1618,766 100x24;1478,835 142x24;"
         "1660,820 100x24;1450,912 101x62;1380,1026 100x62;1520,1024 101x27; paper 1910x1515"},
        {ID_VIEW_AS_MINDMAP,
         "875,584 93x62;992,546 84x27;1101,528 98x24;1224,520 54x24;1101,568 142x24;"
         "1268,560 54x24;992,638 84x27;1101,620 185x24;1310,612 54x24;1101,660 55x24;"
         "1180,652 54x24;766,638 84x27;643,620 98x24;564,612 54x24;599,660 142x24;"
         "520,652 54x24;914,736 101x62;860,886 82x62;967,848 101x27; paper 1884x1468"},
    };
    for (const auto& style : styles) {
        Command(style.nID);
        Pump();
        EXPECT_EQ(Places(), style.places) << style.nID;
    }
}

// The switch to the time line is one undo step, and the view shows the line in the middle of
// the window: a time line shows no main topic to centre on.
TEST_F(MapStyleConversionTest, TheTimelineIsOneStepAndTheViewCentresTheLine)
{
    ASSERT_TRUE(BuildDatedDeepMap());
    const size_t nSteps = UndoNames().size();
    Command(ID_VIEW_AS_TIMELINE);
    Pump();
    ASSERT_EQ(RootClass(), "CTimeLineDocumentNode");
    ASSERT_EQ(UndoNames().size(), nSteps + 1);
    EXPECT_EQ(UndoNames().front(), "Convert to Timeline");
    CRect client;
    m_pView->GetClientRect(&client);
    const Gdiplus::Point centre = Root()->GetBoundingRect().GetCenter();
    EXPECT_EQ(m_pView->GetScrollPosition(),
              CPoint(centre.X - client.Width() / 2, centre.Y - client.Height() / 2));
}

// Undo brings back the mind map exactly as it was, Redo the line exactly as the switch left it.
TEST_F(MapStyleConversionTest, UndoAndRedoOfTheTimelineBringBackEveryPlace)
{
    ASSERT_TRUE(BuildDatedDeepMap());
    const std::string map = Places();
    Command(ID_VIEW_AS_TIMELINE);
    Pump();
    ASSERT_EQ(RootClass(), "CTimeLineDocumentNode");
    const std::string line = Places();
    for (int nRound = 0; nRound < 2; ++nRound) {
        SCOPED_TRACE(nRound);
        Command(ID_EDIT_UNDO_STEP);
        Pump();
        ASSERT_EQ(RootClass(), "CMMDocumentNode");
        EXPECT_EQ(Places(), map);
        Command(ID_EDIT_REDO_STEP);
        Pump();
        ASSERT_EQ(RootClass(), "CTimeLineDocumentNode");
        EXPECT_EQ(Places(), line);
    }
}

/// Where pictures for a person go: $NODARA_RENDER_DIR, else the temporary folder.
std::string ConversionOutputFolder()
{
    const char* pszDir = std::getenv("NODARA_RENDER_DIR");
    return pszDir && *pszDir ? pszDir : std::filesystem::temp_directory_path().string();
}

/// How many pixels of the picture are not white.
int InkOf(Gdiplus::Bitmap& picture)
{
    int nInk = 0;
    for (UINT y = 0; y < picture.GetHeight(); ++y)
        for (UINT x = 0; x < picture.GetWidth(); ++x) {
            Gdiplus::Color color;
            picture.GetPixel(static_cast<INT>(x), static_cast<INT>(y), &color);
            nInk += (color.GetValue() | 0xFF000000) != 0xFFFFFFFF ? 1 : 0;
        }
    return nInk;
}

TEST_F(MapStyleConversionTest, AMapTakenThroughEveryStyleReopensAsItWasSaved)
{
    for (UINT nCommand :
         {ID_VIEW_AS_TOPDOWN, ID_VIEW_AS_LEFTRIGHT, ID_VIEW_AS_MINDMAP, ID_VIEW_AS_TOPDOWN}) {
        Command(nCommand);
        Pump();
    }
    ASSERT_EQ(RootClass(), "CTDDocumentNode");
    auto rects = [](CBaseNode* pMain) {
        std::vector<Gdiplus::Rect> all{pMain->GetBoundingRect().GetRect()};
        for (CBaseNode* pBranch : pMain->GetSubNodes())
            all.push_back(pBranch->GetBoundingRect().GetRect());
        return all;
    };
    const std::vector<Gdiplus::Rect> before = rects(Main());
    // Top down: the branches hang below the centre, around its middle.
    for (std::size_t i = 1; i < before.size(); ++i)
        EXPECT_GE(before[i].Y, before[0].GetBottom()) << i;
    EXPECT_LT(before[1].X, before[0].X + before[0].Width / 2);
    EXPECT_GT(before.back().GetRight(), before[0].X + before[0].Width / 2);

    const std::string path =
        (std::filesystem::temp_directory_path() / "mapview-converted.ndm").string();
    ASSERT_TRUE(m_pDocument->OnSaveDocument(path.c_str()));
    CMindMapDoc reopened;
    reopened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    reopened.UpdateDirtyObjects();
    auto* pRoot = dynamic_cast<CBaseNode*>(reopened.GetDocumentNode());
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(std::string(reopened.GetDocumentNode()->GetType()), "CTDDocumentNode");
    ASSERT_FALSE(pRoot->GetSubNodes().empty());
    const std::vector<Gdiplus::Rect> after = rects(pRoot->GetSubNodes().front());
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(after[i].Equals(before[i]))
            << i << ": " << after[i].X << "," << after[i].Y << " " << after[i].Width << "x"
            << after[i].Height << " was " << before[i].X << "," << before[i].Y << " "
            << before[i].Width << "x" << before[i].Height;
    std::filesystem::remove(path);
}

TEST_F(MapStyleConversionTest, ASmallMapInEveryStyleAndBranchShapeAsPictures)
{
    AddNode(Child(Main(), 0), "Leaf one");
    AddNode(Child(Main(), 0), "Leaf two");
    m_pDocument->UpdateDirtyObjects();
    const struct
    {
        UINT nCommand;
        const char* pszFile;
    } styles[] = {{ID_VIEW_AS_TOPDOWN, "style-topdown.png"},
                  {ID_VIEW_AS_LEFTRIGHT, "style-leftright.png"},
                  {ID_VIEW_AS_MINDMAP, "style-mindmap.png"}};
    for (const auto& style : styles) {
        SCOPED_TRACE(style.pszFile);
        Command(style.nCommand);
        Pump();
        auto pPicture = stockmaps::RenderPreview(*m_pDocument, 900, 600);
        ASSERT_NE(pPicture, nullptr);
        EXPECT_GT(InkOf(*pPicture), 2000);
        EXPECT_TRUE(stockmaps::SavePicture(
            *pPicture, "image/png", (ConversionOutputFolder() + "/" + style.pszFile).c_str()));
    }
    // The mind map with every branch of the first main topic in one shape after another.
    for (const char* pszShape : {"CArrowBranchView", "CArrowBranchView1", "CCrossBranchView",
                                 "CCrossCurvedBranchView", "CCrossRoundBranchView"}) {
        SCOPED_TRACE(pszShape);
        for (CBaseNode* pBranch : Main()->GetSubNodes()) {
            auto* pNode = dynamic_cast<CNode*>(pBranch);
            ASSERT_NE(pNode, nullptr);
            pNode->UpdateProperty("272", pszShape);
            ASSERT_NE(pNode->GetBranchView(), nullptr);
            EXPECT_EQ(std::string(pNode->GetBranchView()->GetType()), pszShape);
        }
        auto pPicture = stockmaps::RenderPreview(*m_pDocument, 900, 600);
        ASSERT_NE(pPicture, nullptr);
        EXPECT_TRUE(stockmaps::SavePicture(
            *pPicture, "image/png",
            (ConversionOutputFolder() + "/branch-" + std::string(pszShape) + ".png").c_str()));
    }
}

TEST(MainNodeShapeHandDrawnTest, TheOutlineComesFromTheInstalledPicture)
{
    mapviewtest::CAppSandbox sandbox;
    {
        // Without the picture the outline stays empty.
        sandbox.App().WriteProfileString("Options", "ResourceImagePath",
                                         (sandbox.Folder().string() + "/").c_str());
        CMainNodeShapeHandDrawn shape;
        EXPECT_EQ(shape.GetOutline()->GetPointCount(), 0);
    }
    const char* pszBin = std::getenv("NODARA_BIN_DIR");
    const std::filesystem::path bin =
        pszBin ? std::filesystem::path(pszBin)
               : std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../bin";
    sandbox.App().WriteProfileString("Options", "ResourceImagePath",
                                     ((bin / "resources/img").string() + "/").c_str());
    CMainNodeShapeHandDrawn shape;
    // One start point and four curves of three points each, as one closed figure.
    ASSERT_EQ(shape.GetOutline()->GetPointCount(), 13);
    Gdiplus::RectF bounds;
    shape.GetOutline()->GetBounds(&bounds);
    EXPECT_NEAR(bounds.X, 0, 2);
    EXPECT_NEAR(bounds.Width, 100, 2);
}

TEST(MainNodeShapeHandDrawnTest, TheNibWidensWhenDrawnSmallButNeverBelowItsMinimum)
{
    const std::pair<float, float> factors[] = {{1.0f, 4.0f}, {0.8f, 4.0f}, {0.4f, 8.0f}};
    for (const auto& [scale, factor] : factors)
        EXPECT_FLOAT_EQ(CMainNodeShapeHandDrawn::NibFactor(scale), factor) << scale;
    // At page scale 0.4 (nib 8) the thin side of pen 2, 1.1/8, would be 0.44 device pixels.
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 1.0f);
    CMainNodeShapeHandDrawn::MakeCalligraphic(pen, 8.0f, 4.0f / 8, 1.1f / 8, 1.0f, 0.4f);
    EXPECT_NEAR(pen.GetWidth(), 1.0f / (0.4f * 1.1f / 8) + 0.1f, 1e-3);
    Gdiplus::Matrix transform;
    pen.GetTransform(&transform);
    Gdiplus::REAL elements[6] = {};
    transform.GetElements(elements);
    EXPECT_FLOAT_EQ(elements[0], 0.5f);
    EXPECT_FLOAT_EQ(elements[3], 1.1f / 8);
    // Wide enough already: the nib keeps its width.
    CMainNodeShapeHandDrawn::MakeCalligraphic(pen, 4.0f, 4.0f / 4, 8.0f / 4, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(pen.GetWidth(), 4.0f);
}

} // namespace
