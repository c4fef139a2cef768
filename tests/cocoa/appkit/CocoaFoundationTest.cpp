// The Foundation and AppKit classes other than the status bar, driven by messages.
#include "CocoaTestKit.h"
#include "TestApplication.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>

using namespace kit;

extern "C" {
// NSSetUncaughtExceptionHandler takes a plain function pointer, so a captureless lambda converts
// to it, as the tests below rely on.
BOOL NSApplicationLoad(void);
void NSSetUncaughtExceptionHandler(void (*handler)(id));
void* NSGetUncaughtExceptionHandler(void);
}

namespace {

// Counter shared by every CocoaTestCounted instance; a test resets it to zero before counting.
std::atomic<int> s_deallocs{0};

void countingDealloc(id self, SEL)
{
    ++s_deallocs;
    using Dealloc = void (*)(id, SEL);
    // Calls NSObject's own dealloc, looked up on NSObject rather than on self's class, so the
    // object is still freed after counting; sending dealloc to self would land back in this
    // function.
    reinterpret_cast<Dealloc>(reinterpret_cast<void (*)()>(class_getMethodImplementation(
        reinterpret_cast<Class>(cls("NSObject")), sel_registerName("dealloc"))))(self, nullptr);
}

// An object that counts its deallocations.
id newCounted()
{
    // The class is made and registered on the first call only; the static keeps a second
    // objc_allocateClassPair with the same name from running.
    static Class counted = [] {
        Class c = objc_allocateClassPair(reinterpret_cast<Class>(cls("NSObject")),
                                         "CocoaTestCounted", 0);
        class_addMethod(c, sel_registerName("dealloc"),
                        reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(countingDealloc)),
                        "v@:");
        objc_registerClassPair(c);
        return c;
    }();
    // alloc plus init gives the caller an owned reference, unlike the autoreleased objects that
    // CocoaTestKit.h makes.
    return msg(msg(reinterpret_cast<id>(counted), "alloc"), "init");
}

// Encodes a width by height image, filled with one colour, as PNG bytes in memory, so a test gets
// valid image data without a file.
QByteArray png(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class CocoaFoundation : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so the application exists before NSApplicationLoad
    // must succeed.
    static void SetUpTestSuite()
    {
        TestApplication::ensure();
        ASSERT_TRUE(NSApplicationLoad());
    }
    // Each test runs inside its own pool, which TearDown releases, so the objects made by
    // kit::string, data and url are freed after each test.
    void SetUp() override { m_pool = msg(msg(cls("NSAutoreleasePool"), "alloc"), "init"); }
    void TearDown() override { msg<void>(m_pool, "release"); }

    id m_pool = nil;
};

} // namespace

