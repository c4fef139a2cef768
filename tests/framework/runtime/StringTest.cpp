/*
 * Checks fw::String. Literals are UTF-8 and fromBytes keeps the given encoding. Equality ignores
 * letter case across encodings while identical compares exactly, and raw bytes compare exactly.
 * Concatenation keeps a shared encoding or falls back to UTF-8, and a round trip through
 * RuntimeString keeps bytes and encoding.
 */
#include "String.h"
#include "StringServices.h"

#include <gtest/gtest.h>

namespace {

using fw::String;

TEST(String, LiteralsAreUtf8AndBytesKeepTheirEncoding)
{
    const String s("Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(s.encoding(), uint32_t(kRuntimeEncodingUTF8));
    const String roman = String::fromBytes("Gr\x9F\xA7" "e", kRuntimeEncodingMacRoman);
    // toUtf8 converts, so the MacRoman spelling yields the UTF-8 literal's bytes.
    EXPECT_EQ(roman.toUtf8(), s.bytes());
    const String raw = String::fromBytes(std::string("\x89PNG\0", 5), kRuntimeEncodingRawBytes);
    EXPECT_EQ(raw.bytes().size(), 5u);
    EXPECT_EQ(raw.encoding(), uint32_t(kRuntimeEncodingRawBytes));
}

TEST(String, EqualityIgnoresLetterCaseAcrossEncodings)
{
    EXPECT_TRUE(String("Macintosh HD") == String("MACINTOSH hd"));
    EXPECT_TRUE(String("\xC3\x84rger") == String("\xC3\xA4RGER")); // Ä / ä
    EXPECT_TRUE(String("caf\xC3\xA9") == String::fromBytes("CAF\x83", kRuntimeEncodingMacRoman)); // É
    EXPECT_FALSE(String("abc") == String("abd"));
    EXPECT_FALSE(String("abc") == String("abc "));
    // identical compares exactly, so letter case matters.
    EXPECT_FALSE(String("abc").identical(String("ABC")));
    EXPECT_TRUE(String("abc").identical(String("abc")));
}

TEST(String, RawBytesCompareExactly)
{
    const String a = String::fromBytes("ABC", kRuntimeEncodingRawBytes);
    EXPECT_FALSE(a == String::fromBytes("abc", kRuntimeEncodingRawBytes));
    EXPECT_TRUE(a == String::fromBytes("ABC", kRuntimeEncodingRawBytes));
}

TEST(String, ConcatenationKeepsOrConvertsTheEncoding)
{
    const String roman = String::fromBytes("\x8E", kRuntimeEncodingMacRoman);
    const String same = roman + String::fromBytes("!", kRuntimeEncodingMacRoman);
    EXPECT_EQ(same.encoding(), uint32_t(kRuntimeEncodingMacRoman));
    EXPECT_EQ(same.bytes(), "\x8E!");
    const String mixed = roman + String(" GB");
    EXPECT_EQ(mixed.encoding(), uint32_t(kRuntimeEncodingUTF8));
    // Mixed encodings give a UTF-8 result, with the MacRoman byte converted.
    EXPECT_EQ(mixed.bytes(), "\xC3\xA9 GB");
    // An empty String takes on the other operand's encoding.
    EXPECT_EQ((String() + roman).encoding(), uint32_t(kRuntimeEncodingMacRoman));
}

TEST(String, RuntimeRoundTripKeepsBytesAndEncoding)
{
    const String utf16 = String::fromBytes(std::string("h\0i\0", 4), kRuntimeEncodingUTF16);
    // toRuntime hands out a string holding one reference, which the caller releases with
    // unlockString.
    RuntimeString* r = utf16.toRuntime();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->refCount, 1);
    EXPECT_EQ(r->encoding, uint32_t(kRuntimeEncodingUTF16));
    const String back = String::fromRuntime(r);
    fw::unlockString(r);
    // back stays usable after r was released.
    EXPECT_TRUE(back.identical(utf16));
    EXPECT_EQ(back.toUtf8(), "hi");
    // A null runtime string gives an empty String.
    EXPECT_TRUE(String::fromRuntime(nullptr).isEmpty());
}

} // namespace
