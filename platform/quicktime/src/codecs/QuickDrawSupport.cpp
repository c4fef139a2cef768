/*
 * Wraps caller-owned ARGB pixels in a GWorld so QuickDraw can draw from them, and disposes of that
 * GWorld with the object.
 */
#include "QuickDrawSupport.h"

namespace qtime {

BorrowedWorld::~BorrowedWorld()
{
    if (m_world)
        DisposeGWorld(m_world);
}

OSErr BorrowedWorld::open(const PixelView& pixels)
{
    const Rect bounds = {0, 0, short(pixels.height), short(pixels.width)};
    // A QuickDraw Rect holds shorts, so sides above 32767 cannot be described.
    if (pixels.empty() || pixels.width > 32767 || pixels.height > 32767)
        return paramErr;
    return NewGWorldFromPtr(&m_world, k32ARGBPixelFormat, &bounds, nullptr, nullptr, 0,
                            reinterpret_cast<Ptr>(const_cast<uint8_t*>(pixels.base)), long(pixels.rowBytes));
}

const BitMap* BorrowedWorld::bits() const
{
    // Returns the PixMap in the form CopyBits takes.
    return reinterpret_cast<const BitMap*>(*GetGWorldPixMap(m_world));
}

} // namespace qtime
