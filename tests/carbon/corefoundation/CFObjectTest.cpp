// CF objects as objects of the object runtime: the classes, their bridging methods, reference
// counting, CFData, CFBoolean and CFShow.
#include <CoreFoundation/CoreFoundation.h>
#include <objc/runtime.h>

#include "CoreFoundation/CFRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Reinterprets a CF reference as a runtime object pointer and casts away const. Nothing is
// retained.
id asObject(CFTypeRef ref)
{
    return reinterpret_cast<id>(const_cast<void*>(ref));
}

// Calls objc_msgSend through a function type built from Result and Args. The arguments must have
// exactly the types the method takes, which is why the index arguments below are written as 1ul
// and 99ul. The selector is registered by name on every call.
template <typename Result, typename... Args>
Result send(CFTypeRef receiver, const char* selector, Args... args)
{
    using Sender = Result (*)(id, SEL, Args...);
    return reinterpret_cast<Sender>(reinterpret_cast<void (*)()>(objc_msgSend))(
        asObject(receiver), sel_registerName(selector), args...);
}

// Each listed CF class must be registered and have NSObject as its direct superclass. A created
// string must report NSCFString as its class.
TEST(CFClasses, AreRegisteredSubclassesOfNSObject)
{
    const Class root = reinterpret_cast<Class>(objc_getClass("NSObject"));
    for (const char* name : {"NSCFString", "NSCFData", "NSCFURL", "NSCFBundle", "NSCFBoolean"}) {
        SCOPED_TRACE(name);
        const Class cls = reinterpret_cast<Class>(objc_getClass(name));
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(class_getSuperclass(cls), root);
    }
    CFStringRef s = CFStringCreateWithCString(nullptr, "x", kCFStringEncodingUTF8);
    EXPECT_STREQ(object_getClassName(asObject(s)), "NSCFString");
    CFRelease(s);
}

TEST(CFBridging, StringDataAndUrlAnswerTheirMessages)
{
    // "héllo" is six UTF-8 bytes but five UTF-16 units. The é is the unit at index 1, 0x00E9.
    CFStringRef s = CFStringCreateWithCString(nullptr, "h\xC3\xA9llo", kCFStringEncodingUTF8);
    EXPECT_EQ(send<unsigned long>(s, "length"), 5u);
    EXPECT_EQ(send<UniChar>(s, "characterAtIndex:", 1ul), 0x00E9);
    EXPECT_EQ(send<UniChar>(s, "characterAtIndex:", 99ul), 0) << "out of range, no crash";
    EXPECT_STREQ(send<const char*>(s, "UTF8String"), "h\xC3\xA9llo");

    const UInt8 bytes[] = {1, 0, 2};
    CFDataRef d = CFDataCreate(nullptr, bytes, 3);
    EXPECT_EQ(send<unsigned long>(d, "length"), 3u);
    EXPECT_EQ(std::memcmp(send<const void*>(d, "bytes"), bytes, 3), 0);

    // The URL's absoluteString must compare equal to the text the URL was created from.
    CFStringRef text = CFSTR("http://example.com/a");
    CFURLRef url = CFURLCreateWithString(nullptr, text, nullptr);
    const auto absolute = send<CFStringRef>(url, "absoluteString");
    EXPECT_EQ(CFStringCompare(absolute, text, 0), kCFCompareEqualTo);

    CFRelease(s);
    CFRelease(d);
    CFRelease(url);
}

