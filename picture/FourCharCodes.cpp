/*
 * Converts between four-character codes and framework strings, and packs raw bytes, handle
 * contents and component subtype lists into new strings. The builders go through HostServices or
 * BuildEncodedString; StringToOSType borrows a Mac Roman copy and unlocks it before returning.
 */
#include "FourCharCodes.h"

#include "HostServices.h"
#include "PluginUtility.h"

#include <QuickTime/Components.h>
#include <QuickTime/QuickTimeComponents.h>

#include <algorithm>
#include <cstdint>
#include <vector>

OSType StringToOSType(RuntimeString* string)
{
    // A null conversion falls back to the string's own bytes.
    RuntimeString* converted = HostServices::convertString(string, kRuntimeEncodingMacRoman);
    const std::span<const uint8_t> bytes = HostServices::bytesOf(converted ? converted : string);
    OSType code = 0;
    // Missing bytes pad with spaces: "jpg" (6A 70 67) gives 0x6A706720.
    for (std::size_t i = 0; i < 4; ++i)
        code = (code << 8) | (i < bytes.size() ? bytes[i] : uint8_t(' '));
    HostServices::unlockString(converted);
    return code;
}

RuntimeString* OSTypeToString(OSType code)
{
    const uint8_t bytes[4] = {uint8_t(code >> 24), uint8_t(code >> 16), uint8_t(code >> 8), uint8_t(code)};
    RuntimeString* string = HostServices::buildString(bytes, 4);
    if (!string)
        return nullptr;
    // Any byte at 0x80 or above marks the string Mac Roman.
    const bool high = std::any_of(std::begin(bytes), std::end(bytes), [](uint8_t b) { return b >= 0x80; });
    HostServices::setStringEncoding(string, high ? kRuntimeEncodingMacRoman : kRuntimeEncodingASCII);
    return string;
}

RuntimeString* RawBytesString(const void* bytes, std::size_t length)
{
    // The bound keeps the length inside the int32 range before it is narrowed.
    if (length > 0x7FFFFFFF)
        return nullptr;
    return BuildEncodedString(bytes, uint32_t(length), kRuntimeEncodingRawBytes);
}

RuntimeString* HandleToString(Handle handle, uint32_t encoding)
{
    if (!handle)
        return nullptr;
    // A non-null handle is always unlocked and disposed, even when a size of 0 or above INT32_MAX
    // gives null.
    const Size size = GetHandleSize(handle);
    HLock(handle);
    RuntimeString* result =
        size > 0 && size <= INT32_MAX ? BuildEncodedString(*handle, uint32_t(size), encoding) : nullptr;
    HUnlock(handle);
    DisposeHandle(handle);
    return result;
}

RuntimeString* ComponentSubtypes(OSType componentType, UInt32 flags)
{
    // Subtype and manufacturer 0 match any; only components whose flags agree under the
    // file-extension mask are listed.
    ComponentDescription looking = {componentType, 0, 0, flags, movieImportSubTypeIsFileExtension};
    std::vector<uint8_t> codes;
    for (Component c = FindNextComponent(nullptr, &looking); c; c = FindNextComponent(c, &looking)) {
        ComponentDescription found{};
        if (GetComponentInfo(c, &found, nullptr, nullptr, nullptr) != noErr)
            continue;
        const OSType t = found.componentSubType;
        // Each subtype appends four bytes, most significant first.
        codes.insert(codes.end(), {uint8_t(t >> 24), uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t)});
    }
    return BuildEncodedString(codes.data(), uint32_t(codes.size()), kRuntimeEncodingMacRoman);
}
