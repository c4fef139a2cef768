// QTGraphicsImporterKWB through the bindings: the common rule, opening, rectangles, graphics
// mode, matrices, descriptions, drawing, what is made of a drawing, and progress events.
#include "PictureTestKit.h"
#include "TemporaryFolder.h"

#include "ByteReader.h"
#include "FormatTable.h"

#include "ClassTable.h"
#include "FolderItem.h"
#include "Graphics.h"
#include "PropertyAccess.h"
#include "ServiceRegistry.h"

#include <Carbon/MacWindows.h>
#include <Carbon/MacMemory.h>
#include <QuickTime/QuickTime.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>

using namespace picturekit;
using qtime::PixelImage;

namespace {

// Joins the class name and a member's full signature, including its parameter list and "as" return
// part, into the one string that host.call and the bindings use to find that member.
std::string key(const char* member)
{
    return std::string("QTGraphicsImporterKWB.") + member;
}

// Reads the Lasterror property; std::get throws if the property holds anything but an int32, and
// the dereference assumes the property exists.
int32_t lasterror(FrameworkObject object)
{
    return std::get<int32_t>(*fw::getProperty(object, "Lasterror"));
}

// The Handle property carries the component instance as an intptr_t; the tests expect it to read
// back as null once an open has failed or the image has been closed.
ComponentInstance componentOf(FrameworkObject object)
{
    return reinterpret_cast<ComponentInstance>(std::get<intptr_t>(*fw::getProperty(object, "Handle")));
}

int32_t integer(FrameworkObject object, const char* property)
{
    return std::get<int32_t>(*fw::getProperty(object, property));
}

// The four int32 words of an IntegerRectKWB: top, bottom, left, right.
std::array<int32_t, 4> rectOf(FrameworkObject rect)
{
    // Copies the four words out before the object is released below, so the returned array stays
    // valid after the rect is gone.
    std::array<int32_t, 4> words{};
    std::memcpy(words.data(), PictureHost::instanceData(rect, "IntegerRectKWB"), sizeof words);
    // Adopting into a temporary gives the returned reference to an OwnedHandle that is destroyed
    // at the end of this statement, so rect must not be used after this call.
    fw::OwnedHandle::adopt(rect);
    return words;
}

// Each test gets a fresh importer object from newObject, while host is one shared instance for all
// tests.
class ImporterClass : public ::testing::Test {
protected:
    PictureHost& host = PictureHost::instance();
    fw::OwnedHandle importer = PictureHost::newObject("QTGraphicsImporterKWB");
    FrameworkObject self() const { return importer.get(); }

