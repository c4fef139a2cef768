#pragma once

#include "Color.h"
#include "Ref.h"

#include <cstdint>
#include <functional>

namespace fw {
class StaticText;
class Window;
} // namespace fw

namespace brenvik {

// The link texts of the warning windows: a bold text that changes colour as the pointer enters,
// leaves and presses it, and whose release, wherever it happens, shows the link's target window
// and closes the link's own window. The colour after leaving is not the record's colour.
class LinkText {
public:
    static constexpr fw::Color kEnterColor = fw::RGB(200, 20, 20);
    static constexpr fw::Color kExitColor = fw::RGB(8, 27, 243);
    static constexpr fw::Color kDownColor = fw::RGB(200, 200, 200);

    using Target = std::function<fw::Ref<fw::Window>()>;

    static void mouseEnter(fw::StaticText& link);
    static void mouseExit(fw::StaticText& link);
    // Claims the press (true), so that its release comes back to the same link.
    static bool mouseDown(fw::StaticText& link);
    // No test of where the button went up: the target (from its accessor) is shown, then the
    // link's window closes.
    static void mouseUp(fw::Window& own, const Target& target);
};

} // namespace brenvik
