#include "preview/RenderStore.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace {
constexpr std::size_t kLargePage = std::size_t(2) << 20;
constexpr std::size_t kBlockBytes = std::size_t(64) << 20;
constexpr std::size_t kAlign = 64;

std::size_t roundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}
} // namespace

RenderStore::RenderStore(std::size_t layerCount) : layers(layerCount) {}

RenderStore::~RenderStore()
{
    for (const Block &b : blocks)
        munmap(b.begin, b.bytes);
}

Vector3D<float> *RenderStore::allocate(std::size_t count)
{
    const std::size_t bytes = roundUp(count * sizeof(Vector3D<float>), kAlign);
    std::lock_guard<std::mutex> guard(lock);
    if (static_cast<std::size_t>(end - next) < bytes) {
        // A new block on a large-page boundary: map one page more and give
        // back the unaligned ends.
        const std::size_t blockBytes = roundUp(std::max(bytes, kBlockBytes), kLargePage);
        const std::size_t mapped = blockBytes + kLargePage;
        void *raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        char *base = static_cast<char *>(raw);
        char *aligned = reinterpret_cast<char *>(roundUp(reinterpret_cast<std::uintptr_t>(base), kLargePage));
        if (aligned > base)
            munmap(base, static_cast<std::size_t>(aligned - base));
        const std::size_t tail = mapped - static_cast<std::size_t>(aligned - base) - blockBytes;
        if (tail > 0)
            munmap(aligned + blockBytes, tail);
#ifdef MADV_HUGEPAGE
        madvise(aligned, blockBytes, MADV_HUGEPAGE);
#endif
        blocks.push_back({aligned, blockBytes});
        next = aligned;
        end = aligned + blockBytes;
    }
    auto *result = reinterpret_cast<Vector3D<float> *>(next);
    next += bytes;
    return result;
}