    // Sends the bytes with the raw-bytes encoding so binary file data goes through unchanged; a
    // null type passes a null string rather than an empty one, which OpeningAndFailing relies on.
    void openData(const std::string& bytes, const char* type)
    {
        TestString data(bytes, kRuntimeEncodingRawBytes);
        TestString text(type ? type : "");
        host.call<void(FrameworkObject, RuntimeString*, RuntimeString*)>(
            key("OpenData(data as string, datatype as string)"), self(), data.get(), type ? text.get() : nullptr);
    }
    void openImage(const PixelImage& image, uint32_t format = kQTFileTypePNG)
    {
        // Splits the file type into four characters, highest byte first, plus a terminator;
        // kQTFileTypePNG becomes the "PNGf" that other tests pass by hand.
        const char code[5] = {char(format >> 24), char(format >> 16), char(format >> 8), char(format), 0};
        openData(fileBytes(format, image), code);
        // A fatal assertion inside a helper returns only from the helper, so the calling test goes
        // on after a failed open.
        ASSERT_EQ(lasterror(self()), 0);
    }
    // Shortcuts for members that take only the importer and return an object or an int32.
    FrameworkObject object(const char* member) { return host.call<FrameworkObject(FrameworkObject)>(key(member), self()); }
    int32_t number(const char* member) { return host.call<int32_t(FrameworkObject)>(key(member), self()); }
};

// With no image opened there is no component, and each listed member must give its failure value:
// -1 for integers, 0 for bounds and colour, and null for objects, strings and the GWorld pointer.
TEST_F(ImporterClass, WithoutAComponentMembersGiveTheirFailureValues)
{
    const std::vector<std::pair<const char*, std::function<void()>>> minusOne = {
        {"Quality", [&] { EXPECT_EQ(number("Quality as integer"), -1); }},
        {"ImageIndex", [&] { EXPECT_EQ(number("ImageIndex as integer"), -1); }},
        {"ImageCount", [&] { EXPECT_EQ(number("ImageCount as integer"), -1); }},
        {"GraphicsMode", [&] { EXPECT_EQ(number("GraphicsMode as integer"), -1); }},
        {"Flags", [&] { EXPECT_EQ(number("Flags as integer"), -1); }},
        {"Validate", [&] { EXPECT_EQ(number("Validate as boolean") & 0xFF, 0); }},
        {"CurrentBoundsLeft", [&] { EXPECT_EQ(integer(self(), "CurrentBoundsLeft"), 0); }},
        {"NaturalBoundsWidth", [&] { EXPECT_EQ(integer(self(), "NaturalBoundsWidth"), 0); }},
        {"GraphicsModeColor", [&] { EXPECT_EQ(host.call<uint32_t(FrameworkObject)>(key("GraphicsModeColor as color"), self()), 0u); }},
        {"NaturalBounds", [&] { EXPECT_EQ(object("NaturalBounds as object"), nullptr); }},
        {"ImageDescription", [&] { EXPECT_EQ(object("ImageDescription as QTGraphicsImporterImageDescriptionKWB"), nullptr); }},
        {"MakePicHandle", [&] { EXPECT_EQ(object("MakePicHandle as picture"), nullptr); }},
        {"MetaDataString", [&] { EXPECT_TRUE(take(host.call<RuntimeString*(FrameworkObject)>(key("MetaDataString as String"), self())).isNull); }},
        {"MakeGWorld", [&] { EXPECT_EQ(host.call<intptr_t(FrameworkObject, int32_t, int32_t)>(key("MakeGWorld(width as integer, height as integer) as Ptr"), self(), 4, 4), 0); }},
        {"DrawGWorld", [&] { host.call<void(FrameworkObject, intptr_t)>(key("DrawGWorld(GWorldHandle as Ptr)"), self(), intptr_t(1)); }},
    };
    // Lasterror is set to 5 before each call, so every member must write -1 itself rather than
    // pass on a value left by the previous call.
    for (const auto& [name, call] : minusOne) {
        fw::setProperty(self(), "Lasterror", int32_t(5));
        call();
        EXPECT_EQ(lasterror(self()), -1) << name;
    }
    // The type and extension lists need no open component: "PNGf" appears among the types, "png "
    // does not, and "png " is among the extensions, whose length is a whole number of four-byte
    // entries.
    const TakenString types = take(host.call<RuntimeString*(FrameworkObject)>(key("FileTypes as string"), self()));
    const TakenString extensions = take(host.call<RuntimeString*(FrameworkObject)>(key("FileExtensions as string"), self()));
    EXPECT_NE(types.bytes.find("PNGf"), std::string::npos);
    EXPECT_EQ(types.bytes.find("png "), std::string::npos);
    EXPECT_NE(extensions.bytes.find("png "), std::string::npos);
    EXPECT_EQ(extensions.bytes.size() % 4, 0u);
}

// Bounds (0, 0, 100, 200): Left 10 keeps the right edge (width 190); Width 50 then puts the
// right edge at 60.
TEST_F(ImporterClass, RectangleEdges)
{
    // A 200 by 100 image gives natural bounds of top 0, bottom 100, left 0, right 200.
    openImage(qttest::gradientImage(200, 100, false));
    EXPECT_FALSE(fw::setProperty(self(), "CurrentBoundsLeft", int32_t(10)));
    EXPECT_EQ(lasterror(self()), 0);
    EXPECT_EQ(integer(self(), "CurrentBoundsLeft"), 10);
    // Moving the left edge to 10 keeps the right edge at 200, so the width becomes 200 - 10 = 190.
    EXPECT_EQ(integer(self(), "CurrentBoundsWidth"), 190);
    EXPECT_FALSE(fw::setProperty(self(), "CurrentBoundsWidth", int32_t(50)));
    // Width 50 measured from left 10 puts the right edge at 60; top and bottom stay 0 and 100.
    EXPECT_EQ(rectOf(object("CurrentBounds as object")), (std::array<int32_t, 4>{0, 100, 10, 60}));
    // Natural bounds and the default source rect keep the image's own size whatever the current
    // bounds are.
    EXPECT_EQ(integer(self(), "NaturalBoundsLeft"), 0);
    EXPECT_EQ(integer(self(), "NaturalBoundsWidth"), 200);
    EXPECT_EQ(integer(self(), "DefaultSourceRectWidth"), 200);

    // The rect's contents are written straight into its instance data in the same top, bottom,
    // left, right order that rectOf reads.
    fw::OwnedHandle rect = PictureHost::newObject("IntegerRectKWB");
    const int32_t words[4] = {5, 25, 0, 40}; // top, bottom, left, right
    std::memcpy(PictureHost::instanceData(rect.get(), "IntegerRectKWB"), words, sizeof words);
    host.call<void(FrameworkObject, FrameworkObject)>(key("DestBounds as object.Set"), self(), rect.get());
    EXPECT_EQ(lasterror(self()), 0);
    // Left 0 and right 40 give a destination width of 40.
    EXPECT_EQ(integer(self(), "DestRectWidth"), 40);
}

TEST_F(ImporterClass, NaturalBoundsOfAWideImage)
{
    // A JPEG 640 wide and 4 tall checks that the natural bounds report the full width.
    openImage(qttest::gradientImage(640, 4, false), kQTFileTypeJPEG);
    EXPECT_EQ(integer(self(), "NaturalBoundsWidth"), 640);
    EXPECT_EQ(integer(self(), "NaturalBoundsLeft"), 0);
}

TEST_F(ImporterClass, GraphicsModeColour)
{
    openImage(qttest::gradientImage(4, 4, false));
    const RGBColor orange = {65535, 32896, 0};
    // The mode and colour are set on the component directly, then read back through the binding.
    ASSERT_EQ(GraphicsImportSetGraphicsMode(componentOf(self()), blend, &orange), noErr);
    // Each 16-bit channel gives its high byte: 65535 gives FF, 32896 (0x8080) gives 80, and 0
    // gives 00, so the result is 0xFF8000.
    EXPECT_EQ(host.call<uint32_t(FrameworkObject)>(key("GraphicsModeColor as color"), self()), 0xFF8000u);
    // Setting the colour writes each byte into both halves of a 16-bit channel: 0x33 becomes
    // 0x3333 = 13107, 0x66 becomes 26214 and 0x99 becomes 39321.
    host.call<void(FrameworkObject, uint32_t)>(key("GraphicsModeColor as color.Set"), self(), 0x336699u);
    long mode = 0;
    RGBColor colour{};
    GraphicsImportGetGraphicsMode(componentOf(self()), &mode, &colour);
    EXPECT_EQ(mode, blend) << "the mode is kept";
    EXPECT_EQ(colour.red, 13107);
    EXPECT_EQ(colour.green, 26214);
    EXPECT_EQ(colour.blue, 39321);
    // The mode can also be set on its own through the binding and reads back unchanged.
    host.call<void(FrameworkObject, int32_t)>(key("GraphicsMode as integer.Set"), self(), int32_t(graphicsModeStraightAlpha));
    EXPECT_EQ(number("GraphicsMode as integer"), graphicsModeStraightAlpha);
}

TEST_F(ImporterClass, OpeningAndFailing)
{
    // A file URL that points nowhere cannot be resolved, and the object is left without a
    // component.
    const std::string url = "file:///nonexistent/picture.png";
    TestString text(url);
    host.call<void(FrameworkObject, RuntimeString*)>(key("OpenURL(url as string)"), self(), text.get());
    EXPECT_EQ(lasterror(self()), couldNotResolveDataRef);
    EXPECT_EQ(componentOf(self()), nullptr);

    // Valid PNG bytes opened with a null type still fail, because no importer is found for that
    // type.
    openData(fileBytes(kQTFileTypePNG, qttest::gradientImage(4, 4, false)), nullptr);
    EXPECT_EQ(lasterror(self()), invalidComponentID) << "a null type asks for four spaces";

    openImage(qttest::gradientImage(4, 4, false));
    ASSERT_NE(componentOf(self()), nullptr);
    // Opening a missing file first closes the image that was open, so the component is null even
    // though the open failed with fnfErr.
    fw::Ref<fw::FolderItem> missing = fw::FolderItem::fromPosixPath("/nonexistent/picture.png");
    host.call<void(FrameworkObject, FrameworkObject)>(key("OpenFile(file as folderitem)"), self(), missing->handle());
    EXPECT_EQ(componentOf(self()), nullptr) << "the image that was open is closed first";
    EXPECT_EQ(lasterror(self()), fnfErr);
}

// OpenURL hands QuickTime the URL and one zero byte.
TEST_F(ImporterClass, UrlReferenceEndsInAZero)
{
    const TemporaryFolder folder("importer");
    const auto path = folder.path() / "url.png";
    const std::string png = fileBytes(kQTFileTypePNG, qttest::gradientImage(6, 5, false));
    qttest::writeFile(path.string(), std::vector<uint8_t>(png.begin(), png.end()));
    const std::string url = "file://" + path.string();
    TestString text(url);
    host.call<void(FrameworkObject, RuntimeString*)>(key("OpenURL(url as string)"), self(), text.get());
    ASSERT_EQ(lasterror(self()), 0);
    Handle reference = nullptr;
    OSType type = 0;
    // The component keeps a data reference of type "url ", and its handle is the caller's to
    // dispose.
    ASSERT_EQ(GraphicsImportGetDataReference(componentOf(self()), &reference, &type), noErr);
    EXPECT_EQ(type, fourCC("url "));
    // The handle holds the URL's bytes plus one terminating zero, so its size is url.size() + 1.
    EXPECT_EQ(std::size_t(GetHandleSize(reference)), url.size() + 1);
    EXPECT_EQ((*reference)[url.size()], 0);
    DisposeHandle(reference);
    // The decoded width of 6 shows that the image was read through the URL.
    EXPECT_EQ(integer(self(), "NaturalBoundsWidth"), 6);
}

// What ForeColor(0xFFFFFF) and PaintRect leave in a pixel of this QuickDraw.
uint32_t paintedByForeColorFFFFFF()
{
    // Paints a one-pixel 32-bit GWorld and reads the result back, so the tests compare against
    // what this QuickDraw really produces instead of a fixed pixel value.
    const Rect one = {0, 0, 1, 1};
    GWorldPtr world = nullptr;
    NewGWorld(&world, 32, &one, nullptr, nullptr, 0);
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    // The current port and device are saved and put back afterwards, so the caller's drawing state
    // is unchanged.
    GetGWorld(&port, &device);
    SetGWorld(world, nullptr);
    ForeColor(0xFFFFFF);
    PaintRect(&one);
    SetGWorld(port, device);
    const uint32_t pixel = qtime::getU32BE(qttest::pixelsOf(world).row(0));
    DisposeGWorld(world);
    return pixel;
}

TEST_F(ImporterClass, MakeGWorldFillsThenDraws)
{
    // A block image with alpha; the tests below expect its first pixel to be transparent and its
    // second to be opaque.
    PixelImage image = qttest::blockImage(10, 6, true);
    openImage(image);
    const intptr_t world = host.call<intptr_t(FrameworkObject, int32_t, int32_t)>(
        key("MakeGWorld(width as integer, height as integer) as Ptr"), self(), 10, 6);
    ASSERT_NE(world, 0);
    EXPECT_EQ(lasterror(self()), 0);
    auto* gworld = reinterpret_cast<GWorldPtr>(world);
    // MakeGWorld returns a 32-bit GWorld of the requested size, which the caller owns and must
    // dispose.
    EXPECT_EQ(GetPixDepth(GetGWorldPixMap(gworld)), 32);
    const PixelImage drawn = qttest::pixelsOf(gworld);
    EXPECT_EQ(drawn.width(), 10);
    // The fill is painted before the image is drawn, so the transparent first pixel shows the fill
    // while the second, 4 bytes on, matches the source.
    EXPECT_EQ(qtime::getU32BE(drawn.row(0)), paintedByForeColorFFFFFF()) << "a transparent pixel shows the fill";
    EXPECT_EQ(qtime::getU32BE(drawn.row(0) + 4), qtime::getU32BE(image.row(0) + 4));
    DisposeGWorld(gworld);

    // Only the PNG signature followed by junk: Lasterror is not checked after the open, and the
    // bad data is reported when MakeGWorld decodes it, returning 0 with codecBadDataErr.
    openData("\x89PNG\r\n\x1a\n but nothing after", "PNGf");
    EXPECT_EQ(host.call<intptr_t(FrameworkObject, int32_t, int32_t)>(
                  key("MakeGWorld(width as integer, height as integer) as Ptr"), self(), 10, 6),
              0);
    EXPECT_EQ(lasterror(self()), codecBadDataErr);
}

// An opaque image in a copy mode replaces the pixels it covers; what it leaves, around it or
// beside it once moved, keeps the white fill.
TEST_F(ImporterClass, MakeGWorldFillsWhatTheImageLeaves)
{
    // An opaque block image, so any pixel the image covers must equal the source exactly.
    const PixelImage image = qttest::blockImage(10, 6, false);
    const uint32_t white = paintedByForeColorFFFFFF();
    struct Case {
        const char* name;
        int width, height, dx, dy;
    };
    // Same size, larger target, and translations in both directions cover the cases where part of
    // the GWorld is left uncovered.
    for (const Case& c : {Case{"same size", 10, 6, 0, 0}, Case{"larger", 13, 8, 0, 0}, Case{"moved", 10, 6, 3, 2},
                          Case{"moved back", 10, 6, -2, -1}}) {
        SCOPED_TRACE(c.name);
        openImage(image);
        MatrixRecord matrix;
        SetIdentityMatrix(&matrix);
        // The offsets are whole pixels in 16.16 fixed point; fixed1 is 1.0, so a dx of 3 becomes
        // 3.0.
        TranslateMatrix(&matrix, Fixed(c.dx * fixed1), Fixed(c.dy * fixed1));
        ASSERT_EQ(GraphicsImportSetMatrix(componentOf(self()), &matrix), noErr);
        const intptr_t world = host.call<intptr_t(FrameworkObject, int32_t, int32_t)>(
            key("MakeGWorld(width as integer, height as integer) as Ptr"), self(), c.width, c.height);
        ASSERT_NE(world, 0);
        const PixelImage drawn = qttest::pixelsOf(reinterpret_cast<GWorldPtr>(world));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // A target pixel maps back to the source by subtracting the offset; with dx 3, x 2
                // gives ix -1, so it is uncovered and filled, while x 3 gives image column 0.
                const int ix = x - c.dx, iy = y - c.dy;
                // With dx -2, x 8 gives ix 10, which equals the width 10 and so is uncovered; the
                // larger case leaves columns 10 to 12 and rows 6 and 7 uncovered in the same way.
                const bool covered = ix >= 0 && iy >= 0 && ix < image.width() && iy < image.height();
                const uint32_t expected = covered ? qtime::getU32BE(image.row(iy) + ix * 4) : white;
                ASSERT_EQ(qtime::getU32BE(drawn.row(y) + x * 4), expected) << "at " << x << ", " << y;
            }
        }
        DisposeGWorld(reinterpret_cast<GWorldPtr>(world));
    }
}

