// The mind-map document node's choices (branch kinds, positions of new nodes, boundary
// outlines, mirroring across the main topic) and the views it draws branches and sub topics
// with; a small laid-out map is written as PNG (into $NODARA_RENDER_DIR, else the temporary
// folder) for a person to look at.

#include "LayoutFixture.h"
#include "layouts/CurvedLineBranch.h"
#include "layouts/LayoutLeftRight.h"
#include "layouts/LayoutMindMap.h"
#include "layouts/MMCollapsedView.h"
#include "layouts/MMDocumentNode.h"
#include "layouts/MMVLineBranch.h"
#include "layouts/MMVMainBranch2.h"
#include "layouts/MMVSubNode.h"
#include "layouts/StraightLineBranch1.h"

#include <NdBase/GDIRect.h>
#include <NdBase/Node.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using layouttest::CBox;

// Builds a mind map in memory, a document node with one main topic, and checks what nodes, layouts
// and views compute for it, from branch kinds, positions and bends down to painted pixels. Objects
// are created by class name through the factory and the undo manager, and a test starts from a
// fresh pair of both. Nodes mostly enter the map through Box; a view or branch is then made for a
// node and brought up to date with LateUpdate or UpdateConnectionPoints before its derived points
// are read. Locations on nodes are 1 for the left side and 2 for the right.
class MindMapStyleTest : public ::testing::Test
{
protected:
    // The names registered here are the strings later passed to CreateTypedObject, so a class has
    // to be registered before the first object of it is made. That is why the document node and
    // the main topic come last.
    MindMapStyleTest()
    {
        m_factory.RegisterFactoryClass<CBox>("CBox");
        m_factory.RegisterFactoryClass<CNode>("CNode");
        m_factory.RegisterFactoryClass<CMMDocumentNode>("CMMDocumentNode");
        m_factory.RegisterFactoryClass<CLayoutMindMap>("CLayoutMindMap");
        m_factory.RegisterFactoryClass<CLayoutLeftRight>("CLayoutLeftRight");
        m_factory.RegisterFactoryClass<CMMVSubNode>("CMMVSubNode");
        m_factory.RegisterFactoryClass<CMMVLineBranch>("CMMVLineBranch");
        m_factory.RegisterFactoryClass<CMMVMainBranch2>("CMMVMainBranch2");
        m_factory.RegisterFactoryClass<CStraightLineBranch1>("CStraightLineBranch1");
        m_factory.RegisterFactoryClass<CCurvedLineBranch>("CCurvedLineBranch");
        m_factory.RegisterFactoryClass<CMMCollapsedView>("CMMCollapsedView");
        m_table.EnableUndo(true); // so that changes mark objects dirty
        m_pRoot = m_table.CreateTypedObject<CMMDocumentNode>("CMMDocumentNode");
        // A main topic at (400, 300), 120 x 60: its centre is (460, 330).
        m_pMain = Box(m_pRoot, Gdiplus::Rect(400, 300, 120, 60));
    }

    // Create is given the parent, but the node is also appended to the parent's sub nodes by hand,
    // because the layouts and the document node look for it in that list. Location 0, the default,
    // names neither side; pass 1 or 2 where the code under test depends on the side.
    CBox* Box(CBaseNode* pParent, Gdiplus::Rect rect, Location location = 0)
    {
        auto* pBox = m_table.CreateTypedObject<CBox>("CBox");
        pBox->Create(pParent, rect);
        pParent->GetSubNodes().push_back(pBox);
        pBox->SetLocation(location);
        return pBox;
    }

    // T may be a base of the class named by the string: the bend test creates a CCurvedLineBranch
    // through a CStraightLineBranch1 pointer. The name has to be one registered in the
    // constructor.
    template <class T> T* Make(const char* pszType)
    {
        return m_table.CreateTypedObject<T>(pszType);
    }

    // For a box the fixed position at offset (0, 0) is its centre: a box at x 650 that is 100 wide
    // gives 700.
    static Gdiplus::Point Centre(CDisplayableObject* pNode)
    {
        return pNode->GetFixedPosition(Gdiplus::Point(0, 0));
    }

