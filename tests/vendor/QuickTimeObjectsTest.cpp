/*
 * Checks the byte layout of framework objects that a picture library reads in place. Each object's
 * instance data is found from its class's dataOffset in the class table, and fields are read at
 * fixed offsets with memcpy. The tests compare those bytes with the tag, the flags and pointers,
 * and with values set through properties.
 */
#include "ClassTable.h"
#include "PropertyAccess.h"
#include "VendorPlugins.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The picture library reads these objects in place: what lies where matters, not only what
// the properties say.
class QuickTimeObjects : public testing::Test {
protected:
    static void SetUpTestSuite() { VendorPlugins::load(); }

    static const unsigned char* instance(const fw::OwnedHandle& object, const char* className)
    {
        // When the class is not found, the expectation fails and offset 0 is used, so the test
        // still reads, from the object's start.
        const fw::ClassInfo* cls = fw::ClassTable::instance().find(className);
        EXPECT_NE(cls, nullptr) << className;
        return reinterpret_cast<const unsigned char*>(object.get()) + (cls ? cls->dataOffset() : 0);
    }
    template <class T> static T at(const unsigned char* base, std::size_t offset)
    {
        T value;
        // memcpy reads sizeof(T) bytes at any offset, whatever its alignment.
        std::memcpy(&value, base + offset, sizeof value);
        return value;
    }
};

TEST_F(QuickTimeObjects, UserDataHasItsTagAndPointerSizedWords)
{
    fw::OwnedHandle data = VendorPlugins::newObject("QTUserDataKWB");
    ASSERT_TRUE(data);
    const unsigned char* words = instance(data, "QTUserDataKWB");
    EXPECT_EQ(at<uint32_t>(words, 0), 0x51545544u) << "'QTUD'";
    // Read as four bytes and as a full word, the tag must come out the same.
    EXPECT_EQ(at<uintptr_t>(words, 0), uintptr_t(0x51545544u));
    EXPECT_EQ(words[sizeof(void*)], 0) << "ownsUserData starts false";
    EXPECT_EQ(at<void*>(words, 3 * sizeof(void*)), nullptr) << "userData, word 3";
    // Tag, flag, one more word and userData make four pointer-sized words.
    EXPECT_EQ(fw::ClassTable::instance().find("QTUserDataKWB")->dataSize(), int32_t(4 * sizeof(void*)));
}

TEST_F(QuickTimeObjects, OwnedUserDataWithoutQuickTimeIsLeftAlone)
{
    // Skipped when the framework is built, since the release would then try to dispose of a value
    // that is no real user data.
    if (std::filesystem::exists(std::filesystem::path(BRENVIK_BUILD_DIR) / "System/Library/Frameworks/QuickTime.framework/QuickTime"))
        GTEST_SKIP() << "QuickTime is built here: disposing a fake user data is not for this test";
    fw::OwnedHandle data = VendorPlugins::newObject("QTUserDataKWB");
    auto* words = const_cast<unsigned char*>(instance(data, "QTUserDataKWB"));
    int userData = 0;
    void* pointer = &userData;
    // Marks the user data as owned and points it at a local int; releasing the object must report
    // DisposeUserData on stderr instead of touching that int.
    words[sizeof(void*)] = 1;
    std::memcpy(words + 3 * sizeof(void*), &pointer, sizeof pointer);
    testing::internal::CaptureStderr();
    data.reset();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("DisposeUserData"), std::string::npos) << errors;
}

TEST_F(QuickTimeObjects, RectangleAndPointFieldsLieInTheirOrder)
{
    fw::OwnedHandle rect = VendorPlugins::newObject("IntegerRectKWB");
    // setProperty gives false on success; the sides must lie in this order at offsets 0, 4, 8 and
    // 12.
    const std::pair<const char*, int32_t> sides[] = {{"Top", -7}, {"Bottom", 480}, {"Left", 12}, {"Right", 640}};
    for (const auto& [name, value] : sides)
        ASSERT_FALSE(fw::setProperty(rect.get(), name, value)) << name;
    const unsigned char* words = instance(rect, "IntegerRectKWB");
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(at<int32_t>(words, 4 * i), sides[i].second) << sides[i].first;

    fw::OwnedHandle point = VendorPlugins::newObject("DoublePointKWB");
    ASSERT_FALSE(fw::setProperty(point.get(), "X", 1.5));
    ASSERT_FALSE(fw::setProperty(point.get(), "Y", -2.25));
    // The two doubles lie at offsets 0 and 8.
    const unsigned char* xy = instance(point, "DoublePointKWB");
    EXPECT_EQ(at<double>(xy, 0), 1.5);
    EXPECT_EQ(at<double>(xy, 8), -2.25);
}

} // namespace