TEST(CFReferences, CountsAreTheRuntimesAndTheLastReleaseFrees)
{
    // CF and the runtime share one count. CFRetain raises it to 2 as objc_retainCount sees it,
    // objc_release drops it back to 1 as CFGetRetainCount sees it, and the last CFRelease removes
    // the object from the live count.
    const long live = CFRuntime::liveObjectCount();
    CFDataRef d = CFDataCreate(nullptr, nullptr, 0);
    EXPECT_EQ(CFRuntime::liveObjectCount(), live + 1);
    EXPECT_EQ(CFGetRetainCount(d), 1);
    EXPECT_EQ(CFRetain(d), d);
    EXPECT_EQ(objc_retainCount(asObject(d)), 2u);
    objc_release(asObject(d));
    EXPECT_EQ(CFGetRetainCount(d), 1);
    CFRelease(d);
    EXPECT_EQ(CFRuntime::liveObjectCount(), live);

    // Null is accepted everywhere: CFRetain returns null, CFRelease does nothing, and the count is
    // 0.
    EXPECT_EQ(CFRetain(nullptr), nullptr);
    CFRelease(nullptr);
    EXPECT_EQ(CFGetRetainCount(nullptr), 0);
}

TEST(CFData, CopiesItsBytes)
{
    UInt8 bytes[] = {'a', 0, 'b'};
    CFDataRef d = CFDataCreate(kCFAllocatorSystemDefault, bytes, 3);
    // The source byte is changed after creation, yet the data still reads "a\0b", so CFDataCreate
    // keeps its own copy. The comparison uses an explicit length of 3 because of the embedded
    // zero.
    bytes[0] = 'z';
    ASSERT_EQ(CFDataGetLength(d), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(d)), 3),
              std::string("a\0b", 3));
    CFRelease(d);

    // An empty data object still gives a non-null byte pointer. A negative length is refused, and
    // so is a null source with a nonzero length.
    CFDataRef empty = CFDataCreate(nullptr, nullptr, 0);
    EXPECT_NE(CFDataGetBytePtr(empty), nullptr);
    CFRelease(empty);
    EXPECT_EQ(CFDataCreate(nullptr, bytes, -1), nullptr);
    EXPECT_EQ(CFDataCreate(nullptr, nullptr, 4), nullptr);
}

// Getters handed an object of another CF type answer 0, null or false instead of reading it as
// their own type. A plain NSObject instance passed as a string also gives length 0.
TEST(CFTypes, AnObjectOfAnotherTypeGivesNothing)
{
    CFStringRef s = CFSTR("text");
    EXPECT_EQ(CFDataGetLength(reinterpret_cast<CFDataRef>(s)), 0);
    EXPECT_EQ(CFDataGetBytePtr(reinterpret_cast<CFDataRef>(s)), nullptr);
    EXPECT_EQ(CFURLGetString(reinterpret_cast<CFURLRef>(s)), nullptr);
    EXPECT_FALSE(CFBooleanGetValue(reinterpret_cast<CFBooleanRef>(s)));

    const id plain = class_createInstance(reinterpret_cast<Class>(objc_getClass("NSObject")), 0);
    EXPECT_EQ(CFStringGetLength(reinterpret_cast<CFStringRef>(plain)), 0);
    objc_release(plain);
}

TEST(CFBoolean, TwoConstants)
{
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
    EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
    CFRelease(kCFBooleanTrue);
    CFRelease(kCFBooleanTrue);
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue)) << "releasing a constant has no effect";
    // A null boolean reads as false.
    EXPECT_FALSE(CFBooleanGetValue(nullptr));
}

// CFShow prints a string's text, "(null)", "true" or a URL's string, each followed by a newline.
// The data description is only checked for containing its length.
TEST(CFShow, WritesADescriptionToStandardError)
{
    CFDataRef d = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("abcd"), 4);
    CFURLRef url = CFURLCreateWithString(nullptr, CFSTR("file:///tmp/"), nullptr);
    struct Case {
        CFTypeRef object;
        std::string expected;
    };
    for (const Case& c : {Case{CFSTR("caf\xC3\xA9"), "caf\xC3\xA9\n"}, Case{nullptr, "(null)\n"},
                          Case{kCFBooleanTrue, "true\n"}, Case{url, "file:///tmp/\n"}}) {
        testing::internal::CaptureStderr();
        CFShow(c.object);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
    }
    testing::internal::CaptureStderr();
    CFShow(d);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("length = 4"), std::string::npos);
    CFRelease(d);
    CFRelease(url);
}

} // namespace
