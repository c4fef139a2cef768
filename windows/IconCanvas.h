#pragma once

namespace fw {
class Canvas;
}

namespace brenvik {

// The application's icon on a canvas (the warning windows and the about window): the
// application bundle's icon, its 128 x 128 thumbnail as the canvas's backdrop. When the bundle
// cannot be found or has no valid icon, or the icon gives no picture, the canvas stays empty.
class IconCanvas {
public:
    static void fill(fw::Canvas& canvas);
};

} // namespace brenvik