// DrawGWorld applies Progress to the component before drawing; Draw does not.
TEST_F(ImporterClass, ProgressIsAppliedByDrawGWorld)
{
    openImage(qttest::gradientImage(8, 8, false));
    // Progress 0 leaves the component with no progress procedure.
    fw::setProperty(self(), "Progress", int32_t(0));
    ICMProgressProcRecord record{};
    GraphicsImportGetProgressProc(componentOf(self()), &record);
    EXPECT_EQ(record.progressProc, nullptr);
    // A procedure installed behind the object's back stays until DrawGWorld applies Progress.
    ICMProgressProcRecord other = {[](short, Fixed, SRefCon) -> OSErr { return noErr; }, nullptr};
    GraphicsImportSetProgressProc(componentOf(self()), &other);
    fw::Ref<fw::Picture> picture = pictureOf(qttest::gradientImage(8, 8, false));
    fw::Ref<fw::Graphics> graphics = picture->Graphics();
    // Draw leaves the procedure that was installed directly on the component.
    host.call<void(FrameworkObject, FrameworkObject)>(key("Draw(g as graphics)"), self(), graphics->handle());
    GraphicsImportGetProgressProc(componentOf(self()), &record);
    EXPECT_NE(record.progressProc, nullptr);
    host.call<void(FrameworkObject, intptr_t)>(key("DrawGWorld(GWorldHandle as Ptr)"), self(),
                                               reinterpret_cast<intptr_t>(picture->gworld()));
    GraphicsImportGetProgressProc(componentOf(self()), &record);
    // DrawGWorld applies Progress 0 again, which removes the procedure installed directly on the
    // component.
    EXPECT_EQ(record.progressProc, nullptr);
}

