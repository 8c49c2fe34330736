#pragma once
// Memory the render arrays are built straight into when the GL buffers can be
// made over our own memory: a few large blocks instead of thousands of small
// arrays, aligned so that the system may back them with 2 MB pages. A fresh
// 4 KB page costs a fault on first touch, and the arrays of a large print
// run to gigabytes, so large pages make the build several times faster.
// Each layer gets one region; the regions live until the store is deleted.
#include "preview/GcodePath.h"
#include "preview/LargePageBlocks.h"
#include "standard/Vector3D.h"

#include <cstddef>
#include <vector>

class RenderStore
{
public:
    // Where one layer's arrays are; null where an array is empty.
    struct LayerArrays
    {
        Vector3D<float> *blockVertices[kPathTypeCount] = {};
        Vector3D<float> *blockNormals[kPathTypeCount] = {};
        TubeIndex *blockIndices[kPathTypeCount] = {};
        Vector3D<float> *lineVertices[kPathTypeCount] = {};
        Vector3D<float> *travelVertices = nullptr;
        Vector3D<float> *retractVertices = nullptr;
    };

    explicit RenderStore(std::size_t layerCount) : layers(layerCount) {}
    RenderStore(const RenderStore &) = delete;
    RenderStore &operator=(const RenderStore &) = delete;

    // Room for `count` vertices, 64-byte aligned; any thread. Throws
    // std::bad_alloc when the system gives no memory.
    Vector3D<float> *allocate(std::size_t count);
    // Room for `count` tube indices, the same way.
    TubeIndex *allocateIndices(std::size_t count);
    // Blocks made ready ahead, used before fresh ones; releaseReadyMemory
    // gives back those the build left untouched.
    void useReadyMemory(ReadyBlocks &&ready) { blocks.addReady(std::move(ready)); }
    void releaseReadyMemory() { blocks.releaseReady(); }
    // The blocks the arrays lie in, in address order.
    std::vector<LargePageBlocks::Span> spans() const { return blocks.spans(); }

    std::vector<LayerArrays> layers;

private:
    LargePageBlocks blocks;
};
