#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a menu that the item opens itself stands on a display that lets a program place its
// windows: inside the screen's available area, so never over a panel (panels lie outside it),
// opening right of and below the pointer, or left of and above it where there is no room.
// A pointer in a panel puts the menu against that panel's edge of the area.
class MenuPlacement {
public:
    // The menu's top left corner; a menu larger than the area starts at its top left.
    static QPoint topLeft(QPoint pointer, QSize menu, const QRect& available);
};