TEST_F(ImporterClass, ProgressEventsAndCancelling)
{
    // The calls go through the recorder's handle so that the progress events raised by the
    // importer reach the recorder.
    fw::Ref<ProgressRecorder> recorder = fw::makeRef<ProgressRecorder>("TestImporter");
    FrameworkObject object = recorder->handle();
    TestString data(fileBytes(kQTFileTypePNG, qttest::gradientImage(64, 300, false)), kRuntimeEncodingRawBytes);
    TestString type("PNGf");
    host.call<void(FrameworkObject, RuntimeString*, RuntimeString*)>(key("OpenData(data as string, datatype as string)"),
                                                                     object, data.get(), type.get());
    // Progress is set after the open, and DrawGWorld applies it when it draws.
    fw::setProperty(object, "Progress", int32_t(3));
    fw::Ref<fw::Picture> picture = pictureOf(qttest::gradientImage(64, 300, false));
    // With cancelAfter set, the recorder asks for the drawing to stop, and the importer reports
    // codecAbortErr.
    recorder->cancelAfter = 2;
    host.call<void(FrameworkObject, intptr_t)>(key("DrawGWorld(GWorldHandle as Ptr)"), object,
                                               reinterpret_cast<intptr_t>(picture->gworld()));
    EXPECT_EQ(lasterror(object), codecAbortErr) << "the importer's procedure answers 1, which stops the drawing";
    ASSERT_FALSE(recorder->events.empty());
    // Even a cancelled drawing starts with an open event and ends with a close event.
    EXPECT_EQ(recorder->events.front(), "open");
    EXPECT_EQ(recorder->events.back(), "close");
    // With cancelAfter reset to -1, the same drawing runs to the end with Lasterror 0.
    recorder->cancelAfter = -1;
    host.call<void(FrameworkObject, intptr_t)>(key("DrawGWorld(GWorldHandle as Ptr)"), object,
                                               reinterpret_cast<intptr_t>(picture->gworld()));
    EXPECT_EQ(lasterror(object), 0);
    host.call<void(FrameworkObject)>(key("Close"), object);
}

