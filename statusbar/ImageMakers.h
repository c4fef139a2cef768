#pragma once

#include "TraywickTypes.h"

#include <CoreFoundation/CoreFoundation.h>

// The Cocoa objects that the image and title members hand to an item. Each returns a new object
// (one reference for the caller) or null, and works in a fresh autorelease pool.
namespace ImageMakers {

id NewImageFromData(CFDataRef data);
id NewImageFromURL(CFURLRef url);
id NewImageWithSize(float width, float height);
id NewBitmapImageRep(unsigned char** planes, NSInteger width, NSInteger height,
                     NSInteger bitsPerSample, NSInteger samplesPerPixel, bool hasAlpha,
                     bool isPlanar, NSInteger bytesPerRow, NSInteger bitsPerPixel);
id NewAttributedStringFromRTF(CFDataRef data);
// An image of width x height RGBA pixels (rows from the top, colour premultiplied, alpha last)
// copied from a memory block; null when the block holds fewer than width x height x 4 bytes.
id NewImageFromRGBA(FrameworkObject block, int32_t width, int32_t height);

// The same from the host's strings: the bytes of a string, or its text as a URL.
id NewImageFromBytes(RuntimeString* data);
id NewImageFromURLText(RuntimeString* url);

} // namespace ImageMakers
