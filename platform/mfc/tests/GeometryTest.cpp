/*
 * Checks integer geometry: the Windows functions on RECT, the rounding of MulDiv, and the
 * operators and accessors of CPoint, CSize and CRect. The rectangle functions and MulDiv are
 * mainly driven by tables whose rows give inputs, return value and result, while the classes are
 * checked by direct steps in which one result often feeds the next. Throughout, a rectangle
 * includes its left and top edges but not its right and bottom ones, and is empty when either
 * extent is zero or negative. The tests share no state and need no window or device context.
 */
#include <afxgeom.h>

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

// GoogleTest finds this overload through the namespace of its argument type. RECT is global, so
// the function must stay outside the unnamed namespace; otherwise failures would print raw bytes.
void PrintTo(const RECT& r, std::ostream* os)
{
    *os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

TEST(RectFunctions, EmptinessAndHitTestingExcludeRightAndBottom)
{
    const RECT r = {10, 20, 30, 40};
    // For a rectangle ending at 30, 40 the last point inside is (29, 39); a point on x = 30 or y =
    // 40 is already outside.
    const struct
    {
        POINT pt;
        BOOL inside;
    } cases[] = {{{10, 20}, TRUE},  {{29, 39}, TRUE}, {{30, 20}, FALSE},
                 {{10, 40}, FALSE}, {{9, 25}, FALSE}, {{15, 19}, FALSE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pt.x << "," << c.pt.y);
        EXPECT_EQ(PtInRect(&r, c.pt), c.inside);
    }

    // The last entry has its right edge left of its left edge; such an inverted rectangle counts
    // as empty, like one of zero width.
    const RECT empties[] = {{0, 0, 0, 0}, {5, 5, 5, 10}, {5, 5, 10, 5}, {10, 10, 5, 20}};
    for (const RECT& e : empties)
        EXPECT_TRUE(IsRectEmpty(&e));
    EXPECT_FALSE(IsRectEmpty(&r));
    // A null rectangle is answered, not dereferenced: it is empty and contains no point.
    EXPECT_TRUE(IsRectEmpty(nullptr));
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

// One table row for a function that combines two rectangles: result is the expected return value
// and expected the rectangle written. For SubtractRect the order matters, as b is cut out of a.
struct BinaryCase
{
    const char* name;
    RECT a;
    RECT b;
    BOOL result;
    RECT expected;
};

TEST(RectFunctions, IntersectRectEmptiesTheResultWhenNothingOverlaps)
{
    // The overlap takes the larger left and top and the smaller right and bottom. For touching
    // edges that gives left 10 and right 10, which has no width, so the answer is FALSE with an
    // all-zero rectangle.
    const BinaryCase cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {5, 5, 10, 10}},
        {"contained", {0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}},
        {"touching edges", {0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},
        {"apart", {0, 0, 10, 10}, {20, 20, 30, 30}, FALSE, {0, 0, 0, 0}},
        {"empty source", {0, 0, 10, 10}, {2, 2, 2, 8}, FALSE, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 99s match no expected result, so a function that fails without writing its output is
        // caught.
        RECT dst = {99, 99, 99, 99};
        EXPECT_EQ(IntersectRect(&dst, &c.a, &c.b), c.result);
        EXPECT_TRUE(EqualRect(&dst, &c.expected)) << testing::PrintToString(dst);
    }
}

TEST(RectFunctions, UnionRectIgnoresEmptyRectangles)
{
    // The union is the bounding box, gaps included. An empty source must not stretch it: counting
    // the first one in "first empty" would pull the left edge to -50. The inverted {100, 100, 0,
    // 0} is ignored in the same way.
    const BinaryCase cases[] = {
        {"both", {0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {0, 0, 20, 20}},
        {"apart", {0, 0, 1, 1}, {8, 9, 10, 10}, TRUE, {0, 0, 10, 10}},
        {"first empty", {-50, -50, -50, 0}, {5, 5, 20, 20}, TRUE, {5, 5, 20, 20}},
        {"second empty", {1, 2, 3, 4}, {100, 100, 0, 0}, TRUE, {1, 2, 3, 4}},
        {"both empty", {1, 1, 1, 1}, {3, 3, 2, 2}, FALSE, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RECT dst = {99, 99, 99, 99};
        EXPECT_EQ(UnionRect(&dst, &c.a, &c.b), c.result);
        EXPECT_TRUE(EqualRect(&dst, &c.expected)) << testing::PrintToString(dst);
    }
}

TEST(RectFunctions, SubtractRectCutsOnlyWholeSides)
{
    const RECT src = {0, 0, 10, 10};
    // The result must be one rectangle, so a cut counts only if it spans a full side and reaches
    // an edge: the top band covers x 0 to 10 and moves the top to 3. A hole, a corner or a middle
    // band would leave other shapes, so the source comes back whole, still with TRUE. FALSE means
    // nothing is left.
    const BinaryCase cases[] = {
        {"top band", src, {-5, -5, 15, 3}, TRUE, {0, 3, 10, 10}},
        {"bottom band", src, {0, 7, 10, 12}, TRUE, {0, 0, 10, 7}},
        {"left band", src, {-1, 0, 4, 10}, TRUE, {4, 0, 10, 10}},
        {"right band", src, {6, -1, 11, 11}, TRUE, {0, 0, 6, 10}},
        {"middle hole", src, {2, 2, 8, 8}, TRUE, {0, 0, 10, 10}},
        {"corner", src, {5, 5, 15, 15}, TRUE, {0, 0, 10, 10}},
        {"middle band across", src, {0, 4, 10, 6}, TRUE, {0, 0, 10, 10}},
        {"apart", src, {20, 20, 30, 30}, TRUE, {0, 0, 10, 10}},
        {"covered", src, {-1, -1, 11, 11}, FALSE, {0, 0, 0, 0}},
        {"exactly", src, src, FALSE, {0, 0, 0, 0}},
        {"empty source", {3, 3, 3, 9}, src, FALSE, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RECT dst = {99, 99, 99, 99};
        EXPECT_EQ(SubtractRect(&dst, &c.a, &c.b), c.result);
        EXPECT_TRUE(EqualRect(&dst, &c.expected)) << testing::PrintToString(dst);
    }
}

TEST(RectFunctions, ResultMayAliasASource)
{
    RECT r = {0, 0, 10, 10};
    const RECT other = {5, 5, 20, 20};
    // The destination is also the first source, so its old values must still count in the result.
    EXPECT_TRUE(IntersectRect(&r, &r, &other));
    const RECT expected = {5, 5, 10, 10};
    EXPECT_TRUE(EqualRect(&r, &expected));
}

// The product is formed in 64 bits and halves round by magnitude, so 7.5 gives 8 and -2.5 gives
// -3, whichever operand carries the sign. A zero divisor or a result outside int gives -1, which a
// caller cannot tell from a true -1. INT_MIN * -1 fails because 2147483648 is one above INT_MAX.
TEST(MulDiv, RoundsHalfAwayFromZeroAndReportsFailureAsMinusOne)
{
    const struct
    {
        int number, numerator, denominator, expected;
    } cases[] = {
        {10, 3, 4, 8},                        // 7.5
        {10, 1, 4, 3},                        // 2.5
        {9, 1, 4, 2},                         // 2.25
        {-10, 1, 4, -3},                      // -2.5
        {10, -1, 4, -3},                      // -2.5
        {10, 1, -4, -3},                      // -2.5
        {-10, -1, -4, -3},                    // -2.5
        {-10, -1, 4, 3},                      // 2.5
        {1, 1, 3, 0},                         // 0.33
        {2, 1, 3, 1},                         // 0.67
        {96, 120, 72, 160},                   // dpi scaling
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, // the 64-bit product does not overflow
        {INT_MAX, 2, 1, -1},                  // result too large
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, -1, 1, -1}, // result too large
        {5, 7, 0, -1},        // no divisor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << "*" << c.numerator << "/" << c.denominator);
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
    }
}

TEST(CPoint, ArithmeticAndPackedCoordinates)
{
    CPoint pt(3, 4);
    pt += CSize(1, 1);
    EXPECT_EQ(pt, CPoint(4, 5));
    pt -= CPoint(4, 5);
    EXPECT_EQ(pt, CPoint(0, 0));
    // Subtracting two points gives a size, whereas adding a rectangle to a point gives that
    // rectangle moved by the point.
    EXPECT_EQ(CPoint(10, 10) - CPoint(3, 4), CSize(7, 6));
    EXPECT_EQ(CPoint(1, 2) + CSize(3, 4), CPoint(4, 6));
    EXPECT_EQ(-CPoint(1, -2), CPoint(-1, 2));
    EXPECT_EQ(CPoint(1, 1) + CRect(0, 0, 5, 5), CRect(1, 1, 6, 6));

    // Mouse messages pack signed 16-bit coordinates.
    const CPoint packed(static_cast<LPARAM>(MAKELPARAM(-5, 300)));
    // The low word holds -5 as 0xFFFB, so it must be sign-extended; read as unsigned it would be
    // 65531.
    EXPECT_EQ(packed.x, -5);
    EXPECT_EQ(packed.y, 300);
    // A size unpacks the same way, with cx from the low word and cy from the high word.
    const CSize size(static_cast<DWORD>(MAKELONG(-2, 7)));
    EXPECT_EQ(size, CSize(-2, 7));
}

TEST(CRect, AccessorsAndCornerViews)
{
    CRect rc(10, 20, 50, 80);
    EXPECT_EQ(rc.Width(), 40);
    EXPECT_EQ(rc.Height(), 60);
    EXPECT_EQ(rc.Size(), CSize(40, 60));
    EXPECT_EQ(rc.CenterPoint(), CPoint(30, 50));
    // TopLeft and BottomRight return references into rc, so changing them changes the rectangle:
    // the far corner goes from (50, 80) to (51, 81).
    rc.TopLeft() = CPoint(0, 0);
    rc.BottomRight().Offset(1, 1);
    EXPECT_EQ(rc, CRect(0, 0, 51, 81));

    // Null means all four coordinates are zero, while empty only means no area, so {1, 1, 1, 1} is
    // empty but not null.
    EXPECT_TRUE(CRect().IsRectNull());
    EXPECT_FALSE(CRect(1, 1, 1, 1).IsRectNull());
    EXPECT_TRUE(CRect(1, 1, 1, 1).IsRectEmpty());
    // The type of the second argument decides its meaning: a size is added to the first point, a
    // point is used as the far corner.
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
    EXPECT_EQ(CRect(CPoint(1, 2), CPoint(3, 4)), CRect(1, 2, 3, 4));

    // The conversion yields the address of rc itself, not of a copy, so the pointer lasts only as
    // long as rc.
    LPCRECT asPointer = rc;
    EXPECT_EQ(asPointer, static_cast<const RECT*>(&rc));
}

TEST(CRect, InflateDeflateOffsetAndMove)
{
    CRect rc(10, 10, 20, 20);
    // Both opposite sides move, so the width grows by 2 and the height by 4.
    rc.InflateRect(1, 2);
    EXPECT_EQ(rc, CRect(9, 8, 21, 22));
    rc.DeflateRect(CSize(1, 2));
    EXPECT_EQ(rc, CRect(10, 10, 20, 20));
    rc.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(rc, CRect(9, 8, 23, 24));
    // Here the RECT carries four separate margins, not a position: left 1, top 2, right 3, bottom
    // 4.
    const RECT margins = {1, 2, 3, 4};
    rc.DeflateRect(&margins);
    EXPECT_EQ(rc, CRect(10, 10, 20, 20));
    // With a RECT pointer += and -= grow and shrink by margins, whereas + and - with a point or
    // size, used further down, shift the rectangle.
    rc += &margins;
    EXPECT_EQ(rc, CRect(9, 8, 23, 24));
    rc -= &margins;
    rc.OffsetRect(CPoint(5, -5));
    EXPECT_EQ(rc, CRect(15, 5, 25, 15));
    // The move functions keep the 10 by 10 size and shift the opposite edges along.
    rc.MoveToXY(0, 100);
    EXPECT_EQ(rc, CRect(0, 100, 10, 110));
    rc.MoveToX(-3);
    EXPECT_EQ(rc, CRect(-3, 100, 7, 110));
    EXPECT_EQ(rc + CPoint(3, 0), CRect(0, 100, 10, 110));
    EXPECT_EQ(rc - CSize(0, 100), CRect(-3, 0, 7, 10));

    CRect flipped(10, 20, 0, 5);
    // NormalizeRect swaps only sides in the wrong order; SwapLeftRight swaps regardless and so
    // inverts the rectangle again.
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, CRect(0, 5, 10, 20));
    flipped.SwapLeftRight();
    EXPECT_EQ(flipped, CRect(10, 5, 0, 20));

    // Each edge is scaled by itself with the rounding of MulDiv: 41 * 3 / 2 = 61.5 becomes 62.
    EXPECT_EQ(CRect(10, 20, 30, 41).MulDiv(3, 2), CRect(15, 30, 45, 62));
}

TEST(CRect, SetOperatorsFollowWindowsRules)
{
    const CRect a(0, 0, 10, 10);
    const CRect b(5, 5, 15, 15);
    EXPECT_EQ(a & b, CRect(5, 5, 10, 10));
    EXPECT_EQ(a | b, CRect(0, 0, 15, 15));
    // Rectangles that merely touch share no area, and the zero-width operand on the next line adds
    // nothing to the union.
    EXPECT_EQ(a & CRect(10, 10, 20, 20), CRect());
    EXPECT_EQ(a | CRect(50, 50, 50, 60), a);

    CRect c = a;
    c &= b;
    EXPECT_EQ(c, CRect(5, 5, 10, 10));
    c |= CRect(0, 0, 1, 1);
    EXPECT_EQ(c, CRect(0, 0, 10, 10));

    CRect d;
    EXPECT_TRUE(d.SubtractRect(a, CRect(0, 0, 10, 4)));
    EXPECT_EQ(d, CRect(0, 4, 10, 10));
    // A failed intersection still overwrites d, so the earlier result does not survive.
    EXPECT_FALSE(d.IntersectRect(a, CRect(20, 0, 30, 10)));
    EXPECT_TRUE(d.IsRectNull());
    EXPECT_NE(a, b);
}

} // namespace
