// Polygon and path nodes: editing rules, outlines, hit tests and both stored forms.

#include <Px8ImpExp/AnimationData.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/PolygonData.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Vault/BinStorageManager.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

using Pt = CPolygonData::Point;

// Each point goes in before the end position, so the nodes keep the order of the list. The closing
// flag is set last, when the nodes it applies to exist.
CPolygonData PolygonOf(std::initializer_list<POINT> points, bool bClosed = false)
{
    CPolygonData data;
    for (POINT p : points)
        data.InsertPoint(data.GetNodeListEnd(), p);
    data.SetClosed(bClosed);
    return data;
}

// The data is taken by non-const reference because GetOutline works out the point list on demand
// and keeps it cached.
BezierPoints OutlineOf(CPolygonData& data)
{
    BezierPoints points;
    data.GetOutline(points);
    return points;
}

TEST(PolygonDataTest, OutlinesOfSmallPaths)
{
    CPolygonData empty;
    EXPECT_TRUE(OutlineOf(empty).empty());
    // An empty path answers an inverted rectangle, left above right and top above bottom. Callers
    // must test for it before taking a width: right minus left would overflow an int.
    RECT bounds = empty.GetBounds();
    EXPECT_EQ(bounds.left, INT_MAX);
    EXPECT_EQ(bounds.top, INT_MAX);
    EXPECT_EQ(bounds.right, -INT_MAX);
    EXPECT_EQ(bounds.bottom, -INT_MAX);
    PolygonPointF* pBezier = nullptr;
    // The count starts at -1 so that the 0 expected below has to be written by the call.
    int count = -1;
    empty.GetBezierPoints(pBezier, count);
    EXPECT_EQ(pBezier, nullptr);
    EXPECT_EQ(count, 0);

    CPolygonData single = PolygonOf({{4, 5}});
    EXPECT_EQ(OutlineOf(single), (BezierPoints{{4, 5}}));
    // The array comes from GetBezierPoints and belongs to the caller, who frees it with delete[].
    single.GetBezierPoints(pBezier, count);
    EXPECT_EQ(count, 1);
    delete[] pBezier;

    CPolygonData open = PolygonOf({{0, 0}, {10, 0}});
    EXPECT_EQ(OutlineOf(open), (BezierPoints{{0, 0}, {10, 0}}));
    CPolygonData closed = PolygonOf({{0, 0}, {10, 0}}, true);
    EXPECT_EQ(OutlineOf(closed), (BezierPoints{{0, 0}, {10, 0}, {0, 0}}));
    // The Bezier form holds the start and then three points for each segment, straight ones
    // included. Two nodes closed give two segments, so 1 + 2 * 3 = 7 points; index 3 ends the
    // first segment at x 10 and index 6 is back at the start.
    closed.GetBezierPoints(pBezier, count);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(pBezier[6].X, 0);
    EXPECT_EQ(pBezier[3].X, 10);
    delete[] pBezier;
}

TEST(PolygonDataTest, CurvedSegmentsGiveTwentySixPoints)
{
    CPolygonData data = PolygonOf({{0, 0}, {30, 0}, {60, 0}});
    data.SetBezierNext(data.GetFirstNode(), true);
    // The handles sit at the thirds of the segment.
    EXPECT_EQ(data.GetCPNext(data.GetFirstNode()), Pt(10, 0));
    EXPECT_EQ(data.GetCPPrev(std::next(data.GetFirstNode())), Pt(20, 0));
    // Handles are moved after the segment is switched to a curve, because the switch itself places
    // them at the thirds.
    data.SetCPNext(data.GetFirstNode(), {0, 30});
    BezierPoints outline = OutlineOf(data);
    ASSERT_EQ(outline.size(), 27u); // 26 for the curve, the straight one adds its end
    EXPECT_EQ(outline[25], Pt(30, 0));
    EXPECT_EQ(outline[26], Pt(60, 0));
    // The curve flag belongs to the segment: a node's incoming state is the outgoing state of the
    // node before it. The middle node therefore has a curve behind it and a straight line ahead.
    EXPECT_TRUE(data.IsBezierPrev(std::next(data.GetFirstNode())));
    EXPECT_FALSE(data.IsBezierNext(std::next(data.GetFirstNode())));
    // The cache follows edits.
    data.SetBezierNext(data.GetFirstNode(), false);
    EXPECT_EQ(OutlineOf(data).size(), 3u);
}

