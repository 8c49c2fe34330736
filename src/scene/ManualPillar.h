#pragma once
// The rules behind a click or hover in the workspace: the pick ray, the
// nearest model or pillar under it, the selection a click makes, and the
// pillar placed or removed by hand. Plain functions over the scene; the
// workspace calls them with its frame's ray.
#include "model/PillarSupportManager.h"
#include "standard/Vector3D.h"

#include <QString>
#include <functional>
#include <vector>

class ModelManager;
class ModelRender;

namespace manualpillar {
using Item = PillarSupportManager::PillarSupportItem;

struct Ray
{
    Vector3D<float> origin;
    Vector3D<float> direction; // far minus near, not normalised
};

// The ray from the unprojected near and far points. False (no ray) when an
// unprojection failed or gave a point that is not finite, or both coincide.
bool RayFromUnprojection(bool nearOk, const double nearPoint[3], bool farOk, const double farPoint[3], Ray &out);

struct ModelHit
{
    int model = -1;
    int face = -1;
    double distance2 = 1e60; // squared
    Vector3D<float> point;
};
// The nearest hit over the models (only the selected ones when asked); the
// earlier model wins a tie. World corners are refreshed first.
ModelHit PickNearestModel(const std::vector<ModelRender *> &models, const Ray &ray, bool onlySelected);

// The face test the picks below run on one model (its index in the list):
// ModelRender::checkCollision's contract (face -1 and no hit when nothing is
// hit, skipFace -1 for none). The plain versions use checkCollision itself.
using FaceHitTest = std::function<bool(int model, const Vector3D<float> &origin, const Vector3D<float> &direction,
                                       int skipFace, int &face, double &dist2, Vector3D<float> &hit)>;
ModelHit PickNearestModel(const std::vector<ModelRender *> &models, const Ray &ray, bool onlySelected,
                          const FaceHitTest &hitTest);

struct PillarHit
{
    int model = -1;
    int pillar = -1;
    double distance2 = 1e60; // +infinity for a scene without models
};
PillarHit PickNearestPillar(const std::vector<ModelRender *> &models, const Ray &ray);

// A face (world corners in stored order) takes a pillar when its normal
// points down by at least cos(90 - overhang angle) of its length.
bool IsDownwardFace(const Vector3D<float> &a, const Vector3D<float> &b, const Vector3D<float> &c,
                    float overhangAngleDegrees);

struct PillarPick
{
    bool hit = false;
    Vector3D<float> contact;
    Vector3D<float> knee;
    float trunk = 0.0f; // negative: the trunk ends on a model above the knee
    int model = -1;
};
// The pillar a click would add under the pointer (selected models only).
PillarPick ComputePillarPick(const std::vector<ModelRender *> &models, const Ray &ray, float overhangAngle,
                             float contactDepth, float branchLength);
PillarPick ComputePillarPick(const std::vector<ModelRender *> &models, const Ray &ray, float overhangAngle,
                             float contactDepth, float branchLength, const FaceHitTest &hitTest);
// The trunk below a knee: down to the nearest model under it (the contact
// face of the picked model skipped), negative when that hit lies above the
// knee, the knee's height without one, 0 for a knee below the plate.
float TrunkBelowKnee(const std::vector<ModelRender *> &models, const Vector3D<float> &knee, int pickedModel,
                     int contactFace);
float TrunkBelowKnee(const std::vector<ModelRender *> &models, const Vector3D<float> &knee, int pickedModel,
                     int contactFace, const FaceHitTest &hitTest);

// The pillar a pick makes, in world coordinates before it is built: size,
// height, foot on the plate or on a model, contact and knee.
Item PillarFromPick(const PillarPick &pick, float diameter);
// The preview pillar the add sub-mode draws (tree mesh built, one flat
// normal per triangle); empty when the trunk is 0 or the mesh cannot be made.
bool BuildPreviewPillar(const PillarPick &pick, float diameter, const std::vector<ModelRender *> &models,
                        const PillarSupportelement *tip, const PillarSupportelement *body, Item &out);

// Selection click over a hit model (-1 none) with Shift held or not. True
// when the selection changed or was set, so the list is told.
bool ApplySelectionClick(ModelManager &scene, int hitModel, bool shift);

enum class AddResult
{
    Added,
    NoPick,      // nothing under the pointer, or a model index out of range
    NoTemplates, // the scene lacks a usable tip or body template
    NotBuildable // no mesh: size 0, or a model transform without inverse
};
// Adds the picked pillar by hand: built and braced in world coordinates,
// converted into the model's frame, appended only when that worked; one undo
// step and the scene modified flag. newIndex gets the pillar's index.
AddResult AddHandPillar(ModelManager &scene, const PillarPick &pick, float diameter, int *newIndex = nullptr);
// The message for a refused add (empty for Added and NoPick).
QString AddRefusalText(AddResult result);

// Removes one pillar; the braces of other pillars of that model that belong
// to one of its networks are cleared (only inside each pillar's own vertex
// list). False for indices out of range. removed receives the pillar.
bool RemovePillar(ModelRender &model, int pillar, Item *removed = nullptr);
// The same on the scene with one undo step and the modified flag.
bool RemoveHandPillar(ModelManager &scene, int model, int pillar, Item *removed = nullptr);
// Sets the brace vertices of every pillar whose network id is in ids to the
// origin; a range outside a pillar's vertex list is cut to it.
void ClearBracesOf(std::vector<Item> &items, const std::vector<int> &ids);

} // namespace manualpillar
