/*
 * Converts QuickTime matrices to doubles and back, and does the double arithmetic the matrix calls
 * need for inversion, quad mapping and perspective points. In both directions, columns 0 and 1 are
 * scaled by 65536 (Fixed) and column 2 by 2^30 (Fract). A point is the row vector [x y 1] times
 * the matrix, and the third column gives the divisor w.
 */
#include "MatrixMath.h"

#include <algorithm>
#include <cmath>

namespace qtime {

namespace {

constexpr double kFixedOne = 65536.0;
constexpr double kFractOne = 1073741824.0;

double scaleOfColumn(int column)
{
    return column == 2 ? kFractOne : kFixedOne;
}

} // namespace

RealMatrix toReal(const MatrixRecord& matrix)
{
    RealMatrix real{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            real.m[r][c] = matrix.matrix[r][c] / scaleOfColumn(c);
    }
    return real;
}

// Divides by m[2][2] so it becomes 1, which leaves the mapping unchanged. If a third-column value
// would still reach 1.999, near the Fract limit of 2, everything is scaled down further. For
// example, m[2][2] = 0.5 gives a factor of 2. out is written only after every entry fits in 32
// bits.
bool toRecord(const RealMatrix& real, MatrixRecord& out)
{
    RealMatrix scaled = real;
    double factor = real.m[2][2] != 0 ? 1.0 / real.m[2][2] : 1.0;
    const double fractMax = std::max({std::fabs(real.m[0][2]), std::fabs(real.m[1][2]), std::fabs(real.m[2][2])}) *
                            std::fabs(factor);
    if (fractMax >= 1.999)
        factor *= 1.0 / fractMax;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const double value = std::round(real.m[r][c] * factor * scaleOfColumn(c));
            if (!std::isfinite(value) || value < -2147483648.0 || value > 2147483647.0)
                return false;
            scaled.m[r][c] = value;
        }
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            out.matrix[r][c] = Fixed(scaled.m[r][c]);
    }
    return true;
}

RealMatrix multiply(const RealMatrix& a, const RealMatrix& b)
{
    RealMatrix out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
    }
    return out;
}

// Adjugate divided by the determinant. A determinant that is not finite or is below 1e-12 returns
// false with out unwritten.
bool invert(const RealMatrix& m, RealMatrix& out)
{
    const auto& a = m.m;
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (!std::isfinite(det) || std::fabs(det) < 1e-12)
        return false;
    out.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
    out.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    out.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    out.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
    out.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    out.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    out.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
    out.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    out.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
    return true;
}

// Returns false when w is within 1e-12 of zero or when either coordinate is not finite.
bool mapPoint(const RealMatrix& m, double x, double y, double& outX, double& outY)
{
    const double w = x * m.m[0][2] + y * m.m[1][2] + m.m[2][2];
    if (std::fabs(w) < 1e-12)
        return false;
    outX = (x * m.m[0][0] + y * m.m[1][0] + m.m[2][0]) / w;
    outY = (x * m.m[0][1] + y * m.m[1][1] + m.m[2][1]) / w;
    return std::isfinite(outX) && std::isfinite(outY);
}

} // namespace qtime
