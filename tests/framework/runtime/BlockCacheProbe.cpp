// Run under valgrind by BlockCacheTest: says whether the cache keeps blocks, then gives a block
// back and writes to it. Memcheck reports the write (and fails the run) only when the block went
// back to free.
#include "BlockCache.h"

#include <cstdio>

int main()
{
    std::printf("keeps=%d\n", fw::BlockCache::keeps() ? 1 : 0);
    auto* block = static_cast<volatile char*>(fw::BlockCache::allocate(48));
    fw::BlockCache::release(const_cast<char*>(block), 48);
    block[20] = 1;
    return 0;
}
