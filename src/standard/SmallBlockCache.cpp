/*
 * Returns a cache's kept blocks to malloc, leaving its lists empty.
 */
#include "SmallBlockCache.h"

#include <cstdlib>

void SmallBlockCache::release()
{
    for (Block *&head : heads) {
        while (head) {
            // Read first, because the link lives inside the block being freed.
            Block *next = head->next;
            std::free(head);
            head = next;
        }
    }
    bytes = 0;
}