    // Declared before m_table, which keeps a pointer to it: members are constructed in this order
    // and destroyed in reverse, so the factory outlives the table.
    CFactory m_factory;
    CUndoManager m_table{&m_factory};
    CMMDocumentNode* m_pRoot = nullptr;
    CBox* m_pMain = nullptr;
};

TEST_F(MindMapStyleTest, BranchKindsByLevel)
{
    struct Case
    {
        int nLevel;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {-1, {}},
        {0, {}},
        {1, {"CMMVMainBranch2", "CMMVLineBranch", "CStraightLineBranch"}},
        {2, {"CMMVLineBranch"}},
        {5, {"CMMVLineBranch"}},
    };
    for (const Case& c : cases) {
        CStringArray templates;
        // A stale entry shows that the call replaces the list instead of appending to it, also for
        // levels -1 and 0, which offer nothing.
        templates.Add("left over");
        m_pRoot->GetBranchTemplatesFromLevel(c.nLevel, templates);
        std::vector<std::string> names;
        for (int i = 0; i < templates.GetSize(); ++i)
            names.emplace_back(templates[i].GetString());
        EXPECT_EQ(names, c.names) << "level " << c.nLevel;
    }
    EXPECT_EQ(m_pRoot->GetDefaultBranchTemplate(m_pRoot), CString());
    // The default for a child of the main topic is the first name offered for level 1; the
    // document node itself has none.
    EXPECT_EQ(m_pRoot->GetDefaultBranchTemplate(m_pMain), CString("CMMVMainBranch2"));
}

TEST_F(MindMapStyleTest, TheFirstMainBranchGoesRightJustBelowTheCentre)
{
    CBox* pNew = Make<CBox>("CBox");
    // Created without a parent and not added to the main topic, so the new node is not among the
    // sub nodes while its own place is being chosen.
    pNew->Create(nullptr, Gdiplus::Rect(0, 0, 80, 30));
    Gdiplus::Point position;
    m_pRoot->GetNewNodePosition(position, m_pMain, pNew);
    // From the centre: the horizontal gap of 25, half the main topic's width (60) and the new
    // node's width (80), which gives 625. The 8 below is the vertical gap; on the left both
    // offsets change sign, giving 295 and 322.
    EXPECT_EQ(position.X, 460 + 25 + 60 + 80);
    EXPECT_EQ(position.Y, 330 + 8);

    // With more on the right the next one goes to the lighter left side.
    Box(m_pMain, Gdiplus::Rect(600, 300, 80, 30));
    m_pRoot->GetNewNodePosition(position, m_pMain, pNew);
    EXPECT_EQ(position.X, 460 - 25 - 60 - 80);
    EXPECT_EQ(position.Y, 330 - 8);
}

TEST_F(MindMapStyleTest, CrossingTheMainTopicMirrorsTheSubBranch)
{
    CBox* pBranch = Box(m_pMain, Gdiplus::Rect(650, 300, 100, 40)); // centre x 700
    CBox* pChild = Box(pBranch, Gdiplus::Rect(850, 300, 100, 40));  // centre x 900
    // The offset is a move still to be applied: 700 - 600 = 100 lies left of the main topic's
    // centre at 460, so the branch counts as crossing. The call leaves the branch itself at 700
    // and mirrors the child about it, 2 x 700 - 900 = 500. With -10 the branch would reach 690,
    // still on the right, and the child stays.
    m_pRoot->OnNodeMoved(Gdiplus::Point(-600, 0), pBranch);
    EXPECT_EQ(Centre(pBranch).X, 700);
    EXPECT_EQ(Centre(pChild).X, 500);

    // Within its side nothing is mirrored.
    m_pRoot->OnNodeMoved(Gdiplus::Point(-10, 0), pBranch);
    EXPECT_EQ(Centre(pChild).X, 500);
}

