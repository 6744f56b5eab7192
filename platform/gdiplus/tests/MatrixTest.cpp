/*
 * Checks the GDI+ Matrix class against hand-computed results. A table of cases runs through one
 * parameterised test: each case applies its operation to the same starting matrix, and the six
 * resulting elements are compared within a small tolerance. Separate fixture tests cover what the
 * table cannot express: mapping points and vectors, integer rounding, error status, equality and
 * cloning.
 */
#include "GdiplusTest.h"

#include <functional>

namespace {

using namespace Gdiplus;

struct MatrixCase
{
    const char* m_name;
    std::function<void(Matrix&)> m_apply;
    // Order is m11, m12, m21, m22, dx, dy, as GetElements returns them; identity is {1, 0, 0, 1,
    // 0, 0}.
    REAL m_expected[6];
};

class MatrixTest : public gdiplus_test::GdiplusTest,
                   public ::testing::WithParamInterface<MatrixCase>
{
};

TEST_P(MatrixTest, ElementsAfterTheOperation)
{
    // Six different values make a swapped element or wrong order show up. Prepending Translate(10,
    // 20) gives dx = 10*1 + 20*3 + 5 = 75, while appending gives 5 + 10 = 15.
    Matrix m(1, 2, 3, 4, 5, 6);
    GetParam().m_apply(m);
    REAL e[6];
    ASSERT_EQ(Ok, m.GetElements(e));
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(GetParam().m_expected[i], e[i], 1e-4) << GetParam().m_name << " element " << i;
}

// A point p maps to p * M (row vector); prepending an operation applies it first.
INSTANTIATE_TEST_SUITE_P(
    Operations, MatrixTest,
    ::testing::Values(
        MatrixCase{
            "translate prepended", [](Matrix& m) { m.Translate(10, 20); }, {1, 2, 3, 4, 75, 106}},
        MatrixCase{"translate appended",
                   [](Matrix& m) { m.Translate(10, 20, MatrixOrderAppend); },
                   {1, 2, 3, 4, 15, 26}},
        MatrixCase{"scale prepended", [](Matrix& m) { m.Scale(2, 3); }, {2, 4, 9, 12, 5, 6}},
        MatrixCase{"scale appended",
                   [](Matrix& m) { m.Scale(2, 3, MatrixOrderAppend); },
                   {2, 6, 6, 12, 10, 18}},
        MatrixCase{"rotate 90 prepended", [](Matrix& m) { m.Rotate(90); }, {3, 4, -1, -2, 5, 6}},
        MatrixCase{"rotate 90 appended",
                   [](Matrix& m) { m.Rotate(90, MatrixOrderAppend); },
                   {-2, 1, -4, 3, -6, 5}},
        MatrixCase{"shear prepended", [](Matrix& m) { m.Shear(1, 0); }, {1, 2, 4, 6, 5, 6}},
        MatrixCase{"multiply appended",
                   [](Matrix& m) {
                       // Swaps x and y, so appending it exchanges the two columns: (1, 2) becomes
                       // (2, 1).
                       Matrix other(0, 1, 1, 0, 0, 0);
                       m.Multiply(&other, MatrixOrderAppend);
                   },
                   {2, 1, 4, 3, 6, 5}},
        MatrixCase{"invert",
                   [](Matrix& m) {
                       // The inverse offset is the negated offset times the inverse scale: -10 *
                       // 0.5 = -5 and -20 * 0.25 = -5.
                       m.SetElements(2, 0, 0, 4, 10, 20);
                       m.Invert();
                   },
                   {0.5f, 0, 0, 0.25f, -5, -5}},
        MatrixCase{"reset", [](Matrix& m) { m.Reset(); }, {1, 0, 0, 1, 0, 0}},
        MatrixCase{"rotate at a centre",
                   [](Matrix& m) {
                       m.Reset();
                       m.RotateAt(180, PointF(10, 10));
                   },
                   {-1, 0, 0, -1, 20, 20}}),
    [](const ::testing::TestParamInfo<MatrixCase>& info) {
        // googletest accepts only letters, digits and underscores here, and names must be unique,
        // so two cases must not differ in punctuation alone.
        std::string name = info.param.m_name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

class MatrixQueryTest : public gdiplus_test::GdiplusTest
{
};

TEST_F(MatrixQueryTest, RectangleOntoParallelogram)
{
    // Images of the top-left, top-right and bottom-left corners; the fourth follows as 300, 150.
    const PointF corners[3] = {PointF(100, 50), PointF(300, 50), PointF(100, 150)};
    Matrix m(RectF(0, 0, 10, 10), corners);
    PointF p[2] = {PointF(0, 0), PointF(10, 10)};
    ASSERT_EQ(Ok, m.TransformPoints(p, 2));
    EXPECT_FLOAT_EQ(100, p[0].X);
    EXPECT_FLOAT_EQ(50, p[0].Y);
    EXPECT_FLOAT_EQ(300, p[1].X);
    EXPECT_FLOAT_EQ(150, p[1].Y);
}

TEST_F(MatrixQueryTest, VectorsIgnoreTheTranslationAndIntegerPointsRound)
{
    Matrix m(1.5f, 0, 0, 1.5f, 100, 100);
    Point v(3, 5);
    m.TransformVectors(&v);
    EXPECT_EQ(5, v.X); // 4.5 rounds up
    EXPECT_EQ(8, v.Y); // 7.5 rounds up
    // Unlike the vector, a point takes the offset: 1 * 1.5 + 100 = 101.5, which rounds to 102.
    Point p(1, 1);
    m.TransformPoints(&p);
    EXPECT_EQ(102, p.X);
}

TEST_F(MatrixQueryTest, SingularMatrixIsNotInvertedAndStatusIsRemembered)
{
    // The determinant is 1*4 - 2*2 = 0.
    Matrix m(1, 2, 2, 4, 0, 0);
    EXPECT_FALSE(m.IsInvertible());
    EXPECT_EQ(InvalidParameter, m.Invert());
    // Reading the status resets it to Ok, so another read before this one would break the check.
    EXPECT_EQ(InvalidParameter, m.GetLastStatus());
    EXPECT_EQ(Ok, m.GetLastStatus()); // answered once
    REAL e[6];
    m.GetElements(e);
    EXPECT_FLOAT_EQ(4, e[3]); // unchanged
}

TEST_F(MatrixQueryTest, IdentityEqualityAndClone)
{
    Matrix a;
    EXPECT_TRUE(a.IsIdentity());
    a.Rotate(30);
    EXPECT_FALSE(a.IsIdentity());
    // The caller owns the clone, hence the delete below.
    Matrix* b = a.Clone();
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(a.Equals(b));
    b->Translate(1, 0);
    EXPECT_FALSE(a.Equals(b));
    delete b;
    a.Rotate(-30);
    EXPECT_TRUE(a.IsIdentity());
    EXPECT_FLOAT_EQ(0, a.OffsetX());
}

} // namespace
