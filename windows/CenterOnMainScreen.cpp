/*
 * Centres a window on screen 0, setting its top from the heights and its left from the widths.
 */
#include "CenterOnMainScreen.h"

#include "ScreenInfo.h"
#include "Window.h"

namespace brenvik {

void CenterOnMainScreen(fw::Window& window)
{
    const fw::ScreenInfo screen = fw::Screen(0);
    window.setTop(fw::centeredOrigin(screen.Height(), window.Height()));
    window.setLeft(fw::centeredOrigin(screen.Width(), window.Width()));
}

} // namespace brenvik
