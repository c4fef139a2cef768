#pragma once

#include "PixelImage.h"
#include "QuickDrawSupport.h"

#include <Carbon/QuickDraw.h>

namespace qtime {

// The pixels of a QuickDraw pixel map (of a GWorld or any port), as 32-bit ARGB: in place for
// 32 bits, converted for 16 bits. The view covers `area` (the whole bounds when null), which
// must lie within the bounds.
class PixMapPixels {
public:
    OSErr open(PixMapHandle pixMap, const Rect* area);
    const PixelView& view() const { return m_view; }

private:
    PixelImage m_converted;
    PixelView m_view;
};

} // namespace qtime
