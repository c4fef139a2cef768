/*
 * Table-driven tests of the vendor file helpers. They cover which inputs
 * PropertyList::readDictionary refuses and with which code, and how it reads odd but well-formed
 * files. They show how a NUL inside a text value is held as U+FFFD while text() reports none.
 * Further cases cover XmlText's replacement of what XML cannot hold, and AtomicFile's choice of a
 * free name when setting a file aside. A final check confirms that a failed write leaves no
 * temporary file behind.
 */
#include "AtomicFile.h"
#include "PropertyList.h"
#include "VendorPlugins.h"
#include "XmlText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using vendor::AtomicFile;
using vendor::PropertyList;
using vendor::VendorErrorCode;
namespace fs = std::filesystem;

// Wraps depth copies of open, then depth copies of close, as the value of key k; depth 2 with
// array tags gives <array><array></array></array>.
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
    // The binary case passes its length, 16, because its bytes hold zeros that would end a C
    // string early; the size case is one byte over maxBytes and must be refused as too large, not
    // as malformed.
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
        // ASSERT inside the loop stops the test at the first input that reads, skipping the later
        // cases.
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, c.expected) << result.error().message;
    }
    // 500 levels of arrays must still read, while 5000 arrays and 1001 dicts above are refused.
    auto nestedButBounded = PropertyList::readDictionary(nested("<array>", "</array>", 500));
    EXPECT_TRUE(nestedButBounded) << nestedButBounded.error().message;
}

// Files as editors write them, and text values that hold a NUL: the file reads, the value "v"
// gives its text or none (a NUL), and holds the text with U+FFFD in each NUL's place; the value
// "k" after it is kept.
TEST(PropertyListReading, OddButWellFormedFilesAreRead)
{
    // Builds a full XML plist whose v holds value and whose k holds "kept"; lineEnd "\r\n" gives
    // CRLF files.
    const auto file = [](const std::string& value, const std::string& lineEnd = "\n") {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + lineEnd + "<plist version=\"1.0\">" + lineEnd +
               "<dict>" + lineEnd + "\t<key>v</key><string>" + value + "</string>" + lineEnd +
               "\t<key>k</key><string>kept</string>" + lineEnd + "</dict>" + lineEnd + "</plist>" + lineEnd;
    };
    const std::string bom = "\xEF\xBB\xBF";
    // U+FFFD in UTF-8.
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> text;
        std::string held;
    };
    // Every NUL, raw or as a decimal or hexadecimal reference with either x case and leading
    // zeros, makes text() none and is held as U+FFFD at its place; "&amp;#0;" decodes to the four
    // characters "&#0;", which hold no NUL.
    const Case cases[] = {
        {"byte order mark", bom + file("7.5"), "7.5", "7.5"},
        {"CRLF line ends", file("7.5", "\r\n"), "7.5", "7.5"},
        {"byte order mark and CRLF", bom + file("7.5", "\r\n"), "7.5", "7.5"},
        {"raw NUL at the end", file(std::string("7.5\0", 4)), std::nullopt, "7.5" + fffd},
        {"raw NUL inside", file(std::string("a\0b", 3)), std::nullopt, "a" + fffd + "b"},
        {"NUL reference", file("7.5&#0;"), std::nullopt, "7.5" + fffd},
        {"NUL reference with zeros", file("&#000;7.5"), std::nullopt, fffd + "7.5"},
        {"hexadecimal NUL reference", file("7&#x0;5"), std::nullopt, "7" + fffd + "5"},
        {"upper-case hexadecimal NUL reference", file("7.5&#X00;"), std::nullopt, "7.5" + fffd},
        {"NUL reference after a byte order mark", bom + file("&#0;"), std::nullopt, fffd},
        {"two NULs", file("&#0;a&#x0;b"), std::nullopt, fffd + "a" + fffd + "b"},
        {"other character references", file("&#65;&#x42;&#048;"), "AB0", "AB0"},
        {"an escaped ampersand before #0;", file("&amp;#0;"), "&#0;", "&#0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = PropertyList::readDictionary(c.bytes);
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_EQ(result->text("v"), c.text);
        // textOf reads the stored item directly, so it gives the replaced text even where text()
        // gives none.
        EXPECT_EQ(PropertyList::textOf(plist_dict_get_item(result->values.get(), "v")), c.held);
        EXPECT_EQ(result->text("k"), "kept");
    }
    auto types = PropertyList::readDictionary("<plist version=\"1.0\"><dict><key>b</key><true/>"
                                              "<key>n</key><integer>1</integer></dict></plist>");
    ASSERT_TRUE(types);
    // text() gives none for a boolean, an integer and a missing key alike.
    EXPECT_EQ(types->text("b"), std::nullopt);
    EXPECT_EQ(types->text("n"), std::nullopt);
    EXPECT_EQ(types->text("missing"), std::nullopt);
    EXPECT_FALSE(PropertyList::readDictionary(bom)) << "a byte order mark alone is an empty file";
}

