/*
 * Tests CFString: decoding bytes in several encodings, the Mac Roman table and its per-character
 * form, argument checks, C string output and its buffer rules, counting in UTF-16 units, the
 * shared UTF-8 pointer, size bounds, comparison, constant strings and copying. The helpers turn
 * each call into plain C++ values. Released ties a release to a scope, unitsOf reads a whole
 * string as UTF-16, fromBytes and fromUnits create strings, and cString wraps CFStringGetCString
 * in an optional that is empty on failure.
 */
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CarbonMacRoman.h>

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Releases a CF object at the end of a scope.
struct Released {
    // Released exactly once, by the destructor. A Released must not be copied, since each copy
    // would release the same object again.
    CFTypeRef object;
    ~Released() { CFRelease(object); }
};

// Sizes the buffer from CFStringGetLength and copies the full range into it. An empty string gives
// an empty result.
std::u16string unitsOf(CFStringRef s)
{
    std::u16string units(size_t(CFStringGetLength(s)), u'\0');
    CFStringGetCharacters(s, CFRangeMake(0, CFIndex(units.size())),
                          reinterpret_cast<UniChar*>(units.data()));
    return units;
}

// Passes false for the external-representation flag, so no byte order mark is read. As the tests
// below show, UTF-16 bytes are then taken in machine order.
CFStringRef fromBytes(const std::string& bytes, CFStringEncoding encoding)
{
    return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
                                   CFIndex(bytes.size()), encoding, false);
}

CFStringRef fromUnits(const std::u16string& units)
{
    return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(units.data()),
                                        CFIndex(units.size()));
}

// The buffer is one byte larger than the size passed and is filled with 0x7F, not zero. The
// returned text therefore ends only where CFStringGetCString itself wrote its terminating zero.
std::optional<std::string> cString(CFStringRef s, CFStringEncoding encoding, CFIndex size = 64)
{
    std::vector<char> buffer(size_t(size) + 1, '\x7F');
    if (!CFStringGetCString(s, buffer.data(), size, encoding))
        return std::nullopt;
    return std::string(buffer.data());
}

// Decoding all 256 bytes must give 256 distinct units, so the table maps bytes one to one. A few
// known entries are then checked by position.
TEST(CFStringMacRoman, EveryByteMapsToItsOwnCharacterAndBack)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(char(b));
    CFStringRef s = fromBytes(all, kCFStringEncodingMacRoman);
    ASSERT_NE(s, nullptr);
    Released r{s};
    const std::u16string units = unitsOf(s);
    ASSERT_EQ(units.size(), 256u);
    EXPECT_EQ(std::set<char16_t>(units.begin(), units.end()).size(), 256u);

    struct Known {
        unsigned char byte;
        char16_t unit;
    };
    for (const Known k : {Known{0x41, u'A'}, Known{0x80, u'\u00C4'}, Known{0x8E, u'\u00E9'},
                          Known{0xA5, u'\u2022'}, Known{0xCA, u'\u00A0'}, Known{0xD5, u'\u2019'},
                          Known{0xDB, u'\u20AC'}, Known{0xF0, u'\uF8FF'}, Known{0xFF, u'\u02C7'}})
        EXPECT_EQ(units[k.byte], k.unit) << "byte " << int(k.byte);

    // Back from UTF-16, then through UTF-8 and back to Mac Roman: the same 255 bytes.
    const std::string nonZero = all.substr(1);
    // Byte 0 is left out, because a zero would end the C strings. The 255 units need at most 255
    // Mac Roman bytes or 765 UTF-8 bytes, so buffers of 512 and 1024 are enough.
    CFStringRef tail = fromUnits(units.substr(1));
    Released rt{tail};
    EXPECT_EQ(cString(tail, kCFStringEncodingMacRoman, 512), nonZero);
    const auto utf8 = cString(tail, kCFStringEncodingUTF8, 1024);
    ASSERT_TRUE(utf8);
    CFStringRef again = CFStringCreateWithCString(nullptr, utf8->c_str(), kCFStringEncodingUTF8);
    Released ra{again};
    EXPECT_EQ(cString(again, kCFStringEncodingMacRoman, 512), nonZero);
}

