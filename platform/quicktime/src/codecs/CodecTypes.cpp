/*
 * Picks the depth an encoder writes from the request and translucency.
 */
#include "CodecTypes.h"

namespace qtime {

int chooseDirectDepth(int requested, bool translucent)
{
    if (requested == 40)
        return 40;
    if (requested == 32)
        return 32;
    if (requested == 0)
        return translucent ? 32 : 24;
    // Any other request, 16 or 8 included, becomes 24.
    return 24;
}

} // namespace qtime
