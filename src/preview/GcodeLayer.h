#pragma once
// One layer of a print file that the preview draws: its paths (records and
// one point array for all of them), and the render arrays and GL buffers the
// preview builds from them. The layer owns all of these. The readers leave
// their layers in ReadLayers; those that draw become GcodeLayers when the
// preview builds them.
#include "preview/GcodePath.h"
#include "preview/LargePageBlocks.h"
#include "preview/ReadLayers.h"
#include "standard/Vector3D.h"

#include <vector>

class GLVBO;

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
    // Bytes a layer takes before it holds a path: the object and the empty
    // render arrays its constructor makes.
    static std::size_t emptyBytes();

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
