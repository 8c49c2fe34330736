#pragma once
// The main window's commands on the selected models as plain functions over
// the scene: centring, dropping onto the plate, resets, the largest fit into
// the printer, clearing supports, the support panel's lift, and what the
// automatic-support result records. Each records its own undo step.
#include "model/BoundingBox.h"
#include "standard/Vector3D.h"

#include <vector>

class ModelManager;
class PillarSupportManager;

namespace selectioncommands {
enum class Guard
{
    Ok,
    Busy,       // a job runs: the command does nothing and says nothing
    EmptyPlate, // "The platform is empty, please add model!"
    NoSelection // "Please select at least one model!"
};
Guard CheckSelection(const ModelManager &scene);

// One transform record of the selected models under the release-list lock.
void RecordSelectionTransform(ModelManager &scene);

// Make Center: the selection's union box centred on the plate origin in X
// and Y (heights kept). Returns whether the scene counts as modified (moved
// now or earlier), in which case one transform step has been recorded.
bool CenterSelection(ModelManager &scene);
// On Platform: the selection dropped as a group; one record when modified.
bool PutSelectionOnPlatform(ModelManager &scene);

enum class Reset
{
    Position,
    Rotation,
    Scale
};
// Each selected model reset and set onto the plate; one record.
void ResetSelection(ModelManager &scene, Reset what);

// The Max fit factor of a box into a build volume less 5 mm per axis (the
// width and depth allowance cut to whole millimetres). Axes without extent do
// not limit it; 0 when no axis gives a finite factor above 0.
float MaxFitFactor(const BoundingBox &box, float width, float depth, float height);
// Scales, centres and drops the selection; false (nothing changed) when the
// factor is 0 or there is no current printer.
bool MaxFitSelection(ModelManager &scene);

// The selection functions of the window: move, turn about the first
// non-zero axis of delta, scale (ratio: multiply, else add); each one record.
void MoveSelectionBy(ModelManager &scene, const Vector3D<float> &delta);
void RotateSelectionBy(ModelManager &scene, const Vector3D<float> &delta);
void ScaleSelectionBy(ModelManager &scene, const Vector3D<float> &delta, bool ratio);

// Clear Supports: one record and every selected model's pillars (sled
// included) removed; false and nothing recorded when none has pillars.
bool ClearSelectedSupports(ModelManager &scene);

// The support panel's lift: moves the selection by dz in Z as the position
// panel's Z edit would (its mean Z to the shown, 2-decimal value plus dz),
// but a lowering stops where the selection's lowest point meets the plate.
// One record; returns the distance moved (0: nothing, no record).
float LiftSelection(ModelManager &scene, float dz);

// Whether an automatic-support run changed pillars: it made some, or it
// replaced a selected model's earlier pillars (hand-placed or the sled).
bool AutoSupportChangedPillars(bool result, const std::vector<PillarSupportManager *> &snapshot);
// The result's record: one pillar step when pillars changed (the modified
// flag set too). Returns whether it recorded.
bool RecordAutoSupportResult(ModelManager &scene, bool result, const std::vector<PillarSupportManager *> &snapshot);
// A light copy of each selected model's supports (null for the others).
std::vector<PillarSupportManager *> TakePillarSnapshot(const ModelManager &scene);
void FreePillarSnapshot(std::vector<PillarSupportManager *> &snapshot);

} // namespace selectioncommands
