// Rectangles, colours, painting and CopyBits: the C entry points.
#include "ClassicColor.h"
#include "PixelScaler.h"
#include "PortRegistry.h"
#include "RectOps.h"
#include "Region.h"
#include "ThreadState.h"

#include "Carbon/MacMemory.h"
#include "Carbon/QuickDraw.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

using namespace qd;

namespace
{

// The pixels a BitMap argument of CopyBits names: a port's pixel map (whose row bytes may not
// fit the field), or any PixMap of 16 or 32 big-endian bits.
OSErr surfaceOf(const BitMap* bits, Surface& out)
{
    if (!bits)
        return paramErr;
    // A port's own pixel map is looked up first, so its surface is used even when its row bytes do
    // not fit the BitMap field.
    if (Port* port = PortRegistry::instance().findByPixMap(bits)) {
        out = port->surface();
        return noErr;
    }
    // Without the PixMap flag this is a plain BitMap, and it is refused as cDepthErr.
    if (!(bits->rowBytes & kPixMapRowBytesFlag))
        return cDepthErr;
    const auto* pm = reinterpret_cast<const PixMap*>(bits);
    const int depth = pm->pixelSize;
    // pixelFormat must be 0 or equal to the depth; any other format is refused.
    if ((depth != 16 && depth != 32) || (pm->pixelFormat != 0 && pm->pixelFormat != OSType(depth)))
        return cDepthErr;
    const long rowBytes = pm->rowBytes & kRowBytesMask;
    // Each row must hold the bounds' width at this depth: a width of 100 at 32 bits needs rowBytes
    // of at least 400.
    if (!pm->baseAddr || isEmptyRect(pm->bounds) ||
        rowBytes < long(pm->bounds.right - pm->bounds.left) * (depth / 8))
        return paramErr;
    out = Surface(reinterpret_cast<uint8_t*>(pm->baseAddr), rowBytes, pm->bounds, depth);
    return noErr;
}

OSErr regionOf(RgnHandle rgn, Region& out)
{
    // GetHandleSize checks the handle against the memory manager's registry, and MemError tells
    // whether it is live. The region's own rgnSize may not exceed the handle's size.
    const Size size = GetHandleSize(reinterpret_cast<Handle>(rgn));
    if (MemError() != noErr || !*rgn)
        return paramErr;
    if (size < Size(sizeof(MacRegion)) || (*rgn)->rgnSize > size)
        return rgnTooBigErr;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(*rgn), (*rgn)->rgnSize);
    // Region bytes are parsed in the machine's native byte order.
    const bool bigEndian = std::endian::native == std::endian::big;
    return Region::parse(bytes, bigEndian, out) == PictError::None ? OSErr(noErr)
                                                                   : OSErr(rgnTooBigErr);
}

// An unscaled copy between 32-bit pixels without a mask moves rows of bytes as they lie: the
// pixels inside the destination rectangle and bounds whose source lies inside the source bounds.
bool copyUnscaled(const Surface& src, Surface& dst, const Rect& srcRect, const Rect& dstRect)
{
    // Returns false when it cannot handle the copy (a depth other than 32, or rectangles of
    // different sizes) so that the caller falls back to scaling. True means done, even when
    // nothing overlaps.
    const int dx = dstRect.left - srcRect.left;
    const int dy = dstRect.top - srcRect.top;
    if (src.depth() != 32 || dst.depth() != 32 || srcRect.right + dx != dstRect.right ||
        srcRect.bottom + dy != dstRect.bottom)
        return false;
    const Rect& from = src.bounds();
    const Rect& to = dst.bounds();
    // Clipping to all three limits: for srcRect (5,5)-(15,15), dstRect (0,0)-(10,10) and source
    // bounds bottom 12, dy is -5, so bottom = min(10, to.bottom, 7) and only rows 0 to 6 are
    // copied.
    const int top = std::max({int(dstRect.top), int(to.top), from.top + dy});
    const int bottom = std::min({int(dstRect.bottom), int(to.bottom), from.bottom + dy});
    const int left = std::max({int(dstRect.left), int(to.left), from.left + dx});
    const int right = std::min({int(dstRect.right), int(to.right), from.right + dx});
    if (top >= bottom || left >= right)
        return true;
    const size_t bytes = size_t(right - left) * 4;
    for (int y = top; y < bottom; ++y)
        std::memcpy(dst.rowAddress(y) + 4 * (left - to.left),
                    src.rowAddress(y - dy) + 4 * (left - dx - from.left), bytes);
    return true;
}

