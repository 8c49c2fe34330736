#pragma once
// Model preparation: one placed model (with its pillars welded in) becomes
// an integer mesh in world micrometres with neighbour faces, bounds, its share
// of the material volume and its layers, ready to be cut into segments.
#include "model/PillarSupportManager.h"
#include "model/TriangleFace.h"
#include "slice/SModel.h"
#include "slice/SliceLayerPlan.h"
#include "standard/Vector3D.h"

#include <atomic>
#include <functional>
#include <vector>

class ModelMesh;
class ModelRender;

// What preparation reads of one placed model.
struct SliceModelSource
{
    // The model's own mesh, model frame, millimetres.
    const std::vector<Vector3D<float>> *vertices = nullptr;
    const std::vector<TriangleFace> *faces = nullptr;
    float weldThreshold = 0.0f;
    // The model's pillars (triangle soups in the model's frame); none = no weld.
    const std::vector<PillarSupportManager::PillarSupportItem> *pillars = nullptr;
    // Row-major 4 x 4 model matrix (rotation times scale); null = identity.
    const double *matrix = nullptr;
    Vector3D<float> innerPosition;
    Vector3D<float> position;
    // Recorded in SModel::mesh (borrowed).
    ModelMesh *mesh = nullptr;
};

// Reads the source of a placed model.
SliceModelSource sliceModelSource(ModelRender *model);
// Fills target.supports with the model's pillar set in world coordinates
// (kept for the run; slicing reads the model's own pillars).
void copyRunSupports(SModel &target, ModelRender *model);

// The run's plate and layers.
struct SliceGeometry
{
    float plateWidth = 0.0f;
    float plateDepth = 0.0f;
    SliceLayerPlan layers;
};

// Material volume of all prepared models: six times the volume in cubic
// micrometres, summed exactly.
class SliceVolume
{
public:
    // One model's signed volume, counted by its size: meshes with inward
    // faces and mirrored models sum to their volume with a minus sign, open
    // ones to whatever their holes leave, and no model takes material away
    // from the others.
    void add(__int128 sixTimesSignedVolume)
    {
        sum += sixTimesSignedVolume < 0 ? -sixTimesSignedVolume : sixTimesSignedVolume;
    }
    __int128 sixTimes() const { return sum; }
    // The material figure.
    float millilitres() const { return static_cast<float>(static_cast<double>(sum) / 6.0e12); }

private:
    __int128 sum = 0;
};

enum class PrepareResult
{
    Ok,
    Stopped,
    SizeExceeded,
    HeightTooSmall
};

// Called every 3000 vertices and every 500 faces, so the run can advance its progress.
using PrepareTick = std::function<void()>;

// Corner soup of the model's faces and then its pillars' triangles, each
// corner lowered by 2.5 mm.
std::vector<Vector3D<float>> sliceCornerSoup(const SliceModelSource &source);

// Model-frame millimetres to world micrometres on the plate (origin at the
// plate corner). raised adds 2.5 mm back to z before the transform (welded
// meshes). False when the keep-running flag fell.
bool toWorldMicrometres(const std::vector<Vector3D<float>> &in, const SliceModelSource &source,
                        const SliceGeometry &geometry, bool raised, std::vector<Vector3D<int>> &out,
                        const std::atomic<bool> &keepRunning, const PrepareTick &tick = PrepareTick());

// Six times the signed volume (outward-facing triangles count positive).
__int128 sixTimesSignedVolume(const std::vector<Vector3D<int>> &vertices, const std::vector<TriangleFace> &faces);

// Bounds over every corner of every face; (0, 0, 0) for no faces.
void faceBounds(const std::vector<Vector3D<int>> &vertices, const std::vector<TriangleFace> &faces,
                Vector3D<int> &boundsMin, Vector3D<int> &boundsMax);

// Layers of a model whose top is topZ (at least 1 when topZ >= the first cut height).
int sliceLayerCount(int topZ, const SliceLayerPlan &plan);

// Cuts every face with the planes of layers [kBegin, kEnd) into those layers'
// segments (replacing what they held), all at once. A layer's segments depend
// only on the mesh and its index, so disjoint ranges can be cut independently.
// The run cuts a few layers at a time instead (makeModelLayerParts).
bool sliceModelLayers(SModel &model, const SliceLayerPlan &plan, int kBegin, int kEnd,
                      const std::atomic<bool> &keepRunning, const PrepareTick &tick = PrepareTick());

// The whole preparation of one model into model (a fresh SModel): mesh
// choice and weld, world micrometres, faces and neighbours, volume, bounds,
// size and height checks and its (empty) layers. A refused model clears
// keepRunning.
PrepareResult prepareSliceModel(SModel &model, const SliceModelSource &source, const SliceGeometry &geometry,
                                SliceVolume &volume, std::atomic<bool> &keepRunning,
                                const PrepareTick &tick = PrepareTick());
