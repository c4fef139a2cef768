// The C entry point of CarbonMemoryChecks.h.
#include "Carbon/CarbonMemoryChecks.h"

#include <valgrind/valgrind.h>

extern "C" Boolean CarbonMemoryIsChecked(void)
{
    static const bool checked = CARBON_SANITIZED_BUILD || RUNNING_ON_VALGRIND;
    return checked;
}
