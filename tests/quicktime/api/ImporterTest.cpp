// Graphics importers through the published interface: finding one, reading an image's facts,
// drawing with matrices and modes, progress, pictures and files made from it.
#include "ApiSupport.h"

#include <Carbon/CarbonReadOnlyHandles.h>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <string>

using namespace qttest;
using qtime::PixelImage;

namespace {

// A 'hndl' data reference: the handle, a file name, a 'mime' atom.
OwnedHandle handleReference(Handle data, const std::string& name, const std::string& mime)
{
    // The reference begins with the Handle's own pointer value, in native size and byte order,
    // followed by the name as a length byte and its characters.
    std::vector<uint8_t> ref(sizeof(Handle));
    std::memcpy(ref.data(), &data, sizeof data);
    ref.push_back(uint8_t(name.size()));
    ref.insert(ref.end(), name.begin(), name.end());
    // The atom size counts its 4-byte size, 4-byte type, length byte and text: for "image/png"
    // that is 9 + 9 = 18.
    qtime::putU32BE(ref, uint32_t(mime.size() + 9));
    qtime::putU32BE(ref, kDataRefExtensionMIMEType);
    ref.push_back(uint8_t(mime.size()));
    ref.insert(ref.end(), mime.begin(), mime.end());
    return handleOf(ref);
}

// Returns the codec type from the importer's image description, or 0 when the description can't be
// had; the description is disposed of here, so callers keep only the code.
OSType componentSubtype(ComponentInstance ci)
{
    ImageDescriptionHandle desc = nullptr;
    if (GraphicsImportGetImageDescription(ci, &desc) != noErr)
        return 0;
    const OSType type = (*desc)->cType;
    DisposeHandle(reinterpret_cast<Handle>(desc));
    return type;
}

struct FindCase {
    const char* name;
    std::vector<uint8_t> data;
    std::string fileName;
    std::string mime;
    long flags;
    OSErr expected;
    OSType codec; // of the importer found
};

// Makes gtest print a failing row by its name instead of dumping its byte vector.
void PrintTo(const FindCase& row, std::ostream* out)
{
    *out << row.name;
}

class FindImporter : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindImporter, ByDataNameOrMimeType)
{
    const FindCase& row = GetParam();
    OwnedHandle data = handleOf(row.data);
    OwnedHandle ref = handleReference(data.get(), row.fileName, row.mime);
    ComponentInstance ci = nullptr;
    // The instance is wrapped in Instance whether or not one was found, so a failing row still
    // closes what it got.
    EXPECT_EQ(GetGraphicsImporterForDataRefWithFlags(ref.get(), HandleDataHandlerSubType, &ci, row.flags), row.expected);
    Instance owned(ci);
    if (row.expected == noErr) {
        ASSERT_NE(ci, nullptr);
        EXPECT_EQ(componentSubtype(ci), row.codec);
    }
}

// kPng is the image that the colour-space test below expects to have alpha, and the 8-pixel width
// that later bounds checks compare against.
const std::vector<uint8_t> kPng = encodedFile(kQTFileTypePNG, gradientImage(8, 6, true));
const std::vector<uint8_t> kGif = encodedFile(kQTFileTypeGIF, blockImage(8, 6, false));
const std::vector<uint8_t> kText = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};

