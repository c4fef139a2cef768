// Run under valgrind by BlockCacheTest: gives a block back, then writes to it. Valgrind reports
// the write (and fails the run) only when the block went back to free.
#include "BlockCache.h"

int main()
{
    auto* block = static_cast<volatile char*>(fw::BlockCache::allocate(48));
    fw::BlockCache::release(const_cast<char*>(block), 48);
    block[20] = 1;
    return 0;
}
