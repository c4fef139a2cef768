// Bytes that are no RTF text: binary data, another format's file, text in another encoding, and
// RTF whose body is binary. Each gives its error and no text, or (for bytes inside a well-formed
// group) text whose runs cover it exactly; never a crash or a read past the data.
#include "RtfReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

using cocoa::RtfError;
using cocoa::RtfReader;

namespace {

std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(generator() & 0xFF);
    return bytes;
}

// What the reader gives is one of its two shapes: an error and no text, or text without a NUL
// whose runs follow each other without gaps up to its end.
void expectWellFormed(const cocoa::RtfResult& result)
{
    if (!result.ok()) {
        EXPECT_TRUE(result.text.isEmpty());
        return;
    }
    EXPECT_EQ(result.text.text().find(u'\0'), std::u16string::npos);
    std::size_t covered = 0;
    for (const cocoa::AttributedRun& run : result.text.runs()) {
        EXPECT_EQ(run.start, covered);
        EXPECT_GT(run.length, 0u);
        covered += run.length;
    }
    EXPECT_EQ(covered, result.text.text().size());
}

struct HostileCase {
    const char* name;
    std::string bytes;
    std::optional<RtfError> error; // nothing: error or text, as long as it is well-formed
};

TEST(RtfReader, BinaryAndForeignBytesGiveAnErrorOrWellFormedText)
{
    const std::string rtfInUtf16("{\0\\\0r\0t\0f\0" "1\0 \0x\0}\0", 18);
    const HostileCase cases[] = {
        {"zero bytes", std::string(64, '\0'), RtfError::NotRtf},
        {"random bytes", randomBytes(4096, 1), RtfError::NotRtf},
        {"a PNG file", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + randomBytes(64, 2), RtfError::NotRtf},
        {"a TIFF file", std::string("MM\0*\0\0\0\x08", 8) + randomBytes(64, 3), RtfError::NotRtf},
        {"RTF in UTF-16", rtfInUtf16, RtfError::NotRtf},
        {"RTF with a byte-order mark", "\xEF\xBB\xBF{\\rtf1 x}", RtfError::NotRtf},
        {"random bytes after the header", "{\\rtf1 " + randomBytes(4096, 4), std::nullopt},
        {"zero bytes in the text", std::string("{\\rtf1 a\0b\0c}", 14), std::nullopt},
        {"high bytes in the text", "{\\rtf1 \xff\xfe\x80\x81 x}", std::nullopt},
        {"zero bytes in a control word", std::string("{\\rtf1 \\f\0s24 x}", 16), std::nullopt},
        {"zero as escapes", "{\\rtf1 \\u0 \\'00\\uc0\\u65536\\u-65536\\u x}", std::nullopt},
        {"binary data claimed longer than the rest", "{\\rtf1 \\bin2147483647 x}", RtfError::Truncated},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const cocoa::RtfResult result = RtfReader().read(c.bytes);
        if (c.error) {
            EXPECT_EQ(result.error, *c.error);
        }
        expectWellFormed(result);
    }
}

// A good document cut at every length is an error or well-formed text, never more than was read.
TEST(RtfReader, EveryCutOfADocumentIsHandled)
{
    const std::string whole = "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}{\\colortbl;\\red200\\green10\\blue20;}"
                              "\\f0\\fs28\\cf1\\b 12.34 GB\\b0\\'e4\\u8364?}";
    ASSERT_TRUE(RtfReader().read(whole).ok());
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const cocoa::RtfResult result = RtfReader().read(std::string_view(whole).substr(0, cut));
        EXPECT_FALSE(result.ok());
        expectWellFormed(result);
    }
}

} // namespace
