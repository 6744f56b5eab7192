#include <NdBase/GDIRect.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

struct SizeCase
{
    CGDIRect rect;
    int nWidth;
    int nHeight;
    int nCenterX;
    int nCenterY;
};

TEST(GDIRect, SizesAndCentreTruncateTowardZero)
{
    // top, bottom, left, right
    const SizeCase cases[] = {
        {{0, 10, 0, 10}, 10, 10, 5, 5},
        {{0.5f, 10.9f, 0.2f, 7.9f}, 7, 10, 4, 5},
        {{-10.5f, -0.2f, -7.9f, -0.1f}, 7, 10, -4, -5},
        {{0, 0, 0, 0}, 0, 0, 0, 0},
        {{1, 4, 1, 4}, 3, 3, 2, 2},
        {{10, 5, 10, 5}, -5, -5, 7, 7},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << " to "
                                        << c.rect.right << "," << c.rect.bottom);
        EXPECT_EQ(c.rect.GetWidth(), c.nWidth);
        EXPECT_EQ(c.rect.GetHeight(), c.nHeight);
        EXPECT_EQ(c.rect.GetCenter().X, c.nCenterX);
        EXPECT_EQ(c.rect.GetCenter().Y, c.nCenterY);
    }
}

TEST(GDIRect, IntegerRectangleTruncatesTheCornerAndTheSize)
{
    const CGDIRect rect(2.7f, 12.2f, -3.6f, 5.5f);
    const Gdiplus::Rect integer = rect.GetRect();
    EXPECT_EQ(integer.X, -3);
    EXPECT_EQ(integer.Y, 2);
    EXPECT_EQ(integer.Width, 9);
    EXPECT_EQ(integer.Height, 9);
    EXPECT_EQ(rect.GetBottomRight().X, 5);
    EXPECT_EQ(rect.GetBottomRight().Y, 12);
}

TEST(GDIRect, EqualityWithAnIntegerRectangleNeedsExactEdges)
{
    EXPECT_TRUE(CGDIRect(2, 12, 3, 8) == Gdiplus::Rect(3, 2, 5, 10));
    // A fraction truncates to the same integer rectangle but is not equal to it.
    EXPECT_FALSE(CGDIRect(2, 12.5f, 3, 8) == Gdiplus::Rect(3, 2, 5, 10));
    EXPECT_TRUE(CGDIRect(Gdiplus::Rect(3, 2, 5, 10)) == Gdiplus::Rect(3, 2, 5, 10));
}

TEST(GDIRect, MovingTheCentreKeepsTheIntegerSize)
{
    const struct
    {
        CGDIRect rect;
        Gdiplus::Point center;
        CGDIRect expected;
    } cases[] = {
        {{0, 10, 0, 10}, {20, 30}, {25, 35, 15, 25}},
        {{0, 7, 0, 7}, {10, 10}, {7, 14, 7, 14}},           // odd sizes: the left half is smaller
        {{0.5f, 7.9f, 0.5f, 7.9f}, {0, 0}, {-3, 4, -3, 4}}, // fractions of the size are lost
    };
    for (const auto& c : cases) {
        CGDIRect rect = c.rect;
        rect.SetCenter(c.center);
        EXPECT_EQ(rect, c.expected)
            << rect.left << "," << rect.top << " to " << rect.right << "," << rect.bottom;
    }
}

TEST(GDIRect, AMoveByItsCentreShiftsTheEdgesByTheOffsetOnEitherSideOfZero)
{
    // The layouts move nodes by their centres; a move that lands one unit off makes every
    // layout after it move the node again. (A move across zero cannot be exact for an odd size:
    // the centre truncates toward zero on both sides.)
    const struct
    {
        Gdiplus::Rect rect;
        Gdiplus::Point offset;
    } cases[] = {
        {{10, 20, 30, 25}, {5, -7}},     // even width, odd height
        {{-100, -101, 31, 25}, {0, -1}}, // odd sizes below zero
        {{-100, -101, 31, 25}, {0, 0}},  // staying put moves nothing
        {{-7, -9, 1, 3}, {-3, -3}},
    };
    for (const auto& c : cases) {
        CGDIRect rect(c.rect);
        const Gdiplus::Point centre = rect.GetCenter();
        rect.SetCenter(Gdiplus::Point(centre.X + c.offset.X, centre.Y + c.offset.Y));
        const Gdiplus::Rect moved(c.rect.X + c.offset.X, c.rect.Y + c.offset.Y, c.rect.Width,
                                  c.rect.Height);
        EXPECT_EQ(rect, moved) << c.rect.X << "," << c.rect.Y << " by " << c.offset.X << ","
                               << c.offset.Y << ": " << rect.left << "," << rect.top;
    }
}

// A damaged map can store edges near the ends of the int range; sizes, corners and centres of
// such a rectangle stay at those ends instead of overflowing.
TEST(GDIRect, HugeEdgesGiveClampedIntegers)
{
    constexpr float kEdge = 2147483648.0f; // 2^31, one past INT_MAX
    const struct
    {
        CGDIRect rect; // top, bottom, left, right
        Gdiplus::Rect expected;
        Gdiplus::Point center;
        Gdiplus::Point bottomRight;
    } cases[] = {
        {{-kEdge, kEdge, -kEdge, kEdge},
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         {0, 0},
         {INT_MAX, INT_MAX}},
        {{0, 3e30f, 0, 3e30f}, {0, 0, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}},
        {{kEdge, -kEdge, kEdge, -kEdge},
         {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
         {0, 0},
         {INT_MIN, INT_MIN}},
        // The float width is infinite.
        {{-3e38f, 3e38f, -3e38f, 3e38f},
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         {INT_MAX, INT_MAX},
         {INT_MAX, INT_MAX}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << " to " << c.rect.right);
        const Gdiplus::Rect rect = c.rect.GetRect();
        EXPECT_EQ(rect.X, c.expected.X);
        EXPECT_EQ(rect.Y, c.expected.Y);
        EXPECT_EQ(rect.Width, c.expected.Width);
        EXPECT_EQ(rect.Height, c.expected.Height);
        EXPECT_EQ(c.rect.GetCenter().X, c.center.X);
        EXPECT_EQ(c.rect.GetCenter().Y, c.center.Y);
        EXPECT_EQ(c.rect.GetBottomRight().X, c.bottomRight.X);
        EXPECT_EQ(c.rect.GetBottomRight().Y, c.bottomRight.Y);
    }
}

TEST(GDIRect, EdgesFromIntegersAtTheEndsOfTheRangeDoNotWrap)
{
    CGDIRect moved(0, 10, 0, 10);
    moved.SetCenter(Gdiplus::Point(INT_MIN, INT_MIN));
    EXPECT_EQ(moved.left, -2147483648.0f - 5.0f);
    EXPECT_EQ(moved.top, -2147483648.0f - 5.0f);
    const CGDIRect huge(Gdiplus::Rect(INT_MAX, INT_MAX, INT_MAX, INT_MAX));
    EXPECT_EQ(huge.right, 2.0f * 2147483648.0f);
    EXPECT_TRUE(huge == Gdiplus::Rect(INT_MAX, INT_MAX, INT_MAX, INT_MAX));
}

} // namespace
