// The image description and matrix classes.
#include "PictureTestKit.h"

#include "ObjectArray.h"
#include "PropertyAccess.h"
#include "StringServices.h"

#include <QuickTime/ImageCompression.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds the binding key "QTGraphicsImporterMatrixKWB.<member>" under which the host looks up a
// method.
std::string matrix(const char* member)
{
    return std::string("QTGraphicsImporterMatrixKWB.") + member;
}

// Copies the matrix object's instance data into a MatrixRecord, so the result is a snapshot that
// later calls on the object do not change.
MatrixRecord recordOf(FrameworkObject object)
{
    MatrixRecord m;
    std::memcpy(&m, PictureHost::instanceData(object, "QTGraphicsImporterMatrixKWB"), sizeof m);
    return m;
}

// Each test gets two fresh matrix objects whose owned handles release them when the fixture ends.
class MatrixClass : public ::testing::Test {
protected:
    PictureHost& host = PictureHost::instance();
    fw::OwnedHandle first = PictureHost::newObject("QTGraphicsImporterMatrixKWB");
    fw::OwnedHandle second = PictureHost::newObject("QTGraphicsImporterMatrixKWB");

    bool equal(FrameworkObject a, FrameworkObject b)
    {
        // The boolean comes back as an int32, and only its low byte is tested.
        return (host.call<int32_t(FrameworkObject, FrameworkObject)>(
                    matrix("EqualMatrix(secondmatrix as QTGraphicsImporterMatrixKWB) as boolean"), a, b) &
                0xFF) != 0;
    }
    // An object array of points (null for a null entry).
    fw::OwnedHandle points(std::initializer_list<std::pair<double, double>> xy, int nullAt = -1)
    {
        // Starts empty and grows with each append, so element positions follow the order of the
        // pairs.
        fw::Ref<fw::ObjectArray> array = fw::ObjectArray::create(0);
        int index = 0;
        for (auto [x, y] : xy) {
            // Compared before the increment, so nullAt is zero-based: with nullAt 1 the second
            // slot holds null and that pair's values are never stored.
            if (index++ == nullAt) {
                array->append(nullptr);
                continue;
            }
            fw::OwnedHandle point = PictureHost::newObject("TestPointKWB");
            // A TestPointKWB's instance data is two doubles, x then y.
            const double values[2] = {x, y};
            std::memcpy(PictureHost::instanceData(point.get(), "TestPointKWB"), values, sizeof values);
            array->append(point.get());
        }
        // The returned handle carries its own reference, so the array outlives the local Ref that
        // releases its own.
        return fw::OwnedHandle::retain(array->handle());
    }
    // Always works on `first`; `second` is only used as the all-zero matrix for comparisons.
    void quad(const fw::OwnedHandle& from, const fw::OwnedHandle& to)
    {
        host.call<void(FrameworkObject, FrameworkObject, FrameworkObject)>(
            matrix("QuadToQuadMatrix(frompoints() as object, topoints() as object)"), first.get(), from.get(), to.get());
    }
};

// Two new matrices compare equal, the identity differs from zeros, comparing against null answers
// false, and the copy comes back with a reference that adopt takes over.
TEST_F(MatrixClass, NewMatricesAreZerosNotTheIdentity)
{
    EXPECT_TRUE(equal(first.get(), second.get()));
    host.call<void(FrameworkObject)>(matrix("SetIdentityMatrix"), first.get());
    EXPECT_FALSE(equal(first.get(), second.get()));
    EXPECT_FALSE(equal(first.get(), nullptr));
    fw::OwnedHandle copy = fw::OwnedHandle::adopt(
        host.call<FrameworkObject(FrameworkObject)>(matrix("CopyMatrix as QTGraphicsImporterMatrixKWB"), first.get()));
    EXPECT_TRUE(equal(copy.get(), first.get()));
}

