#pragma once

#include "PluginSDK.h"

#include <cstdint>

namespace fw {

// The RuntimeString services, with the exact signatures of PluginSDK.h. None throws.
//
// BuildString copies `length` bytes into a new string: refCount 1, storage = one byte that
// plug-ins skip (the length, cut to 255), the bytes, a zero byte; frameworkWord = length + 5;
// encoding UTF-8. A negative length, or null bytes with a length above 0, give null.
RuntimeString* buildString(const void* bytes, int32_t length) noexcept;
// A known encoding only (kRuntimeEncoding*); others are refused and the string is unchanged.
void setStringEncoding(RuntimeString* string, uint32_t encoding) noexcept;
// 0 for a null string.
uint32_t getStringEncoding(RuntimeString* string) noexcept;
// A new string converted to `encoding`, or null: for a null string, an unknown encoding, a
// character the target cannot hold, or raw bytes into a text encoding (raw bytes have none).
// Into raw bytes the bytes are copied as they are.
RuntimeString* convertString(RuntimeString* string, uint32_t encoding) noexcept;
// Gives up one reference; at 0 the string is freed. Null is ignored.
void unlockString(RuntimeString* string) noexcept;
// Takes one reference (the framework's own use).
void lockString(RuntimeString* string) noexcept;

} // namespace fw
