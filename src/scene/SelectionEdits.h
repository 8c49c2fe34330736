#pragma once
// Edits of the selected models that the model list, its panels and the
// selection commands share. Each refuses while a job runs (the busy flag),
// acts only on a selection, and records at most one undo step.
#include "standard/Vector3D.h"

class ModelManager;

// Moves every selected model by delta; one transform step.
bool MoveSelection(ModelManager &scene, const Vector3D<float> &delta);

// Turns every selected model by the first non-zero component of delta
// (degrees about X, then Y, then Z), about the selection centre when several
// are selected; then drops the selection onto the plate (or re-measures it
// when the drop-to-plate setting is off); one transform step.
bool RotateSelection(ModelManager &scene, const Vector3D<float> &delta);

// Scales every selected model: with ratio the scale is multiplied by change,
// otherwise change is added to it. A model whose new scale would not be
// positive and finite keeps its scale. Drop or re-measure as for turning;
// one transform step when any model changed, none otherwise.
bool ScaleSelection(ModelManager &scene, const Vector3D<float> &change, bool ratio);

// Records one transform step of the selected models under the release-list lock.
void RecordSelectionTransform(ModelManager &scene);

// Records the selected models for undo and takes them out of the model list
// (kept alive by the history); returns whether any was removed.
bool DeleteSelectedModels(ModelManager &scene);

// Sets one coordinate (0 X, 1 Y, 2 Z) of the first selected model's cut-plane
// centre, in world millimetres.
bool SetSelectedScissorCentre(ModelManager &scene, int axis, double value);

// Folds an angle into -359 .. 360 degrees.
double TrimAngle(double angle);

// The change a position field asks for: value minus the selection's mean on
// that axis, the other axes 0.
Vector3D<float> PositionEditDelta(int axis, double value, const Vector3D<float> &mean);

// The scale change of a size or percentage field. apply is false when the
// edited size or an extent the change divides by is below 1e-6.
struct ScaleEdit
{
    bool apply = false;
    Vector3D<float> change;
    bool ratio = false;
};
// Size field: factor value / size on the axis, on every axis when uniform.
ScaleEdit SizeFieldEdit(int axis, double value, const Vector3D<float> &size, bool uniform);
// Percentage field: scale value / 100 on the axis (all axes when uniform),
// given as an additive change from the current scale size / extent.
ScaleEdit PercentFieldEdit(int axis, double value, const Vector3D<float> &size, const Vector3D<float> &extent,
                           bool uniform);
