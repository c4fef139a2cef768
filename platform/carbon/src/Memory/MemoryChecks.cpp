// The C entry point of CarbonMemoryChecks.h.
#include "Carbon/CarbonMemoryChecks.h"

#include <valgrind/memcheck.h>

namespace
{

// Memcheck answers its own client requests (-1 for this one). A profiling tool of valgrind's
// (callgrind, cachegrind) leaves them unanswered: it checks nothing, and must see the program as
// it runs without valgrind, caches serving, or the benchmarks' instruction counts would measure
// another program.
bool underMemcheck()
{
    if (!RUNNING_ON_VALGRIND)
        return false;
    int probe = 0;
    return long(VALGRIND_MAKE_MEM_DEFINED(&probe, sizeof probe)) == -1;
}

} // namespace

extern "C" Boolean CarbonMemoryIsChecked(void)
{
    static const bool checked = CARBON_SANITIZED_BUILD || underMemcheck();
    return checked;
}
