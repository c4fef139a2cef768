#pragma once

#include "PluginSDK.h"

#include <Carbon/MacMemory.h>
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
// A new string of a handle's bytes in the encoding, and the handle disposed; null for a null
// or empty handle.
RuntimeString* HandleToString(Handle handle, uint32_t encoding);
// The subtypes of the components of a type whose movieImportSubTypeIsFileExtension flag is
// `flags` (0 or the flag), as 4-byte codes one after another in a Mac Roman string; null when
// there is none.
RuntimeString* ComponentSubtypes(OSType componentType, UInt32 flags);
