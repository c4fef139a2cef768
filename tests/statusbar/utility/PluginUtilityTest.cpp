/*
 * Tests BuildEncodedString and the loaders that find a bundle in a Frameworks folder.
 * BuildEncodedString copies the bytes, appends a zero and tags the encoding. It gives null,
 * building nothing, for a null pointer, a zero or oversized length, or a withdrawn string service,
 * and it looks the service up again at the next use. The loader tests load a test framework and
 * call into it, and they check that every failure gives null and leaves the live Core Foundation
 * object count unchanged.
 */
#include "PluginUtility.h"
#include "TestHost.h"

#include "CoreFoundation/CFRuntime.h"

#include <Carbon/Folders.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(BuildEncodedString, CopiesTheBytesAndMarksTheEncoding)
{
    TestHost host;
    // Changed after the build to show the bytes were copied and not referenced.
    char text[] = "status";
    RuntimeString* s = BuildEncodedString(text, 6, kRuntimeEncodingASCII);
    ASSERT_NE(s, nullptr);
    text[0] = 'X';
    EXPECT_EQ(TestHost::bytes(s), "status");
    EXPECT_EQ(TestHost::encoding(s), uint32_t(kRuntimeEncodingASCII));
    // Index 6 equals the length, so this is the byte just after the text.
    EXPECT_EQ(RuntimeStringBytes(s)[6], 0) << "followed by a zero byte";
}

TEST(BuildEncodedString, GivesNullRatherThanAnEmptyOrUnmarkedString)
{
    TestHost host;
    EXPECT_EQ(BuildEncodedString(nullptr, 4, kRuntimeEncodingUTF8), nullptr);
    EXPECT_EQ(BuildEncodedString("abc", 0, kRuntimeEncodingUTF8), nullptr);
    // A length with the top bit set is refused, like a zero length; stringsBuilt staying 0 shows
    // that the checks come before the host is asked.
    EXPECT_EQ(BuildEncodedString("abc", 0x80000000u, kRuntimeEncodingUTF8), nullptr);
    EXPECT_EQ(host.stringsBuilt(), 0);
}

TEST(BuildEncodedString, AMissingStringServiceGivesNull)
{
    // With either service missing nothing is built, since a string that could not be tagged with
    // its encoding is never handed out.
    for (const char* service : {kServiceBuildString, kServiceSetStringEncoding}) {
        SCOPED_TRACE(service);
        TestHost host;
        host.withdraw(service);
        EXPECT_EQ(BuildEncodedString("abc", 3, kRuntimeEncodingUTF8), nullptr);
        EXPECT_EQ(host.stringsBuilt(), 0) << "no string is built that could not be marked";
        host.restore(service);
        EXPECT_NE(BuildEncodedString("abc", 3, kRuntimeEncodingUTF8), nullptr)
            << "asked for again at the next use";
    }
}

TEST(LoadFrameworkBundle, LoadsABundleOfTheFrameworksFolder)
{
    CFBundleRef bundle = LoadFrameworkBundle(CFSTR("CarbonTestKit.framework"));
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(CFBundleIsExecutableLoaded(bundle));
    auto answer = reinterpret_cast<int (*)()>(
        CFBundleGetFunctionPointerForName(bundle, CFSTR("CarbonTestKitAnswer")));
    ASSERT_NE(answer, nullptr);
    // Calling a function looked up by name shows that the executable is loaded, not only the
    // bundle found.
    EXPECT_EQ(answer(), 42);
    CFRelease(bundle);

    bundle = LoadBundleFromFrameworksFolder(kUserDomain, CFSTR("CarbonTestKit.framework"));
    EXPECT_NE(bundle, nullptr);
    CFRelease(bundle);
}

TEST(LoadFrameworkBundle, FailuresGiveNullAndLeaveNothingBehind)
{
    struct Case {
        int16_t domain;
        CFStringRef name;
    };
    // A missing bundle, a broken one, an empty one, a null name, and an existing kit asked for in
    // the network domain.
    const Case cases[] = {
        {kOnAppropriateDisk, CFSTR("NoSuchKit.framework")},
        {kOnAppropriateDisk, CFSTR("CarbonTestBroken.framework")},
        {kOnAppropriateDisk, CFSTR("CarbonTestEmpty.framework")},
        {kOnAppropriateDisk, nullptr},
        {kNetworkDomain, CFSTR("CarbonTestKit.framework")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? CFStringGetCStringPtr(c.name, kCFStringEncodingUTF8) : "null");
        const long live = CFRuntime::liveObjectCount();
        // Captured so that failure messages do not clutter the test output.
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadBundleFromFrameworksFolder(c.domain, c.name), nullptr);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(CFRuntime::liveObjectCount(), live) << "no bundle or URL is left behind";
    }
}

} // namespace
