/*
 * Answers what a ray hits, a model face for a new pillar or an existing pillar, without casting
 * again while the sampled inputs stay equal. A cast enters through HoverCaster, which builds a
 * HoverKey from the ray, the settings and the models' state and returns the last result if the key
 * is equal. Otherwise pillarPick runs the shared picking functions with a face test backed by
 * PickTrees, and pillarHit scans the corners kept by PillarCorners. Both caches hold one entry per
 * model and compare a key of their own, so a change to one model rebuilds only that model's entry.
 */
#include "scene/HoverCast.h"

#include "model/ModelMesh.h"
#include "model/ModelRender.h"

#include <algorithm>
#include <cmath>

namespace manualpillar {
namespace {
void put(std::vector<double> &v, const Vector3D<float> &p)
{
    v.push_back(p.x);
    v.push_back(p.y);
    v.push_back(p.z);
}

// Entries are matched by address only and the kept pointer is not followed here, so models deleted
// since the last call can be dropped.
template <typename Entries>
void dropMissing(Entries &entries, const std::vector<ModelRender *> &models)
{
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [&](const auto &e) { return std::find(models.begin(), models.end(), e.model) == models.end(); }),
        entries.end());
}

// Whether the ray origin + t * direction meets the box at some t >= 0.
bool rayMeetsBox(const Vector3D<float> &origin, const Vector3D<float> &direction, const float lo[3], const float hi[3])
{
    // The ray is clipped against one axis after the other, leaving the range of t inside the box.
    // For a box from 2 to 4 and direction 1 on an axis, an origin at 0 gives 2 to 4, an origin at
    // 3 gives -1 to 1.
    double enter = -INFINITY, exit = INFINITY;
    for (int a = 0; a < 3; ++a) {
        const double o = origin[a], d = direction[a];
        // Parallel to this pair of faces: dividing could give 0/0, so the origin alone decides,
        // with the faces themselves counted as inside.
        if (d == 0.0) {
            if (o < lo[a] || o > hi[a])
                return false;
            continue;
        }
        double t0 = (lo[a] - o) / d, t1 = (hi[a] - o) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
    }
    return enter <= exit && exit >= 0.0;
}
} // namespace

// Appends what the model's world triangles, and on request its pillars, depend on. Call
// transformVertices on the model first where current corners matter, because the corners are
// sampled as they stand.
void AppendModelKey(HoverKey &key, const ModelRender *model, bool withPillars)
{
    std::vector<double> &v = key.values;
    std::vector<const void *> &ids = key.identities;
    ids.push_back(model);
    if (!model)
        return;
    // The world corners follow from the mesh and the placement.
    const ModelMesh *mesh = model->getRawMesh();
    ids.push_back(mesh);
    if (mesh) {
        ids.push_back(mesh->GetVerticesVecPtr()->data());
        ids.push_back(mesh->GetFacesVecPtr()->data());
        v.push_back(double(mesh->GetVerticesVecPtr()->size()));
        v.push_back(double(mesh->GetFacesVecPtr()->size()));
        v.push_back(mesh->GetFaceNum());
    }
    v.push_back(model->getModelFaceCount());
    put(v, model->getModelPosition());
    put(v, model->getModelInnerPosition());
    const Matrix4<double> m = model->getModelMatrix();
    v.insert(v.end(), m.m, m.m + 16);
    // A sample of the world corners themselves: they are refreshed lazily,
    // so a placement changed before its refresh shows here afterwards.
    const std::vector<Vector3D<float>> &corners = model->getTransformVertices();
    v.push_back(double(corners.size()));
    // At most 121 corners are taken here: 1000 corners give a step of 16 and 63 samples. The lower
    // bound of 1 keeps a list shorter than 61 from looping forever.
    const size_t step = std::max<size_t>(1, corners.size() / 61);
    for (size_t i = 0; i < corners.size(); i += step)
        put(v, corners[i]);
    if (!corners.empty())
        put(v, corners.back());
    if (!withPillars)
        return;
    const auto &items = model->getPillarManager().items;
    v.push_back(double(items.size()));
    for (const auto &item : items) {
        ids.push_back(item.vertices.data());
        v.push_back(double(item.vertices.size()));
        put(v, item.position);
        put(v, item.base);
        put(v, item.kneePoint);
        put(v, item.contactPoint);
        v.push_back(item.height);
        v.push_back(item.radius);
        v.push_back(item.braceVertexBegin);
        v.push_back(item.braceVertexEnd);
    }
}

HoverKey MakeHoverKey(int kind, const std::vector<ModelRender *> &models, const Ray &ray, float overhangAngle,
                      float contactDepth, float branchLength)
{
    HoverKey key;
    std::vector<double> &v = key.values;
    // HoverCaster keeps one last key for both casts, so the kind goes into it to keep a result of
    // one from answering the other.
    v.push_back(kind);
    put(v, ray.origin);
    put(v, ray.direction);
    if (kind == HoverAddPick) {
        v.push_back(overhangAngle);
        v.push_back(contactDepth);
        v.push_back(branchLength);
    }
    v.push_back(double(models.size()));
    for (const ModelRender *model : models) {
        v.push_back(model && model->isSelected() ? 1.0 : 0.0);
        AppendModelKey(key, model, kind == HoverPillarPick);
    }
    return key;
}

