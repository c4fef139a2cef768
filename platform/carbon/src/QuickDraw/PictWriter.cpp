#include "PictWriter.h"

#include "PackBits.h"
#include "PixelScaler.h"
#include "RectOps.h"

#include "Carbon/MacMemory.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

namespace qd
{

namespace
{

constexpr Fixed k72dpi = 72 << 16;

constexpr int kComponents = 4;

// The bytes of a direct-bits opcode before its mask and rows.
constexpr size_t kDirectBitsHeader = 70;
// The end opcode and the padding byte before it.
constexpr size_t kClosing = 3;

// A count is a word above 250 row bytes by the published coding, above 200 unpacked bytes for
// other readers: rows of 201 to 250 bytes get padded row bytes so that both read words.
int rowBytesFor(int width)
{
    const int row = width * kComponents;
    return row > 200 && row <= 250 ? 252 : row;
}

// The most a strip of width x height pixels can take: alignment, header, mask and rows.
size_t stripBound(int width, int height, size_t maskBytes)
{
    const size_t row = width == 1 ? 4 : 2 + PackBits::maxPackedSize(size_t(width) * kComponents);
    return 1 + kDirectBitsHeader + maskBytes + size_t(height) * row;
}

} // namespace

OSErr PictWriter::create(Handle picture, const Rect& frame, Fixed hRes, Fixed vRes,
                         std::unique_ptr<PictWriter>& out)
{
    // No exception here: the caller's new handle would be lost with it.
    out.reset(new (std::nothrow) PictWriter(picture));
    if (!out)
        return memFullErr;
    out->header(frame, hRes, vRes);
    if (out->status() != noErr)
        out.reset();
    return out ? OSErr(noErr) : OSErr(memFullErr);
}

bool PictWriter::reserve(size_t bound)
{
    if (m_status != noErr)
        return false;
    SetHandleSize(m_picture, Size(m_body + bound + kClosing));
    if (MemError() != noErr) {
        m_status = memFullErr;
        return false;
    }
    m_base = reinterpret_cast<uint8_t*>(*m_picture);
    m_at = m_base + m_body;
    return true;
}

void PictWriter::close()
{
    m_body = size_t(m_at - m_base);
    alignEven();
    put16(0x00FF);
    const size_t size = size_t(m_at - m_base);
    assert(size <= size_t(GetHandleSize(m_picture)));
    m_base[0] = uint8_t(size >> 8);
    m_base[1] = uint8_t(size);
    m_at = m_base = nullptr;
    // Shrinking a block the Memory Manager knows always works.
    SetHandleSize(m_picture, Size(size));
}

void PictWriter::put16(int value)
{
    m_at[0] = uint8_t(uint16_t(value) >> 8);
    m_at[1] = uint8_t(value);
    m_at += 2;
}

void PictWriter::put32(uint32_t value)
{
    put16(int(value >> 16));
    put16(int(value & 0xFFFF));
}

void PictWriter::putRect(const Rect& rect)
{
    put16(rect.top);
    put16(rect.left);
    put16(rect.bottom);
    put16(rect.right);
}

void PictWriter::alignEven()
{
    if ((m_at - m_base) % 2 != 0)
        *m_at++ = 0;
}

void PictWriter::header(const Rect& frame, Fixed hRes, Fixed vRes)
{
    if (!reserve(40))
        return;
    put16(0); // picSize, set by close()
    putRect(frame);
    put16(0x0011);
    put16(0x02FF);
    put16(0x0C00);
    put16(-2); // extended version 2 header
    put16(0);
    put32(uint32_t(hRes ? hRes : k72dpi));
    put32(uint32_t(vRes ? vRes : k72dpi));
    putRect(frame);
    put32(0);
    close();
}

void PictWriter::colorOp(int opcode, const RGBColor& color)
{
    if (!reserve(8))
        return;
    put16(opcode);
    put16(color.red);
    put16(color.green);
    put16(color.blue);
    close();
}

void PictWriter::rectOp(int opcode, const Rect& rect)
{
    if (!reserve(10))
        return;
    put16(opcode);
    putRect(rect);
    close();
}

void PictWriter::foreColor(const RGBColor& color)
{
    colorOp(0x001A, color);
}

void PictWriter::backColor(const RGBColor& color)
{
    colorOp(0x001B, color);
}

void PictWriter::paintRect(const Rect& rect)
{
    rectOp(0x0031, rect);
}

void PictWriter::eraseRect(const Rect& rect)
{
    rectOp(0x0032, rect);
}

void PictWriter::directBits(const Surface& source, const Rect& srcRect, const Rect& dstRect,
                            int16_t mode, const Region* mask)
{
    const Rect visible = intersectRects(srcRect, source.bounds());
    if (isEmptyRect(visible))
        return;
    const int srcWidth = srcRect.right - srcRect.left;
    const int srcHeight = srcRect.bottom - srcRect.top;
    const int dstWidth = dstRect.right - dstRect.left;
    const int dstHeight = dstRect.bottom - dstRect.top;
    auto h = [&](int x) {
        return short(PixelScaler::mapCoordinate(x, srcRect.left, srcWidth, dstRect.left, dstWidth));
    };
    auto v = [&](int y) {
        return short(PixelScaler::mapCoordinate(y, srcRect.top, srcHeight, dstRect.top, dstHeight));
    };
    std::vector<uint8_t> region;
    if (mask)
        mask->appendBigEndian(region);
    struct Strip {
        Rect bounds;
        Rect target;
    };
    std::vector<Strip> strips;
    size_t bound = 0;
    for (int left = visible.left; left < visible.right; left += kMaxStripWidth) {
        const Rect strip = {visible.top, short(left), visible.bottom,
                            short(std::min(left + kMaxStripWidth, int(visible.right)))};
        const Rect target = {v(strip.top), h(strip.left), v(strip.bottom), h(strip.right)};
        if (isEmptyRect(target))
            continue;
        strips.push_back({strip, target});
        bound += stripBound(strip.right - strip.left, strip.bottom - strip.top, region.size());
    }
    if (strips.empty() || !reserve(bound))
        return;
    for (const Strip& strip : strips)
        directBitsStrip(source, strip.bounds, strip.target, mode, region);
    close();
}

void PictWriter::directBitsStrip(const Surface& source, const Rect& bounds, const Rect& dstRect,
                                 int16_t mode, const std::vector<uint8_t>& mask)
{
    const int width = bounds.right - bounds.left;
    const int rowBytes = rowBytesFor(width);
    alignEven();
    put16(mask.empty() ? 0x009A : 0x009B);
    put32(0x000000FF); // baseAddr of direct pixels
    put16(0x8000 | rowBytes);
    putRect(bounds);
    put16(0);                  // pmVersion
    put16(width == 1 ? 1 : 4); // packType: as it lies, or component planes
    put32(0);                  // packSize
    put32(uint32_t(k72dpi));
    put32(uint32_t(k72dpi));
    put16(RGBDirect);
    put16(32);
    put16(kComponents);
    put16(8);
    put32(0); // planeBytes
    put32(0); // pmTable
    put32(0); // pmReserved
    putRect(bounds);
    putRect(dstRect);
    put16(mode);
    if (!mask.empty()) {
        std::memcpy(m_at, mask.data(), mask.size());
        m_at += mask.size();
    }
    putRows(source, bounds, rowBytes);
}

void PictWriter::putRows(const Surface& source, const Rect& bounds, int rowBytes)
{
    const int width = bounds.right - bounds.left;
    if (width == 1) {
        for (int y = bounds.top; y < bounds.bottom; ++y)
            put32(source.pixel(bounds.left, y));
        return;
    }
    m_planes.resize(size_t(width) * kComponents);
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        source.readPlanes(y, bounds.left, width, m_planes.data());
        putPackedRow(rowBytes);
    }
}

// The count comes first: the row is packed behind the room for it, then the count is set.
void PictWriter::putPackedRow(int rowBytes)
{
    const size_t countBytes = rowBytes > 250 ? 2 : 1;
    const size_t packed = PackBits::pack(m_planes, m_at + countBytes);
    if (countBytes == 2)
        put16(int(packed));
    else
        *m_at++ = uint8_t(packed);
    m_at += packed;
}

} // namespace qd
