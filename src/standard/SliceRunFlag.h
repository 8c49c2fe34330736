#pragma once
// Process-wide keep-running flag of a slicing run. Only the slicing engine
// writes it (ModelSlicer derives from this struct, so ModelSlicer::sliceFlag
// names the same atomic); the polygon helpers read it from their long loops and
// return early once it is clear. It starts clear: outside a slicing run those
// loops do no work.
#include <atomic>

struct SliceRunFlag
{
    static std::atomic<bool> sliceFlag;
};
