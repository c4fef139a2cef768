#pragma once

#include <cstdint>

namespace fw {

// A screen as the framework describes it, in pixels. Screen 0 is the primary screen; on the
// offscreen platform it has the fixed size Qt gives it.
class ScreenInfo {
public:
    int32_t Left() const { return m_left; }
    int32_t Top() const { return m_top; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }

private:
    friend ScreenInfo Screen(int32_t index);
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// Screen `index` (0 the primary); throws NilObjectException for a screen that does not exist.
ScreenInfo Screen(int32_t index);

// The origin that centres `windowExtent` in `screenExtent`: each halved as a Double, the
// difference truncated toward zero to Int32. It may be negative.
int32_t centeredOrigin(int32_t screenExtent, int32_t windowExtent);

} // namespace fw
