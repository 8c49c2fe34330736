#pragma once
// A print file as the preview holds it: the figures the file carries, the
// layers with their paths, and the parameters the loader hands in.
#include "preview/GcodeLayer.h"
#include "standard/Vector3D.h"

#include <vector>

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
};
