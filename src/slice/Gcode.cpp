#include "slice/Gcode.h"

#include "slice/PrintFileEncoder.h"
#include "slice/TimeCalc.h"

namespace {

double timeOf(double x, double y, double z, int speed, TimeCalc::TimeCalcType type)
{
    return timeCalculator ? timeCalculator->Calc(Vector3D<double>(x, y, z), speed, type) : 0.0;
}

} // namespace

void Gcode::DumpMoveCode(const ClipperLib::IntPoint &target, int speed, int width)
{
    if (target == positionXY && layerZ == positionZ)
        return;
    const bool hasF = speed != currentSpeed;
    currentSpeed = speed;
    const float x = static_cast<float>(target.X / 1000.0);
    const float y = static_cast<float>(target.Y / 1000.0);
    const float z = static_cast<float>(layerZ / 1000.0);
    const bool newHeight = layerZ != positionZ;
    if (encoder) {
        encoder->currentX = x;
        encoder->currentY = y;
        if (newHeight)
            encoder->currentZ = z;
    }

    if (width != 0) {
        if (encoder)
            encoder->g01Encode(1, x, y, z, static_cast<float>(speed * 60), true, true, newHeight, hasF);
        totalTime += timeOf(x, y, z, currentSpeed, TimeCalc::PrintMove);
    } else {
        if (encoder)
            encoder->g01Encode(0, x, y, 0.0f, static_cast<float>(speed * 60), true, true, false, hasF);
        totalTime += timeOf(x, y, z, currentSpeed, TimeCalc::TravelMove);
        if (newHeight) {
            // Reach the new layer at the old height, then lift clear of the
            // resin and come down onto the layer.
            if (encoder)
                encoder->encodeArgCodeDirectToBuffer(";LAYER_CHANGE");
            const float zf = static_cast<float>(zSpeed * 60);
            if (z > firstLayerHeight) {
                if (encoder) {
                    encoder->g01Encode(0, 0.0f, 0.0f, z + 10.0f, zf, false, false, true, true);
                    encoder->encodeArgCodeToBuffer("G4 P%d", 1000);
                }
                totalTime += timeOf(x, y, z + 10.0f, zSpeed, TimeCalc::ZMove);
                totalTime += 1.0;
            }
            if (encoder)
                encoder->g01Encode(0, 0.0f, 0.0f, z, zf, false, false, true, true);
            totalTime += timeOf(x, y, z, zSpeed, TimeCalc::ZMove);
            currentSpeed = zSpeed;
        }
    }
    positionXY = target;
    positionZ = layerZ;
}
