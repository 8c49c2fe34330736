#pragma once
// The pillar sub-modes follow the pointer with a cast in every frame. A
// pointer that stands still over a scene that did not change would cast the
// same ray into the same triangles again; HoverCaster keeps the last result
// with the inputs it was cast from and casts only when one of them changed.
// Its casts go through trees over the models' world triangles and through
// the pillars' world corners, both kept while their model stays as it is;
// the results are those of the plain scans (ComputePillarPick,
// PickNearestPillar), face for face.
#include "scene/ManualPillar.h"
#include "standard/TriangleTree.h"

#include <vector>

class ModelRender;

namespace manualpillar {

// Everything a cast reads, as plain values: the ray, the pick settings, and
// per model its identity, mesh, placement, selection and (for the pillar
// pick) its pillars. Equal keys give equal casts.
struct HoverKey
{
    std::vector<double> values;
    std::vector<const void *> identities;
    bool operator==(const HoverKey &other) const { return values == other.values && identities == other.identities; }
};
// What a key is made for: the add sub-mode's pick reads the pick settings,
// the pillar pick the models' pillars.
enum HoverKind
{
    HoverAddPick = 1,
    HoverPillarPick = 2
};
HoverKey MakeHoverKey(int kind, const std::vector<ModelRender *> &models, const Ray &ray, float overhangAngle,
                      float contactDepth, float branchLength);
// One model's part of the key: mesh and placement, with its pillars or not.
void AppendModelKey(HoverKey &key, const ModelRender *model, bool withPillars);

// Trees over the world triangles of the models, rebuilt for a model whose
// mesh or placement changed since its tree was built.
class PickTrees
{
public:
    // The model's world corners refreshed, and the tree over them.
    const TriangleTree &of(ModelRender &model);
    // Forgets the trees of models not in the list.
    void keepOnly(const std::vector<ModelRender *> &models);

private:
    struct Entry
    {
        const ModelRender *model = nullptr;
        HoverKey key;
        TriangleTree tree;
    };
    std::vector<Entry> entries;
};

// ModelRender::checkCollision (skipFace -1 for none), through the tree over
// the same world triangles: the same face, distance and point.
bool NearestFaceHit(const ModelRender &model, const TriangleTree &tree, const Vector3D<float> &origin,
                    const Vector3D<float> &direction, int skipFace, int &face, double &dist2, Vector3D<float> &hit);

// PickNearestModel, TrunkBelowKnee and ComputePillarPick through the trees.
ModelHit PickNearestModel(const std::vector<ModelRender *> &models, const Ray &ray, bool onlySelected,
                          PickTrees &trees);
float TrunkBelowKnee(const std::vector<ModelRender *> &models, const Vector3D<float> &knee, int pickedModel,
                     int contactFace, PickTrees &trees);
PillarPick ComputePillarPick(const std::vector<ModelRender *> &models, const Ray &ray, float overhangAngle,
                             float contactDepth, float branchLength, PickTrees &trees);

// The world corners of every model's pillars with a box per pillar, rebuilt
// for a model whose placement or pillars changed.
class PillarCorners
{
public:
    // PickNearestPillar over the kept corners; pillars whose box the ray
    // misses are not scanned.
    PillarHit nearest(const std::vector<ModelRender *> &models, const Ray &ray);

private:
    struct Pillar
    {
        std::vector<Vector3D<float>> corners;
        float lo[3], hi[3];
    };
    struct Entry
    {
        const ModelRender *model = nullptr;
        HoverKey key;
        std::vector<Pillar> pillars;
    };
    const Entry &of(const ModelRender &model);
    std::vector<Entry> entries;
};

class HoverCaster
{
public:
    // ComputePillarPick, cast again only when the ray or the scene changed.
    PillarPick pillarPick(const std::vector<ModelRender *> &models, const Ray &ray, float overhangAngle,
                          float contactDepth, float branchLength);
    // PickNearestPillar, likewise.
    PillarHit pillarHit(const std::vector<ModelRender *> &models, const Ray &ray);
    // The next call casts whatever it is given.
    void forget();
    // Casts made so far (calls that reused a result do not count).
    long casts() const { return castCount; }

private:
    bool known = false;
    HoverKey lastKey;
    PillarPick lastPick;
    PillarHit lastHit;
    long castCount = 0;
    PickTrees trees;
    PillarCorners pillarCorners;
};

} // namespace manualpillar
