#include <NdBase/GDIRect.h>

#include <gtest/gtest.h>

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

} // namespace
