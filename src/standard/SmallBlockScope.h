#pragma once
// While a SmallBlockScope is open on a thread, the small blocks it frees with
// delete are kept in a SmallBlockCache of its own and handed back by its next
// new of the same size; when the thread's outermost scope closes, they are
// freed. Slicing work opens one on each of its threads, so the cache never
// outlives the run. Scopes nest; each belongs to the thread that opened it.
//
// Builds with a sanitizer keep their own new and delete (the cache is off).
#include <cstddef>

class SmallBlockScope
{
public:
    SmallBlockScope();
    ~SmallBlockScope();
    SmallBlockScope(const SmallBlockScope &) = delete;
    SmallBlockScope &operator=(const SmallBlockScope &) = delete;

    // Whether this build's new and delete use the cache.
    static bool cacheInUse();
    // Bytes the calling thread's cache holds now.
    static std::size_t keptBytes();
};
