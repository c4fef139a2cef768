#pragma once

#include <QuickTime/ImageCompression.h>

namespace qtime {

// A matrix in real numbers, row-vector convention as MatrixRecord: (x, y, 1) times it.
struct RealMatrix {
    double m[3][3];
};

RealMatrix toReal(const MatrixRecord& matrix);
// The fixed-point record of a real matrix, scaled (it is homogeneous) so that [2][2] is 1 when
// it is not 0, and further down when a Fract element would not fit. False when it cannot fit.
bool toRecord(const RealMatrix& real, MatrixRecord& out);
RealMatrix multiply(const RealMatrix& a, const RealMatrix& b);
bool invert(const RealMatrix& m, RealMatrix& out);
// Maps a point; false when it goes to infinity.
bool mapPoint(const RealMatrix& m, double x, double y, double& outX, double& outY);

} // namespace qtime
