#pragma once

#include "Color.h"
#include "String.h"

#include <cstdint>

namespace fw {

// A window's property record: everything Layout applies. Placement 0 leaves the window where
// its code puts it; placement 2 centres it on the main screen at creation. Frame kind 7 is a
// titled document window.
struct WindowRecord {
    String title;
    int32_t width = 300;
    int32_t height = 300;
    int32_t placement = 0;
    int32_t frame = 7;
    bool closeBox = false;
    bool minimizeBox = true;
    bool zoomBox = false;
    bool resizable = false;
    bool visible = true;
    bool hasBackColor = false;
    Color backColor = Color::fromRgb(0xFFFFFF);
    int32_t minWidth = 64;
    int32_t minHeight = 64;
    int32_t maxWidth = 32000;
    int32_t maxHeight = 32000;
};

} // namespace fw
