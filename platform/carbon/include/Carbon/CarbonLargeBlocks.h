/*
 * Large blocks on huge pages. Ours, not a published interface.
 *
 * A photograph's pixels, or the picture that records them, run to tens of megabytes. Filled a
 * 4 KB page at a time, such a block costs more in page faults than in the work that fills it
 * (on a virtual machine most of a decode's time). A large block is therefore a mapping of its
 * own, advised to be backed by huge pages: each whole 2 MB stretch then costs one fault. The
 * advice is never given to memory that malloc manages: there it would split the heap and leave
 * a huge-page stretch that small blocks reuse, and an idle program would stay larger after one
 * large picture.
 */
#ifndef BRENVIK_CARBON_CARBONLARGEBLOCKS_H
#define BRENVIK_CARBON_CARBONLARGEBLOCKS_H

#include "MacTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kCarbonLargeBlockBytes = 4 * 1024 * 1024 };

/* A block of byteCount bytes (a zero-length one has an address of its own), 16-byte aligned, or
   NULL when memory runs out or byteCount is negative. From kCarbonLargeBlockBytes on it is a
   mapping of its own that starts on a 2 MB boundary, zero-filled and advised for huge pages
   (nothing happens where the kernel has none); its memory goes back to the system with it. A
   smaller block comes from malloc, zero-filled only when `clear` is true. While a memory checker
   watches (CarbonMemoryIsChecked) every block comes from malloc, unadvised, so the checker sees
   it. Any thread. */
void *CarbonNewLargeBlock(Size byteCount, Boolean clear);

/* The block resized to newCount bytes, with the first bytes of `block` (which holds oldCount
   bytes: the count it was made or last resized with); bytes past oldCount are not cleared. It may
   move. NULL, with `block` as it was, when memory runs out or newCount is negative. A NULL
   `block` (oldCount 0) makes a new one. */
void *CarbonResizeLargeBlock(void *block, Size oldCount, Size newCount);

/* Gives back a block of byteCount bytes (the count it was made or last resized with). NULL does
   nothing. */
void CarbonDisposeLargeBlock(void *block, Size byteCount);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CARBON_CARBONLARGEBLOCKS_H */
