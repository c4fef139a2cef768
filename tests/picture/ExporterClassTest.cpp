// QTGraphicsExporterKWB through the bindings: the common rule, opening, inputs, exports,
// settings, metadata and progress events.
#include "PictureTestKit.h"
#include "TemporaryFolder.h"

#include "ByteReader.h"
#include "FormatTable.h"

#include "ClassTable.h"
#include "FolderItem.h"
#include "PropertyAccess.h"

#include <Carbon/MacMemory.h>
#include <QuickTime/QuickTime.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace picturekit;
using qtime::PixelImage;

namespace {

// Every binding key is this class name and a dot followed by the member's signature.
constexpr const char* kClass = "QTGraphicsExporterKWB.";

std::string key(const char* member)
{
    return std::string(kClass) + member;
}

// Most members store their result code here, so the tests read it after each call.
int32_t lasterror(FrameworkObject object)
{
    return std::get<int32_t>(*fw::getProperty(object, "Lasterror"));
}

// The open component instance as an integer; 0 while none is open.
intptr_t componentOf(FrameworkObject object)
{
    return std::get<intptr_t>(*fw::getProperty(object, "Handle"));
}

class ExporterClass : public ::testing::Test {
protected:
    PictureHost& host = PictureHost::instance();
    fw::OwnedHandle exporter = PictureHost::newObject("QTGraphicsExporterKWB");
    FrameworkObject self() const { return exporter.get(); }