TEST_F(MindMapStyleTest, CollapseMarkersSitOnTheOuterEdge)
{
    struct Case
    {
        Gdiplus::Rect rect;
        Location side;
        int nX;
    };
    const Case cases[] = {
        {Gdiplus::Rect(600, 300, 100, 40), 2, 700},
        {Gdiplus::Rect(200, 300, 100, 40), 1, 200},
    };
    for (const Case& c : cases) {
        CBox* pNode = Box(m_pMain, c.rect, c.side);
        // The sub node lies further out on the same side as its parent: at x 800 for the right
        // case and at 0 for the left one.
        Box(pNode, Gdiplus::Rect(c.rect.X + (c.side == 2 ? 200 : -200), 300, 50, 20), c.side);
        auto* pMarker = Make<CMMCollapsedView>("CMMCollapsedView");
        std::list<CNodeView::ViewInfo*> infos;
        pMarker->Create(Gdiplus::Point(0, 0), infos, pNode);
        // The marker was created at (0, 0), so the position read below comes from this update: the
        // node's right edge for side 2, its left edge for side 1, and half its height down, 300 +
        // 20.
        pMarker->LateUpdate();
        EXPECT_EQ(Centre(pMarker).X, c.nX);
        EXPECT_EQ(Centre(pMarker).Y, 320);
    }
}

TEST_F(MindMapStyleTest, ANarrowNodeKeepsItsEdgeTowardTheMainTopic)
{
    struct Case
    {
        Location side;
        float left, right; // of the node
        float contentLeft;
    };
    auto* pNode = Make<CNode>("CNode");
    // The qualified call picks the base class version of Create, which takes a parent and a
    // rectangle as Box does.
    pNode->CBaseNode::Create(m_pMain, Gdiplus::Rect(200, 100, 100, 40)); // in the map
    m_pMain->GetSubNodes().push_back(pNode);
    pNode->SetGaps(5, 2, 6, 6);
    const int nMin = pNode->GetMinNodeWidth();
    // The content needs 5 + 4 + 6 = 15 across. Unless the minimum width is larger, nothing is
    // widened and the expected values below would not describe the case.
    ASSERT_GT(nMin, 15);
    const int shift = nMin - 15;
    // On the left the right edge stays at 300 and the extra width goes in front of the content.
    // Its left edge is then 300 - nMin + 5 + (nMin - 15) = 290, whatever the minimum is, and 290 +
    // 4 leaves the right gap of 6. On the right the left edge stays at 200 and the content starts
    // after the gap of 5.
    const Case cases[] = {
        {1, 300.0f - nMin, 300, 300.0f - nMin + 5 + shift}, // content pushed right
        {2, 200, 200.0f + nMin, 205},
    };
    for (const Case& c : cases) {
        pNode->SetLocation(c.side);
        // Read as top 100, bottom 140, left 200 and right 300, this is the node's own rectangle.
        // It is set up anew for each side because the call below writes its result into it.
        CGDIRect outer(100, 140, 200, 300);
        CGDIRect inner;
        // The content size is passed height first: 20 high and 4 wide. The height shows in the
        // expected bottom, 100 + 2 + 20 + 6 = 128.
        m_pRoot->EvaluateContainerNode(pNode, 20, 4, outer, inner);
        EXPECT_FLOAT_EQ(outer.left, c.left) << "side " << c.side;
        EXPECT_FLOAT_EQ(outer.right, c.right) << "side " << c.side;
        EXPECT_FLOAT_EQ(outer.bottom, 100 + 2 + 20 + 6) << "side " << c.side;
        EXPECT_FLOAT_EQ(inner.left, c.contentLeft) << "side " << c.side;
        EXPECT_FLOAT_EQ(inner.top, 102) << "side " << c.side;
    }
}

