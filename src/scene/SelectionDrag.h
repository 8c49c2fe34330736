#pragma once
// The arithmetic of the workspace's handle drags and what their end records:
// a mouse step on the move arrow or plane, a rotation ring (with the snap),
// a scale arrow, and the drop or re-measure plus undo step at the end.
// Screen directions are unit 2-D vectors; "y down" ones are in widget
// coordinates, "y up" ones in window coordinates.
#include "scene/SceneCodes.h"
#include "standard/Vector2D.h"
#include "standard/Vector3D.h"

class ModelManager;

namespace selectiondrag {
// The pointer's change in device pixels with the display factors it is
// divided by (x and y; a factor of 0.1 or less is not used) and the fine
// modifier.
struct PointerStep
{
    float dx = 0.0f;
    float dy = 0.0f;
    double scaleX = 1.0;
    double scaleY = 1.0;
    bool fine = false;
};

// World move of a move-handle step (a move-slot handle code): the plane in
// the plate plane along the screen axes of world X and Y (y down), the height
// arrow along world Z by its unit screen direction (y up). 0.2 mm per pixel,
// /15 with the fine modifier.
Vector3D<float> MoveStep(int handle, const PointerStep &step, const Vector2D<double> &screenX,
                         const Vector2D<double> &screenY, const Vector2D<double> &screenZUp);

struct RingStep
{
    float angle = 0.0f;     // degrees to turn now
    float remainder = 0.0f; // the snap remainder afterwards
};
// A ring step: axis 0 X, 1 Y, 2 Z (leftward motion turns Z positive); one
// degree per pixel, /10 fine; with a snap angle above 0, whole steps only.
RingStep RotateStep(int axis, const PointerStep &step, float snapAngle, float remainder);

// The scale factor ratios of a scale-arrow step on axis 0..2 along its unit
// screen direction (y up): 1 + d on the dragged axis, and on all three when
// not draggedAxisOnly, with d = (0.2 px . D) / 60 (/10 fine).
Vector3D<float> ScaleStepRatios(int axis, const PointerStep &step, const Vector2D<double> &screenDirUp,
                                bool draggedAxisOnly);

// A cut-plane arrow step along its stored screen direction: the plane
// centre's change along the arrow's axis.
double CutPlaneArrowStep(const PointerStep &step, const Vector2D<double> &screenDirUp);
// A cut-plane ring step: degrees, no snap.
float CutPlaneRingStep(const PointerStep &step);

// Applies a step to every selected model: moves, turns about the own centre
// (one model) or the selection centre (several), scales by ratios likewise.
void MoveSelection(ModelManager &scene, const Vector3D<float> &delta);
void RotateSelection(ModelManager &scene, int axis, float degrees);
void ScaleSelection(ModelManager &scene, const Vector3D<float> &ratios);

struct DragEnd
{
    bool move = false;
    bool rotate = false;
    bool scale = false;
    bool clip = false;
};
// The end of a drag, on release or leave: a rotate or scale drag drops the
// selection onto the plate (or only re-measures it when drop-to-plate is off);
// any drag records one transform step. True when a record was made.
bool EndDrag(ModelManager &scene, const DragEnd &drag);

} // namespace selectiondrag
