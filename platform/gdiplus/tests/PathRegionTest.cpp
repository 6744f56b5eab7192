/*
 * Checks GDI+ paths and regions by building one, changing it and asking for its points, bounds or
 * hit tests. Paths are compared with geometry worked out by hand, and a rounded box also by the
 * pixels it draws. Regions are compared with expected points, with a merged clone of themselves,
 * or with a handle of the flat API that is taken through the same steps. The last test holds the
 * clip test of Graphics against QPainterPath; it starts and shuts down GDI+ itself, so its drawing
 * objects have to be gone before the shutdown.
 */
#include "GdiplusTest.h"

#include <QPainterPath>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Gdiplus;

class PathTest : public gdiplus_test::GdiplusTest
{
};

TEST_F(PathTest, LinesJoinIntoOneFigureAndRectanglesStandAlone)
{
    GraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    path.AddLine(10, 0, 10, 10); // continues the open figure without repeating (10,0)
    // A rectangle is a closed figure of four points and never joins the open one, giving 3 + 4 = 7
    // points.
    path.AddRectangle(RectF(20, 20, 5, 5));
    ASSERT_EQ(7, path.GetPointCount());
    BYTE types[7];
    path.GetPathTypes(types, 7);
    // 0 starts a figure, 1 is a line to the point, and 0x80 added to the last type closes the
    // figure, hence 0x81.
    const BYTE expected[7] = {0, 1, 1, 0, 1, 1, 0x81};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], types[i]) << i;
    GraphicsPathIterator it(&path);
    EXPECT_EQ(2, it.GetSubpathCount());
    INT start = 0, end = 0;
    BOOL closed = TRUE;
    // NextSubpath returns the number of points in the figure and moves on to the next, so the two
    // calls must come in this order: the open lines, then the rectangle starting at index 3.
    EXPECT_EQ(3, it.NextSubpath(&start, &end, &closed));
    EXPECT_FALSE(closed);
    EXPECT_EQ(4, it.NextSubpath(&start, &end, &closed));
    EXPECT_TRUE(closed);
    EXPECT_EQ(3, start);
}

TEST_F(PathTest, EllipseIsFourBeziersAndFlattensToLinesOnItsCurve)
{
    GraphicsPath path;
    path.AddEllipse(0, 0, 100, 50);
    // A start point and three more for each of four Bezier curves: 1 + 4 * 3 = 13.
    EXPECT_EQ(13, path.GetPointCount());
    ASSERT_EQ(Ok, path.Flatten());
    const INT n = path.GetPointCount();
    ASSERT_GT(n, 13);
    std::vector<PointF> pts(static_cast<size_t>(n));
    std::vector<BYTE> types(static_cast<size_t>(n));
    path.GetPathPoints(pts.data(), n);
    path.GetPathTypes(types.data(), n);
    // The loop begins at 1 because point 0 carries the start type. The mask keeps the low three
    // bits, the kind of point, and drops flags such as the closing one.
    for (INT i = 1; i < n; ++i)
        EXPECT_EQ(1, types[i] & 7) << "all lines after flattening";
    EXPECT_TRUE(types[n - 1] & 0x80) << "the ellipse stays closed";
    for (const PointF& p : pts) {
        // Scales the ellipse to a unit circle around its centre (50, 25), so a point on the curve
        // has dx * dx + dy * dy = 1. The point (100, 25) gives dx = 1 and dy = 0.
        const double dx = (p.X - 50) / 50, dy = (p.Y - 25) / 25;
        EXPECT_NEAR(1.0, dx * dx + dy * dy, 0.02);
    }
}

