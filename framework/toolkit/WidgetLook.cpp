/*
 * Converts framework text-alignment codes and colours into Qt values, and sets a colour role on a
 * widget's palette for its active, inactive and disabled states.
 */
#include "WidgetLook.h"

#include <QWidget>

namespace fw {

Qt::Alignment horizontalAlignment(int32_t textAlign)
{
    switch (textAlign) {
    case 1: return Qt::AlignHCenter;
    case 2: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

QColor toQColor(Color color)
{
    return QColor(color.red, color.green, color.blue);
}

void setForeground(QWidget& widget, QPalette::ColorRole role, Color color)
{
    QPalette palette = widget.palette();
    const QColor c = toQColor(color);
    palette.setColor(QPalette::Active, role, c);
    palette.setColor(QPalette::Inactive, role, c);
    QColor dimmed = c;
    // The disabled state keeps the same RGB at alpha 110 of 255, so the role draws fainter there
    // than when the widget is enabled.
    dimmed.setAlpha(110);
    palette.setColor(QPalette::Disabled, role, dimmed);
    widget.setPalette(palette);
}

} // namespace fw
