/*
 * Converts pointer steps in pixels into move, turn and scale amounts, applies such amounts to the
 * selected models, and closes a drag with a single undo record. The step functions are pure
 * arithmetic and keep no state, so the caller has to hand the remainder returned by RotateStep
 * back in with the next step. The three functions that change the selection record nothing
 * themselves; history is written in EndDrag, after the last step.
 */
#include "scene/SelectionDrag.h"

#include "model/ModelRender.h"
#include "scene/ModelManager.h"

#include <QMutexLocker>
#include <cmath>

namespace selectiondrag {
namespace {
// A NaN factor also fails this comparison and becomes 1, so the divisions by it never meet zero.
double usableFactor(double f) { return f > 0.1 ? f : 1.0; }

Vector2D<double> unit(const Vector2D<double> &v)
{
    // A world axis that points straight at the viewer has almost no length on screen. Returning it
    // undivided makes its dot product close to zero instead of dividing by zero.
    const double length = v.Length();
    return length > 1e-6 ? v / length : v;
}

// The pointer step in pixels divided by the display factors and the fine
// divisor, with y as given (down) or flipped (up).
Vector2D<double> scaledStep(const PointerStep &step, double fineDivisor, bool yUp)
{
    const double divisor = step.fine ? fineDivisor : 1.0;
    // For example, 30 pixels at a factor of 1.5 give 0.2 * 30 / 1.5 = 4, or 0.4 with a fine
    // divisor of 10.
    const double u = 0.2 * step.dx / usableFactor(step.scaleX) / divisor;
    const double v = 0.2 * step.dy / usableFactor(step.scaleY) / divisor;
    return Vector2D<double>(u, yUp ? -v : v);
}
} // namespace

Vector3D<float> MoveStep(int handle, const PointerStep &step, const Vector2D<double> &screenX,
                         const Vector2D<double> &screenY, const Vector2D<double> &screenZUp)
{
    if (handle == kMoveHandlePlane || handle == kMoveHandlePlaneAlias) {
        const Vector2D<double> uv = scaledStep(step, 15.0, false);
        // Both world axes take their own projection of the same step, so a diagonal drag moves the
        // selection along X and Y at once.
        return Vector3D<float>(float(uv.Dot(unit(screenX))), float(uv.Dot(unit(screenY))), 0.0f);
    }
    if (handle == kMoveHandleHeight) {
        const Vector2D<double> uv = scaledStep(step, 15.0, true);
        return Vector3D<float>(0.0f, 0.0f, float(uv.Dot(unit(screenZUp))));
    }
    return Vector3D<float>(0.0f, 0.0f, 0.0f);
}

RingStep RotateStep(int axis, const PointerStep &step, float snapAngle, float remainder)
{
    double a = axis == 2 ? -step.dx : step.dx;
    a /= usableFactor(step.scaleX);
    if (step.fine)
        a /= 10.0;
    RingStep out;
    out.remainder = remainder;
    if (snapAngle > 0.0f) {
        // Small steps add up in the remainder until they exceed the snap angle. With a snap of 15
        // and a remainder of 10, a step of 4 turns nothing and leaves 14, while a step of 8
        // reaches 18, turns 15 and clears the remainder. One call turns at most one snap step, and
        // a sum of exactly 15 still waits.
        const double r = a + remainder;
        if (std::fabs(r) > snapAngle) {
            out.remainder = 0.0f;
            a = r > 0.0 ? snapAngle : -snapAngle;
        } else {
            out.remainder = float(r);
            a = 0.0;
        }
    }
    out.angle = float(a);
    return out;
}

Vector3D<float> ScaleStepRatios(int axis, const PointerStep &step, const Vector2D<double> &screenDirUp,
                                bool draggedAxisOnly)
{
    const Vector2D<double> uv = scaledStep(step, 10.0, true);
    // At factor 1, 30 pixels along the arrow give 6 / 60 = 0.1, a ratio of 1.1; dragging against
    // the arrow gives a ratio below 1.
    const float d = float(uv.Dot(unit(screenDirUp)) / 60.0);
    Vector3D<float> ratios(1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 3; ++i)
        if (i == axis || !draggedAxisOnly)
            ratios[i] = 1.0f + d;
    return ratios;
}

double CutPlaneArrowStep(const PointerStep &step, const Vector2D<double> &screenDirUp)
{
    // The direction is used as passed, not normalised as in MoveStep, so its length scales the
    // result.
    return scaledStep(step, 10.0, true).Dot(screenDirUp);
}

float CutPlaneRingStep(const PointerStep &step)
{
    double a = step.dx / usableFactor(step.scaleX);
    if (step.fine)
        a /= 10.0;
    return float(a);
}

void MoveSelection(ModelManager &scene, const Vector3D<float> &delta)
{
    for (ModelRender *model : scene.models)
        if (model && model->isSelected())
            model->translationModel(delta.x, delta.y, delta.z);
}

void RotateSelection(ModelManager &scene, int axis, float degrees)
{
    const int selected = scene.GetSelectedModelCount();
    // Read once before the loop, so that all models turn about the same point even though each
    // turn changes the selection.
    const Vector3D<float> centre = scene.GetSelectedModelCenter();
    for (ModelRender *model : scene.models) {
        if (!model || !model->isSelected())
            continue;
        switch (axis) {
        case 0:
            selected > 1 ? model->rotateXModel(degrees, centre) : model->rotateXModel(degrees);
            break;
        case 1:
            selected > 1 ? model->rotateYModel(degrees, centre) : model->rotateYModel(degrees);
            break;
        default:
            selected > 1 ? model->rotateZModel(degrees, centre) : model->rotateZModel(degrees);
            break;
        }
        model->setOverhangUpdate(); // the mesh buffer is in the model's frame
    }
}

void ScaleSelection(ModelManager &scene, const Vector3D<float> &ratios)
{
    // One bad ratio rejects the whole step before a model is touched.
    if (!std::isfinite(ratios.x) || !std::isfinite(ratios.y) || !std::isfinite(ratios.z))
        return;
    const int selected = scene.GetSelectedModelCount();
    const Vector3D<float> centre = scene.GetSelectedModelCenter();
    for (ModelRender *model : scene.models) {
        if (!model || !model->isSelected())
            continue;
        if (selected > 1)
            model->scaleModelRatio(ratios.x, ratios.y, ratios.z, centre);
        else
            model->scaleModelRatio(ratios.x, ratios.y, ratios.z);
        model->setOverhangUpdate(); // the mesh buffer is in the model's frame
    }
}

bool EndDrag(ModelManager &scene, const DragEnd &drag)
{
    if (drag.rotate || drag.scale) {
        // This has to come before the record, which stores the models as they are after the edit,
        // including their settled height.
        if (scene.config.drop_to_plate)
            scene.ValidateSelectedModel();
        else
            scene.ReCalcBoundingBoxSelectedModel();
    }
    if (!(drag.move || drag.rotate || drag.scale || drag.clip))
        return false;
    QMutexLocker lock(&scene.releaseListLock);
    scene.undoRedo.setTransformState(scene.models, scene.releaseList, true);
    return true;
}

} // namespace selectiondrag
