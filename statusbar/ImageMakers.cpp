/*
 * Builds the Cocoa objects that the image and title members hand to items: NSImages from data, a
 * URL or raw RGBA pixels, bitmap representations, and attributed strings from RTF. Every object
 * goes through newInitialized, which sends alloc and the named initializer in a pool of its own.
 * The caller therefore receives the one reference that alloc and init hand over. The string makers
 * convert the host string to a CF object, make the image from it, then release the converted
 * value. The RGBA maker checks the block's size, copies the pixels into a fresh bitmap and wraps
 * that in an image.
 */
#include "ImageMakers.h"

#include "CocoaBridge.h"
#include "PluginServices.h"
#include "PluginStringConversions.h"

#include <cstring>

namespace ImageMakers {

namespace {

using CocoaBridge::sel;
using CocoaBridge::send;

// A new `ClassName` object made by `Initializer`, in a pool of its own.
template <CocoaBridge::Name ClassName, CocoaBridge::Name Initializer, class... Args>
id newInitialized(Args... args)
{
    CocoaBridge::ScopedPool pool;
    const id cls = CocoaBridge::cls<ClassName>();
    // A missing class gives nil without any message, and a nil from the initializer passes
    // straight back.
    const id object = cls ? send(cls, sel<"alloc">()) : nil;
    return object ? send(object, sel<Initializer>(), args...) : nil;
}

// The block's bytes when it holds at least `needed` of them.
const void* blockBytes(FrameworkObject block, int64_t needed)
{
    auto getPtr = PluginServices::service<MemoryBlockGetPtrProc>(kServiceMemoryBlockGetPtr);
    auto getSize = PluginServices::service<MemoryBlockGetSizeProc>(kServiceMemoryBlockGetSize);
    // Without either memory-block service nothing is read; a block shorter than needed, such as
    // 399 bytes for a 10 x 10 image, gives null.
    if (!getPtr || !getSize || getSize(block) < needed)
        return nullptr;
    return getPtr(block);
}

} // namespace

id NewImageFromData(CFDataRef data)
{
    return data ? newInitialized<"NSImage", "initWithData:">(data) : nil;
}

id NewImageFromURL(CFURLRef url)
{
    return url ? newInitialized<"NSImage", "initWithContentsOfURL:">(url) : nil;
}

id NewImageWithSize(float width, float height)
{
    if (!CocoaBridge::state().cocoaPresent)
        return nil;
    return newInitialized<"NSImage", "initWithSize:">(NSSize{width, height});
}

id NewBitmapImageRep(unsigned char** planes, NSInteger width, NSInteger height,
                     NSInteger bitsPerSample, NSInteger samplesPerPixel, bool hasAlpha,
                     bool isPlanar, NSInteger bytesPerRow, NSInteger bitsPerPixel)
{
    // Without the loaded colour space name, no bitmap is made.
    CFStringRef colorSpace = CocoaBridge::LoadCocoaCFString(CFSTR("NSCalibratedRGBColorSpace"));
    if (!colorSpace)
        return nil;
    return newInitialized<
        "NSBitmapImageRep",
        "initWithBitmapDataPlanes:pixelsWide:pixelsHigh:bitsPerSample:samplesPerPixel:"
        "hasAlpha:isPlanar:colorSpaceName:bytesPerRow:bitsPerPixel:">(
        planes, width, height, bitsPerSample, samplesPerPixel, BOOL(hasAlpha), BOOL(isPlanar),
        colorSpace, bytesPerRow, bitsPerPixel);
}

id NewAttributedStringFromRTF(CFDataRef data)
{
    return data ? newInitialized<"NSAttributedString", "initWithRTF:documentAttributes:">(
                      data, static_cast<id*>(nullptr))
                : nil;
}

id NewImageFromRGBA(FrameworkObject block, int32_t width, int32_t height)
{
    if (!block || width <= 0 || height <= 0)
        return nil;
    // Computed in 64 bits: 40000 x 40000 x 4 is 6,400,000,000 bytes, beyond the int32 range.
    const int64_t bytes = int64_t(width) * height * 4;
    const void* pixels = blockBytes(block, bytes);
    if (!pixels)
        return nil;
    // Null planes let the bitmap allocate its own storage: 8 bits per sample, 4 samples with
    // alpha, not planar, width x 4 bytes per row and 32 bits per pixel, so a 10-pixel row is 40
    // bytes.
    const id rep = NewBitmapImageRep(nullptr, width, height, 8, 4, true, false,
                                     NSInteger(width) * 4, 32);
    if (!rep)
        return nil;
    auto* target = send<unsigned char*>(rep, sel<"bitmapData">());
    // The bitmap's rows match the block's layout exactly, so one copy moves every byte.
    if (target)
        std::memcpy(target, pixels, size_t(bytes));
    // The image takes the pixel size as its size.
    const id image = target ? NewImageWithSize(float(width), float(height)) : nil;
    if (image)
        send<void>(image, sel<"addRepresentation:">(), rep);
    CocoaBridge::FreeNSObject(rep); // the image keeps its own reference
    return image;
}

namespace {

// Converts a host string for a maker and releases the converted value after it.
template <class Ref> id withConverted(RuntimeString* value, Ref (*convert)(RuntimeString*),
                                      id (*make)(Ref))
{
    const Ref converted = convert(value);
    const id made = make(converted);
    // A failed, null conversion still goes to the maker, which returns nil for null input, and is
    // not released.
    if (converted)
        CFRelease(converted);
    return made;
}

} // namespace

id NewImageFromBytes(RuntimeString* data)
{
    return withConverted(data, RuntimeStringToCFData, NewImageFromData);
}

id NewImageFromURLText(RuntimeString* url)
{
    return withConverted(url, RuntimeStringToCFURL, NewImageFromURL);
}

} // namespace ImageMakers
