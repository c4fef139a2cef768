#pragma once

#include "PluginSDK.h"

#include <MacTypes.h>

#include <cstddef>

// Four-character codes and framework strings.

// The first four bytes of the string in Mac Roman (its own bytes when it cannot be converted),
// first byte most significant, short strings padded with spaces: "tiff" gives 'tiff', "jpg"
// gives 'jpg ', an empty or null string four spaces.
OSType StringToOSType(RuntimeString* string);
// A new 4-byte string of the code in reading order, ASCII (Mac Roman when a byte is 0x80 or
// above); null when the framework builds no string.
RuntimeString* OSTypeToString(OSType code);
// A new string of raw bytes (encoding 0xFFFF); null for no bytes.
RuntimeString* RawBytesString(const void* bytes, std::size_t length);
