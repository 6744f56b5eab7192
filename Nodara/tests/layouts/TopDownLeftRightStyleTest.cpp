// The top-down and left-right map roots: their layouts, branch kinds, where new topics start,
// the box colours of top-down sub topics and the elbow of left-right branches.

#include "LayoutFixture.h"
#include "layouts/LRDocumentNode.h"
#include "layouts/LRLineBranch.h"
#include "layouts/LayoutLeft.h"
#include "layouts/LayoutRight.h"
#include "layouts/LayoutTD.h"
#include "layouts/LayoutView.h"
#include "layouts/TDDocumentNode.h"
#include "layouts/TDSubNode.h"

#include <Vault/BinStorageManager.h>
#include <Vault/Storage.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using layouttest::CBox;

// Builds map roots without a document or a window. Objects are created by class name through
// m_table, which works with m_factory, so a class has to be registered in the constructor before a
// test or a root can ask for it by name.
class StyleRootTest : public ::testing::Test
{
protected:
    StyleRootTest()
    {
        m_factory.RegisterFactoryClass<CBox>("CBox");
        m_factory.RegisterFactoryClass<CTDDocumentNode>("CTDDocumentNode");
        m_factory.RegisterFactoryClass<CLRDocumentNode>("CLRDocumentNode");
        m_factory.RegisterFactoryClass<CLayoutTD>("CLayoutTD");
        m_factory.RegisterFactoryClass<CLayoutView>("CLayoutView");
        m_factory.RegisterFactoryClass<CLayoutRight>("CLayoutRight");
        m_factory.RegisterFactoryClass<CLayoutLeft>("CLayoutLeft");
        m_factory.RegisterFactoryClass<CLRLineBranch>("CLRLineBranch");
        m_table.EnableUndo(true);
    }

    template <class T> T* Make(const char* pszType)
    {
        return m_table.CreateTypedObject<T>(pszType);
    }

    CBox* Box(CBaseNode* pParent, Gdiplus::Rect rect, Location location = 0)
    {
        // The box is added to the parent's list by hand after Create, because the roots and
        // layouts under test find children through GetSubNodes.
        auto* pBox = Make<CBox>("CBox");
        pBox->Create(pParent, rect);
        pParent->GetSubNodes().push_back(pBox);
        pBox->SetLocation(location);
        return pBox;
    }

    static std::string LayoutOf(CBaseNode* pNode)
    {
        // A node without a layout gives an empty name, so a missing layout shows up as a failed
        // comparison and not as a crash.
        return pNode->GetLayout() ? pNode->GetLayout()->GetType().GetString() : "";
    }

    static std::string Branches(CDocumentNode* pRoot, int nLevel)
    {
        CStringArray templates;
        // The array starts with a left-over entry to show that the root empties it before filling
        // it. Level 0 expects an empty result, which a remaining "stale" would spoil.
        templates.Add("stale");
        pRoot->GetBranchTemplatesFromLevel(nLevel, templates);
        std::string names;
        for (int i = 0; i < templates.GetSize(); ++i)
            names += std::string(i ? "," : "") + templates[i].GetString();
        return names;
    }

    // m_factory has to stay above m_table: members are destroyed in reverse order, so the table
    // goes while the factory it points to is still alive.
    CFactory m_factory;
    CUndoManager m_table{&m_factory};
};