// data_beats_name: GIF bytes still give the GIF importer despite a .png name and PNG MIME type.
// With kDontUseValidateToFindGraphicsImporter the data is never examined: an upper-case extension
// or MIME type still matches, and a name without an extension finds nothing even though the bytes
// are PNG.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindImporter,
    ::testing::Values(FindCase{"data", kPng, "", "", 0, noErr, fourCC("png ")},
                      FindCase{"data_beats_name", kGif, "photo.png", "image/png", 0, noErr, fourCC("gif ")},
                      FindCase{"unknown_data", kText, "", "", 0, cantFindHandler, 0},
                      FindCase{"name_without_looking", kGif, "photo.GIF", "", kDontUseValidateToFindGraphicsImporter,
                               noErr, fourCC("gif ")},
                      FindCase{"mime_without_looking", kPng, "", "IMAGE/PNG", kDontUseValidateToFindGraphicsImporter,
                               noErr, fourCC("png ")},
                      FindCase{"nothing_without_looking", kPng, "photo", "", kDontUseValidateToFindGraphicsImporter,
                               cantFindHandler, 0}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST(FindImporter, ReferencesThatCannotBeUsed)
{
    ComponentInstance ci = nullptr;
    OwnedHandle shortRef = handleOf(std::vector<uint8_t>{1, 2, 3});
    // Three bytes are too few to hold a Handle, so the reference is refused outright rather than
    // followed.
    EXPECT_EQ(GetGraphicsImporterForDataRef(shortRef.get(), HandleDataHandlerSubType, &ci), invalidDataRef);
    OwnedHandle web = handleOf(std::vector<uint8_t>{'h', 't', 't', 'p', ':', '/', '/', 'x', 0});
    EXPECT_EQ(GetGraphicsImporterForDataRef(web.get(), URLDataHandlerSubType, &ci), couldNotResolveDataRef);
    // The same URL bytes with an unknown data handler subtype fail earlier, at finding a handler,
    // not at resolving the reference.
    EXPECT_EQ(GetGraphicsImporterForDataRef(web.get(), fourCC("zzzz"), &ci), noDataHandler);
    // A handle reference whose handle was disposed.
    Handle gone = NewHandle(4);
    OwnedHandle stale = handleReference(gone, "", "");
    DisposeHandle(gone);
    // Every failure above must leave the returned instance null.
    EXPECT_EQ(GetGraphicsImporterForDataRef(stale.get(), HandleDataHandlerSubType, &ci), couldNotResolveDataRef);
    EXPECT_EQ(ci, nullptr);
}

TEST(FindImporter, FileAndFileUrl)
{
    TemporaryFolder folder;
    // The space in the name is what the file URL below has to escape as %20 to reach the same
    // file.
    const std::string path = folder.file("lake photo.png");
    writeFile(path, kPng);
    FSSpec spec = specOf(path);
    ComponentInstance ci = nullptr;
    ASSERT_EQ(GetGraphicsImporterForFile(&spec, &ci), noErr);
    Instance byFile(ci);
    FSSpec back{};
    ASSERT_EQ(GraphicsImportGetDataFile(ci, &back), noErr);
    // The importer reports back the very path it was opened on.
    EXPECT_STREQ(back.path, path.c_str());

    const std::string url = "file://" + folder.file("lake%20photo.png");
    std::vector<uint8_t> ref(url.begin(), url.end());
    ref.push_back(0);
    OwnedHandle urlRef = handleOf(ref);
    ASSERT_EQ(GetGraphicsImporterForDataRef(urlRef.get(), URLDataHandlerSubType, &ci), noErr);
    Instance byUrl(ci);
    Rect bounds{};
    EXPECT_EQ(GraphicsImportGetNaturalBounds(ci, &bounds), noErr);
    // The width 8 comes from kPng, proving the URL led to the file written above.
    EXPECT_EQ(bounds.right, 8);

    FSSpec missing = specOf(folder.file("none.png"));
    EXPECT_EQ(GetGraphicsImporterForFile(&missing, &ci), fnfErr);
}

// An importer borrows a read-only handle's bytes, so the handle cannot be disposed of under it
// until it closes or gets other data; any other handle it copies, and that one may go at once.
TEST(Importer, ReadsAReadOnlyHandleWhereItLies)
{
    struct Case {
        const char* what;
        bool readOnly;
        bool byReference; // a 'hndl' data reference instead of GraphicsImportSetDataHandle
        bool closeFirst;  // else other data is given
    };
    // Copied handles are disposed of at once without error; read-only ones refuse disposal until
    // the importer closes or is given the other handle.
    for (const Case& c : {Case{"copied handle", false, false, true}, Case{"copied by reference", false, true, true},
                          Case{"read-only handle", true, false, true}, Case{"read-only, other data", true, false, false},
                          Case{"read-only by reference", true, true, true}}) {
        SCOPED_TRACE(c.what);
        Handle data = nullptr;
        // PtrToHand copies kPng into a new handle, so disposing of it never touches kPng itself.
        ASSERT_EQ(PtrToHand(kPng.data(), &data, long(kPng.size())), noErr);
        if (c.readOnly) {
            ASSERT_EQ(CarbonMakeHandleReadOnly(data), noErr);
        }
        ComponentInstance ci = nullptr;
        OwnedHandle reference = handleReference(data, "", "");
        if (c.byReference) {
            ASSERT_EQ(GetGraphicsImporterForDataRef(reference.get(), HandleDataHandlerSubType, &ci), noErr);
        } else {
            // The instance is released from Instance and closed by hand, because when it closes is
            // part of what each case tests.
            ci = open(GraphicsImporterComponentType, kQTFileTypePNG).release();
            ASSERT_EQ(GraphicsImportSetDataHandle(ci, data), noErr);
        }
        DisposeHandle(data);
        // A read-only handle still in use can't be disposed of: MemError reports memLockedErr and
        // the handle stays; a copied handle goes without error.
        EXPECT_EQ(MemError(), c.readOnly ? memLockedErr : noErr);
        Rect bounds{};
        // Bounds still read after the disposal attempt, so the importer's data survived it in both
        // kinds of handle.
        EXPECT_EQ(GraphicsImportGetNaturalBounds(ci, &bounds), noErr);
        EXPECT_EQ(bounds.right, 8);
        if (c.closeFirst) {
            CloseComponent(ci);
        } else {
            OwnedHandle other = handleOf(kPng);
            EXPECT_EQ(GraphicsImportSetDataHandle(ci, other.get()), noErr);
        }
        if (c.readOnly) {
            // Only a read-only handle is still alive here; now that the importer has let go, the
            // second disposal must succeed.
            DisposeHandle(data);
            EXPECT_EQ(MemError(), noErr) << "given back";
        }
        // In the other-data case the importer stays open until after the disposal above, proving
        // the new data alone releases the old handle.
        if (!c.closeFirst)
            CloseComponent(ci);
    }
}

TEST(Importer, WithoutDataEveryQuestionFails)
{
    Instance ci = open(GraphicsImporterComponentType, kQTFileTypePNG);
    Rect bounds{};
    // With no data set, each question answers dataNoDataRef instead of a decoding error.
    EXPECT_EQ(GraphicsImportGetNaturalBounds(ci.get(), &bounds), dataNoDataRef);
    unsigned long count = 0;
    EXPECT_EQ(GraphicsImportGetImageCount(ci.get(), &count), dataNoDataRef);
    Boolean valid = true;
    EXPECT_EQ(GraphicsImportValidate(ci.get(), &valid), dataNoDataRef);
    // Even when the call fails, the valid flag is written false.
    EXPECT_FALSE(valid);
}

TEST(Importer, DataOfAnotherFormatDoesNotValidate)
{
    Instance ci = open(GraphicsImporterComponentType, kQTFileTypeJPEG);
    OwnedHandle data = handleOf(kPng);
    ASSERT_EQ(GraphicsImportSetDataHandle(ci.get(), data.get()), noErr);
    Boolean valid = true;
    // Validate itself succeeds and only reports the data as not valid, while the bounds query
    // below fails with codecBadDataErr, unlike the dataNoDataRef given when there is no data at
    // all.
    EXPECT_EQ(GraphicsImportValidate(ci.get(), &valid), noErr);
    EXPECT_FALSE(valid);
    Rect bounds{};
    EXPECT_EQ(GraphicsImportGetNaturalBounds(ci.get(), &bounds), codecBadDataErr);
}

TEST(Importer, DescriptionOfAJpeg)
{
    qtime::EncodeOptions options;
    // 72 << 16 is 72 dots per inch in 16.16 fixed point, the form hRes is compared in below.
    options.hRes = options.vRes = 72 << 16;
    OwnedHandle data = handleOf(encodedFile(kQTFileTypeJPEG, gradientImage(640, 480, false), options));
    Instance ci = open(GraphicsImporterComponentType, kQTFileTypeJPEG);
    ASSERT_EQ(GraphicsImportSetDataHandle(ci.get(), data.get()), noErr);
    ImageDescriptionHandle desc = nullptr;
    ASSERT_EQ(GraphicsImportGetImageDescription(ci.get(), &desc), noErr);
    EXPECT_EQ((*desc)->cType, fourCC("jpeg"));
    EXPECT_EQ((*desc)->width, 640);
    EXPECT_EQ((*desc)->height, 480);
    EXPECT_EQ((*desc)->hRes, 72 << 16);
    EXPECT_EQ((*desc)->depth, 24);
    // The description's name is a length-prefixed string: byte 0 holds the length and the text
    // follows.
    EXPECT_EQ(std::string(reinterpret_cast<char*>((*desc)->name) + 1, (*desc)->name[0]), "Photo - JPEG");
    long count = -1;
    EXPECT_EQ(CountImageDescriptionExtensionType(desc, kColorSpaceImageDescriptionExtension, &count), noErr);
    // An image without alpha gets no colour-space extension, so the count is 0.
    EXPECT_EQ(count, 0);
    DisposeHandle(reinterpret_cast<Handle>(desc));
}

TEST(Importer, DescriptionOfAnImageWithAlphaNamesItsColourSpace)
{
    OwnedHandle data = handleOf(kPng);
    Instance ci = open(GraphicsImporterComponentType, kQTFileTypePNG);
    ASSERT_EQ(GraphicsImportSetDataHandle(ci.get(), data.get()), noErr);
    ImageDescriptionHandle desc = nullptr;
    ASSERT_EQ(GraphicsImportGetImageDescription(ci.get(), &desc), noErr);
    Handle extension = nullptr;
    // Extension indices start at 1, so this is the first colour-space extension.
    ASSERT_EQ(GetImageDescriptionExtension(desc, &extension, kColorSpaceImageDescriptionExtension, 1), noErr);
    EXPECT_EQ(bytesOf(extension), (std::vector<uint8_t>{'R', 'G', 'B', 'A'}));
    DisposeHandle(extension);
    DisposeHandle(reinterpret_cast<Handle>(desc));
}

// Keeps the encoded data handle beside the importer reading it; a later load replaces both.
// Because m_data is declared before m_ci, m_ci is destroyed first, so the importer never outlives
// its data.
class ImporterOf : public ::testing::Test {
protected:
    void load(const PixelImage& image, OSType format = kQTFileTypePNG)
    {
        m_data = handleOf(encodedFile(format, image));
        m_ci = open(GraphicsImporterComponentType, format);
        ASSERT_EQ(GraphicsImportSetDataHandle(m_ci.get(), m_data.get()), noErr);
    }
    ComponentInstance ci() const { return m_ci.get(); }

    OwnedHandle m_data;
    Instance m_ci;
};

TEST_F(ImporterOf, DrawsTheSamePixels)
{
    const PixelImage image = gradientImage(33, 21, true);
    load(image);
    const PixelImage result = drawn(ci(), 33, 21);
    // A largest channel difference of 0 means every pixel matches exactly.
    EXPECT_EQ(compare(result.view(), image.view()).maxChannel, 0);
}

// Bounds of 200 x 100: moving the left edge to 10 keeps the right edge, a width of 50 from there
// puts the right edge at 60.
TEST_F(ImporterOf, BoundsRectangleEdges)
{
    load(gradientImage(200, 100, false));
    Rect bounds{};
    ASSERT_EQ(GraphicsImportGetBoundsRect(ci(), &bounds), noErr);
    EXPECT_EQ(bounds.right, 200);
    bounds.left = 10;
    ASSERT_EQ(GraphicsImportSetBoundsRect(ci(), &bounds), noErr);
    ASSERT_EQ(GraphicsImportGetBoundsRect(ci(), &bounds), noErr);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.right - bounds.left, 190);
    bounds.right = short(bounds.left + 50);
    // The destination rectangle set here is read back unchanged, right edge 10 + 50 = 60.
    ASSERT_EQ(GraphicsImportSetDestRect(ci(), &bounds), noErr);
    ASSERT_EQ(GraphicsImportGetDestRect(ci(), &bounds), noErr);
    EXPECT_EQ(bounds.right, 60);
}

