// Vellumport in a process where QuickTime could not be started: StartMovieToolbox answered 0
// when the library registered. The import members give no picture, the two encoders call
// QuickTime all the same, and the classes do without their progress procedures.
#include "PictureTestKit.h"

#include "MemoryBlock.h"
#include "PropertyAccess.h"

#include <QuickTime/QuickTime.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace picturekit;
using qtime::PixelImage;

namespace {

class WithoutMovieToolbox : public ::testing::Test {
protected:
    PictureHost& host = PictureHost::withoutMovieToolbox();
};

TEST_F(WithoutMovieToolbox, QuickTimeIsNotPresentAndNothingIsImported)
{
    EXPECT_EQ(host.call<int32_t()>("QuickTimePresentKWB as boolean") & 0xFF, 0);
    const std::string png = fileBytes(kQTFileTypePNG, qttest::gradientImage(10, 8, false));
    TestString data(png, kRuntimeEncodingRawBytes);
    TestString name("picture.png");
    TestString mime("image/png");
    TestString type("PNGf");
    EXPECT_EQ(host.call<FromString>(kFromString, data.get(), name.get(), mime.get()), nullptr);
    EXPECT_EQ(host.call<FromStringByType>(kFromStringByType, data.get(), type.get()), nullptr);
    auto block = fw::MemoryBlock::create(int32_t(png.size()));
    ASSERT_TRUE(block.ok());
    std::memcpy((*block)->data(), png.data(), png.size());
    EXPECT_EQ(host.call<FromMemoryBlock>(kFromMemoryBlock, (*block)->handle(), name.get(), mime.get()), nullptr);
}

// The program's status icon is still made: these two do not ask whether QuickTime started.
TEST_F(WithoutMovieToolbox, TheEncodersStillGiveTheirBytes)
{
    fw::Ref<fw::Picture> icon = pictureOf(qttest::blockImage(14, 14, true));
    TestString tiff("tiff");
    const TakenString encoded = take(host.call<ToString>(kToString, icon->handle(), tiff.get(), 100, 32));
    EXPECT_EQ(encoded.bytes.substr(0, 2), "II");
    EXPECT_EQ(encoded.encoding, uint32_t(kRuntimeEncodingRawBytes));
    TestString pngType("PNGf");
    const TakenString file = take(host.call<ToFileString>(kToFileString, icon->handle(), pngType.get(), 100));
    EXPECT_EQ(file.bytes.substr(0, 4), "\x89PNG");
}

// Progress 2 asks for events, but there is no procedure to raise them: the export runs quietly.
TEST_F(WithoutMovieToolbox, AnExporterAskedForProgressExportsWithoutEvents)
{
    fw::Ref<ProgressRecorder> recorder = fw::makeRef<ProgressRecorder>("TestExporter");
    FrameworkObject exporter = recorder->handle();
    TestString type("PNGf");
    host.call<void(FrameworkObject, RuntimeString*)>("QTGraphicsExporterKWB.OpenExporter(type as string)", exporter,
                                                     type.get());
    EXPECT_FALSE(fw::setProperty(exporter, "Progress", int32_t(2)));
    fw::Ref<fw::Picture> picture = pictureOf(qttest::gradientImage(40, 300, false));
    EXPECT_FALSE(fw::setProperty(exporter, "InputPicture", fw::OwnedHandle::retain(picture->handle())));
    const TakenString file =
        take(host.call<RuntimeString*(FrameworkObject)>("QTGraphicsExporterKWB.ExportToString as string", exporter));
    EXPECT_EQ(file.bytes.substr(0, 4), "\x89PNG");
    EXPECT_TRUE(recorder->events.empty());
    host.call<void(FrameworkObject)>("QTGraphicsExporterKWB.Close", exporter);
}

} // namespace
