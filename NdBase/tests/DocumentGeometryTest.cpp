/*
 * Checks what a map's document node works out about its topics: where links attach, how large
 * containers get, how pages are counted and what a filtered view covers. It also covers node
 * creation, the outline order of visible topics, and drag previews. The shared fixture builds a
 * document around one root and places topics by hand, so each expected coordinate follows from
 * centres and sizes given in the test. The drag tests add a bitmap to draw on and compare the
 * document's object count before and after, because feedback must leave no objects behind.
 */
#include "DocumentTestMap.h"

#include <NdBase/BoundsFilter.h>
#include <NdBase/BranchView.h>
#include <NdBase/GDIRect.h>
#include <NdBase/NDBaseHelper.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/TextView.h>
#include <Vault/BinStorageManager.h>
#include <Vault/DataBlock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <list>
#include <memory>
#include <vector>

namespace {

using documenttest::CTestDocumentNode;
using documenttest::CTestMapDocument;

/// A map whose topics are placed by hand: each a CNode with the given bounds.
class DocumentGeometryTest : public ::testing::Test
{
protected:
    // The classes are registered before the document creates anything, because objects are
    // requested by class name.
    DocumentGeometryTest()
    {
        documenttest::RegisterMapClasses(m_factory);
        m_pDocument = std::make_unique<CTestMapDocument>(&m_factory);
        m_pRoot = m_pDocument->CreateTypedObject<CTestDocumentNode>("CTestDocumentNode");
        m_pDocument->SetDocumentNode(m_pRoot);
    }

    /// A topic under `pParent` centred on (x, y).
    CNode* AddTopic(CBaseNode* pParent, int x, int y, int nWidth = 40, int nHeight = 20)
    {
        auto* pNode = m_pDocument->CreateTypedObject<CNode>("CNode");
        pParent->InsertBack(pNode);
        // Centre and size become a corner rectangle: (100, 100) with 40 by 20 gives x 80, y 90.
        // Odd sizes lose half a unit in the integer division, so a topic's centre may then be
        // slightly off. The qualified call runs the base version directly.
        pNode->CDisplayableObject::Create(
            Gdiplus::Rect(x - nWidth / 2, y - nHeight / 2, nWidth, nHeight));
        return pNode;
    }

