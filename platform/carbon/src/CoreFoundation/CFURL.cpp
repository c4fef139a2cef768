// CFURL: the "NSCFURL" class and the C interface.
#include <CoreFoundation/CFURL.h>

#include <Carbon/Files.h>

#include "CoreFoundation/CFClasses.h"
#include "CoreFoundation/CFObject.h"
#include "CoreFoundation/UrlSyntax.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Holds one reference to its string.
class UrlStorage
{
public:
    // Takes over the caller's reference to string instead of retaining it.
    UrlStorage(CFStringRef string, std::string text) : m_string(string), m_text(std::move(text)) {}
    // Drops the held reference when the object's -dealloc destroys the payload.
    ~UrlStorage() { CFRelease(m_string); }
    UrlStorage(const UrlStorage&) = delete;
    UrlStorage& operator=(const UrlStorage&) = delete;

    CFStringRef string() const { return m_string; }
    const std::string& text() const { return m_text; }

private:
    CFStringRef m_string;
    std::string m_text;
};

using UrlObject = CFObject<UrlStorage>;

const UrlStorage* storage(CFURLRef url)
{
    // NULL for NULL or a non-URL object.
    return UrlObject::get(url, cfURLClass());
}

// Takes over the reference to string, which holds text.
CFURLRef makeUrl(CFStringRef string, std::string text)
{
    // When create fails the payload was never built, so the reference it would have owned is
    // released here.
    const id object = UrlObject::create(cfURLClass(), string, std::move(text));
    if (!object)
        CFRelease(string);
    return reinterpret_cast<CFURLRef>(object);
}

CFURLRef makeUrl(std::string text)
{
    // Decoding as ASCII fails for any byte of 0x80 or more, and then no URL is made.
    CFStringRef string =
        CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                CFIndex(text.size()), kCFStringEncodingASCII, false);
    return string ? makeUrl(string, std::move(text)) : nullptr;
}

CFURLRef makeFileUrl(std::string_view path, bool isDirectory)
{
    // For a directory a '/' is appended, unless the text already ends with one.
    std::string text = "file://" + UrlSyntax::encodePath(path);
    if (isDirectory && !text.ends_with('/'))
        text.push_back('/');
    return makeUrl(std::move(text));
}

// The exact UTF-8 text of a string, or nothing.
std::optional<std::string> utf8Of(CFStringRef string)
{
    // NULL for a non-string, or when its UTF-8 form is not exact, meaning a lone surrogate or a
    // U+0000 unit.
    const char* bytes = CFStringGetCStringPtr(string, kCFStringEncodingUTF8);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes);
}

// The decoded path of a file URL or of a URL without scheme, without a trailing '/'.
std::optional<std::string> filePathOf(CFURLRef url)
{
    const UrlStorage* s = storage(url);
    if (!s)
        return std::nullopt;
    // A URL with no scheme is read as a plain path.
    const UrlSyntax::Parts parts = UrlSyntax::split(s->text());
    if (!parts.scheme.empty() && !UrlSyntax::isFileUrl(parts))
        return std::nullopt;
    // Only an empty authority or "localhost" names this machine.
    if (parts.hasAuthority && !parts.authority.empty() && parts.authority != "localhost")
        return std::nullopt;
    auto path = UrlSyntax::decode(parts.path);
    // A path that fails to decode, is empty or holds a NUL is refused, since a NUL would cut the C
    // path short.
    if (!path || path->empty() || path->find('\0') != std::string::npos)
        return std::nullopt;
    // "/tmp/" becomes "/tmp", while "/" stays as it is.
    if (path->size() > 1 && path->ends_with('/'))
        path->pop_back();
    return path;
}

const void* absoluteStringMethod(id self, SEL)
{
    return CFURLGetString(reinterpret_cast<CFURLRef>(self));
}

std::string describeUrl(CFTypeRef object)
{
    const UrlStorage* s = storage(static_cast<CFURLRef>(object));
    return s ? s->text() : std::string();
}

} // namespace

Class cfURLClass()
{
    static const Class cls = UrlObject::registerClass(
        "NSCFURL", describeUrl, {{"absoluteString", CFRuntime::imp(absoluteStringMethod), "@@:"}});
    return cls;
}

