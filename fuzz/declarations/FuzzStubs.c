/* Stand-ins for a plug-in's functions. Plain C, so that calling them through the record's
 * untyped slots with another signature is what a plug-in boundary does, not a finding. */
#include <stdint.h>

int32_t fuzzAnyMethod(void* object)
{
    (void)object;
    return 0;
}

void fuzzAnyHook(void* object)
{
    (void)object;
}
