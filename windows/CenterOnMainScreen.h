#pragma once

namespace fw {
class Window;
}

namespace brenvik {

// Puts the window in the middle of the main screen (Screen(0)): top = screen height / 2 -
// window height / 2, then left = screen width / 2 - window width / 2, each worked out as a
// Double and truncated toward zero. A window larger than the screen gets a negative place.
void CenterOnMainScreen(fw::Window& window);

} // namespace brenvik
