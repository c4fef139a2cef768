/*
 * Tests the conversions between Core Foundation strings, data and URLs and the RuntimeString
 * values built through TestHost. The 8-bit path gives ASCII when the text allows it and UTF-8
 * otherwise. CFStringToRuntimeString falls back to UTF-16 when no 8-bit form exists, and its flag
 * picks the 16-bit form. Empty or null input, or a withdrawn build service, gives null. The
 * reverse direction reads the bytes by the string's marked encoding, and as MacRoman when the
 * encoding service is missing. The Conversions fixture keeps a TestHost alive for the whole of
 * each test.
 */
#include "PluginStringConversions.h"
#include "PluginUtility.h"
#include "TestHost.h"

#include "CoreFoundation/CFRuntime.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Builds the CFString from the exact UTF-16 units, so lone surrogates and embedded zeros reach the
// code under test; the caller releases it.
CFStringRef cfString(const std::u16string& units)
{
    return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(units.data()),
                                        CFIndex(units.size()));
}

class Conversions : public testing::Test
{
protected:
    // Builds a RuntimeString through the host from the given bytes, tagged with the encoding so
    // the reverse conversions can read it back.
    RuntimeString* runtimeString(const std::string& bytes, uint32_t encoding)
    {
        return BuildEncodedString(bytes.data(), uint32_t(bytes.size()), encoding);
    }

    // Constructed before the test body runs, so the services are in place for every conversion.
    TestHost m_host;
};

