#include "SmallBlockScope.h"
#include "SmallBlockCache.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LUMACAST_SMALL_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define LUMACAST_SMALL_BLOCKS 0
#endif
#endif
#ifndef LUMACAST_SMALL_BLOCKS
#define LUMACAST_SMALL_BLOCKS 1
#endif

namespace {
thread_local SmallBlockCache threadBlocks;
} // namespace

SmallBlockScope::SmallBlockScope() { ++threadBlocks.depth; }

SmallBlockScope::~SmallBlockScope()
{
    if (--threadBlocks.depth == 0)
        threadBlocks.release();
}

bool SmallBlockScope::cacheInUse() { return LUMACAST_SMALL_BLOCKS != 0; }

std::size_t SmallBlockScope::keptBytes() { return threadBlocks.bytes; }

#if LUMACAST_SMALL_BLOCKS
// The program's new and delete (they replace the standard library's for every
// library it loads). Outside any scope they are malloc and free.
namespace {

void *allocate(std::size_t size)
{
    std::size_t bytes = size ? size : 1;
    if (const std::size_t c = SmallBlockCache::classOf(bytes)) {
        if (threadBlocks.depth > 0) {
            if (void *p = threadBlocks.take(c))
                return p;
        }
        // The whole class, so that the block can serve any request of it later
        // (with glibc the same block as malloc(size) would give).
        bytes = SmallBlockCache::capacityOf(c);
    }
    for (;;) {
        if (void *p = std::malloc(bytes))
            return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

// size: what the block was asked for with, 0 when unknown.
void deallocate(void *p, std::size_t size) noexcept
{
    if (!p)
        return;
    if (threadBlocks.depth > 0) {
        const std::size_t c =
            size ? SmallBlockCache::classOf(size) : SmallBlockCache::classOfBlock(malloc_usable_size(p));
        if (c && threadBlocks.keep(p, c))
            return;
    }
    std::free(p);
}

} // namespace

void *operator new(std::size_t size) { return allocate(size); }
void *operator new[](std::size_t size) { return allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void *p) noexcept { deallocate(p, 0); }
void operator delete[](void *p) noexcept { deallocate(p, 0); }
void operator delete(void *p, std::size_t size) noexcept { deallocate(p, size); }
void operator delete[](void *p, std::size_t size) noexcept { deallocate(p, size); }
void operator delete(void *p, const std::nothrow_t &) noexcept { deallocate(p, 0); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { deallocate(p, 0); }
#endif
