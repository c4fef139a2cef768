// ImageMagick reads the files our exporters write, and our importers read the files it writes,
// compared pixel by pixel through its raw RGBA output and input.
#include "../api/ApiSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace qttest;
using qtime::PixelImage;

namespace {

// Debian's own ImageMagick, never another convert found first on the path.
constexpr const char* kConvert = "/usr/bin/convert";
constexpr const char* kIdentify = "/usr/bin/identify";

// Runs a command line; its standard output, and whether it exited with 0.
bool run(const std::string& command, std::string& output)
{
    // The shell runs the command with standard error discarded, and everything on standard output
    // is collected until end of file.
    output.clear();
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return false;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int status = pclose(pipe);
    // True only on a normal exit with status 0. A failed popen gives false with empty output.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ARGB pixels from ImageMagick's RGBA bytes of a file.
PixelImage readWithImageMagick(const std::string& path, int width, int height)
{
    std::string rgba;
    // `[0]` picks the file's first image, and `rgba:-` writes headerless 8-bit RGBA to standard
    // output. The path is single-quoted for the shell.
    EXPECT_TRUE(run(std::string(kConvert) + " '" + path + "[0]' -depth 8 rgba:-", rgba)) << path;
    PixelImage image;
    image.allocate(width, height);
    // A 45 by 31 image must give 5580 bytes. Any other count fails the test and returns an image
    // cleared to 0, so the comparison after it still runs.
    if (rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        ADD_FAILURE() << "ImageMagick gave " << rgba.size() << " bytes for " << path;
        image.clear(0);
        return image;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(rgba.data()) + (std::size_t(y) * width + x) * 4;
            uint8_t* q = image.row(y) + x * 4;
            // ImageMagick's RGBA becomes ARGB, with alpha moving from the last byte to the first.
            q[0] = p[3], q[1] = p[0], q[2] = p[1], q[3] = p[2];
        }
    }
    return image;
}

void writeRgba(const std::string& path, const PixelImage& image)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.row(y) + x * 4;
            // The reverse: ARGB pixels written as RGBA for ImageMagick's raw input.
            rgba.insert(rgba.end(), {p[1], p[2], p[3], p[0]});
        }
    }
    writeFile(path, rgba);
}

class ImageMagick : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests are skipped, not failed, when the convert binary cannot be executed.
        if (access(kConvert, X_OK) != 0)
            GTEST_SKIP() << "ImageMagick is not installed (Debian package imagemagick)";
    }
    // Each test gets its own folder for the files it writes.
    TemporaryFolder m_folder;
};

struct WriteCase {
    const char* extension;
    OSType format;
    bool alpha;
    // The largest difference in any channel allowed between the two images.
    int tolerance;
};

void PrintTo(const WriteCase& row, std::ostream* out)
{
    *out << row.extension;
}

