#pragma once

#include "PluginSDK.h"

#include <CoreFoundation/CoreFoundation.h>

#include <cstdint>

// The functions both plug-in libraries share: framework strings from bytes, and bundles from the
// system's frameworks folder. They keep no state; every object they return is new and belongs
// to the caller. Failures give null, never a message.

// A new framework string holding a copy of the bytes, marked with the encoding (Core
// Foundation's numbering). Null for null bytes, a length of 0 or above INT32_MAX, or when the
// framework's BuildString or SetStringEncoding is missing or builds no string.
RuntimeString* BuildEncodedString(const void* bytes, uint32_t length, uint32_t encoding);

// The bundle `name` (a file name such as "Cocoa.framework") of the frameworks folder of a
// Folder Manager domain, with its executable loaded; null when the folder, the bundle or its
// executable is missing or does not load. Nothing is left behind on failure.
CFBundleRef LoadBundleFromFrameworksFolder(int16_t domain, CFStringRef name);
// LoadBundleFromFrameworksFolder in kOnAppropriateDisk.
CFBundleRef LoadFrameworkBundle(CFStringRef name);