TEST_F(PathTest, BoundsVisibilityAndOutline)
{
    GraphicsPath path;
    path.AddEllipse(10, 10, 80, 40);
    RectF bounds;
    path.GetBounds(&bounds);
    EXPECT_NEAR(10, bounds.X, 0.01);
    EXPECT_NEAR(80, bounds.Width, 0.01);
    EXPECT_NEAR(40, bounds.Height, 0.01);
    Pen pen(Color::Black, 4);
    RectF widened;
    path.GetBounds(&widened, nullptr, &pen);
    // Half of the 4-wide pen lies outside the outline, which moves the left edge from 10 to 8.
    EXPECT_NEAR(8, widened.X, 0.01);
    EXPECT_TRUE(path.IsVisible(50, 30));
    EXPECT_FALSE(path.IsVisible(12, 12)); // corner of the bounds, outside the ellipse
    // (10, 30) is the leftmost point of the ellipse and so lies on the stroke; (50, 30) is its
    // centre, inside the fill but far from the pen.
    EXPECT_TRUE(path.IsOutlineVisible(PointF(10, 30), &pen));
    EXPECT_FALSE(path.IsOutlineVisible(PointF(50, 30), &pen));
    Matrix shift(1, 0, 0, 1, 100, 0);
    // The matrix applies to the reported bounds, 10 + 100 = 110.
    path.GetBounds(&bounds, &shift);
    EXPECT_NEAR(110, bounds.X, 0.01);
}

TEST_F(PathTest, WidenMakesTheStrokeAFillableOutline)
{
    GraphicsPath path;
    path.AddLine(10, 50, 90, 50);
    Pen pen(Color::Black, 10);
    // Widen replaces the line by the outline of its stroke. A pen of 10 around y = 50 reaches from
    // 45 to 55, so 52 is inside and 58 is not.
    ASSERT_EQ(Ok, path.Widen(&pen));
    RectF bounds;
    path.GetBounds(&bounds);
    EXPECT_NEAR(45, bounds.Y, 0.5);
    EXPECT_NEAR(10, bounds.Height, 0.5);
    EXPECT_TRUE(path.IsVisible(50, 52));
    EXPECT_FALSE(path.IsVisible(50, 58));
    GraphicsPath empty;
    // A path without points has no stroke to outline, and the call must say so instead of
    // returning Ok.
    EXPECT_NE(Ok, empty.Widen(&pen));
}

TEST_F(PathTest, ReverseRunsEachFigureBackwards)
{
    GraphicsPath path;
    const PointF pts[3] = {PointF(0, 0), PointF(5, 0), PointF(5, 5)};
    path.AddLines(pts, 3);
    // The points change places but the types do not simply follow them: the first point must still
    // start the figure, though it was the line end (5, 5) before.
    path.Reverse();
    PointF out[3];
    BYTE types[3];
    path.GetPathPoints(out, 3);
    path.GetPathTypes(types, 3);
    EXPECT_FLOAT_EQ(5, out[0].X);
    EXPECT_FLOAT_EQ(5, out[0].Y);
    EXPECT_FLOAT_EQ(0, out[2].X);
    EXPECT_EQ(0, types[0]);
    EXPECT_EQ(1, types[2]);
}

TEST_F(PathTest, StringOutlinesCoverTheText)
{
    GraphicsPath path;
    FontFamily family(u"Arial");
    ASSERT_TRUE(family.IsAvailable());
    // A length of -1 means the text ends at its null character. The limits below are loose because
    // the exact outline depends on the font that answers to the name.
    path.AddString(u"H", -1, &family, FontStyleRegular, 40, PointF(0, 0),
                   StringFormat::GenericTypographic());
    RectF bounds;
    path.GetBounds(&bounds);
    EXPECT_GT(bounds.Width, 15);
    EXPECT_GT(bounds.Height, 20);
    EXPECT_LT(bounds.GetBottom(), 45);
}

class RegionTest : public gdiplus_test::GdiplusTest
{
};

// One combine mode with the answer expected in each of the three parts that two overlapping
// squares form. A spans 0 to 20 and B 10 to 30 both ways, so one probe point per part is enough.
struct CombineCase
{
    const char* m_name;
    CombineMode m_mode;
    bool m_inA;    // (5,5): only in A
    bool m_inBoth; // (15,15)
    bool m_inB;    // (25,25): only in B
};

