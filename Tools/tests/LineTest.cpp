#include <Tools/Line.h>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using Gdiplus::Point;

TEST(LineTest, CoefficientsFromTwoPoints)
{
    struct Case
    {
        Point p1, p2;
        int a, b, c;
    };
    const Case cases[] = {
        {{0, 0}, {10, 0}, 0, -10, 0}, // horizontal
        {{4, 0}, {4, 9}, 1, 0, -4},   // vertical: normalised, not (9, 0, -36)
        {{1, 2}, {3, 6}, 4, -2, 0},   // through the origin
        {{0, 5}, {5, 0}, -5, -5, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.p1.X << "," << c.p1.Y << " " << c.p2.X << "," << c.p2.Y);
        CLine line(c.p1, c.p2);
        EXPECT_EQ(line.GetA(), c.a);
        EXPECT_EQ(line.GetB(), c.b);
        EXPECT_EQ(line.GetC(), c.c);
    }
}

TEST(LineTest, CoefficientsFromPointAndDirectionTruncateTowardZero)
{
    CLine line(Point(2, 3), 1.9, -2.7);
    EXPECT_EQ(line.GetA(), -2);
    EXPECT_EQ(line.GetB(), -1);
    EXPECT_EQ(line.GetC(), 11); // 1.9*3 + 2.7*2 = 11.1
}

TEST(LineTest, Distance)
{
    EXPECT_DOUBLE_EQ(CLine(Point(0, 0), Point(10, 0)).Distance(Point(5, 3)), 3.0);
    EXPECT_DOUBLE_EQ(CLine(Point(0, 0), Point(10, 0)).Distance(Point(5, -3)), 3.0);
    EXPECT_DOUBLE_EQ(CLine(Point(4, 0), Point(4, 9)).Distance(Point(1, 100)), 3.0);
    EXPECT_DOUBLE_EQ(CLine(Point(0, 0), Point(3, 4)).Distance(Point(4, -3)), 5.0);
}

TEST(LineTest, DistanceOfFarPointsDoesNotOverflow)
{
    CLine line(Point(0, 0), Point(INT_MAX, 0));
    EXPECT_DOUBLE_EQ(line.Distance(Point(0, 1000000)), 1000000.0);
}

TEST(LineTest, IntersectionOfTwoLines)
{
    Point point(-7, -7);
    ASSERT_TRUE(
        CLine(Point(0, 0), Point(10, 10)).Intersect(CLine(Point(0, 10), Point(10, 0)), point));
    EXPECT_EQ(point.X, 5);
    EXPECT_EQ(point.Y, 5);
}

TEST(LineTest, ParallelLinesDoNotIntersectAndKeepThePoint)
{
    Point point(-7, 9);
    EXPECT_FALSE(
        CLine(Point(0, 0), Point(10, 0)).Intersect(CLine(Point(0, 5), Point(3, 5)), point));
    EXPECT_FALSE(CLine(Point(1, 0), Point(1, 8)).Intersect(CLine(Point(6, 2), Point(6, 3)), point));
    EXPECT_EQ(point.X, -7);
    EXPECT_EQ(point.Y, 9);
}

std::vector<std::pair<int, int>> IntersectRect(CLine line, Gdiplus::Rect rect)
{
    Point points[4];
    const int count = line.Intersect(rect, points);
    std::vector<std::pair<int, int>> result;
    for (int i = 0; i < count; ++i)
        result.emplace_back(points[i].X, points[i].Y);
    return result;
}

TEST(LineTest, IntersectionWithARectangle)
{
    using Points = std::vector<std::pair<int, int>>;
    const Gdiplus::Rect rect(0, 0, 100, 50);
    // Edges in the order top, right, bottom, left.
    EXPECT_EQ(IntersectRect(CLine(Point(-20, 25), Point(200, 25)), rect),
              (Points{{100, 25}, {0, 25}}));
    EXPECT_EQ(IntersectRect(CLine(Point(0, 0), Point(100, 50)), rect),
              (Points{{0, 0}, {100, 50}, {100, 50}, {0, 0}}));
    EXPECT_EQ(IntersectRect(CLine(Point(50, -10), Point(50, 80)), rect),
              (Points{{50, 0}, {50, 50}}));
    EXPECT_EQ(IntersectRect(CLine(Point(0, 200), Point(10, 200)), rect), Points{});
}

TEST(LineTest, IntersectionWithARectangleAcceptsOnePixelAboveAndLeft)
{
    using Points = std::vector<std::pair<int, int>>;
    const Gdiplus::Rect rect(10, 10, 100, 50);
    EXPECT_EQ(IntersectRect(CLine(Point(9, 0), Point(9, 100)), rect), (Points{{9, 10}, {9, 60}}));
    EXPECT_EQ(IntersectRect(CLine(Point(8, 0), Point(8, 100)), rect), Points{});
    EXPECT_EQ(IntersectRect(CLine(Point(111, 0), Point(111, 100)), rect), Points{});
}

TEST(LineTest, IntersectionWithoutRoomForPointsFindsNothing)
{
    EXPECT_EQ(CLine(Point(0, 0), Point(100, 50)).Intersect(Gdiplus::Rect(0, 0, 100, 50), nullptr),
              0);
}

} // namespace
