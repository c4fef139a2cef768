#pragma once

#include "PictureHost.h"
#include "TestImages.h"

#include "Picture.h"
#include "Ref.h"

#include <cstdint>
#include <string>
#include <vector>

// Pictures and bytes for the Vellumport tests.
namespace picturekit {

// The global members and MemoryBlock's, by their declarations and C types, as a host binds them.
using ToString = RuntimeString*(FrameworkObject, RuntimeString*, int32_t, int32_t);
using ToFileString = RuntimeString*(FrameworkObject, RuntimeString*, int32_t);
using FromString = FrameworkObject(RuntimeString*, RuntimeString*, RuntimeString*);
using FromStringByType = FrameworkObject(RuntimeString*, RuntimeString*);
using FromMemoryBlock = FrameworkObject(FrameworkObject, RuntimeString*, RuntimeString*);

constexpr const char* kToString =
    "PictureToStringKWB(p as picture,codec as string,quality as integer,depth as integer) as string";
constexpr const char* kToFileString =
    "PictureToFileStringKWB(p as picture, compressor as string, quality as integer) as string";
constexpr const char* kFromString = "StringtoPictureKWB(data as String, FileName as String, MimeType as String) as Picture";
constexpr const char* kFromStringByType = "StringtoPictureByOSTypeKWB(data as String, OSType as String) as Picture";
constexpr const char* kFromMemoryBlock = "MemoryBlock.GetPictureKWB(Name as string, MimeType as string) as Picture";

// A new 32-bit framework picture holding the pixels.
fw::Ref<fw::Picture> pictureOf(const qtime::PixelImage& image);
// A framework picture backed by a PICT (pictureType 1) of the pixels.
fw::Ref<fw::Picture> pictureFromPict(const qtime::PixelImage& image);
// The pixels of a picture that a member returned (the reference is taken over), drawn at its
// size onto transparency; empty for null.
qtime::PixelImage pixelsOf(FrameworkObject picture);
// An image file of our encoder in that format ('PNGf', 'JPEG', ...).
std::string fileBytes(uint32_t fileType, const qtime::PixelImage& image, uint32_t quality = 0x3FF);
// A TIFF read by libtiff itself (RGBA interface, alpha straight again); empty when it refuses.
qtime::PixelImage decodeTiffWithLibtiff(const std::string& bytes);

} // namespace picturekit