class RegionCombineTest : public RegionTest, public ::testing::WithParamInterface<CombineCase>
{
};

TEST_P(RegionCombineTest, PointsOfEachPart)
{
    Region a(Rect(0, 0, 20, 20));
    const Region b(Rect(10, 10, 20, 20));
    switch (GetParam().m_mode) {
    case CombineModeIntersect:
        a.Intersect(&b);
        break;
    case CombineModeUnion:
        a.Union(&b);
        break;
    case CombineModeXor:
        a.Xor(&b);
        break;
    case CombineModeExclude:
        a.Exclude(&b);
        break;
    case CombineModeComplement:
        // Complement keeps what is in B but not in A, the opposite of Exclude; (25, 25) stays and
        // (5, 5) goes.
        a.Complement(&b);
        break;
    default:
        break;
    }
    EXPECT_EQ(GetParam().m_inA, a.IsVisible(5, 5) != FALSE);
    EXPECT_EQ(GetParam().m_inBoth, a.IsVisible(15, 15) != FALSE);
    EXPECT_EQ(GetParam().m_inB, a.IsVisible(25, 25) != FALSE);
}

// Runs the test once for each mode; the function at the end names each run after its case, so a
// failure shows the mode and not an index.
INSTANTIATE_TEST_SUITE_P(
    Modes, RegionCombineTest,
    ::testing::Values(CombineCase{"Intersect", CombineModeIntersect, false, true, false},
                      CombineCase{"Union", CombineModeUnion, true, true, true},
                      CombineCase{"Xor", CombineModeXor, true, false, true},
                      CombineCase{"Exclude", CombineModeExclude, true, false, false},
                      CombineCase{"Complement", CombineModeComplement, false, false, true}),
    [](const auto& info) { return std::string(info.param.m_name); });

TEST_F(RegionTest, InfiniteAndEmptyRegions)
{
    Region infinite;
    EXPECT_TRUE(infinite.IsInfinite(nullptr));
    RectF bounds;
    infinite.GetBounds(&bounds, nullptr);
    EXPECT_FLOAT_EQ(-4194304, bounds.X);
    // A null handle stands for no limit at all, as it does for GDI clipping, and is not an error
    // here.
    EXPECT_EQ(nullptr, infinite.GetHRGN(nullptr));
    // Cutting the infinite region down to a rectangle leaves just that rectangle, an easy way to
    // see that it is no longer held as infinite.
    infinite.Intersect(Rect(1, 2, 3, 4));
    EXPECT_FALSE(infinite.IsInfinite(nullptr));
    Rect r;
    infinite.GetBounds(&r, nullptr);
    EXPECT_EQ(1, r.X);
    EXPECT_EQ(4, r.Height);
    // The excluded square covers the whole remaining rectangle, 1 to 4 by 2 to 6, so nothing is
    // left.
    infinite.Exclude(Rect(0, 0, 10, 10));
    EXPECT_TRUE(infinite.IsEmpty(nullptr));
}

TEST_F(RegionTest, IntegerBoundsSaturateAtTheEndsOfInt)
{
    const struct
    {
        RectF area;
        // The left and top are rounded down and the right and bottom up: 0.5 to 10.5 becomes 0 to
        // 11. Each edge is then held within int, and so is their difference. In the third case the
        // right edge 3e9 stops at INT_MAX, which leaves a width of INT_MAX - 2000000000, while the
        // height runs from one end of int to the other and stops at INT_MAX itself.
        Rect bounds;
    } cases[] = {
        {{0.5f, 1.5f, 10, 3}, {0, 1, 11, 4}},
        {{-3e9f, 0, 6e9f, 10}, {INT_MIN, 0, INT_MAX, 10}},
        {{2e9f, -1e20f, 1e9f, 2e20f}, {2000000000, INT_MIN, INT_MAX - 2000000000, INT_MAX}},
        {{std::nanf(""), 1.5f, 10, 3}, {0, 0, 0, 0}}, // a NaN area covers no pixels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.X << "," << c.area.Y);
        Region region(c.area);
        Rect bounds;
        ASSERT_EQ(Ok, region.GetBounds(&bounds, nullptr));
        EXPECT_EQ(c.bounds.X, bounds.X);
        EXPECT_EQ(c.bounds.Y, bounds.Y);
        EXPECT_EQ(c.bounds.Width, bounds.Width);
        EXPECT_EQ(c.bounds.Height, bounds.Height);
    }
}

