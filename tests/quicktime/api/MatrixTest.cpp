// Matrix functions against values worked out by hand, in QuickTime's fixed point: elements
// [i][0] and [i][1] are 16.16, [i][2] are 2.30; a point is the row (x, y, 1) times the matrix.
#include <QuickTime/ImageCompression.h>

#include <gtest/gtest.h>

namespace {

constexpr Fixed F(double value)
{
    return Fixed(value * 65536.0);
}

MatrixRecord identity()
{
    MatrixRecord m;
    SetIdentityMatrix(&m);
    return m;
}

MatrixRecord record(Fixed a, Fixed b, Fixed c, Fixed d, Fixed tx, Fixed ty)
{
    MatrixRecord m = {{{a, b, 0}, {c, d, 0}, {tx, ty, fract1}}};
    return m;
}

FixedPoint map(const MatrixRecord& m, double x, double y)
{
    FixedPoint p = {F(x), F(y)};
    EXPECT_EQ(TransformFixedPoints(&m, &p, 1), noErr);
    return p;
}

void expectMatrix(const MatrixRecord& actual, const MatrixRecord& expected)
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(actual.matrix[r][c], expected.matrix[r][c]) << "element " << r << "," << c;
    }
}

// Turning +x towards +y by 90 degrees about (10, 20): x' = 30 - y, y' = x + 10.
TEST(Matrix, RotateNinetyDegreesAboutAPoint)
{
    MatrixRecord m = identity();
    RotateMatrix(&m, F(90), F(10), F(20));
    expectMatrix(m, record(0, fixed1, -fixed1, 0, F(30), F(10)));
    const FixedPoint p = map(m, 11, 20);
    EXPECT_EQ(p.x, F(10));
    EXPECT_EQ(p.y, F(21));
    EXPECT_EQ(GetMatrixType(&m), linearTranslateMatrixType);
}

// Skewing x by half of the distance from y = 10: x' = x + (y - 10) / 2.
TEST(Matrix, SkewAboutAPoint)
{
    MatrixRecord m = identity();
    SkewMatrix(&m, F(0.5), 0, F(0), F(10));
    expectMatrix(m, record(fixed1, 0, F(0.5), fixed1, F(-5), 0));
    const FixedPoint p = map(m, 0, 20);
    EXPECT_EQ(p.x, F(5));
    EXPECT_EQ(p.y, F(20));
}

TEST(Matrix, QuadToQuadOfTheUnitSquare)
{
    const Fixed square[8] = {0, 0, fixed1, 0, fixed1, fixed1, 0, fixed1};
    const Fixed stretched[8] = {0, 0, F(2), 0, F(2), F(3), 0, F(3)};
    MatrixRecord m;
    ASSERT_EQ(QuadToQuadMatrix(square, stretched, &m), noErr);
    expectMatrix(m, record(F(2), 0, 0, F(3), 0, 0));

    // A trapezoid: w = 1 + y for the top corners to meet, worked out as x' = x / (1 + y),
    // y' = y / (1 + y) for (0,0) (1,0) (0.5,0.5) (0,0.5).
    const Fixed trapezoid[8] = {0, 0, fixed1, 0, F(0.5), F(0.5), 0, F(0.5)};
    ASSERT_EQ(QuadToQuadMatrix(square, trapezoid, &m), noErr);
    EXPECT_EQ(GetMatrixType(&m), perspectiveMatrixType);
    EXPECT_EQ(m.matrix[1][2], fract1); // w gains y
    for (int corner = 0; corner < 4; ++corner) {
        const FixedPoint p = map(m, square[2 * corner] / 65536.0, square[2 * corner + 1] / 65536.0);
        EXPECT_NEAR(p.x, trapezoid[2 * corner], 2);
        EXPECT_NEAR(p.y, trapezoid[2 * corner + 1], 2);
    }

    const Fixed line[8] = {0, 0, fixed1, 0, F(2), 0, F(3), 0};
    EXPECT_EQ(QuadToQuadMatrix(square, line, &m), paramErr);
}

TEST(Matrix, TranslateAndScale)
{
    MatrixRecord m = identity();
    TranslateMatrix(&m, F(1.5), F(-2.25));
    EXPECT_EQ(m.matrix[2][0], 98304);
    EXPECT_EQ(m.matrix[2][1], -147456);
    EXPECT_EQ(GetMatrixType(&m), translateMatrixType);

    m = identity();
    ScaleMatrix(&m, F(2), F(3), F(10), F(10));
    expectMatrix(m, record(F(2), 0, 0, F(3), F(-10), F(-20)));
    EXPECT_EQ(map(m, 10, 10).x, F(10));
    EXPECT_EQ(map(m, 11, 11).y, F(13));
}

TEST(Matrix, ConcatenationFollowsTheOrderOfTheCalls)
{
    // Scale, then translate: (1, 1) -> (2, 2) -> (7, 2).
    MatrixRecord m = identity();
    ScaleMatrix(&m, F(2), F(2), 0, 0);
    TranslateMatrix(&m, F(5), 0);
    EXPECT_EQ(map(m, 1, 1).x, F(7));
    MatrixRecord inverse;
    ASSERT_TRUE(InverseMatrix(&m, &inverse));
    ConcatMatrix(&m, &inverse); // m first, then its inverse
    expectMatrix(inverse, identity());
    MatrixRecord flat = identity();
    ScaleMatrix(&flat, 0, F(2), 0, 0);
    EXPECT_FALSE(InverseMatrix(&flat, &inverse));
}

TEST(Matrix, RectanglesAndEquality)
{
    const Rect from = {0, 0, 10, 20}, to = {5, 5, 25, 45};
    MatrixRecord m;
    RectMatrix(&m, &from, &to);
    expectMatrix(m, record(F(2), 0, 0, F(2), F(5), F(5)));
    Rect r = from;
    EXPECT_TRUE(TransformRect(&m, &r, nullptr));
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.bottom, 25);

    MatrixRecord copy;
    CopyMatrix(&m, &copy);
    EXPECT_TRUE(EqualMatrix(&m, &copy));
    RotateMatrix(&copy, F(90), 0, 0);
    EXPECT_FALSE(EqualMatrix(&m, &copy));
    r = from;
    FixedPoint corners[4];
    EXPECT_FALSE(TransformRect(&copy, &r, corners)); // no longer axis-aligned in general
    EXPECT_EQ(corners[0].x, -F(5));

    MatrixRecord zero1{}, zero2{};
    EXPECT_TRUE(EqualMatrix(&zero1, &zero2));
    EXPECT_FALSE(EqualMatrix(&zero1, nullptr));
}

// Products that do not fit saturate instead of wrapping round.
TEST(Matrix, OverflowSaturates)
{
    MatrixRecord m = identity();
    ScaleMatrix(&m, F(30000), F(1), 0, 0);
    ScaleMatrix(&m, F(30000), F(1), 0, 0);
    EXPECT_EQ(m.matrix[0][0], INT32_MAX);
}

} // namespace
