#include "StringServices.h"

#include "BlockCache.h"
#include "Runtime.h"
#include "TextCodec.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace fw {

namespace {

// The bytes follow the string in one block: one allocation and one free per string.
unsigned char* inlineStorage(RuntimeString* string)
{
    return reinterpret_cast<unsigned char*>(string + 1);
}

std::size_t blockSize(int32_t length)
{
    return sizeof(RuntimeString) + static_cast<std::size_t>(length) + 2;
}

// What a string made here with `length` bytes holds in its framework word: a later mismatch
// means a plug-in changed its length, and its block's size is no longer known.
uintptr_t frameworkWordFor(int32_t length)
{
    return static_cast<uintptr_t>(length) + 5;
}

RuntimeString* allocateString(const void* bytes, int32_t length, uint32_t encoding)
{
    auto* string = static_cast<RuntimeString*>(BlockCache::allocate(blockSize(length)));
    if (!string)
        return nullptr;
    *string = RuntimeString{};
    unsigned char* storage = inlineStorage(string);
    storage[0] = static_cast<unsigned char>(length > 255 ? 255 : length);
    if (length > 0)
        std::memcpy(storage + 1, bytes, static_cast<std::size_t>(length));
    storage[length + 1] = 0;
    string->refCount = 1;
    string->storage = storage;
    string->frameworkWord = frameworkWordFor(length);
    string->length = length;
    string->encoding = encoding;
    return string;
}

} // namespace

RuntimeString* buildString(const void* bytes, int32_t length) noexcept
{
    if (length < 0 || (!bytes && length > 0)) {
        Runtime::warn("BuildString refused a null pointer or a negative length (" +
                      std::to_string(length) + ")");
        return nullptr;
    }
    // One byte of storage is skipped and one ends the string.
    if (length > std::numeric_limits<int32_t>::max() - 2)
        return nullptr;
    return allocateString(bytes, length, kRuntimeEncodingUTF8);
}

void setStringEncoding(RuntimeString* string, uint32_t encoding) noexcept
{
    if (!string)
        return;
    if (!TextCodec::isKnownEncoding(encoding)) {
        Runtime::warn("SetStringEncoding refused the unknown encoding " + std::to_string(encoding));
        return;
    }
    string->encoding = encoding;
}

uint32_t getStringEncoding(RuntimeString* string) noexcept
{
    return string ? string->encoding : 0;
}

RuntimeString* convertString(RuntimeString* string, uint32_t encoding) noexcept
{
    if (!string || !TextCodec::isKnownEncoding(encoding))
        return nullptr;
    if (!string->storage || string->length < 0) {
        Runtime::warn("ConvertString refused a malformed string");
        return nullptr;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(RuntimeStringBytes(string)),
                                 static_cast<std::size_t>(string->length));
    if (encoding == kRuntimeEncodingRawBytes || string->encoding == encoding) {
        return allocateString(bytes.data(), string->length, encoding);
    }
    if (string->encoding == kRuntimeEncodingRawBytes)
        return nullptr;
    try {
        const auto converted = TextCodec::encode(TextCodec::decode(bytes, string->encoding), encoding);
        if (!converted || converted->size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() - 2))
            return nullptr;
        return allocateString(converted->data(), static_cast<int32_t>(converted->size()), encoding);
    } catch (...) {
        return nullptr;
    }
}

void unlockString(RuntimeString* string) noexcept
{
    if (!string)
        return;
    if (string->refCount <= 0) {
        Runtime::warn("UnlockString: a string with no reference left was given up again");
        return;
    }
    if (--string->refCount == 0) {
        if (string->storage != inlineStorage(string)) {
            std::free(string->storage);
            std::free(string);
        } else if (string->frameworkWord == frameworkWordFor(string->length)) {
            BlockCache::release(string, blockSize(string->length));
        } else {
            // Its length was changed after it was made (a plug-in shortened it): its block's
            // size is no longer known, so it goes back to the system, never to a wrong size.
            std::free(string);
        }
    }
}

void lockString(RuntimeString* string) noexcept
{
    if (string)
        ++string->refCount;
}

} // namespace fw
