#pragma once

#include "PluginSDK.h"

#include <CoreFoundation/CoreFoundation.h>

// Conversions between framework strings and CFString, CFData and CFURL (Traywick's share of the
// utility module). A framework string is read, never changed; every result is new and belongs
// to the caller; null in, or any failure, gives null.

// By the string's encoding: UTF-16 (256) from length / 2 units, an odd last byte ignored; raw
// bytes (0xFFFF) as Mac Roman; any other encoding as text up to the first zero byte.
CFStringRef RuntimeStringToCFString(RuntimeString* string);
// Every byte of the string, zeros included.
CFDataRef RuntimeStringToCFData(RuntimeString* string);
// Null when the text is no valid URL.
CFURLRef RuntimeStringToCFURL(RuntimeString* string);

// ASCII when the text allows it, else UTF-8, else Mac Roman; cut at a U+0000. Null for an
// empty text or when no 8-bit encoding holds it.
RuntimeString* CFStringToRuntimeString8(CFStringRef text);
// UTF-16 in the machine's byte order (encoding 256). Null for an empty text.
RuntimeString* CFStringToRuntimeString16(CFStringRef text);
// The 8-bit form first, else the 16-bit one; the other way round with preferUTF16.
RuntimeString* CFStringToRuntimeString(CFStringRef text, bool preferUTF16);