    // TestString keeps the runtime string alive for the length of the call.
    void open(const char* type)
    {
        TestString text(type);
        host.call<void(FrameworkObject, RuntimeString*)>(key("OpenExporter(type as string)"), self(), text.get());
    }
    void setInput(const fw::Ref<fw::Picture>& picture)
    {
        // retain hands the host a handle with its own reference; the set is expected to answer
        // false.
        EXPECT_FALSE(fw::setProperty(self(), "InputPicture", fw::OwnedHandle::retain(picture->handle())));
    }
    TakenString exportToString()
    {
        // take turns the returned runtime string into bytes, an encoding and a null flag.
        return take(host.call<RuntimeString*(FrameworkObject)>(key("ExportToString as string"), self()));
    }
};

// Every member other than CodecList, Close and the Progress setter leaves -1 behind on an
// object without a component.
TEST_F(ExporterClass, WithoutAComponentMembersDoNothing)
{
    // Each entry is named so that a failing check reports which member did not write -1.
    const std::vector<std::pair<const char*, std::function<void()>>> members = {
        {"ThumbnailEnabled", [&] { (void)fw::getProperty(self(), "ThumbnailEnabled"); }},
        {"Depth", [&] { (void)fw::getProperty(self(), "Depth"); }},
        {"Depth.Set", [&] { (void)fw::setProperty(self(), "Depth", int32_t(24)); }},
        {"HorizontalResolution", [&] { (void)fw::getProperty(self(), "HorizontalResolution"); }},
        {"InputPicture", [&] { (void)fw::getProperty(self(), "InputPicture"); }},
        {"ExportToString", [&] { EXPECT_TRUE(exportToString().isNull); }},
        {"Export", [&] { EXPECT_EQ(host.call<int32_t(FrameworkObject)>(key("Export as integer"), self()), 0); }},
        {"Settings", [&] { EXPECT_TRUE(take(host.call<RuntimeString*(FrameworkObject)>(key("Settings as string"), self())).isNull); }},
        {"CanThumbnail", [&] { EXPECT_EQ(host.call<int32_t(FrameworkObject)>(key("CanThumbnail as boolean"), self()), 0); }},
        {"GetDefaultMacType", [&] { EXPECT_TRUE(take(host.call<RuntimeString*(FrameworkObject)>(key("GetDefaultMacType as string"), self())).isNull); }},
    };
    for (const auto& [name, call] : members) {
        // A sentinel that is not -1, so only a call that writes Lasterror can pass the check.
        fw::setProperty(self(), "Lasterror", int32_t(12345));
        call();
        EXPECT_EQ(lasterror(self()), -1) << name;
    }
    // A second sentinel shows that the three calls below leave Lasterror alone.
    fw::setProperty(self(), "Lasterror", int32_t(777));
    const TakenString codecs = take(host.call<RuntimeString*(FrameworkObject)>(key("CodecList as string"), self()));
    host.call<void(FrameworkObject)>(key("Close"), self());
    fw::setProperty(self(), "Progress", int32_t(2));
    EXPECT_EQ(lasterror(self()), 777) << "CodecList, Close and Progress leave it";
    // The list is four-character codes run together, so its length is a multiple of 4 and it is in
    // Mac Roman.
    EXPECT_EQ(codecs.bytes.size() % 4, 0u);
    EXPECT_NE(codecs.bytes.find("JPEG"), std::string::npos);
    EXPECT_NE(codecs.bytes.find("PNGf"), std::string::npos);
    EXPECT_EQ(codecs.encoding, uint32_t(kRuntimeEncodingMacRoman));
}

TEST_F(ExporterClass, OpeningByType)
{
    // A null type opens the JPEG exporter, whose default extension is "jpg".
    host.call<void(FrameworkObject, RuntimeString*)>(key("OpenExporter(type as string)"), self(), nullptr);
    EXPECT_NE(componentOf(self()), 0);
    EXPECT_EQ(lasterror(self()), 0);
    EXPECT_EQ(take(host.call<RuntimeString*(FrameworkObject)>(key("GetDefaultFileNameExtension as string"), self())).bytes,
              "jpg")
        << "a null type opens 'JPEG'";
    // An unknown type leaves the handle at 0 and Lasterror at invalidComponentID; TIFF then opens
    // even after that failure.
    open("XYZW");
    EXPECT_EQ(componentOf(self()), 0);
    EXPECT_EQ(lasterror(self()), invalidComponentID);
    open("TIFF");
    EXPECT_EQ(take(host.call<RuntimeString*(FrameworkObject)>(key("GetDefaultFileNameExtension as string"), self())).bytes,
              "tif");
    EXPECT_EQ(take(host.call<RuntimeString*(FrameworkObject)>(key("GetDefaultMacType as string"), self())).bytes, "TIFF");
    TestString type("ABCD"), creator("xyz");
    host.call<void(FrameworkObject, RuntimeString*, RuntimeString*)>(
        key("SetOutputFileTypeAndCreator(type as string, creator as string)"), self(), type.get(), creator.get());
    // A three-character creator is padded with a space to four characters.
    EXPECT_EQ(take(host.call<RuntimeString*(FrameworkObject)>(key("GetOutputMacCreator as string"), self())).bytes, "xyz ");
}

TEST_F(ExporterClass, ExportsItsInputPicture)
{
    // The PNG round trip must be exact: the decoded pixels differ from the source by 0 in every
    // channel.
    const PixelImage image = qttest::gradientImage(16, 12, true);
    fw::Ref<fw::Picture> picture = pictureOf(image);
    open("PNGf");
    setInput(picture);
    EXPECT_EQ(lasterror(self()), 0);
    const TakenString png = exportToString();
    ASSERT_FALSE(png.isNull);
    EXPECT_EQ(lasterror(self()), 0);
    std::vector<uint8_t> bytes(png.bytes.begin(), png.bytes.end());
    PixelImage decoded;
    ASSERT_EQ(qtime::formatForFileType(kQTFileTypePNG)->makeDecoder(bytes, {})->decode(0, decoded, nullptr), noErr);
    EXPECT_EQ(qttest::compare(decoded.view(), image.view()).maxChannel, 0);
    // The export leaves the exporter without an output handle.
    Handle output = reinterpret_cast<Handle>(1);
    GraphicsExportGetOutputHandle(reinterpret_cast<ComponentInstance>(componentOf(self())), &output);
    EXPECT_EQ(output, nullptr);
    // InputPicture gives the picture back with a reference for the caller.
    auto back = fw::getProperty(self(), "InputPicture");
    // The same picture handle comes back, not a copy.
    EXPECT_EQ(std::get<fw::OwnedHandle>(*back).get(), picture->handle());
}

// A picture with nothing behind it is refused: Lasterror becomes -1, the earlier input is dropped,
// and the setter still answers false.
TEST_F(ExporterClass, AnEmptyPictureDropsTheInput)
{
    open("PNGf");
    setInput(pictureOf(qttest::gradientImage(4, 4, false)));
    // A picture with nothing behind it: neither a PICT nor a GWorld.
    fw::Ref<fw::Picture> empty(static_cast<fw::Picture*>(
        fw::Picture::createForClass(fw::ClassTable::instance().require("Picture"))));
    EXPECT_FALSE(fw::setProperty(self(), "InputPicture", fw::OwnedHandle::retain(empty->handle())));
    EXPECT_EQ(lasterror(self()), -1);
    EXPECT_FALSE(std::get<fw::OwnedHandle>(*fw::getProperty(self(), "InputPicture")).get());
}

TEST_F(ExporterClass, ExportsToItsOutputFile)
{
    open("BMPf");
    setInput(pictureOf(qttest::gradientImage(9, 7, false)));
    // Export returns the number of bytes written, which must equal the file's size on disk, and
    // OutputFile reads back as a FolderItem with the same path.
    const TemporaryFolder folder("exporter");
    const auto path = folder.path() / "out.bmp";
    fw::Ref<fw::FolderItem> file = fw::FolderItem::fromPosixPath(path.string());
    ASSERT_FALSE(fw::setProperty(self(), "OutputFile", fw::OwnedHandle::retain(file->handle())));
    EXPECT_EQ(lasterror(self()), 0);
    const int32_t written = host.call<int32_t(FrameworkObject)>(key("Export as integer"), self());
    EXPECT_EQ(std::uintmax_t(written), std::filesystem::file_size(path));
    auto output = fw::getProperty(self(), "OutputFile");
    auto* item = dynamic_cast<fw::FolderItem*>(fw::Object::fromHandle(std::get<fw::OwnedHandle>(*output).get()));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->posixPath(), path.string());
}