extern "C" {

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef URLString, CFURLRef baseURL)
{
    try {
        // Succeeds only for a string whose units are plain ASCII.
        const char* ascii = CFStringGetCStringPtr(URLString, kCFStringEncodingASCII);
        if (!ascii || !UrlSyntax::isValid(ascii))
            return nullptr;
        // A relative string combined with a base URL is refused; otherwise the base is not used.
        if (baseURL && UrlSyntax::split(ascii).scheme.empty())
            return nullptr;
        // The new URL keeps its own reference to the caller's string, together with a copy of the
        // text.
        return makeUrl(static_cast<CFStringRef>(CFRetain(URLString)), ascii);
    } catch (...) {
        return nullptr;
    }
}

CFURLRef CFURLCreateFromFSRef(CFAllocatorRef, const FSRef* fsRef)
{
    // The path must be absolute and must end with a NUL inside the array.
    if (!fsRef || fsRef->path[0] != '/' ||
        strnlen(fsRef->path, sizeof fsRef->path) == sizeof fsRef->path)
        return nullptr;
    struct stat info;
    // If stat fails the path is taken as a non-directory.
    const bool isDirectory = stat(fsRef->path, &info) == 0 && S_ISDIR(info.st_mode);
    try {
        return makeFileUrl(fsRef->path, isDirectory);
    } catch (...) {
        return nullptr;
    }
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory)
{
    try {
        auto path = utf8Of(filePath);
        if (pathStyle != kCFURLPOSIXPathStyle || !path || path->empty())
            return nullptr;
        if (!path->starts_with('/')) {
            char cwd[4096];
            // A working directory longer than the buffer makes getcwd fail, and the result is
            // NULL.
            if (!getcwd(cwd, sizeof cwd))
                return nullptr;
            // With cwd "/home" and "x" this gives "/home/x"; with cwd "/" it gives "/x", with no
            // doubled slash.
            path = std::string(cwd) + (std::strcmp(cwd, "/") == 0 ? "" : "/") + *path;
        }
        return makeFileUrl(*path, isDirectory);
    } catch (...) {
        return nullptr;
    }
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url,
                                               CFStringRef pathComponent, Boolean isDirectory)
{
    try {
        const UrlStorage* s = storage(url);
        const auto component = utf8Of(pathComponent);
        if (!s || !component || component->empty())
            return nullptr;
        const std::string_view text = s->text();
        const UrlSyntax::Parts parts = UrlSyntax::split(text);
        // The prefix length is taken from where parts.path begins inside text, so the split must
        // return views into text.
        std::string result(text.substr(0, size_t(parts.path.data() - text.data())));
        result += parts.path;
        if (!result.ends_with('/'))
            result.push_back('/');
        result += UrlSyntax::encodePath(*component);
        if (isDirectory && !result.ends_with('/'))
            result.push_back('/');
        // Whatever split leaves after the path is put back after the new component.
        result += parts.rest;
        return makeUrl(std::move(result));
    } catch (...) {
        return nullptr;
    }
}

CFStringRef CFURLGetString(CFURLRef anURL)
{
    const UrlStorage* s = storage(anURL);
    // The string is returned without a new reference; it stays valid as long as the URL does.
    return s ? s->string() : nullptr;
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* buffer, CFIndex maxBufLen)
{
    try {
        const auto path = filePathOf(url);
        // Room is needed for the terminator: "/a" requires a maxBufLen of at least 3.
        if (!path || !buffer || maxBufLen <= 0 || path->size() >= size_t(maxBufLen))
            return false;
        std::memcpy(buffer, path->c_str(), path->size() + 1);
        return true;
    } catch (...) {
        return false;
    }
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle)
{
    try {
        const auto path = filePathOf(anURL);
        if (!path || pathStyle != kCFURLPOSIXPathStyle)
            return nullptr;
        return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(path->data()),
                                       CFIndex(path->size()), kCFStringEncodingUTF8, false);
    } catch (...) {
        return nullptr;
    }
}

} // extern "C"
