#pragma once

#include "PictCanvas.h"
#include "PixelScaler.h"
#include "Surface.h"

#include <cstdint>
#include <optional>

namespace qd
{

// Draws a picture onto a surface: the picture frame maps onto dstRect, every drawing is clipped
// to dstRect, the surface bounds and the picture's clip region, and pixel opcodes are copied
// as srcCopy with nearest-pixel scaling. A budget of pixel writes keeps a small picture from
// asking for unbounded work (a tiny image stretched again and again).
class PictPlayer final : public PictCanvas
{
public:
    static constexpr uint64_t kMaxPixelWrites = uint64_t(1) << 28;

    PictPlayer(Surface& target, const Rect& frame, const Rect& dstRect);

    void setClip(const Region* clip) override { m_clipRegion = clip; }
    void fillRect(const Rect& rect, const RGBColor& color) override;
    void beginBits(const PictBits& bits) override;
    bool wantsRow(int y) const override;
    void bitsRow(int y, const uint32_t* argb) override;
    void endBits() override;
    PictError status() const override { return m_status; }

private:
    Rect mapRect(const Rect& rect) const;
    bool charge(uint64_t pixels);

    Surface& m_target;
    Rect m_frame;
    Rect m_dst;
    Rect m_clip;
    const Region* m_clipRegion = nullptr;
    std::optional<PixelScaler> m_scaler;
    uint64_t m_written = 0;
    PictError m_status = PictError::None;
};

} // namespace qd
