#pragma once

#include "PictError.h"
#include "Region.h"

#include "Carbon/QuickDraw.h"

#include <cstdint>

namespace qd
{

// One pixel opcode of a picture as the reader hands it over. Rows follow from bounds.top to
// bounds.bottom, each bounds' width of 0xAARRGGBB values.
struct PictBits {
    Rect bounds;
    Rect srcRect;
    Rect dstRect; // picture coordinates
    int16_t mode;
    const Region* mask; // picture coordinates, or null; valid until endBits
};

// What a picture draws, in picture coordinates, as the reader meets it. A canvas may fail
// (a budget it keeps); the reader stops at the next opcode with that error.
class PictCanvas
{
public:
    virtual ~PictCanvas() = default;
    virtual void setClip(const Region* clip) = 0; // null: no clip; valid until the next call
    virtual void fillRect(const Rect& rect, const RGBColor& color) = 0;
    virtual void beginBits(const PictBits& bits) = 0;
    virtual bool wantsRow(int y) const = 0;
    virtual void bitsRow(int y, const uint32_t* argb) = 0;
    virtual void endBits() = 0;
    virtual PictError status() const { return PictError::None; }
};

} // namespace qd
