#pragma once

#include "Color.h"

#include <QPalette>
#include <Qt>

class QWidget;

namespace fw {

// Small helpers that several control kinds use to mirror their looks onto Qt widgets.

// TextAlign 0 left, 1 centre, 2 right (anything else: left).
Qt::Alignment horizontalAlignment(int32_t textAlign);
QColor toQColor(Color color);
// Sets a colour role for the active and inactive states; the disabled state gets it dimmed.
void setForeground(QWidget& widget, QPalette::ColorRole role, Color color);

} // namespace fw
