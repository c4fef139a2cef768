/*
 * Large blocks on huge pages. Ours, not a published interface.
 *
 * A photograph's pixels, or the picture that records them, run to tens of megabytes. Filled a
 * 4 KB page at a time, such a block costs more in page faults than in the work that fills it
 * (on a virtual machine most of a decode's time). Advised, the kernel backs each whole 2 MB
 * stretch of the block with one huge page where it can.
 */
#ifndef BRENVIK_CARBON_CARBONLARGEBLOCKS_H
#define BRENVIK_CARBON_CARBONLARGEBLOCKS_H

#include "MacTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Advice only, given before the block's bytes are first touched: for a block of at least
   kCarbonLargeBlockBytes, the whole 2 MB stretches inside it are to be backed by huge pages.
   Nothing outside the block is affected, the block's bytes do not change, and nothing happens
   for a smaller block, a null one, or where the kernel has no transparent huge pages. */
enum { kCarbonLargeBlockBytes = 4 * 1024 * 1024 };
void CarbonAdviseLargeBlock(void* block, Size byteCount);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CARBON_CARBONLARGEBLOCKS_H */
