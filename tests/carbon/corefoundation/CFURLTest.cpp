/*
 * Tests CFURL: which texts are accepted as URLs, how a base URL is treated, file paths turned into
 * encoded file URLs and decoded back, buffer size for the file-system form, appending a path
 * component, and URLs made from an FSRef. The helpers create the URL, read its string and release
 * it, so every check compares optional text, where an empty optional means creation failed.
 */
#include <Carbon/Files.h>
#include <CoreFoundation/CFURL.h>

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace
{

// Returns a new string that the caller must release.
CFStringRef utf8(const std::string& text)
{
    return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
}

std::string textOf(CFStringRef s)
{
    const char* bytes = CFStringGetCStringPtr(s, kCFStringEncodingUTF8);
    return bytes ? bytes : "<none>";
}

// Takes ownership of url. The string is read before the release, because the string returned by a
// Get call is not owned by the caller.
std::optional<std::string> urlText(CFURLRef url)
{
    if (!url)
        return std::nullopt;
    std::string text = textOf(CFURLGetString(url));
    CFRelease(url);
    return text;
}

std::optional<std::string> fromString(const std::string& text, CFURLRef base = nullptr)
{
    CFStringRef s = utf8(text);
    CFURLRef url = CFURLCreateWithString(nullptr, s, base);
    CFRelease(s);
    return urlText(url);
}

std::optional<std::string> fromPath(const std::string& path, bool isDirectory)
{
    CFStringRef s = utf8(path);
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, s, kCFURLPOSIXPathStyle, isDirectory);
    CFRelease(s);
    return urlText(url);
}

// Gives "<invalid url>" when the text is not a URL at all, which keeps those cases apart from an
// empty optional, meaning the URL has no file path. It also checks that both path functions agree
// on success and on the text; the buffer is 256 bytes.
std::optional<std::string> pathOf(const std::string& text)
{
    CFStringRef s = utf8(text);
    CFURLRef url = CFURLCreateWithString(nullptr, s, nullptr);
    CFRelease(s);
    if (!url)
        return "<invalid url>";
    UInt8 buffer[256];
    const bool ok = CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer);
    CFStringRef copied = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    CFRelease(url);
    EXPECT_EQ(ok, copied != nullptr) << text;
    if (!ok)
        return std::nullopt;
    const std::string path(reinterpret_cast<const char*>(buffer));
    EXPECT_EQ(textOf(copied), path);
    CFRelease(copied);
    return path;
}

TEST(CFURLCreateWithString, AcceptsOnlyValidUrlText)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // Accepted text is kept exactly as given, and the empty text counts as valid. Rejected texts
    // include spaces, raw non-ASCII bytes, bad or cut-short percent escapes, a scheme starting
    // with a digit, a non-numeric port, an unclosed or misplaced bracket, a second '#', braces and
    // quotes.
    const Case cases[] = {
        {"http://example.com/a%20b?q=1&r=2#top", true},
        {"file:///tmp/x", true},
        {"mailto:someone@example.com", true},
        {"urn:isbn:0451450523", true},
        {"relative/path.png", true},
        {"", true},
        {"http://user:pw@[::1]:8080/", true},
        {"http://example.com:/", true},
        {"http://exa mple.com/", false},
        {"http://example.com/a b", false},
        {"http://example.com/caf\xC3\xA9", false},
        {"http://example.com/%zz", false},
        {"http://example.com/%2", false},
        {"1http://example.com/", false},
        {"http://example.com:port/", false},
        {"http://[::1/", false},
        {"http://example.com/a[1]", false},
        {"a#b#c", false},
        {"http://example.com/{x}", false},
        {"http://example.com/\"q\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto text = fromString(c.text);
        EXPECT_EQ(text.has_value(), c.valid);
        if (text) {
            EXPECT_EQ(*text, c.text) << "the text is kept as it was given";
        }
    }
    // A null string gives no URL.
    EXPECT_EQ(CFURLCreateWithString(nullptr, nullptr, nullptr), nullptr);
}

TEST(CFURLCreateWithString, BaseUrlsAreNotSupportedForRelativeText)
{
    CFURLRef base = CFURLCreateWithString(nullptr, CFSTR("http://example.com/dir/"), nullptr);
    ASSERT_NE(base, nullptr);
    // With a base, relative text gives no URL. Absolute text gives its own URL, with the base
    // ignored.
    EXPECT_EQ(fromString("page.html", base), std::nullopt);
    EXPECT_EQ(fromString("https://other.org/", base), "https://other.org/");
    CFRelease(base);
}