// A 2 x 2 image: scaled by 2 every pixel becomes a 2 x 2 block; turned by 90 degrees about its
// origin and moved right by 2 its first row becomes its last column.
TEST_F(ImporterOf, DrawsThroughTheMatrix)
{
    PixelImage image;
    image.allocate(2, 2);
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    for (int i = 0; i < 4; ++i)
        qtime::setU32BE(image.row(i / 2) + (i % 2) * 4, colours[i]);
    load(image);
    auto at = [](const PixelImage& p, int x, int y) { return qtime::getU32BE(p.row(y) + x * 4); };

    MatrixRecord m;
    SetIdentityMatrix(&m);
    ScaleMatrix(&m, 2 << 16, 2 << 16, 0, 0);
    ASSERT_EQ(GraphicsImportSetMatrix(ci(), &m), noErr);
    const PixelImage scaled = drawn(ci(), 4, 4);
    EXPECT_EQ(at(scaled, 0, 0), colours[0]);
    EXPECT_EQ(at(scaled, 1, 1), colours[0]);
    // Pixel (3, 0) lies in the block scaled from source pixel (1, 0), and pixel (2, 3) in the
    // block scaled from (1, 1).
    EXPECT_EQ(at(scaled, 3, 0), colours[1]);
    EXPECT_EQ(at(scaled, 2, 3), colours[3]);

    SetIdentityMatrix(&m);
    RotateMatrix(&m, 90 << 16, 0, 0);
    // The turn sends x from 0..2 to -2..0, and the shift of 2 (2 << 16 in fixed point) brings the
    // picture back to columns 0..2.
    TranslateMatrix(&m, 2 << 16, 0);
    ASSERT_EQ(GraphicsImportSetMatrix(ci(), &m), noErr);
    const PixelImage turned = drawn(ci(), 2, 2);
    EXPECT_EQ(at(turned, 1, 0), colours[0]);
    EXPECT_EQ(at(turned, 1, 1), colours[1]);
    EXPECT_EQ(at(turned, 0, 0), colours[2]);
    EXPECT_EQ(at(turned, 0, 1), colours[3]);
}

