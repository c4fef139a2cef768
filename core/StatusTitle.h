#pragma once

#include "Color.h"
#include "String.h"

#include <cstdint>

namespace brenvik {

// What one tick does with the main status item's title, and the rich-text title itself.
class StatusTitle {
public:
    static constexpr fw::Color kWarningColour{200, 10, 20};
    static constexpr int32_t kDefaultLookSize = 14;

    enum class Look {
        Plain,     // the free-space text as the plain title
        Rich,      // an RTF title in `size` and `colour`
        Unchanged, // UseDef is neither "Y" nor "N": the title stays as it was
    };

    struct Choice {
        Look look = Look::Unchanged;
        bool warn = false; // the startup-volume warning comes first (App.WarnWin)
        int32_t size = 0;
        fw::Color colour;
    };

    // The tick's choice for the startup volume's free gigabytes: "Y" (default look) and "N"
    // (custom look), letter case ignored; below the limit (strictly) warn and use the warning
    // colour.
    static Choice choose(double freeGigabytes, double limit, const fw::String& useDef, int32_t fontSize,
                         fw::Color savedColour);

    // The RTF document of the title: seven lines joined by Chr(13), the size in half-points.
    static fw::String rtf(const fw::String& font, int32_t size, int32_t red, int32_t green, int32_t blue,
                          const fw::String& text);
};

} // namespace brenvik
