#include "preview/GcodeLayer.h"

#include "model/GLVBO.h"

namespace {
using Points = std::vector<Vector3D<float>>;

template <typename Array>
void deleteArrays(std::vector<Array *> &arrays)
{
    for (Array *&a : arrays) {
        delete a;
        a = nullptr;
    }
}

void deleteBuffers(std::vector<GLVBO *> &buffers, bool release)
{
    for (GLVBO *b : buffers) {
        if (b && release)
            b->release();
        delete b;
    }
    buffers.clear();
}
} // namespace

GcodeLayer::GcodeLayer()
    : extruder0Runs(kPathTypeCount), extruder1Runs(kPathTypeCount), blockCounts(kPathTypeCount, 0),
      blockCornerCounts(kPathTypeCount, 0), lineCounts(kPathTypeCount, 0), travelVertices(new Points),
      retractVertices(new Points)
{
    for (int i = 0; i < kPathTypeCount; ++i) {
        blockVertices.push_back(new Points);
        blockNormals.push_back(new Points);
        blockIndices.push_back(new std::vector<TubeIndex>);
        lineVertices.push_back(new Points);
    }
}

GcodeLayer::~GcodeLayer() { freeAll(false); }

GcodePath &GcodeLayer::addPath(MoveType move, PathType type, float width, float height, int extruder)
{
    GcodePath path;
    path.moveType = move;
    path.pathType = type;
    path.width = width;
    path.height = height;
    path.extruder = extruder;
    path.firstPoint = static_cast<std::uint32_t>(points.size());
    paths.push_back(path);
    return paths.back();
}

void GcodeLayer::addPoint(const NozzleInfo &point)
{
    points.push_back(point);
    ++paths.back().pointCount;
}

void GcodeLayer::freePaths()
{
    GcodePathArray().swap(paths);
    NozzleInfoArray().swap(points);
}

std::size_t GcodeLayer::emptyBytes()
{
    // What the allocator adds to each block it hands out, about.
    constexpr std::size_t kBlockOverhead = 16;
    auto block = [](std::size_t bytes) { return bytes + kBlockOverhead; };
    constexpr std::size_t kArrays = 4 * kPathTypeCount + 2; // vertex, normal, index, line; travel, retraction
    return block(sizeof(GcodeLayer)) + kArrays * block(sizeof(Points)) +
           4 * block(kPathTypeCount * sizeof(Points *)) +                     // the arrays' lists
           2 * block(kPathTypeCount * sizeof(std::vector<VBOOffsetIndice>)) + // runs per extruder
           3 * block(kPathTypeCount * sizeof(int));                           // counts
}

void GcodeLayer::freeAll(bool releaseBuffers)
{
    freePaths();
    deleteArrays(blockVertices);
    deleteArrays(blockNormals);
    deleteArrays(blockIndices);
    deleteArrays(lineVertices);
    delete travelVertices;
    travelVertices = nullptr;
    delete retractVertices;
    retractVertices = nullptr;
    blockOrder.clear();
    for (auto &runs : extruder0Runs)
        runs.clear();
    for (auto &runs : extruder1Runs)
        runs.clear();
    deleteBuffers(blockVBOs, releaseBuffers);
    deleteBuffers(lineVBOs, releaseBuffers);
}
