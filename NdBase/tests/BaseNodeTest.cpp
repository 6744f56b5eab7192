/*
 * Tests CBaseNode without a map root: tree edits and their undo, numbering, visibility, geometry,
 * hit tests, culled draw lists, filtered bounds, resources, time info, and saving with loading
 * into a second table. Trees are built with Node and Child on the tables and engine of
 * MapCoreFixture. Where a test checks dirty flags or undo steps, Commit first closes the setup, so
 * that what follows shows the tested step alone. Tests that depend on regions call UpdateRegions
 * first, which does the work of the engine's pass.
 */
#include "MapCoreFixture.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BoundsFilter.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/DisplayableObjectList.h>
#include <NdBase/DrawObjectHolder.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/HumanResource.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/ObjectDot.h>
#include <NdBase/RelationLinkBezier.h>
#include <NdBase/TimeInfo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

using mapcore_test::CTestShape;
using mapcore_test::MapCoreFixture;

// Copies the sub nodes into a vector, so that one comparison checks both which nodes are there and
// their order.
std::vector<CBaseNode*> SubNodes(CBaseNode* pNode)
{
    return std::vector<CBaseNode*>(pNode->GetSubNodes().begin(), pNode->GetSubNodes().end());
}

/// A node that counts the draw lists that walk it.
class CCountedNode : public CBaseNode
{
public:
    // Counts before passing on to the base class. A draw list that skips the node whole never gets
    // here, so the count tells a skipped node from one that was walked but not listed.
    void AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive) override
    {
        ++m_nWalks;
        CBaseNode::AddToDrawList(pHolder, bRecursive);
    }

    int m_nWalks = 0;
};

class BaseNodeTest : public MapCoreFixture
{
protected:
    // Besides the types the tests make by name, this registers CObjectDot, which a node brings in
    // by itself with its first attachment.
    BaseNodeTest()
    {
        m_factory.RegisterFactoryClass<CBaseNode>();
        m_factory.RegisterFactoryClass<CHumanResource>();
        m_factory.RegisterFactoryClass<CFloatingImageView>();
        m_factory.RegisterFactoryClass<CNoteTextView>();
        m_factory.RegisterFactoryClass<CTimeInfo>();
        m_factory.RegisterFactoryClass<CBranchRelationObjectRes>();
        m_factory.RegisterFactoryClass<CRelationLinkBezier>();
        m_factory.RegisterFactoryClass<CObjectDot>();
    }

    CBaseNode* Node(Gdiplus::Rect bounds = Gdiplus::Rect(0, 0, 10, 10))
    {
        CBaseNode* pNode = Make<CBaseNode>();
        pNode->Create(bounds);
        return pNode;
    }
    /// A node at `bounds` appended under `pParent`.
    CBaseNode* Child(CBaseNode* pParent, Gdiplus::Rect bounds = Gdiplus::Rect(0, 0, 10, 10))
    {
        CBaseNode* pNode = Node(bounds);
        pParent->InsertBack(pNode);
        return pNode;
    }
    /// The regions of the tree as the engine's pass leaves them.
    void UpdateRegions(CBaseNode* pNode)
    {
        // Takes the bounding rectangle as the node's own region, then does the sub nodes, and
        // clears the dirty flag on the way back up.
        Gdiplus::Region region(pNode->GetBoundingRect().GetRect());
        pNode->SetLocalRegion(&region);
        for (CBaseNode* pSubNode : pNode->GetSubNodes())
            UpdateRegions(pSubNode);
        pNode->SetDirtyFlag(false);
        // Just the top node merges the regions, after the whole tree below it is clean. A dirty
        // ancestor would hold the merge back, as RegionsWaitForAPendingAncestor shows.
        if (!pNode->GetParentNode())
            pNode->UpdateRegion();
    }

    CDrawObjectHolder m_holder;
};

TEST_F(BaseNodeTest, InsertingANodeThatHasAParentMovesIt)
{
    CBaseNode* pRoot = Node();
    CBaseNode* pA = Child(pRoot);
    CBaseNode* pB = Child(pRoot);
    CBaseNode* pMoved = Child(pA);
    // Clears the dirty flags left by building the tree, so that the checks below see the move
    // alone.
    Commit();

    pB->InsertFront(pMoved);

    EXPECT_TRUE(SubNodes(pA).empty());
    EXPECT_EQ(SubNodes(pB), std::vector<CBaseNode*>{pMoved});
    EXPECT_EQ(pMoved->GetParentNode(), pB);
    // The old level is the one the node had before it was moved: root, pA, pMoved gives 2. The new
    // level is 2 as well, because pB is a sibling of pA.
    EXPECT_EQ(pMoved->GetOldLevel(), 2);
    EXPECT_TRUE(pA->IsDirty());
    EXPECT_TRUE(pB->IsDirty());
    EXPECT_TRUE(pMoved->IsDirty());
    EXPECT_EQ(m_engine.GetDirtyList().count(pB), 1u);
    EXPECT_EQ(pMoved->GetLevel(), 2);
}

TEST_F(BaseNodeTest, UndoOfAMoveRestoresBothListsAndTheOwner)
{
    CBaseNode* pRoot = Node();
    CBaseNode* pA = Child(pRoot);
    CBaseNode* pB = Child(pRoot);
    CBaseNode* pFirst = Child(pA);
    CBaseNode* pMoved = Child(pA);
    CBaseNode* pStay = Child(pB);
    // Closes the building of the tree as a step of its own, so that Undo(1) takes back the move
    // and nothing more.
    Commit("build");

    pB->InsertFront(pMoved);
    m_table.SaveState("move");
    ASSERT_EQ(SubNodes(pB), (std::vector<CBaseNode*>{pMoved, pStay}));

    EXPECT_STREQ(m_table.Undo(1).GetString(), "move");
    // pMoved returns to its old place behind pFirst, not to the front, so undo restores the order
    // of the list and not just its members.
    EXPECT_EQ(SubNodes(pA), (std::vector<CBaseNode*>{pFirst, pMoved}));
    EXPECT_EQ(SubNodes(pB), std::vector<CBaseNode*>{pStay});
    EXPECT_EQ(pMoved->GetParentNode(), pA);

    EXPECT_STREQ(m_table.Redo(1).GetString(), "move");
    EXPECT_EQ(SubNodes(pA), std::vector<CBaseNode*>{pFirst});
    EXPECT_EQ(SubNodes(pB), (std::vector<CBaseNode*>{pMoved, pStay}));
    EXPECT_EQ(pMoved->GetParentNode(), pB);
}