TEST_F(CocoaFoundation, TheRuntimeIsReachableThroughTheFrameworksHandle)
{
    // Loads the framework binary from the build tree, so the lookups below check the symbols it
    // exports rather than those linked into this test.
    void* handle = dlopen(BRENVIK_BUILD_DIR "/System/Library/Frameworks/Cocoa.framework/Cocoa",
                          RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    for (const char* name :
         {"NSApplicationLoad", "objc_getClass", "objc_msgSend", "objc_msgSend_stret",
          "sel_registerName", "class_addMethods", "objc_addClass", "objc_lookUpClass",
          "objc_msgSend_fpret", "NSSetUncaughtExceptionHandler", "NSCalibratedRGBColorSpace"})
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
    // The exported color space name is a CFStringRef variable: dlsym gives its address, one
    // dereference gives the string, and its text must equal its own symbol name.
    const auto colorSpace =
        *static_cast<const CFStringRef*>(dlsym(handle, "NSCalibratedRGBColorSpace"));
    EXPECT_EQ(text(asId(colorSpace)), "NSCalibratedRGBColorSpace");
    dlclose(handle);

    const id application = msg(cls("NSApplication"), "sharedApplication");
    EXPECT_NE(application, nil);
    // A second sharedApplication call must return the very same object.
    EXPECT_EQ(msg(cls("NSApplication"), "sharedApplication"), application);
}

TEST_F(CocoaFoundation, APoolReleasesWhatWasAutoreleasedInsideIt)
{
    // Trace: three counted objects go into the inner pool and one gets an extra retain; releasing
    // the pool frees the two it alone held (count 2), and the last release of the kept one frees
    // it (count 3).
    s_deallocs = 0;
    const id inner = msg(msg(cls("NSAutoreleasePool"), "alloc"), "init");
    msg(newCounted(), "autorelease");
    msg(newCounted(), "autorelease");
    const id kept = msg(newCounted(), "autorelease");
    msg(kept, "retain");
    EXPECT_EQ(s_deallocs, 0);
    msg<void>(inner, "release");
    EXPECT_EQ(s_deallocs, 2);
    msg<void>(kept, "release");
    EXPECT_EQ(s_deallocs, 3);
}

TEST_F(CocoaFoundation, AttributedStringsReadRtfAndRefuseTheRest)
{
    // Starts non-nil so the check below can tell that the initializer wrote through the pointer.
    id attributes = cls("NSObject"); // must be overwritten with nil
    const id title = msg(msg(cls("NSAttributedString"), "alloc"), "initWithRTF:documentAttributes:",
                         data("{\\rtf1{\\colortbl;\\red200\\green10\\blue20;}\\cf1 1.50 GB}"),
                         &attributes);
    ASSERT_NE(title, nil);
    EXPECT_EQ(attributes, nil);
    EXPECT_EQ(text(msg(title, "string")), "1.50 GB");
    // length counts UTF-16 units of the plain text only: "1.50 GB" is 7; the colour table and
    // control words add none.
    EXPECT_EQ(msg<uintptr_t>(title, "length"), 7u);
    msg<void>(title, "release");

    // Text with no RTF header, an RTF group cut before its closing brace, and empty data must each
    // give nil, not a partial string.
    for (const QByteArray& bad : {QByteArray("not rtf"), QByteArray("{\\rtf1 cut"), QByteArray()}) {
        EXPECT_EQ(msg(msg(cls("NSAttributedString"), "alloc"), "initWithRTF:documentAttributes:",
                      data(bad), static_cast<id*>(nullptr)),
                  nil)
            << bad.constData();
    }
    EXPECT_EQ(msg(msg(cls("NSAttributedString"), "alloc"), "initWithRTF:documentAttributes:",
                  nil, static_cast<id*>(nullptr)),
              nil);
}

TEST_F(CocoaFoundation, ImagesDecodeDataAndFilesOrGiveNil)
{
    // A 14 by 14 PNG must report a size of 14 by 14.
    const id fromData = msg(msg(cls("NSImage"), "alloc"), "initWithData:", data(png(14, 14, Qt::red)));
    ASSERT_NE(fromData, nil);
    // Two doubles, laid out so msg can return the image size by value.
    struct Size {
        double width, height;
    };
    const Size size = msg<Size>(fromData, "size");
    EXPECT_EQ(size.width, 14);
    EXPECT_EQ(size.height, 14);
    msg<void>(fromData, "release");

    const id fromFile = msg(msg(cls("NSImage"), "alloc"), "initWithContentsOfURL:",
                            url("file://" COCOA_IMAGE_SAMPLES "/sample.gif"));
    EXPECT_NE(fromFile, nil);
    msg<void>(fromFile, "release");

    EXPECT_EQ(msg(msg(cls("NSImage"), "alloc"), "initWithData:", data("garbage")), nil);
    EXPECT_EQ(msg(msg(cls("NSImage"), "alloc"), "initWithData:", nil), nil);
    EXPECT_EQ(msg(msg(cls("NSImage"), "alloc"), "initWithContentsOfURL:",
                  url("http://127.0.0.1:1/picture.png")),
              nil)
        << "only local files are read";
    EXPECT_EQ(msg(msg(cls("NSImage"), "alloc"), "initWithContentsOfURL:",
                  url("file:///nonexistent/picture.png")),
              nil);
}

TEST_F(CocoaFoundation, BitmapRepsOwnTheirPixelsAndRefuseOtherLayouts)
{
    using Init = id (*)(id, SEL, unsigned char**, intptr_t, intptr_t, intptr_t, intptr_t, BOOL,
                        BOOL, id, intptr_t, intptr_t);
    // A null planes pointer asks the rep to allocate its own pixel buffer; objc_msgSend is cast to
    // the exact twelve-argument prototype so each integer goes as intptr_t and both flags as BOOL.
    const auto init = [](intptr_t w, intptr_t h, intptr_t bps, intptr_t spp, BOOL alpha,
                         BOOL planar, const char* space, intptr_t row, intptr_t bpp) {
        return reinterpret_cast<Init>(objc_msgSend)(
            msg(cls("NSBitmapImageRep"), "alloc"),
            sel_registerName("initWithBitmapDataPlanes:pixelsWide:pixelsHigh:bitsPerSample:"
                             "samplesPerPixel:hasAlpha:isPlanar:colorSpaceName:bytesPerRow:"
                             "bitsPerPixel:"),
            nullptr, w, h, bps, spp, alpha, planar, string(space), row, bpp);
    };
    // 14 pixels times 4 samples of 8 bits gives 56 bytes per row and 32 bits per pixel: a
    // consistent RGBA layout that must be accepted.
    const id rep = init(14, 14, 8, 4, YES, NO, "NSCalibratedRGBColorSpace", 56, 32);
    ASSERT_NE(rep, nil);
    auto* pixels = msg<unsigned char*>(rep, "bitmapData");
    ASSERT_NE(pixels, nullptr);
    // The new buffer is zeroed at both ends: byte 0 and byte 14*14*4-1 = 783.
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[14 * 14 * 4 - 1], 0);
    EXPECT_EQ(msg<intptr_t>(rep, "bytesPerRow"), 56);
    msg<void>(rep, "release");

    struct Bad {
        const char* why;
        intptr_t w, h, bps, spp;
        BOOL alpha, planar;
        const char* space;
        intptr_t row, bpp;
    };
    // Refused layouts: zero width, 100000 by 100000 pixels (4e10 bytes), 16-bit samples, planar
    // storage, 55 bytes per row where 56 are needed, a single grey sample, and alpha claimed with
    // only three samples.
    const Bad cases[] = {
        {"zero width", 0, 14, 8, 4, YES, NO, "NSCalibratedRGBColorSpace", 0, 32},
        {"huge", 100000, 100000, 8, 4, YES, NO, "NSCalibratedRGBColorSpace", 0, 32},
        {"16 bits", 14, 14, 16, 4, YES, NO, "NSCalibratedRGBColorSpace", 0, 64},
        {"planar", 14, 14, 8, 4, YES, YES, "NSCalibratedRGBColorSpace", 0, 32},
        {"short rows", 14, 14, 8, 4, YES, NO, "NSCalibratedRGBColorSpace", 55, 32},
        {"grey", 14, 14, 8, 1, NO, NO, "NSCalibratedWhiteColorSpace", 0, 8},
        {"alpha without a sample", 14, 14, 8, 3, YES, NO, "NSCalibratedRGBColorSpace", 0, 24},
    };
    for (const Bad& c : cases)
        EXPECT_EQ(init(c.w, c.h, c.bps, c.spp, c.alpha, c.planar, c.space, c.row, c.bpp), nil)
            << c.why;
}

