// The matrix functions of the Image Compression Manager. Concatenation works in fixed point
// as published (products rounded to the nearest value, results saturated); inversion, quad
// mapping and point mapping of perspective matrices work in doubles and round back.
#include "MatrixMath.h"

#include "QuickTime/ImageCompression.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using namespace qtime;

namespace {

// Columns 0 and 1 hold 16.16 Fixed and column 2 holds 2.30 Fract. A product with an element from
// column k therefore drops that column's fraction bits.
int shiftOfColumn(int column)
{
    return column == 2 ? 30 : 16;
}

Fixed saturate(__int128 value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return Fixed(value);
}

// Rounds value / 2^shift to the nearest integer, halves away from zero.
__int128 roundShift(__int128 value, int shift)
{
    // With shift 16, 98304 (1.5) gives 2, and -98304 gives -2.
    const __int128 half = __int128(1) << (shift - 1);
    return value >= 0 ? (value + half) >> shift : -((-value + half) >> shift);
}

// b = a * b in fixed point: element [i][j] sums a[i][k] * b[k][j], each product scaled by the
// fraction bits of a[i][k]'s column k.
void concat(const MatrixRecord& a, MatrixRecord& b)
{
    // b is both an input and the output, so the product is built apart and copied in at the end.
    MatrixRecord result;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            __int128 sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += roundShift(__int128(a.matrix[i][k]) * b.matrix[k][j], shiftOfColumn(k));
            result.matrix[i][j] = saturate(sum);
        }
    }
    b = result;
}

MatrixRecord identity()
{
    MatrixRecord m;
    SetIdentityMatrix(&m);
    return m;
}

// Points are row vectors [x y 1] multiplied by the matrix, so the offset lives in the bottom row.
MatrixRecord translation(Fixed dx, Fixed dy)
{
    MatrixRecord m = identity();
    m.matrix[2][0] = dx;
    m.matrix[2][1] = dy;
    return m;
}

// m = m * T(-about) * step * T(about)
void appendAbout(MatrixRecord& m, const MatrixRecord& step, Fixed aboutX, Fixed aboutY)
{
    // Computes (m*T(-about)) into t, then t*step into s, then s*T(about) into back. The negation
    // is done in 128 bits so that INT32_MIN saturates instead of overflowing.
    MatrixRecord t = translation(saturate(-__int128(aboutX)), saturate(-__int128(aboutY)));
    concat(m, t);
    MatrixRecord s = step;
    concat(t, s);
    MatrixRecord back = translation(aboutX, aboutY);
    concat(s, back);
    m = back;
}

Fixed roundToFixed(double value)
{
    // The clamp keeps huge or infinite products inside the range of the 128-bit conversion before
    // they are saturated.
    const double rounded = std::round(value * 65536.0);
    return saturate(__int128(std::clamp(rounded, -4e18, 4e18)));
}

bool isAffine(const MatrixRecord& m)
{
    return m.matrix[0][2] == 0 && m.matrix[1][2] == 0 && m.matrix[2][2] == fract1;
}

// Affine matrices map exactly in integers: x = 2.0 (131072) times a scale of 1.5 (98304), shifted
// by 16, gives 196608, which is 3.0. Perspective matrices go through doubles, and the call fails
// when w is near zero or the result is not finite.
bool mapFixed(const MatrixRecord& m, Fixed x, Fixed y, Fixed& outX, Fixed& outY)
{
    if (isAffine(m)) {
        outX = saturate(roundShift(__int128(x) * m.matrix[0][0] + __int128(y) * m.matrix[1][0], 16) + m.matrix[2][0]);
        outY = saturate(roundShift(__int128(x) * m.matrix[0][1] + __int128(y) * m.matrix[1][1], 16) + m.matrix[2][1]);
        return true;
    }
    double rx = 0, ry = 0;
    if (!mapPoint(toReal(m), x / 65536.0, y / 65536.0, rx, ry))
        return false;
    outX = roundToFixed(rx);
    outY = roundToFixed(ry);
    return true;
}

// The column-vector map of the unit square onto a quadrilateral (corners in order from (0,0)
// through (1,0), (1,1), (0,1)).
bool squareToQuad(const double* q, RealMatrix& out)
{
    // px and py vanish for a parallelogram, which leaves g = h = 0 and an affine map. A degenerate
    // quad gives del near zero and a false return.
    const double x0 = q[0], y0 = q[1], x1 = q[2], y1 = q[3], x2 = q[4], y2 = q[5], x3 = q[6], y3 = q[7];
    const double px = x0 - x1 + x2 - x3;
    const double py = y0 - y1 + y2 - y3;
    double g = 0, h = 0;
    if (std::fabs(px) > 1e-12 || std::fabs(py) > 1e-12) {
        const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
        const double del = dx1 * dy2 - dx2 * dy1;
        if (std::fabs(del) < 1e-12)
            return false;
        g = (px * dy2 - dx2 * py) / del;
        h = (dx1 * py - px * dy1) / del;
    }
    out.m[0][0] = x1 - x0 + g * x1;
    out.m[0][1] = x3 - x0 + h * x3;
    out.m[0][2] = x0;
    out.m[1][0] = y1 - y0 + g * y1;
    out.m[1][1] = y3 - y0 + h * y3;
    out.m[1][2] = y0;
    out.m[2][0] = g;
    out.m[2][1] = h;
    out.m[2][2] = 1;
    return true;
}

