// The functions Vellumport's members share, compiled into this test and reaching the framework
// through the same kind of resolver the plug-in gets.
#include "FixedNumbers.h"
#include "FourCharCodes.h"
#include "OffscreenWorlds.h"
#include "PictureFunctions.h"
#include "PictureHost.h"
#include "PluginServices.h"
#include "UserDataStrings.h"
#include "VendorObjects.h"

#include "ClassTable.h"
#include "ServiceRegistry.h"
#include "StringServices.h"

#include <Carbon/MacMemory.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The shared functions are compiled straight into this test, so they need the same setup the
// plug-in gets before any of them can be called.
class Shared : public ::testing::Test {
protected:
    // Runs once per suite; the order matters: the host must register the vendor classes first,
    // then the resolver lets the shared code find framework services, and only then can the
    // IntegerRectKWB data offset be looked up.
    static void SetUpTestSuite()
    {
        PictureHost::instance(); // the runtime, and the vendor's classes registered
        PluginServices::setResolver(&fw::ServiceRegistry::resolve);
        // The shared code reads vendor objects at this offset into their instance data; all three
        // test classes have no superclass.
        setForeignDataOffset(fw::ClassTable::instance().find("IntegerRectKWB")->dataOffset());
    }
};

struct CodeCase {
    std::string text;
    uint32_t encoding;
    OSType expected;
};

TEST_F(Shared, StringToOSType)
{
    // Text is cut to four bytes or padded with spaces: "jpg" gains a trailing 0x20, "abcdef" keeps
    // "abcd", and "" becomes four spaces. The UTF-8 "été" is converted to Mac Roman before its
    // bytes are taken, so each é takes one byte and the three characters plus a space fill the
    // code.
    const CodeCase cases[] = {
        {"tiff", kRuntimeEncodingASCII, 0x74696666},
        {"jpg", kRuntimeEncodingASCII, 0x6A706720},
        {"abcdef", kRuntimeEncodingUTF8, fourCC("abcd")},
        {"", kRuntimeEncodingASCII, 0x20202020},
        {"\xC3\xA9t\xC3\xA9", kRuntimeEncodingUTF8, 0x8E748E20}, // in Mac Roman first
    };
    for (const CodeCase& c : cases) {
        TestString string(c.text, c.encoding);
        EXPECT_EQ(StringToOSType(string.get()), c.expected) << c.text;
    }
    // A null string is treated like an empty one and gives four spaces.
    EXPECT_EQ(StringToOSType(nullptr), 0x20202020u);
}

// The encoding is chosen from the bytes: an all-ASCII code is tagged ASCII, a code with a high
// byte such as 0xA9 is tagged Mac Roman, and code 0 gives four NUL bytes, not an empty string.
TEST_F(Shared, OSTypeToString)
{
    TakenString tiff = take(OSTypeToString(0x74696666));
    EXPECT_EQ(tiff.bytes, "tiff");
    EXPECT_EQ(tiff.encoding, uint32_t(kRuntimeEncodingASCII));
    TakenString high = take(OSTypeToString(0xA96E616D));
    EXPECT_EQ(high.bytes, "\xA9nam");
    EXPECT_EQ(high.encoding, uint32_t(kRuntimeEncodingMacRoman));
    EXPECT_EQ(take(OSTypeToString(0)).bytes, std::string(4, '\0'));
}

TEST_F(Shared, FixedPointsAndRectangles)
{
    fw::OwnedHandle point = PictureHost::newObject("TestPointKWB");
    const double values[2] = {1.5, -2.25};
    // The point object's data is two doubles, x then y, so writing 1.5 and -2.25 sets both fields.
    std::memcpy(PictureHost::instanceData(point.get(), "TestPointKWB"), values, sizeof values);
    FixedPoint p{};
    ASSERT_TRUE(GetFixedDoublePoint(point.get(), p));
    // 16.16 fixed point: 1.5 * 65536 = 98304, and -2.25 * 65536 = -147456.
    EXPECT_EQ(p.x, 98304);
    EXPECT_EQ(p.y, -147456);
    EXPECT_FALSE(GetFixedDoublePoint(nullptr, p));
    // 0.99999 * 65536 is about 65535.3, which gives 65535. 40000 * 65536 does not fit in an int32,
    // so the result is clamped to INT32_MAX.
    EXPECT_EQ(DoubleToFixed(0.99999), 65535);
    EXPECT_EQ(DoubleToFixed(-0.99999), -65535);
    EXPECT_EQ(DoubleToFixed(40000.0), INT32_MAX);

    // QuickDraw order top, left, bottom, right, with a negative top; the byte-for-byte round trip
    // shows the fields survive the object's top, bottom, left, right layout.
    const Rect rect = {-5, 10, 300, 400};
    FrameworkObject made = CreateIntegerRect(rect);
    ASSERT_NE(made, nullptr);
    Rect back{};
    ASSERT_TRUE(GetIntegerRect(made, back));
    EXPECT_EQ(std::memcmp(&back, &rect, sizeof rect), 0);
    // Adopting the object and letting the temporary go releases it.
    fw::OwnedHandle::adopt(made);
}

