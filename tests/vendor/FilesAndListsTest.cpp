#include "AtomicFile.h"
#include "PropertyList.h"
#include "VendorPlugins.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using vendor::AtomicFile;
using vendor::PropertyList;
using vendor::VendorErrorCode;
namespace fs = std::filesystem;

std::string nested(const char* open, const char* close, int depth)
{
    std::string text = "<plist version=\"1.0\"><dict><key>k</key>";
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text + "</dict></plist>";
}

TEST(PropertyListReading, MalformedAndOversizedInputIsRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
        VendorErrorCode expected;
    };
    const Case cases[] = {
        {"empty", "", VendorErrorCode::Malformed},
        {"not XML", "hello", VendorErrorCode::Malformed},
        {"binary", std::string("bplist00\xD0\x08\x00\x00\x00\x00\x00\x00\x01\x01", 16), VendorErrorCode::Malformed},
        {"an array at the root", "<plist version=\"1.0\"><array/></plist>", VendorErrorCode::Malformed},
        {"cut short", "<plist version=\"1.0\"><dict><key>a</key><string>b", VendorErrorCode::Malformed},
        {"deep arrays", nested("<array>", "</array>", 5000), VendorErrorCode::TooLarge},
        {"deep dicts", nested("<dict><key>a</key>", "</dict>", 1001), VendorErrorCode::TooLarge},
        {"over the size limit", std::string(PropertyList::Limits{}.maxBytes + 1, ' '), VendorErrorCode::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = PropertyList::readDictionary(c.bytes);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, c.expected) << result.error().message;
    }
    auto nestedButBounded = PropertyList::readDictionary(nested("<array>", "</array>", 500));
    EXPECT_TRUE(nestedButBounded) << nestedButBounded.error().message;
}

TEST(AtomicFiles, SettingAsideNeverReplacesAnything)
{
    const fs::path folder = VendorPlugins::scratch("aside");
    const std::string path = (folder / "d.plist").string();
    std::ofstream(path) << "first";
    std::ofstream(path + ".bad") << "taken";
    auto kept = AtomicFile::setAside(path, "bad");
    ASSERT_TRUE(kept) << kept.error().message;
    EXPECT_EQ(*kept, path + ".bad-2");
    std::stringstream taken;
    taken << std::ifstream(path + ".bad").rdbuf();
    EXPECT_EQ(taken.str(), "taken");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(AtomicFile::setAside(path, "bad")) << "nothing left to set aside";
}

TEST(AtomicFiles, AFailedWriteLeavesNoTemporaryFile)
{
    const fs::path folder = VendorPlugins::scratch("atomic");
    fs::create_directories(folder / "taken.plist");
    vendor::VendorError error = AtomicFile::write((folder / "taken.plist").string(), "x", 0600);
    EXPECT_EQ(error.code, VendorErrorCode::WriteFailed);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_EQ(AtomicFile::write((folder / "missing/x").string(), "x", 0600).code, VendorErrorCode::WriteFailed);
}

} // namespace