TEST_F(ImporterClass, DescriptionOfAJpeg)
{
    openImage(qttest::gradientImage(640, 480, false), kQTFileTypeJPEG);
    // ImageDescription returns a new object, which is adopted so it is released when the test
    // ends.
    FrameworkObject description = object("ImageDescription as QTGraphicsImporterImageDescriptionKWB");
    ASSERT_NE(description, nullptr);
    fw::OwnedHandle owned = fw::OwnedHandle::adopt(description);
    EXPECT_EQ(std::get<int32_t>(*fw::getProperty(description, "Width")), 640);
    EXPECT_EQ(std::get<int32_t>(*fw::getProperty(description, "Height")), 480);
    // The JPEG reports 72 dpi horizontally, its codec type and name, and an empty colour space
    // because the data has no 'cspc' entry.
    EXPECT_EQ(std::get<double>(*fw::getProperty(description, "HorizontalResolution")), 72.0);
    EXPECT_EQ(std::get<fw::String>(*fw::getProperty(description, "CodecType")), fw::String("jpeg"));
    EXPECT_EQ(std::get<fw::String>(*fw::getProperty(description, "CodecName")), fw::String("Photo - JPEG"));
    EXPECT_TRUE(std::get<fw::String>(*fw::getProperty(description, "ColorSpace")).isEmpty()) << "no 'cspc'";

    // A PNG with alpha reports an RGBA colour space and a depth of 32.
    openImage(qttest::gradientImage(8, 8, true));
    fw::OwnedHandle alpha = fw::OwnedHandle::adopt(object("ImageDescription as QTGraphicsImporterImageDescriptionKWB"));
    EXPECT_EQ(std::get<fw::String>(*fw::getProperty(alpha.get(), "ColorSpace")), fw::String("RGBA"));
    EXPECT_EQ(std::get<int32_t>(*fw::getProperty(alpha.get(), "Depth")), 32);
}

