// Graphics exporters through the published interface: every format exported from a GWorld and
// imported again, the other inputs and outputs, settings, and the JPEG extras.
#include "ApiSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace qttest;
using qtime::PixelImage;

namespace {

struct ExportCase {
    OSType format;
    bool alpha;     // the image has translucent pixels, and the format keeps them
    int tolerance;  // largest channel difference
};

void PrintTo(const ExportCase& row, std::ostream* out)
{
    *out << std::hex << row.format;
}

class ExportRoundTrip : public ::testing::TestWithParam<ExportCase> {};

// Exported into a handle, then imported by whatever importer the data calls for.
TEST_P(ExportRoundTrip, ImportsWhatItExported)
{
    const ExportCase& row = GetParam();
    // As with the compressor, GIF takes the block image and every other format takes the gradient.
    const PixelImage image = row.format == kQTFileTypeGIF ? blockImage(37, 23, true) : gradientImage(37, 23, row.alpha);
    World world(gworldOf(image.view()));
    Instance exporter = open(GraphicsExporterComponentType, row.format);
    ASSERT_TRUE(exporter);
    ASSERT_EQ(GraphicsExportSetInputGWorld(exporter.get(), world.get()), noErr);
    // Maximum quality keeps the JPEG round trip within its tolerance of 12; the lossless formats
    // must come back exact.
    GraphicsExportSetCompressionQuality(exporter.get(), codecMaxQuality);
    OwnedHandle output(NewHandle(0));
    ASSERT_EQ(GraphicsExportSetOutputHandle(exporter.get(), output.get()), noErr);
    unsigned long written = 0;
    ASSERT_EQ(GraphicsExportDoExport(exporter.get(), &written), noErr);
    EXPECT_EQ(written, std::size_t(GetHandleSize(output.get())));

    // A handle data reference is itself a handle that holds the Handle value, so sizeof(Handle)
    // bytes are made and the pointer is copied into them.
    OwnedHandle ref = handleOf(std::vector<uint8_t>(sizeof(Handle)));
    Handle data = output.get();
    std::memcpy(*ref.get(), &data, sizeof data);
    ComponentInstance importer = nullptr;
    // The importer is chosen from the exported data, not from the format in the row, so this also
    // checks that each output is recognised.
    ASSERT_EQ(GetGraphicsImporterForDataRef(ref.get(), HandleDataHandlerSubType, &importer), noErr);
    Instance owned(importer);
    const PixelImage back = drawn(importer, 37, 23);
    EXPECT_LE(compare(back.view(), image.view()).maxChannel, row.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportRoundTrip,
                         ::testing::Values(ExportCase{kQTFileTypePNG, true, 0}, ExportCase{kQTFileTypeTIFF, true, 0},
                                           ExportCase{kQTFileTypeBMP, true, 0}, ExportCase{kQTFileTypePICT, true, 0},
                                           ExportCase{kQTFileTypeQuickTimeImage, true, 0},
                                           ExportCase{kQTFileTypeGIF, true, 0}, ExportCase{kQTFileTypeJPEG, false, 12}));

// Each test gets a 24 x 16 opaque gradient in a GWorld. make opens an exporter with that world as
// input and ignores the errors, leaving the checks to each test.
class ExporterOf : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_image = gradientImage(24, 16, false);
        m_world.reset(gworldOf(m_image.view()));
    }
    Instance make(OSType format)
    {
        Instance exporter = open(GraphicsExporterComponentType, format);
        GraphicsExportSetInputGWorld(exporter.get(), m_world.get());
        return exporter;
    }
    // Every call exports into a new empty handle and copies its bytes out before the handle is
    // disposed, so repeated calls on the same exporter can be compared.
    std::vector<uint8_t> exportToHandle(ComponentInstance exporter)
    {
        OwnedHandle output(NewHandle(0));
        GraphicsExportSetOutputHandle(exporter, output.get());
        EXPECT_EQ(GraphicsExportDoExport(exporter, nullptr), noErr);
        return bytesOf(output.get());
    }

    PixelImage m_image;
    World m_world;
};

// With neither input nor output, or with output but no input, the export fails with paramErr and
// writes nothing into the handle.
TEST_F(ExporterOf, WithoutOutputOrInputNothingIsWritten)
{
    Instance exporter = open(GraphicsExporterComponentType, kQTFileTypePNG);
    EXPECT_EQ(GraphicsExportDoExport(exporter.get(), nullptr), paramErr);
    OwnedHandle output(NewHandle(0));
    GraphicsExportSetOutputHandle(exporter.get(), output.get());
    EXPECT_EQ(GraphicsExportDoExport(exporter.get(), nullptr), paramErr);
    EXPECT_EQ(GetHandleSize(output.get()), 0);
}

