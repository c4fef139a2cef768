#include "FourCharCodes.h"

#include "HostServices.h"
#include "PluginUtility.h"

#include <algorithm>

OSType StringToOSType(RuntimeString* string)
{
    RuntimeString* converted = HostServices::convertString(string, kRuntimeEncodingMacRoman);
    const std::span<const uint8_t> bytes = HostServices::bytesOf(converted ? converted : string);
    OSType code = 0;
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
    const bool high = std::any_of(std::begin(bytes), std::end(bytes), [](uint8_t b) { return b >= 0x80; });
    HostServices::setStringEncoding(string, high ? kRuntimeEncodingMacRoman : kRuntimeEncodingASCII);
    return string;
}

RuntimeString* RawBytesString(const void* bytes, std::size_t length)
{
    if (length > 0x7FFFFFFF)
        return nullptr;
    return BuildEncodedString(bytes, uint32_t(length), kRuntimeEncodingRawBytes);
}
