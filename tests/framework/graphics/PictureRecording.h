#pragma once

#include <Carbon/QuickDraw.h>

#include <functional>

// A picture of `frame` recorded through QuickDraw on a port of its own (of `portBounds`, or of
// the frame): whatever `draw` does with that port current. The caller kills the picture.
PicHandle recordPicture(const Rect& frame, const std::function<void(GWorldPtr port)>& draw,
                        const Rect* portBounds = nullptr);
