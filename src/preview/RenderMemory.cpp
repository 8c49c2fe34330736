/*
 * Answers how many bytes the render arrays may take: a limit held in an atomic if one is set, else
 * the figure read afresh from /proc/meminfo at each call.
 */
#include "preview/RenderMemory.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {
std::atomic<std::size_t> memoryLimit{0};

// MemAvailable of /proc/meminfo in bytes; 0 when not found.
std::size_t systemAvailable()
{
    std::FILE *f = std::fopen("/proc/meminfo", "r");
    if (!f)
        return 0;
    char line[256];
    std::size_t bytes = 0;
    while (std::fgets(line, sizeof(line), f)) {
        unsigned long long kb = 0;
        // Only the line with this label yields a number, so other lines are passed over.
        if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
            bytes = static_cast<std::size_t>(kb) * 1024u;
            break;
        }
    }
    std::fclose(f);
    return bytes;
}
} // namespace

std::size_t renderMemoryAvailable()
{
    const std::size_t limit = memoryLimit.load();
    return limit != 0 ? limit : systemAvailable();
}

void setRenderMemoryLimit(std::size_t bytes) { memoryLimit.store(bytes); }
