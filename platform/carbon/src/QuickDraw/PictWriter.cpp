#include "PictWriter.h"

#include "PackBits.h"
#include "PixelScaler.h"
#include "RectOps.h"

#include <algorithm>

namespace qd
{

namespace
{

constexpr Fixed k72dpi = 72 << 16;

constexpr int kComponents = 4;

// A count is a word above 250 row bytes by the published coding, above 200 unpacked bytes for
// other readers: rows of 201 to 250 bytes get padded row bytes so that both read words.
int rowBytesFor(int width)
{
    const int row = width * kComponents;
    return row > 200 && row <= 250 ? 252 : row;
}

} // namespace

PictWriter::PictWriter(const Rect& frame, Fixed hRes, Fixed vRes)
{
    put16(0); // picSize, set by finished()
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
}

void PictWriter::put16(int value)
{
    m_bytes.push_back(uint8_t(uint16_t(value) >> 8));
    m_bytes.push_back(uint8_t(value));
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
    if (m_bytes.size() % 2 != 0)
        m_bytes.push_back(0);
}

void PictWriter::colorOp(int opcode, const RGBColor& color)
{
    put16(opcode);
    put16(color.red);
    put16(color.green);
    put16(color.blue);
}

void PictWriter::rectOp(int opcode, const Rect& rect)
{
    put16(opcode);
    putRect(rect);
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
    for (int left = visible.left; left < visible.right; left += kMaxStripWidth) {
        const Rect strip = {visible.top, short(left), visible.bottom,
                            short(std::min(left + kMaxStripWidth, int(visible.right)))};
        const Rect target = {v(strip.top), h(strip.left), v(strip.bottom), h(strip.right)};
        if (!isEmptyRect(target))
            directBitsStrip(source, strip, target, mode, mask);
    }
}

void PictWriter::directBitsStrip(const Surface& source, const Rect& bounds, const Rect& dstRect,
                                 int16_t mode, const Region* mask)
{
    const int width = bounds.right - bounds.left;
    const int rowBytes = rowBytesFor(width);
    alignEven();
    put16(mask ? 0x009B : 0x009A);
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
    if (mask)
        mask->appendBigEndian(m_bytes);
    putRows(source, bounds, rowBytes);
}

void PictWriter::putRows(const Surface& source, const Rect& bounds, int rowBytes)
{
    const int width = bounds.right - bounds.left;
    std::vector<uint32_t> argb(size_t(width), 0);
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        source.readRow(y, bounds.left, width, argb.data());
        if (width == 1)
            put32(argb[0]);
        else
            putPackedRow(argb, rowBytes);
    }
}

void PictWriter::putPackedRow(const std::vector<uint32_t>& argb, int rowBytes)
{
    const size_t width = argb.size();
    std::vector<uint8_t> planes(width * kComponents);
    for (size_t x = 0; x < width; ++x) {
        for (size_t p = 0; p < kComponents; ++p)
            planes[p * width + x] = uint8_t(argb[x] >> (24 - 8 * p));
    }
    std::vector<uint8_t> packed;
    PackBits::pack(planes, packed);
    if (rowBytes > 250)
        put16(int(packed.size()));
    else
        m_bytes.push_back(uint8_t(packed.size()));
    m_bytes.insert(m_bytes.end(), packed.begin(), packed.end());
}

std::vector<uint8_t> PictWriter::finished() const
{
    std::vector<uint8_t> bytes = m_bytes;
    if (bytes.size() % 2 != 0)
        bytes.push_back(0);
    bytes.push_back(0x00);
    bytes.push_back(0xFF);
    bytes[0] = uint8_t(bytes.size() >> 8);
    bytes[1] = uint8_t(bytes.size());
    return bytes;
}

} // namespace qd
