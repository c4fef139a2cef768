/*
 * Converts file densities to and from the Fixed dots per inch of an image description, falling
 * back to 72 dpi.
 */
#include "Resolution.h"

namespace qtime {

namespace {

constexpr double kMetresPerInch = 0.0254;

} // namespace

Fixed fixedResolution(double dotsPerInch)
{
    // Written so that NaN fails the test too.
    if (!(dotsPerInch > 0 && dotsPerInch < 32767))
        return 72 << 16;
    // Rounds to the nearest 1/65536. For example, 300 dpi gives 19660800.
    return Fixed(dotsPerInch * 65536.0 + 0.5);
}

Fixed fixedResolutionPerMetre(uint32_t perMetre)
{
    // For example, 2835 dots per metre comes to about 72.01 dpi.
    return fixedResolution(perMetre * kMetresPerInch);
}

Fixed checkedResolution(Fixed stored)
{
    return fixedResolution(stored / 65536.0);
}

uint32_t dotsPerMetre(Fixed resolution)
{
    // For example, 72 dpi (72 << 16) gives 72 / 0.0254 = 2834.6, rounded to 2835.
    return resolution > 0 ? uint32_t(resolution / 65536.0 / kMetresPerInch + 0.5) : 0;
}

} // namespace qtime
