#pragma once
// A print file as the preview holds it: the figures the file carries, the
// layers with their paths, and the parameters the loader hands in.
#include "preview/GcodeLayer.h"
#include "standard/Vector3D.h"

#include <vector>

class ModelVBOLoadThread;

// Gives a layer's GL buffers back and empties both buffer lists (GUI thread,
// the layer view's context current).
void releaseVBOList(GcodeLayer *layer);

class GcodeParser
{
public:
    GcodeParser();
    ~GcodeParser();
    GcodeParser(const GcodeParser &) = delete;
    GcodeParser &operator=(const GcodeParser &) = delete;

    // Deletes every layer. Makes no OpenGL call: uploaded buffers must have
    // been released on the GUI thread first.
    void clear();

    // Render arrays, built on the loader thread after a read: drops the layers
    // without extrusion and builds the rest. False after a memory failure
    // (reported through the loader, data cleared); true when built or stopped.
    bool prepareLayersVBO(float firstParameter, float nozzle, ModelVBOLoadThread *loader);
    // Uploads the arrays into GL buffers for about 50 ms per call (GUI thread,
    // context current); true once every layer is uploaded. abort is set when
    // the driver refused an upload for want of memory.
    bool generateLayersVBO(bool &abort);
    // Releases every layer's GL buffers (GUI thread, context current).
    void resetVBO();

    // Colours of the extruder-colour mode, channels 0..255 scaled to 0..0.8.
    void setExtruderColors(const std::vector<Vector3D<int>> &colors);
    // Draw the uploaded layers up to `current`, and one layer up to a step.
    void drawLayers(int current, bool onlyCurrent, bool hideTravel, bool showRetraction) const;
    void drawLayerAnimation(int layer, int step, bool draw2D, bool hideTravel, bool showRetraction) const;

    int printTime = 0; // seconds
    double materialUsed[2] = {0.0, 0.0};
    double materialCost[2] = {0.0, 0.0};
    int currency[2] = {0, 0}; // 0 USD, 1 CNY, 2 JPY, 3 KRW
    int renderMode = 1;       // 1 extruder colours, 0 structure
    std::vector<GcodeLayer *> layers;
    Vector3D<float> extruderOffsets[16];
    std::vector<Vector3D<float>> extruderColors;
    float filamentLength = 0.0f;
    float computedTime = 0.0f; // minutes
    bool miracleGrueFile = false;

    // Preview parameters, written by the loader before every read.
    float filamentDiameter[2] = {0.0f, 0.0f};
    float filamentDensity[2] = {0.0f, 0.0f};
    float thirdMaterialValue[2] = {0.0f, 0.0f};
    float bedWidth = 0.0f;
    float bedDepth = 0.0f;
    float bedHeight = 0.0f;
    float nozzleDiameter = 0.0f;

private:
    void reportOutOfMemory(ModelVBOLoadThread *loader);
};
