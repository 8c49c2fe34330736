/*
 * Fills a layer by appending: addPath opens a path at the current end of the shared point array
 * and addPoint extends the last path, so one path's points must all be added before the next path
 * begins.
 */
#include "preview/GcodeLayer.h"

#include "model/GLVBO.h"

namespace {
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

GcodeLayer::~GcodeLayer() { freeAll(false); }

GcodePath &GcodeLayer::addPath(MoveType move, PathType type, float width, float height, int extruder)
{
    GcodePath path;
    path.moveType = move;
    path.pathType = type;
    path.width = width;
    path.height = height;
    path.extruder = extruder;
    // After paths of 3 and 2 points, the next one starts at 5.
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
    // Swapping with an empty temporary gives the memory back; clear() could keep the capacity.
    GcodePathArray().swap(paths);
    NozzleInfoArray().swap(points);
}

std::size_t GcodeLayer::emptyBytes() { return sizeof(GcodeLayer) + kHeapBlockOverhead; }

void GcodeLayer::freeAll(bool releaseBuffers)
{
    freePaths();
    ownArrays.reset();
    std::vector<VBOIndice>().swap(blockOrder);
    for (auto &runs : extruder0Runs)
        std::vector<VBOOffsetIndice>().swap(runs);
    for (auto &runs : extruder1Runs)
        std::vector<VBOOffsetIndice>().swap(runs);
    // The lists end up empty, so the destructor's freeAll after an earlier one deletes nothing
    // twice.
    deleteBuffers(blockVBOs, releaseBuffers);
    deleteBuffers(lineVBOs, releaseBuffers);
}
