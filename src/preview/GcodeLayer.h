#pragma once
// One layer of a print file that the preview draws: its paths (records and
// one point array for all of them), and the render arrays and GL buffers the
// preview builds from them. The layer owns all of these. The readers leave
// their layers in ReadLayers; those that draw become GcodeLayers when the
// preview builds them.
#include "preview/GcodePath.h"
#include "preview/LargePageBlocks.h"
#include "preview/LayerBox.h"
#include "preview/ReadLayers.h"
#include "standard/Vector3D.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class GLVBO;

class GcodeLayer
{
public:
    GcodeLayer() = default;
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
    // Bytes a layer takes before it holds a path: the object alone (a print
    // of a million one-move layers keeps a million of them).
    static std::size_t emptyBytes();

    // The render arrays a layer keeps in memory of its own: where the GL
    // buffers are copies of them (which then replace them), or where there
    // are no buffer objects and the layer is drawn from them. Where the
    // build writes into the render store instead, and before a build, there
    // are none.
    struct OwnArrays
    {
        std::vector<Vector3D<float>> blockVertices[kPathTypeCount];
        std::vector<Vector3D<float>> blockNormals[kPathTypeCount];
        std::vector<TubeIndex> blockIndices[kPathTypeCount];
        std::vector<Vector3D<float>> lineVertices[kPathTypeCount];
        std::vector<Vector3D<float>> travelVertices;
        std::vector<Vector3D<float>> retractVertices;
    };

    GcodePathArray paths;
    NozzleInfoArray points; // every path's points, path after path
    std::vector<GLVBO *> blockVBOs;
    std::array<std::vector<VBOOffsetIndice>, kPathTypeCount> extruder0Runs;
    std::array<std::vector<VBOOffsetIndice>, kPathTypeCount> extruder1Runs;
    std::unique_ptr<OwnArrays> ownArrays;
    // Tube corners, each once, and the indices of the quads' triangles into
    // them. blockCounts counts quad corners (see tubeIndicesOf),
    // blockCornerCounts the corners kept.
    std::array<int, kPathTypeCount> blockCounts{};
    std::array<int, kPathTypeCount> blockCornerCounts{};
    std::vector<VBOIndice> blockOrder;
    std::vector<GLVBO *> lineVBOs;
    std::array<int, kPathTypeCount> lineCounts{};
    const LineOrder lineOrder{blockOrder};
    int travelCount = 0;
    int retractCount = 0;
    int stepCount = 0;
    LayerBox box; // of the built arrays
    // Millimetres of its centre lines and of its travel lines: a line costs
    // the renderer the pixels it covers.
    float lineLength = 0, travelLength = 0;
};