// A copy of the source rows that CopyBits reads, for a copy within one pixel map.
struct Snapshot {
    std::unique_ptr<uint8_t[]> bytes;
    Surface surface;
};

// Copies only the visible source rows into a new 32-bit buffer with the same coordinates, so that
// a copy within one pixel map reads pixels that are not yet overwritten.
void snapshot(const Surface& src, const Rect& visible, Snapshot& out)
{
    const long rowBytes = long(visible.right - visible.left) * 4;
    out.bytes.reset(new uint8_t[size_t(rowBytes) * size_t(visible.bottom - visible.top)]);
    out.surface = Surface(out.bytes.get(), rowBytes, visible, 32);
    // A 16-bit source makes copyUnscaled return false, and its rows are then converted one at a
    // time through readRow.
    if (copyUnscaled(src, out.surface, visible, visible))
        return;
    std::vector<uint32_t> row(size_t(visible.right - visible.left));
    for (int y = visible.top; y < visible.bottom; ++y) {
        src.readRow(y, visible.left, int(row.size()), row.data());
        out.surface.writeRow(y, visible.left, int(row.size()), row.data());
    }
}

void copyPixels(const Surface& src, Surface& dst, const Rect& srcRect, const Rect& dstRect,
                const Region* mask)
{
    // A mask always goes through PixelScaler.
    if (!mask && copyUnscaled(src, dst, srcRect, dstRect))
        return;
    PixelScaler scaler(dst, srcRect, src.bounds(), dstRect, dst.bounds());
    if (mask)
        scaler.addMask(*mask, dst.bounds(), dst.bounds());
    const Rect visible = intersectRects(srcRect, src.bounds());
    if (scaler.isEmpty() || isEmptyRect(visible))
        return;
    // The buffer spans the source's full width, and each visible run is placed at its offset from
    // bounds.left, so a source column c sits at index c - bounds.left.
    std::vector<uint32_t> row(size_t(src.width()));
    const int offset = visible.left - src.bounds().left;
    for (int y = visible.top; y < visible.bottom; ++y) {
        // Rows the scaler does not need are never read.
        if (!scaler.wantsRow(y))
            continue;
        src.readRow(y, visible.left, visible.right - visible.left, row.data() + offset);
        scaler.writeRow(y, row.data());
    }
}

// Returns quietly when there is no current port, and a null rectangle is paramErr. The pixels are
// filled only within the port's bounds, but a recording writer gets the whole rectangle, with the
// colour sent before it.
void fillInCurrentPort(const Rect* r, bool paint)
{
    Port* port = requireCurrentPort();
    if (!port)
        return;
    if (!r) {
        setError(paramErr);
        return;
    }
    const RGBColor& color = paint ? port->foreColor() : port->backColor();
    Surface surface = port->surface();
    surface.fill(intersectRects(*r, port->bounds()), opaquePixel(color));
    if (PictWriter* writer = port->writer()) {
        paint ? writer->foreColor(color) : writer->backColor(color);
        paint ? writer->paintRect(*r) : writer->eraseRect(*r);
    }
}

// Takes a pointer to a member function, so one helper serves both foreground and background
// colours.
void setPortColor(const RGBColor* color, void (Port::*set)(const RGBColor&))
{
    Port* port = requireCurrentPort();
    if (port && color)
        (port->*set)(*color);
    else if (port)
        setError(paramErr);
}

} // namespace

