// Turning points and rectangles: rounding toward zero, the bounds' sentinels and the decimal
// constants of the vector's direction.

#include <Px8ImpExp/Geometry.h>
#include <Px8ImpExp/Matrix4.h>
#include <Px8ImpExp/Vector2D.h>
#include <Px8ImpExp/Vector3D.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kQuarterTurn = 1.5707963267948966;

// Compares side by side without normalising, so an inverted rectangle matches only one inverted in
// the same way.
bool GeometrySameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Half a unit is added and the sum cut toward zero, so negative results move up: -3 gives -2.5 and
// then -2, even at angle 0. For {20, 10} about {10, 10}, the offset (10, 0) turns to (0, 10) and
// the point lands on (10, 20).
TEST(GeometryTest, RotatePointsRoundsTowardZero)
{
    struct Case
    {
        POINT in;
        double angle;
        POINT center;
        POINT out;
    };
    const Case cases[] = {
        {{10, 0}, kQuarterTurn, {0, 0}, {0, 10}},
        {{0, 10}, kQuarterTurn, {0, 0}, {-9, 0}}, // -10 + 0.5 truncates to -9
        {{-3, 4}, 0.0, {0, 0}, {-2, 4}},
        {{20, 10}, kQuarterTurn, {10, 10}, {10, 20}},
        {{3, 3}, M_PI, {0, 0}, {-2, -2}},
    };
    for (const Case& c : cases) {
        POINT point = c.in;
        RotatePoints(&point, 1, c.angle, c.center);
        EXPECT_EQ(point.x, c.out.x) << c.in.x << "," << c.in.y << " by " << c.angle;
        EXPECT_EQ(point.y, c.out.y) << c.in.x << "," << c.in.y << " by " << c.angle;
    }
    POINT untouched = {-3, 4};
    // With a count of 0 the point must not be touched; one processed at angle 0 would have become
    // -2.
    RotatePoints(&untouched, 0, 0.0, {0, 0});
    EXPECT_EQ(untouched.x, -3);
}

// Works on doubles in place with no half added, so (0, 10) gives -10 here where RotatePoints gives
// -9. The tolerance absorbs the cosine of a quarter turn, which is not exactly 0.
TEST(GeometryTest, RotatePointKeepsFractions)
{
    double x = 0.0;
    double y = 10.0;
    RotatePoint(x, y, kQuarterTurn, 0.0, 0.0);
    EXPECT_NEAR(x, -10.0, 1e-9);
    EXPECT_NEAR(y, 0.0, 1e-9);
}

TEST(GeometryTest, RotateScalePointMovesAwayFromTheCentre)
{
    // The distance of 10 from the centre doubles to 20, which gives 10 + 20 = 30.
    EXPECT_EQ(RotateScalePoint({20, 10}, {10, 10}, 0.0, 2.0).x, 30);
    // The offset (10, 0) becomes (20, 0) when scaled and (0, 20) when turned, so the point is (10,
    // 30).
    const POINT turned = RotateScalePoint({20, 10}, {10, 10}, kQuarterTurn, 2.0);
    EXPECT_EQ(turned.x, 10);
    EXPECT_EQ(turned.y, 30);
    const QUAD quad = RotateRectCorners({0, 0, 10, 10}, {0, 0}, 0.0, 0.5);
    EXPECT_TRUE(GeometrySameRect(GetQuadBounds(quad), {0, 0, 5, 5}));
}

TEST(GeometryTest, QuadsKeepTheirCornerOrder)
{
    const QUAD quad = RotateRect({0, 0, 100, 50}, 0.0, {50, 25});
    // Top left, top right, bottom right, bottom left.
    const POINT expected[4] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.pt[i].x, expected[i].x) << i;
        EXPECT_EQ(quad.pt[i].y, expected[i].y) << i;
    }
    EXPECT_TRUE(GeometrySameRect(GetQuadBounds(quad), {0, 0, 100, 50}));
}

TEST(GeometryTest, RotatedRectBounds)
{
    // Angle 0 answers the rectangle as given, even inverted.
    EXPECT_TRUE(
        GeometrySameRect(GetRotatedRectBounds({50, 40}, {10, 5}, 0.0, {0, 0}), {50, 40, 10, 5}));
    // About the centre (50, 25) the half sizes 50 and 25 change places: x runs from 25 to 75 and y
    // from -25 to 75, before the half is added.
    EXPECT_TRUE(GeometrySameRect(GetRotatedRectBounds({0, 0}, {100, 50}, kQuarterTurn, {50, 25}),
                                 {25, -24, 75, 75})); // -24.5 truncates toward zero
    // The sentinels bound a rectangle turned far beyond them.
    EXPECT_TRUE(GeometrySameRect(GetRotatedRectBounds({9000, 9000}, {9100, 9100}, M_PI, {0, 0}),
                                 {-9099, -9099, -8888, -8888}));
}