// The 3 bytes already in the file must be replaced by exactly the written length. A single folder
// entry shows no temporary file is left behind, and a missing folder gives fnfErr.
TEST_F(ExporterOf, WritesAFileSafely)
{
    Instance exporter = make(kQTFileTypeTIFF);
    TemporaryFolder folder;
    const FSSpec spec = specOf(folder.file("out.tif"));
    writeFile(spec.path, {1, 2, 3}); // replaced whole
    ASSERT_EQ(GraphicsExportSetOutputFile(exporter.get(), &spec), noErr);
    unsigned long written = 0;
    ASSERT_EQ(GraphicsExportDoExport(exporter.get(), &written), noErr);
    EXPECT_EQ(readFile(spec.path).size(), written);
    EXPECT_EQ(folder.entries(), 1u);
    FSSpec back{};
    ASSERT_EQ(GraphicsExportGetOutputFile(exporter.get(), &back), noErr);
    EXPECT_STREQ(back.path, spec.path);
    const FSSpec nowhere = specOf("/nonexistent-folder/out.tif");
    GraphicsExportSetOutputFile(exporter.get(), &nowhere);
    EXPECT_EQ(GraphicsExportDoExport(exporter.get(), nullptr), fnfErr);
}

// When recompression is turned off, the importer's JPEG bytes are passed through unchanged; when
// it is turned back on, the image is encoded again and the bytes differ.
TEST_F(ExporterOf, ImporterInputWithoutRecompressionCopiesTheData)
{
    const std::vector<uint8_t> jpeg = encodedFile(kQTFileTypeJPEG, m_image);
    OwnedHandle data = handleOf(jpeg);
    Instance importer = open(GraphicsImporterComponentType, kQTFileTypeJPEG);
    GraphicsImportSetDataHandle(importer.get(), data.get());
    Instance exporter = open(GraphicsExporterComponentType, kQTFileTypeJPEG);
    ASSERT_EQ(GraphicsExportSetInputGraphicsImporter(exporter.get(), importer.get()), noErr);
    ASSERT_EQ(GraphicsExportSetDontRecompress(exporter.get(), true), noErr);
    EXPECT_EQ(exportToHandle(exporter.get()), jpeg);
    GraphicsExportSetDontRecompress(exporter.get(), false);
    EXPECT_NE(exportToHandle(exporter.get()), jpeg);
    // An importer closed meanwhile is no input.
    importer.reset();
    EXPECT_EQ(GraphicsExportDoExport(exporter.get(), nullptr), paramErr);
}

TEST_F(ExporterOf, PictureInput)
{
    Instance pict = make(kQTFileTypePICT);
    const std::vector<uint8_t> file = exportToHandle(pict.get());
    // The first 512 bytes of a PICT file are its header, so the handle keeps only the picture
    // itself.
    OwnedHandle picture = handleOf(std::span<const uint8_t>(file).subspan(512));
    Instance exporter = open(GraphicsExporterComponentType, kQTFileTypePNG);
    ASSERT_EQ(GraphicsExportSetInputPicture(exporter.get(), reinterpret_cast<PicHandle>(picture.get())), noErr);
    const std::vector<uint8_t> png = exportToHandle(exporter.get());
    PixelImage decoded;
    ASSERT_EQ(qtime::formatForFileType(kQTFileTypePNG)->makeDecoder(png, {})->decode(0, decoded, nullptr), noErr);
    EXPECT_EQ(compare(decoded.view(), m_image.view()).maxChannel, 0);
    // Only the current kind of input is answered.
    PicHandle current = nullptr;
    EXPECT_EQ(GraphicsExportGetInputPicture(exporter.get(), &current), noErr);
    EXPECT_EQ(current, reinterpret_cast<PicHandle>(picture.get()));
    // noWorld starts non-null, so the check that follows shows that the refused getter also clears
    // its output.
    GWorldPtr noWorld = reinterpret_cast<GWorldPtr>(&current);
    EXPECT_EQ(GraphicsExportGetInputGWorld(exporter.get(), &noWorld), paramErr);
    EXPECT_EQ(noWorld, nullptr);
    EXPECT_EQ(GraphicsExportGetInputPicture(exporter.get(), nullptr), paramErr);
    OwnedHandle notAPicture = handleOf(std::vector<uint8_t>{1, 2});
    EXPECT_EQ(GraphicsExportSetInputPicture(exporter.get(), reinterpret_cast<PicHandle>(notAPicture.get())), paramErr);
}