TEST_F(RegionTest, UnionsOfApartAndOverlappingPartsKeepTheirArea)
{
    // A frame (a rectangle with a hole), a part apart from it, and one over both.
    Region region(Rect(0, 0, 30, 30));
    // Leaves a hole from 10 to 20 both ways, so the region can no longer be told by its bounds:
    // (15, 15) is within them but outside the area.
    region.Exclude(Rect(10, 10, 10, 10));
    region.Union(Rect(50, 0, 10, 10));
    region.Union(Rect(100, 0, 10, 10));
    struct Probe
    {
        int x, y;
        bool inside;
    };
    const Probe before[] = {
        {5, 5, true}, {15, 15, false}, {55, 5, true}, {40, 5, false}, {105, 5, true}};
    for (const Probe& p : before)
        EXPECT_EQ(p.inside, region.IsVisible(p.x, p.y) != FALSE) << p.x << "," << p.y;
    region.Union(Rect(12, 12, 45, 4)); // into the hole and across to the second part
    // The new strip covers y 12 to 16. It fills (15, 14) in the hole but not (15, 18) below it,
    // and it bridges the gap at (40, 14).
    const Probe after[] = {{15, 14, true}, {15, 18, false}, {40, 14, true}, {55, 5, true}};
    for (const Probe& p : after)
        EXPECT_EQ(p.inside, region.IsVisible(p.x, p.y) != FALSE) << p.x << "," << p.y;
    Rect bounds;
    region.GetBounds(&bounds, nullptr);
    // The bounds run from the frame's left edge at 0 to the third part's right edge at 110; the
    // strip adds nothing to them.
    EXPECT_EQ(bounds.Width, 110);
}

TEST_F(RegionTest, NestedUnionsAnswerAsTheirMergedOutline)
{
    // As a map unites its nodes: each node's area with its children's, and so on up.
    Region child(Rect(10, 10, 40, 20));
    child.Union(Rect(30, 25, 40, 20)); // overlapping
    GraphicsPath line;
    line.AddLine(0, 60, 90, 95);
    Pen pen(Color(255, 0, 0, 0), 4);
    // A region needs an area, which an open line does not have until it is widened.
    line.Widen(&pen);
    Region widened(&line);
    child.Union(&widened);
    Region other(Rect(200, 0, 20, 20)); // apart
    GraphicsPath ellipse;
    ellipse.AddEllipse(190, 10, 30, 30);
    other.Union(&ellipse);
    Region parent(Rect(60, 40, 100, 10));
    parent.Union(&child);
    parent.Union(&other);
    parent.Union(&parent); // with itself
    // Later changes of a part leave what was united from it alone.
    child.Union(Rect(400, 400, 10, 10));
    // Takes away all of other, so a union that kept a reference to it instead of its area would
    // lose the square at 200.
    other.Exclude(Rect(0, 0, 1000, 1000));

    std::unique_ptr<Region> merged(parent.Clone());
    merged->Translate(0, 0); // merges the outline
    EXPECT_TRUE(parent.Equals(merged.get(), nullptr));
    Rect bounds;
    Rect mergedBounds;
    parent.GetBounds(&bounds, nullptr);
    merged->GetBounds(&mergedBounds, nullptr);
    EXPECT_TRUE(bounds.Equals(mergedBounds))
        << bounds.X << "," << bounds.Y << " " << bounds.Width << "x" << bounds.Height;
    // Both the square, 200 + 20, and the ellipse, 190 + 30, end at 220, and nothing reaches
    // further right.
    EXPECT_EQ(220, bounds.GetRight());
    // This point belongs to the rectangle added to child after the union, so parent must not have
    // it.
    EXPECT_FALSE(parent.IsVisible(405, 405));
    // The grid starts outside the area and runs past its lower edge, so points beyond the outline
    // are compared as well as those within. Small rectangles are asked too, since they can cross
    // an edge that a point misses.
    for (int y = -5; y < 110; y += 3) {
        for (int x = -5; x < 230; x += 3) {
            EXPECT_EQ(merged->IsVisible(x, y), parent.IsVisible(x, y)) << x << "," << y;
            EXPECT_EQ(merged->IsVisible(Rect(x, y, 2, 2)), parent.IsVisible(Rect(x, y, 2, 2)))
                << x << "," << y;
        }
    }
    EXPECT_FALSE(parent.IsEmpty(nullptr));
    // This rectangle lies to the right of and below the whole area, so the parts must all vanish
    // together.
    parent.Intersect(Rect(300, 300, 5, 5));
    EXPECT_TRUE(parent.IsEmpty(nullptr));
}