// Converts between the column-vector layout of squareToQuad and the row-vector layout of
// MatrixRecord.
RealMatrix transpose(const RealMatrix& m)
{
    RealMatrix t{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            t.m[r][c] = m.m[c][r];
    }
    return t;
}

} // namespace

extern "C" {

void SetIdentityMatrix(MatrixRecord* matrix)
{
    if (!matrix)
        return;
    std::memset(matrix, 0, sizeof *matrix);
    matrix->matrix[0][0] = fixed1;
    matrix->matrix[1][1] = fixed1;
    matrix->matrix[2][2] = fract1;
}

// A null matrix counts as identity. The tests run from the most general case down: perspective,
// then off-diagonal terms (linear), then a non-unit diagonal (scale). For example, a diagonal of
// 2, 2 with a bottom-row x of 10 gives scaleTranslateMatrixType.
short GetMatrixType(const MatrixRecord* m)
{
    if (!m)
        return identityMatrixType;
    if (!isAffine(*m))
        return perspectiveMatrixType;
    const bool translates = m->matrix[2][0] != 0 || m->matrix[2][1] != 0;
    if (m->matrix[0][1] != 0 || m->matrix[1][0] != 0)
        return translates ? linearTranslateMatrixType : linearMatrixType;
    if (m->matrix[0][0] != fixed1 || m->matrix[1][1] != fixed1)
        return translates ? scaleTranslateMatrixType : scaleMatrixType;
    return translates ? translateMatrixType : identityMatrixType;
}

void CopyMatrix(const MatrixRecord* m1, MatrixRecord* m2)
{
    if (m1 && m2)
        std::memmove(m2, m1, sizeof *m2);
}

Boolean EqualMatrix(const MatrixRecord* m1, const MatrixRecord* m2)
{
    return m1 && m2 && std::memcmp(m1, m2, sizeof *m1) == 0;
}

// The translation is applied after the existing transform, because m = m * T.
void TranslateMatrix(MatrixRecord* m, Fixed deltaH, Fixed deltaV)
{
    if (!m)
        return;
    MatrixRecord t = translation(deltaH, deltaV);
    concat(*m, t);
    *m = t;
}

void RotateMatrix(MatrixRecord* m, Fixed degrees, Fixed aboutX, Fixed aboutY)
{
    if (!m)
        return;
    // degrees is Fixed, so 90 << 16 is π/2, which rounds to cosine 0 and sine 65536.
    const double radians = degrees / 65536.0 * M_PI / 180.0;
    const Fixed cosine = roundToFixed(std::cos(radians));
    const Fixed sine = roundToFixed(std::sin(radians));
    MatrixRecord r = identity();
    r.matrix[0][0] = cosine;
    r.matrix[0][1] = sine;
    r.matrix[1][0] = -sine;
    r.matrix[1][1] = cosine;
    appendAbout(*m, r, aboutX, aboutY);
}

void ScaleMatrix(MatrixRecord* m, Fixed scaleX, Fixed scaleY, Fixed aboutX, Fixed aboutY)
{
    if (!m)
        return;
    MatrixRecord s = identity();
    s.matrix[0][0] = scaleX;
    s.matrix[1][1] = scaleY;
    appendAbout(*m, s, aboutX, aboutY);
}

void SkewMatrix(MatrixRecord* m, Fixed skewX, Fixed skewY, Fixed aboutX, Fixed aboutY)
{
    if (!m)
        return;
    MatrixRecord k = identity();
    // skewX sits in row 1, column 0, so it adds skewX * y to x; skewY likewise adds skewY * x to
    // y.
    k.matrix[1][0] = skewX;
    k.matrix[0][1] = skewY;
    appendAbout(*m, k, aboutX, aboutY);
}

// a is copied first, so a and b may be the same record. Because points are row vectors, a is
// applied before the old b.
void ConcatMatrix(const MatrixRecord* a, MatrixRecord* b)
{
    if (a && b)
        concat(MatrixRecord(*a), *b);
}

// Inverts in doubles. A near-singular matrix, or an inverse that cannot fit the record, returns
// false and leaves im unchanged.
Boolean InverseMatrix(const MatrixRecord* m, MatrixRecord* im)
{
    RealMatrix inverse;
    MatrixRecord result;
    if (!m || !im || !invert(toReal(*m), inverse) || !toRecord(inverse, result))
        return false;
    *im = result;
    return true;
}

// Scales each axis by the ratio of destination size to source size, then moves the source's
// top-left corner onto the destination's. Source (0,0,10,10) to destination (20,20,40,40) gives a
// scale of 2.0 (131072) and an offset of 20.0. An empty source leaves the identity.
void RectMatrix(MatrixRecord* matrix, const Rect* srcRect, const Rect* dstRect)
{
    if (!matrix || !srcRect || !dstRect)
        return;
    SetIdentityMatrix(matrix);
    const int srcWidth = srcRect->right - srcRect->left;
    const int srcHeight = srcRect->bottom - srcRect->top;
    if (srcWidth <= 0 || srcHeight <= 0)
        return;
    const Fixed sx = saturate((__int128(dstRect->right - dstRect->left) << 16) / srcWidth);
    const Fixed sy = saturate((__int128(dstRect->bottom - dstRect->top) << 16) / srcHeight);
    matrix->matrix[0][0] = sx;
    matrix->matrix[1][1] = sy;
    matrix->matrix[2][0] = saturate((__int128(dstRect->left) << 16) - __int128(srcRect->left) * sx);
    matrix->matrix[2][1] = saturate((__int128(dstRect->top) << 16) - __int128(srcRect->top) * sy);
}

void MapMatrix(MatrixRecord* matrix, const Rect* fromRect, const Rect* toRect)
{
    if (!matrix)
        return;
    MatrixRecord map;
    RectMatrix(&map, fromRect, toRect);
    concat(*matrix, map);
    *matrix = map;
}

// Each quad is 8 Fixed values, x and y for the corners in order. A degenerate quad or a
// non-invertible source map gives paramErr.
OSErr QuadToQuadMatrix(const Fixed* source, const Fixed* dest, MatrixRecord* map)
{
    if (!source || !dest || !map)
        return paramErr;
    double s[8], d[8];
    for (int i = 0; i < 8; ++i) {
        s[i] = source[i] / 65536.0;
        d[i] = dest[i] / 65536.0;
    }
    RealMatrix squareToSource, squareToDest, sourceToSquare;
    if (!squareToQuad(s, squareToSource) || !squareToQuad(d, squareToDest) ||
        !invert(squareToSource, sourceToSquare))
        return paramErr;
    // Column vectors: first onto the square, then onto the destination; rows are the transpose.
    const RealMatrix columns = multiply(squareToDest, sourceToSquare);
    MatrixRecord result;
    if (!toRecord(transpose(columns), result))
        return paramErr;
    *map = result;
    return noErr;
}

OSErr TransformFixedPoints(const MatrixRecord* m, FixedPoint* fpt, long count)
{
    if (!m || (!fpt && count > 0) || count < 0)
        return paramErr;
    for (long i = 0; i < count; ++i) {
        // If a point fails, the points before it have already been transformed.
        if (!mapFixed(*m, fpt[i].x, fpt[i].y, fpt[i].x, fpt[i].y))
            return paramErr;
    }
    return noErr;
}

OSErr TransformPoints(const MatrixRecord* mp, Point* pt1, long count)
{
    if (!mp || (!pt1 && count > 0) || count < 0)
        return paramErr;
    for (long i = 0; i < count; ++i) {
        Fixed x = 0, y = 0;
        if (!mapFixed(*mp, Fixed(pt1[i].h) << 16, Fixed(pt1[i].v) << 16, x, y))
            return paramErr;
        // Adding 0x8000 rounds to the nearest pixel: x = 2.5 (163840) becomes 3. The result is
        // then clamped to the short range.
        pt1[i].h = short(std::clamp<long>((long(x) + 0x8000) >> 16, SHRT_MIN, SHRT_MAX));
        pt1[i].v = short(std::clamp<long>((long(y) + 0x8000) >> 16, SHRT_MIN, SHRT_MAX));
    }
    return noErr;
}

Boolean TransformRect(const MatrixRecord* m, Rect* r, FixedPoint* points)
{
    if (!m || !r)
        return false;
    // The rectangle becomes the bounding box of its four mapped corners. Left and top round down
    // and right and bottom round up, so 1.25 to 1.75 becomes 1 to 2.
    FixedPoint corners[4] = {{Fixed(r->left) << 16, Fixed(r->top) << 16},
                             {Fixed(r->right) << 16, Fixed(r->top) << 16},
                             {Fixed(r->right) << 16, Fixed(r->bottom) << 16},
                             {Fixed(r->left) << 16, Fixed(r->bottom) << 16}};
    TransformFixedPoints(m, corners, 4);
    Fixed left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const FixedPoint& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    auto down = [](Fixed v) { return short(std::clamp<long>(long(v) >> 16, SHRT_MIN, SHRT_MAX)); };
    auto up = [](Fixed v) { return short(std::clamp<long>((long(v) + 0xFFFF) >> 16, SHRT_MIN, SHRT_MAX)); };
    r->left = down(left);
    r->top = down(top);
    r->right = up(right);
    r->bottom = up(bottom);
    if (points)
        std::memcpy(points, corners, sizeof corners);
    // Returns true for the identity, translate, scale and scale-translate types, whose constants
    // sort at or below scaleTranslateMatrixType.
    return GetMatrixType(m) <= scaleTranslateMatrixType;
}

} // extern "C"