// User data that flattens to nothing gives null, and the conversion disposes the user data, so the
// second dispose fails with paramErr.
TEST_F(Shared, UserDataThatFlattensToNothingGivesNull)
{
    UserData userData = nullptr;
    ASSERT_EQ(NewUserData(&userData), noErr);
    EXPECT_EQ(UserDataToString(userData), nullptr);
    EXPECT_EQ(DisposeUserData(userData), paramErr) << "already disposed";
    EXPECT_EQ(UserDataToString(nullptr), nullptr);
    EXPECT_EQ(StringToUserData(nullptr), nullptr);
    // Eight bytes that do not form valid user data must give null rather than a partial result.
    TestString damaged(std::string("\0\0\0\x04zzzz", 8), kRuntimeEncodingRawBytes);
    EXPECT_EQ(StringToUserData(damaged.get()), nullptr);
    EXPECT_EQ(NewQTUserDataKWB(nullptr, true), nullptr);
}

// Created with owns = true, the object's destructor disposes the user data, so once it is released
// that handle is already gone.
TEST_F(Shared, UserDataObjectsHoldTheirUserData)
{
    UserData userData = nullptr;
    NewUserData(&userData);
    FrameworkObject object = NewQTUserDataKWB(userData, true);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(GetQTUserDataKWB(object), userData);
    fw::OwnedHandle::adopt(object); // the object disposes its user data as it goes
    EXPECT_EQ(DisposeUserData(userData), paramErr);
    fw::OwnedHandle rect = PictureHost::newObject("IntegerRectKWB");
    // GetQTUserDataKWB checks the 'QTUD' tag first, and an IntegerRectKWB object does not carry
    // it.
    EXPECT_EQ(GetQTUserDataKWB(rect.get()), nullptr) << "no 'QTUD' tag";
}

TEST_F(Shared, OffscreenWorlds)
{
    // Rect {top 0, left 0, bottom 3, right 5}, so the port is 5 pixels wide and 3 tall.
    const Rect bounds = {0, 0, 3, 5};
    GWorldPtr world = nullptr;
    ASSERT_EQ(MyNewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    Rect size{};
    GetPortBounds(world, &size);
    EXPECT_EQ(size.right, 5);
    DisposeGWorld(world);
    const Rect empty = {0, 0, 0, 0};
    // An empty rectangle must make the offscreen world fail with an error code.
    EXPECT_NE(MyNewGWorld(&world, 32, &empty, nullptr, nullptr, 0), noErr);
}

// The handle data reference: the Handle, the name and a 'mime' atom, each text length-prefixed.
TEST_F(Shared, HandleDataReference)
{
    // A 3-byte handle; only its pointer value is copied into the reference, never its contents.
    Handle image = NewHandle(3);
    Handle empty = PictureFunctions::BuildHandleDataRef(image, nullptr, nullptr);
    ASSERT_NE(empty, nullptr);
    // An empty name's length byte, then an atom of size 9 (4 size bytes, 4 type bytes, 1 length
    // byte), type 'mime', and a zero-length MIME text.
    const uint8_t emptyNameAndMimeAtom[] = {0, 0, 0, 0, 9, 'm', 'i', 'm', 'e', 0};
    std::vector<uint8_t> expected(sizeof(Handle) + sizeof emptyNameAndMimeAtom);
    std::memcpy(expected.data(), &image, sizeof image);
    std::memcpy(expected.data() + sizeof(Handle), emptyNameAndMimeAtom, sizeof emptyNameAndMimeAtom);
    EXPECT_EQ(std::vector<uint8_t>(*empty, *empty + GetHandleSize(empty)), expected);
    DisposeHandle(empty);

    // Name "x.png" takes 1 + 5 bytes; a 300-byte MIME type is cut to 255, the most a one-byte
    // length can hold.
    TestString name("x.png"), mime(std::string(300, 'a'));
    Handle full = PictureFunctions::BuildHandleDataRef(image, name.get(), mime.get());
    ASSERT_NE(full, nullptr);
    const auto* bytes = reinterpret_cast<const uint8_t*>(*full);
    EXPECT_EQ(bytes[sizeof(Handle)], 5);
    const std::size_t atom = sizeof(Handle) + 6;
    // The low two bytes of the big-endian atom size: 8 header bytes + 1 length byte + 255 = 264.
    EXPECT_EQ((bytes[atom + 2] << 8) | bytes[atom + 3], 255 + 9) << "a MIME type of 300 bytes is cut to 255";
    EXPECT_EQ(std::size_t(GetHandleSize(full)), atom + 8 + 1 + 255);
    DisposeHandle(full);
    DisposeHandle(image);
}

} // namespace