TEST_F(ImporterClass, MatricesAndPictures)
{
    const PixelImage image = qttest::gradientImage(12, 8, false);
    openImage(image);
    // DefaultMatrix returns a matrix object for the open image, which is then scaled by 2 about
    // the origin before being set.
    fw::OwnedHandle identity = fw::OwnedHandle::adopt(object("DefaultMatrix as QTGraphicsImporterMatrixKWB"));
    ASSERT_TRUE(identity.get());
    host.call<void(FrameworkObject, double, double, double, double)>(
        "QTGraphicsImporterMatrixKWB.ScaleMatrix(ScaleX as double, ScaleY as double, AboutX as double, AboutY as double)",
        identity.get(), 2.0, 2.0, 0.0, 0.0);
    host.call<void(FrameworkObject, FrameworkObject)>(key("Matrix as QTGraphicsImporterMatrixKWB.Set"), self(), identity.get());
    EXPECT_EQ(lasterror(self()), 0);
    // Scaling by 2 turns the image width of 12 into a current width of 24.
    EXPECT_EQ(integer(self(), "CurrentBoundsWidth"), 24);
    const PixelImage made = pixelsOf(host.call<FrameworkObject(FrameworkObject, int32_t, int32_t)>(
        key("MakePicture(width as integer, height as integer) as picture"), self(), 24, 16));
    EXPECT_EQ(made.width(), 24);
    // The 24 by 16 picture maps its last pixel (23, 15) back to the source's last pixel (11, 7).
    EXPECT_EQ(qtime::getU32BE(made.row(15) + 23 * 4), qtime::getU32BE(image.row(7) + 11 * 4)) << "scaled by 2";

    // Setting a null matrix fails with -1, so identity is restored on the component directly
    // before the picture is made.
    host.call<void(FrameworkObject, FrameworkObject)>(key("Matrix as QTGraphicsImporterMatrixKWB.Set"), self(), nullptr);
    EXPECT_EQ(lasterror(self()), -1);
    MatrixRecord m;
    SetIdentityMatrix(&m);
    GraphicsImportSetMatrix(componentOf(self()), &m);
    const PixelImage picture = pixelsOf(object("MakePicHandle as picture"));
    // With the identity matrix, MakePicHandle must reproduce the source with no channel
    // difference.
    EXPECT_EQ(qttest::compare(picture.view(), image.view()).maxChannel, 0);
}

