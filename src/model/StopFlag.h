#pragma once
// The stop of a long model job (the window closing during a load): set from
// any thread, read by the worker between blocks of items.
#include <atomic>
#include <cstddef>

namespace stopflag {

// Items between two reads of the flag: a stop is seen within milliseconds
// without a read per item.
constexpr std::size_t kCheckInterval = 8192;

inline bool IsSet(const std::atomic<bool> *stop) { return stop && stop->load(std::memory_order_relaxed); }

} // namespace stopflag