TEST_F(StyleRootTest, TopDownTakesItsGapsLayoutsAndBranchKinds)
{
    auto* pRoot = Make<CTDDocumentNode>("CTDDocumentNode");
    EXPECT_EQ(pRoot->GetHorizontalGap(), 10);
    EXPECT_EQ(pRoot->GetVerticalGap(), 20);
    EXPECT_EQ(pRoot->GetMinNodeWidth(), 80);
    EXPECT_EQ(std::string(pRoot->GetStyleFileSuffix()), "TD");
    EXPECT_EQ(Branches(pRoot, 0), "");
    EXPECT_EQ(Branches(pRoot, 1), "CTDMainBranch");
    EXPECT_EQ(Branches(pRoot, 4), "CStraightLineBranch");
    CBox* pMain = Box(pRoot, Gdiplus::Rect(0, 0, 100, 40));
    CBox* pSub = Box(pMain, Gdiplus::Rect(0, 100, 100, 40));
    // The root gets the free view layout, while the main topic and the topic below it both get the
    // top-down one.
    EXPECT_TRUE(pRoot->InitializeLayout(pRoot, 0));
    EXPECT_TRUE(pRoot->InitializeLayout(pMain, -1));
    EXPECT_TRUE(pRoot->InitializeLayout(pSub, -1));
    EXPECT_EQ(LayoutOf(pRoot), "CLayoutView");
    EXPECT_EQ(LayoutOf(pMain), "CLayoutTD");
    EXPECT_EQ(LayoutOf(pSub), "CLayoutTD");
    CStringArray boundaries;
    pRoot->GetBoundaryTemplates(pMain, boundaries);
    EXPECT_EQ(boundaries.GetSize(), 0);
}

TEST_F(StyleRootTest, TopDownNewTopicsStartAtTheCentreThenAnywhereNear)
{
    auto* pRoot = Make<CTDDocumentNode>("CTDDocumentNode");
    CBox* pNew = Make<CBox>("CBox");
    pNew->Create(nullptr, Gdiplus::Rect(0, 0, 60, 20));
    Gdiplus::Point p;
    pRoot->GetNewNodePosition(p, pRoot, pNew);
    EXPECT_EQ(p.X, 5000);
    EXPECT_EQ(p.Y, 5000);
    CBox* pMain = Box(pRoot, Gdiplus::Rect(450, 300, 100, 60));
    // With a topic already on the map the test fixes no exact place, only the range 0 to 999 in
    // both directions, so it draws 20 positions to catch one outside it.
    for (int i = 0; i < 20; ++i) {
        pRoot->GetNewNodePosition(p, pRoot, pNew);
        EXPECT_TRUE(p.X >= 0 && p.X < 1000 && p.Y >= 0 && p.Y < 1000) << p.X << "," << p.Y;
    }
    // Below a main topic: beside its whole width, one vertical gap down.
    pRoot->GetNewNodePosition(p, pMain, pNew);
    EXPECT_EQ(p.X, 500 + pMain->GetTotalWidth() / 2 + 20 + 60);
    EXPECT_EQ(p.Y, 330 + 20);
}

TEST_F(StyleRootTest, TopDownBoxesTakeTheirFillByLevel)
{
    // The fills repeat after six levels: level 8 has the colour of level 2 and level 9 that of
    // level 3, with level 7 the last before the repeat.
    const std::pair<int, DWORD> cases[] = {
        {2, 0xFFBFCFE8}, {3, 0xFFE3F5FF}, {7, 0xFFCEFCFC}, {8, 0xFFBFCFE8}, {9, 0xFFE3F5FF}};
    for (const auto& [nLevel, color] : cases) {
        SCOPED_TRACE(nLevel);
        EXPECT_EQ(CTDSubNode::PaletteColor(nLevel), color);
    }
}

TEST_F(StyleRootTest, LeftRightGrowsToTheSideItsPropertySays)
{
    auto* pRoot = Make<CLRDocumentNode>("CLRDocumentNode");
    EXPECT_TRUE(pRoot->IsLayoutRight());
    EXPECT_EQ(Branches(pRoot, 0), "");
    EXPECT_EQ(Branches(pRoot, 3), "CLRLineBranch");
    CBox* pMain = Box(pRoot, Gdiplus::Rect(0, 0, 100, 40));
    CBox* pSub = Box(pMain, Gdiplus::Rect(200, 0, 100, 40));
    pRoot->InitializeLayout(pRoot, 0);
    pRoot->InitializeLayout(pMain, -1);
    pRoot->InitializeLayout(pSub, -1);
    EXPECT_EQ(LayoutOf(pRoot), "CLayoutView");
    EXPECT_EQ(LayoutOf(pSub), "CLayoutRight");

    // Property "189" carries the side. Changing it also replaces the layouts of topics already on
    // the map, without another InitializeLayout call, and the result says whether anything
    // changed.
    EXPECT_TRUE(pRoot->UpdateProperty("189", "Left"));
    EXPECT_FALSE(pRoot->IsLayoutRight());
    EXPECT_EQ(LayoutOf(pMain), "CLayoutLeft");
    EXPECT_EQ(LayoutOf(pSub), "CLayoutLeft");
    // The side it already has changes nothing.
    EXPECT_FALSE(pRoot->UpdateProperty("189", "Left"));
    EXPECT_TRUE(pRoot->UpdateProperty("189", "Right"));
    EXPECT_EQ(LayoutOf(pSub), "CLayoutRight");
}