TEST_F(BaseNodeTest, RemovingANodeThatIsNoChildChangesNothing)
{
    CBaseNode* pRoot = Node();
    CBaseNode* pOther = Node();
    Commit();
    // Removing a node from one that is not its parent returns null and does not mark the would-be
    // parent dirty.
    EXPECT_EQ(pRoot->RemoveNode(pOther), nullptr);
    EXPECT_FALSE(pRoot->IsDirty());

    CBaseNode* pChild = Child(pRoot);
    Commit();
    EXPECT_EQ(pRoot->RemoveNode(pChild), pChild);
    EXPECT_EQ(pChild->GetOwner(), nullptr);
    EXPECT_EQ(pChild->GetOldLevel(), 1);
    EXPECT_TRUE(pRoot->GetSubNodes().empty());
    EXPECT_NE(m_table.GetObjectA(pChild->GetObjectId()), nullptr); // detached, not deleted
}

// A long list of sub nodes is searched through an index; it must follow every change, also
// the ones made through the list the node hands out.
TEST_F(BaseNodeTest, DeletedSubNodesLeaveTheRestInOrder)
{
    CBaseNode* pParent = Node();
    std::vector<CBaseNode*> kept;
    for (int i = 0; i < 100; ++i)
        kept.push_back(Child(pParent));
    // The fixed seed gives the same sequence in each run, so a failure can be repeated from the
    // round number it prints.
    std::mt19937 random(5);
    // Each round deletes one node and one round in ten adds one, so the list shrinks by nine in
    // ten rounds and the loop ends. The vector kept mirrors each change and is the expected order.
    for (int round = 0; kept.size() > 1; ++round) {
        const size_t at = random() % kept.size();
        kept[at]->Delete();
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(at));
        if (round % 10 == 3) {
            // Reordered by hand, as a sort of the topics would.
            pParent->GetSubNodes().reverse();
            std::reverse(kept.begin(), kept.end());
        }
        if (round % 10 == 7) {
            // The new node is appended first and then moved to the front of the same parent, which
            // also covers InsertFront on a node that is already a sub node.
            kept.push_back(Child(pParent));
            pParent->InsertFront(kept.back());
            // Rotating through reverse iterators brings the last element to the front: 1,2,3
            // becomes 3,1,2.
            std::rotate(kept.rbegin(), kept.rbegin() + 1, kept.rend());
        }
        ASSERT_EQ(SubNodes(pParent), kept) << round;
    }
}

TEST_F(BaseNodeTest, ANodeCannotBecomeItsOwnDescendant)
{
    CBaseNode* pRoot = Node();
    CBaseNode* pChild = Child(pRoot);
    // Putting the root below its own child, or below itself, would close a loop in the tree. Both
    // calls are ignored and the tree stays as it was.
    pChild->InsertBack(pRoot);
    pRoot->InsertBack(pRoot);
    EXPECT_EQ(pRoot->GetParentNode(), nullptr);
    EXPECT_EQ(SubNodes(pRoot), std::vector<CBaseNode*>{pChild});
    EXPECT_TRUE(pChild->GetSubNodes().empty());
}

TEST_F(BaseNodeTest, TreeQuestions)
{
    CBaseNode* pRoot = Node();
    CBaseNode* pMain = Child(pRoot);
    CBaseNode* pSecond = Child(pRoot);
    CBaseNode* pSub = Child(pMain);
    CBaseNode* pLeaf = Child(pSub);

    // Levels count from 0 at the root, so pMain is 1, pSub 2 and pLeaf 3. GetNode(n) gives the
    // node at level n on the path from the root down to the node asked, which may be the node
    // itself; it is null when n lies deeper than that node.
    EXPECT_EQ(pLeaf->GetLevel(), 3);
    EXPECT_EQ(pLeaf->GetTopLevelNode(), pRoot);
    EXPECT_EQ(pLeaf->GetNode(1), pMain);
    EXPECT_EQ(pLeaf->GetNode(3), pLeaf);
    EXPECT_EQ(pMain->GetNode(2), nullptr);
    EXPECT_TRUE(pLeaf->IsParent(pRoot));
    EXPECT_FALSE(pLeaf->IsParent(pLeaf));
    EXPECT_FALSE(pMain->IsParent(pSecond));
    // The index counts from 1, so the second sub node is 2. A node further down, such as pSub, is
    // not found and gives -1.
    EXPECT_EQ(pRoot->GetNodeIndex(pSecond), 2);
    EXPECT_EQ(pRoot->GetNodeIndex(pSub), -1);
    // Depth is the number of levels below a node: none for the leaf, three for the root through
    // pMain, pSub and pLeaf.
    EXPECT_EQ(pLeaf->GetNodeDepth(), 0);
    EXPECT_EQ(pSub->GetNodeDepth(), 1);
    EXPECT_EQ(pRoot->GetNodeDepth(), 3);
    // The adjacent vertex is the parent's id, and the null id for a node without a parent.
    EXPECT_EQ(pLeaf->GetAdjacentVertex(), pSub->GetObjectId());
    EXPECT_EQ(pRoot->GetAdjacentVertex(), ID_NULL_OBJECT);
    EXPECT_EQ(pLeaf->GetVertex(), pLeaf->GetObjectId());
}

