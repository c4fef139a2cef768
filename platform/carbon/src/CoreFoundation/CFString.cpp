// CFString: the "NSCFString" class and the C interface.
#include <CoreFoundation/CFString.h>

#include "CoreFoundation/CFClasses.h"
#include "CoreFoundation/CFObject.h"
#include "CoreFoundation/StringStorage.h"
#include "CoreFoundation/TextCodec.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace
{

using StringObject = CFObject<StringStorage>;

const StringStorage* storage(CFStringRef string)
{
    // NULL for NULL or a non-string object, which every caller below treats as a missing string.
    return StringObject::get(string, cfStringClass());
}

CFStringRef makeString(std::optional<std::u16string> units)
{
    // A failed decode arrives as nullopt and becomes NULL; otherwise the units move into the new
    // object's payload.
    if (!units)
        return nullptr;
    return reinterpret_cast<CFStringRef>(StringObject::create(cfStringClass(), std::move(*units)));
}

unsigned long lengthMethod(id self, SEL)
{
    const StringStorage* s = storage(reinterpret_cast<CFStringRef>(self));
    // A non-string receiver reports length 0.
    return s ? s->units().size() : 0;
}

UniChar characterAtIndexMethod(id self, SEL, unsigned long index)
{
    return CFStringGetCharacterAtIndex(reinterpret_cast<CFStringRef>(self), CFIndex(index));
}

const char* utf8StringMethod(id self, SEL)
{
    const StringStorage* s = storage(reinterpret_cast<CFStringRef>(self));
    // NULL only when the UTF-8 form could not be built for lack of memory.
    return s ? s->utf8() : nullptr;
}

std::string describeString(CFTypeRef object)
{
    const StringStorage* s = storage(static_cast<CFStringRef>(object));
    const char* text = s ? s->utf8() : nullptr;
    // Falls back to an empty text when no UTF-8 form can be made.
    return text ? text : std::string();
}

// Lets the constants be looked up by the caller's text without copying it first.
struct TextHash {
    using is_transparent = void;
    // With is_transparent and std::equal_to<>, find accepts a string_view, so a lookup builds no
    // std::string.
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Simple case folding: ASCII and the Latin-1 letters.
char16_t foldCase(char16_t unit)
{
    // Adds 0x20 to the upper-case ranges, e.g. 'A' (0x41) becomes 'a' (0x61) and 0xC0 becomes
    // 0xE0; 0xD7 is left as it is.
    if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7))
        return char16_t(unit + 0x20);
    return unit;
}

} // namespace

Class cfStringClass()
{
    // Built once; characterAtIndex: goes through the C function, so an out-of-range index answers
    // 0.
    static const Class cls = StringObject::registerClass(
        "NSCFString", describeString,
        {{"length", CFRuntime::imp(lengthMethod), "Q@:"},
         {"characterAtIndex:", CFRuntime::imp(characterAtIndexMethod), "S@:Q"},
         {"UTF8String", CFRuntime::imp(utf8StringMethod), "r*@:"}});
    return cls;
}

extern "C" {

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cStr, CFStringEncoding encoding)
{
    if (!cStr)
        return nullptr;
    // strlen stops at the first NUL, so the terminator is never decoded.
    return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(cStr),
                                   CFIndex(std::strlen(cStr)), encoding, false);
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation)
{
    // A negative count, or a positive count with NULL bytes, is refused; a zero count with NULL
    // bytes gives an empty string.
    if (numBytes < 0 || (numBytes > 0 && !bytes))
        return nullptr;
    try {
        const std::span<const uint8_t> span(bytes, size_t(numBytes));
        // The decoder answers nullopt for invalid bytes or an encoding it lacks; any thrown
        // exception also becomes NULL.
        return makeString(TextCodec::decode(span, encoding, isExternalRepresentation));
    } catch (...) {
        return nullptr;
    }
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars)
{
    if (numChars < 0 || (numChars > 0 && !chars))
        return nullptr;
    try {
        return makeString(
            std::u16string(reinterpret_cast<const char16_t*>(chars), size_t(numChars)));
    } catch (...) {
        return nullptr;
    }
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef theString)
{
    // Returns the same object with one more reference, as StringStorage offers no way to change
    // its units.
    return storage(theString) ? static_cast<CFStringRef>(CFRetain(theString)) : nullptr;
}

CFIndex CFStringGetLength(CFStringRef theString)
{
    const StringStorage* s = storage(theString);
    return s ? CFIndex(s->units().size()) : 0;
}

UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx)
{
    const StringStorage* s = storage(theString);
    // An index out of range answers 0, the same value as a U+0000 unit.
    if (!s || idx < 0 || size_t(idx) >= s->units().size())
        return 0;
    return s->units()[size_t(idx)];
}

