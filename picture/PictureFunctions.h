#pragma once

#include "PluginSDK.h"

#include <Carbon/MacMemory.h>

// The five global methods and the MemoryBlock extension of Vellumport: pictures to encoded
// bytes and back, each in one call. Every handle, buffer, component and lock a call takes is
// given back before it returns; null (false) is every failure.
namespace PictureFunctions {

RuntimeString* PictureToStringKWB(FrameworkObject p, RuntimeString* codec, int32_t quality, int32_t depth);
RuntimeString* PictureToFileStringKWB(FrameworkObject p, RuntimeString* compressor, int32_t quality);
int32_t QuickTimePresentKWB();
FrameworkObject StringtoPictureKWB(RuntimeString* data, RuntimeString* fileName, RuntimeString* mimeType);
FrameworkObject GetPictureKWB(FrameworkObject block, RuntimeString* name, RuntimeString* mimeType);
FrameworkObject StringtoPictureByOSTypeKWB(RuntimeString* data, RuntimeString* osType);

// The handle data reference of an image handle with a file name and a 'mime' atom (each a
// length byte and text, taken as the strings' storage holds them; null counts as empty; cut
// at 255 bytes). Null when a step fails.
Handle BuildHandleDataRef(Handle image, RuntimeString* name, RuntimeString* mime);
FrameworkObject PictureFromHandleWithNameAndMime(Handle image, RuntimeString* name, RuntimeString* mime);

// The registration records: the "MemoryBlock" extension and the five global methods, in order.
PluginClassDefinition& memoryBlockExtension();
PluginMethodDefinition* globalMethods();
constexpr int kGlobalMethodCount = 5;

} // namespace PictureFunctions
