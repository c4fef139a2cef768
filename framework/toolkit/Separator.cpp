/*
 * Paints an etched line: a one-pixel Mid-coloured line with a Light-coloured line beside it,
 * through the middle of the control.
 */
#include "Separator.h"

#include "PaintWidget.h"

#include <QPainter>

namespace fw {

Separator::Separator(const ClassInfo& cls) : RectControl(cls) {}

QWidget* Separator::createWidget(QWidget* parent)
{
    auto* w = new PaintWidget(parent, [](QPainter& p, const QRect& area) {
        const QPalette palette;
        // A square area counts as wider than high, so it gets a horizontal line.
        if (area.width() >= area.height()) {
            const int y = area.height() / 2;
            // With a height of 10, y is 5: the Mid row is row 4 and the Light row is row 5.
            p.fillRect(QRect(0, y - 1, area.width(), 1), palette.color(QPalette::Mid));
            p.fillRect(QRect(0, y, area.width(), 1), palette.color(QPalette::Light));
        } else {
            const int x = area.width() / 2;
            p.fillRect(QRect(x - 1, 0, 1, area.height()), palette.color(QPalette::Mid));
            p.fillRect(QRect(x, 0, 1, area.height()), palette.color(QPalette::Light));
        }
    });
    // Clicks pass through to whatever lies beneath the line.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

} // namespace fw
