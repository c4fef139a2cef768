/*
 * Defines NSBitmapImageRep for 8-bit meshed RGB or RGBA pixels only. layoutFor checks and
 * completes the initializer's parameters. The object then keeps a heap BitmapState that either
 * borrows the caller's first plane or owns zeroed pixels, and the accessors read its fields.
 * imageFromBitmapRep copies the pixels into a QImage that does not depend on the object's memory.
 */
#include "NSBitmapImageRep.h"

#include "CocoaRuntime.h"
#include "KnownClass.h"

#include <limits>
#include <vector>

namespace cocoa {

namespace {

// These caps keep sizes far from overflow: at most 16384 pixels a side and 256 MiB of pixel data.
constexpr NSInteger kMaxSide = 16384;
constexpr NSInteger kMaxBytes = 256 * 1024 * 1024;

struct BitmapState {
    std::vector<unsigned char> ownPixels;
    unsigned char* pixels = nullptr;
    NSInteger width = 0;
    NSInteger height = 0;
    NSInteger samplesPerPixel = 0;
    NSInteger bitsPerPixel = 0;
    NSInteger bytesPerRow = 0;
    bool hasAlpha = false;
};

struct BitmapIvars {
    BitmapState* state;
};

BitmapState* stateOf(id self)
{
    auto* v = ivarsOf<BitmapIvars>(self, knownClass<"NSBitmapImageRep">());
    return v ? v->state : nullptr;
}

bool isRgbSpace(id colorSpaceName)
{
    const QString name = stringFrom(colorSpaceName);
    return name == QLatin1String("NSCalibratedRGBColorSpace") ||
           name == QLatin1String("NSDeviceRGBColorSpace");
}

// The layout the parameters describe, or nothing when this class cannot hold it.
std::optional<BitmapState> layoutFor(NSInteger width, NSInteger height, NSInteger bitsPerSample,
                                     NSInteger samplesPerPixel, BOOL hasAlpha, BOOL isPlanar,
                                     id colorSpaceName, NSInteger bytesPerRow,
                                     NSInteger bitsPerPixel)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        bitsPerSample != 8 || isPlanar || !isRgbSpace(colorSpaceName))
        return std::nullopt;
    // Alpha comes only as a fourth sample: four samples with alpha, or three without.
    if (!(samplesPerPixel == 4 && hasAlpha) && !(samplesPerPixel == 3 && !hasAlpha))
        return std::nullopt;
    // Zero means packed pixels, for example 4 samples give 32 bits.
    if (bitsPerPixel == 0)
        bitsPerPixel = samplesPerPixel * 8;
    // Besides packed pixels, only 3 samples in 32 bits is accepted, which leaves one padding byte
    // per pixel.
    if (bitsPerPixel != samplesPerPixel * 8 && !(samplesPerPixel == 3 && bitsPerPixel == 32))
        return std::nullopt;
    // For example, 100 pixels of 32 bits need at least 400 bytes a row; a zero bytesPerRow takes
    // exactly that.
    const NSInteger minimumRow = width * (bitsPerPixel / 8);
    if (bytesPerRow == 0)
        bytesPerRow = minimumRow;
    // The cap is divided by height instead of multiplying by it, which avoids overflow. With
    // height 1024, a row may hold up to 262144 bytes.
    if (bytesPerRow < minimumRow || bytesPerRow > kMaxBytes / height)
        return std::nullopt;
    BitmapState state;
    state.width = width;
    state.height = height;
    state.samplesPerPixel = samplesPerPixel;
    state.bitsPerPixel = bitsPerPixel;
    state.bytesPerRow = bytesPerRow;
    state.hasAlpha = hasAlpha;
    return state;
}

id initWithPlanes(id self, SEL, unsigned char** planes, NSInteger width, NSInteger height,
                  NSInteger bitsPerSample, NSInteger samplesPerPixel, BOOL hasAlpha,
                  BOOL isPlanar, id colorSpaceName, NSInteger bytesPerRow,
                  NSInteger bitsPerPixel)
{
    auto* v = ivarsOf<BitmapIvars>(self, knownClass<"NSBitmapImageRep">());
    std::optional<BitmapState> layout =
        layoutFor(width, height, bitsPerSample, samplesPerPixel, hasAlpha, isPlanar,
                  colorSpaceName, bytesPerRow, bitsPerPixel);
    const bool made = v && layout && guarded("-[NSBitmapImageRep initWithBitmapDataPlanes:...]", [&] {
        auto* state = new BitmapState(std::move(*layout));
        // With a caller's plane the object only borrows the pixels, so that memory must outlive
        // the object's use.
        if (planes && planes[0]) {
            state->pixels = planes[0];
        } else {
            // bytesPerRow times height is at most kMaxBytes here, so the size cannot overflow.
            state->ownPixels.assign(size_t(state->bytesPerRow * state->height), 0);
            state->pixels = state->ownPixels.data();
        }
        v->state = state;
        return true;
    });
    // An invalid layout, a self that is not a bitmap rep, or a throw during allocation all release
    // self and give nil.
    if (!made) {
        objc_release(self);
        return nil;
    }
    return self;
}

void dealloc(id self, SEL)
{
    if (auto* v = ivarsOf<BitmapIvars>(self, knownClass<"NSBitmapImageRep">())) {
        delete v->state;
        v->state = nullptr;
    }
    deallocObject(self);
}

} // namespace

Class defineNSBitmapImageRep()
{
    return defineClass(
        "NSBitmapImageRep", "NSObject", sizeof(BitmapIvars),
        {{"initWithBitmapDataPlanes:pixelsWide:pixelsHigh:bitsPerSample:samplesPerPixel:"
          "hasAlpha:isPlanar:colorSpaceName:bytesPerRow:bitsPerPixel:",
          toImp(initWithPlanes), "@@:^*qqqqcc@qq"},
         {"bitmapData", toImp(getField<stateOf, &BitmapState::pixels>), "*@:"},
         {"pixelsWide", toImp(getField<stateOf, &BitmapState::width>), "q@:"},
         {"pixelsHigh", toImp(getField<stateOf, &BitmapState::height>), "q@:"},
         {"bytesPerRow", toImp(getField<stateOf, &BitmapState::bytesPerRow>), "q@:"},
         {"dealloc", toImp(dealloc), "v@:"}});
}

QImage imageFromBitmapRep(id rep)
{
    BitmapState* state = stateOf(rep);
    if (!state)
        return {};
    QImage::Format format = QImage::Format_RGBA8888_Premultiplied;
    // Without alpha, 32-bit pixels carry a padding byte (RGBX) and 24-bit pixels carry none
    // (RGB888).
    if (!state->hasAlpha)
        format = state->bitsPerPixel == 32 ? QImage::Format_RGBX8888 : QImage::Format_RGB888;
    // copy() detaches the image from the object's pixels, which may change or be freed later.
    return QImage(state->pixels, int(state->width), int(state->height),
                  qsizetype(state->bytesPerRow), format)
        .copy();
}

} // namespace cocoa
