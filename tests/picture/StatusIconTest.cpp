// Brenvik's status icon as the status item receives it: PictureToStringKWB of a 14 x 14,
// 32-bit picture with "tiff", 100 and 32, decoded by the Cocoa stand-in's NSImage.
#include "PictureTestKit.h"

#include "GuiSession.h"

#include <CoreFoundation/CoreFoundation.h>
#include <objc/runtime.h>

#include <gtest/gtest.h>

// Returns whether Cocoa could be loaded into this process; the test cannot go on without it.
extern "C" BOOL NSApplicationLoad(void);

namespace {

// objc_msgSend is cast to the exact function type for each call, so the arguments and the return
// type R (a Size struct here) are passed with the right types, not as variadic ones.
template <class R = id, class... Args> R msg(id receiver, const char* selector, Args... args)
{
    using Function = R (*)(id, SEL, Args...);
    return reinterpret_cast<Function>(objc_msgSend)(receiver, sel_registerName(selector), args...);
}

// Same layout as NSSize on 64-bit, two doubles, so "size" can be returned into it by value.
struct Size {
    double width, height;
};

TEST(StatusIcon, NSImageReadsTheTiff)
{
    PictureHost& host = PictureHost::instance();
    // The GUI session must exist before Cocoa is loaded and NSImage is used.
    fw::GuiSession::ensure();
    ASSERT_TRUE(NSApplicationLoad());
    const qtime::PixelImage icon = qttest::blockImage(14, 14, true);
    fw::Ref<fw::Picture> picture = picturekit::pictureOf(icon);
    TestString codec("tiff");
    // Calls the function through its full declaration key, just as the status item does.
    const TakenString tiff = take(host.call<RuntimeString*(FrameworkObject, RuntimeString*, int32_t, int32_t)>(
        "PictureToStringKWB(p as picture,codec as string,quality as integer,depth as integer) as string",
        picture->handle(), codec.get(), 100, 32));
    ASSERT_FALSE(tiff.isNull);
    // CFDataCreate copies the bytes, so tiff may be freed while the image still holds its data.
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(tiff.bytes.data()), CFIndex(tiff.bytes.size()));
    // CFData is toll-free bridged to NSData, so it can be passed to initWithData: as it is.
    const id image = msg(msg(objc_getClass("NSImage"), "alloc"), "initWithData:", reinterpret_cast<id>(const_cast<CFDataOpaque*>(data)));
    ASSERT_NE(image, nil);
    const Size size = msg<Size>(image, "size");
    // A 14 x 14 pixel TIFF with no resolution override reads as 14 x 14 points.
    EXPECT_EQ(size.width, 14);
    EXPECT_EQ(size.height, 14);
    msg<void>(image, "release");
    CFRelease(data);
    // NSImage checks only the size; libtiff checks that every pixel matches.
    EXPECT_EQ(qttest::compare(picturekit::decodeTiffWithLibtiff(tiff.bytes).view(), icon.view()).maxChannel, 0);
}

} // namespace
