#pragma once
// The move writer of one run: writes each move through the run's print-file
// writer, times it and performs the lift sequence when the layer's height
// changes.
#include <polyclipping/clipper.hpp>
#include <cstdint>

class Gcode
{
public:
    // One move to target at speed (mm/s); width 0 is a travel.
    void DumpMoveCode(const ClipperLib::IntPoint &target, int speed, int width);

    double totalTime = 0.0;       // seconds
    int currentSpeed = 0;         // mm/s of the last written move
    float firstLayerHeight = 0.0f; // mm; layers at or below it are not lifted
    int zSpeed = 150;             // mm/s
    ClipperLib::IntPoint positionXY; // head position, micrometres
    int64_t positionZ = 0;        // micrometres, Z of the last move
    int64_t layerZ = 0;           // micrometres, Z of the layer being written
};