TEST_F(MindMapStyleTest, BoundaryNarrowsToTheNodeWhereItMeetsTheParent)
{
    CBox* pBranch = Box(m_pMain, Gdiplus::Rect(600, 300, 100, 40));
    // The child ends at 710, only 10 beyond the branch's right edge at 700. That is within the
    // limit of 24, so the outline keeps four points.
    CBox* pChild = Box(pBranch, Gdiplus::Rect(610, 350, 100, 40));
    Gdiplus::GraphicsPath* pPath = nullptr;
    m_pRoot->GetBoundaryPath(pBranch, &pPath);
    ASSERT_NE(pPath, nullptr);
    EXPECT_EQ(pPath->GetPointCount(), 4);

    // Sub nodes reaching more than 24 further right than the node make it a six-point figure.
    pChild->MoveRecursive(Gdiplus::Point(40, 0), false);
    // The child now ends at 750, 50 beyond the branch. The pointer still holds the first path, and
    // the result must have 6 points, not those of both figures together.
    m_pRoot->GetBoundaryPath(pBranch, &pPath);
    EXPECT_EQ(pPath->GetPointCount(), 6);
    Gdiplus::Rect bounds;
    pPath->GetBounds(&bounds);
    // The outline keeps a margin of 8 round the branch and its sub nodes: from 600 - 8 = 592 to
    // 750 + 8 = 758.
    EXPECT_EQ(bounds.X, 600 - 8);
    EXPECT_EQ(bounds.GetRight(), 750 + 8);
    delete pPath;
}

TEST_F(MindMapStyleTest, BendsSitBesideTheParent)
{
    struct Case
    {
        long nGap;
        Location side;
        int nBendX;
    };
    // The bend lies the horizontal gap away from the start, but at most 24: a gap of 40 gives 100
    // + 24, a gap of 12 gives 100 + 12, and on the left 40 gives 76 while 23 gives 77.
    const Case cases[] = {{40, 2, 124}, {12, 2, 112}, {40, 1, 76}, {23, 1, 77}};
    for (const Case& c : cases) {
        m_pRoot->SetHorizontalGap(c.nGap);
        CBox* pNode = Box(m_pMain, Gdiplus::Rect(300, 400, 50, 20), c.side);
        for (const char* pszType : {"CStraightLineBranch1", "CCurvedLineBranch"}) {
            auto* pBranch = Make<CStraightLineBranch1>(pszType);
            // The end stays to the right of the start even for nodes on side 1, so the direction
            // of the bend has to come from the node's location and not from the two points.
            pBranch->Create(Gdiplus::Point(100, 100), Gdiplus::Point(300, 400), pNode);
            pBranch->LateUpdate();
            EXPECT_EQ(pBranch->GetFirstBend().X, c.nBendX) << pszType << " gap " << c.nGap;
            EXPECT_EQ(pBranch->GetFirstBend().Y, 100) << pszType;
        }
    }
}

TEST_F(MindMapStyleTest, ACurveNeverRisesAboveItsStart)
{
    CBox* pNode = Box(m_pMain, Gdiplus::Rect(300, 400, 50, 20), 2);
    auto* pBranch = Make<CCurvedLineBranch>("CCurvedLineBranch");
    // The branch runs 200 across and 200 down. After the first bend at 24 there remain 200 - 24 =
    // 176 across, which is also the height taken by the curved part.
    pBranch->Create(Gdiplus::Point(0, 100), Gdiplus::Point(200, 300), pNode);
    pBranch->LateUpdate();
    // bx = 24, k = 176: the vertical part stops k above the end.
    EXPECT_EQ(pBranch->GetSecondBend().Y, 300 - 176);

    // Now 500 - 24 = 476 remain across but the branch drops by just 50. Unlimited, the second bend
    // would be at 150 - 476 = -326, so it is held at the start's height of 100.
    pBranch->MoveTo(Gdiplus::Point(0, 100), Gdiplus::Point(500, 150));
    pBranch->LateUpdate();
    EXPECT_EQ(pBranch->GetSecondBend().Y, 100);
}

