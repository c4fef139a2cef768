// Bundles from the build's frameworks folder (tests/carbon/testkit puts the test bundles there).
#include <CoreFoundation/CoreFoundation.h>

#include "CoreFoundation/CFRuntime.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Builds a directory URL for a folder under the build's System/Library/Frameworks folder. The
// caller owns the returned URL and must release it; the intermediate path string is released here
// once the URL exists.
CFURLRef frameworkUrl(const std::string& name)
{
    const std::string path = std::string(BRENVIK_BUILD_DIR) + "/System/Library/Frameworks/" + name;
    CFStringRef text = CFStringCreateWithCString(nullptr, path.c_str(), kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, text, kCFURLPOSIXPathStyle, true);
    CFRelease(text);
    return url;
}

// Returns a new bundle that the caller must release. As NeedsAnExistingFolder shows, the result is
// null when the folder does not exist.
CFBundleRef bundleNamed(const std::string& name)
{
    CFURLRef url = frameworkUrl(name);
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    CFRelease(url);
    return bundle;
}

// Loading a second time still answers true. Names that are not exported give null, and so does a
// null name.
TEST(CFBundle, LoadsTheExecutableNamedAfterTheBundle)
{
    CFBundleRef bundle = bundleNamed("CarbonTestKit.framework");
    ASSERT_NE(bundle, nullptr);
    EXPECT_FALSE(CFBundleIsExecutableLoaded(bundle));
    EXPECT_TRUE(CFBundleLoadExecutable(bundle));
    EXPECT_TRUE(CFBundleIsExecutableLoaded(bundle));
    EXPECT_TRUE(CFBundleLoadExecutable(bundle)) << "loading again is harmless";

    // The looked-up address is cast to int (*)(). The cast must match how CarbonTestKitAnswer is
    // really declared, or the call is undefined.
    auto answer = reinterpret_cast<int (*)()>(
        CFBundleGetFunctionPointerForName(bundle, CFSTR("CarbonTestKitAnswer")));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    auto* number = static_cast<const int*>(
        CFBundleGetDataPointerForName(bundle, CFSTR("CarbonTestKitNumber")));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(*number, 7);
    EXPECT_EQ(CFBundleGetFunctionPointerForName(bundle, CFSTR("NoSuchFunction")), nullptr);
    EXPECT_EQ(CFBundleGetFunctionPointerForName(bundle, nullptr), nullptr);
    CFRelease(bundle);

    // The executable stays loaded after its bundle object is gone.
    EXPECT_EQ(answer(), 42);
}

// No explicit CFBundleLoadExecutable call is made here: the symbol lookup alone has to load the
// executable.
TEST(CFBundle, LookingUpASymbolLoadsTheExecutable)
{
    CFBundleRef bundle = bundleNamed("CarbonTestKit.framework");
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(CFBundleGetFunctionPointerForName(bundle, CFSTR("CarbonTestKitAnswer")), nullptr);
    EXPECT_TRUE(CFBundleIsExecutableLoaded(bundle));
    CFRelease(bundle);
}

TEST(CFBundle, NeedsAnExistingFolder)
{
    // The live-object count taken first shows that each failed creation leaves no object behind.
    // This includes the web URL, released at the end, which a bundle refuses because it is not a
    // file path.
    const long live = CFRuntime::liveObjectCount();
    EXPECT_EQ(bundleNamed("NoSuchKit.framework"), nullptr);
    CFURLRef web =
        CFURLCreateWithString(nullptr, CFSTR("http://example.com/Kit.framework"), nullptr);
    EXPECT_EQ(CFBundleCreate(nullptr, web), nullptr);
    CFRelease(web);
    EXPECT_EQ(CFBundleCreate(nullptr, nullptr), nullptr);
    EXPECT_EQ(CFRuntime::liveObjectCount(), live);
}

TEST(CFBundle, AnExecutableThatDoesNotLoadIsReported)
{
    // Both bundles must fail to load and print "cannot load". The second capture swallows whatever
    // the failed lookup prints, since a lookup tries to load the executable first.
    for (const char* name : {"CarbonTestBroken.framework", "CarbonTestEmpty.framework"}) {
        SCOPED_TRACE(name);
        CFBundleRef bundle = bundleNamed(name);
        ASSERT_NE(bundle, nullptr);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(CFBundleLoadExecutable(bundle));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot load"), std::string::npos);
        EXPECT_FALSE(CFBundleIsExecutableLoaded(bundle));
        testing::internal::CaptureStderr();
        EXPECT_EQ(CFBundleGetFunctionPointerForName(bundle, CFSTR("CarbonTestKitAnswer")), nullptr);
        testing::internal::GetCapturedStderr();
        CFRelease(bundle);
    }
}

} // namespace