// What XML cannot hold becomes U+FFFD, one for each character or maximal ill-formed part of the
// UTF-8; everything else is kept as it is.
TEST(XmlTexts, WhatXmlCannotHoldBecomesU_FFFD)
{
    // U+FFFD in UTF-8.
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string text;
        std::string writable;
    };
    // One U+FFFD per maximal ill-formed part: ED A0 80 gives three because A0 cannot follow ED, F0
    // 9D 84 cut by "z" gives one, and the overlong C0 AF gives two.
    const Case cases[] = {
        {"plain text", "smtp.example.invalid <&>", "smtp.example.invalid <&>"},
        {"tab, line feed, carriage return", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"every length of UTF-8", "\xC3\xBC \xE2\x98\x95 \xF0\x9D\x84\x9E \xF4\x8F\xBF\xBD",
         "\xC3\xBC \xE2\x98\x95 \xF0\x9D\x84\x9E \xF4\x8F\xBF\xBD"},
        {"a NUL and the text after it", std::string("ab\0cd", 5), "ab" + r + "cd"},
        {"other C0 controls", "\x01x\x1By\x1F", r + "x" + r + "y" + r},
        {"DEL and C1 controls are characters", "\x7F\xC2\x85", "\x7F\xC2\x85"},
        {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", r + r},
        {"U+FFFD itself", r, r},
        {"a lone surrogate", "\xED\xA0\x80s", r + r + r + "s"},
        {"Latin-1 bytes", "caf\xE9 \xFF", "caf" + r + " " + r},
        {"a sequence cut by the end", "a\xE2\x98", "a" + r},
        {"a sequence cut by ASCII", "\xF0\x9D\x84z", r + "z"},
        {"an overlong slash", "\xC0\xAF", r + r},
        {"an overlong three-byte form", "\xE0\x80\xAF", r + r + r},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"a lone continuation byte", "\x80" "a", r + "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vendor::XmlText::writable(c.text), c.writable);
        // isWritable is true exactly when writable leaves the text unchanged.
        EXPECT_EQ(vendor::XmlText::isWritable(c.text), c.text == c.writable);
    }
}

TEST(AtomicFiles, SettingAsideNeverReplacesAnything)
{
    const fs::path folder = VendorPlugins::scratch("aside");
    const std::string path = (folder / "d.plist").string();
    std::ofstream(path) << "first";
    std::ofstream(path + ".bad") << "taken";
    // d.plist.bad is taken, so the file moves to d.plist.bad-2 and the existing .bad keeps its
    // contents.
    auto kept = AtomicFile::setAside(path, "bad");
    ASSERT_TRUE(kept) << kept.error().message;
    EXPECT_EQ(*kept, path + ".bad-2");
    std::stringstream taken;
    taken << std::ifstream(path + ".bad").rdbuf();
    EXPECT_EQ(taken.str(), "taken");
    EXPECT_FALSE(fs::exists(path));
    // The first call moved the file away, so a second finds nothing and fails.
    EXPECT_FALSE(AtomicFile::setAside(path, "bad")) << "nothing left to set aside";
}

TEST(AtomicFiles, AFailedWriteLeavesNoTemporaryFile)
{
    const fs::path folder = VendorPlugins::scratch("atomic");
    // A folder at the target path makes the write fail; one entry afterwards shows only that
    // folder is left and no temporary file.
    fs::create_directories(folder / "taken.plist");
    vendor::VendorError error = AtomicFile::write((folder / "taken.plist").string(), "x", 0600);
    EXPECT_EQ(error.code, VendorErrorCode::WriteFailed);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // A missing parent folder fails with the same code.
    EXPECT_EQ(AtomicFile::write((folder / "missing/x").string(), "x", 0600).code, VendorErrorCode::WriteFailed);
}

} // namespace