TEST(GeometryTest, TransformRectCorners)
{
    // With no turn and a scale of 1 the centre must not matter, so it differs from the one given
    // to RotateRect.
    const QUAD same = TransformRectCorners({10, 20, 110, 70}, {60, 45}, 0.0, 0.0, 0.0, 1.0);
    const QUAD plain = RotateRect({10, 20, 110, 70}, 0.0, {0, 0});
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(same.pt[i].x, plain.pt[i].x) << i;
        EXPECT_EQ(same.pt[i].y, plain.pt[i].y) << i;
    }
    // Tilted half way about y, the page's width shrinks to cos(60 degrees) about the centre.
    const QUAD tilted = TransformRectCorners({0, 0, 100, 50}, {50, 25}, 0.0, M_PI / 3, 0.0, 1.0);
    // Half the width is 50 and shrinks to 25, so the sides move to 50 - 25 and 50 + 25.
    EXPECT_EQ(tilted.pt[0].x, 25);
    EXPECT_EQ(tilted.pt[1].x, 74); // 74.99999 in single precision, truncated
    EXPECT_EQ(tilted.pt[2].y, 50);
    // Scaled by 2 about the centre.
    const QUAD grown = TransformRectCorners({0, 0, 100, 50}, {50, 25}, 0.0, 0.0, 0.0, 2.0);
    // The half sizes 50 and 25 double to 100 and 50 around (50, 25).
    EXPECT_TRUE(GeometrySameRect(GetQuadBounds(grown), {-50, -25, 150, 75}));
}

TEST(GeometryTest, VectorAngleUsesTheDecimalConstants)
{
    struct Case
    {
        double x;
        double y;
        double angle;
    };
    const Case cases[] = {
        {1, 0, 0.0},
        {-1, 0, 3.14159265},
        {0, -1, -1.570796325},
        {0, 1, 1.570796325},
        {0, 0, 1.570796325},
        {1, -1, 5.497787136602552},
        {1, 1, std::atan(1.0)},
    };
    // The constants differ from the true values in about the ninth decimal, which this comparison
    // would notice. For (1, -1) the result is atan(-1) plus twice 3.14159265, while (0, -1) stays
    // negative and the zero vector answers like (0, 1).
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CVector2D(c.x, c.y).Angle(), c.angle) << c.x << "," << c.y;
}

TEST(GeometryTest, VectorLengthOperations)
{
    CVector2D zero;
    // A zero vector has no direction: Normalize returns 0 and SetLength leaves it alone instead of
    // dividing by its length.
    EXPECT_EQ(zero.Normalize(), 0);
    zero.SetLength(5.0);
    EXPECT_TRUE(zero == CVector2D(0, 0));
    CVector2D v(3, 4);
    EXPECT_DOUBLE_EQ(v.Length(), 5.0);
    // Scales (3, 4) by 10 / 5, giving (6, 8).
    v.SetLength(10.0);
    EXPECT_DOUBLE_EQ(v.x, 6.0);
    EXPECT_EQ(v.Normalize(), 1);
    EXPECT_DOUBLE_EQ(v.Length(), 1.0);
    // Cut toward zero with no half added; with it, 2.7 would have given 3.
    const POINT p = CVector2D(-2.7, 2.7).ToPoint();
    EXPECT_EQ(p.x, -2);
    EXPECT_EQ(p.y, 2);
    EXPECT_DOUBLE_EQ(CVector2D(1, 2).Dot(CVector2D(3, 4)), 11.0);
    // Gives 1 when the third point lies on the positive side of the line, and 0 when the three are
    // in line.
    EXPECT_EQ(CVector2D::Orientation({0, 0}, {1, 0}, {1, 1}), 1);
    EXPECT_EQ(CVector2D::Orientation({0, 0}, {1, 0}, {2, 0}), 0);
}

TEST(GeometryTest, TransformUsesTheRowConvention)
{
    CMatrix4 m;
    m.Rotate(0.0f, 0.0f, static_cast<float>(kQuarterTurn));
    CVector3D v(1, 0, 0);
    v.Transform(m);
    // Row vector times Rz: (1, 0, 0) goes to (cos, sin, 0).
    EXPECT_NEAR(v.x, 0.0, 1e-6);
    EXPECT_NEAR(v.y, 1.0, 1e-6);
    CMatrix4 t;
    t.SetTranslation(5, 6, 7);
    CVector3D w(1, 2, 3);
    w.Transform(t); // the translation row is not used
    EXPECT_TRUE(w == CVector3D(1, 2, 3));
    EXPECT_TRUE(CVector3D(1, 0, 0).Cross(CVector3D(0, 1, 0)) == CVector3D(0, 0, 1));
}

} // namespace
