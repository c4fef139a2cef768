/*
 * Formats each runtime diagnostic as one prefixed line on standard error.
 */
#include "Diagnostics.h"

#include <cstdio>

namespace objc
{

void reportError(const char* function, const char* problem) noexcept
{
    std::fprintf(stderr, "objc: %s: %s\n", function, problem);
}

} // namespace objc