// For all 256 bytes, the per-character functions must agree with the table CFString decodes with,
// and they must map each unit back to its byte.
TEST(CarbonMacRoman, SharesTheStringsTableOneCharacterAtATime)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(char(b));
    CFStringRef s = fromBytes(all, kCFStringEncodingMacRoman);
    ASSERT_NE(s, nullptr);
    Released r{s};
    const std::u16string units = unitsOf(s);
    ASSERT_EQ(units.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(CarbonMacRomanToUnicode(UInt8(b)), units[size_t(b)]) << "byte " << b;
        UInt8 back = 0;
        EXPECT_TRUE(CarbonMacRomanFromUnicode(units[size_t(b)], &back));
        EXPECT_EQ(back, b);
    }

    // For a unit with no Mac Roman byte, the function answers false and leaves the output
    // untouched; 0x55 is the sentinel that checks this. A null output pointer also answers false.
    UInt8 untouched = 0x55;
    EXPECT_FALSE(CarbonMacRomanFromUnicode(0x4E2D, &untouched));
    EXPECT_FALSE(CarbonMacRomanFromUnicode(0x0080, &untouched)); // a C1 control, not 0x80
    EXPECT_EQ(untouched, 0x55);
    EXPECT_FALSE(CarbonMacRomanFromUnicode(u'A', nullptr));
}

TEST(CFStringCreate, DecodesOrRefusesBytes)
{
    struct Case {
        const char* what;
        std::string bytes;
        CFStringEncoding encoding;
        std::optional<std::u16string> expected;
    };
    const Case cases[] = {
        {"ascii", "hello", kCFStringEncodingASCII, u"hello"},
        {"ascii refuses high bytes", "caf\xC3\xA9", kCFStringEncodingASCII, std::nullopt},
        {"utf-8", "caf\xC3\xA9", kCFStringEncodingUTF8, u"caf\u00E9"},
        {"utf-8 four bytes", "\xF0\x9F\x98\x80", kCFStringEncodingUTF8, u"\U0001F600"},
        {"utf-8 stray byte", "caf\xE9", kCFStringEncodingUTF8, std::nullopt},
        {"utf-8 overlong", "\xC0\xAF", kCFStringEncodingUTF8, std::nullopt},
        {"utf-8 encoded surrogate", "\xED\xA0\x80", kCFStringEncodingUTF8, std::nullopt},
        {"utf-8 cut short", "\xE2\x82", kCFStringEncodingUTF8, std::nullopt},
        {"utf-8 above U+10FFFF", "\xF4\x90\x80\x80", kCFStringEncodingUTF8, std::nullopt},
        {"utf-16 machine order", std::string("A\0B\0", 4), kCFStringEncodingUTF16, u"AB"},
        {"utf-16 odd length", std::string("A\0B", 3), kCFStringEncodingUTF16, std::nullopt},
        {"zero bytes are kept", std::string("a\0b", 3), kCFStringEncodingASCII,
         std::u16string(u"a\0b", 3)},
        {"unknown encoding", "abc", 0x0201, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFStringRef s = fromBytes(c.bytes, c.encoding);
        // A string exists exactly when a result is expected. The loop releases s even when it is
        // null.
        EXPECT_EQ(s != nullptr, c.expected.has_value());
        if (s && c.expected) {
            EXPECT_EQ(unitsOf(s), *c.expected);
        }
        CFRelease(s);
    }
}

// With the external-representation flag set, the leading FE FF mark selects big-endian order and
// is not kept, so six bytes give two units.
TEST(CFStringCreate, ExternalRepresentationHonoursTheByteOrderMark)
{
    const std::string big("\xFE\xFF\x00\x41\x00\x42", 6);
    CFStringRef s = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(big.data()),
                                            CFIndex(big.size()), kCFStringEncodingUTF16, true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(unitsOf(s), u"AB");
    CFRelease(s);
}

TEST(CFStringCreate, RefusesBadArguments)
{
    EXPECT_EQ(CFStringCreateWithCString(nullptr, nullptr, kCFStringEncodingUTF8), nullptr);
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, nullptr, 3, kCFStringEncodingUTF8, false), nullptr);
    const UInt8 byte = 'a';
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, &byte, -1, kCFStringEncodingUTF8, false), nullptr);
    EXPECT_EQ(CFStringCreateWithCharacters(nullptr, nullptr, 2), nullptr);
    // A null character pointer is accepted only with a count of 0, and it gives an empty string.
    CFStringRef empty = CFStringCreateWithCharacters(nullptr, nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(CFStringGetLength(empty), 0);
    CFRelease(empty);
}