TEST_F(BaseNodeTest, NumberingStartsBelowTheGivenLevel)
{
    CBaseNode* pRoot = Node();
    CBaseNode* pFirst = Child(pRoot);
    CBaseNode* pSecond = Child(pRoot);
    Child(pSecond);
    CBaseNode* pSubSecond = Child(pSecond);
    CBaseNode* pDeep = Child(pSubSecond);

    EXPECT_STREQ(pRoot->GetNodeNumberingScheme(0).GetString(), "");
    EXPECT_STREQ(pFirst->GetNodeNumberingScheme(0).GetString(), "1");
    EXPECT_STREQ(pSubSecond->GetNodeNumberingScheme(0).GetString(), "2.2");
    // pDeep is the first sub node of the second sub node of the root's second sub node, hence
    // 2.2.1. With a start level of 1 the first number falls away and 2.1 is left, while pSecond,
    // itself at level 1, has no number at all.
    EXPECT_STREQ(pDeep->GetNodeNumberingScheme(0).GetString(), "2.2.1");
    EXPECT_STREQ(pSecond->GetNodeNumberingScheme(1).GetString(), "");
    EXPECT_STREQ(pDeep->GetNodeNumberingScheme(1).GetString(), "2.1");
    CString text;
    EXPECT_FALSE(pRoot->GetNumbering(nullptr, text, 0));
    // pDeep is below the root but not a direct sub node of it, so the root has no number for it,
    // just as for null.
    EXPECT_FALSE(pRoot->GetNumbering(pDeep, text, 0));
}

TEST_F(BaseNodeTest, ExpandToLevelCollapsesTheDeeperNodes)
{
    CBaseNode* pRoot = Node();
    CBaseNode* pMain = Child(pRoot);
    CBaseNode* pSub = Child(pMain);
    CBaseNode* pLeaf = Child(pSub);
    // Expanded by hand, so that the check below proves ExpandToLevel collapses even a node without
    // sub nodes.
    pLeaf->SetCollapsed(false);
    // Levels 0 and 1 end up expanded, levels 2 and 3 collapsed.
    pRoot->ExpandToLevel(1);
    EXPECT_FALSE(pRoot->IsCollapsed());
    EXPECT_FALSE(pMain->IsCollapsed());
    EXPECT_TRUE(pSub->IsCollapsed());
    EXPECT_TRUE(pLeaf->IsCollapsed());

    pLeaf->EnsureVisible();
    EXPECT_FALSE(pSub->IsCollapsed());
    EXPECT_TRUE(pLeaf->IsCollapsed()); // its own sub nodes stay hidden
}

TEST_F(BaseNodeTest, VisibilityStopsAtACollapsedNodeOnlyWhenShowing)
{
    CBaseNode* pRoot = Node();
    CBaseNode* pMain = Child(pRoot);
    CBaseNode* pSub = Child(pMain);
    // Hiding reaches the whole subtree. Showing stops below a collapsed node: pMain becomes
    // visible again while pSub stays hidden.
    pRoot->SetVisibleRecursive(false);
    EXPECT_FALSE(pSub->IsVisible());
    pMain->SetCollapsed(true);
    pRoot->SetVisibleRecursive(true);
    EXPECT_TRUE(pMain->IsVisible());
    EXPECT_FALSE(pSub->IsVisible());
}

TEST_F(BaseNodeTest, GlobalRectsCoverTheExpandedSubtree)
{
    CBaseNode* pRoot = Node(Gdiplus::Rect(0, 0, 10, 10));
    Child(pRoot, Gdiplus::Rect(50, -20, 10, 10));
    CGDIRect rect;
    pRoot->GetGlobalRect(rect, false);
    // The arguments of CGDIRect run top, bottom, left, right. The root covers 0 to 10 both ways
    // and the sub node 50 to 60 across and -20 to -10 down, so together they span -20 to 10 down
    // and 0 to 60 across.
    EXPECT_EQ(rect, CGDIRect(-20, 10, 0, 60));

    pRoot->SetCollapsed(true);
    CGDIRect skipped;
    // With the second argument true, a collapsed node adds nothing and the rectangle stays as
    // constructed.
    pRoot->GetGlobalRect(skipped, true);
    EXPECT_EQ(skipped, CGDIRect());
}

TEST_F(BaseNodeTest, TotalSizesWithoutAMapHaveNoGaps)
{
    CBaseNode* pRoot = Node(Gdiplus::Rect(0, 0, 10, 40));
    Child(pRoot, Gdiplus::Rect(0, 0, 10, 20));
    Child(pRoot, Gdiplus::Rect(0, 0, 10, 30));
    // The sub nodes' heights of 20 and 30 make 50, more than the node's own 40. The width is the
    // node's 10 plus 10 for the sub nodes, which stand one above the other and count once. Without
    // a map no gap is added to either.
    EXPECT_EQ(pRoot->GetTotalHeight(), 50);
    EXPECT_EQ(pRoot->GetTotalWidth(), 20);
    pRoot->SetHeight(100);
    EXPECT_EQ(pRoot->GetTotalHeight(), 100);
    // Collapsing takes the sub nodes' share out of the width and leaves the node's own 10.
    pRoot->SetCollapsed(true);
    EXPECT_EQ(pRoot->GetTotalWidth(), 10);
}

TEST_F(BaseNodeTest, GeometrySettersReportTheNodesGeometry)
{
    CBaseNode* pNode = Node();
    // Empties the list of what creating the node reported, so that it shows the effect of the
    // setters alone. Setting the width already held returns false and reports nothing.
    m_engine.GetDirtyList().clear();
    EXPECT_FALSE(pNode->SetWidth(10));
    EXPECT_TRUE(m_engine.GetDirtyList().empty());
    EXPECT_TRUE(pNode->SetWidth(12));
    EXPECT_EQ(m_engine.GetDirtyList()[pNode], 0x1112u);
}

TEST_F(BaseNodeTest, MovingANodeLeavesItsSubNodesWhereTheyAre)
{
    CBaseNode* pRoot = Node(Gdiplus::Rect(0, 0, 10, 10));
    CBaseNode* pChild = Child(pRoot, Gdiplus::Rect(20, 0, 10, 10));
    CTestShape* pFloating = Shape("floating", Gdiplus::Rect(0, 20, 4, 4));
    EXPECT_TRUE(pRoot->AddExternalObject(pFloating));
    // Move takes the floating object along but not the sub nodes: the shape goes from 0,20 to 5,25
    // while pChild stays at x 20.
    pRoot->Move(Gdiplus::Point(5, 5), true);
    EXPECT_EQ(pRoot->GetBoundingRect(), CGDIRect(5, 15, 5, 15));
    EXPECT_EQ(pChild->GetBoundingRect(), CGDIRect(0, 10, 20, 30));
    EXPECT_EQ(pFloating->GetBoundingRect(), CGDIRect(25, 29, 5, 9));
}