TEST(PolygonDataTest, ControlPointEditingRules)
{
    CPolygonData data = PolygonOf({{0, 0}, {10, 10}, {20, 0}});
    auto middle = std::next(data.GetFirstNode());
    data.SetSymmetric(middle, true);
    // With the node symmetric, moving one handle mirrors the other through the node. The node is
    // at (10, 10), so a next handle at (20, 10) puts the previous one at x = 2 * 10 - 20 = 0. The
    // rule works in both directions, as the next pair shows.
    data.SetCPNext(middle, {20, 10});
    EXPECT_EQ(data.GetCPPrev(middle), Pt(0, 10));
    data.SetCPPrev(middle, {10, 0});
    EXPECT_EQ(data.GetCPNext(middle), Pt(10, 20));

    // Handles pointing the same way are turned to the perpendicular, averaged in length.
    CPolygonData same = PolygonOf({{0, 0}});
    auto node = same.GetFirstNode();
    // Both handles are placed before the node becomes symmetric; afterwards the second call would
    // mirror the first handle away. Their lengths of 4 and 2 average to 3, and the perpendicular
    // of the x axis leaves x at 0 and y at 3 or -3.
    same.SetCPNext(node, {4, 0});
    same.SetCPPrev(node, {2, 0});
    same.SetSymmetric(node, true);
    EXPECT_NEAR(same.GetCPPrev(node).first + same.GetCPNext(node).first, 0, 1e-9);
    EXPECT_NEAR(std::abs(same.GetCPNext(node).second), 3, 1e-9);

    // Without a following node the handles are set but the segment stays straight.
    CPolygonData open = PolygonOf({{0, 0}, {10, 0}});
    auto last = open.GetLastNode();
    // The last node of an open path has no outgoing segment to bend. Its handles still get a fixed
    // offset of 50 in both axes, so from (10, 0) they land on (60, 50) and (-40, -50).
    open.SetBezierNext(last, true);
    EXPECT_FALSE(open.IsBezierNext(last));
    EXPECT_EQ(open.GetCPNext(last), Pt(60, 50));
    EXPECT_EQ(open.GetCPPrev(last), Pt(-40, -50));
    // Switching the incoming segment on puts the thirds on both sides.
    open.SetBezierPrev(last, true);
    // The flag shows up on the first node, which starts the segment. The thirds of a 10 pixel
    // segment come out as whole numbers, 3 and 7, and replace the handle left at (-40, -50).
    EXPECT_TRUE(open.IsBezierNext(open.GetFirstNode()));
    EXPECT_EQ(open.GetCPPrev(last), Pt(7, 0));
    EXPECT_EQ(open.GetCPNext(open.GetFirstNode()), Pt(3, 0));
}

TEST(PolygonDataTest, DeletingDownToOneNodeOpensThePath)
{
    CPolygonData data = PolygonOf({{0, 0}, {10, 0}, {0, 10}}, true);
    data.DeleteNode(data.GetFirstNode());
    EXPECT_TRUE(data.IsClosed());
    // Two nodes can still form a closed path, there and back. Going from two nodes to one clears
    // the flag, since a single node has no segment to close.
    data.DeleteNode(data.GetFirstNode());
    EXPECT_FALSE(data.IsClosed());
    EXPECT_EQ(data.GetNodeCount(), 1);
}

