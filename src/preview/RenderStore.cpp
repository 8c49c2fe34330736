/*
 * Hands out typed arrays cut from the store's large blocks.
 */
#include "preview/RenderStore.h"

#include <limits>
#include <new>

Vector3D<float> *RenderStore::allocate(std::size_t count)
{
    // Dividing the limit keeps the byte count from wrapping round to a small size that the caller
    // would overrun.
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(Vector3D<float>))
        throw std::bad_alloc();
    return static_cast<Vector3D<float> *>(blocks.take(count * sizeof(Vector3D<float>)));
}

TubeIndex *RenderStore::allocateIndices(std::size_t count)
{
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(TubeIndex))
        throw std::bad_alloc();
    return static_cast<TubeIndex *>(blocks.take(count * sizeof(TubeIndex)));
}