extern "C" {

void SetRect(Rect* r, short left, short top, short right, short bottom)
{
    // Rect stores top, left, bottom, right, while the arguments come left first.
    if (r)
        *r = {top, left, bottom, right};
}

void OffsetRect(Rect* r, short dh, short dv)
{
    if (!r)
        return;
    // Sums outside short's range wrap modulo 65536, as C++20 conversions define.
    r->left = short(r->left + dh);
    r->right = short(r->right + dh);
    r->top = short(r->top + dv);
    r->bottom = short(r->bottom + dv);
}

Boolean SectRect(const Rect* src1, const Rect* src2, Rect* dstRect)
{
    Rect result{};
    if (src1 && src2)
        result = intersectRects(*src1, *src2);
    // A null argument or an empty intersection writes an all-zero rectangle and returns false.
    const bool empty = !src1 || !src2 || isEmptyRect(result);
    if (dstRect)
        *dstRect = empty ? Rect{} : result;
    return !empty;
}

Boolean EmptyRect(const Rect* r)
{
    // A null rectangle counts as empty.
    return !r || isEmptyRect(*r);
}

Boolean EqualRect(const Rect* rect1, const Rect* rect2)
{
    // Two null pointers are not equal.
    return rect1 && rect2 && rect1->top == rect2->top && rect1->left == rect2->left &&
           rect1->bottom == rect2->bottom && rect1->right == rect2->right;
}

void ForeColor(SInt32 color)
{
    if (Port* port = requireCurrentPort())
        port->setForeColor(classicColor(color));
}

void BackColor(SInt32 color)
{
    if (Port* port = requireCurrentPort())
        port->setBackColor(classicColor(color));
}

void RGBForeColor(const RGBColor* color)
{
    setPortColor(color, &Port::setForeColor);
}

void RGBBackColor(const RGBColor* color)
{
    setPortColor(color, &Port::setBackColor);
}

void GetForeColor(RGBColor* color)
{
    Port* port = requireCurrentPort();
    if (port && color)
        *color = port->foreColor();
}

void GetBackColor(RGBColor* color)
{
    Port* port = requireCurrentPort();
    if (port && color)
        *color = port->backColor();
}

void PaintRect(const Rect* r)
{
    guarded([&] { fillInCurrentPort(r, true); });
}

void EraseRect(const Rect* r)
{
    guarded([&] { fillInCurrentPort(r, false); });
}

void CopyBits(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect,
              const Rect* dstRect, short mode, RgnHandle maskRgn)
{
    guarded([&] {
        // Both accepted modes copy pixels in the same way; mode reaches only the recorded picture.
        if (!srcRect || !dstRect || (mode != srcCopy && mode != ditherCopy)) {
            setError(paramErr);
            return;
        }
        Surface src;
        Surface dst;
        OSErr error = surfaceOf(srcBits, src);
        if (error == noErr)
            error = surfaceOf(dstBits, dst);
        std::optional<Region> mask;
        if (error == noErr && maskRgn)
            error = regionOf(maskRgn, mask.emplace());
        // The error is set even on success, which clears an earlier QDError.
        setError(error);
        if (error != noErr)
            return;
        Snapshot copy;
        // Source and destination share pixels, so the source is read from a snapshot and
        // overlapping rectangles see the original pixels. An empty visible part returns with noErr
        // already set.
        if (src.base() == dst.base()) {
            const Rect visible = intersectRects(*srcRect, src.bounds());
            if (isEmptyRect(visible))
                return;
            snapshot(src, visible, copy);
            src = copy.surface;
        }
        // The picture records the caller's rectangles before the pixels are copied; by then src
        // may be the snapshot.
        Port* port = PortRegistry::instance().findByPixMap(dstBits);
        if (port && port->isRecording())
            port->writer()->directBits(src, *srcRect, *dstRect, mode, mask ? &*mask : nullptr);
        copyPixels(src, dst, *srcRect, *dstRect, mask ? &*mask : nullptr);
    });
}

OSErr QDError(void)
{
    // The error is per thread, like MemError.
    return threadState().error;
}

} // extern "C"
