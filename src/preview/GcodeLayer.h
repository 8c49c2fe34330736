#pragma once
// One layer of a print file: its paths as read (records and one point array
// for all of them), and the render arrays and GL buffers the preview builds
// from them. The layer owns all of these.
#include "preview/GcodePath.h"
#include "preview/LargePageBlocks.h"
#include "standard/Vector3D.h"

#include <vector>

class GLVBO;

// A layer's paths and points. A reader hands layers over in large-page
// blocks (see LargePageBlocks); built element by element they are ordinary
// vectors.
using GcodePathArray = std::vector<GcodePath, LargePageAllocator<GcodePath>>;
using NozzleInfoArray = std::vector<NozzleInfo, LargePageAllocator<NozzleInfo>>;

class GcodeLayer
{
public:
    GcodeLayer();
    ~GcodeLayer();
    GcodeLayer(const GcodeLayer &) = delete;
    GcodeLayer &operator=(const GcodeLayer &) = delete;

    // Frees paths, arrays and buffers. With releaseBuffers the GL buffers are
    // released first (GUI thread, context current); without, the caller has
    // released them already and only the objects are deleted.
    void freeAll(bool releaseBuffers);

    // A new last path with no point yet; its points are the ones added next.
    GcodePath &addPath(MoveType move, PathType type, float width, float height, int extruder);
    // Appends a point to the last path (there must be one).
    void addPoint(const NozzleInfo &point);
    PathPoints pointsOf(const GcodePath &path) const
    {
        return PathPoints(points.data() + path.firstPoint, path.pointCount);
    }
    // Gives the paths' memory back once they are built into arrays.
    void freePaths();

    GcodePathArray paths;
    NozzleInfoArray points; // every path's points, path after path
    std::vector<GLVBO *> blockVBOs;
    std::vector<std::vector<VBOOffsetIndice>> extruder0Runs;
    std::vector<std::vector<VBOOffsetIndice>> extruder1Runs;
    // Tube corners, each once, and the indices of the quads' triangles into
    // them. blockCounts counts quad corners (see tubeIndicesOf),
    // blockCornerCounts the corners kept.
    std::vector<std::vector<Vector3D<float>> *> blockVertices;
    std::vector<std::vector<Vector3D<float>> *> blockNormals;
    std::vector<std::vector<TubeIndex> *> blockIndices;
    std::vector<int> blockCounts;
    std::vector<int> blockCornerCounts;
    std::vector<VBOIndice> blockOrder;
    std::vector<GLVBO *> lineVBOs;
    std::vector<std::vector<Vector3D<float>> *> lineVertices;
    std::vector<int> lineCounts;
    const LineOrder lineOrder{blockOrder};
    std::vector<Vector3D<float>> *travelVertices = nullptr;
    int travelCount = 0;
    std::vector<Vector3D<float>> *retractVertices = nullptr;
    int retractCount = 0;
    int stepCount = 0;
};