TEST(CFURLFilePaths, PathsBecomeEncodedFileUrls)
{
    // Paths are percent-encoded byte by byte, including '%', '#' and '?'. The directory flag adds
    // a trailing slash only when one is missing. An empty path is refused.
    EXPECT_EQ(fromPath("/tmp/a b/caf\xC3\xA9", false), "file:///tmp/a%20b/caf%C3%A9");
    EXPECT_EQ(fromPath("/tmp/dir", true), "file:///tmp/dir/");
    EXPECT_EQ(fromPath("/tmp/dir/", true), "file:///tmp/dir/");
    EXPECT_EQ(fromPath("/a%b#c?d", false), "file:///a%25b%23c%3Fd");
    EXPECT_EQ(fromPath("", false), std::nullopt);

    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // A relative path is resolved against the current working directory.
    EXPECT_EQ(fromPath("rel", false), "file://" + std::string(cwd) + "/rel");

    CFURLRef hfs = CFURLCreateWithFileSystemPath(nullptr, CFSTR("Disk:Folder"), 1, false);
    // Any path style other than kCFURLPOSIXPathStyle is refused.
    EXPECT_EQ(hfs, nullptr) << "only the POSIX path style";
}

TEST(CFURLFilePaths, FileUrlsGiveTheirDecodedPathBack)
{
    struct Case {
        const char* url;
        std::optional<std::string> path;
    };
    // Decoding drops a trailing slash except for the root. It accepts the localhost host and any
    // letter case of the scheme, and turns a relative URL into a relative path. Another scheme,
    // another host, an encoded zero byte and "file:" with no path give no path.
    const Case cases[] = {
        {"file:///tmp/a%20b/caf%C3%A9", "/tmp/a b/caf\xC3\xA9"},
        {"file:///tmp/dir/", "/tmp/dir"},
        {"file:///", "/"},
        {"file://localhost/etc/hosts", "/etc/hosts"},
        {"FILE:///x", "/x"},
        {"relative/file", "relative/file"},
        {"http://example.com/a", std::nullopt},
        {"file://otherhost/x", std::nullopt},
        {"file:///a%00b", std::nullopt},
        {"file:", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(pathOf(c.url), c.path);
    }
}

TEST(CFURLFilePaths, RepresentationNeedsRoomForTheZero)
{
    // The path "/abc" needs 4 bytes plus its zero, so 5 fits and 4 fails. A null buffer fails too.
    CFURLRef url = CFURLCreateWithString(nullptr, CFSTR("file:///abc"), nullptr);
    UInt8 buffer[5];
    EXPECT_TRUE(CFURLGetFileSystemRepresentation(url, true, buffer, 5));
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(url, true, buffer, 4));
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(url, true, nullptr, 5));
    CFRelease(url);
}

TEST(CFURLAppending, AddsOneEncodedComponentBeforeQueryAndFragment)
{
    struct Case {
        const char* base;
        const char* component;
        bool isDirectory;
        std::optional<std::string> expected;
    };
    // A slash is inserted when the base has none. The component is percent-encoded, a slash is
    // added for directories, and the component goes before any query and fragment. An empty
    // component is refused.
    const Case cases[] = {
        {"file:///tmp/", "Cocoa.framework", false, "file:///tmp/Cocoa.framework"},
        {"file:///tmp", "x y", false, "file:///tmp/x%20y"},
        {"file:///tmp/", "sub", true, "file:///tmp/sub/"},
        {"http://h.org/a?q=1#f", "b", false, "http://h.org/a/b?q=1#f"},
        {"http://h.org", "b", false, "http://h.org/b"},
        {"file:///tmp/", "", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        CFStringRef baseText = utf8(c.base), component = utf8(c.component);
        CFURLRef base = CFURLCreateWithString(nullptr, baseText, nullptr);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(
            urlText(CFURLCreateCopyAppendingPathComponent(nullptr, base, component, c.isDirectory)),
            c.expected);
        // The appended URL was already released by urlText; only the three inputs remain to
        // release.
        for (CFTypeRef object : {CFTypeRef(baseText), CFTypeRef(component), CFTypeRef(base)})
            CFRelease(object);
    }
}

TEST(CFURLFromFSRef, FoldersEndWithASlash)
{
    const TemporaryFolder temporary("cfurl");
    // The folder path is made canonical before building the expected text, and an empty file is
    // created so that both a folder and a file can be turned into FSRefs.
    const std::string folder = std::filesystem::canonical(temporary.path()).string();
    const std::string file = std::string(folder) + "/f";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    FSRef ref;
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), &ref, nullptr), noErr);
    // A folder's URL ends with a slash and a file's does not. A null FSRef gives no URL.
    EXPECT_EQ(urlText(CFURLCreateFromFSRef(nullptr, &ref)), "file://" + folder + "/");
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr), noErr);
    EXPECT_EQ(urlText(CFURLCreateFromFSRef(nullptr, &ref)), "file://" + file);
    EXPECT_EQ(CFURLCreateFromFSRef(nullptr, nullptr), nullptr);
}

} // namespace
