/*
 * Receives a picture's drawing from the reader through PictCanvas and writes it onto a Surface,
 * mapping picture coordinates from the frame onto dstRect. Filled rectangles go straight to the
 * surface, or pixel by pixel through the picture's clip region; pixel opcodes go through a
 * PixelScaler that exists only between beginBits and endBits. Every write is charged against one
 * pixel budget, and once it is exceeded status reports TooLarge, which the reader turns into its
 * own error after the current opcode.
 */
#include "PictPlayer.h"

#include "ClassicColor.h"
#include "RectOps.h"

#include <algorithm>

namespace qd
{

// m_clip, dstRect cut to the surface bounds, stays fixed for the player's life; the picture's clip
// region arrives separately through setClip.
PictPlayer::PictPlayer(Surface& target, const Rect& frame, const Rect& dstRect)
    : m_target(target), m_frame(frame), m_dst(dstRect),
      m_clip(intersectRects(dstRect, target.bounds()))
{
}

Rect PictPlayer::mapRect(const Rect& r) const
{
    const int frameWidth = m_frame.right - m_frame.left;
    const int frameHeight = m_frame.bottom - m_frame.top;
    const int dstWidth = m_dst.right - m_dst.left;
    const int dstHeight = m_dst.bottom - m_dst.top;
    auto h = [&](int x) {
        return PixelScaler::mapCoordinate(x, m_frame.left, frameWidth, m_dst.left, dstWidth);
    };
    auto v = [&](int y) {
        return PixelScaler::mapCoordinate(y, m_frame.top, frameHeight, m_dst.top, dstHeight);
    };
    // Mapped coordinates stay within a few times the 16-bit range; clamp them into it.
    auto clamp = [](int value) { return short(std::clamp(value, -32768, 32767)); };
    // Rect fields go top, left, bottom, right; vertical values use the frame and dstRect heights,
    // horizontal ones their widths.
    return {clamp(v(r.top)), clamp(h(r.left)), clamp(v(r.bottom)), clamp(h(r.right))};
}

bool PictPlayer::charge(uint64_t pixels)
{
    m_written += pixels;
    // Only the first error is kept; pixels keep being counted, and the false return tells callers
    // to skip drawing.
    if (m_written > kMaxPixelWrites && m_status == PictError::None)
        m_status = PictError::TooLarge;
    return m_status == PictError::None;
}

void PictPlayer::fillRect(const Rect& rect, const RGBColor& color)
{
    const Rect area = intersectRects(mapRect(rect), m_clip);
    if (area.bottom <= area.top || area.right <= area.left)
        return;
    // Charged before filling, so the fill that would cross the budget is not drawn at all.
    if (!charge(uint64_t(area.bottom - area.top) * uint64_t(area.right - area.left)))
        return;
    const uint32_t pixel = opaquePixel(color);
    if (!m_clipRegion) {
        m_target.fill(area, pixel);
        return;
    }
    const int frameWidth = m_frame.right - m_frame.left;
    const int frameHeight = m_frame.bottom - m_frame.top;
    // With a clip region each destination pixel is mapped back to picture coordinates, the
    // region's own, and set only when the region contains it.
    for (int y = area.top; y < area.bottom; ++y) {
        const int py = PixelScaler::mapCoordinate(y, m_dst.top, m_dst.bottom - m_dst.top,
                                                  m_frame.top, frameHeight);
        for (int x = area.left; x < area.right; ++x) {
            const int px = PixelScaler::mapCoordinate(x, m_dst.left, m_dst.right - m_dst.left,
                                                      m_frame.left, frameWidth);
            if (m_clipRegion->contains(px, py))
                m_target.setPixel(x, y, pixel);
        }
    }
}

void PictPlayer::beginBits(const PictBits& bits)
{
    // The scaler clips to m_clip; the image's mask and the picture's clip region are both added in
    // picture coordinates with the frame-to-dstRect mapping.
    m_scaler.emplace(m_target, bits.srcRect, bits.bounds, mapRect(bits.dstRect), m_clip);
    if (bits.mask)
        m_scaler->addMask(*bits.mask, m_frame, m_dst);
    if (m_clipRegion)
        m_scaler->addMask(*m_clipRegion, m_frame, m_dst);
}

bool PictPlayer::wantsRow(int y) const
{
    // Rows are refused after a budget failure and outside a beginBits/endBits pair.
    return m_status == PictError::None && m_scaler && m_scaler->wantsRow(y);
}

void PictPlayer::bitsRow(int y, const uint32_t* argb)
{
    if (!wantsRow(y))
        return;
    const uint64_t before = m_scaler->pixelsWritten();
    m_scaler->writeRow(y, argb);
    // Charged after the write, so the row that crosses the budget is drawn and later rows are
    // refused.
    charge(m_scaler->pixelsWritten() - before);
}

void PictPlayer::endBits()
{
    // Dropping the scaler also drops its use of the mask, which PictBits only keeps valid until
    // endBits.
    m_scaler.reset();
}

} // namespace qd