TEST(PolygonDataTest, InsideTestIsHalfOpenAndNearTestFindsTheSegment)
{
    CPolygonData square = PolygonOf({{10, 10}, {20, 10}, {20, 20}, {10, 20}}, true);
    // The left and top edges count as inside, the right and bottom ones do not, so squares laid
    // side by side never both claim a point on their shared edge.
    struct
    {
        POINT p;
        bool inside;
    } cases[] = {{{15, 15}, true}, {{10, 15}, true},  {{20, 15}, false},
                 {{15, 10}, true}, {{15, 20}, false}, {{5, 15}, false}};
    for (auto c : cases)
        EXPECT_EQ(square.IsInside(c.p), c.inside) << c.p.x << "," << c.p.y;
    // A segment is named by the node it starts from, and the end position means none was near.
    // (15, 12) is 2 pixels from the top edge, (15, 15) is 5 from all four, and (11, 15) is 1 from
    // the closing segment, which starts at the last node.
    EXPECT_EQ(square.HitTestSegment({15, 12}), square.GetFirstNode());
    EXPECT_EQ(square.HitTestSegment({15, 15}), square.GetNodeListEnd());
    EXPECT_EQ(square.HitTestSegment({11, 15}), square.GetLastNode());
    // The right bound is exclusive, one past the largest x of 20.
    EXPECT_EQ(square.GetBounds().right, 21);
    EXPECT_FALSE(square.IsSelfIntersecting());
    // The first and third segments are the two diagonals, which cross at (5, 5).
    CPolygonData bow = PolygonOf({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true);
    EXPECT_TRUE(bow.IsSelfIntersecting());
    std::set<CPolygonNode*> selection;
    // The bottom of 21 takes in the nodes at y 20, while the right of 20 leaves out those at x 20.
    // What remains is (10, 10) and (10, 20).
    square.SelectNodesInRect(RECT{10, 10, 20, 21}, selection);
    EXPECT_EQ(selection.size(), 2u); // right edge exclusive
}

TEST(PolygonDataTest, ReducedOutlines)
{
    CPolygonData line = PolygonOf({{0, 0}, {5, 0}, {10, 0}});
    BezierPoints simplified;
    // The middle point lies on the straight line between its neighbours and is dropped.
    line.GetSimplifiedOutline(simplified);
    EXPECT_EQ(simplified, (BezierPoints{{0, 0}, {10, 0}}));
    BezierPoints corners;
    line.GetCornerOutline(corners);
    // The corner form gives the start once and each later node twice, here 1 + 2 * 2 = 5 points.
    // Unlike the simplified form it keeps nodes that lie on a straight line.
    EXPECT_EQ(corners, (BezierPoints{{0, 0}, {5, 0}, {5, 0}, {10, 0}, {10, 0}}));
    POINT* pPoints = nullptr;
    int count = 0;
    // GetPoints counts 2 for three nodes, in line with the simplified outline. The caller frees
    // the array.
    line.GetPoints(pPoints, count);
    EXPECT_EQ(count, 2);
    delete[] pPoints;
}

TEST(PolygonDataTest, MovingFittingAndOpening)
{
    CPolygonData data = PolygonOf({{10, 10}, {30, 10}, {30, 50}}, true);
    // MoveTo places the top left corner of the bounds. The first node sits on that corner, so it
    // lands exactly on the target.
    data.MoveTo({0, 0});
    EXPECT_EQ(data.GetPoint(data.GetFirstNode()), Pt(0, 0));
    data.FitToRect(RECT{100, 100, 142, 181});
    RECT bounds = data.GetBounds();
    EXPECT_EQ(bounds.left, 100);
    EXPECT_EQ(bounds.top, 100);
    // The far edges may differ by 1 from the target after scaling, whereas the near ones must
    // match exactly.
    EXPECT_NEAR(bounds.right, 142, 1);
    EXPECT_NEAR(bounds.bottom, 181, 1);

    CPolygonData ring = PolygonOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // Opening at a node cuts the segment that leaves it at its middle. Between (10, 0) and (10,
    // 10) that is (10, 5), which becomes the new start; the path then runs round and ends at the
    // given node (10, 0).
    ring.OpenAt(std::next(ring.GetFirstNode()));
    EXPECT_FALSE(ring.IsClosed());
    EXPECT_EQ(OutlineOf(ring), (BezierPoints{{10, 5}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}));
}

TEST(PolygonDataTest, RecordsCutPointsAndRefuseMoreThan255Nodes)
{
    CPolygonData data = PolygonOf({{0, 0}, {10, 0}});
    data.SetPoint(data.GetFirstNode(), 1.75, 2.5);
    data.SetCPNext(data.GetFirstNode(), {3.25, 4.5});
    data.SetBezierNext(data.GetFirstNode(), true);
    CJOutStream out;
    data.SaveM7(&out);
    EXPECT_EQ(out.GetSize(), 1 + 2 + 2 * 50u); // form byte, closed, count, two nodes
    CJInStream in(const_cast<BYTE*>(out.GetBuffer()), out.GetSize(), false);
    CPolygonData copy;
    copy.LoadM7(&in, 1);
    ASSERT_EQ(copy.GetNodeCount(), 2);
    // The record keeps whole coordinates and drops the fraction without rounding: 1.75 becomes 1
    // and 2.5 becomes 2.
    EXPECT_EQ(copy.GetPoint(copy.GetFirstNode()), Pt(1, 2));
    EXPECT_TRUE(copy.IsBezierNext(copy.GetFirstNode()));
    EXPECT_EQ(copy.GetCPNext(copy.GetFirstNode()), data.GetCPNext(data.GetFirstNode()));

    // After the form byte and the two header bytes, 27 bytes are left for a node that needs 50, so
    // reading stops inside the first node and throws.
    CJInStream cut(const_cast<BYTE*>(out.GetBuffer()), 30, false);
    EXPECT_THROW(copy.LoadM7(&cut, 1), CHResultExcept);

    CPolygonData big;
    for (int i = 0; i < 256; ++i)
        big.InsertPoint(big.GetNodeListEnd(), POINT{i, i});
    CJOutStream bigOut;
    EXPECT_THROW(big.SaveM7(&bigOut), CHResultExcept);
    // The node count is stored in one byte, so 255 is the largest path that fits. Saving refuses a
    // longer one instead of wrapping the count.
    big.DeleteNode(big.GetFirstNode());
    CJOutStream fitOut;
    EXPECT_NO_THROW(big.SaveM7(&fitOut));
}

TEST(PolygonDataTest, NamedStorageMirrorsSymmetricNodesFromTheirPreviousHandle)
{
    CPx8Factory factory;
    // The factory must know its types before the object manager can create one by name. The track
    // list serves here merely as an owner for the storage.
    InitializeFactory(factory);
    CPOM pom(&factory);
    CBinStorageManager manager(&pom);
    CPersistentObject* pHolder = pom.CreateObject("PropertyTrackList", CPOM::CreateObjectId());
    CStorage* pStorage = manager.CreateStorage(pHolder);
    ASSERT_NE(pStorage, nullptr);
    CPolygonData data = PolygonOf({{10, 10}, {20, 20}}, true);
    // The fraction in 14.9 cannot survive, since this form also gives back whole coordinates.
    data.SetCPNext(data.GetFirstNode(), {14.9, 10});
    // The flag is then written straight to the node, because SetSymmetric would realign the
    // handles and remove the mismatch under test.
    data.SetCPPrev(data.GetFirstNode(), {6, 10});
    (*data.GetFirstNode())->m_bSymmetric = true; // stored handles that do not mirror
    ASSERT_TRUE(data.Save(pStorage));
    CPolygonData copy;
    ASSERT_TRUE(copy.Load(pStorage));
    EXPECT_TRUE(copy.IsClosed());
    ASSERT_EQ(copy.GetNodeCount(), 2);
    EXPECT_EQ(copy.GetCPPrev(copy.GetFirstNode()), Pt(6, 10));
    // The next handle of a symmetric node follows from the previous one: 2 * 10 - 6 = 14, with y
    // staying at 10.
    EXPECT_EQ(copy.GetCPNext(copy.GetFirstNode()), Pt(14, 10));
    pHolder->Delete();
}

TEST(AnimationDataTest, PointsAndDirectionsAlongThePath)
{
    CAnimationData line;
    line.InsertPoint(line.GetNodeListEnd(), {0, 0});
    line.InsertPoint(line.GetNodeListEnd(), {100, 0});
    // The table follows the insertion it was signalled for.
    EXPECT_DOUBLE_EQ(line.GetTotalLength(), 100);
    // Time is a share of the path length: 0.25 of 100 pixels is 25 pixels from the start.
    EXPECT_EQ(line.GetPointAtTime(0.25).x, 25);
    EXPECT_EQ(line.GetPointAtTime(0.25).y, 0);
    EXPECT_EQ(line.GetPointAtTime(1.0).x, 100);
    EXPECT_EQ(line.GetPointAtTime(7.0).x, 100); // taken within 0 to 1
    EXPECT_DOUBLE_EQ(line.GetAngleAtTime(0.25), 0);

    // Angles grow clockwise on screen because y points down. A direction to the right and up is
    // raised by a full turn, to about 5.5, while straight up stays at about -1.57. The shortened
    // constants matter: exact values of pi differ from them by more than the tolerance of 1e-9.
    struct
    {
        POINT from, to;
        double angle;
    } cases[] = {{{100, 0}, {0, 0}, 3.14159265},
                 {{0, 100}, {0, 0}, -1.570796325},
                 {{0, 0}, {0, 100}, 1.570796325},
                 {{0, 0}, {100, -100}, std::atan(-1.0) + 6.2831853}};
    for (const auto& c : cases) {
        CAnimationData path;
        path.InsertPoint(path.GetNodeListEnd(), c.from);
        path.InsertPoint(path.GetNodeListEnd(), c.to);
        EXPECT_NEAR(path.GetAngleAtTime(0.9), c.angle, 1e-9);
    }

    // Deleting a node leaves the table describing the nodes that remain.
    CAnimationData bent;
    for (POINT p : {POINT{0, 0}, POINT{30, 40}, POINT{30, 100}})
        bent.InsertPoint(bent.GetNodeListEnd(), p);
    // The segments measure 50 (a 30-40-50 triangle) and 60. Without the last node 50 remain, and
    // half of that, 25 pixels along the first segment, is at x = 30 * 25 / 50 = 15.
    EXPECT_DOUBLE_EQ(bent.GetTotalLength(), 110);
    bent.DeleteNode(bent.GetLastNode());
    EXPECT_DOUBLE_EQ(bent.GetTotalLength(), 50);
    EXPECT_EQ(bent.GetPointAtTime(0.5).x, 15);

    // Copying takes the nodes but not the length table, so a copy needs a change signal before its
    // lengths and points can be used.
    CAnimationData copy(bent);
    EXPECT_EQ(copy.GetTotalLength(), 0); // until its next change
    copy.SetModified();
    EXPECT_DOUBLE_EQ(copy.GetTotalLength(), 50);
    EXPECT_EQ(copy.GetNumber(), 4000);

    CAnimationData empty;
    EXPECT_EQ(empty.GetPointAtTime(0.5).x, 0);
    CJOutStream out;
    CJOutStreamWrapper writer(&out);
    // The extra part is written through a wrapper on the stream and must be read back through the
    // matching reader.
    bent.SaveM7Extra(writer);
    CJInStream in(const_cast<BYTE*>(out.GetBuffer()), out.GetSize(), false);
    CJInStreamWrapper reader(&in);
    empty.LoadM7Extra(reader);
    EXPECT_EQ(empty.GetNumber(), 4000);
}

} // namespace
