#pragma once
// The move writer of one run: writes each move through a print-file writer,
// times it and performs the lift sequence when the layer's height changes.
#include <cstdint>
#include <polyclipping/clipper.hpp>
#include <vector>

class PrintFileEncoder;
class TimeCalc;

class Gcode
{
public:
    // One move to target at speed (mm/s); width 0 is a travel.
    void DumpMoveCode(const ClipperLib::IntPoint &target, int speed, int width);
    // Adds seconds to the estimate (to timeSteps when set).
    void addTime(double seconds);
    // The writer moves go to: none when positionsOnly, else writer or the run's.
    PrintFileEncoder *output() const;
    // The point the estimator last timed a move to: the head, in millimetres,
    // as the moves hand it over (so an estimator can start from any head).
    void seedTimer(TimeCalc &timer) const;

    double totalTime = 0.0;          // seconds
    int currentSpeed = 0;            // mm/s of the last written move
    float firstLayerHeight = 0.0f;   // mm; layers at or below it are not lifted
    int zSpeed = 150;                // mm/s
    ClipperLib::IntPoint positionXY; // head position, micrometres
    int64_t positionZ = 0;           // micrometres, Z of the last move
    int64_t layerZ = 0;              // micrometres, Z of the layer being written

    // Where the moves go. Unset: the run's `encoder` and `timeCalculator`.
    PrintFileEncoder *writer = nullptr;
    TimeCalc *timer = nullptr;
    // When set, every time step is appended here instead of added to
    // totalTime, so that adding them later in the same order gives the very
    // same sum.
    std::vector<double> *timeSteps = nullptr;
    // Only the head moves: nothing is written or timed. The head then ends
    // where a writing run would leave it.
    bool positionsOnly = false;
};
