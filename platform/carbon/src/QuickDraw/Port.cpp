/*
 * Builds ports of 16- or 32-bit direct pixels, either over a block they allocate and later free,
 * or over pixels the caller keeps. The constructor fills the PixMap and links the device back to
 * its port. Each port draws a serial from a process-wide counter, which PortRegistry::isLive
 * compares so that a new port at a disposed port's address is not taken for the old one. Recording
 * state is a picture plus its writer, cleared together with the registry's entry.
 */
#include "Port.h"

#include "PortRegistry.h"
#include "RectOps.h"

#include "Carbon/CarbonLargeBlocks.h"
#include "Carbon/MacMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qd
{

namespace
{

std::atomic<uint64_t> g_nextSerial{1};

// Fixed is 16.16, so 72 goes in the high half.
constexpr Fixed k72dpi = 72 << 16;

} // namespace

OSErr Port::checkBounds(const Rect& bounds)
{
    return isEmptyRect(bounds) ? paramErr : noErr;
}

OSErr Port::create(int depth, const Rect& bounds, std::unique_ptr<Port>& out)
{
    out.reset();
    if (!isDepthSupported(depth))
        return cDepthErr;
    if (checkBounds(bounds) != noErr)
        return paramErr;
    const long width = bounds.right - bounds.left;
    const long height = bounds.bottom - bounds.top;
    // 16-bit rows are rounded up to a multiple of 4 bytes: width 3 gives 6 + 3 = 9, masked down to
    // 8.
    const long rowBytes = depth == 32 ? width * 4 : (width * 2 + 3) & ~3L;
    if (rowBytes * height > kMaxGWorldBytes)
        return memFullErr;
    auto* pixels = static_cast<uint8_t*>(CarbonNewLargeBlock(rowBytes * height, true));
    if (!pixels)
        return memFullErr;
    // Passing the block's size marks the pixels as owned, so the destructor frees them with that
    // size.
    out.reset(new Port(depth, bounds, pixels, rowBytes, rowBytes * height));
    return noErr;
}

OSErr Port::createOver(int depth, const Rect& bounds, Ptr pixels, long rowBytes,
                       std::unique_ptr<Port>& out)
{
    out.reset();
    if (!isDepthSupported(depth))
        return cDepthErr;
    if (!pixels || checkBounds(bounds) != noErr)
        return paramErr;
    const long width = bounds.right - bounds.left;
    // Each row must hold width pixels of 2 or 4 bytes.
    if (rowBytes < width * (depth / 8))
        return paramErr;
    out.reset(new Port(depth, bounds, reinterpret_cast<uint8_t*>(pixels), rowBytes, 0));
    return noErr;
}

Port::Port(int depth, const Rect& bounds, uint8_t* pixels, long rowBytes, long ownedBytes)
    : m_serial(g_nextSerial.fetch_add(1)), m_rowBytes(rowBytes),
      m_ownedPixels(ownedBytes > 0 ? pixels : nullptr), m_ownedBytes(ownedBytes)
{
    m_pixMap.baseAddr = reinterpret_cast<Ptr>(pixels);
    // The field holds 14 bits; longer rows are known through GetPixRowBytes only.
    m_pixMap.rowBytes = short(kPixMapRowBytesFlag | (rowBytes <= kRowBytesMask ? rowBytes : 0));
    m_pixMap.bounds = bounds;
    m_pixMap.hRes = k72dpi;
    m_pixMap.vRes = k72dpi;
    m_pixMap.pixelType = RGBDirect;
    m_pixMap.pixelSize = short(depth);
    m_pixMap.cmpCount = 3;
    m_pixMap.cmpSize = depth == 32 ? 8 : 5;
    m_pixMap.pixelFormat = depth == 32 ? k32ARGBPixelFormat : k16BE555PixelFormat;
    m_device.port = this;
}

Port::~Port()
{
    CarbonDisposeLargeBlock(m_ownedPixels, m_ownedBytes);
}

Surface Port::surface() const
{
    // The surface uses m_rowBytes rather than the PixMap field, which is limited to 14 bits.
    return Surface(reinterpret_cast<uint8_t*>(m_pixMap.baseAddr), m_rowBytes, m_pixMap.bounds,
                   m_pixMap.pixelSize);
}

void Port::startRecording(PicHandle picture, std::unique_ptr<PictWriter> writer)
{
    m_picture = picture;
    m_writer = std::move(writer);
}

OSErr Port::finishRecording()
{
    if (!m_writer)
        return noErr;
    // Read before abandonRecording destroys the writer.
    const OSErr status = m_writer->status();
    abandonRecording();
    return status;
}

void Port::abandonRecording()
{
    // m_picture is cleared afterwards, so a later PortRegistry::remove finds no recording to
    // erase.
    PortRegistry::instance().setRecording(m_picture, nullptr);
    m_writer.reset();
    m_picture = nullptr;
}

} // namespace qd
