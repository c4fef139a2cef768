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
