/*
 * Asks the kernel to map a buffer's pages ahead of writing, as a mere hint: a failed call is
 * ignored and the pages fault in on use.
 */
#include "preview/MemoryPrefault.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {
// Below this the call costs more than the faults it saves.
constexpr std::size_t kSmallest = 64 * 1024;
} // namespace

void prefaultForWriting(void *begin, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (!begin || bytes < kSmallest)
        return;
    static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Start rounds up and end down, so pages shared with neighbouring data stay out; the range may
    // then be empty.
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + bytes) / page * page;
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
#endif
}
