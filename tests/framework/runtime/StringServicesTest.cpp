/*
 * Tests the C-level string services that plug-ins use: building, encoding, conversion and
 * reference counting of RuntimeString blocks, plus the registry that resolves services by name.
 * Most strings are held in StringPtr, so the reference the test owns is dropped with unlockString
 * at scope end. Tests that check freeing manage the pointer by hand. Conversions produce a new
 * string and leave the source's bytes and reference count as they were.
 */
#include "RuntimeServices.h"
#include "ServiceRegistry.h"
#include "StringServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

using namespace fw;

// Reads exactly length bytes from the payload, so embedded zero bytes are kept.
std::string bytesOf(const RuntimeString* s)
{
    return std::string(reinterpret_cast<const char*>(RuntimeStringBytes(s)), static_cast<std::size_t>(s->length));
}

// Drops the one reference a built string starts with.
struct StringDeleter {
    void operator()(RuntimeString* s) const { unlockString(s); }
};
using StringPtr = std::unique_ptr<RuntimeString, StringDeleter>;

// Builds the string as UTF-8 and then relabels its encoding, keeping the bytes as given.
StringPtr make(std::string_view bytes, uint32_t encoding)
{
    StringPtr s(buildString(bytes.data(), static_cast<int32_t>(bytes.size())));
    setStringEncoding(s.get(), encoding);
    return s;
}

TEST(BuildString, CopiesIntoTheFrameworkLayout)
{
    char source[] = "hello";
    StringPtr s(buildString(source, 5));
    // Changing the source after the call shows that the bytes were copied.
    source[0] = 'J';
    ASSERT_TRUE(s);
    EXPECT_EQ(s->refCount, 1);
    EXPECT_EQ(s->length, 5);
    EXPECT_EQ(s->frameworkWord, 10u);
    EXPECT_EQ(s->encoding, uint32_t(kRuntimeEncodingUTF8));
    // The first storage byte holds the length for a short string.
    EXPECT_EQ(s->storage[0], 5);
    EXPECT_EQ(bytesOf(s.get()), "hello");
    // The byte after the count byte and the five text bytes must be zero.
    EXPECT_EQ(s->storage[6], 0);
}

TEST(BuildString, LongStringCutsOnlyTheSkippedByte)
{
    const std::string text(300, 'x');
    StringPtr s(buildString(text.data(), 300));
    ASSERT_TRUE(s);
    // The count byte is capped at 255 for 300 bytes, while length and the full text are kept.
    EXPECT_EQ(s->storage[0], 255);
    EXPECT_EQ(bytesOf(s.get()), text);
    EXPECT_EQ(s->frameworkWord, 305u);
}

// A string whose length a plug-in changed after it was made never hands its block out again as
// a block of the new length's size.
TEST(UnlockString, AStringWhoseLengthChangedIsNotReusedAtTheWrongSize)
{
    // For a shrink to 2 and to 150, the freed 200-byte block must not come back from a build of
    // that smaller size, and the new string must hold the right bytes.
    const std::string text(200, 'x');
    for (const int32_t changedTo : {2, 150}) {
        SCOPED_TRACE(changedTo);
        RuntimeString* s = buildString(text.data(), 200);
        ASSERT_TRUE(s);
        // Rewriting length mimics a plug-in that edited the string in place.
        s->length = changedTo;
        unlockString(s);
        StringPtr next(buildString(text.data(), changedTo));
        ASSERT_TRUE(next);
        EXPECT_NE(static_cast<void*>(next.get()), static_cast<void*>(s));
        EXPECT_EQ(bytesOf(next.get()), text.substr(0, std::size_t(changedTo)));
    }
}

TEST(BuildString, RefusesBadArgumentsAndAcceptsEmpty)
{
    // A negative length or a null source with bytes to copy gives null; null with length 0 gives
    // an empty string.
    EXPECT_EQ(buildString("abc", -1), nullptr);
    EXPECT_EQ(buildString(nullptr, 3), nullptr);
    StringPtr empty(buildString(nullptr, 0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->length, 0);
    EXPECT_EQ(empty->storage[1], 0);
}

TEST(StringEncoding, SetsOnlyKnownEncodings)
{
    StringPtr s = make("abc", kRuntimeEncodingASCII);
    EXPECT_EQ(getStringEncoding(s.get()), uint32_t(kRuntimeEncodingASCII));
    setStringEncoding(s.get(), 0x0201); // not one of the framework's encodings
    EXPECT_EQ(getStringEncoding(s.get()), uint32_t(kRuntimeEncodingASCII));
    // A null string reads as encoding 0.
    EXPECT_EQ(getStringEncoding(nullptr), 0u);
    setStringEncoding(nullptr, kRuntimeEncodingUTF8); // ignored, no crash
}

struct ConversionCase {
    const char* name;
    std::string input;
    uint32_t from;
    uint32_t to;
    // nullopt means the conversion must be refused and return null.
    std::optional<std::string> expected;
};

void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}


class ConvertStringTable : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConvertStringTable, Converts)
{
    const auto& c = GetParam();
    StringPtr source = make(c.input, c.from);
    StringPtr converted(convertString(source.get(), c.to));
    if (!c.expected) {
        EXPECT_EQ(converted, nullptr);
        return;
    }
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->encoding, c.to);
    EXPECT_EQ(bytesOf(converted.get()), *c.expected);
    // Conversion leaves the source at the single reference StringPtr holds.
    EXPECT_EQ(source->refCount, 1);
    EXPECT_EQ(bytesOf(source.get()), c.input); // the source is never changed
}

