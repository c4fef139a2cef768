#pragma once

#include <Carbon/QuickDraw.h>

// NewGWorld in temporary memory first (useTempMem added to the flags), and with the caller's
// own flags when that fails.
QDErr MyNewGWorld(GWorldPtr* offscreenGWorld, short pixelDepth, const Rect* boundsRect,
                  CTabHandle cTable, GDHandle aGDevice, GWorldFlags flags);
