#pragma once
// A fixed figure for the memory the preview may take, for as long as the
// guard lives.
#include "preview/RenderMemory.h"

#include <cstddef>

struct MemoryLimitGuard
{
    explicit MemoryLimitGuard(std::size_t bytes) { setRenderMemoryLimit(bytes); }
    ~MemoryLimitGuard() { setRenderMemoryLimit(0); }
    MemoryLimitGuard(const MemoryLimitGuard &) = delete;
    MemoryLimitGuard &operator=(const MemoryLimitGuard &) = delete;
};