TEST_F(ExporterClass, SettingsMetadataAndProfileTravelAsStrings)
{
    open("JPEG");
    fw::setProperty(self(), "CompressionQuality", int32_t(codecHighQuality));
    host.call<void(FrameworkObject, double, double)>(key("SetResolution(h as double, v as double)"), self(), 300.5, 150.0);
    // The settings string carries quality and resolution between exporters of the same type as raw
    // bytes.
    const TakenString settings = take(host.call<RuntimeString*(FrameworkObject)>(key("Settings as string"), self()));
    ASSERT_FALSE(settings.isNull);
    EXPECT_EQ(std::get<double>(*fw::getProperty(self(), "HorizontalResolution")), 300.5);

    fw::OwnedHandle other = PictureHost::newObject("QTGraphicsExporterKWB");
    TestString type("JPEG");
    host.call<void(FrameworkObject, RuntimeString*)>(key("OpenExporter(type as string)"), other.get(), type.get());
    TestString copy(settings.bytes, kRuntimeEncodingRawBytes);
    host.call<void(FrameworkObject, RuntimeString*)>(key("Settings as string.Set"), other.get(), copy.get());
    EXPECT_EQ(lasterror(other.get()), 0);
    EXPECT_EQ(std::get<int32_t>(*fw::getProperty(other.get(), "CompressionQuality")), codecHighQuality);
    const TakenString text = take(host.call<RuntimeString*(FrameworkObject)>(key("SettingsAsText as string"), other.get()));
    // SettingsAsText prints the resolution with two decimals, so 300.5 by 150 appears as "300.50 x
    // 150.00".
    EXPECT_NE(text.bytes.find("300.50 x 150.00"), std::string::npos);

    // Metadata: flattened user data in, the same back.
    std::string flat = std::string("\0\0\0\x0F\xA9nam\0\x03\0\0Sea", 15);
    TestString metadata(flat, kRuntimeEncodingRawBytes);
    host.call<void(FrameworkObject, RuntimeString*)>(key("MetaDataString as string.Set"), self(), metadata.get());
    EXPECT_EQ(lasterror(self()), 0);
    EXPECT_EQ(take(host.call<RuntimeString*(FrameworkObject)>(key("MetaDataString as string"), self())).bytes, flat);
    // The returned object carries a reference for the caller; the byte after its first
    // pointer-sized word is the ownership flag.
    auto userData = host.call<FrameworkObject(FrameworkObject)>(key("MetaData as object"), self());
    ASSERT_NE(userData, nullptr);
    const unsigned char* words = PictureHost::instanceData(userData, "QTUserDataKWB");
    EXPECT_EQ(words[sizeof(uintptr_t)], 1) << "the object owns its user data";
    // The temporary handle adopts that reference and releases it at the end of the statement.
    fw::OwnedHandle::adopt(userData);

    // A 300-byte profile makes the same round trip unchanged.
    TestString profile(std::string(300, '\x07'), kRuntimeEncodingRawBytes);
    host.call<void(FrameworkObject, RuntimeString*)>(key("ColorSyncProfileData as string.Set"), self(), profile.get());
    EXPECT_EQ(take(host.call<RuntimeString*(FrameworkObject)>(key("ColorSyncProfileData as string"), self())).bytes,
              std::string(300, '\x07'));
}

