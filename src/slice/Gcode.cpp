/*
 * Turns head moves into print-file commands and time estimates while tracking where the head is.
 * Each move compares its target, the layer height and the speed with the stored state, then
 * updates that state before anything is written or timed. Writing and timing are independent:
 * either can be absent without stopping the other.
 */
#include "slice/Gcode.h"

#include "slice/PrintFileEncoder.h"
#include "slice/TimeCalc.h"

namespace {

float millimetres(int64_t micrometres) { return static_cast<float>(micrometres / 1000.0); }

} // namespace

PrintFileEncoder *Gcode::output() const
{
    if (positionsOnly)
        return nullptr;
    return writer ? writer : encoder;
}

void Gcode::addTime(double seconds)
{
    if (positionsOnly)
        return;
    if (timeSteps)
        timeSteps->push_back(seconds);
    else
        totalTime += seconds;
}

void Gcode::seedTimer(TimeCalc &target) const
{
    target.setLastPoint(Vector3D<double>(millimetres(positionXY.X), millimetres(positionXY.Y), millimetres(positionZ)));
}

void Gcode::DumpMoveCode(const ClipperLib::IntPoint &target, int speed, int width)
{
    // Returning before the speed is stored keeps a skipped move from hiding a speed change: the
    // next real move still writes its F.
    if (target == positionXY && layerZ == positionZ)
        return;
    const bool hasF = speed != currentSpeed;
    currentSpeed = speed;
    const bool newHeight = layerZ != positionZ;
    positionXY = target;
    positionZ = layerZ;
    // Mirrors the end state of the writing path below, where a layer-change travel leaves the
    // speed at zSpeed.
    if (positionsOnly) {
        if (width == 0 && newHeight)
            currentSpeed = zSpeed;
        return;
    }
    PrintFileEncoder *out = output();
    TimeCalc *clock = timer ? timer : timeCalculator;
    auto timeOf = [clock](double x, double y, double z, int moveSpeed, TimeCalc::TimeCalcType type) {
        return clock ? clock->Calc(Vector3D<double>(x, y, z), moveSpeed, type) : 0.0;
    };
    const float x = millimetres(target.X);
    const float y = millimetres(target.Y);
    const float z = millimetres(layerZ);
    if (out) {
        out->currentX = x;
        out->currentY = y;
        if (newHeight)
            out->currentZ = z;
    }

    if (width != 0) {
        if (out)
            out->g01Encode(1, x, y, z, static_cast<float>(speed * 60), true, true, newHeight, hasF);
        addTime(timeOf(x, y, z, currentSpeed, TimeCalc::PrintMove));
    } else {
        if (out)
            out->g01Encode(0, x, y, 0.0f, static_cast<float>(speed * 60), true, true, false, hasF);
        addTime(timeOf(x, y, z, currentSpeed, TimeCalc::TravelMove));
        // With firstLayerHeight 0.3 and a new layer at 0.5, the head travels, rises to 10.5, waits
        // 1000 ms and comes down to 0.5. At 0.3 or lower it goes straight to z.
        if (newHeight) {
            // Reach the new layer at the old height, then lift clear of the
            // resin and come down onto the layer.
            if (out)
                out->encodeArgCodeDirectToBuffer(";LAYER_CHANGE");
            const float zf = static_cast<float>(zSpeed * 60);
            if (z > firstLayerHeight) {
                if (out) {
                    out->g01Encode(0, 0.0f, 0.0f, z + 10.0f, zf, false, false, true, true);
                    out->encodeArgCodeToBuffer("G4 P%d", 1000);
                }
                addTime(timeOf(x, y, z + 10.0f, zSpeed, TimeCalc::ZMove));
                addTime(1.0);
            }
            if (out)
                out->g01Encode(0, 0.0f, 0.0f, z, zf, false, false, true, true);
            addTime(timeOf(x, y, z, zSpeed, TimeCalc::ZMove));
            // The last F written was zSpeed, so the next move at another speed has to write its
            // own.
            currentSpeed = zSpeed;
        }
    }
}