TEST_F(RegionTest, GdiHandleHasTheSameArea)
{
    Region region(Rect(10, 10, 30, 20));
    region.Union(Rect(60, 10, 10, 10));
    // The handle belongs to the caller. The region built back from it below does not take it over,
    // so it still has to be deleted at the end.
    HRGN hrgn = region.GetHRGN(nullptr);
    ASSERT_NE(nullptr, hrgn);
    EXPECT_TRUE(PtInRegion(hrgn, 15, 15));
    EXPECT_TRUE(PtInRegion(hrgn, 65, 15));
    // x = 50 falls between the parts, which end at 40 and start again at 60; a handle made from
    // the bounds alone would contain it.
    EXPECT_FALSE(PtInRegion(hrgn, 50, 15));
    Region back(hrgn);
    EXPECT_TRUE(back.Equals(&region, nullptr));
    DeleteObject(hrgn);
}

TEST_F(RegionTest, TranslatedAndCloned)
{
    Region region(RectF(0, 0, 10, 10));
    // The clone is a separate object owned by the caller. It stays at 0 to 10 when the original
    // moves to 100 to 110.
    Region* copy = region.Clone();
    region.Translate(100, 0);
    EXPECT_TRUE(region.IsVisible(105, 5));
    EXPECT_FALSE(region.IsVisible(5, 5));
    EXPECT_TRUE(copy->IsVisible(5, 5));
    delete copy;
}