TEST_F(BaseNodeTest, PointHitsFollowTheNodeOrderAndSkipCollapsedSubtrees)
{
    CBaseNode* pRoot = Node(Gdiplus::Rect(0, 0, 10, 10));
    CBaseNode* pChild = Child(pRoot, Gdiplus::Rect(20, 0, 10, 10));
    CBaseNode* pGrandChild = Child(pChild, Gdiplus::Rect(40, 0, 10, 10));
    // The hit tests rely on the regions, which must be brought up to date after the tree is built.
    UpdateRegions(pRoot);

    EXPECT_EQ(pRoot->HitTest(Gdiplus::Point(5, 5), true), pRoot);
    EXPECT_EQ(pRoot->HitTest(Gdiplus::Point(45, 5), true), pGrandChild);
    // Without recursion the root answers for itself alone, so a point on the grandchild hits
    // nothing.
    EXPECT_EQ(pRoot->HitTest(Gdiplus::Point(45, 5), false), nullptr);
    // The point lies in the gap between the root, which ends at 10, and the child, which starts at
    // 20.
    EXPECT_EQ(pRoot->HitTest(Gdiplus::Point(15, 5), true), nullptr);

    CDisplayableObjectList hits;
    pRoot->HitTestEx(Gdiplus::Point(25, 5), hits, true);
    // HitTestEx groups its hits by class name, so the list is looked up under the name of the
    // class.
    ASSERT_EQ(hits.GetList().count("CBaseNode"), 1u);
    EXPECT_EQ(hits.GetList()["CBaseNode"].front(), pChild);

    std::list<CDisplayableObject*> inRect;
    pRoot->HitTest(Gdiplus::Rect(0, 0, 100, 10), inRect, true);
    EXPECT_EQ(inRect.size(), 3u);

    pChild->SetCollapsed(true);
    UpdateRegions(pRoot);
    EXPECT_EQ(pRoot->HitTest(Gdiplus::Point(45, 5), true), nullptr);
    EXPECT_EQ(pRoot->HitTest(Gdiplus::Point(25, 5), true), pChild);
    inRect.clear();
    pRoot->HitTest(Gdiplus::Rect(0, 0, 100, 10), inRect, true);
    // The rectangle still covers the three nodes, but the grandchild below the collapsed node no
    // longer counts, which leaves the root and pChild.
    EXPECT_EQ(inRect.size(), 2u);
}

TEST_F(BaseNodeTest, RegionsWaitForAPendingAncestor)
{
    CBaseNode* pRoot = Node(Gdiplus::Rect(0, 0, 10, 10));
    CBaseNode* pChild = Child(pRoot, Gdiplus::Rect(20, 0, 10, 10));
    UpdateRegions(pRoot);
    ASSERT_TRUE(pRoot->GetGlobalRegion(false)->IsVisible(Gdiplus::Point(25, 5)));

    // Changes the child's own region and leaves its bounds, so the root's merged region can change
    // through UpdateRegion alone.
    Gdiplus::Region moved(Gdiplus::Rect(60, 0, 10, 10));
    pChild->SetLocalRegion(&moved);
    pRoot->SetDirtyFlag(true); // the root waits for the engine's pass
    pChild->UpdateRegion();
    // While the root is dirty the child's update stops short of it, and the root keeps its former
    // merged region.
    EXPECT_FALSE(pRoot->GetGlobalRegion(false)->IsVisible(Gdiplus::Point(65, 5)));

    pRoot->SetDirtyFlag(false);
    pChild->UpdateRegion();
    // With the root clean, the same call goes through. The merged region is rebuilt, not added to:
    // the new place is in it and the old one at 25,5 is gone.
    EXPECT_TRUE(pRoot->GetGlobalRegion(false)->IsVisible(Gdiplus::Point(65, 5)));
    EXPECT_FALSE(pRoot->GetGlobalRegion(false)->IsVisible(Gdiplus::Point(25, 5)));
}

TEST_F(BaseNodeTest, TheClosestNodeWinsAndTiesKeepTheEarlierOne)
{
    CBaseNode* pRoot = Node(Gdiplus::Rect(0, 0, 10, 10));           // centre 5,5
    CBaseNode* pLeft = Child(pRoot, Gdiplus::Rect(20, 0, 10, 10));  // centre 25,5
    CBaseNode* pRight = Child(pRoot, Gdiplus::Rect(40, 0, 10, 10)); // centre 45,5
    EXPECT_EQ(pRoot->FindClosestNodeFromPoint(Gdiplus::Point(44, 5)), pRight);
    // 35 is 10 away from both 25 and 45, and the earlier sub node wins. 15 is 10 away from the
    // root and from pLeft, and the root, which comes first, wins.
    EXPECT_EQ(pRoot->FindClosestNodeFromPoint(Gdiplus::Point(35, 5)), pLeft);
    EXPECT_EQ(pRoot->FindClosestNodeFromPoint(Gdiplus::Point(15, 5)), pRoot);
    pRoot->SetCollapsed(true);
    // The sub nodes of a collapsed node are no candidates, however close they are.
    EXPECT_EQ(pRoot->FindClosestNodeFromPoint(Gdiplus::Point(44, 5)), pRoot);
}

TEST_F(BaseNodeTest, PriorityAndCompletionOutsideTheirRangesChangeNothing)
{
    CBaseNode* pNode = Node();
    Commit();
    pNode->SetPriority(1001);
    pNode->SetPriority(-1);
    pNode->SetPercentComplete(-1);
    pNode->SetPercentComplete(101);
    // Setting the value a new node already has is no change. Together with the four refused values
    // above, this leaves the node clean.
    pNode->SetPriority(500);
    EXPECT_FALSE(pNode->IsDirty());
    EXPECT_EQ(pNode->GetPriority(), 500);
    // The upper ends 1000 and 100 are still within range, one below the values refused above.
    pNode->SetPriority(1000);
    pNode->SetPercentComplete(100);
    EXPECT_EQ(pNode->GetPriority(), 1000);
    EXPECT_EQ(pNode->GetPercentComplete(), 100);
    EXPECT_TRUE(pNode->IsDirty());
}