TEST_F(MindMapStyleTest, AMainBranchTapersFromSixteenToTheLineWidth)
{
    CBox* pNode = Box(m_pMain, Gdiplus::Rect(600, 300, 100, 40), 2);
    auto* pBranch = Make<CMMVMainBranch2>("CMMVMainBranch2");
    // A level branch makes the thickness readable from the bounds: 16 at the start spreads 8 to
    // either side of y = 100, so the outline spans 92 to 108, and it ends exactly at x = 300.
    pBranch->Create(Gdiplus::Point(100, 100), Gdiplus::Point(300, 100), pNode);
    Gdiplus::GraphicsPath path;
    pBranch->BuildOutline(path, Gdiplus::PointF(0, 0));
    Gdiplus::RectF bounds;
    path.GetBounds(&bounds);
    EXPECT_FLOAT_EQ(bounds.Y, 92.0f);
    EXPECT_FLOAT_EQ(bounds.Height, 16.0f);
    EXPECT_FLOAT_EQ(bounds.GetRight(), 300.0f);

    // Width changes wait for the next update.
    EXPECT_TRUE(pBranch->UpdateProperty("122", "5"));
    EXPECT_EQ(pBranch->GetProperty("122"), CString("5"));
}

TEST_F(MindMapStyleTest, SubTopicsTakeOnlyTheirOwnProperties)
{
    CBox* pNode = Box(m_pMain, Gdiplus::Rect(600, 300, 100, 40), 2);
    auto* pView = Make<CMMVSubNode>("CMMVSubNode");
    std::list<CNodeView::ViewInfo*> infos;
    pView->Create(Gdiplus::Point(600, 300), infos, pNode);
    struct Case
    {
        const char* pszId;
        const char* pszValue;
        bool bTaken;
        bool bDirty;
    };
    // The rows run in order on one view, so the second one repeats the value the first has just
    // set: it is still taken but must not mark the view dirty. Colours are ARGB values written as
    // decimal numbers; 4294901760 is 0xFFFF0000.
    const Case cases[] = {
        {"256", "4294901760", true, true},  // new background
        {"256", "4294901760", true, false}, // the same again
        {"158", "4278190335", true, true},
        {"122", "3", true, true},   // the mind-map sub topic's line width
        {"999", "7", false, false}, // no property of a sub topic
    };
    for (const Case& c : cases) {
        // Without this the dirty mark left by an earlier row would hide that a repeated or unknown
        // property changes nothing.
        pView->ClearDirty();
        EXPECT_EQ(pView->UpdateProperty(c.pszId, c.pszValue), c.bTaken) << c.pszId;
        EXPECT_EQ(pView->IsDirty(), c.bDirty) << c.pszId << " " << c.pszValue;
    }
    // The background set under 256 is read back under 154.
    EXPECT_EQ(pView->GetProperty("154"), CString("4294901760"));
    EXPECT_EQ(pView->GetProperty("158"), CString("4278190335"));
    EXPECT_EQ(pView->GetProperty("122"), CString("3"));

    // Without a map the colours cannot resolve: nothing is taken or listed.
    auto* pLoose = Make<CMMVSubNode>("CMMVSubNode");
    CString properties;
    EXPECT_FALSE(pLoose->GetProperties(properties));
    EXPECT_FALSE(pLoose->UpdateProperty("256", "1"));
    EXPECT_TRUE(properties.IsEmpty());
}

TEST_F(MindMapStyleTest, SubTopicsConnectAtTheEndsOfTheirUnderline)
{
    CBox* pNode = Box(m_pMain, Gdiplus::Rect(600, 300, 100, 40), 2);
    auto* pView = Make<CMMVSubNode>("CMMVSubNode");
    std::list<CNodeView::ViewInfo*> infos;
    pView->Create(Gdiplus::Point(600, 300), infos, pNode);
    pView->UpdateConnectionPoints();
    EXPECT_EQ(pView->GetNearestConnectionPoint(Gdiplus::Point(0, 0)).X, 600);
    // The underline runs 3 above the bottom edge: 300 + 40 - 3 = 337. Its two ends, at x 600 and
    // 700, are the connection points, and the one nearer to the given point is returned.
    EXPECT_EQ(pView->GetNearestConnectionPoint(Gdiplus::Point(0, 0)).Y, 337);
    EXPECT_EQ(pView->GetNearestConnectionPoint(Gdiplus::Point(999, 0)).X, 700);
    // The object dot is 13 in from the right edge at 700; the comment dot is 11 above the bottom
    // edge at 340.
    EXPECT_EQ(pView->GetObjectDotPos().X, 687);
    EXPECT_EQ(pView->GetCommentDotPos().Y, 329);

    // Moved and resized, the points follow the new underline.
    pView->SetBoundingRect(Gdiplus::Rect(200, 100, 60, 20));
    // Called after the rectangle changes, so that the points are taken from the new one: the
    // underline is then at 100 + 20 - 3 = 117 and ends at 200 + 60 = 260.
    pView->UpdateConnectionPoints();
    EXPECT_EQ(pView->GetNearestConnectionPoint(Gdiplus::Point(0, 0)).X, 200);
    EXPECT_EQ(pView->GetNearestConnectionPoint(Gdiplus::Point(0, 0)).Y, 117);
    EXPECT_EQ(pView->GetNearestConnectionPoint(Gdiplus::Point(999, 0)).X, 260);
    EXPECT_EQ(pView->GetNearestConnectionPoint(Gdiplus::Point(999, 0)).Y, 117);
}

