/*
 * Tests RecentStrings, which turns RuntimeStrings into CFStrings and keeps the results made most
 * recently. The same bytes in the same encoding give back the very same CFString object. Other
 * text, or the same bytes in another encoding, gives a new one. After kKept newer texts the oldest
 * entry is given up and is made again when asked for. Null or empty input gives whatever
 * RuntimeStringToCFString gives.
 */
#include "PluginStringConversions.h"
#include "PluginUtility.h"
#include "RecentStrings.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class Recent : public testing::Test
{
protected:
    RuntimeString* runtimeString(const std::string& bytes, uint32_t encoding = kRuntimeEncodingUTF8)
    {
        return BuildEncodedString(bytes.data(), uint32_t(bytes.size()), encoding);
    }

    // The string for `bytes`, given back at once: the memo's own reference keeps it.
    CFStringRef lookUp(const std::string& bytes, uint32_t encoding = kRuntimeEncodingUTF8)
    {
        // Dropping the caller's reference at once still leaves a usable pointer for identity
        // checks, as long as the memo keeps the entry.
        CFStringRef text = m_recent.string(runtimeString(bytes, encoding));
        if (text)
            CFRelease(text);
        return text;
    }

    TestHost m_host;
    RecentStrings m_recent;
};

TEST_F(Recent, TheSameTextGivesTheSameStringAndAnyOtherTextANewOne)
{
    const CFStringRef first = lookUp("75.29 GB");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TestHost::unitsOf(first), u"75.29 GB");
    EXPECT_EQ(lookUp("75.29 GB"), first);

    struct Case {
        const char* what;
        std::string bytes;
        uint32_t encoding;
        std::u16string expected;
    };
    // The last case has the same bytes as the one before it and must give a different string, so
    // the memo tells entries apart by encoding too.
    const Case others[] = {
        {"another text", "75.28 GB", kRuntimeEncodingUTF8, u"75.28 GB"},
        {"utf-8", "\xC3\xA9", kRuntimeEncodingUTF8, u"\u00E9"},
        {"the same bytes in mac roman", "\xC3\xA9", kRuntimeEncodingMacRoman, u"\u221A\u00A9"},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.what);
        CFStringRef text = m_recent.string(runtimeString(c.bytes, c.encoding));
        ASSERT_NE(text, nullptr);
        EXPECT_NE(text, first);
        EXPECT_EQ(TestHost::unitsOf(text), c.expected);
        CFRelease(text);
    }
    // Three other texts were added in between without pushing the first one out.
    EXPECT_EQ(lookUp("75.29 GB"), first) << "a few texts are kept side by side";
}

TEST_F(Recent, TheOldestTextIsGivenUpAndMadeAgainWhenAsked)
{
    CFStringRef first = m_recent.string(runtimeString("first"));
    ASSERT_NE(first, nullptr);
    // kKept newer texts are enough to push "first" out of the memo.
    for (size_t i = 0; i < RecentStrings::kKept; ++i)
        lookUp("other " + std::to_string(i));
    // A count of 1 shows the memo released its own reference when it gave up the entry.
    EXPECT_EQ(CFGetRetainCount(first), 1) << "only the caller's reference is left";
    CFStringRef again = m_recent.string(runtimeString("first"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TestHost::unitsOf(again), u"first");
    CFRelease(again);
    CFRelease(first);
}

TEST_F(Recent, NoTextGivesWhatTheConversionGives)
{
    EXPECT_EQ(m_recent.string(nullptr), nullptr);
    const CFStringRef empty = lookUp("");
    CFStringRef converted = RuntimeStringToCFString(runtimeString(""));
    // Only agreement is checked, so the test holds whether the conversion gives null or a string
    // for empty text.
    EXPECT_EQ(empty == nullptr, converted == nullptr);
    if (converted)
        CFRelease(converted);
}

} // namespace