TEST_F(BaseNodeTest, TheIncludeInExportBoxIsOfferedBelowTheMainTopicsOnly)
{
    CBaseNode* pNode = Node();
    // The text put in first shows that GetProperties appends to the string and does not replace
    // it.
    CString properties = "before";
    EXPECT_TRUE(pNode->GetProperties(properties));
    EXPECT_STREQ(properties.GetString(), "before<CheckBox Tab=\"146\" Name=\"370\" Value=\"1\"/>");
    EXPECT_TRUE(pNode->UpdateProperty("370", "0"));
    EXPECT_FALSE(pNode->IncludeInExport());
    // An id the node does not know also returns true but changes nothing, so the result does not
    // tell whether a property was set.
    EXPECT_TRUE(pNode->UpdateProperty("999", "1"));
    EXPECT_FALSE(pNode->IncludeInExport());
}

TEST_F(BaseNodeTest, ACollapsedNodeDrawsAsOneNode)
{
    CBaseNode* pRoot = Node();
    CBaseNode* pChild = Child(pRoot);
    // Both nodes share one layer, so the size of that layer's list is the number of nodes drawn.
    pRoot->SetDrawingLayer(3);
    pChild->SetDrawingLayer(3);
    CDrawObjectHolder holder;
    holder.UpdateList(pRoot, true);
    EXPECT_EQ(holder.GetLayers().at(3).size(), 2u);
    pRoot->SetCollapsed(true);
    holder.UpdateList(pRoot, true);
    EXPECT_EQ(holder.GetLayers().at(3), std::list<CDisplayableObject*>{pRoot});

    std::list<CDisplayableObject*> objects;
    // The collapsed root yields itself alone here as well, so this list agrees with the draw list.
    pRoot->GetDisplayableObjects(objects, false);
    EXPECT_EQ(objects.size(), 1u);
}

TEST_F(BaseNodeTest, ACulledDrawListSkipsSubtreesOutsideItUntilTheyChange)
{
    // Near: the root and one child. Far: a child with one of its own, outside the drawn part.
    CBaseNode* pRoot = Node();
    CBaseNode* pNear = Child(pRoot, Gdiplus::Rect(20, 0, 10, 10));
    CBaseNode* pFar = Child(pRoot, Gdiplus::Rect(1000, 1000, 10, 10));
    CBaseNode* pFarther = Child(pFar, Gdiplus::Rect(1000, 1100, 10, 10));
    for (CBaseNode* pNode : {pRoot, pNear, pFar, pFarther})
        pNode->SetDrawingLayer(3);
    UpdateRegions(pRoot);
    auto listed = [&] {
        const auto& layers = m_holder.GetLayers();
        // A layer without objects may be missing from the map, where at() would throw, so an empty
        // list stands in for it. The result is a copy and does not change with the next
        // UpdateList.
        return layers.count(3) ? layers.at(3) : std::list<CDisplayableObject*>();
    };
    // Sub nodes are listed before their parent, so the root comes last.
    const std::list<CDisplayableObject*> near{pNear, pRoot};

    m_holder.SetCullBounds(Gdiplus::RectF(0, 0, 100, 100));
    m_holder.UpdateList(pRoot, true); // learns each subtree's area
    EXPECT_EQ(listed(), near);
    m_holder.UpdateList(pRoot, true); // skips the far subtree whole
    EXPECT_EQ(listed(), near);

    // A node moved into the drawn part is listed though its subtree was skipped before.
    pFarther->SetBoundingRect(Gdiplus::Rect(40, 40, 10, 10));
    Gdiplus::Region moved(Gdiplus::Rect(40, 40, 10, 10));
    pFarther->SetLocalRegion(&moved);
    m_holder.UpdateList(pRoot, true);
    // pFar still lies outside and is not listed itself, yet its subtree had to be walked again to
    // find pFarther. Had the area learned before the move still counted, the list would be
    // unchanged.
    EXPECT_EQ(listed(), (std::list<CDisplayableObject*>{pNear, pFarther, pRoot}));

    // Without a cull everything is listed, as before.
    CDrawObjectHolder plain;
    plain.UpdateList(pRoot, true);
    EXPECT_EQ(plain.GetLayers().at(3).size(), 4u);
}

