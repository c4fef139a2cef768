// Every graphics importer given data that is no image of its format: nothing, binary noise,
// a good file of another format, a good file of its own format cut short. Each question about
// the image and the drawing give an error code; nothing is drawn and nothing crashes.
#include "ApiSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

using namespace qttest;

namespace {

// The fixed seed makes the noise the same on every run, so a failure can be repeated; each 32-bit
// draw from the generator keeps only its low 8 bits.
std::vector<uint8_t> randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes)
        byte = uint8_t(generator() & 0xFF);
    return bytes;
}

// Each entry becomes one instance of the parameterised test below, named by its four characters.
const OSType kFormats[] = {kQTFileTypePNG,  kQTFileTypeJPEG, kQTFileTypeTIFF,          kQTFileTypeGIF,
                           kQTFileTypeBMP,  kQTFileTypePICT, kQTFileTypeQuickTimeImage};

// Reads the four bytes of the code from the highest down, so the first character is bits 24 to 31
// and the result is always four characters long, spaces included.
std::string name(OSType type)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char((type >> shift) & 0xFF);
    return text;
}

// A format whose files the importer of `type` must refuse.
OSType otherThan(OSType type)
{
    // Only the PNG importer needs a second choice, because a PNG file would be its own format.
    return type == kQTFileTypePNG ? kQTFileTypeBMP : kQTFileTypePNG;
}

struct Input {
    const char* what;
    std::vector<uint8_t> (*bytes)(OSType format);
};

// Each builder takes the importer's format, so the wrong-format and cut-short inputs can be made
// for the importer under test.
const Input kInputs[] = {
    {"nothing", [](OSType) { return std::vector<uint8_t>(); }},
    {"zero bytes", [](OSType) { return std::vector<uint8_t>(2048, 0); }},
    {"binary noise", [](OSType) { return randomBytes(4096, 11); }},
    {"a file of another format",
     [](OSType format) { return encodedFile(otherThan(format), gradientImage(16, 12, false)); }},
    {"its own format cut in half",
     [](OSType format) {
         std::vector<uint8_t> whole = encodedFile(format, gradientImage(16, 12, false));
         // Integer division keeps the first N/2 bytes, so an odd size loses its middle byte to the
         // back half.
         whole.resize(whole.size() / 2);
         return whole;
     }},
};

class ImporterGivenNoImage : public ::testing::TestWithParam<OSType> {};

TEST_P(ImporterGivenNoImage, AnswersWithErrorCodes)
{
    for (const Input& input : kInputs) {
        SCOPED_TRACE(input.what);
        // A fresh importer for each input keeps data or state from the previous input out of the
        // result.
        Instance importer = open(GraphicsImporterComponentType, GetParam());
        ASSERT_TRUE(importer);
        OwnedHandle data = handleOf(input.bytes(GetParam()));
        ASSERT_EQ(GraphicsImportSetDataHandle(importer.get(), data.get()), noErr);
        // The flag starts true, so the false checked below can only come from the importer writing
        // it; Validate's own return code is not checked.
        Boolean valid = true;
        GraphicsImportValidate(importer.get(), &valid);
        // A file cut in half may keep an intact header, so validity and natural bounds are only
        // required to fail for the other inputs; drawing must fail for every input.
        const bool cut = std::string(input.what).find("cut") != std::string::npos;
        if (!cut) {
            EXPECT_FALSE(valid);
            Rect bounds{};
            EXPECT_NE(GraphicsImportGetNaturalBounds(importer.get(), &bounds), noErr);
        }
        // Rect fields are top, left, bottom, right: 12 rows by 16 columns, the size of the
        // gradient used to build the inputs.
        const Rect frame = {0, 0, 12, 16};
        GWorldPtr world = nullptr;
        ASSERT_EQ(NewGWorld(&world, 32, &frame, nullptr, nullptr, 0), noErr);
        World owned(world);
        ASSERT_EQ(GraphicsImportSetGWorld(importer.get(), world, nullptr), noErr);
        EXPECT_NE(GraphicsImportDraw(importer.get()), noErr);
    }
}

// gtest test names allow only letters, digits and underscores, so the trailing space in a code
// such as 'png ' becomes '_'.
INSTANTIATE_TEST_SUITE_P(Formats, ImporterGivenNoImage, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<OSType>& info) {
                             std::string text = name(info.param);
                             for (char& c : text)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return text;
                         });

} // namespace