// ---- trees over the models' world triangles ----

const TriangleTree &PickTrees::of(ModelRender &model)
{
    // Refreshing has to come before the key is made, or the key would sample corners other than
    // those the tree is built from.
    model.transformVertices();
    HoverKey key;
    AppendModelKey(key, &model, false);
    auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.model == &model; });
    if (found == entries.end()) {
        entries.emplace_back();
        found = entries.end() - 1;
        found->model = &model;
    } else if (found->key == key) {
        return found->tree;
    }
    found->key = std::move(key);
    const std::vector<Vector3D<float>> &corners = model.getTransformVertices();
    // The smaller count wins, so the tree holds no face whose three corners are missing from the
    // list.
    found->tree.build(corners, std::min(model.getModelFaceCount(), int(corners.size() / 3)));
    return found->tree;
}

void PickTrees::keepOnly(const std::vector<ModelRender *> &models) { dropMissing(entries, models); }

bool NearestFaceHit(const ModelRender &model, const TriangleTree &tree, const Vector3D<float> &origin,
                    const Vector3D<float> &direction, int skipFace, int &face, double &dist2, Vector3D<float> &hit)
{
    // The scan's contract: face -1 and the far distance without a hit; of
    // equal distances the lowest face wins, as in a scan from face 0.
    face = -1;
    dist2 = 1e60;
    const ModelMesh *mesh = model.getRawMesh();
    if (!mesh || mesh->GetFaceNum() <= 0)
        return false;
    const std::vector<Vector3D<float>> &corners = model.getTransformVertices();
    const int count = std::min<int>(model.getModelFaceCount(), int(corners.size() / 3));
    // The tree's limit is a ray parameter while checkCollision gives a squared distance, so the
    // limit is the root divided by this length: squared distance 100 with a direction of length 2
    // gives 5.
    const double length = std::sqrt(double(direction.x) * direction.x + double(direction.y) * direction.y +
                                    double(direction.z) * direction.z);
    tree.visit(origin, direction, INFINITY, [&](int i) {
        double d2 = 0.0;
        Vector3D<float> p;
        // The index test must stay first, as it guards the corner reads. The tree need not visit
        // faces in index order, so ties are settled here by index.
        if (i < count && i != skipFace &&
            model.checkCollision(origin, direction, corners[3 * size_t(i)], corners[3 * size_t(i) + 1],
                                 corners[3 * size_t(i) + 2], d2, p) &&
            (d2 < dist2 || (d2 == dist2 && i < face))) {
            face = i;
            dist2 = d2;
            hit = p;
        }
        // Boxes entered beyond the best hit hold nothing nearer; the margin
        // keeps boxes that might hold a hit at the same distance.
        return face < 0 || !(length > 0.0) ? double(INFINITY) : std::sqrt(dist2) / length * (1.0 + 1e-6);
    });
    return face >= 0;
}

namespace {
FaceHitTest treeTest(const std::vector<ModelRender *> &models, PickTrees &trees)
{
    // Entries of models no longer listed go before any test runs. The returned function keeps
    // references to both arguments, so it must not outlive them.
    trees.keepOnly(models);
    return [&models, &trees](int i, const Vector3D<float> &origin, const Vector3D<float> &direction, int skipFace,
                             int &face, double &dist2, Vector3D<float> &hit) {
        ModelRender &model = *models[size_t(i)];
        return NearestFaceHit(model, trees.of(model), origin, direction, skipFace, face, dist2, hit);
    };
}
} // namespace

// The picking rules live in the overload that takes a face test; this one only supplies a test
// that uses the trees, as do the two functions below.
ModelHit PickNearestModel(const std::vector<ModelRender *> &models, const Ray &ray, bool onlySelected, PickTrees &trees)
{
    return PickNearestModel(models, ray, onlySelected, treeTest(models, trees));
}

float TrunkBelowKnee(const std::vector<ModelRender *> &models, const Vector3D<float> &knee, int pickedModel,
                     int contactFace, PickTrees &trees)
{
    return TrunkBelowKnee(models, knee, pickedModel, contactFace, treeTest(models, trees));
}

PillarPick ComputePillarPick(const std::vector<ModelRender *> &models, const Ray &ray, float overhangAngle,
                             float contactDepth, float branchLength, PickTrees &trees)
{
    return ComputePillarPick(models, ray, overhangAngle, contactDepth, branchLength, treeTest(models, trees));
}

// ---- the pillars' world corners ----

