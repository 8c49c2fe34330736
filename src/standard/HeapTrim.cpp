#include "standard/HeapTrim.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define LUMACAST_HEAP_IS_THE_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMACAST_HEAP_IS_THE_SANITIZERS 1
#endif
#endif

void TrimHeap()
{
#ifdef LUMACAST_HEAP_IS_THE_SANITIZERS
    // AddressSanitizer's allocator holds the heap, so glibc's arenas are set
    // up only by the first trim, and two threads trimming first at once
    // crashed in that set-up. There is nothing of glibc's to give back.
    return;
#else
    malloc_trim(0);
#endif
}
