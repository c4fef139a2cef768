// The Component Manager over the fixed table of graphics importers and exporters.
#include "ApiSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace qttest;

namespace {

// Subtype and manufacturer 0 match any component of the type, while flags and mask decide whether
// entries keyed by file extension are included. Each subtype is printed as four characters, high
// byte first. Since a set collapses duplicates, matching CountComponents also shows that no
// subtype is listed twice.
std::set<std::string> subtypesOf(OSType type, UInt32 flags, UInt32 mask)
{
    ComponentDescription looking = {type, 0, 0, flags, mask};
    std::set<std::string> found;
    for (Component c = FindNextComponent(nullptr, &looking); c; c = FindNextComponent(c, &looking)) {
        ComponentDescription d{};
        EXPECT_EQ(GetComponentInfo(c, &d, nullptr, nullptr, nullptr), noErr);
        EXPECT_EQ(d.componentType, type);
        const char code[5] = {char(d.componentSubType >> 24), char(d.componentSubType >> 16),
                              char(d.componentSubType >> 8), char(d.componentSubType), 0};
        found.insert(code);
    }
    EXPECT_EQ(long(found.size()), CountComponents(&looking));
    return found;
}

// A mask with the extension flag and flags 0 keeps only the entries keyed by file type.
TEST(ComponentManager, ExportersAreListedByFileType)
{
    EXPECT_EQ(subtypesOf(GraphicsExporterComponentType, 0, movieImportSubTypeIsFileExtension),
              (std::set<std::string>{"PNGf", "JPEG", "GIFf", "TIFF", "BMPf", "qtif", "PICT"}));
}

TEST(ComponentManager, ImportersAreListedByFileTypeAndByExtension)
{
    EXPECT_EQ(subtypesOf(GraphicsImporterComponentType, 0, movieImportSubTypeIsFileExtension),
              (std::set<std::string>{"PNGf", "JPEG", "GIFf", "TIFF", "BMPf", "qtif", "PICT"}));
    // Setting both flags and mask to the extension flag keeps only the extension entries, whose
    // codes are padded with spaces to four characters, as in "png ".
    const std::set<std::string> extensions = subtypesOf(
        GraphicsImporterComponentType, movieImportSubTypeIsFileExtension, movieImportSubTypeIsFileExtension);
    for (const char* e : {"png ", "jpg ", "jpeg", "tif ", "tiff", "gif ", "bmp ", "pict", "pct ", "qtif"})
        EXPECT_TRUE(extensions.count(e)) << e;
}

// The name comes back as a Pascal string, so its first byte counts the bytes after it; a name
// "JPEG" gives a 5-byte handle with 4 in byte 0.
TEST(ComponentManager, EveryComponentHasANameAndAnInfoText)
{
    OwnedHandle name(NewHandle(0)), info(NewHandle(0));
    for (Component c = FindNextComponent(nullptr, nullptr); c; c = FindNextComponent(c, nullptr)) {
        ASSERT_EQ(GetComponentInfo(c, nullptr, name.get(), info.get(), nullptr), noErr);
        const std::vector<uint8_t> n = bytesOf(name.get()), i = bytesOf(info.get());
        ASSERT_FALSE(n.empty());
        EXPECT_GT(n[0], 0);
        EXPECT_EQ(std::size_t(n[0]) + 1, n.size());
        EXPECT_GT(i[0], 0);
    }
    // The address of a handle passed as a Component is refused rather than read.
    EXPECT_EQ(GetComponentInfo(reinterpret_cast<Component>(name.get()), nullptr, nullptr, nullptr, nullptr),
              invalidComponentID);
}

TEST(ComponentManager, OpeningAndClosing)
{
    ComponentInstance ci = nullptr;
    EXPECT_EQ(OpenADefaultComponent(GraphicsExporterComponentType, fourCC("XYZW"), &ci), invalidComponentID);
    EXPECT_EQ(ci, nullptr);
    ASSERT_EQ(OpenADefaultComponent(GraphicsImporterComponentType, fourCC("jpg "), &ci), noErr);
    EXPECT_EQ(GetComponentVersion(ci), 0x00010000);
    EXPECT_EQ(CloseComponent(ci), noErr);
    // A closed instance is refused, never used.
    EXPECT_EQ(CloseComponent(ci), OSErr(badComponentInstance));
    Rect bounds{};
    EXPECT_EQ(GraphicsImportGetNaturalBounds(ci, &bounds), badComponentInstance);
    // A closed instance answers CanDo with 0 for any selector.
    EXPECT_EQ(CallComponentCanDo(ci, kGraphicsImportDrawSelect), 0);
}

struct CanDoCase {
    OSType type;
    OSType subtype;
    SInt16 selector;
    ComponentResult expected;
};

// Each row names a component by type and subtype, a selector, and the CanDo answer expected: 1
// when the selector is handled, 0 when it is not. Every component is expected to answer the CanDo
// selector itself, and the last row uses a selector no component handles.
class CanDo : public ::testing::TestWithParam<CanDoCase> {};

TEST_P(CanDo, AnswersByComponent)
{
    Instance ci = open(GetParam().type, GetParam().subtype);
    ASSERT_TRUE(ci);
    EXPECT_EQ(CallComponentCanDo(ci.get(), GetParam().selector), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Selectors, CanDo,
    ::testing::Values(CanDoCase{GraphicsExporterComponentType, kQTFileTypeJPEG, kGraphicsExportSetThumbnailEnabledSelect, 1},
                      CanDoCase{GraphicsExporterComponentType, kQTFileTypeJPEG, kGraphicsExportGetExifEnabledSelect, 1},
                      CanDoCase{GraphicsExporterComponentType, kQTFileTypePNG, kGraphicsExportSetThumbnailEnabledSelect, 0},
                      CanDoCase{GraphicsExporterComponentType, kQTFileTypePNG, kGraphicsExportSetInterlaceStyleSelect, 1},
                      CanDoCase{GraphicsExporterComponentType, kQTFileTypeTIFF, kGraphicsExportSetCompressionMethodSelect, 1},
                      CanDoCase{GraphicsExporterComponentType, kQTFileTypeBMP, kGraphicsExportSetCompressionMethodSelect, 0},
                      CanDoCase{GraphicsExporterComponentType, kQTFileTypeJPEG, kGraphicsExportRequestSettingsSelect, 0},
                      CanDoCase{GraphicsExporterComponentType, kQTFileTypeGIF, kComponentCanDoSelect, 1},
                      CanDoCase{GraphicsImporterComponentType, kQTFileTypePNG, kGraphicsImportGetMetaDataSelect, 1},
                      CanDoCase{GraphicsImporterComponentType, kQTFileTypePNG, 0x7000, 0}));

// This matches the CanDo row that answers 0 for the same selector: calling it gets
// badComponentSelector.
TEST(ComponentManager, RequestingSettingsIsNotSupported)
{
    Instance exporter = open(GraphicsExporterComponentType, kQTFileTypeJPEG);
    EXPECT_EQ(GraphicsExportRequestSettings(exporter.get(), nullptr, nullptr), badComponentSelector);
}

} // namespace