class ImageMagickReads : public ImageMagick, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ImageMagickReads, WhatOurExporterWrites)
{
    const WriteCase& row = GetParam();
    // The GIF row exports blockImage. Every other row exports a 45 by 31 gradient, with alpha as
    // the row asks.
    const PixelImage image = row.format == kQTFileTypeGIF ? blockImage(45, 31, true) : gradientImage(45, 31, row.alpha);
    World world(gworldOf(image.view()));
    Instance exporter = open(GraphicsExporterComponentType, row.format);
    GraphicsExportSetInputGWorld(exporter.get(), world.get());
    // Even at maximum quality the JPEG row allows a channel difference of 12.
    GraphicsExportSetCompressionQuality(exporter.get(), codecMaxQuality);
    const FSSpec spec = specOf(m_folder.file(std::string("out.") + row.extension));
    GraphicsExportSetOutputFile(exporter.get(), &spec);
    ASSERT_EQ(GraphicsExportDoExport(exporter.get(), nullptr), noErr);
    const PixelImage read = readWithImageMagick(spec.path, 45, 31);
    EXPECT_LE(compare(read.view(), image.view()).maxChannel, row.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageMagickReads,
                         ::testing::Values(WriteCase{"png", kQTFileTypePNG, true, 0},
                                           WriteCase{"tif", kQTFileTypeTIFF, true, 0},
                                           WriteCase{"gif", kQTFileTypeGIF, true, 0},
                                           WriteCase{"bmp", kQTFileTypeBMP, false, 0},
                                           WriteCase{"pict", kQTFileTypePICT, false, 0},
                                           WriteCase{"jpg", kQTFileTypeJPEG, false, 12}),
                         [](const auto& info) { return std::string(info.param.extension); });

struct ReadCase {
    const char* name;
    std::string options; // ImageMagick's, before the output file
    std::string coder;   // ImageMagick's format prefix of the output file, or empty
    const char* extension;
    bool alpha;
    int tolerance;
};

void PrintTo(const ReadCase& row, std::ostream* out)
{
    *out << row.name;
}

class OurImporterReads : public ImageMagick, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(OurImporterReads, WhatImageMagickWrites)
{
    const ReadCase& row = GetParam();
    const PixelImage image = gradientImage(45, 31, row.alpha);
    const std::string raw = m_folder.file("in.rgba");
    const std::string path = m_folder.file(std::string("im.") + row.extension);
    writeRgba(raw, image);
    std::string output;
    // A raw RGBA file has no header, so its size and depth must come before it. The row's options
    // and its optional coder prefix, such as BMP3:, decide what ImageMagick writes.
    ASSERT_TRUE(run(std::string(kConvert) + " -size 45x31 -depth 8 rgba:" + raw + " " + row.options + " " + row.coder + path,
                    output));
    const FSSpec spec = specOf(path);
    ComponentInstance importer = nullptr;
    // The importer is chosen from the file itself, and `owned` closes it at the end.
    ASSERT_EQ(GetGraphicsImporterForFile(&spec, &importer), noErr);
    Instance owned(importer);
    Rect bounds{};
    // The natural bounds must be 45 by 31 before the image is drawn.
    ASSERT_EQ(GraphicsImportGetNaturalBounds(importer, &bounds), noErr);
    ASSERT_EQ(bounds.right, 45);
    ASSERT_EQ(bounds.bottom, 31);
    const PixelImage drawnImage = drawn(importer, 45, 31);
    // Translucent pixels land on transparency unchanged; opaque files are compared opaque.
    const PixelImage opaque = opaqueCopy(image.view());
    EXPECT_LE(compare(drawnImage.view(), row.alpha ? image.view() : opaque.view()).maxChannel, row.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, OurImporterReads,
    ::testing::Values(ReadCase{"png_rgba", "", "", "png", true, 0},
                      ReadCase{"png_rgb_16_bit", "-alpha off -depth 16", "", "png", false, 0},
                      ReadCase{"png_interlaced", "-interlace PNG", "", "png", true, 0},
                      ReadCase{"tiff", "-alpha off", "", "tif", false, 0},
                      ReadCase{"tiff_lzw_rgba", "-compress lzw", "", "tif", true, 1},
                      ReadCase{"tiff_zip", "-alpha off -compress zip", "", "tif", false, 0},
                      ReadCase{"bmp3", "-alpha off", "BMP3:", "bmp", false, 0},
                      ReadCase{"bmp_rgba", "", "", "bmp", true, 0},
                      ReadCase{"jpeg", "-alpha off -quality 95", "", "jpg", false, 12},
                      ReadCase{"jpeg_progressive", "-alpha off -quality 95 -interlace JPEG", "", "jpg", false, 12},
                      ReadCase{"pict", "-alpha off", "", "pict", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Palette formats: ImageMagick writes a GIF of few colours, which reads exactly.
TEST_F(ImageMagick, OurImporterReadsItsGif)
{
    const PixelImage image = blockImage(45, 31, false);
    const std::string raw = m_folder.file("in.rgba"), path = m_folder.file("im.gif");
    writeRgba(raw, image);
    std::string output;
    // With no options, ImageMagick chooses the GIF's palette itself.
    ASSERT_TRUE(run(std::string(kConvert) + " -size 45x31 -depth 8 rgba:" + raw + " " + path, output));
    const FSSpec spec = specOf(path);
    ComponentInstance importer = nullptr;
    ASSERT_EQ(GetGraphicsImporterForFile(&spec, &importer), noErr);
    Instance owned(importer);
    // Any channel difference at all fails the test.
    EXPECT_EQ(compare(drawn(importer, 45, 31).view(), image.view()).maxChannel, 0);
}

// The frames of an animated GIF are the importer's images.
TEST_F(ImageMagick, FramesOfAnAnimatedGif)
{
    const std::string path = m_folder.file("frames.gif");
    std::string output;
    // Three solid 8 by 6 frames, red, lime and blue, written as one animated GIF.
    ASSERT_TRUE(run(std::string(kConvert) + " -size 8x6 xc:red xc:lime xc:blue " + path, output));
    const FSSpec spec = specOf(path);
    ComponentInstance importer = nullptr;
    ASSERT_EQ(GetGraphicsImporterForFile(&spec, &importer), noErr);
    Instance owned(importer);
    unsigned long count = 0;
    ASSERT_EQ(GraphicsImportGetImageCount(importer, &count), noErr);
    ASSERT_EQ(count, 3u);
    // Index 3 selects the blue frame, the third, so image indices start at 1.
    ASSERT_EQ(GraphicsImportSetImageIndex(importer, 3), noErr);
    // Bytes 8 to 11 of row 3 are the pixel at x = 2, and 0xFF0000FF is opaque pure blue in ARGB.
    EXPECT_EQ(qtime::getU32BE(drawn(importer, 8, 6).row(3) + 8), 0xFF0000FFu);
}

// ImageMagick finds the EXIF block, its text and its thumbnail in our JPEG.
TEST_F(ImageMagick, ReadsTheExifBlockAndThumbnail)
{
    const PixelImage image = gradientImage(320, 200, false);
    World world(gworldOf(image.view()));
    Instance exporter = open(GraphicsExporterComponentType, kQTFileTypeJPEG);
    GraphicsExportSetInputGWorld(exporter.get(), world.get());
    ASSERT_EQ(GraphicsExportSetExifEnabled(exporter.get(), true), noErr);
    ASSERT_EQ(GraphicsExportSetThumbnailEnabled(exporter.get(), true, 80, 80), noErr);
    UserData userData = nullptr;
    NewUserData(&userData);
    OwnedHandle text = handleOf(std::vector<uint8_t>{'A', ' ', 'l', 'a', 'k', 'e'});
    AddUserDataText(userData, text.get(), kUserDataTextDescription, 1, 0);
    GraphicsExportSetMetaData(exporter.get(), userData);
    DisposeUserData(userData);
    const FSSpec spec = specOf(m_folder.file("exif.jpg"));
    GraphicsExportSetOutputFile(exporter.get(), &spec);
    ASSERT_EQ(GraphicsExportDoExport(exporter.get(), nullptr), noErr);

    std::string facts;
    // The description and the pixel dimensions read from the EXIF tags, joined by bars.
    ASSERT_TRUE(run(std::string(kIdentify) + " -format '%[EXIF:ImageDescription]|%[EXIF:PixelXDimension]|%[EXIF:PixelYDimension]' " +
                        spec.path,
                    facts));
    EXPECT_EQ(facts, "A lake|320|200");
    // Where ImageMagick finds the thumbnail in the block (offsets count from its TIFF header),
    // cut out and identified by ImageMagick.
    std::string where;
    ASSERT_TRUE(run(std::string(kIdentify) +
                        " -format '%[EXIF:thumbnail:JPEGInterchangeFormat] %[EXIF:thumbnail:JPEGInterchangeFormatLength]' " +
                        spec.path,
                    where));
    std::size_t offset = 0, length = 0;
    ASSERT_EQ(std::sscanf(where.c_str(), "%zu %zu", &offset, &length), 2) << where;
    const std::vector<uint8_t> file = readFile(spec.path);
    // The explicit length of 8 keeps both NULs in the pattern, and MM marks a big-endian TIFF
    // header.
    const std::string signature("Exif\0\0MM", 8);
    const auto block = std::search(file.begin(), file.end(), signature.begin(), signature.end());
    ASSERT_NE(block, file.end());
    // Offsets count from the TIFF header, which follows the 6-byte signature.
    const std::size_t start = std::size_t(block - file.begin()) + 6 + offset;
    ASSERT_LE(start + length, file.size());
    const std::string thumbnail = m_folder.file("thumb.jpg");
    writeFile(thumbnail, {file.begin() + long(start), file.begin() + long(start + length)});
    ASSERT_TRUE(run(std::string(kIdentify) + " -format '%w x %h' " + thumbnail, facts));
    // The 80 by 80 bounds applied to a 320 by 200 image with its ratio kept give 80 by 50.
    EXPECT_EQ(facts, "80 x 50");
}

} // namespace