TEST_F(ImporterClass, DrawsIntoGraphicsAndWindows)
{
    const PixelImage image = qttest::gradientImage(10, 10, false);
    openImage(image);
    // The target starts as a block image, so an exact match with the gradient shows the drawing
    // replaced every pixel.
    fw::Ref<fw::Picture> target = pictureOf(qttest::blockImage(10, 10, false));
    fw::Ref<fw::Graphics> graphics = target->Graphics();
    host.call<void(FrameworkObject, FrameworkObject)>(key("Draw(g as graphics)"), self(), graphics->handle());
    EXPECT_EQ(lasterror(self()), 0);
    EXPECT_EQ(qttest::compare(qttest::pixelsOf(target->gworld()).view(), image.view()).maxChannel, 0);

    // A window is reached through GetWindowHandle: here one window of 10 x 10.
    static WindowRef window = [] {
        const Rect bounds = {0, 0, 10, 10};
        WindowRef w = nullptr;
        CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &w);
        return w;
    }();
    // The unary plus turns the lambda into a function pointer; the service ignores its argument
    // and returns this one window.
    fw::registerService(kServiceGetWindowHandle, +[](FrameworkObject) -> void* { return window; });
    // The graphics handle stands in for a window argument; the service hands back the 10 by 10
    // window, which must then hold the image.
    host.call<void(FrameworkObject, FrameworkObject)>(key("DrawWindow(win as window)"), self(), graphics->handle());
    EXPECT_EQ(lasterror(self()), 0);
    EXPECT_EQ(qttest::compare(qttest::pixelsOf(GetWindowPort(window)).view(), image.view()).maxChannel, 0);
    // A null window fails with -1.
    host.call<void(FrameworkObject, FrameworkObject)>(key("DrawWindow(win as window)"), self(), nullptr);
    EXPECT_EQ(lasterror(self()), -1);
}

