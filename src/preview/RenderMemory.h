#pragma once
// How much memory the preview may take for its render arrays: what the system
// reports available, or a limit a test sets.
#include <cstddef>

// Bytes the system reports available now (MemAvailable), or the limit set by
// setRenderMemoryLimit. 0 when nothing can be learnt (no check is then made).
std::size_t renderMemoryAvailable();

// A fixed figure in place of the system's; 0 goes back to the system's.
void setRenderMemoryLimit(std::size_t bytes);