const PillarCorners::Entry &PillarCorners::of(const ModelRender &model)
{
    HoverKey key;
    AppendModelKey(key, &model, true);
    auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.model == &model; });
    if (found == entries.end()) {
        entries.emplace_back();
        found = entries.end() - 1;
        found->model = &model;
    } else if (found->key == key) {
        return *found;
    }
    found->key = std::move(key);
    found->pillars.clear();
    for (const auto &item : model.getPillarManager().items) {
        Pillar pillar;
        for (int a = 0; a < 3; ++a) {
            pillar.lo[a] = INFINITY;
            pillar.hi[a] = -INFINITY;
        }
        bool finite = true;
        // Only whole triangles, as the scan takes them.
        const size_t whole = item.vertices.size() - item.vertices.size() % 3;
        pillar.corners.reserve(whole);
        for (size_t k = 0; k < whole; ++k) {
            const Vector3D<float> w = model.toWorld(item.vertices[k]);
            pillar.corners.push_back(w);
            for (int a = 0; a < 3; ++a) {
                // Noted separately because std::min and std::max, with the stored bound first,
                // pass over a NaN and the box would look complete.
                finite = finite && std::isfinite(w[a]);
                pillar.lo[a] = std::min(pillar.lo[a], w[a]);
                pillar.hi[a] = std::max(pillar.hi[a], w[a]);
            }
        }
        for (int a = 0; a < 3; ++a) {
            // A box that rounding cannot fool; a pillar with a corner that is
            // not finite is always scanned.
            const float pad = 0.01f + 1e-4f * std::max(std::fabs(pillar.lo[a]), std::fabs(pillar.hi[a]));
            // The margin grows with the coordinate: at 200 it is 0.01 + 0.02 = 0.03. An infinite
            // bound is the sign by which nearest() skips the box test.
            pillar.lo[a] = finite ? pillar.lo[a] - pad : -INFINITY;
            pillar.hi[a] = finite ? pillar.hi[a] + pad : INFINITY;
        }
        found->pillars.push_back(std::move(pillar));
    }
    return *found;
}

PillarHit PillarCorners::nearest(const std::vector<ModelRender *> &models, const Ray &ray)
{
    dropMissing(entries, models);
    PillarHit best;
    if (models.empty())
        best.distance2 = INFINITY;
    for (int i = 0; i < int(models.size()); ++i) {
        // Null slots are skipped but still counted, so the reported model index fits the caller's
        // list.
        if (!models[size_t(i)])
            continue;
        const ModelRender &model = *models[size_t(i)];
        const Entry &entry = of(model);
        // ModelRender::checkCollisionPillars over the kept corners.
        double dist2 = 1e60;
        int pillar = -1;
        for (size_t p = 0; p < entry.pillars.size(); ++p) {
            const Pillar &kept = entry.pillars[p];
            const bool unbounded = std::isinf(kept.lo[0]);
            if (!unbounded && !rayMeetsBox(ray.origin, ray.direction, kept.lo, kept.hi))
                continue;
            const std::vector<Vector3D<float>> &c = kept.corners;
            for (size_t k = 0; k + 2 < c.size(); k += 3) {
                double d2 = 0.0;
                Vector3D<float> point;
                // The strict comparison keeps the first of equally near triangles, and so the
                // lower pillar index.
                if (model.checkCollision(ray.origin, ray.direction, c[k], c[k + 1], c[k + 2], d2, point) &&
                    d2 < dist2) {
                    dist2 = d2;
                    pillar = int(p);
                }
            }
        }
        if (pillar >= 0 && dist2 < best.distance2) {
            best.model = i;
            best.pillar = pillar;
            best.distance2 = dist2;
        }
    }
    return best;
}

// ---- the cast of a frame ----

PillarPick HoverCaster::pillarPick(const std::vector<ModelRender *> &models, const Ray &ray, float overhangAngle,
                                   float contactDepth, float branchLength)
{
    for (ModelRender *model : models)
        if (model)
            model->transformVertices(); // the key samples current corners
    HoverKey key = MakeHoverKey(HoverAddPick, models, ray, overhangAngle, contactDepth, branchLength);
    // One key serves both casts, so a pillarHit in between replaces it and the next pillarPick
    // casts again.
    if (known && key == lastKey)
        return lastPick;
    // The key is replaced only after the cast has returned, so an exception leaves the old key
    // with the result it belongs to.
    lastPick = ComputePillarPick(models, ray, overhangAngle, contactDepth, branchLength, trees);
    lastKey = std::move(key);
    known = true;
    ++castCount;
    return lastPick;
}

PillarHit HoverCaster::pillarHit(const std::vector<ModelRender *> &models, const Ray &ray)
{
    HoverKey key = MakeHoverKey(HoverPillarPick, models, ray, 0.0f, 0.0f, 0.0f);
    if (known && key == lastKey)
        return lastHit;
    lastHit = pillarCorners.nearest(models, ray);
    lastKey = std::move(key);
    known = true;
    ++castCount;
    return lastHit;
}

// Forces the next cast to run; the trees and pillar corners stay and are still checked against
// their own keys.
void HoverCaster::forget() { known = false; }

} // namespace manualpillar