struct ModeCase {
    const char* name;
    long mode;
    RGBColor op;
    uint32_t source;
    uint32_t expected; // drawn over opaque white
};

void PrintTo(const ModeCase& row, std::ostream* out)
{
    *out << row.name;
}

// Combines the importer fixture with one ModeCase per instance.
class GraphicsModes : public ImporterOf, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(GraphicsModes, ComposeOverWhite)
{
    PixelImage image;
    image.allocate(1, 1);
    qtime::setU32BE(image.row(0), GetParam().source);
    load(image);
    ASSERT_EQ(GraphicsImportSetGraphicsMode(ci(), GetParam().mode, &GetParam().op), noErr);
    PixelImage white;
    white.allocate(1, 1);
    white.clear(0xFFFFFFFF);
    // The destination is a single opaque white pixel, so every expected value is the result of
    // drawing over white.
    World world(gworldOf(white.view()));
    GraphicsImportSetGWorld(ci(), world.get(), nullptr);
    ASSERT_EQ(GraphicsImportDraw(ci()), noErr);
    EXPECT_EQ(qtime::getU32BE(pixelsOf(world.get()).row(0)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GraphicsModes,
    ::testing::Values(ModeCase{"copy", ditherCopy, {0, 0, 0}, 0x80102030, 0x80102030},
                      ModeCase{"blend_half", blend, {0x8000, 0x8000, 0x8000}, 0xFF000000, 0xFF7F7F7F},
                      ModeCase{"transparent_skips_its_colour", transparent, {0xFFFF, 0, 0}, 0xFFFF0000, 0xFFFFFFFF},
                      ModeCase{"transparent_keeps_others", transparent, {0xFFFF, 0, 0}, 0xFF00FF00, 0xFF00FF00},
                      ModeCase{"straight_alpha", graphicsModeStraightAlpha, {0, 0, 0}, 0x80000000, 0xFF7F7F7F},
                      ModeCase{"straight_alpha_blend", graphicsModeStraightAlphaBlend, {0x8000, 0x8000, 0x8000},
                               0xFF000000, 0xFF7F7F7F}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(ImporterOf, RefusesModesItCannotDraw)
{
    load(gradientImage(4, 4, false));
    // Mode 37 is refused with paramErr and leaves the mode unchanged, so the default is read back.
    EXPECT_EQ(GraphicsImportSetGraphicsMode(ci(), 37, nullptr), paramErr);
    long mode = 0;
    ASSERT_EQ(GraphicsImportGetGraphicsMode(ci(), &mode, nullptr), noErr);
    EXPECT_EQ(mode, ditherCopy); // no alpha: the default
}

struct ProgressLog {
    std::vector<short> messages;
    // With 2, the first two update messages decrement it to 1 and then 0, and the third drives it
    // to -1, which answers 1; -1 never stops.
    int stopAfter = -1; // updates before answering 1
};

OSErr logProgress(short message, Fixed, SRefCon refcon)
{
    auto* log = static_cast<ProgressLog*>(refcon);
    log->messages.push_back(message);
    if (message == codecProgressUpdatePercent && log->stopAfter >= 0 && --log->stopAfter < 0)
        return 1;
    return noErr;
}

TEST_F(ImporterOf, ReportsProgressAndStopsWhenAsked)
{
    // 300 rows give room for several progress updates between open and close.
    load(gradientImage(64, 300, false));
    ProgressLog log;
    ICMProgressProcRecord record = {NewICMProgressUPP(logProgress), &log};
    ASSERT_EQ(GraphicsImportSetProgressProc(ci(), &record), noErr);
    drawn(ci(), 64, 300);
    ASSERT_GE(log.messages.size(), 3u);
    EXPECT_EQ(log.messages.front(), codecProgressOpen);
    EXPECT_EQ(log.messages.back(), codecProgressClose);

    // Loading again replaces the importer, so the progress procedure is set again, reusing the
    // same routine with a new refcon.
    load(gradientImage(64, 300, false));
    ProgressLog stopping;
    stopping.stopAfter = 2;
    record.progressRefCon = &stopping;
    GraphicsImportSetProgressProc(ci(), &record);
    // Rect order is top, left, bottom, right: 300 rows by 64 columns, matching the image.
    const Rect bounds = {0, 0, 300, 64};
    GWorldPtr world = nullptr;
    NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0);
    World owned(world);
    GraphicsImportSetGWorld(ci(), world, nullptr);
    EXPECT_EQ(GraphicsImportDraw(ci()), codecAbortErr);
    // Even when stopped, the procedure is still sent the close message.
    EXPECT_EQ(stopping.messages.back(), codecProgressClose);
}

// Two pages written with libtiff: each is an image of its own size.
TEST_F(ImporterOf, PagesOfATiff)
{
    const TemporaryFolder folder;
    const std::string path = folder.file("pages.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    for (int page = 0; page < 2; ++page) {
        // Page 0 is 10 pixels wide and black (value 0); page 1 is 15 wide with grey value 200.
        const uint32_t width = 10 + page * 5;
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 4);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        std::vector<uint8_t> row(width, uint8_t(page * 200));
        for (uint32_t y = 0; y < 4; ++y)
            TIFFWriteScanline(tiff, row.data(), y, 0);
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    // The members are filled directly instead of through load, because this file comes from
    // libtiff, not from encodedFile.
    m_data = handleOf(readFile(path));
    m_ci = open(GraphicsImporterComponentType, kQTFileTypeTIFF);
    ASSERT_EQ(GraphicsImportSetDataHandle(ci(), m_data.get()), noErr);
    unsigned long count = 0;
    ASSERT_EQ(GraphicsImportGetImageCount(ci(), &count), noErr);
    EXPECT_EQ(count, 2u);
    // Image indices start at 1, so with two pages 3 is out of range and 2 selects the second page.
    EXPECT_EQ(GraphicsImportSetImageIndex(ci(), 3), paramErr);
    ASSERT_EQ(GraphicsImportSetImageIndex(ci(), 2), noErr);
    Rect bounds{};
    ASSERT_EQ(GraphicsImportGetNaturalBounds(ci(), &bounds), noErr);
    EXPECT_EQ(bounds.right, 15);
    // Grey 200 is 0xC8, drawn as an opaque pixel with that value in each colour channel.
    EXPECT_EQ(qtime::getU32BE(drawn(ci(), 15, 4).row(2)), 0xFFC8C8C8u);
}

TEST_F(ImporterOf, MetaDataBecomesUserDataText)
{
    qtime::EncodeOptions options;
    options.metadata.texts = {{kUserDataTextFullName, "Lake"}, {kUserDataTextComment, "Calm"}};
    m_data = handleOf(encodedFile(kQTFileTypePNG, gradientImage(4, 4, false), options));
    m_ci = open(GraphicsImporterComponentType, kQTFileTypePNG);
    ASSERT_EQ(GraphicsImportSetDataHandle(ci(), m_data.get()), noErr);
    UserData userData = nullptr;
    ASSERT_EQ(NewUserData(&userData), noErr);
    ASSERT_EQ(GraphicsImportGetMetaData(ci(), userData), noErr);
    OwnedHandle text(NewHandle(0));
    ASSERT_EQ(GetUserDataText(userData, text.get(), kUserDataTextFullName, 1, 0), noErr);
    EXPECT_EQ(bytesOf(text.get()), (std::vector<uint8_t>{'L', 'a', 'k', 'e'}));
    EXPECT_EQ(CountUserDataType(userData, kUserDataTextComment), 1);
    DisposeUserData(userData);
    // The handle starts non-null so that the null checked below can only come from the call
    // writing it.
    Handle profile = reinterpret_cast<Handle>(1);
    EXPECT_EQ(GraphicsImportGetColorSyncProfile(ci(), &profile), noErr);
    EXPECT_EQ(profile, nullptr);
}

// The sample of the fuzz corpus whose iCCP chunk inflates to 16 MiB of zeros: the importer
// gives no colour profile, and the image still draws.
TEST_F(ImporterOf, AColourProfileOfZerosIsNone)
{
    m_data = handleOf(readFile(BRENVIK_SOURCE_DIR "/fuzz/corpus/fuzz_png/iccp-zeros-16mib.png"));
    m_ci = open(GraphicsImporterComponentType, kQTFileTypePNG);
    ASSERT_EQ(GraphicsImportSetDataHandle(ci(), m_data.get()), noErr);
    Handle profile = reinterpret_cast<Handle>(1);
    EXPECT_EQ(GraphicsImportGetColorSyncProfile(ci(), &profile), noErr);
    EXPECT_EQ(profile, nullptr);
    if (profile)
        DisposeHandle(profile);
    // The 4 added bytes step over one pixel, so this reads column 1 of row 1.
    EXPECT_EQ(qtime::getU32BE(drawn(ci(), 2, 2).row(1) + 4), 0xFFFFFFFFu);
}

TEST_F(ImporterOf, PictureOfTheImageDrawsTheSamePixels)
{
    const PixelImage image = gradientImage(30, 20, true);
    load(image);
    PicHandle picture = nullptr;
    ASSERT_EQ(GraphicsImportGetAsPicture(ci(), &picture), noErr);
    Rect frame{};
    ASSERT_NE(QDGetPictureBounds(picture, &frame), nullptr);
    // The picture's frame has the image's own size, 30 by 20.
    EXPECT_EQ(frame.right, 30);
    EXPECT_EQ(frame.bottom, 20);
    const Rect bounds = {0, 0, 20, 30};
    GWorldPtr world = nullptr;
    NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0);
    World owned(world);
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    // The current GWorld is saved and restored around DrawPicture so that later drawing doesn't go
    // into this one.
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(world, nullptr);
    DrawPicture(picture, &bounds);
    SetGWorld(savedPort, savedDevice);
    KillPicture(picture);
    EXPECT_EQ(compare(pixelsOf(world).view(), image.view()).maxChannel, 0);
}

TEST_F(ImporterOf, SavedFilesReadBack)
{
    const PixelImage image = gradientImage(30, 20, false);
    load(image, kQTFileTypeJPEG);
    TemporaryFolder folder;
    const FSSpec pict = specOf(folder.file("saved.pict"));
    const FSSpec qtif = specOf(folder.file("saved.qtif"));
    ASSERT_EQ(GraphicsImportSaveAsPicture(ci(), &pict, smSystemScript), noErr);
    ASSERT_EQ(GraphicsImportSaveAsQuickTimeImageFile(ci(), &qtif, smSystemScript), noErr);
    EXPECT_EQ(folder.entries(), 2u); // no temporary file left behind
    // Read-back is compared with this importer's own drawing rather than with the source image,
    // since JPEG is lossy and the source differs from its decoded pixels.
    const PixelImage original = drawn(ci(), 30, 20);
    for (const FSSpec* spec : {&pict, &qtif}) {
        ComponentInstance reader = nullptr;
        // Each saved file is opened by file alone, so its importer is found from its contents or
        // name.
        ASSERT_EQ(GetGraphicsImporterForFile(spec, &reader), noErr);
        Instance owned(reader);
        EXPECT_EQ(compare(drawn(reader, 30, 20).view(), original.view()).maxChannel, 0) << spec->path;
    }
    ComponentInstance reader = nullptr;
    GetGraphicsImporterForFile(&qtif, &reader);
    Instance owned(reader);
    EXPECT_EQ(componentSubtype(reader), fourCC("jpeg")); // wrapped, not recompressed
}

} // namespace