TEST(CFStringGet, CStringFailsWhenACharacterCannotBeRepresented)
{
    struct Case {
        const char* what;
        std::u16string text;
        CFStringEncoding encoding;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"ascii", u"abc", kCFStringEncodingASCII, "abc"},
        {"non-ascii in ascii", u"caf\u00E9", kCFStringEncodingASCII, std::nullopt},
        {"utf-8", u"caf\u00E9", kCFStringEncodingUTF8, "caf\xC3\xA9"},
        {"mac roman", u"caf\u00E9 \u20AC", kCFStringEncodingMacRoman, "caf\x8E \xDB"},
        {"outside mac roman", u"\u4E2D", kCFStringEncodingMacRoman, std::nullopt},
        {"unpaired surrogate in utf-8", u"a\xD800", kCFStringEncodingUTF8, std::nullopt},
        {"zero ends the c string", std::u16string(u"ab\0cd", 5), kCFStringEncodingUTF8, "ab"},
        {"unknown encoding", u"abc", 0x0201, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFStringRef s = fromUnits(c.text);
        // The optional is empty when the text cannot be written in the encoding; otherwise it
        // holds the bytes up to the first zero.
        EXPECT_EQ(cString(s, c.encoding), c.expected);
        CFRelease(s);
    }
}

TEST(CFStringGet, CStringNeedsRoomForTheTerminatingZero)
{
    // "été" is five UTF-8 bytes. A size of 6 fits them plus the terminating zero, but 5 does not.
    // A size of 0 and a null buffer are refused.
    CFStringRef s = fromUnits(u"\u00E9t\u00E9"); // 5 bytes in UTF-8
    EXPECT_EQ(cString(s, kCFStringEncodingUTF8, 6), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(cString(s, kCFStringEncodingUTF8, 5), std::nullopt);
    char buffer[4];
    EXPECT_FALSE(CFStringGetCString(s, buffer, 0, kCFStringEncodingUTF8));
    EXPECT_FALSE(CFStringGetCString(s, nullptr, 10, kCFStringEncodingUTF8));
    CFRelease(s);
}

TEST(CFStringGet, LengthAndCharactersCountUtf16Units)
{
    // U+1F600 takes two units, D83D and DE00, so the length is 4 and index 1 is the high
    // surrogate. The range (2,2) copies DE00 and 'b'. The range (3,2) would end at 5, past the
    // length, so nothing is written.
    CFStringRef s = fromUnits(u"a\U0001F600b");
    EXPECT_EQ(CFStringGetLength(s), 4);
    EXPECT_EQ(CFStringGetCharacterAtIndex(s, 1), 0xD83D);
    EXPECT_EQ(CFStringGetCharacterAtIndex(s, 4), 0) << "out of range";
    UniChar buffer[3] = {1, 1, 1};
    CFStringGetCharacters(s, CFRangeMake(2, 2), buffer);
    EXPECT_EQ(buffer[0], 0xDE00);
    EXPECT_EQ(buffer[1], u'b');
    UniChar untouched[2] = {9, 9};
    CFStringGetCharacters(s, CFRangeMake(3, 2), untouched);
    EXPECT_EQ(untouched[0], 9) << "a range beyond the end copies nothing";
    CFRelease(s);
}

TEST(CFStringGet, CStringPtrOnlyWhenTheStringKeepsThoseBytes)
{
    // A pointer is given only when the whole string has a form in the encoding. ASCII text works
    // for UTF-8 and Mac Roman, é has no ASCII form, and a lone DC00 surrogate has no UTF-8 form.
    CFStringRef plain = fromUnits(u"plain");
    CFStringRef accented = fromUnits(u"\u00E9");
    CFStringRef broken = fromUnits(u"\xDC00");
    EXPECT_STREQ(CFStringGetCStringPtr(plain, kCFStringEncodingUTF8), "plain");
    EXPECT_STREQ(CFStringGetCStringPtr(plain, kCFStringEncodingMacRoman), "plain");
    EXPECT_STREQ(CFStringGetCStringPtr(accented, kCFStringEncodingUTF8), "\xC3\xA9");
    EXPECT_EQ(CFStringGetCStringPtr(accented, kCFStringEncodingASCII), nullptr);
    EXPECT_EQ(CFStringGetCStringPtr(broken, kCFStringEncodingUTF8), nullptr);
    for (CFStringRef s : {plain, accented, broken})
        CFRelease(s);
}

TEST(CFStringGet, CStringPtrIsOneCopySharedByEveryThread)
{
    // The UTF-8 form is made by whichever reader comes first; every reader must see that one.
    for (const std::u16string& units : {std::u16string(u"shared"), std::u16string(40, u'\u00E9')}) {
        // Eight threads fetch the pointer at once. The second string, 40 é, is 80 UTF-8 bytes and
        // fits the 128-byte check buffer.
        CFStringRef s = fromUnits(units);
        const std::string expected = *cString(s, kCFStringEncodingUTF8, 128);
        std::vector<const char*> seen(8, nullptr);
        std::vector<std::thread> readers;
        for (const char*& slot : seen)
            readers.emplace_back([s, &slot] { slot = CFStringGetCStringPtr(s, kCFStringEncodingUTF8); });
        for (std::thread& reader : readers)
            reader.join();
        for (const char* text : seen) {
            // First every thread must get the same address. Then the text must match, compared by
            // content because expected is a std::string.
            ASSERT_EQ(text, seen.front());
            EXPECT_EQ(text, expected);
        }
        CFRelease(s);
    }
}

// The bound is 1 byte per unit for Mac Roman and ASCII, 2 for UTF-16 and 3 for UTF-8. A negative
// length, an unsupported encoding, or a length whose result would overflow long (LONG_MAX / 2
// times 3) gives kCFNotFound.
TEST(CFStringGet, MaximumSizeForEncoding)
{
    EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingMacRoman), 10);
    EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingASCII), 10);
    EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF16), 20);
    EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF8), 30);
    EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, 0x0201), kCFNotFound);
    EXPECT_EQ(CFStringGetMaximumSizeForEncoding(-1, kCFStringEncodingUTF8), kCFNotFound);
    EXPECT_EQ(CFStringGetMaximumSizeForEncoding(LONG_MAX / 2, kCFStringEncodingUTF8), kCFNotFound);
}