TEST_F(CocoaFoundation, ExceptionsCarryNameReasonAndUserInfo)
{
    const id info = newCounted();
    const id exception = msg(cls("NSException"), "exceptionWithName:reason:userInfo:",
                             string("NSRangeException"), string("index 9 beyond bounds"), info);
    // The caller's reference is dropped at once, so the userInfo check below relies on the
    // exception holding info.
    msg<void>(info, "release");
    EXPECT_EQ(text(msg(exception, "name")), "NSRangeException");
    EXPECT_EQ(text(msg(exception, "reason")), "index 9 beyond bounds");
    EXPECT_EQ(msg(exception, "userInfo"), info) << "the exception keeps its userInfo";

    const auto handler = [](id) {};
    NSSetUncaughtExceptionHandler(handler);
    // Unary plus turns the captureless lambda into the function pointer the setter stored, so the
    // getter must return that address; resetting to nullptr keeps the handler out of later tests.
    EXPECT_EQ(NSGetUncaughtExceptionHandler(), reinterpret_cast<void*>(+handler));
    NSSetUncaughtExceptionHandler(nullptr);
}

TEST_F(CocoaFoundation, AnUncaughtExceptionReachesTheHandlerAndEndsTheProcess)
{
    // The threadsafe style re-executes the test binary for the death statement instead of forking
    // the current process as it stands.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passes only if the process dies after the handler runs: gtest matches the handler's line on
    // stderr.
    EXPECT_DEATH(
        {
            NSSetUncaughtExceptionHandler([](id e) {
                std::fprintf(stderr, "handler saw %s\n",
                             text(msg(e, "name")).toUtf8().constData());
            });
            msg<void>(msg(cls("NSException"), "exceptionWithName:reason:userInfo:",
                          string("NSGenericException"), string("why"), nil),
                      "raise");
        },
        "handler saw NSGenericException");
}
