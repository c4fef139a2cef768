/*
 * Converts between framework strings and Core Foundation types. Reads go through bytesOf and
 * decode by the string's reported encoding. Writes copy the CFString into a local buffer and pass
 * it to BuildEncodedString, which marks the new string with its encoding. CFStringToRuntimeString
 * tries one width, then the other.
 */
#include "PluginStringConversions.h"

#include "PluginServices.h"
#include "PluginUtility.h"

#include <cstring>
#include <limits>
#include <vector>

namespace
{

// The string's bytes, or null for a string without storage.
const UInt8* bytesOf(const RuntimeString* string)
{
    // A negative length or missing storage counts as no bytes, so every reader returns null before
    // touching memory.
    if (!string || !string->storage || string->length < 0)
        return nullptr;
    return RuntimeStringBytes(string);
}

} // namespace

CFStringRef RuntimeStringToCFString(RuntimeString* string)
{
    const UInt8* bytes = bytesOf(string);
    if (!bytes)
        return nullptr;
    uint32_t encoding = PluginServices::stringEncoding(string);
    // For UTF-16 an odd length drops its last byte: 7 bytes give 6, that is 3 units.
    const auto length = size_t(string->length);
    // The bytes start at an odd address: UTF-16 goes through a copy, not a UniChar pointer.
    if (encoding == kRuntimeEncodingUTF16)
        return CFStringCreateWithBytes(nullptr, bytes, CFIndex(length & ~size_t(1)),
                                       kCFStringEncodingUTF16, false);
    // Any other encoding number goes to Core Foundation unchanged, as a CFStringEncoding.
    if (encoding == kRuntimeEncodingRawBytes)
        encoding = kCFStringEncodingMacRoman;
    // Up to the first zero byte, but never beyond the string's own length.
    const size_t textLength = strnlen(reinterpret_cast<const char*>(bytes), length);
    return CFStringCreateWithBytes(nullptr, bytes, CFIndex(textLength), encoding, false);
}

CFDataRef RuntimeStringToCFData(RuntimeString* string)
{
    const UInt8* bytes = bytesOf(string);
    return bytes ? CFDataCreate(nullptr, bytes, CFIndex(string->length)) : nullptr;
}

CFURLRef RuntimeStringToCFURL(RuntimeString* string)
{
    CFStringRef text = RuntimeStringToCFString(string);
    if (!text)
        return nullptr;
    CFURLRef url = CFURLCreateWithString(nullptr, text, nullptr);
    // The text is released once the URL exists; the caller owns only the URL.
    CFRelease(text);
    return url;
}

RuntimeString* CFStringToRuntimeString8(CFStringRef text)
{
    const CFIndex length = CFStringGetLength(text);
    // The bound keeps the buffer size, length times 6, within CFIndex.
    if (length <= 0 || length > std::numeric_limits<CFIndex>::max() / 6)
        return nullptr;
    try {
        // Six bytes per UTF-16 unit is more than ASCII, UTF-8 or Mac Roman need, and leaves room
        // for the terminating zero.
        std::vector<char> buffer(size_t(length) * 6, '\0');
        for (const CFStringEncoding encoding :
             {kCFStringEncodingASCII, kCFStringEncodingUTF8, kCFStringEncodingMacRoman}) {
            // CFStringGetCString fails when a character has no form in the encoding, so the first
            // encoding that holds the whole text wins; strlen then cuts at any U+0000.
            if (CFStringGetCString(text, buffer.data(), CFIndex(buffer.size()), encoding))
                return BuildEncodedString(buffer.data(), uint32_t(std::strlen(buffer.data())),
                                          encoding);
        }
    } catch (...) {
    }
    return nullptr;
}

RuntimeString* CFStringToRuntimeString16(CFStringRef text)
{
    const CFIndex length = CFStringGetLength(text);
    // The byte count, length times 2, must fit the uint32_t that BuildEncodedString takes.
    if (length <= 0 || length > CFIndex(std::numeric_limits<uint32_t>::max() / 2))
        return nullptr;
    try {
        std::vector<UniChar> buffer(static_cast<size_t>(length));
        CFStringGetCharacters(text, CFRangeMake(0, length), buffer.data());
        return BuildEncodedString(buffer.data(), uint32_t(length * 2), kRuntimeEncodingUTF16);
    } catch (...) {
        return nullptr;
    }
}

RuntimeString* CFStringToRuntimeString(CFStringRef text, bool preferUTF16)
{
    if (!text)
        return nullptr;
    RuntimeString* first =
        preferUTF16 ? CFStringToRuntimeString16(text) : CFStringToRuntimeString8(text);
    if (first)
        return first;
    // The other width is tried only when the preferred one gives null.
    return preferUTF16 ? CFStringToRuntimeString8(text) : CFStringToRuntimeString16(text);
}
