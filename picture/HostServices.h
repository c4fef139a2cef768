#pragma once

#include "PluginSDK.h"

#include <cstdint>
#include <span>

// The framework services Vellumport calls, through the resolver of PluginInit (PluginServices
// fetches each on first need and keeps it). A missing service does nothing and answers 0,
// false or null, so the member that needed it gives its failure value.
namespace HostServices {

void lockPictureDescription(FrameworkObject picture, PictureDescription& out);
void unlockPictureDescription(FrameworkObject picture);
FrameworkObject buildPictureFromPicHandle(void* picHandle);
FrameworkObject buildPictureFromGWorld(void* gworld);
bool fsSpecFromFolderItem(void* fsSpec, FrameworkObject folderItem);
FrameworkObject folderItemFromFSSpec(const void* fsSpec);
void* windowHandle(FrameworkObject window);
void selectGraphics(FrameworkObject graphics);
int32_t startMovieToolbox();
void yieldToFramework();

void lockObject(FrameworkObject object);
void unlockObject(FrameworkObject object);
void* eventInstance(FrameworkObject object, int32_t slot);
FrameworkObject newInstance(const char* className);
RuntimeString* buildString(const void* bytes, int32_t length);
bool setStringEncoding(RuntimeString* string, uint32_t encoding);
void unlockString(RuntimeString* string);
RuntimeString* convertString(RuntimeString* string, uint32_t encoding);

// A memory block's bytes; empty for null or when the services are missing.
std::span<const uint8_t> memoryBlockBytes(FrameworkObject block);
// An object array's highest index (below 0 when empty or missing), and one element with a
// reference for the caller.
int32_t arrayUpperBound(FrameworkObject array);
FrameworkObject arrayElement(FrameworkObject array, int32_t index);

// The bytes of a string that Vellumport is given (never changed); empty for null.
std::span<const uint8_t> bytesOf(const RuntimeString* string);

} // namespace HostServices