TEST_F(Conversions, ToRuntimeString8PicksTheNarrowestEncoding)
{
    struct Case {
        const char* what;
        std::u16string text;
        uint32_t encoding;
        std::string bytes;
    };
    // In the last case the five units include a zero, and only "ab" is expected, so the conversion
    // stops at the first U+0000.
    const Case cases[] = {
        {"plain ascii", u"Free: 12 GB", kRuntimeEncodingASCII, "Free: 12 GB"},
        {"one accented letter makes it utf-8", u"Macintosh HD \u00E9", kRuntimeEncodingUTF8,
         "Macintosh HD \xC3\xA9"},
        {"characters outside mac roman are fine in utf-8", u"\u4E2D", kRuntimeEncodingUTF8,
         "\xE4\xB8\xAD"},
        {"cut at U+0000", std::u16string(u"ab\0cd", 5), kRuntimeEncodingASCII, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFStringRef text = cfString(c.text);
        RuntimeString* s = CFStringToRuntimeString8(text);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(TestHost::encoding(s), c.encoding);
        EXPECT_EQ(TestHost::bytes(s), c.bytes);
        CFRelease(text);
    }
}

TEST_F(Conversions, TextNoEightBitEncodingHoldsFallsBackToUtf16)
{
    // A lone high surrogate after 'a' has no 8-bit form: the 8-bit call gives null, while
    // CFStringToRuntimeString falls back to UTF-16.
    CFStringRef broken = cfString(u"a\xD800");
    EXPECT_EQ(CFStringToRuntimeString8(broken), nullptr);
    RuntimeString* s = CFStringToRuntimeString(broken, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(TestHost::encoding(s), uint32_t(kRuntimeEncodingUTF16));
    // Two units become four bytes in little-endian order: 'a' then 0, then 0x00 then 0xD8.
    EXPECT_EQ(TestHost::bytes(s), std::string("a\0\x00\xD8", 4));
    CFRelease(broken);
}

TEST_F(Conversions, ToRuntimeString16AndThePreference)
{
    CFStringRef text = cfString(u"A\u00E9");
    RuntimeString* s = CFStringToRuntimeString16(text);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(TestHost::encoding(s), uint32_t(kRuntimeEncodingUTF16));
    EXPECT_EQ(TestHost::bytes(s), std::string("A\0\xE9\0", 4));
    // true prefers the 16-bit form; with false the 8-bit form is used, UTF-8 here because the text
    // is not plain ASCII.
    EXPECT_EQ(TestHost::encoding(CFStringToRuntimeString(text, true)),
              uint32_t(kRuntimeEncodingUTF16));
    EXPECT_EQ(TestHost::encoding(CFStringToRuntimeString(text, false)),
              uint32_t(kRuntimeEncodingUTF8));
    CFRelease(text);
}

TEST_F(Conversions, EmptyOrMissingTextGivesNull)
{
    CFStringRef empty = cfString(u"");
    EXPECT_EQ(CFStringToRuntimeString8(empty), nullptr);
    EXPECT_EQ(CFStringToRuntimeString16(empty), nullptr);
    EXPECT_EQ(CFStringToRuntimeString(empty, false), nullptr);
    EXPECT_EQ(CFStringToRuntimeString(nullptr, false), nullptr);
    CFRelease(empty);
    EXPECT_EQ(RuntimeStringToCFString(nullptr), nullptr);
    EXPECT_EQ(RuntimeStringToCFData(nullptr), nullptr);
    EXPECT_EQ(RuntimeStringToCFURL(nullptr), nullptr);

    CFStringRef text = cfString(u"x");
    // Without the build service no RuntimeString can be made, so the conversion gives null.
    m_host.withdraw(kServiceBuildString);
    EXPECT_EQ(CFStringToRuntimeString(text, false), nullptr);
    CFRelease(text);
}

TEST_F(Conversions, ToCFStringByTheStringsEncoding)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t encoding;
        std::optional<std::u16string> expected;
    };
    // Raw bytes stop at the zero at index 2, so the trailing byte is ignored. Five UTF-16 bytes
    // give 5 / 2 = 2 units, and the odd byte is dropped. The last two cases expect null.
    const Case cases[] = {
        {"utf-8", "caf\xC3\xA9", kRuntimeEncodingUTF8, u"caf\u00E9"},
        {"mac roman", "caf\x8E", kRuntimeEncodingMacRoman, u"caf\u00E9"},
        {"raw bytes read as mac roman up to the first zero", std::string("\x8E\xA5\0\xFF", 4),
         kRuntimeEncodingRawBytes, u"\u00E9\u2022"},
        {"utf-16 of 5 bytes gives 2 characters", std::string("A\0B\0C", 5), kRuntimeEncodingUTF16,
         u"AB"},
        {"ascii with a high byte", "caf\xC3\xA9", kRuntimeEncodingASCII, std::nullopt},
        {"an encoding core foundation does not know", "abc", 0x0201, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFStringRef s = RuntimeStringToCFString(runtimeString(c.bytes, c.encoding));
        EXPECT_EQ(s != nullptr, c.expected.has_value());
        if (s && c.expected) {
            EXPECT_EQ(TestHost::unitsOf(s), *c.expected);
        }
        CFRelease(s);
    }
}

TEST_F(Conversions, WithoutGetStringEncodingTextIsMacRoman)
{
    // The bytes are tagged UTF-8 and are the same ones the mac roman case above uses; the same
    // text is expected because the tag cannot be read.
    RuntimeString* s = runtimeString("caf\x8E", kRuntimeEncodingUTF8);
    m_host.withdraw(kServiceGetStringEncoding);
    CFStringRef text = RuntimeStringToCFString(s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(TestHost::unitsOf(text), u"caf\u00E9");
    CFRelease(text);
}

TEST_F(Conversions, ToCFDataKeepsEveryByte)
{
    // Seven bytes, including two zeros and a high byte, so stopping at a zero or decoding as text
    // would change the result.
    const std::string raw("\x89PNG\0\0\xFF", 7);
    CFDataRef data = RuntimeStringToCFData(runtimeString(raw, kRuntimeEncodingRawBytes));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                          size_t(CFDataGetLength(data))),
              raw);
    CFRelease(data);
}

TEST_F(Conversions, ToCFURLOnlyForValidUrlText)
{
    // Live Core Foundation objects are counted before and after, to show that no intermediate
    // object survives either outcome.
    const long live = CFRuntime::liveObjectCount();
    CFURLRef url = RuntimeStringToCFURL(
        runtimeString("https://example.org/donate?x=1", kRuntimeEncodingASCII));
    ASSERT_NE(url, nullptr);
    EXPECT_STREQ(CFStringGetCStringPtr(CFURLGetString(url), kCFStringEncodingUTF8),
                 "https://example.org/donate?x=1");
    CFRelease(url);
    EXPECT_EQ(RuntimeStringToCFURL(runtimeString("not a url", kRuntimeEncodingASCII)), nullptr);
    EXPECT_EQ(CFRuntime::liveObjectCount(), live) << "the intermediate strings are released";
}

} // namespace