const uint32_t kUtf8 = kRuntimeEncodingUTF8, kRoman = kRuntimeEncodingMacRoman, kAscii = kRuntimeEncodingASCII,
               kUtf16 = kRuntimeEncodingUTF16, kRaw = kRuntimeEncodingRawBytes;

// Conversions that would lose characters, such as into ASCII or MacRoman, are refused rather than
// approximated. Malformed input into a Unicode target becomes replacement characters, and UTF-16
// bytes are little-endian. Raw bytes cannot become text, but text becomes raw bytes unchanged, and
// an unknown target is refused.
INSTANTIATE_TEST_SUITE_P(Encodings, ConvertStringTable, testing::Values(
    ConversionCase{"Utf8ToMacRoman", "caf\xC3\xA9", kUtf8, kRoman, std::string("caf\x8E")},
    ConversionCase{"MacRomanToUtf8", "\x8E\xDB\xA5", kRoman, kUtf8, std::string("\xC3\xA9\xE2\x82\xAC\xE2\x80\xA2")},
    ConversionCase{"AsciiToUtf8", "abc", kAscii, kUtf8, std::string("abc")},
    ConversionCase{"Utf8ToAsciiLoses", "\xC3\xA9", kUtf8, kAscii, std::nullopt},
    ConversionCase{"HanToMacRomanLoses", "\xE4\xB8\xAD", kUtf8, kRoman, std::nullopt},
    ConversionCase{"AstralToMacRomanLoses", "\xF0\x92\x82\xAC", kUtf8, kRoman, std::nullopt}, // U+120AC, not the euro sign
    ConversionCase{"Utf8ToUtf16Pairs", "A\xF0\x9F\x98\x80", kUtf8, kUtf16, std::string("A\0\x3D\xD8\x00\xDE", 6)},
    ConversionCase{"Utf16OddByteIgnored", std::string("A\0B", 3), kUtf16, kUtf8, std::string("A")},
    ConversionCase{"Utf16LoneSurrogate", std::string("\x00\xD8\x41\x00", 4), kUtf16, kUtf8, std::string("\xEF\xBF\xBD" "A")},
    ConversionCase{"InvalidUtf8Replaced", "a\xFF" "b", kUtf8, kUtf16, std::string("a\0\xFD\xFF" "b\0", 6)},
    ConversionCase{"OverlongUtf8Replaced", "\xC0\xAF", kUtf8, kUtf16, std::string("\xFD\xFF\xFD\xFF")},
    ConversionCase{"TruncatedUtf8ToRoman", "ab\xE2\x82", kUtf8, kRoman, std::nullopt},
    ConversionCase{"HighAsciiReplaced", "\x80", kAscii, kUtf8, std::string("\xEF\xBF\xBD")},
    ConversionCase{"RawIntoTextRefused", "\x89PNG", kRaw, kUtf8, std::nullopt},
    ConversionCase{"RawIntoRawCopied", std::string("\0\x01\xFF", 3), kRaw, kRaw, std::string("\0\x01\xFF", 3)},
    ConversionCase{"TextIntoRawKeepsBytes", "\xC3\xA9", kUtf8, kRaw, std::string("\xC3\xA9")},
    ConversionCase{"UnknownTargetRefused", "abc", kUtf8, 0x0201, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConvertString, SameEncodingCopiesBytesUnchanged)
{
    // Even invalid UTF-8 stays as it is when nothing is to be converted.
    StringPtr source = make("\xC0\xAF", kUtf8);
    // Converting to the same encoding still returns a distinct string.
    StringPtr copy(convertString(source.get(), kUtf8));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), source.get());
    EXPECT_EQ(bytesOf(copy.get()), "\xC0\xAF");
    // A null source gives null.
    EXPECT_EQ(convertString(nullptr, kUtf8), nullptr);
}

TEST(UnlockString, CountsReferencesDown)
{
    // The string starts with one reference; lockString adds a second and the first unlock removes
    // it.
    RuntimeString* s = buildString("x", 1);
    lockString(s);
    unlockString(s);
    ASSERT_EQ(s->refCount, 1);
    unlockString(s); // frees; the sanitizer build checks there is no leak or double free
    unlockString(nullptr);
}

TEST(ServiceResolver, FindsEveryRuntimeServiceAndNothingElse)
{
    // Every row in runtimeServiceRows resolves by name to its own function.
    for (const auto& row : runtimeServiceRows())
        EXPECT_EQ(ServiceRegistry::resolve(row.name), row.function) << row.name;
    EXPECT_EQ(ServiceRegistry::resolve(kServiceBuildString), reinterpret_cast<void*>(&buildString));
    EXPECT_EQ(ServiceRegistry::resolve("NoSuchService"), nullptr);
    EXPECT_EQ(ServiceRegistry::resolve(nullptr), nullptr);
    // Unknown, null and overlong names give null.
    EXPECT_EQ(ServiceRegistry::resolve(std::string(300, 'a').c_str()), nullptr);
}

TEST(ServiceResolver, OtherAreasAddTheirServices)
{
    // Static because Local::start must be a plain function, which cannot capture a local variable.
    static int called = 0;
    struct Local {
        static int32_t start() { return ++called; }
    };
    EXPECT_EQ(ServiceRegistry::resolve(kServiceStartMovieToolbox), nullptr);
    registerService(kServiceStartMovieToolbox, &Local::start);
    auto start = reinterpret_cast<StartMovieToolboxProc>(ServiceRegistry::resolve(kServiceStartMovieToolbox));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start(), 1);
    // Removing the service restores the registry for later tests.
    ServiceRegistry::instance().remove(kServiceStartMovieToolbox);
    EXPECT_EQ(ServiceRegistry::resolve(kServiceStartMovieToolbox), nullptr);
}

} // namespace