// ---- a picture of a small map laid out by the mind-map layouts

std::string OutputFolder()
{
    const char* pszDir = std::getenv("NODARA_RENDER_DIR");
    // An empty variable counts as unset; otherwise the file name appended later would point to the
    // root folder.
    return pszDir && *pszDir ? pszDir : std::filesystem::temp_directory_path().string();
}

// GDI+ saves through an encoder chosen by class id, so the installed encoders are searched for the
// PNG one. Returns false when the list cannot be sized, no PNG encoder exists or saving fails.
bool SavePng(Gdiplus::Bitmap& bitmap, const std::string& path)
{
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    // The size is in bytes and exceeds count x sizeof(ImageCodecInfo), because the strings the
    // entries point to are stored in the same block. The buffer must therefore live as long as
    // pCodecs is used.
    std::vector<BYTE> buffer(size);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::DllExports::GdipGetImageEncoders(count, size, pCodecs);
    const CStringW wide(path.c_str());
    for (UINT i = 0; i < count; ++i) {
        // The cast lets the 16-bit MIME string be compared by content with a char16_t literal.
        if (std::u16string(reinterpret_cast<const char16_t*>(pCodecs[i].MimeType)) == u"image/png")
            return bitmap.Save(wide.GetString(), &pCodecs[i].Clsid) == Gdiplus::Ok;
    }
    return false;
}