void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer)
{
    const StringStorage* s = storage(theString);
    if (!s || !buffer || range.location < 0 || range.length < 0)
        return;
    const size_t length = s->units().size();
    // Checks against the space left instead of adding, so nothing can overflow: with 5 units,
    // location 3 and length 3, 3 > 5 - 3 and the buffer is left untouched.
    if (size_t(range.location) > length || size_t(range.length) > length - size_t(range.location))
        return;
    std::memcpy(buffer, s->units().data() + range.location, size_t(range.length) * sizeof(UniChar));
}

Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding)
{
    const StringStorage* s = storage(theString);
    if (!s || !buffer || bufferSize <= 0)
        return false;
    try {
        // Encodes afresh on each call instead of using the cached UTF-8 form, so any supported
        // encoding works.
        const auto bytes = TextCodec::encode(s->units(), encoding);
        // One byte must remain for the terminator: "abc" in UTF-8 needs a bufferSize of at least
        // 4, and with 3 the result is false.
        if (!bytes || bytes->size() >= size_t(bufferSize))
            return false;
        std::memcpy(buffer, bytes->data(), bytes->size());
        buffer[bytes->size()] = '\0';
        return true;
    } catch (...) {
        return false;
    }
}

const char* CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding)
{
    const StringStorage* s = storage(theString);
    if (!s)
        return nullptr;
    switch (encoding) {
    case kCFStringEncodingUTF8:
        // The UTF-8 pointer is given only when the cached form is exact; a lone surrogate or a
        // U+0000 unit makes it NULL.
        return s->isUtf8Exact() ? s->utf8() : nullptr;
    case kCFStringEncodingASCII:
    case kCFStringEncodingMacRoman:
        // Both encodings share ASCII's 0x00-0x7F, so for plain-ASCII units the cached UTF-8 bytes
        // are already the answer.
        return s->isPlainAscii() || s->units().empty() ? s->utf8() : nullptr;
    default:
        return nullptr;
    }
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding)
{
    const auto perUnit = CFIndex(TextCodec::maxBytesPerUnit(encoding));
    // A perUnit of 0 marks an unsupported encoding; dividing before multiplying rules out
    // overflow, and for example 10 units of UTF-8 give 30.
    if (perUnit == 0 || length < 0 || length > std::numeric_limits<CFIndex>::max() / perUnit)
        return kCFNotFound;
    return length * perUnit;
}

CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                   CFStringCompareFlags compareOptions)
{
    const StringStorage* a = storage(theString1);
    const StringStorage* b = storage(theString2);
    if (!a || !b)
        return a ? kCFCompareGreaterThan : (b ? kCFCompareLessThan : kCFCompareEqualTo);
    const bool fold = compareOptions & kCFCompareCaseInsensitive;
    const std::u16string_view x = a->units(), y = b->units();
    // Compares raw UTF-16 unit values, not code points; case-insensitively, "abc" against "ABD"
    // stops at 'c' (0x63) below 'd' (0x64) and gives less than.
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        const char16_t cx = fold ? foldCase(x[i]) : x[i];
        const char16_t cy = fold ? foldCase(y[i]) : y[i];
        if (cx != cy)
            return cx < cy ? kCFCompareLessThan : kCFCompareGreaterThan;
    }
    if (x.size() == y.size())
        return kCFCompareEqualTo;
    // When one is a prefix of the other, the shorter is less: "ab" < "abc".
    return x.size() < y.size() ? kCFCompareLessThan : kCFCompareGreaterThan;
}

CFStringRef CFStringMakeConstantString(const char* cStr)
{
    if (!cStr)
        return nullptr;
    // The mutex guards the map, so each text gets exactly one object even when several threads ask
    // at once.
    static std::mutex mutex;
    // Never destroyed: constants outlive every static destructor that might still use them.
    static auto* constants = new std::unordered_map<std::string, CFStringRef, TextHash, std::equal_to<>>;
    try {
        std::lock_guard lock(mutex);
        const auto it = constants->find(std::string_view(cStr));
        if (it != constants->end())
            return it->second;
        // Tries UTF-8 first; Mac Roman maps every byte, so text that is not valid UTF-8 still gets
        // a string.
        CFStringRef string = CFStringCreateWithCString(nullptr, cStr, kCFStringEncodingUTF8);
        if (!string)
            string = CFStringCreateWithCString(nullptr, cStr, kCFStringEncodingMacRoman);
        if (!string)
            return nullptr;
        // A constant leaves the live count and is never deallocated, so every caller receives the
        // same pointer and none of them releases it.
        CFRuntime::makeConstant(CFRuntime::object(string));
        constants->emplace(cStr, string);
        return string;
    } catch (...) {
        return nullptr;
    }
}

} // extern "C"
