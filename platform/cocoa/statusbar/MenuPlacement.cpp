#include "MenuPlacement.h"

#include <algorithm>

namespace {

// One axis: from the pointer on where the menu fits before `end`, else ending at the pointer;
// then moved into [begin, end).
int place(int pointer, int length, int begin, int end)
{
    const int start = pointer + length <= end ? pointer : pointer - length;
    return std::clamp(start, begin, std::max(begin, end - length));
}

} // namespace

QPoint MenuPlacement::topLeft(QPoint pointer, QSize menu, const QRect& available)
{
    const QPoint end = available.topLeft() + QPoint(available.width(), available.height());
    return {place(pointer.x(), menu.width(), available.left(), end.x()),
            place(pointer.y(), menu.height(), available.top(), end.y())};
}

QPoint MenuPlacement::fromDisplayPixels(QPoint point, const QList<Screen>& screens)
{
    for (const Screen& screen : screens) {
        const QPoint origin = screen.geometry.topLeft();
        const QRect inPixels(origin, (QSizeF(screen.geometry.size()) * screen.scale).toSize());
        if (screen.scale <= 0 || !inPixels.contains(point))
            continue;
        // Down, not to the nearest: a display's last pixel stays on its screen.
        const QPoint offset = point - origin;
        return origin + QPoint(static_cast<int>(offset.x() / screen.scale),
                               static_cast<int>(offset.y() / screen.scale));
    }
    return point;
}
