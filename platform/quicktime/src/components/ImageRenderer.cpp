/*
 * Draws decoded 32-bit pixels, alpha in byte 0 followed by red, green and blue, into a QuickDraw
 * port as a DrawRequest describes. An axis-aligned copy with no smoothed scaling goes straight to
 * CopyBits. Any other draw composites pixel by pixel: the port's covered area is copied into a
 * canvas, and each canvas pixel centre is mapped back through the inverse matrix into the source
 * rect. That point is sampled by nearest pixel or bilinearly and combined with the canvas pixel by
 * graphics mode. The canvas is then copied back, with progress reported once per row.
 */
#include "ImageRenderer.h"

#include "MatrixMath.h"
#include "ProgressMeter.h"
#include "QuickDrawSupport.h"

#include "QuickTime/QuickTimeComponents.h"

#include <algorithm>
#include <cmath>

namespace qtime {

namespace {

// The 8-bit weight of a 16-bit operation colour channel.
unsigned weight(unsigned short channel)
{
    // Keeps the high byte, e.g. 0x8000 gives 128.
    return channel >> 8;
}

void blendPixel(const uint8_t* src, uint8_t* dst, const RGBColor& op)
{
    // The alpha weight is the mean of the three colour weights. With the default grey op colour,
    // every weight is 128, so src 255 over dst 0 gives (255·128+127)/255 = 128.
    const unsigned w[4] = {(weight(op.red) + weight(op.green) + weight(op.blue)) / 3, weight(op.red),
                           weight(op.green), weight(op.blue)};
    for (int c = 0; c < 4; ++c)
        dst[c] = uint8_t((src[c] * w[c] + dst[c] * (255 - w[c]) + 127) / 255);
}

// Source over destination with straight alpha; the destination's own alpha counts, so a
// transparent destination takes the source's colours unchanged.
void overPixel(const uint8_t* src, uint8_t* dst, unsigned alpha)
{
    // The destination keeps the share the source leaves. For alpha 128 over an opaque destination:
    // dstAlpha = 255·127/255 = 127 and outAlpha = 255.
    const unsigned dstAlpha = dst[0] * (255 - alpha) / 255;
    const unsigned outAlpha = alpha + dstAlpha;
    // Both alphas zero: the result is fully transparent, and the division below is avoided.
    if (outAlpha == 0) {
        dst[0] = dst[1] = dst[2] = dst[3] = 0;
        return;
    }
    for (int c = 1; c < 4; ++c)
        dst[c] = uint8_t((src[c] * alpha + dst[c] * dstAlpha + outAlpha / 2) / outAlpha);
    dst[0] = uint8_t(outAlpha);
}

// Colours already multiplied by alpha, over black or white.
void premultipliedPixel(const uint8_t* src, uint8_t* dst, bool white)
{
    const unsigned a = src[0];
    for (int c = 1; c < 4; ++c) {
        // Over white, the premultiplied white (255−a) is taken out of each colour; the clamp keeps
        // out-of-range inputs within 0–255.
        const int colour = white ? int(src[c]) - int(255 - a) : int(src[c]);
        dst[c] = uint8_t(std::clamp(colour + int(dst[c] * (255 - a) / 255), 0, 255));
    }
    dst[0] = uint8_t(a + dst[0] * (255 - a) / 255);
}

void compose(const uint8_t* src, uint8_t* dst, long mode, const RGBColor& op)
{
    switch (mode) {
    case blend:
        blendPixel(src, dst, op);
        return;
    case transparent:
        // Only the three colour bytes are compared with the op colour's high bytes; a match leaves
        // the destination untouched, and a mismatch falls through to the plain copy.
        if (src[1] == weight(op.red) && src[2] == weight(op.green) && src[3] == weight(op.blue))
            return;
        break;
    case graphicsModeStraightAlpha:
        overPixel(src, dst, src[0]);
        return;
    case graphicsModeStraightAlphaBlend:
        // The pixel's alpha is scaled by the op colour's mean weight, e.g. alpha 255 with grey op
        // gives 255·128/255 = 128.
        overPixel(src, dst, src[0] * ((weight(op.red) + weight(op.green) + weight(op.blue)) / 3) / 255);
        return;
    case graphicsModePreWhiteAlpha:
    case graphicsModePreBlackAlpha:
        premultipliedPixel(src, dst, mode == graphicsModePreWhiteAlpha);
        return;
    default:
        break;
    }
    // srcCopy, ditherCopy and non-matching transparent pixels end here, overwriting the
    // destination pixel.
    dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = src[3];
}

void sample(const PixelView& image, const Rect& area, double x, double y, bool smooth, uint8_t* out)
{
    if (!smooth) {
        // Nearest pixel: floor of the mapped point, clamped into the source rect.
        const int sx = std::clamp(int(std::floor(x)), int(area.left), area.right - 1);
        const int sy = std::clamp(int(std::floor(y)), int(area.top), area.bottom - 1);
        const uint8_t* p = image.row(sy) + std::size_t(sx) * 4;
        out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = p[3];
        return;
    }
    // Pixel centres sit at .5, hence the −0.5. For x = 3.75: fx = 3.25, x0 = 3, x1 = 4, ax = 0.25.
    // At the right edge x1 is clamped, so the edge pixel repeats.
    const double fx = std::clamp(x - 0.5, double(area.left), double(area.right - 1));
    const double fy = std::clamp(y - 0.5, double(area.top), double(area.bottom - 1));
    const int x0 = int(fx), y0 = int(fy);
    const int x1 = std::min(x0 + 1, area.right - 1), y1 = std::min(y0 + 1, area.bottom - 1);
    const double ax = fx - x0, ay = fy - y0;
    const uint8_t* p00 = image.row(y0) + std::size_t(x0) * 4;
    const uint8_t* p01 = image.row(y0) + std::size_t(x1) * 4;
    const uint8_t* p10 = image.row(y1) + std::size_t(x0) * 4;
    const uint8_t* p11 = image.row(y1) + std::size_t(x1) * 4;
    for (int c = 0; c < 4; ++c) {
        const double top = p00[c] + (p01[c] - p00[c]) * ax;
        const double bottom = p10[c] + (p11[c] - p10[c]) * ax;
        out[c] = uint8_t(std::lround(top + (bottom - top) * ay));
    }
}

// QuickDraw scales the source rect onto the mapped rect itself.
OSErr copyIntoPort(const DrawRequest& r, CGrafPtr port, const Rect& mapped)
{
    BorrowedWorld source;
    if (const OSErr error = source.open(r.image); error != noErr)
        return error;
    CopyBits(source.bits(), reinterpret_cast<const BitMap*>(*GetPortPixMap(port)), &r.sourceRect, &mapped,
             srcCopy, nullptr);
    return QDError();
}

OSErr composeIntoPort(const DrawRequest& r, CGrafPtr port, const Rect& area, ProgressSink* progress)
{
    RealMatrix inverse;
    // A matrix that cannot be inverted cannot be drawn, and returns paramErr.
    if (!invert(toReal(r.matrix), inverse))
        return paramErr;
    PixelImage canvas;
    if (!canvas.allocate(area.right - area.left, area.bottom - area.top))
        return memFullErr;
    BorrowedWorld scratch;
    if (const OSErr error = scratch.open(canvas.view()); error != noErr)
        return error;
    const BitMap* portBits = reinterpret_cast<const BitMap*>(*GetPortPixMap(port));
    const Rect local = {0, 0, short(canvas.height()), short(canvas.width())};
    // The canvas starts with the port's current pixels, so skipped pixels keep them and blending
    // modes see the real destination.
    CopyBits(portBits, scratch.bits(), &area, &local, srcCopy, nullptr);
    if (QDError() != noErr)
        return QDError();
    ProgressMeter meter(progress, uint64_t(canvas.height()));
    uint8_t pixel[4];
    for (int y = 0; y < canvas.height(); ++y) {
        uint8_t* row = canvas.row(y);
        for (int x = 0; x < canvas.width(); ++x) {
            double sx = 0, sy = 0;
            // Points that map outside the source rect are skipped, leaving the destination pixel
            // as it was.
            if (!mapPoint(inverse, area.left + x + 0.5, area.top + y + 0.5, sx, sy) || sx < r.sourceRect.left ||
                sy < r.sourceRect.top || sx >= r.sourceRect.right || sy >= r.sourceRect.bottom)
                continue;
            sample(r.image, r.sourceRect, sx, sy, r.smooth, pixel);
            compose(pixel, row + std::size_t(x) * 4, r.mode, r.opColor);
        }
        // A stop from progress returns before the copy back, so the port is left unchanged.
        if (const OSErr stop = meter.advance(uint64_t(y) + 1); stop != noErr)
            return stop;
    }
    CopyBits(scratch.bits(), portBits, &local, &area, srcCopy, nullptr);
    return QDError();
}

} // namespace

bool drawsAsPlainCopy(const DrawRequest& r)
{
    // The alpha modes count as copies only for opaque pixels: with alpha 255, overPixel and
    // premultipliedPixel both return the source colours.
    const bool copies = r.mode == srcCopy || r.mode == ditherCopy ||
                        (r.opaque && (r.mode == graphicsModeStraightAlpha || r.mode == graphicsModePreWhiteAlpha ||
                                   r.mode == graphicsModePreBlackAlpha));
    const short type = GetMatrixType(&r.matrix);
    // Rectilinear here means at most scale-and-translate, with positive scales, so no flips.
    // Smoothing at any scale needs bilinear sampling, which only the compositing path does.
    const bool rectilinear = type <= scaleTranslateMatrixType && r.matrix.matrix[0][0] > 0 && r.matrix.matrix[1][1] > 0;
    const bool scales = r.matrix.matrix[0][0] != fixed1 || r.matrix.matrix[1][1] != fixed1;
    return copies && rectilinear && !(r.smooth && scales);
}

bool isSupportedGraphicsMode(long mode)
{
    return mode == srcCopy || mode == ditherCopy || mode == blend || mode == transparent ||
           mode == graphicsModeStraightAlpha || mode == graphicsModePreWhiteAlpha ||
           mode == graphicsModePreBlackAlpha ||
           mode == graphicsModeStraightAlphaBlend;
}

OSErr drawImage(const DrawRequest& request, CGrafPtr port, ProgressSink* progress)
{
    if (!port || !IsValidPort(port) || request.image.empty())
        return paramErr;
    if (!isSupportedGraphicsMode(request.mode))
        return paramErr;
    Rect portBounds{};
    GetPortBounds(port, &portBounds);
    Rect mapped = request.sourceRect;
    TransformRect(&request.matrix, &mapped, nullptr);
    if (drawsAsPlainCopy(request))
        return copyIntoPort(request, port, mapped);
    Rect area{};
    // When the mapped rect misses the port entirely, nothing is drawn and the call succeeds.
    if (!SectRect(&mapped, &portBounds, &area))
        return noErr;
    return composeIntoPort(request, port, area, progress);
}

} // namespace qtime