// Empty, infinite and rectangular regions are held without a native region until needed: each
// sequence of steps must leave the region as the same steps leave a native one.
TEST_F(RegionTest, HeldRegionsAnswerAsNativeOnes)
{
    // The steps a case is made of. Each is done twice below, on a Region and on a flat API handle,
    // and the two must agree afterwards.
    enum Op {
        Empty,
        Infinite,
        UniteRect,
        UniteInner,
        UniteRectRegion,
        UniteEmptyRegion,
        UniteSelf,
        Cut,
        Clip
    };
    const struct
    {
        const char* name;
        std::vector<Op> ops;
    } cases[] = {
        {"empty", {Empty}},
        {"infinite", {Infinite}},
        {"empty + rect", {Empty, UniteRect}},
        {"empty + rect region", {Empty, UniteRectRegion}},
        {"empty + empty region", {Empty, UniteEmptyRegion}},
        {"rect + rect region + self", {Empty, UniteRect, UniteRectRegion, UniteSelf}},
        {"rect, cut, re-emptied, rect region", {Empty, UniteRect, Cut, Empty, UniteRectRegion}},
        {"infinite clipped, rect region", {Infinite, Clip, UniteRectRegion}},
        {"infinite + empty region", {Infinite, UniteEmptyRegion}},
        {"empty clipped", {Empty, Clip}},
        {"rect + a rect within", {Empty, UniteRect, UniteInner}},
        {"rect + a rect around", {Empty, UniteInner, UniteRect}},
        {"rect + the same rect + empty region", {Empty, UniteRect, UniteRect, UniteEmptyRegion}},
        {"cut rect + empty region", {Empty, UniteRect, Cut, UniteEmptyRegion}},
        {"infinite + rect", {Infinite, UniteRect}},
        {"parts + a rect twice", {Empty, UniteRect, UniteRectRegion, UniteInner, UniteInner}},
        {"cut rect + a rect within", {Empty, UniteRect, Cut, UniteInner, Cut}},
    };
    const RectF rect(10, 10, 30, 20);
    const RectF other(35, 5, -20, 40); // overlapping, given with a negative width
    // Clipping rect with this leaves 10 to 25 both ways, still a single rectangle.
    const RectF clip(0, 0, 25, 25);
    // Lies wholly within rect, so excluding it leaves a hole that no single rectangle can
    // describe.
    const RectF cut(12, 12, 5, 5);
    const RectF inner(10.5f, 10.25f, 5.5f, 19.75f); // on three edges of rect, in part pixels
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Region is infinite, and so is the handle created next, so both sides start out
        // equal even before the first step.
        Region held;
        GpRegion* native = nullptr;
        ASSERT_EQ(Ok, DllExports::GdipCreateRegion(&native));
        GpRegion* nativeOther = nullptr;
        ASSERT_EQ(Ok, DllExports::GdipCreateRegionRect(&other, &nativeOther));
        GpRegion* nativeEmpty = nullptr;
        ASSERT_EQ(Ok, DllExports::GdipCreateRegion(&nativeEmpty));
        DllExports::GdipSetEmpty(nativeEmpty);
        // The same two operands once more as Region objects, so that a union of regions has
        // matching sources on both sides. They are shared by the steps of one case and must not be
        // changed by them.
        const Region heldOther(other);
        Region heldEmpty;
        heldEmpty.MakeEmpty();
        for (Op op : c.ops) {
            switch (op) {
            case Empty:
                EXPECT_EQ(Ok, held.MakeEmpty());
                DllExports::GdipSetEmpty(native);
                break;
            case Infinite:
                EXPECT_EQ(Ok, held.MakeInfinite());
                DllExports::GdipSetInfinite(native);
                break;
            case UniteRect:
                EXPECT_EQ(Ok, held.Union(rect));
                DllExports::GdipCombineRegionRect(native, &rect, CombineModeUnion);
                break;
            case UniteInner:
                // After Cut this fills the hole from x = 12 to 16 and leaves the strip from 16 to
                // 17 open, so the result is neither the cut shape nor the plain rectangle.
                EXPECT_EQ(Ok, held.Union(inner));
                DllExports::GdipCombineRegionRect(native, &inner, CombineModeUnion);
                break;
            case UniteRectRegion:
                EXPECT_EQ(Ok, held.Union(&heldOther));
                DllExports::GdipCombineRegionRegion(native, nativeOther, CombineModeUnion);
                break;
            case UniteEmptyRegion:
                EXPECT_EQ(Ok, held.Union(&heldEmpty));
                DllExports::GdipCombineRegionRegion(native, nativeEmpty, CombineModeUnion);
                break;
            case UniteSelf:
                // Source and target are the same object here, so the union must not alter the one
                // while still reading the other; the area stays as it was.
                EXPECT_EQ(Ok, held.Union(&held));
                DllExports::GdipCombineRegionRegion(native, native, CombineModeUnion);
                break;
            case Cut:
                EXPECT_EQ(Ok, held.Exclude(cut));
                DllExports::GdipCombineRegionRect(native, &cut, CombineModeExclude);
                break;
            case Clip:
                EXPECT_EQ(Ok, held.Intersect(clip));
                DllExports::GdipCombineRegionRect(native, &clip, CombineModeIntersect);
                break;
            }
        }
        // Cloned before any question is asked, so the copy receives the state the steps left
        // behind and not one that a query may have brought about.
        std::unique_ptr<Region> copy(held.Clone());
        BOOL empty = FALSE, infinite = FALSE;
        // The answers of the native handle are gathered once and serve as the expected values for
        // both the region and its clone.
        DllExports::GdipIsEmptyRegion(native, nullptr, &empty);
        DllExports::GdipIsInfiniteRegion(native, nullptr, &infinite);
        RectF bounds;
        DllExports::GdipGetRegionBounds(native, nullptr, &bounds);
        Rect pixels;
        DllExports::GdipGetRegionBoundsI(native, nullptr, &pixels);
        for (const Region* r :
             {static_cast<const Region*>(&held), static_cast<const Region*>(copy.get())}) {
            // Bounds first: they must not need the native region to answer as it does.
            RectF b;
            EXPECT_EQ(Ok, r->GetBounds(&b, nullptr));
            EXPECT_TRUE(b.Equals(bounds)) << b.X << "," << b.Y << " " << b.Width << "x" << b.Height;
            Rect p;
            EXPECT_EQ(Ok, r->GetBounds(&p, nullptr));
            EXPECT_TRUE(p.Equals(pixels)) << p.X << "," << p.Y << " " << p.Width << "x" << p.Height;
            EXPECT_EQ(empty, r->IsEmpty(nullptr));
            EXPECT_EQ(infinite, r->IsInfinite(nullptr));
            // Steps of 2.5 land exactly on the edges at 10, 25, 30 and 40, where a point belongs
            // to one side and not the other, and also on points inside and outside the area.
            for (float y = 0; y <= 50; y += 2.5f) {
                for (float x = 0; x <= 50; x += 2.5f) {
                    BOOL inside = FALSE;
                    DllExports::GdipIsVisibleRegionPoint(native, x, y, nullptr, &inside);
                    EXPECT_EQ(inside, r->IsVisible(x, y)) << x << "," << y;
                    // Half a pixel square is small enough to fit between neighbouring grid points,
                    // so it tests the space just right of and below each of them.
                    DllExports::GdipIsVisibleRegionRect(native, x, y, 0.5f, 0.5f, nullptr, &inside);
                    EXPECT_EQ(inside, r->IsVisible(RectF(x, y, 0.5f, 0.5f))) << x << "," << y;
                }
            }
        }
        // Flat handles have no destructor and are deleted by hand, unlike the Region objects
        // beside them.
        DllExports::GdipDeleteRegion(native);
        DllExports::GdipDeleteRegion(nativeOther);
        DllExports::GdipDeleteRegion(nativeEmpty);
    }
}