// Translation is stored as 16.16 fixed point in row 2: 1.5 × 65536 = 98304 and −2.25 × 65536 =
// −147456.
TEST_F(MatrixClass, OperationsInFixedPoint)
{
    host.call<void(FrameworkObject)>(matrix("SetIdentityMatrix"), first.get());
    host.call<void(FrameworkObject, double, double)>(matrix("TranslateMatrix(DeltaH as double, DeltaW as double)"),
                                                     first.get(), 1.5, -2.25);
    EXPECT_EQ(recordOf(first.get()).matrix[2][0], 98304);
    EXPECT_EQ(recordOf(first.get()).matrix[2][1], -147456);
    host.call<void(FrameworkObject)>(matrix("SetIdentityMatrix"), first.get());
    // A 90° turn about (10, 20) puts sin 90 = 1 in [0][1] and cos 0 in [0][0], so the x offset is
    // 10 − 0·10 − (−1)·20 = 30, stored as 30 << 16.
    host.call<void(FrameworkObject, double, double, double)>(
        matrix("RotateMatrix(degrees as double, anchorx as double, anchory as double)"), first.get(), 90.0, 10.0, 20.0);
    const MatrixRecord turned = recordOf(first.get());
    EXPECT_EQ(turned.matrix[0][1], fixed1);
    EXPECT_EQ(turned.matrix[2][0], 30 << 16);
    host.call<void(FrameworkObject)>(matrix("SetIdentityMatrix"), first.get());
    // Skew 0.5 on x about (0, 10) stores 0.5 as 32768 in [1][0] and shifts x by −0.5 × 10 = −5,
    // stored as −(5 << 16).
    host.call<void(FrameworkObject, double, double, double, double)>(
        matrix("SkewMatrix(SkewX as double, SkewY as double, AboutX as double, AboutY as double)"), first.get(), 0.5,
        0.0, 0.0, 10.0);
    EXPECT_EQ(recordOf(first.get()).matrix[1][0], 32768);
    EXPECT_EQ(recordOf(first.get()).matrix[2][0], -(5 << 16));
}

TEST_F(MatrixClass, QuadToQuadTakesFourPointsOfEachArray)
{
    host.call<void(FrameworkObject)>(matrix("SetIdentityMatrix"), first.get());
    const MatrixRecord identity = recordOf(first.get());
    // Three points in one array: nothing changes.
    quad(points({{0, 0}, {1, 0}, {1, 1}}), points({{0, 0}, {2, 0}, {2, 3}, {0, 3}}));
    const MatrixRecord unchanged = recordOf(first.get());
    EXPECT_EQ(std::memcmp(&identity, &unchanged, sizeof identity), 0);
    // Five points: the first four; a null element is skipped and the next one taken.
    quad(points({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {9, 9}}), points({{0, 0}, {7, 7}, {2, 0}, {2, 3}, {0, 3}}, 1));
    const MatrixRecord m = recordOf(first.get());
    EXPECT_EQ(m.matrix[0][0], 2 << 16);
    EXPECT_EQ(m.matrix[1][1], 3 << 16);
    EXPECT_EQ(m.matrix[2][2], fract1);
    // An empty OwnedHandle passes null as the source array.
    quad(fw::OwnedHandle(), points({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    const MatrixRecord after = recordOf(first.get());
    EXPECT_EQ(std::memcmp(&m, &after, sizeof m), 0) << "a null array changes nothing";
}

TEST(ImageDescriptionClass, CloseGivesUpEachStringOnce)
{
    PictureHost& host = PictureHost::instance();
    fw::OwnedHandle description = PictureHost::newObject("QTGraphicsImporterImageDescriptionKWB");
    // A new description starts with empty strings and zero numbers; setProperty answers false for
    // these sets, and the value reads back unchanged.
    EXPECT_TRUE(std::get<fw::String>(*fw::getProperty(description.get(), "CodecName")).isEmpty());
    EXPECT_EQ(std::get<int32_t>(*fw::getProperty(description.get(), "Width")), 0);
    EXPECT_FALSE(fw::setProperty(description.get(), "CodecType", fw::String("tiff")));
    EXPECT_FALSE(fw::setProperty(description.get(), "HorizontalResolution", 300.25));
    EXPECT_EQ(std::get<double>(*fw::getProperty(description.get(), "HorizontalResolution")), 300.25);
    // The host's own reference to the string the field holds, to watch its count.
    RuntimeString* held = nullptr;
    // The pointer at the start of the instance data is the string field; lockString gives the test
    // its own reference, so the string stays alive and `before` includes that reference.
    std::memcpy(&held, PictureHost::instanceData(description.get(), "QTGraphicsImporterImageDescriptionKWB"), sizeof held);
    ASSERT_NE(held, nullptr);
    fw::lockString(held);
    const int32_t before = held->refCount;
    // The first Close gives up the field's reference; the second finds the field already empty and
    // changes nothing, while the double field survives both.
    host.call<void(FrameworkObject)>("QTGraphicsImporterImageDescriptionKWB.Close", description.get());
    EXPECT_EQ(held->refCount, before - 1);
    host.call<void(FrameworkObject)>("QTGraphicsImporterImageDescriptionKWB.Close", description.get());
    EXPECT_EQ(held->refCount, before - 1);
    EXPECT_TRUE(std::get<fw::String>(*fw::getProperty(description.get(), "CodecType")).isEmpty());
    EXPECT_EQ(std::get<double>(*fw::getProperty(description.get(), "HorizontalResolution")), 300.25);
    // Drops the reference taken by lockString.
    fw::unlockString(held);
}

} // namespace
