/*
 * Turns the framework's strings and UTF-8 views into CFStrings and back. createCFString is the one
 * way in. It reads a string's bytes in the encoding the framework reports. It falls back to Mac
 * Roman when that encoding is not one of the three it accepts, or when the bytes fail to decode.
 * utf8 and equalIgnoringCase build on it and hold each new CFString in a CFStringHolder, so it is
 * released when the call returns.
 */
#include "RuntimeText.h"

#include "PluginServices.h"

#include <memory>
#include <type_traits>

namespace vendor
{

namespace
{

// Any encoding other than ASCII, UTF-8 and UTF-16 is read as Mac Roman, which maps every byte to a
// character.
CFStringEncoding encodingOf(const RuntimeString* string)
{
    const uint32_t encoding = PluginServices::stringEncoding(const_cast<RuntimeString*>(string));
    switch (encoding) {
    case kRuntimeEncodingASCII:
    case kRuntimeEncodingUTF8:
    case kRuntimeEncodingUTF16:
        return encoding;
    default:
        return kCFStringEncodingMacRoman;
    }
}

struct CFReleaser {
    void operator()(const void* object) const { CFRelease(object); }
};
using CFStringHolder = std::unique_ptr<std::remove_pointer_t<CFStringRef>, CFReleaser>;

} // namespace

CFStringRef RuntimeText::createCFString(const RuntimeString* string)
{
    // A null string, one with no storage, or one with a length of zero or below still gets a newly
    // created empty CFString that the caller releases as usual.
    if (!string || !string->storage || string->length <= 0)
        return CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingUTF8);
    const auto* bytes = reinterpret_cast<const UInt8*>(RuntimeStringBytes(string));
    CFStringRef text = CFStringCreateWithBytes(kCFAllocatorDefault, bytes, string->length,
                                               encodingOf(string), false);
    if (!text)
        text = CFStringCreateWithBytes(kCFAllocatorDefault, bytes, string->length,
                                       kCFStringEncodingMacRoman, false);
    return text;
}

CFStringRef RuntimeText::createCFString(std::string_view utf8)
{
    const auto* bytes = reinterpret_cast<const UInt8*>(utf8.data());
    const auto length = static_cast<CFIndex>(utf8.size());
    CFStringRef text = CFStringCreateWithBytes(kCFAllocatorDefault, bytes, length, kCFStringEncodingUTF8, false);
    return text ? text
                : CFStringCreateWithBytes(kCFAllocatorDefault, bytes, length, kCFStringEncodingMacRoman, false);
}

std::string RuntimeText::utf8(CFStringRef string)
{
    const char* text = string ? CFStringGetCStringPtr(string, kCFStringEncodingUTF8) : nullptr;
    return text ? std::string(text) : std::string();
}

std::string RuntimeText::utf8(const RuntimeString* string)
{
    CFStringHolder text(createCFString(string));
    return utf8(text.get());
}

bool RuntimeText::equalIgnoringCase(std::string_view a, std::string_view b)
{
    CFStringHolder first(createCFString(a));
    CFStringHolder second(createCFString(b));
    return first && second &&
           CFStringCompare(first.get(), second.get(), kCFCompareCaseInsensitive) == kCFCompareEqualTo;
}

} // namespace vendor