TEST_F(MindMapStyleTest, ASmallLaidOutMapAsPicture)
{
    auto* pMainLayout = Make<CLayoutMindMap>("CLayoutMindMap");
    m_pMain->SetLayout(pMainLayout);
    std::vector<CBox*> branches;
    const int heights[] = {30, 30, 30, 30};
    for (int nHeight : heights)
        branches.push_back(Box(m_pMain, Gdiplus::Rect(0, 0, 110, nHeight)));
    // Sub topics under the first branch, laid out in their own column.
    std::vector<CBox*> leaves;
    for (int i = 0; i < 3; ++i)
        leaves.push_back(Box(branches[0], Gdiplus::Rect(0, 0, 90, 26)));
    // The main layout comes first: it gives the branches their positions, from which the sides are
    // evaluated, and the first branch's own layout then places the leaves beside it.
    pMainLayout->UpdateLayout();
    // The sides follow the positions, as each node re-evaluates them on its update.
    for (CBox* pBranch : branches)
        pBranch->SetLocation(m_pRoot->EvaluateLocation(Gdiplus::Point(0, 0), pBranch));
    auto* pSubLayout = Make<CLayoutLeftRight>("CLayoutLeftRight");
    branches[0]->SetLayout(pSubLayout);
    pSubLayout->UpdateLayout();

    Gdiplus::Bitmap bitmap(1000, 660, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    DrawInfo info;
    info.pGraphics = &graphics;
    info.eSmoothingMode = Gdiplus::SmoothingModeAntiAlias;
    graphics.SetSmoothingMode(info.eSmoothingMode);

    const DWORD kBranchColours[] = {0xFFE04040, 0xFF3080E0, 0xFF40A040, 0xFFE0A020};
    std::list<CNodeView::ViewInfo*> infos;
    // The view is created at (0, 0) and then given the rectangle the layout assigned to the node.
    // The connection points come last, as they depend on that rectangle and the branches are
    // attached to them.
    auto subTopic = [&](CBox* pNode, DWORD colour) {
        auto* pView = Make<CMMVSubNode>("CMMVSubNode");
        pView->Create(Gdiplus::Point(0, 0), infos, pNode);
        pView->SetBoundingRect(pNode->GetBoundingRect().GetRect());
        pView->UpdateProperty("256", std::to_string(0xFFF4F8FFu).c_str());
        pView->UpdateProperty("158", std::to_string(colour).c_str());
        pView->UpdateConnectionPoints();
        return pView;
    };
    std::vector<CDisplayableObject*> drawn;
    for (std::size_t i = 0; i < branches.size(); ++i) {
        CMMVSubNode* pView = subTopic(branches[i], kBranchColours[i]);
        auto* pBranch = Make<CMMVMainBranch2>("CMMVMainBranch2");
        const Gdiplus::Point centre = Centre(m_pMain);
        // The branch starts at the main topic's centre; the part inside the topic is covered later
        // by the filled box.
        pBranch->Create(centre, pView->GetNearestConnectionPoint(centre), branches[i]);
        Gdiplus::Color colour(kBranchColours[i]);
        pBranch->SetBranchColor(&colour);
        // Branch before sub topic, here and for the leaves: the list is painted in order, so a sub
        // topic lies over the end of its branch.
        drawn.push_back(pBranch);
        drawn.push_back(pView);
    }
    // The list alternates branch and sub topic, so entry 1 is the view of branches[0], the parent
    // of the leaves.
    CMMVSubNode* pParentView = dynamic_cast<CMMVSubNode*>(drawn[1]);
    for (CBox* pLeaf : leaves) {
        CMMVSubNode* pView = subTopic(pLeaf, kBranchColours[0]);
        auto* pLine = Make<CMMVLineBranch>("CMMVLineBranch");
        // The parent's end nearest to the leaf is chosen first, then the leaf's end nearest to
        // that point, so the line joins facing ends on whichever side the branch was placed.
        const Gdiplus::Point from = pParentView->GetNearestConnectionPoint(Centre(pLeaf));
        pLine->Create(from, pView->GetNearestConnectionPoint(from), pLeaf);
        Gdiplus::Color colour(kBranchColours[0]);
        pLine->SetBranchColor(&colour);
        drawn.push_back(pLine);
        drawn.push_back(pView);
    }
    for (CDisplayableObject* pObject : drawn)
        pObject->Draw(info);
    // The main topic as a plain filled box over the roots of its branches.
    const Gdiplus::Rect main = m_pMain->GetBoundingRect().GetRect();
    Gdiplus::SolidBrush mainBrush(Gdiplus::Color(0xFFFFD070));
    graphics.FillRectangle(&mainBrush, main);

    const std::string path = OutputFolder() + "/mindmap-layout.png";
    ASSERT_TRUE(SavePng(bitmap, path)) << path;

    // Probes: the first right branch's underline carries its colour; the area between the
    // columns and the main topic stays white apart from the branches.
    const Gdiplus::Rect first = branches[0]->GetBoundingRect().GetRect();
    Gdiplus::Color pixel;
    // 3 above the bottom is the height of the underline; 20 left of the middle is well inside its
    // ends. The second probe, 4 below the top, must show the background set through property 256.
    bitmap.GetPixel(first.X + first.Width / 2 - 20, first.Y + first.Height - 3, &pixel);
    EXPECT_EQ(pixel.GetValue(), kBranchColours[0]);
    bitmap.GetPixel(first.X + first.Width / 2 - 20, first.Y + 4, &pixel);
    EXPECT_EQ(pixel.GetValue(), 0xFFF4F8FFu);
}

} // namespace