TEST_F(ExporterOf, DefaultsOfEachFormat)
{
    struct Row {
        OSType format;
        OSType extension;
    };
    for (const Row& row : {Row{kQTFileTypeJPEG, fourCC("jpg ")}, Row{kQTFileTypeTIFF, fourCC("tif ")},
                           Row{kQTFileTypePNG, fourCC("png ")}, Row{kQTFileTypePICT, fourCC("pict")}}) {
        Instance exporter = open(GraphicsExporterComponentType, row.format);
        OSType extension = 0, type = 0, creator = 0;
        ASSERT_EQ(GraphicsExportGetDefaultFileNameExtension(exporter.get(), &extension), noErr);
        EXPECT_EQ(extension, row.extension);
        ASSERT_EQ(GraphicsExportGetDefaultFileTypeAndCreator(exporter.get(), &type, &creator), noErr);
        EXPECT_EQ(type, row.format);
        EXPECT_EQ(creator, fourCC("????"));
        GraphicsExportSetOutputFileTypeAndCreator(exporter.get(), fourCC("ABCD"), fourCC("EFGH"));
        GraphicsExportGetOutputFileTypeAndCreator(exporter.get(), &type, &creator);
        EXPECT_EQ(type, fourCC("ABCD"));
        EXPECT_EQ(creator, fourCC("EFGH"));
    }
}

// Every JPEG setting made on the first exporter must reach the second through the atom container.
// Identical exported bytes at the end show that nothing else differs.
TEST_F(ExporterOf, SettingsTravelAsAnAtomContainer)
{
    Instance first = make(kQTFileTypeJPEG);
    GraphicsExportSetCompressionQuality(first.get(), codecHighQuality);
    // Resolutions are Fixed 16.16 values, so 300 << 16 stands for 300.0.
    GraphicsExportSetResolution(first.get(), 300 << 16, 150 << 16);
    GraphicsExportSetExifEnabled(first.get(), true);
    GraphicsExportSetThumbnailEnabled(first.get(), true, 80, 60);
    QTAtomContainer settings = nullptr;
    ASSERT_EQ(GraphicsExportGetSettingsAsAtomContainer(first.get(), &settings), noErr);
    ASSERT_EQ(QTValidateAtomContainer(settings), noErr);

    Instance second = make(kQTFileTypeJPEG);
    ASSERT_EQ(GraphicsExportSetSettingsFromAtomContainer(second.get(), settings), noErr);
    CodecQ quality = 0;
    Fixed h = 0, v = 0;
    Boolean exif = false, thumbnail = false;
    long width = 0, height = 0;
    GraphicsExportGetCompressionQuality(second.get(), &quality);
    GraphicsExportGetResolution(second.get(), &h, &v);
    GraphicsExportGetExifEnabled(second.get(), &exif);
    GraphicsExportGetThumbnailEnabled(second.get(), &thumbnail, &width, &height);
    EXPECT_EQ(quality, CodecQ(codecHighQuality));
    EXPECT_EQ(h, 300 << 16);
    EXPECT_EQ(v, 150 << 16);
    EXPECT_TRUE(exif);
    EXPECT_TRUE(thumbnail);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 60);
    EXPECT_EQ(exportToHandle(first.get()), exportToHandle(second.get()));

    // Damaged settings change nothing.
    std::vector<uint8_t> bytes = bytesOf(settings);
    // After one flipped bit, the container fails validation, and the second exporter keeps the
    // quality it had.
    bytes[15] ^= 0x40;
    OwnedHandle damaged = handleOf(bytes);
    EXPECT_EQ(GraphicsExportSetSettingsFromAtomContainer(second.get(), damaged.get()), invalidAtomContainerErr);
    GraphicsExportGetCompressionQuality(second.get(), &quality);
    EXPECT_EQ(quality, CodecQ(codecHighQuality));
    QTDisposeAtomContainer(settings);

    Handle text = nullptr;
    ASSERT_EQ(GraphicsExportGetSettingsAsText(second.get(), &text), noErr);
    const std::vector<uint8_t> lines = bytesOf(text);
    DisposeHandle(text);
    EXPECT_NE(std::string(lines.begin(), lines.end()).find("Quality: High (768)"), std::string::npos);
}