// Strings are ordered by UTF-16 unit values. 'A' is 0x41 and 'a' is 0x61, so "ABC" sorts before
// "abc" unless case folding is asked for, and folding also covers É and é. The reversed call must
// give the negated result.
TEST(CFStringCompare, OrdersByUnitsWithOptionalCaseFolding)
{
    struct Case {
        std::u16string a, b;
        CFStringCompareFlags flags;
        CFComparisonResult expected;
    };
    const Case cases[] = {
        {u"abc", u"abc", 0, kCFCompareEqualTo},
        {u"abc", u"abd", 0, kCFCompareLessThan},
        {u"abcd", u"abc", 0, kCFCompareGreaterThan},
        {u"ABC", u"abc", 0, kCFCompareLessThan},
        {u"ABC", u"abc", kCFCompareCaseInsensitive, kCFCompareEqualTo},
        {u"\u00C9T\u00C9", u"\u00E9t\u00E9", kCFCompareCaseInsensitive, kCFCompareEqualTo},
        {u"", u"a", 0, kCFCompareLessThan},
    };
    for (const Case& c : cases) {
        CFStringRef a = fromUnits(c.a), b = fromUnits(c.b);
        EXPECT_EQ(CFStringCompare(a, b, c.flags), c.expected);
        EXPECT_EQ(CFStringCompare(b, a, c.flags), -c.expected);
        CFRelease(a);
        CFRelease(b);
    }
    CFStringRef a = fromUnits(u"a");
    // Null sorts before any string, and two nulls compare equal.
    EXPECT_EQ(CFStringCompare(nullptr, a, 0), kCFCompareLessThan);
    EXPECT_EQ(CFStringCompare(nullptr, nullptr, 0), kCFCompareEqualTo);
    CFRelease(a);
}

TEST(CFStringConstants, OneObjectPerTextThatReleasingCannotFree)
{
    // The same literal text gives the same object and different text gives a different one.
    // Releasing a constant leaves its retain count unchanged; "Cocoa.framework" is 15 units long.
    CFStringRef a = CFSTR("Cocoa.framework");
    EXPECT_EQ(a, CFSTR("Cocoa.framework"));
    EXPECT_NE(a, CFSTR("QuickTime.framework"));
    const CFIndex count = CFGetRetainCount(a);
    CFRelease(a);
    CFRelease(a);
    EXPECT_EQ(CFGetRetainCount(a), count);
    EXPECT_EQ(CFStringGetLength(a), 15);

    EXPECT_EQ(unitsOf(CFSTR("caf\xC3\xA9")), u"caf\u00E9");
    EXPECT_EQ(unitsOf(CFSTR("caf\x8E")), u"caf\u00E9") << "not UTF-8: read as Mac Roman";
}

TEST(CFStringCopy, IsTheSameImmutableObject)
{
    // Copying an immutable string returns the same object with its count raised by one, so the
    // original and the copy each need a release.
    CFStringRef s = fromUnits(u"x");
    const CFIndex before = CFGetRetainCount(s);
    CFStringRef copy = CFStringCreateCopy(nullptr, s);
    EXPECT_EQ(copy, s);
    EXPECT_EQ(CFGetRetainCount(s), before + 1);
    CFRelease(copy);
    CFRelease(s);
}

} // namespace
