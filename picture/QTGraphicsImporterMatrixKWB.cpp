/*
 * Exposes one QuickTime MatrixRecord as a framework class, kept in each object's instance data.
 * Every method first finds the record with matrixOf and, when the object has one, hands it to the
 * matching QuickTime matrix call. Double arguments are turned into Fixed before each call. The
 * methods table gives the framework each function with its signature. matrixOf depends on the
 * class record built here, so objects must come from this class definition.
 */
#include "QTGraphicsImporterMatrixKWB.h"

#include "FixedNumbers.h"
#include "HostServices.h"
#include "PictureRecords.h"
#include "VendorObjects.h"

#include <array>

namespace QTGraphicsImporterMatrixKWB {

namespace {

using PictureRecords::fn;
using PictureRecords::method;

constexpr const char* kClassName = "QTGraphicsImporterMatrixKWB";

void SetIdentity(FrameworkObject self)
{
    if (MatrixRecord* m = matrixOf(self))
        SetIdentityMatrix(m);
}

FrameworkObject Copy(FrameworkObject self)
{
    MatrixRecord* m = matrixOf(self);
    // Null when self holds no matrix, so no new object is made.
    if (!m)
        return nullptr;
    MatrixRecord copy;
    CopyMatrix(m, &copy);
    // The copy goes into a new object of this same class, or null when the framework makes none.
    return CreateQTGraphicsImporterMatrix(copy);
}

int32_t Equal(FrameworkObject self, FrameworkObject second)
{
    const MatrixRecord* m = matrixOf(self);
    const MatrixRecord* other = matrixOf(second);
    // Gives 0 when either object holds no matrix, even if both are null.
    return m && other && EqualMatrix(m, other) ? 1 : 0;
}

void Rotate(FrameworkObject self, double degrees, double anchorX, double anchorY)
{
    if (MatrixRecord* m = matrixOf(self))
        RotateMatrix(m, DoubleToFixed(degrees), DoubleToFixed(anchorX), DoubleToFixed(anchorY));
}

void Scale(FrameworkObject self, double scaleX, double scaleY, double aboutX, double aboutY)
{
    if (MatrixRecord* m = matrixOf(self))
        ScaleMatrix(m, DoubleToFixed(scaleX), DoubleToFixed(scaleY), DoubleToFixed(aboutX), DoubleToFixed(aboutY));
}

void Skew(FrameworkObject self, double skewX, double skewY, double aboutX, double aboutY)
{
    if (MatrixRecord* m = matrixOf(self))
        SkewMatrix(m, DoubleToFixed(skewX), DoubleToFixed(skewY), DoubleToFixed(aboutX), DoubleToFixed(aboutY));
}

void Translate(FrameworkObject self, double deltaH, double deltaV)
{
    if (MatrixRecord* m = matrixOf(self))
        TranslateMatrix(m, DoubleToFixed(deltaH), DoubleToFixed(deltaV));
}

// Has nothing to release, because the matrix lives inside the instance data itself.
void Close(FrameworkObject) {}

// Up to four points of an array, skipping null elements and objects that give no point.
int takePoints(FrameworkObject array, std::array<Fixed, 8>& out)
{
    int taken = 0;
    const int32_t last = HostServices::arrayUpperBound(array);
    // Runs up to the upper bound inclusive, so an array whose upper bound is below 0 yields no
    // points.
    for (int32_t i = 0; i <= last; ++i) {
        FrameworkObject element = HostServices::arrayElement(array, i);
        if (!element)
            continue;
        FixedPoint point{};
        // Once four points are taken, later elements are still visited but only unlocked, and the
        // count stays at 4.
        if (taken < 4 && GetFixedDoublePoint(element, point)) {
            // Point n fills out[2n] and out[2n+1]; for example, the third point (taken 2) lands in
            // out[4] and out[5].
            out[std::size_t(2 * taken)] = point.x;
            out[std::size_t(2 * taken + 1)] = point.y;
            ++taken;
        }
        // Every non-null element is unlocked, whether or not it gave a point.
        HostServices::unlockObject(element);
    }
    return taken;
}

void QuadToQuad(FrameworkObject self, FrameworkObject fromPoints, FrameworkObject toPoints)
{
    MatrixRecord* m = matrixOf(self);
    if (!m || !fromPoints || !toPoints)
        return;
    std::array<Fixed, 8> from{}, to{};
    // Both quadrilaterals need four points each, or the matrix stays unchanged. The target array
    // is not read when the source gives fewer.
    if (takePoints(fromPoints, from) == 4 && takePoints(toPoints, to) == 4)
        QuadToQuadMatrix(from.data(), to.data(), m);
}

PluginMethodDefinition methods[] = {
    method(fn(SetIdentity), "SetIdentityMatrix"),
    method(fn(Copy), "CopyMatrix as QTGraphicsImporterMatrixKWB"),
    method(fn(Equal), "EqualMatrix(secondmatrix as QTGraphicsImporterMatrixKWB) as boolean"),
    method(fn(Rotate), "RotateMatrix(degrees as double, anchorx as double, anchory as double)"),
    method(fn(Scale), "ScaleMatrix(ScaleX as double, ScaleY as double, AboutX as double, AboutY as double)"),
    method(fn(Skew), "SkewMatrix(SkewX as double, SkewY as double, AboutX as double, AboutY as double)"),
    method(fn(Translate), "TranslateMatrix(DeltaH as double, DeltaW as double)"),
    method(fn(Close), "Close"),
    method(fn(QuadToQuad), "QuadToQuadMatrix(frompoints() as object, topoints() as object)"),
};

// The size asks the framework for room for exactly one MatrixRecord per object, with Close as the
// close routine.
PluginClassDefinition record = PictureRecords::classDefinition(kClassName, int32_t(sizeof(MatrixRecord)), nullptr,
                                                               Close, {}, methods, {});

} // namespace

PluginClassDefinition& definition()
{
    return record;
}

MatrixRecord* matrixOf(FrameworkObject object)
{
    // The record is passed so the instance data is found by this class's definition.
    return PictureRecords::instanceData<MatrixRecord>(object, record);
}

FrameworkObject CreateQTGraphicsImporterMatrix(const MatrixRecord& matrix)
{
    FrameworkObject object = HostServices::newInstance(kClassName);
    // The new record replaces the instance data wholesale.
    if (object)
        *matrixOf(object) = matrix;
    return object;
}

} // namespace QTGraphicsImporterMatrixKWB
