// Dropping models onto the plate and finding a free place for a new one.
#include "scene/ModelManager.h"

#include "model/ModelRender.h"

#include <cfloat>
#include <cmath>
#include <map>

namespace {
// A drop normally ends after one or two steps; float rounding on huge
// coordinates must not keep it going for ever.
constexpr int kMaxDropSteps = 64;
// A lowest point within this distance of z = 0, above or below, counts as standing on the plate,
// so the rounding left by one shift does not call for another.
constexpr float kOnPlate = 0.001f;

// Equal minimum and maximum pass, so a perfectly flat model still counts. One inverted axis fails,
// and so does a NaN bound, because comparisons with NaN are false.
bool hasExtent(const BoundingBox &b) { return b.minX <= b.maxX && b.minY <= b.maxY && b.minZ <= b.maxZ; }

// The vertices are transformed first because the box is measured from the transformed ones. The
// result is only returned; callers store it in the model themselves.
BoundingBox worldBox(ModelRender *model)
{
    model->transformVertices();
    BoundingBox box;
    model->makeBoundingBoxTransformed(&box);
    return box;
}

// Separated on some axis; boxes that only touch overlap.
bool apart(const BoundingBox &a, const BoundingBox &b)
{
    return a.minX > b.maxX || b.minX > a.maxX || a.minY > b.maxY || b.minY > a.maxY || a.minZ > b.maxZ ||
           b.minZ > a.maxZ;
}
} // namespace

// Works for floating and sunken models alike: with minZ = -3 the shift is +3, the next pass
// measures about 0 and stops. The box is measured again after each shift instead of being shifted
// by arithmetic, so rounding in the vertices is seen.
void ModelManager::ValidateModel(ModelRender *model)
{
    if (!model)
        return;
    BoundingBox box = worldBox(model);
    // A mesh without faces has no box and nothing to set down.
    for (int step = 0; step < kMaxDropSteps && hasExtent(box); ++step) {
        if (std::fabs(box.minZ) <= kOnPlate)
            break;
        model->translationModel(0.0f, 0.0f, -box.minZ);
        // Set only when a shift happens, so a model already on the plate does not mark the scene
        // as modified.
        sceneModified = true;
        box = worldBox(model);
    }
    *model->getBoundingBox() = box;
}

// Sets the selection down as one group: with lowest points at 2 and 5, both models move by -2 and
// end at 0 and 3. ValidateModel on each would lose that difference in height.
void ModelManager::ValidateSelectedModel()
{
    if (GetSelectedModelCount() == 0)
        return;
    // Keyed by position in the model list, so the list must not change before the boxes are
    // written back at the end.
    std::map<std::size_t, BoundingBox> boxes;
    for (int step = 0; step < kMaxDropSteps; ++step) {
        float lowest = FLT_MAX;
        for (std::size_t i = 0; i < models.size(); ++i) {
            if (!models[i]->isSelected())
                continue;
            boxes[i] = worldBox(models[i]);
            if (hasExtent(boxes[i]))
                lowest = std::fmin(lowest, boxes[i].minZ);
        }
        // FLT_MAX is left when no selected model has a box with extent; there is nothing to move
        // then.
        if (lowest == FLT_MAX || std::fabs(lowest) <= kOnPlate)
            break;
        for (ModelRender *m : models)
            if (m->isSelected())
                m->translationModel(0.0f, 0.0f, -lowest);
        sceneModified = true;
    }
    for (const auto &entry : boxes)
        *models[entry.first]->getBoundingBox() = entry.second;
}

// Refreshes the stored box without moving the model and returns its top height, or 0 for null.
float ModelManager::ReCalcBoundingBox(ModelRender *model)
{
    if (!model)
        return 0.0f;
    *model->getBoundingBox() = worldBox(model);
    sceneModified = true;
    return model->getBoundingBox()->maxZ;
}

void ModelManager::ReCalcBoundingBoxSelectedModel()
{
    for (ModelRender *m : models)
        if (m->isSelected())
            ReCalcBoundingBox(m);
}

// Tries eight spots around each placed model and keeps the free one nearest to x = y = 0. Without
// a free spot the new model stays where it is. It must not be in the list yet, or its own box
// would count as an obstacle.
void ModelManager::PutModelInValidPosition(std::vector<ModelRender *> &models, ModelRender *newModel)
{
    if (!newModel || models.empty())
        return;
    const BoundingBox b = *newModel->getBoundingBox();
    if (!hasExtent(b))
        return;
    const float w = b.maxX - b.minX;
    const float d = b.maxY - b.minY;
    // The order settles ties: a later spot must be strictly nearer to replace an earlier one, so
    // +X wins over an equally distant -X.
    static const int directions[8][2] = {{1, 0}, {-1, 0}, {1, 1}, {-1, -1}, {-1, 1}, {1, -1}, {0, 1}, {0, -1}};

    bool found = false;
    double bestDistance = 0.0;
    float bestX = 0.0f, bestY = 0.0f;
    for (ModelRender *anchor : models) {
        const BoundingBox &mb = *anchor->getBoundingBox();
        // Half of both widths plus 4 leaves a gap of 4 between the boxes: an anchor 20 wide and a
        // model 10 wide give 15 + 4 = 19 between centres.
        const float hx = (std::fabs(mb.maxX - mb.minX) + std::fabs(w)) / 2.0f + 4.0f;
        const float hy = (std::fabs(mb.maxY - mb.minY) + std::fabs(d)) / 2.0f + 4.0f;
        for (const auto &dir : directions) {
            const Vector3D<float> c = anchor->getModelCenter();
            const float px = c.x + static_cast<float>(dir[0]) * hx;
            const float py = c.y + static_cast<float>(dir[1]) * hy;
            BoundingBox candidate;
            candidate.minX = px - w / 2.0f;
            candidate.maxX = px + w / 2.0f;
            candidate.minY = py - d / 2.0f;
            candidate.maxY = py + d / 2.0f;
            // The candidate keeps the model's own heights, so a box lying wholly above or below it
            // does not block the spot.
            candidate.minZ = b.minZ;
            candidate.maxZ = b.maxZ;
            bool free = true;
            for (const ModelRender *other : models) {
                if (!apart(*other->getBoundingBox(), candidate)) {
                    free = false;
                    break;
                }
            }
            if (!free)
                continue;
            const double distance = std::sqrt(static_cast<double>(px) * px + static_cast<double>(py) * py);
            if (!found || distance < bestDistance) {
                found = true;
                bestDistance = distance;
                bestX = px;
                bestY = py;
            }
        }
    }
    if (!found)
        return;
    // The chosen spot is a centre, so the shift is its difference from the present centre; z is
    // left alone.
    const Vector3D<float> n = newModel->getModelCenter();
    newModel->translationModel(bestX - n.x, bestY - n.y, 0.0f);
}
