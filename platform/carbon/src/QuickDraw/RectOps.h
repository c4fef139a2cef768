/*
 * Rectangle helpers; intersecting disjoint rectangles yields an inverted rectangle, which
 * isEmptyRect reports as empty.
 */
#pragma once

#include "MacTypes.h"

#include <algorithm>

namespace qd
{

inline bool isEmptyRect(const Rect& r)
{
    return r.bottom <= r.top || r.right <= r.left;
}

inline Rect intersectRects(const Rect& a, const Rect& b)
{
    return {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
            std::min(a.right, b.right)};
}

} // namespace qd