namespace {

// A line whose geometry lies outside the clip may still reach into it: by its width, its end
// cap, its shadow or the smoothing, at any zoom. Whatever it leaves inside the clip must be
// there when only the clip is painted.
TEST_F(MindMapStyleTest, ALineDrawnIntoAClipLeavesWhatItLeavesUnclipped)
{
    struct Case
    {
        const char* pszName;
        Gdiplus::Point from, to;
        int nWidth;
        bool bShadow;
        // Pixels per world unit; the points and the width above are in world units.
        float fScale;
    };
    // The clip is the world rectangle (100, 100) - (200, 200).
    const Case cases[] = {
        {"crossing with both ends outside", {60, 80}, {240, 220}, 1, false, 1.0f},
        {"wide, just left of the clip", {97, 120}, {97, 180}, 11, false, 1.0f},
        {"end cap pointing into the clip", {40, 150}, {98, 150}, 11, false, 1.0f},
        {"shadow reaching in from above", {120, 96}, {180, 96}, 9, true, 1.0f},
        {"zoomed out, a world unit away", {99, 20}, {99, 300}, 30, false, 0.1f},
        {"zoomed in", {99, 120}, {99, 180}, 4, true, 4.0f},
    };
    // The geometry stays just outside while the ink does not: a line at x 97 that is 11 wide
    // reaches 97 + 5.5 = 102.5. In the shadow case the line itself ends at 96 + 4.5 = 100.5, above
    // the first compared row at 101, so the ink found there has to come from the shadow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto* pLeaf = Box(m_pMain, Gdiplus::Rect(0, 0, 10, 10));
        auto* pLine = Make<CMMVLineBranch>("CMMVLineBranch");
        pLine->Create(c.from, c.to, pLeaf);
        pLine->UpdateProperty("122", std::to_string(c.nWidth).c_str());
        Gdiplus::Color colour(0xFF202020);
        pLine->SetBranchColor(&colour);

        // Both pictures come from the same line with the same settings, so the clip is the one
        // difference between them.
        auto paint = [&](Gdiplus::Bitmap& bitmap, bool bClip) {
            Gdiplus::Graphics graphics(&bitmap);
            graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
            graphics.SetPageUnit(Gdiplus::UnitPixel);
            graphics.SetPageScale(c.fScale);
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            // Set after the page scale, so the rectangle is in world units: at scale 4 it covers
            // the pixels from 400 to 800.
            if (bClip)
                graphics.SetClip(Gdiplus::Rect(100, 100, 100, 100));
            DrawInfo info;
            info.pGraphics = &graphics;
            info.eSmoothingMode = Gdiplus::SmoothingModeAntiAlias;
            info.bShadows = c.bShadow;
            pLine->Draw(info);
        };
        // Holds 320 world units each way, enough for the clip at any scale used; the 2 extra
        // pixels absorb the rounding down at small scales, where 0.1 gives 34.
        const int size = static_cast<int>(320 * c.fScale) + 2;
        Gdiplus::Bitmap whole(size, size, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Bitmap clipped(size, size, Gdiplus::PixelFormat32bppARGB);
        paint(whole, false);
        paint(clipped, true);
        // The clip in pixels, less the pixels along its edges, which the clip itself smooths.
        const int first = static_cast<int>(100 * c.fScale) + 1;
        // At scale 1 the pixels 101 to 198 are compared, at scale 0.1 those from 11 to 18.
        const int last = static_cast<int>(200 * c.fScale) - 2;
        int nInked = 0;
        int nDiffering = 0;
        for (int y = first; y <= last; ++y) {
            for (int x = first; x <= last; ++x) {
                Gdiplus::Color a;
                Gdiplus::Color b;
                whole.GetPixel(x, y, &a);
                clipped.GetPixel(x, y, &b);
                nInked += a.GetValue() != 0xFFFFFFFF;
                nDiffering += a.GetValue() != b.GetValue();
            }
        }
        // Two blank areas would also be equal, so a case counts only if the unclipped picture has
        // ink inside the clip.
        EXPECT_GT(nInked, 0) << "the case does not reach into the clip";
        EXPECT_EQ(nDiffering, 0);
    }
}

} // namespace
