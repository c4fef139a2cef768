#pragma once

#include "CodecTypes.h"
#include "PixelImage.h"

#include <Carbon/QuickDraw.h>
#include <QuickTime/ImageCompression.h>

namespace qtime {

// How an importer draws its image: the source rectangle of the image (in its pixels) through
// the matrix into a port's local coordinates, with a graphics mode.
struct DrawRequest {
    PixelView image;
    Rect sourceRect{};
    MatrixRecord matrix{};
    long mode = 64; // ditherCopy
    RGBColor opColor{0x8000, 0x8000, 0x8000};
    bool smooth = false; // bilinear instead of the nearest pixel
    bool opaque = false; // no pixel of the image is translucent
};

// The graphics modes drawing supports.
bool isSupportedGraphicsMode(long mode);

// True when drawing the request is one CopyBits (rectilinear, no blending, no smoothing).
bool drawsAsPlainCopy(const DrawRequest& request);

// Draws into the port, clipped to its bounds. Rectilinear copies without blending go through
// one CopyBits; everything else is composed in a copy of the covered area, which one CopyBits
// then puts back. So a port that records a picture records the drawing too.
OSErr drawImage(const DrawRequest& request, CGrafPtr port, ProgressSink* progress);

} // namespace qtime
