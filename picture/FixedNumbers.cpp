/*
 * Scales a Double by 65536 into Fixed, catching NaN before the range tests that it would fail.
 */
#include "FixedNumbers.h"

#include <cmath>
#include <cstdint>

Fixed DoubleToFixed(double value)
{
    const double scaled = std::trunc(value * 65536.0);
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 2147483647.0)
        return INT32_MAX;
    if (scaled <= -2147483648.0)
        return INT32_MIN;
    return Fixed(scaled);
}