TEST_F(BaseNodeTest, AFarNodeWithoutAnAreaIsSkippedByItsBoundsAlongAnAxis)
{
    // A branch line level with its parent has bounds of no height and, after a load, no area:
    // its node is still skipped whole once its area is known. Bounds of neither width nor height
    // are none, and such a node is walked by every list.
    m_factory.RegisterFactoryClass<CCountedNode>("CCountedNode");
    const struct
    {
        const char* pszName;
        Gdiplus::Rect bounds;
        // How many of the three lists walk the node: 1 when the first learns its area and the
        // other two skip it, 3 when there is no area to skip it by.
        int nWalks;
    } cases[] = {
        {"level", Gdiplus::Rect(1000, 1000, 80, 0), 1},
        {"upright", Gdiplus::Rect(1000, 1000, 0, 80), 1},
        {"no bounds", Gdiplus::Rect(0, 0, 0, 0), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CBaseNode* pRoot = Node();
        auto* pFar = Make<CCountedNode>("CCountedNode");
        pFar->Create(c.bounds);
        pRoot->InsertBack(pFar);
        // Tree and holder are new for each case, so no area learned in one case reaches the next.
        CDrawObjectHolder holder;
        for (int i = 0; i < 3; ++i) {
            holder.SetCullBounds(Gdiplus::RectF(0, 0, 100, 100));
            holder.UpdateList(pRoot, true);
        }
        EXPECT_EQ(pFar->m_nWalks, c.nWalks);
    }
}

TEST_F(BaseNodeTest, TheFirstCulledListLeavesOutFarNodesWithoutAnArea)
{
    // After a load most branch lines and expand boxes have bounds but no area until they are
    // laid out again. The list that learns the nodes' areas must not keep those of a node whose
    // whole area misses the drawn part: the next list skips such a node. One that reaches it
    // keeps them all, even one lying outside (a floating view's connector may cross the part).
    const struct
    {
        const char* pszName;
        Gdiplus::Rect node;
        Gdiplus::Rect floating; // the node's object without an area
        // Holds for the node and its object together: they are listed or left out as a pair. A far
        // node whose object has no bounds stays, since nothing shows that the object misses the
        // drawn part.
        bool bListed;
    } cases[] = {
        {"inside", Gdiplus::Rect(520, 520, 10, 10), Gdiplus::Rect(540, 540, 10, 10), true},
        {"within the margin", Gdiplus::Rect(610, 520, 10, 10), Gdiplus::Rect(610, 540, 5, 5), true},
        {"far", Gdiplus::Rect(1000, 1000, 10, 10), Gdiplus::Rect(1000, 1020, 10, 10), false},
        {"far level line", Gdiplus::Rect(1000, 1000, 80, 0), Gdiplus::Rect(1000, 1000, 80, 0),
         false},
        {"node inside, object far", Gdiplus::Rect(520, 520, 10, 10),
         Gdiplus::Rect(3000, 3000, 10, 10), true},
        {"node far, object without bounds", Gdiplus::Rect(1000, 1000, 10, 10),
         Gdiplus::Rect(0, 0, 0, 0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CBaseNode* pRoot = Node(Gdiplus::Rect(0, 0, 0, 0));
        CBaseNode* pChild = Child(pRoot, c.node);
        CTestShape* pFloating = Shape("floating", c.floating);
        pChild->AddExternalObject(pFloating);
        // Two layers keep the node and its object apart, so that each can be checked by itself.
        pChild->SetDrawingLayer(3);
        pFloating->SetDrawingLayer(4);
        // The drawn part runs from 500 to 600 both ways. The node at x 610 starts 10 beyond its
        // edge and is still expected in the list, because the cull allows a margin.
        m_holder.SetCullBounds(Gdiplus::RectF(500, 500, 100, 100));
        m_holder.UpdateList(pRoot, true);
        const auto& layers = m_holder.GetLayers();
        // The count is tested first because at() throws for a layer that is not there.
        EXPECT_EQ(layers.count(3) && layers.at(3).front() == pChild, c.bListed);
        EXPECT_EQ(layers.count(4) && layers.at(4).front() == pFloating, c.bListed);
        // The next list skips or walks the node alike.
        m_holder.SetCullBounds(Gdiplus::RectF(500, 500, 100, 100));
        m_holder.UpdateList(pRoot, true);
        EXPECT_EQ(m_holder.GetLayers().count(4) != 0, c.bListed);
    }
}

TEST_F(BaseNodeTest, ACopiedDrawListHearsOfChangesAfterTheOriginalIsGone)
{
    // Changes in a map forget drawn areas only while some list may have recorded them: a copy
    // trusts what its original recorded, and must go on hearing of changes once it is gone.
    for (const bool bAssigned : {false, true}) {
        SCOPED_TRACE(bAssigned ? "assigned" : "copied");
        CBaseNode* pRoot = Node();
        CBaseNode* pFar = Child(pRoot, Gdiplus::Rect(1000, 1000, 10, 10));
        CBaseNode* pFarther = Child(pFar, Gdiplus::Rect(1000, 1100, 10, 10));
        for (CBaseNode* pNode : {pRoot, pFar, pFarther})
            pNode->SetDrawingLayer(3);
        UpdateRegions(pRoot);
        auto pOriginal = std::make_unique<CDrawObjectHolder>();
        pOriginal->SetCullBounds(Gdiplus::RectF(0, 0, 100, 100));
        pOriginal->UpdateList(pRoot, true); // learns the far subtree's area
        CDrawObjectHolder copy;
        // One way assigns the original directly, the other goes through the copy constructor and
        // assigns the temporary, so both ways of copying a holder are covered.
        if (bAssigned)
            copy = *pOriginal;
        else
            copy = CDrawObjectHolder(*pOriginal);
        // The original must go before the change below: from here on the copy is the one list left
        // that can have recorded areas.
        pOriginal.reset();

        pFarther->SetBoundingRect(Gdiplus::Rect(40, 40, 10, 10));
        Gdiplus::Region moved(Gdiplus::Rect(40, 40, 10, 10));
        pFarther->SetLocalRegion(&moved);
        copy.SetCullBounds(Gdiplus::RectF(0, 0, 100, 100));
        copy.UpdateList(pRoot, true);
        // A copy that missed the change would go on skipping the far subtree and list the root
        // alone.
        EXPECT_EQ(copy.GetLayers().at(3), (std::list<CDisplayableObject*>{pFarther, pRoot}));
    }
}

TEST_F(BaseNodeTest, DeletingANodeDeletesItsSubtree)
{
    CBaseNode* pRoot = Node();
    CBaseNode* pChild = Child(pRoot);
    CBaseNode* pLeaf = Child(pChild);
    CTestShape* pFloating = Shape("floating");
    pChild->AddExternalObject(pFloating);
    // The ids are taken before the deletion, since the objects cannot be asked for them
    // afterwards.
    const GUID leafId = pLeaf->GetObjectId();
    const GUID floatingId = pFloating->GetObjectId();

    pChild->Delete();
    EXPECT_TRUE(pRoot->GetSubNodes().empty());
    EXPECT_EQ(m_table.GetObjectA(leafId), nullptr);
    EXPECT_EQ(m_table.GetObjectA(floatingId), nullptr);
    // pLeaf is gone by now and serves merely as a key, without being dereferenced. An entry left
    // in the list would point to a deleted object.
    EXPECT_EQ(m_engine.GetDirtyList().count(pLeaf), 0u);
}

TEST_F(BaseNodeTest, ATreeComesBackFromTheBinaryStreamPropertyByProperty)
{
    CBaseNode* pRoot = Node(Gdiplus::Rect(1, 2, 30, 40));
    CBaseNode* pMain = Child(pRoot, Gdiplus::Rect(50, 2, 20, 10));
    CBaseNode* pSecond = Child(pRoot, Gdiplus::Rect(-50, 2, 20, 10));
    CBaseNode* pLeaf = Child(pMain, Gdiplus::Rect(90, 2, 20, 10));
    CTestShape* pFloating = Shape("floating", Gdiplus::Rect(0, 60, 8, 8));
    pMain->AddExternalObject(pFloating);
    pMain->SetCollapsed(true);
    pMain->SetPriority(900);
    pMain->SetPercentComplete(40);
    pSecond->SetIncludeInExport(false);
    pSecond->SetVisible(false);
    pLeaf->SetDrawingLayer(2);
    // Taking pSecond out and putting it back in front records its old level 1 and swaps the order
    // of the two sub nodes, so the round trip has to carry both.
    pRoot->RemoveNode(pSecond);
    pRoot->InsertFront(pSecond); // old level 1

    mapcore_test::CMapCoreFactory factory;
    factory.RegisterFactoryClass<CBaseNode>();
    CPOM target(&factory);
    ASSERT_TRUE(RoundTrip(target));
    // Objects keep their ids through the stream, so a copy is found in the target table by the id
    // of its original.
    auto copyOf = [&target](CPersistentObject* pObject) {
        return dynamic_cast<CBaseNode*>(target.GetObjectA(pObject->GetObjectId()));
    };
    for (CBaseNode* pNode : {pRoot, pMain, pSecond, pLeaf}) {
        CBaseNode* pCopy = copyOf(pNode);
        ASSERT_NE(pCopy, nullptr);
        SCOPED_TRACE(pNode->GetLevel());
        EXPECT_EQ(pCopy->GetBoundingRect(), pNode->GetBoundingRect());
        EXPECT_EQ(pCopy->IsVisible(), pNode->IsVisible());
        // A layer of 0 comes back as 3, while a layer that was set, such as the leaf's 2, comes
        // back unchanged.
        EXPECT_EQ(pCopy->GetDrawingLayer(),
                  pNode->GetDrawingLayer() ? pNode->GetDrawingLayer() : 3);
        EXPECT_EQ(pCopy->IsCollapsed(), pNode->IsCollapsed());
        EXPECT_EQ(pCopy->IncludeInExport(), pNode->IncludeInExport());
        EXPECT_EQ(pCopy->GetOldLevel(), pNode->GetOldLevel());
        EXPECT_EQ(pCopy->GetPriority(), pNode->GetPriority());
        EXPECT_EQ(pCopy->GetPercentComplete(), pNode->GetPercentComplete());
        EXPECT_EQ(pCopy->GetLevel(), pNode->GetLevel());
        // The sizes must agree before the loop, which moves an iterator over the original list in
        // step with the copy and would otherwise run past its end.
        ASSERT_EQ(pCopy->GetSubNodes().size(), pNode->GetSubNodes().size());
        auto original = pNode->GetSubNodes().begin();
        for (CBaseNode* pSubCopy : pCopy->GetSubNodes())
            EXPECT_EQ(pSubCopy->GetObjectId(), (*original++)->GetObjectId());
    }
    ASSERT_EQ(copyOf(pMain)->GetExternalObjectList().size(), 1u);
    EXPECT_EQ(copyOf(pMain)->GetExternalObjectList().front()->GetObjectId(),
              pFloating->GetObjectId());
    // The copied object must belong to the copied node, not to the original.
    EXPECT_EQ(copyOf(pMain)->GetExternalObjectList().front()->GetOwner(),
              static_cast<COwner*>(copyOf(pMain)));
    EXPECT_EQ(copyOf(pSecond)->GetOldLevel(), 1);
}

TEST_F(BaseNodeTest, FilteredBoundsLeaveOutWhatTheFilterNames)
{
    CBaseNode* pNode = Node(Gdiplus::Rect(0, 0, 10, 10));
    Child(pNode, Gdiplus::Rect(20, 0, 10, 10));
    auto* pPicture = Make<CFloatingImageView>();
    // The qualified name calls the Create of CBaseView and passes by whatever the picture class
    // declares under that name.
    pPicture->CBaseView::Create(Gdiplus::Rect(0, 50, 10, 10));
    pNode->AddExternalObject(pPicture);
    auto* pNote = Make<CNoteTextView>();
    pNote->CBaseView::Create(Gdiplus::Rect(-30, 0, 10, 10));
    pNode->AddExternalObject(pNote);

    const struct
    {
        unsigned long nFilter;
        Gdiplus::Rect expected;
    } cases[] = {
        {0, {-30, 0, 60, 60}},
        {BOUNDS_NO_FLOATING_IMAGES, {-30, 0, 60, 10}},
        {BOUNDS_NO_FLOATING_IMAGES | BOUNDS_NO_NOTES, {0, 0, 30, 10}},
        {BOUNDS_NO_FLOATING_IMAGES | BOUNDS_NO_NOTES | BOUNDS_NO_SUBNODES, {0, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        Gdiplus::Rect total;
        pNode->GetFilteredBoundingRect(total, c.nFilter);
        EXPECT_TRUE(total.Equals(c.expected))
            << std::hex << c.nFilter << std::dec << ": " << total.X << "," << total.Y << " "
            << total.Width << "x" << total.Height;
    }
    // The filter names neither sub nodes nor notes this time. The sub node drops out because its
    // parent is collapsed, and the note because it is hidden.
    pNode->SetCollapsed(true);
    pNote->SetVisible(false);
    Gdiplus::Rect total;
    pNode->GetFilteredBoundingRect(total, BOUNDS_NO_FLOATING_IMAGES);
    EXPECT_TRUE(total.Equals(Gdiplus::Rect(0, 0, 10, 10)));
}

TEST_F(BaseNodeTest, CurvedBranchRelationsCountUnlessFilteredOrHidden)
{
    CBaseNode* pNode = Node(Gdiplus::Rect(0, 0, 10, 10));
    auto* pRelation = Make<CBranchRelationObjectRes>();
    auto* pLink = Make<CRelationLinkBezier>();
    pRelation->SetObjectLink(pLink);
    ASSERT_TRUE(pNode->AddResourceObject(pRelation));
    // Calls the base class directly to place the link at a known spot; the check below makes sure
    // the bounds were taken as given.
    pLink->CDisplayableObject::SetBoundingRect(Gdiplus::Rect(100, 100, 20, 20));
    ASSERT_EQ(pLink->GetBoundingRect(), CGDIRect(Gdiplus::Rect(100, 100, 20, 20)));

    const Gdiplus::Rect withLink(0, 0, 120, 120);
    const Gdiplus::Rect alone(0, 0, 10, 10);
    Gdiplus::Rect total;
    // Attaching the relation also brings the node an object dot. It is filtered out in each call
    // here, so that the link alone can change the result.
    pNode->GetFilteredBoundingRect(total, BOUNDS_NO_OBJECT_DOTS);
    // The node covers 0 to 10 and the link 100 to 120, so their common rectangle runs from 0 to
    // 120 both ways.
    EXPECT_TRUE(total.Equals(withLink));
    total = Gdiplus::Rect();
    pNode->GetFilteredBoundingRect(total, BOUNDS_NO_OBJECT_DOTS | BOUNDS_NO_RELATIONS);
    EXPECT_TRUE(total.Equals(alone));

    // A hidden link no longer counts, unless the whole map is asked for together with hidden
    // relations, as in the last call.
    pLink->SetVisible(false);
    total = Gdiplus::Rect();
    pNode->GetFilteredBoundingRect(total, BOUNDS_NO_OBJECT_DOTS);
    EXPECT_TRUE(total.Equals(alone));
    total = Gdiplus::Rect();
    pNode->GetFilteredBoundingRect(total, BOUNDS_NO_OBJECT_DOTS | BOUNDS_WHOLE_MAP
                                              | BOUNDS_HIDDEN_RELATIONS);
    EXPECT_TRUE(total.Equals(withLink));
}

TEST_F(BaseNodeTest, AssigningAResourceChangesBothSides)
{
    CBaseNode* pNode = Node();
    auto* pAnna = m_table.CreateTypedObject<CHumanResource>();
    pAnna->SetName("Anna");
    // Node and resource are both clean from here on, so their dirty flags below come from the
    // assignment.
    Commit();
    EXPECT_TRUE(pNode->AddResource(pAnna));
    EXPECT_FALSE(pNode->AddResource(pAnna));
    EXPECT_FALSE(pNode->AddResource(nullptr));
    EXPECT_TRUE(pNode->IsDirty());
    EXPECT_TRUE(pAnna->IsDirty()); // its stored listener list changed
    EXPECT_EQ(pAnna->IsListener(pNode), 1);
    EXPECT_STREQ(pNode->GetResourcesAsString().GetString(), "Anna");

    // Clears the flags again, so that removing the resource has to set them by itself.
    Commit();
    EXPECT_TRUE(pNode->RemoveResource(pAnna));
    EXPECT_FALSE(pNode->RemoveResource(pAnna));
    EXPECT_TRUE(pAnna->IsDirty());
    EXPECT_EQ(pAnna->IsListener(pNode), 0);

    pNode->AddResource(pAnna);
    pAnna->Delete(); // tells its listeners it goes away
    EXPECT_TRUE(pNode->GetResources().empty());
    EXPECT_STREQ(pNode->GetResourcesAsString().GetString(), "");
}

TEST_F(BaseNodeTest, ANodeAndItsResourcesComeBackListeningToEachOther)
{
    CBaseNode* pNode = Node();
    auto* pAnna = m_table.CreateTypedObject<CHumanResource>();
    pAnna->SetName("Anna");
    pNode->AddResource(pAnna);

    mapcore_test::CMapCoreFactory factory;
    factory.RegisterFactoryClass<CBaseNode>();
    factory.RegisterFactoryClass<CHumanResource>();
    CPOM target(&factory);
    ASSERT_TRUE(RoundTrip(target));
    auto* pCopy = dynamic_cast<CBaseNode*>(target.GetObjectA(pNode->GetObjectId()));
    auto* pResource = dynamic_cast<CHumanResource*>(target.GetObjectA(pAnna->GetObjectId()));
    ASSERT_NE(pCopy, nullptr);
    ASSERT_NE(pResource, nullptr);
    // The node's resource list and the resource's listener list are two separate records of one
    // assignment, and both must be there after loading.
    EXPECT_TRUE(pCopy->HasResource(pResource));
    EXPECT_EQ(pResource->IsListener(pCopy), 1);
    EXPECT_FALSE(pResource->IsDirty()); // loading is no change
}

TEST_F(BaseNodeTest, ANewTimeInfoReplacesAndDeletesTheOldOne)
{
    CBaseNode* pNode = Node();
    auto* pFirst = Make<CTimeInfo>();
    auto* pSecond = Make<CTimeInfo>();
    EXPECT_TRUE(pNode->SetTimeInfo(pFirst));
    EXPECT_FALSE(pNode->SetTimeInfo(pFirst));
    EXPECT_EQ(pFirst->GetOwner(), static_cast<COwner*>(pNode));
    // The first time info is deleted when it is replaced, so its id is kept to ask the table for
    // it.
    const GUID firstId = pFirst->GetObjectId();
    EXPECT_TRUE(pNode->SetTimeInfo(pSecond));
    // Replacing does more than detach the old time info: the table no longer knows it.
    EXPECT_EQ(m_table.GetObjectA(firstId), nullptr);
    EXPECT_EQ(pNode->GetTimeInfo(), pSecond);

    mapcore_test::CMapCoreFactory factory;
    factory.RegisterFactoryClass<CBaseNode>();
    factory.RegisterFactoryClass<CTimeInfo>();
    CPOM target(&factory);
    ASSERT_TRUE(RoundTrip(target));
    auto* pCopy = dynamic_cast<CBaseNode*>(target.GetObjectA(pNode->GetObjectId()));
    ASSERT_NE(pCopy, nullptr);
    ASSERT_NE(pCopy->GetTimeInfo(), nullptr);
    // The copy holds the replacement, so the stream carries the time info the node had when it was
    // saved.
    EXPECT_EQ(pCopy->GetTimeInfo()->GetObjectId(), pSecond->GetObjectId());

    pSecond->Delete(); // leaves its node through RemoveChild
    EXPECT_EQ(pNode->GetTimeInfo(), nullptr);
}

} // namespace
