/*
 * Creates an offscreen graphics world, retrying with the caller's own flags whenever the
 * temporary-memory attempt returns any error.
 */
#include "OffscreenWorlds.h"

QDErr MyNewGWorld(GWorldPtr* offscreenGWorld, short pixelDepth, const Rect* boundsRect,
                  CTabHandle cTable, GDHandle aGDevice, GWorldFlags flags)
{
    const QDErr temporary = NewGWorld(offscreenGWorld, pixelDepth, boundsRect, cTable, aGDevice, flags | useTempMem);
    if (temporary == noErr)
        return noErr;
    return NewGWorld(offscreenGWorld, pixelDepth, boundsRect, cTable, aGDevice, flags);
}
