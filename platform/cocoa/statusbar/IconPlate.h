#pragma once

#include <QColor>

class QPainter;

// The shapes behind and beside the text of a status icon, each drawn at the size of its square
// on whole pixels: a rounded plate; the alert plate, a fill framed by a dark ring, so that it
// stands out from light panels as much as a dark plate does and from dark ones by its fill;
// and the exclamation mark that the alert plate carries where a label beside the icon carries
// the figure.
class IconPlate {
public:
    // The margin that text keeps from the edge of a square, which the alert ring fills.
    static int insetAt(int side);

    static void paint(QPainter& painter, int side, const QColor& color);
    static void paintAlert(QPainter& painter, int side, const QColor& fill);
    static void paintExclamation(QPainter& painter, int side, const QColor& color);
};
