#include <Tools/Vector.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace {

TEST(VectorTest, PiIsOneUnitBelowTheNearestFloat)
{
    EXPECT_EQ(std::bit_cast<uint32_t>(CVector::GetPI()), 0x40490FDAu);
}

TEST(VectorTest, LengthAndUnitVector)
{
    CVector v(3, 4);
    EXPECT_FLOAT_EQ(v.GetLength(), 5);
    v.MakeUnitVector();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
}

TEST(VectorTest, UnitVectorOfZeroStaysZero)
{
    CVector v(0, 0);
    v.MakeUnitVector();
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
}

TEST(VectorTest, RotatesByWholeQuarterTurnsOnly)
{
    struct Case
    {
        float angle;
        float x, y;
    };
    const float pi = CVector::GetPI();
    const Case cases[] = {
        {pi, -1, 0},   {pi / 2, 0, 1}, {-pi / 2, 0, -1}, {-1.5707963f, 0, -1},  {1.0f, 1, 0},
        {-1.0f, 1, 0}, {-pi, -1, 0},   {2 * pi, 1, 0},   {2 * pi + 1.0f, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        CVector v(1, 0);
        v.Rotate(c.angle);
        EXPECT_FLOAT_EQ(v.x, c.x);
        EXPECT_FLOAT_EQ(v.y, c.y);
    }
}

TEST(VectorTest, HugeOrInvalidAnglesEnd)
{
    for (float angle : {1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
        CVector v(1, 2);
        v.Rotate(angle);
        EXPECT_FLOAT_EQ(v.GetLength(), CVector(1, 2).GetLength());
    }
}

TEST(VectorTest, ArithmeticWithPoints)
{
    const CVector v(2, -3);
    const CVector scaled = v * 1.5f;
    EXPECT_FLOAT_EQ(scaled.x, 3);
    EXPECT_FLOAT_EQ(scaled.y, -4.5f);
    const CVector tripled = v * 3;
    EXPECT_FLOAT_EQ(tripled.x, 6);
    EXPECT_FLOAT_EQ(tripled.y, -9);
    const Gdiplus::PointF sum = v + Gdiplus::PointF(10, 20);
    EXPECT_FLOAT_EQ(sum.X, 12);
    EXPECT_FLOAT_EQ(sum.Y, 17);
    // The vector minus the point, not the other way round.
    const Gdiplus::PointF difference = v - Gdiplus::PointF(10, 20);
    EXPECT_FLOAT_EQ(difference.X, -8);
    EXPECT_FLOAT_EQ(difference.Y, -23);
    const CVector fromPoint(Gdiplus::Point(7, -1));
    EXPECT_FLOAT_EQ(fromPoint.x, 7);
    EXPECT_FLOAT_EQ(fromPoint.y, -1);
}

} // namespace