TEST_F(ExporterClass, ThumbnailAndExifThroughTheOptionalFunctions)
{
    open("JPEG");
    // Only the low byte of the boolean is tested.
    EXPECT_EQ(host.call<int32_t(FrameworkObject)>(key("CanThumbnail as boolean"), self()) & 0xFF, 1);
    EXPECT_EQ(lasterror(self()), 1) << "the last CallComponentCanDo";
    host.call<void(FrameworkObject, int32_t, int32_t, int32_t)>(
        key("SetThumbnail(enabled as boolean, maxwidth as integer, maxheight as integer)"), self(), 1, 64, 48);
    EXPECT_TRUE(std::get<bool>(*fw::getProperty(self(), "ThumbnailEnabled")));
    EXPECT_EQ(std::get<int32_t>(*fw::getProperty(self(), "ThumbnailMaxWidth")), 64);
    EXPECT_FALSE(fw::setProperty(self(), "ExifEnabled", true));
    EXPECT_TRUE(std::get<bool>(*fw::getProperty(self(), "ExifEnabled")));
    // With Exif enabled, the JPEG written from a 100 × 60 picture contains the "Exif" marker.
    setInput(pictureOf(qttest::gradientImage(100, 60, false)));
    EXPECT_NE(exportToString().bytes.find("Exif"), std::string::npos);
    // Reopening as PNG replaces the JPEG component, and the new one answers false to both optional
    // capabilities.
    open("PNGf");
    EXPECT_EQ(host.call<int32_t(FrameworkObject)>(key("CanExif as boolean"), self()) & 0xFF, 0);
    EXPECT_EQ(host.call<int32_t(FrameworkObject)>(key("CanRequestSettings as boolean"), self()) & 0xFF, 0);
}

TEST_F(ExporterClass, ImporterAsInput)
{
    // The importer is opened on JPEG bytes, and with DontRecompress set the exporter writes those
    // same bytes back.
    const std::string jpeg = fileBytes(kQTFileTypeJPEG, qttest::gradientImage(20, 10, false));
    fw::OwnedHandle importer = PictureHost::newObject("QTGraphicsImporterKWB");
    TestString data(jpeg, kRuntimeEncodingRawBytes), type("JPEG");
    host.call<void(FrameworkObject, RuntimeString*, RuntimeString*)>(
        "QTGraphicsImporterKWB.OpenData(data as string, datatype as string)", importer.get(), data.get(), type.get());
    open("JPEG");
    host.call<void(FrameworkObject, FrameworkObject)>(key("SetInputGraphicsImporter(input as QTGraphicsImporterKWB)"),
                                                      self(), importer.get());
    EXPECT_EQ(lasterror(self()), 0);
    EXPECT_FALSE(fw::setProperty(self(), "DontRecompress", true));
    EXPECT_EQ(exportToString().bytes, jpeg) << "the importer's data, not recompressed";
}

// Progress 2 installs the procedure on the open component, which raises the events; a true
// answer cancels with -128. Set before OpenExporter, it installs nothing.
TEST_F(ExporterClass, ProgressEvents)
{
    // The recorder is an exporter object that logs each progress event and percent, and answers
    // true once cancelAfter is reached.
    fw::Ref<ProgressRecorder> recorder = fw::makeRef<ProgressRecorder>("TestExporter");
    FrameworkObject object = recorder->handle();
    // Set before OpenExporter, so this first export must raise no events.
    fw::setProperty(object, "Progress", int32_t(2));
    TestString type("PNGf");
    host.call<void(FrameworkObject, RuntimeString*)>(key("OpenExporter(type as string)"), object, type.get());
    EXPECT_FALSE(fw::setProperty(object, "InputPicture", fw::OwnedHandle::retain(pictureOf(qttest::gradientImage(40, 300, false))->handle())));
    EXPECT_FALSE(take(host.call<RuntimeString*(FrameworkObject)>(key("ExportToString as string"), object)).isNull);
    EXPECT_TRUE(recorder->events.empty()) << "assigned before the component was opened";

    // Set again now that a component is open, so this export reports from "open" to "close" and
    // ends above 90 %.
    fw::setProperty(object, "Progress", int32_t(2));
    EXPECT_FALSE(take(host.call<RuntimeString*(FrameworkObject)>(key("ExportToString as string"), object)).isNull);
    ASSERT_GE(recorder->events.size(), 3u);
    EXPECT_EQ(recorder->events.front(), "open");
    EXPECT_EQ(recorder->events.back(), "close");
    EXPECT_GT(recorder->percents.back(), 0.9);

    recorder->events.clear();
    recorder->percents.clear();
    // Cancelling makes the export answer a null string and set Lasterror to -128, yet "close" is
    // still reported.
    recorder->cancelAfter = 1;
    EXPECT_TRUE(take(host.call<RuntimeString*(FrameworkObject)>(key("ExportToString as string"), object)).isNull);
    EXPECT_EQ(lasterror(object), -128);
    EXPECT_EQ(recorder->events.back(), "close");
    // Closes the component the recorder opened.
    host.call<void(FrameworkObject)>(key("Close"), object);
}

} // namespace
