#pragma once
// Turning a layer's paths into the render arrays the preview draws: diamond
// tubes for the extruder-colour mode, centre lines for the structure mode and
// the plan view, travel lines, retraction crosses, the print order and the
// runs of tube vertices per extruder. Plain code, no OpenGL.
#include "preview/GcodeLayer.h"
#include "preview/RenderStore.h"

#include <cstddef>
#include <vector>

class ModelVBOLoadThread;

// Builds one layer whose render members are empty. False at once when the
// loader asks to stop (the remaining paths stay in the layer), and false with
// outOfMemory set when an array cannot be allocated. The loader may be null.
// halfNozzle does not enter the geometry.
bool prepareLayersBlocks(GcodeLayer *layer, double halfNozzle, bool &outOfMemory, ModelVBOLoadThread *loader);

// Replaces every render member of the layer by an empty one.
void resetLayerArrays(GcodeLayer *layer);

// True when one extrude path of the layer is longer than 1e-6 mm.
bool layerHasExtrusion(const GcodeLayer &layer);

// The exact sizes of the arrays a layer's paths will give.
struct RenderArraySizes
{
    std::size_t blockVertices[kPathTypeCount] = {}; // tube corners
    std::size_t blockIndices[kPathTypeCount] = {};
    std::size_t lineVertices[kPathTypeCount] = {};
    std::size_t travelVertices = 0;
    std::size_t retractVertices = 0;
    std::size_t steps = 0;
    std::size_t extrudeSteps = 0;
    // GL buffers the arrays go into: tubes (vertices, normals and indices),
    // and the others (centre lines, travel, retraction), one array each.
    std::size_t tubeBuffers = 0;
    std::size_t lineBuffers = 0;

    // Bytes of the vertex, normal, index and order arrays, plus a bound for
    // the runs.
    std::size_t bytes() const;
    RenderArraySizes &operator+=(const RenderArraySizes &other);
};

RenderArraySizes renderArraySizes(const GcodeLayer &layer);

// Where the GL buffers are copies of the layers' own arrays, the arrays are
// dropped as they are uploaded, and their pages go back to the system every
// so many bytes (a trim walks every heap: more often costs more than the
// upload).
constexpr std::size_t kDroppedCopiesGivenBackEvery = std::size_t(256) << 20;

// What `layers` built layers hold for drawing besides their arrays (`total`
// sums theirs): the buffers' records, ours and, where the driver copies the
// arrays, its own, with the copies we dropped and have not given back yet;
// or, where the arrays are built into the render store, its records of
// them and their rooms' alignment.
std::size_t drawingBytes(const RenderArraySizes &total, std::size_t layers, bool intoStore);

// prepareLayersBlocks with sizes already counted by renderArraySizes.
bool buildLayerWithSizes(GcodeLayer *layer, const RenderArraySizes &sizes, bool &outOfMemory,
                         ModelVBOLoadThread *loader);

// The same build with the vertex arrays written into regions of the store
// (recorded in arrays) instead of the layer's own arrays, which stay empty;
// the counts, order lists and runs are the layer's as always. For buffers
// made over our memory: the build then writes where the buffers will read.
bool buildLayerIntoStore(GcodeLayer *layer, const RenderArraySizes &sizes, RenderStore &store,
                         RenderStore::LayerArrays &arrays, bool &outOfMemory, ModelVBOLoadThread *loader);