// Values outside a format's range give paramErr, while settings the format does not offer give
// badComponentSelector. QuickTime Image takes a codec type as its compression method.
TEST_F(ExporterOf, ValuesThatAreRefused)
{
    Instance tiff = make(kQTFileTypeTIFF);
    EXPECT_EQ(GraphicsExportSetDepth(tiff.get(), 12), paramErr);
    EXPECT_EQ(GraphicsExportSetResolution(tiff.get(), 0, 72 << 16), paramErr);
    EXPECT_EQ(GraphicsExportSetCompressionMethod(tiff.get(), 7), paramErr);
    EXPECT_EQ(GraphicsExportSetCompressionMethod(tiff.get(), kQTTIFFCompression_LZW), noErr);
    Instance png = make(kQTFileTypePNG);
    EXPECT_EQ(GraphicsExportSetCompressionMethod(png.get(), 5), badComponentSelector);
    EXPECT_EQ(GraphicsExportSetExifEnabled(png.get(), true), badComponentSelector);
    EXPECT_EQ(GraphicsExportSetInterlaceStyle(png.get(), 2), paramErr);
    Instance qtif = make(kQTFileTypeQuickTimeImage);
    EXPECT_EQ(GraphicsExportSetCompressionMethod(qtif.get(), long(kJPEGCodecType)), noErr);
    EXPECT_EQ(GraphicsExportSetCompressionMethod(qtif.get(), long(fourCC("zzzz"))), paramErr);
}

// Records every progress message and returns reply only for percent updates; open and close always
// get noErr.
struct Answer {
    std::vector<short> messages;
    OSErr reply = noErr;
};

OSErr answerProgress(short message, Fixed, SRefCon refcon)
{
    auto* answer = static_cast<Answer*>(refcon);
    answer->messages.push_back(message);
    return message == codecProgressUpdatePercent ? answer->reply : OSErr(noErr);
}

// -128 (userCanceledErr) stops the export and comes back as its result.
TEST_F(ExporterOf, ProgressCanCancel)
{
    Instance exporter = make(kQTFileTypePNG);
    Answer answer;
    answer.reply = -128;
    ICMProgressProcRecord record = {answerProgress, &answer};
    ASSERT_EQ(GraphicsExportSetProgressProc(exporter.get(), &record), noErr);
    OwnedHandle output(NewHandle(0));
    GraphicsExportSetOutputHandle(exporter.get(), output.get());
    EXPECT_EQ(GraphicsExportDoExport(exporter.get(), nullptr), -128);
    // The cancelled export leaves the output handle empty, and the progress procedure still sees
    // open first and close last.
    EXPECT_EQ(GetHandleSize(output.get()), 0);
    EXPECT_EQ(answer.messages.front(), codecProgressOpen);
    EXPECT_EQ(answer.messages.back(), codecProgressClose);
}

TEST_F(ExporterOf, MetaDataAndProfileAreWritten)
{
    Instance exporter = make(kQTFileTypeTIFF);
    UserData userData = nullptr;
    NewUserData(&userData);
    OwnedHandle text = handleOf(std::vector<uint8_t>{'A', 'n', 'n'});
    AddUserDataText(userData, text.get(), kUserDataTextAuthor, 1, 0);
    ASSERT_EQ(GraphicsExportSetMetaData(exporter.get(), userData), noErr);
    // The user data is disposed before the export and its text is still expected in the file, so
    // the exporter keeps a copy of its own.
    DisposeUserData(userData);
    OwnedHandle profile = handleOf(std::vector<uint8_t>(200, 7));
    ASSERT_EQ(GraphicsExportSetColorSyncProfile(exporter.get(), profile.get()), noErr);
    const std::vector<uint8_t> file = exportToHandle(exporter.get());
    qtime::Metadata found;
    qtime::formatForFileType(kQTFileTypeTIFF)->makeDecoder(file, {})->readMetadata(found);
    ASSERT_EQ(found.texts.size(), 1u);
    EXPECT_EQ(found.texts[0].text, "Ann");
    EXPECT_EQ(found.iccProfile, std::vector<uint8_t>(200, 7));
    Handle back = nullptr;
    // The profile comes back in a new handle of its full 200 bytes, which the caller disposes.
    ASSERT_EQ(GraphicsExportGetColorSyncProfile(exporter.get(), &back), noErr);
    EXPECT_EQ(GetHandleSize(back), 200);
    DisposeHandle(back);
}

// The optional functions are exported by name from the framework's file.
TEST(ExporterSymbols, TheFourOptionalFunctionsAreFoundByName)
{
    // RTLD_DEFAULT searches every image loaded in the process, so each name must be exported by
    // the framework.
    for (const char* name : {"GraphicsExportGetThumbnailEnabled", "GraphicsExportSetThumbnailEnabled",
                             "GraphicsExportSetExifEnabled", "GraphicsExportGetExifEnabled"})
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

} // namespace