TEST_F(StyleRootTest, LeftRightKeepsItsSideInTheFile)
{
    auto* pRoot = Make<CLRDocumentNode>("CLRDocumentNode");
    pRoot->UpdateProperty("189", "Left");
    CBinStorageManager manager(&m_table);
    CStorage* pStorage = manager.CreateStorage(pRoot);
    pRoot->Save(pStorage, false);
    // Starts as the opposite of the expected value, so false can only have come from the storage.
    bool bRight = true;
    ASSERT_TRUE(pStorage->Load("LayoutRight", bRight));
    EXPECT_FALSE(bRight);
}

TEST_F(StyleRootTest, LeftRightNewTopics)
{
    auto* pRoot = Make<CLRDocumentNode>("CLRDocumentNode");
    pRoot->SetHorizontalGap(30);
    pRoot->SetVertivalGap(10);
    CBox* pNew = Make<CBox>("CBox");
    pNew->Create(nullptr, Gdiplus::Rect(0, 0, 60, 20));
    Gdiplus::Point p;
    pRoot->GetNewNodePosition(p, pRoot, pNew);
    EXPECT_EQ(p.X, 5000);
    EXPECT_EQ(p.Y, 5000);
    CBox* pMain = Box(pRoot, Gdiplus::Rect(450, 300, 100, 60));
    // A branch on the right without children: beside it, one gap up.
    CBox* pBranch = Box(pMain, Gdiplus::Rect(600, 300, 80, 20), 2 | 8);
    pRoot->GetNewNodePosition(p, pBranch, pNew);
    // The terms are the branch's centre 640, half its width 40, the horizontal gap 30 and half the
    // new topic's width 30, which makes 740. Vertically it is the centre 310 less the gap of 10,
    // so 300.
    EXPECT_EQ(p.X, 640 + 40 + 30 + 30);
    EXPECT_EQ(p.Y, 310 - 10);
}

TEST_F(StyleRootTest, TheLeftRightElbowBendsFourteenPixelsOrTheGapWhenSmaller)
{
    auto* pRoot = Make<CLRDocumentNode>("CLRDocumentNode");
    CBox* pMain = Box(pRoot, Gdiplus::Rect(0, 0, 100, 40));
    // The bend lies the smaller of 14 and the gap away from the start at x = 100, to the right for
    // side 2 and to the left for side 1. A gap of 30 gives 100 + 14 = 114, a gap of 13 on the left
    // gives 100 - 13 = 87, and 14 is the value where both limits meet.
    const struct
    {
        long nGap;
        Location side;
        int nBendX;
    } cases[] = {{30, 2, 114}, {10, 2, 110}, {13, 1, 87}, {14, 1, 86}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nGap);
        // The gap is set on the map root, while the branch is only given its node, so the new gap
        // has to reach it by way of that node.
        pRoot->SetHorizontalGap(c.nGap);
        CBox* pNode = Box(pMain, Gdiplus::Rect(300, 200, 50, 20), c.side);
        auto* pBranch = Make<CLRLineBranch>("CLRLineBranch");
        pBranch->Create(Gdiplus::Point(100, 20), Gdiplus::Point(300, 210), pNode);
        // The bends are read after LateUpdate. Both share one x; the first keeps the start's y of
        // 20 and the second the end's y of 210, so the line runs across, down and across again.
        pBranch->LateUpdate();
        EXPECT_EQ(pBranch->GetFirstBend().X, c.nBendX);
        EXPECT_EQ(pBranch->GetFirstBend().Y, 20);
        EXPECT_EQ(pBranch->GetSecondBend().X, c.nBendX);
        EXPECT_EQ(pBranch->GetSecondBend().Y, 210);
    }
}

} // namespace