TEST_F(ImporterClass, SavedFilesAndTheFileProperty)
{
    const PixelImage image = qttest::gradientImage(9, 7, false);
    openImage(image);
    const TemporaryFolder folder("importer-files");
    fw::Ref<fw::FolderItem> pict = fw::FolderItem::fromPosixPath(folder.file("saved.pict"));
    fw::Ref<fw::FolderItem> qtif = fw::FolderItem::fromPosixPath(folder.file("saved.qtif"));
    // The open image is saved both as a picture file and as an image file, and each file is then
    // reopened.
    host.call<void(FrameworkObject, FrameworkObject)>(key("SaveAsPicture(f as folderitem)"), self(), pict->handle());
    EXPECT_EQ(lasterror(self()), 0);
    host.call<void(FrameworkObject, FrameworkObject)>(key("SaveAsImage(f as folderitem)"), self(), qtif->handle());
    EXPECT_EQ(lasterror(self()), 0);
    for (const auto& file : {pict, qtif}) {
        host.call<void(FrameworkObject, FrameworkObject)>(key("OpenFile(file as folderitem)"), self(), file->handle());
        ASSERT_EQ(lasterror(self()), 0) << file->posixPath();
        EXPECT_EQ(integer(self(), "NaturalBoundsWidth"), 9);
        // fromHandle maps the File handle back to its object, and dynamic_cast confirms that it is
        // a FolderItem.
        auto* item = dynamic_cast<fw::FolderItem*>(fw::Object::fromHandle(object("File as folderitem")));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->posixPath(), file->posixPath());
        // Adopting releases the reference that the File property returned.
        fw::OwnedHandle::adopt(item->handle());
        EXPECT_EQ(number("ImageCount as integer"), 1);
        // Each saved file holds one image, so index 2 is out of range and fails with paramErr.
        host.call<void(FrameworkObject, int32_t)>(key("ImageIndex as integer.Set"), self(), 2);
        EXPECT_EQ(lasterror(self()), paramErr);
    }
}

TEST_F(ImporterClass, MetaDataAsObjectAndString)
{
    std::vector<uint8_t> png;
    qtime::EncodeOptions options;
    // A full-name text entry is encoded into the PNG so that the importer has metadata to return.
    options.metadata.texts = {{kUserDataTextFullName, "Lake"}};
    qtime::formatForFileType(kQTFileTypePNG)->makeEncoder()->encode(qttest::gradientImage(4, 4, false).view(), options, png, nullptr);
    openData(std::string(png.begin(), png.end()), "PNGf");
    const TakenString flat = take(host.call<RuntimeString*(FrameworkObject)>(key("MetaDataString as String"), self()));
    // The length of 16 is passed explicitly because the literal contains zero bytes, which would
    // cut a string built from a plain C string short.
    EXPECT_EQ(flat.bytes, std::string("\0\0\0\x10\xA9nam\0\x04\0\0Lake", 16));
    EXPECT_EQ(flat.encoding, uint32_t(kRuntimeEncodingRawBytes));
    // MetaData returns a QTUserDataKWB object, which is released when the test ends.
    fw::OwnedHandle userData = fw::OwnedHandle::adopt(object("MetaData as object"));
    ASSERT_TRUE(userData.get());
    uintptr_t words[4];
    // The instance data is read as four pointer-sized words: the first is compared with a fixed
    // tag, and the fourth holds the user data handle, which has one full-name entry.
    std::memcpy(words, PictureHost::instanceData(userData.get(), "QTUserDataKWB"), sizeof words);
    EXPECT_EQ(uint32_t(words[0]), 0x51545544u);
    EXPECT_EQ(CountUserDataType(reinterpret_cast<UserData>(words[3]), kUserDataTextFullName), 1);
}

} // namespace