    // Declared before the document, so it is destroyed after the document that was given its
    // address.
    CFactory m_factory;
    std::unique_ptr<CTestMapDocument> m_pDocument;
    CTestDocumentNode* m_pRoot = nullptr;
};

// ---- where a link between two objects starts and ends

TEST_F(DocumentGeometryTest, ConnectionPointsOfMissingObjectsFail)
{
    CNode* pA = AddTopic(m_pRoot, 100, 100);
    // Starting from 5 shows that a failed call still writes its outputs, resetting them to 0.
    Gdiplus::Point a(5, 5);
    Gdiplus::Point b(5, 5);
    EXPECT_FALSE(m_pRoot->CalculateConnectionPoints(pA, nullptr, a, b));
    EXPECT_EQ(a.X, 0);
    EXPECT_EQ(b.Y, 0);
    EXPECT_FALSE(m_pRoot->CalculateConnectionPoints(nullptr, pA, a, b));
    EXPECT_FALSE(m_pRoot->CalculateConnectionPoints(pA, pA, a, b)); // one centre: no direction
}

TEST_F(DocumentGeometryTest, ConnectionPointsJoinTheFacingOutlines)
{
    // The link leaves the middle of a's side facing b and runs towards b's centre, stopping at b's
    // outline. In the diagonal case it goes from (120, 100) towards (300, 300) and meets b's top
    // edge, y = 285, at x = 120 + 180 * 185 / 200 = 286.5, cut to 286.
    struct Case
    {
        const char* what;
        Gdiplus::Point centreA;
        Gdiplus::Point centreB;
        Gdiplus::Point expectedA;
        Gdiplus::Point expectedB;
    };
    // a is 40 by 20, b 60 by 30.
    const Case cases[] = {
        {"side by side at one height", {100, 100}, {300, 100}, {120, 100}, {270, 100}},
        {"b to the left", {300, 100}, {100, 100}, {280, 100}, {130, 100}},
        {"straight below a's edge", {100, 100}, {120, 300}, {120, 100}, {120, 285}},
        {"straight above a's edge", {100, 300}, {120, 100}, {120, 300}, {120, 115}},
        {"diagonal", {100, 100}, {300, 300}, {120, 100}, {286, 285}},
        {"on the axes", {-20, 0}, {200, 0}, {0, 0}, {170, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pairs from earlier cases stay in the map, but the calculation is given just the two
        // topics of this case.
        CNode* pA = AddTopic(m_pRoot, c.centreA.X, c.centreA.Y, 40, 20);
        CNode* pB = AddTopic(m_pRoot, c.centreB.X, c.centreB.Y, 60, 30);
        Gdiplus::Point a;
        Gdiplus::Point b;
        // The result tells success, not the coordinates: in the case on the axes (0, 0) is a
        // genuine end point.
        EXPECT_TRUE(m_pRoot->CalculateConnectionPoints(pA, pB, a, b));
        EXPECT_EQ(a.X, c.expectedA.X);
        EXPECT_EQ(a.Y, c.expectedA.Y);
        EXPECT_EQ(b.X, c.expectedB.X);
        EXPECT_EQ(b.Y, c.expectedB.Y);
    }
}

TEST_F(DocumentGeometryTest, ConnectionPointsOfTopicsNearTheEndsOfIntSaturate)
{
    // A damaged map's topics far apart: the line between them meets the line of b's top
    // edge some 4e9 units away, past the range of int, so b's facing side is taken.
    CNode* pA = AddTopic(m_pRoot, -2000000000, 0, 256, 20);
    // Near 2e9 floats are 128 apart. Half widths of 128 and 256 keep the side edges exactly
    // representable, so the expected values need no tolerance.
    CNode* pB = AddTopic(m_pRoot, 2000000000, 10, 512, 30);
    Gdiplus::Point a;
    Gdiplus::Point b;
    EXPECT_TRUE(m_pRoot->CalculateConnectionPoints(pA, pB, a, b));
    EXPECT_EQ(a.X, -1999999872);
    EXPECT_EQ(a.Y, 0);
    EXPECT_EQ(b.X, 1999999744);
    // The line climbs from 0 to 10 over some 4e9 units and is cut 256 units before its end, so y
    // is just under 10 and truncates to 9.
    EXPECT_EQ(b.Y, 9);
}

TEST_F(DocumentGeometryTest, ClosestPointsNeedApart)
{
    CNode* pA = AddTopic(m_pRoot, 100, 100, 40, 20);
    CNode* pB = AddTopic(m_pRoot, 300, 100, 60, 30);
    Gdiplus::Point a;
    Gdiplus::Point b;
    ASSERT_TRUE(
        m_pRoot->CalculateClosestConnectionPoints(pA, pB, a, b, Gdiplus::Size(2, 2), false));
    // The margin of 2 is kept from each outline: a's right side at 120 becomes 122, and b's left
    // side at 270 becomes 268.
    EXPECT_EQ(a.X, 122);
    EXPECT_EQ(a.Y, 100);
    EXPECT_EQ(b.X, 268);
    EXPECT_EQ(b.Y, 100);
    // The facing sides are 150 apart, but two margins of 80 need 160. The points would cross, at
    // 200 and 190, so the call fails.
    EXPECT_FALSE(
        m_pRoot->CalculateClosestConnectionPoints(pA, pB, a, b, Gdiplus::Size(80, 80), false));
    EXPECT_FALSE(
        m_pRoot->CalculateClosestConnectionPoints(pA, nullptr, a, b, Gdiplus::Size(), false));
}

// ---- sides, container sizes, pages

TEST_F(DocumentGeometryTest, LocationIsTheSideOfTheMainNode)
{
    CNode* pMain = AddTopic(m_pRoot, 500, 500);
    CNode* pAbove = AddTopic(pMain, 500, 300);
    CNode* pRightBelow = AddTopic(pMain, 700, 600);
    // The results add up side bits: 1 left, 2 right, 4 above, 8 below. The main node has no side
    // of its own and gives 0, as does a null node.
    EXPECT_EQ(m_pRoot->EvaluateLocation(Gdiplus::Point(0, 0), pMain), 0);
    // The topic has the same x as the main node, and a tie counts as left.
    EXPECT_EQ(m_pRoot->EvaluateLocation(Gdiplus::Point(0, 0), pAbove), 1 + 4);
    EXPECT_EQ(m_pRoot->EvaluateLocation(Gdiplus::Point(0, 0), pRightBelow), 2 + 8);
    // The offset shifts the topic but not the main node: (700, 600) becomes (300, 200), which is
    // left of and above (500, 500).
    EXPECT_EQ(m_pRoot->EvaluateLocation(Gdiplus::Point(-400, -400), pRightBelow), 1 + 4);
    EXPECT_EQ(m_pRoot->EvaluateLocation(Gdiplus::Point(0, 0), nullptr), 0);
}

TEST_F(DocumentGeometryTest, AContainerNarrowerThanTheMinimumIsCentredOnItsContent)
{
    CNode* pMain = AddTopic(m_pRoot, 500, 500);
    // The second gap is the top one, 4, and the fourth the bottom one, 6; the two side gaps are
    // both 5.
    pMain->SetGaps(5, 4, 5, 6);
    // The edges are given as top, bottom, left, right, so this is 100 wide and 20 high around
    // (500, 500).
    CGDIRect outer(490, 510, 450, 550);
    CGDIRect inner;
    // Height comes before width in the arguments. The 61 needed fits in the 100 given, so the
    // width stays; the height grows to 30 + 4 + 6 = 40, spread evenly about the centre.
    m_pRoot->EvaluateContainerNode(pMain, 30, 51, outer, inner); // 61 wide with gaps
    EXPECT_EQ(outer.GetWidth(), 100);
    EXPECT_EQ(outer.GetHeight(), 40);
    EXPECT_EQ(outer.GetCenter().X, 500);
    EXPECT_EQ(outer.GetCenter().Y, 500);
    // 39 / 2 is 19 in integers, which puts the content's left edge at 450 + 5 + 19 = 474.
    EXPECT_FLOAT_EQ(inner.left, outer.left + 5 + 19); // a surplus of 39, 19 on the left
    EXPECT_FLOAT_EQ(inner.top, outer.top + 4);
    EXPECT_EQ(inner.GetWidth(), 51);
    EXPECT_EQ(inner.GetHeight(), 30);
}

// A damaged map's gaps run past int: the container's sizes saturate instead of wrapping.
TEST_F(DocumentGeometryTest, AContainersGapsPastIntSaturate)
{
    CNode* pMain = AddTopic(m_pRoot, 500, 500);
    pMain->SetGaps(INT_MAX, 4, INT_MAX, 6);
    CGDIRect outer(490, 510, 450, 550);
    CGDIRect inner;
    m_pRoot->EvaluateContainerNode(pMain, 30, 51, outer, inner);
    // Subtracted as floats because INT_MAX rounds to 2^31 there, a value that no int can hold.
    EXPECT_FLOAT_EQ(outer.right - outer.left, static_cast<float>(INT_MAX));
    // The vertical gaps are ordinary, so the height still comes to 30 + 4 + 6 whatever happens to
    // the width.
    EXPECT_FLOAT_EQ(outer.bottom - outer.top, 40);
    EXPECT_FLOAT_EQ(inner.bottom - inner.top, 30);
}

TEST_F(DocumentGeometryTest, AContainerKeepsTheEdgeNearestItsMainNode)
{
    CNode* pMain = AddTopic(m_pRoot, 500, 500);
    CNode* pRight = AddTopic(pMain, 700, 500);
    CNode* pLeft = AddTopic(pMain, 300, 500);
    // The same values as the side bits above: 2 for right of the main node, 1 for left of it.
    pRight->SetLocation(2);
    pLeft->SetLocation(1);
    CGDIRect inner;
    CGDIRect right(490, 510, 680, 720);
    m_pRoot->EvaluateContainerNode(pRight, 20, 150, right, inner);
    // The near edge at 680 stays and the container grows away from the main node, from 40 to 150
    // wide, so its far edge moves to 830.
    EXPECT_FLOAT_EQ(right.left, 680);
    EXPECT_FLOAT_EQ(right.top, 490);
    EXPECT_EQ(right.GetWidth(), 150);
    CGDIRect left(490, 510, 280, 320);
    m_pRoot->EvaluateContainerNode(pLeft, 20, 150, left, inner);
    // Mirrored on the left: the right edge at 320 stays and the left one moves out to 170.
    EXPECT_FLOAT_EQ(left.right, 320);
    EXPECT_FLOAT_EQ(left.top, 490);
}

TEST_F(DocumentGeometryTest, PagesCountIncludedSubtrees)
{
    // With no topics yet there is nothing to count, and a null start is allowed.
    EXPECT_EQ(m_pRoot->GetPageCount(nullptr, false), 0);
    CNode* pMain = AddTopic(m_pRoot, 500, 500);
    AddTopic(pMain, 600, 500);
    CNode* pHidden = AddTopic(pMain, 600, 560);
    // The start node itself is not counted, so this is its two subtopics.
    EXPECT_EQ(m_pRoot->GetPageCount(pMain, false), 2);
    pHidden->SetIncludeInExport(false);
    EXPECT_EQ(m_pRoot->GetPageCount(pMain, false), 1);
    // With true, topics excluded from the export are counted as well.
    EXPECT_EQ(m_pRoot->GetPageCount(pMain, true), 2);
    // A null start counts from the top of the map: the main topic and its one included subtopic.
    EXPECT_EQ(m_pRoot->GetPageCount(nullptr, false), 2);
}

TEST_F(DocumentGeometryTest, AFilteredViewAnswersFromItsDrawNode)
{
    CNode* pMain = AddTopic(m_pRoot, 500, 500);
    CNode* pOther = AddTopic(m_pRoot, 100, 100);
    // Narrows the view to one topic. The calls still go to the root, but their answers then cover
    // the main topic and leave out the other topic and the root itself.
    m_pDocument->SetDrawNode(pMain);
    std::list<CDisplayableObject*> objects;
    m_pRoot->GetDisplayableObjects(objects, true);
    EXPECT_NE(std::find(objects.begin(), objects.end(), pMain), objects.end());
    EXPECT_EQ(std::find(objects.begin(), objects.end(), pOther), objects.end());
    EXPECT_EQ(std::find(objects.begin(), objects.end(), m_pRoot), objects.end());
    Gdiplus::Rect total;
    m_pRoot->GetFilteredBoundingRect(total, 0);
    // The main topic alone: centre 500 less half its width of 40.
    EXPECT_EQ(total.X, 480);
    EXPECT_EQ(total.Width, 40);
    Gdiplus::Rect whole;
    m_pRoot->GetFilteredBoundingRect(whole, BOUNDS_WHOLE_MAP); // the whole map after all
    // The other topic, centred on 100, now sets the left edge at 100 - 20.
    EXPECT_EQ(whole.X, 80);

    m_pDocument->SetDrawNode(m_pRoot);
    // Emptied first, so that objects found below come from the call that follows.
    objects.clear();
    m_pRoot->GetDisplayableObjects(objects, true);
    EXPECT_NE(std::find(objects.begin(), objects.end(), pOther), objects.end());
}

// ---- creating nodes

TEST_F(DocumentGeometryTest, ANodeNeedsItsNodeView)
{
    auto* pBranch = m_pDocument->CreateTypedObject<CBranchView>("CBranchView");
    // A branch view does not make up for the missing node view: no node is returned and the root
    // gains no child.
    EXPECT_EQ(m_pRoot->CreateNode(m_pRoot, pBranch, nullptr), nullptr);
    EXPECT_TRUE(m_pRoot->GetSubNodes().empty());
}

TEST_F(DocumentGeometryTest, NewNodesGetTheirTextsAndViews)
{
    // Without a parent this becomes a main topic. CreateNode does not put the result into the
    // tree, so the caller inserts it.
    CBaseNode* pMain = m_pRoot->CreateNode(nullptr);
    ASSERT_NE(pMain, nullptr);
    m_pRoot->InsertBack(pMain);
    CBaseNode* pSub = m_pRoot->CreateNode(pMain);
    ASSERT_NE(pSub, nullptr);
    pMain->InsertBack(pSub);

    auto* pMainNode = dynamic_cast<CNode*>(pMain);
    auto* pSubNode = dynamic_cast<CNode*>(pSub);
    ASSERT_NE(pMainNode, nullptr);
    ASSERT_NE(pSubNode, nullptr);
    EXPECT_EQ(pMainNode->GetBaseView()->GetType(), "MapStyle1RootNodeMM");
    EXPECT_EQ(pSubNode->GetBaseView()->GetType(), "SubNodeMM");
    // A main topic has no parent to be joined to and gets no branch view, while a subtopic does.
    EXPECT_EQ(pMainNode->GetBranchView(), nullptr);
    ASSERT_NE(pSubNode->GetBranchView(), nullptr);
    auto* pMainText = dynamic_cast<CTextView*>(pMainNode->GetObjectA("CTextView"));
    auto* pSubText = dynamic_cast<CTextView*>(pSubNode->GetObjectA("CTextView"));
    ASSERT_NE(pMainText, nullptr);
    ASSERT_NE(pSubText, nullptr);
    EXPECT_EQ(pMainText->GetText(), "Subject");
    EXPECT_EQ(pSubText->GetText(), "Idea");
}

// ---- the visible topics in outline order

TEST_F(DocumentGeometryTest, FlatStructureSkipsWhatACollapsedNodeHides)
{
    CNode* pMain = AddTopic(m_pRoot, 500, 500);
    CNode* pA = AddTopic(pMain, 600, 500);
    CNode* pA1 = AddTopic(pA, 700, 500);
    CNode* pB = AddTopic(pMain, 600, 560);
    // Starts with an entry in it, to show that passing true as the last argument replaces earlier
    // contents.
    std::vector<CNode*> nodes = {pB};
    CNDBaseHelper::GetFlatVisibleStructure(m_pRoot, nodes, false, true);
    EXPECT_EQ(nodes, (std::vector<CNode*>{pMain, pA, pA1, pB}));
    // Collapsing hides what lies below: the collapsed topic itself stays in the list and its
    // subtopic drops out.
    pA->SetCollapsed(true);
    CNDBaseHelper::GetFlatVisibleStructure(pMain, nodes, true, true);
    EXPECT_EQ(nodes, (std::vector<CNode*>{pMain, pA, pB}));
    pMain->SetCollapsed(true);
    CNDBaseHelper::GetFlatVisibleStructure(pMain, nodes, true, true);
    EXPECT_EQ(nodes, std::vector<CNode*>{pMain});
    // False as the last argument appends to the single entry left from before. The walk starts at
    // pA, so the collapsed parent does not hide it, but pA's own collapse still leaves out pA1.
    CNDBaseHelper::GetFlatVisibleStructure(pA, nodes, false, false);
    EXPECT_EQ(nodes, (std::vector<CNode*>{pMain, pA}));
}

// ---- drag feedback

class DragFeedbackTest : public DocumentGeometryTest
{
protected:
    /// The ids of the objects the document's stream holds.
    std::vector<GUID> SavedIds()
    {
        // Saves the document into a storage and reads the ids back from there, so the answer
        // reflects what was written, not what the document holds in memory.
        CBinStorageManager manager(m_pDocument.get());
        m_pDocument->Save(manager.CreateStorage(m_pDocument.get()), true);
        std::list<GUID> ids;
        manager.GetContainedObjects(ids);
        return std::vector<GUID>(ids.begin(), ids.end());
    }

    // The bitmap must be declared before the graphics object, which is constructed on it and has
    // to be destroyed first.
    Gdiplus::Bitmap m_bitmap{200, 200, Gdiplus::PixelFormat32bppARGB};
    Gdiplus::Graphics m_graphics{&m_bitmap};
};

TEST_F(DragFeedbackTest, NothingIsShownForATargetInsideTheDraggedSubtree)
{
    CNode* pMain = AddTopic(m_pRoot, 500, 500);
    CNode* pChild = AddTopic(pMain, 600, 500);
    // The null id stands for no preview yet; the call stores an id here when it makes one.
    GUID preview = ID_NULL_OBJECT;
    const int nObjects = m_pDocument->Size();
    // The target is a child of the dragged topic, which cannot be dropped into its own subtree, so
    // no preview object is created.
    m_pRoot->ShowInsertNotification(pMain, pChild, 0, &m_graphics, Gdiplus::Point(0, 0),
                                    Gdiplus::Point(-1, -1), preview);
    EXPECT_TRUE(IsEqualGUID(preview, ID_NULL_OBJECT));
    EXPECT_EQ(m_pDocument->Size(), nObjects);
}

TEST_F(DragFeedbackTest, ThePreviewIsReusedCutShortAndGoneWhenTheDragEnds)
{
    CNode* pMain = AddTopic(m_pRoot, 500, 500);
    CNode* pOther = AddTopic(m_pRoot, 500, 800);
    CNode* pDragged = AddTopic(pMain, 700, 500);
    auto* pText = dynamic_cast<CTextView*>(pDragged->GetObjectA("CTextView"));
    ASSERT_NE(pText, nullptr);
    // One character more than the preview keeps, so the cut falls right at the limit: 50
    // characters and then "...".
    pText->SetText(CString('x', 51));

    GUID preview = ID_NULL_OBJECT;
    m_pRoot->ShowInsertNotification(pDragged, pOther, 0, &m_graphics, Gdiplus::Point(0, 0),
                                    Gdiplus::Point(-1, -1), preview);
    ASSERT_FALSE(IsEqualGUID(preview, ID_NULL_OBJECT));
    auto* pPreview = dynamic_cast<CNode*>(m_pDocument->GetObjectA(preview));
    ASSERT_NE(pPreview, nullptr);
    auto* pPreviewText = dynamic_cast<CTextView*>(pPreview->GetObjectA("CTextView"));
    ASSERT_NE(pPreviewText, nullptr);
    EXPECT_EQ(pPreviewText->GetText(), CString('x', 50) + "...");
    EXPECT_EQ(pText->GetText(), CString('x', 51)); // the dragged node keeps its text

    // Kept apart, because ending the drag resets the id in preview and the object must still be
    // looked up afterwards.
    const GUID first = preview;
    // Passing the id back in makes a repeated call use the existing preview; otherwise a drag
    // would pile up an object for each call.
    m_pRoot->ShowInsertNotification(pDragged, pOther, 0, &m_graphics, Gdiplus::Point(0, 0),
                                    Gdiplus::Point(-1, -1), preview);
    EXPECT_TRUE(IsEqualGUID(preview, first));

    // The preview belongs to no tree, so the map never saves it.
    for (const GUID& id : SavedIds())
        EXPECT_FALSE(IsEqualGUID(id, preview));

    const int nWithPreview = m_pDocument->Size();
    m_pRoot->EndInsertNotification(preview);
    EXPECT_TRUE(IsEqualGUID(preview, ID_NULL_OBJECT));
    // Resetting the id is not enough: the object itself must be gone from the document, or it
    // would outlive the drag.
    EXPECT_EQ(m_pDocument->GetObjectA(first), nullptr);
    EXPECT_LT(m_pDocument->Size(), nWithPreview);
    // Showing a drop is not a drop: the target gained no child, and the dragged topic is still
    // under its old parent.
    EXPECT_EQ(pOther->GetSubNodes().size(), 0u);
    EXPECT_EQ(pMain->GetSubNodes().size(), 1u);
}

TEST_F(DragFeedbackTest, AMovingNodeLeavesNothingBehind)
{
    CNode* pMain = AddTopic(m_pRoot, 500, 500);
    CNode* pDragged = AddTopic(pMain, 700, 500);
    AddTopic(pDragged, 800, 500);
    // Counted after the whole subtree is built, so any helper object that drawing the move leaves
    // behind would show up as a difference.
    const int nObjects = m_pDocument->Size();
    m_pRoot->ShowMovingNode(pDragged, &m_graphics, Gdiplus::Point(0, 0), Gdiplus::Point(100, 100));
    EXPECT_EQ(m_pDocument->Size(), nObjects);
    EXPECT_EQ(pDragged->GetSubNodes().size(), 1u);
    // Read with a zero offset, the centre is still the 700 it was placed at, so the drag offset
    // went into the drawing and not into the topic.
    EXPECT_EQ(pDragged->GetFixedPosition(Gdiplus::Point(0, 0)).X, 700);
}

} // namespace