TEST_F(RegionTest, HeldRegionTakesTheClipOfGraphics)
{
    Bitmap bitmap(40, 40, PixelFormat32bppARGB);
    Graphics g(&bitmap);
    g.SetClip(Rect(5, 6, 10, 12));
    // Starts with an area of its own, which GetClip must replace rather than add to; had it been
    // kept, the bounds would begin at 0.
    Region clip(Rect(0, 0, 1, 1));
    ASSERT_EQ(Ok, g.GetClip(&clip));
    Rect bounds;
    clip.GetBounds(&bounds, nullptr);
    EXPECT_EQ(5, bounds.X);
    EXPECT_EQ(6, bounds.Y);
    EXPECT_EQ(10, bounds.Width);
    EXPECT_EQ(12, bounds.Height);
}

} // namespace

namespace {

// A box with rounded corners built the way shapes build it: lines that stop short of each arc,
// arcs that pick up where the line would have gone on.
TEST(PathArcTest, ArcsBetweenLinesRoundTheCornersOutward)
{
    using namespace Gdiplus;
    Bitmap bitmap(120, 60, PixelFormat32bppARGB);
    Graphics g(&bitmap);
    g.Clear(Color::White);
    const int L = 10, T = 10, R = 110, B = 50;
    GraphicsPath path;
    path.AddLine(L + 10, T, R - 20, T);
    // The arc starts at the top of its box, (100, 10), while the line before it ended at (90, 10).
    // AddArc joins the two with a straight piece, so the top edge has no gap.
    path.AddArc(R - 20, T, 20, 20, -90, 90);
    path.AddLine(R, T + 10, R, B - 20);
    // The angles run clockwise from the positive x axis: 0 is the right side of the box, (110,
    // 40), and the sweep of 90 ends at its bottom, (100, 50), where the lower edge takes over.
    path.AddArc(R - 20, B - 20, 20, 20, 0, 90);
    path.AddLine(R - 20, B, L + 10, B);
    path.AddArc(L, B - 20, 20, 20, 90, 90);
    path.AddLine(L, B - 20, L, T + 10);
    // Ends at (20, 10), the point where the first line began, so the outline is complete without
    // closing the figure.
    path.AddArc(L, T, 20, 20, 180, 90);
    SolidBrush fill(Color::Red);
    g.FillPath(&fill, &path);
    Pen line(Color::Black, 1.0f);
    g.DrawPath(&line, &path);

    struct Probe
    {
        const char* what;
        int x, y;
        ARGB expected;
    };
    // The corner probes sit one pixel inside the box, where a square corner would be red; white
    // there shows that the arcs cut it off. The probes beyond the sides catch lines that run on
    // past the arcs.
    const Probe probes[] = {
        {"inside", 60, 30, 0xFFFF0000},
        {"top-left corner", L + 1, T + 1, 0xFFFFFFFF},
        {"top-right corner", R - 1, T + 1, 0xFFFFFFFF},
        {"bottom-right corner", R - 1, B - 1, 0xFFFFFFFF},
        {"bottom-left corner", L + 1, B - 1, 0xFFFFFFFF},
        {"left side", L, 30, 0xFF000000},
        {"right side", R, 30, 0xFF000000},
        {"above the left side", L, T - 3, 0xFFFFFFFF},
        {"below the right side", R, B + 3, 0xFFFFFFFF},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(p.expected, gdiplus_test::PixelAt(bitmap, p.x, p.y)) << p.what;
}

} // namespace

// Views ask whether their box shows before drawing. With a rectangular clip the answer must be
// the painter path's own, also for boxes that only touch the clip's edges or corners.
TEST(ClipVisibilityTest, BoxesAgainstARectangularClipAnswerAsThePainterPathDoes)
{
    // This test does not use the shared fixture, so it has to start GDI+ before making any of its
    // objects.
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&token, &input, nullptr));
    {
        Gdiplus::Bitmap bitmap(200, 200, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        const Gdiplus::RectF clip(40, 50, 60, 30);
        graphics.SetClip(clip);
        QPainterPath outline;
        // The same rectangle as the clip, given to the painter path that supplies the expected
        // answers.
        outline.addRect(QRectF(clip.X, clip.Y, clip.Width, clip.Height));
        // Edges placed before, on and after each side of the clip, and degenerate sizes.
        const float xs[] = {10, 39, 39.5f, 40, 41, 70, 99, 100, 100.5f, 101, 150};
        const float ys[] = {10, 49, 50, 51, 65, 79, 80, 81, 120};
        // The zero sizes produce boxes without width, height or both, for which an intersection
        // test is easiest to get wrong.
        const float sizes[] = {0, 0.5f, 1, 10, 30, 100};
        for (float x : xs)
            for (float y : ys)
                for (float w : sizes)
                    for (float h : sizes) {
                        const BOOL visible = graphics.IsVisible(Gdiplus::RectF(x, y, w, h));
                        const QRectF box(x, y, w, h);
                        // A box has to meet the bitmap as well as the clip, since Graphics does
                        // not count anything beyond its 200x200 surface as visible.
                        const bool expected =
                            QRectF(0, 0, 200, 200).intersects(box) && outline.intersects(box);
                        EXPECT_EQ(expected, visible != FALSE)
                            << x << "," << y << " " << w << "x" << h;
                    }
    }
    // The block above has destroyed the bitmap and the Graphics by now; neither may outlive the
    // shutdown.
    Gdiplus::GdiplusShutdown(token);
}
