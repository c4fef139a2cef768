#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a menu that the item opens itself stands on a display that lets a program place its
// windows: inside the screen's available area, so never over a panel (panels lie outside it),
// opening right of and below the pointer, or left of and above it where there is no room.
// A pointer in a panel puts the menu against that panel's edge of the area.
class MenuPlacement {
public:
    // A screen as Qt gives it: its geometry in device-independent pixels and its scale.
    struct Screen {
        QRect geometry;
        qreal scale = 1;
    };

    // A point that a host gives in the display's own pixels (X11's, as panels read the pointer)
    // in the device-independent pixels Qt places windows in: the screen under it keeps its top
    // left corner and is `scale` times smaller. A point on no screen stays as it is.
    static QPoint fromDisplayPixels(QPoint point, const QList<Screen>& screens);

    // The menu's top left corner; a menu larger than the area starts at its top left.
    static QPoint topLeft(QPoint pointer, QSize menu, const QRect& available);
};
