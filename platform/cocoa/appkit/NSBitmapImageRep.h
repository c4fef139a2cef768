#pragma once

#include <QImage>

#include <objc/runtime.h>

namespace cocoa {

// NSBitmapImageRep over 8-bit RGB or RGBA pixels, meshed (not planar): the caller's buffer
// when it hands one over, else a zero-filled buffer of the rep's own (bitmapData). RGBA is
// premultiplied with alpha last, the initializer's default. Anything else gives nil.
Class defineNSBitmapImageRep();
// The pixels as they are now; a null image for nil or another kind of object.
QImage imageFromBitmapRep(id rep);

} // namespace cocoa
