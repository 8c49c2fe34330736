/*
 * Turns a pointer ray into picks, and picks into changes of the scene. Each pick has its logic in
 * the overload that takes a FaceHitTest; the shorter overloads hand it a test built on
 * checkCollision, so a faster test can replace that without touching the rules. ComputePillarPick
 * finds the nearest selected model, derives contact and knee from the face hit, and measures the
 * trunk with TrunkBelowKnee. The resulting PillarPick feeds both the preview and AddHandPillar.
 * Adding and removing change the model's pillar list first, then record the undo step under the
 * release list lock and mark the scene modified.
 */
#include "scene/ManualPillar.h"

#include "model/ModelRender.h"
#include "model/PillarBracing.h"
#include "model/PillarSupportelement.h"
#include "scene/ModelManager.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <algorithm>
#include <cmath>
#include <limits>

namespace manualpillar {
namespace {
bool finite3(const double p[3]) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

bool finitePoint(const Vector3D<float> &p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool templatesUsable(const std::vector<PillarSupportelement *> &templates)
{
    return templates.size() >= 2 && templates[0] && templates[1] && templates[0]->isUsable() &&
           templates[1]->isUsable();
}
} // namespace

// Leaves out untouched when it returns false, so a caller must test the result before using the
// ray.
bool RayFromUnprojection(bool nearOk, const double nearPoint[3], bool farOk, const double farPoint[3], Ray &out)
{
    if (!nearOk || !farOk || !finite3(nearPoint) || !finite3(farPoint))
        return false;
    const Vector3D<float> origin{float(nearPoint[0]), float(nearPoint[1]), float(nearPoint[2])};
    const Vector3D<float> far{float(farPoint[0]), float(farPoint[1]), float(farPoint[2])};
    const Vector3D<float> direction = far - origin;
    // Checked again after the narrowing to float: a finite double such as 1e300 does not fit a
    // float, and two points that differ as doubles can coincide as floats. Written as a negated
    // comparison, the length test also turns away NaN.
    if (!finitePoint(origin) || !finitePoint(direction) || !(direction.LengthSquared() > 0.0f))
        return false;
    out.origin = origin;
    out.direction = direction;
    return true;
}

namespace {
// The returned test holds a reference to the list, not a copy, so it must not outlive the vector
// it was made from. It also indexes without a null check; the loops below skip null models before
// calling it.
FaceHitTest plainTest(const std::vector<ModelRender *> &models)
{
    return [&models](int i, const Vector3D<float> &origin, const Vector3D<float> &direction, int skipFace, int &face,
                     double &dist2, Vector3D<float> &hit) {
        return models[size_t(i)]->checkCollision(origin, direction, face, dist2, hit, skipFace);
    };
}
} // namespace

ModelHit PickNearestModel(const std::vector<ModelRender *> &models, const Ray &ray, bool onlySelected)
{
    return PickNearestModel(models, ray, onlySelected, plainTest(models));
}

// Null models are passed over but keep their place, so the returned index always refers to the
// caller's full list, also when only selected models are tested.
ModelHit PickNearestModel(const std::vector<ModelRender *> &models, const Ray &ray, bool onlySelected,
                          const FaceHitTest &hitTest)
{
    ModelHit best;
    for (int i = 0; i < int(models.size()); ++i) {
        ModelRender *model = models[i];
        if (!model || (onlySelected && !model->isSelected()))
            continue;
        // Has to come before the hit test, which works on the world corners; ComputePillarPick
        // later reads the same corners of the model that was hit.
        model->transformVertices();
        int face = -1;
        double distance2 = 1e60;
        Vector3D<float> point;
        if (hitTest(i, ray.origin, ray.direction, -1, face, distance2, point) && distance2 < best.distance2) {
            best.model = i;
            best.face = face;
            best.distance2 = distance2;
            best.point = point;
        }
    }
    return best;
}

// A miss over a list with models leaves distance2 at 1e60, while an empty list gives infinity. The
// model index of -1 is what marks a miss in both cases.
PillarHit PickNearestPillar(const std::vector<ModelRender *> &models, const Ray &ray)
{
    PillarHit best;
    if (models.empty())
        best.distance2 = std::numeric_limits<double>::infinity();
    for (int i = 0; i < int(models.size()); ++i) {
        if (!models[i])
            continue;
        int triangle = -1, pillar = -1;
        double distance2 = 1e60;
        Vector3D<float> point;
        if (models[i]->checkCollisionPillars(ray.origin, ray.direction, triangle, pillar, distance2, point) &&
            distance2 < best.distance2) {
            best.model = i;
            best.pillar = pillar;
            best.distance2 = distance2;
        }
    }
    return best;
}

bool IsDownwardFace(const Vector3D<float> &a, const Vector3D<float> &b, const Vector3D<float> &c,
                    float overhangAngleDegrees)
{
    // The corners become doubles before they are subtracted, so a small face far from the origin
    // does not lose further digits in the cross product.
    const Vector3D<double> n =
        (Vector3D<double>(b) - Vector3D<double>(a)).Cross(Vector3D<double>(c) - Vector3D<double>(a));
    const double length = n.Length();
    // A face without area has no normal to judge, so it never takes a pillar.
    if (!(length > 0.0))
        return false;
    const double down = n.z / length;
    // With an overhang angle of 30 the threshold is cos(60) = 0.5: a unit normal with z = -0.6
    // passes and one with z = -0.4 does not. At an angle of 0 the threshold is practically 0, and
    // the separate sign test still keeps vertical faces out.
    const double threshold = std::cos((90.0 - double(overhangAngleDegrees)) / 180.0 * 3.14159265358979323846);
    return down < 0.0 && std::fabs(down) >= threshold;
}

float TrunkBelowKnee(const std::vector<ModelRender *> &models, const Vector3D<float> &knee, int pickedModel,
                     int contactFace)
{
    return TrunkBelowKnee(models, knee, pickedModel, contactFace, plainTest(models));
}

// All models count here, selected or not, because a trunk may come to stand on any of them.
float TrunkBelowKnee(const std::vector<ModelRender *> &models, const Vector3D<float> &knee, int pickedModel,
                     int contactFace, const FaceHitTest &hitTest)
{
    if (knee.z < 0.0f)
        return 0.0f;
    const Vector3D<float> down(0.0f, 0.0f, -1.0f);
    double best = 1e60;
    Vector3D<float> bestPoint;
    bool any = false;
    for (int i = 0; i < int(models.size()); ++i) {
        ModelRender *model = models[i];
        if (!model)
            continue;
        model->transformVertices();
        int face = -1;
        double distance2 = 1e60;
        Vector3D<float> point;
        // Face numbers are per model, so the contact face is skipped on the picked model only; on
        // another model the same number means a different face.
        if (hitTest(i, knee, down, i == pickedModel ? contactFace : -1, face, distance2, point) && distance2 < best) {
            best = distance2;
            bestPoint = point;
            any = true;
        }
    }
    // With nothing in the way the trunk runs to the plate at z = 0, which makes its length the
    // height of the knee.
    if (!any)
        return knee.z;
    const float trunk = float(std::sqrt(best));
    // The distance carries no direction, so the sign is taken from the heights: for a knee at z =
    // 5 a hit at z = 3 gives 2, a hit at z = 7 gives -2.
    return bestPoint.z > knee.z ? -trunk : trunk;
}

PillarPick ComputePillarPick(const std::vector<ModelRender *> &models, const Ray &ray, float overhangAngle,
                             float contactDepth, float branchLength)
{
    return ComputePillarPick(models, ray, overhangAngle, contactDepth, branchLength, plainTest(models));
}

// Every early return hands back the default pick with hit false. A pick with hit true can still
// have a trunk of 0, when the knee lies below the plate; BuildPreviewPillar refuses that one.
PillarPick ComputePillarPick(const std::vector<ModelRender *> &models, const Ray &ray, float overhangAngle,
                             float contactDepth, float branchLength, const FaceHitTest &hitTest)
{
    PillarPick pick;
    const ModelHit hit = PickNearestModel(models, ray, true, hitTest);
    if (hit.model < 0 || hit.point.z < 0.0f)
        return pick;
    const std::vector<Vector3D<float>> &corners = models[hit.model]->getTransformVertices();
    // Guards the three corner reads below: face f needs the corners 3f to 3f + 2, so a list of 9
    // corners serves the faces 0 to 2.
    if (hit.face < 0 || 3 * size_t(hit.face) + 2 >= corners.size())
        return pick;
    const size_t k = 3 * size_t(hit.face);
    const Vector3D<float> &a = corners[k], &b = corners[k + 1], &c = corners[k + 2];
    if (!IsDownwardFace(a, b, c, overhangAngle))
        return pick;
    const Vector3D<float> n = (b - a).Cross(c - a);
    // Half the sum of the normal and an equally long vector straight down, which points midway
    // between the two. A normal of (3, 0, -4) has length 5 and gives (1.5, 0, -4.5), normalised
    // about (0.32, 0, -0.95).
    Vector3D<float> way(n.x / 2.0f, n.y / 2.0f, (n.z - n.Length()) / 2.0f);
    // A tiny vector is left as it is instead of being divided by a length near 0; contact and knee
    // then stay practically at the hit point.
    if (way.Length() > 1e-6f)
        way.Normalize();
    // The contact goes back against the way by contactDepth, the knee forward along it by
    // branchLength, so both lie on one line through the hit point.
    pick.contact = hit.point - way * contactDepth;
    pick.knee = hit.point + way * branchLength;
    pick.hit = true;
    pick.model = hit.model;
    pick.trunk = TrunkBelowKnee(models, pick.knee, hit.model, hit.face, hitTest);
    return pick;
}

// Position is the foot of the trunk. A positive trunk puts it that far below the knee; a negative
// one leaves it at the knee, and the height reaches up from there.
Item PillarFromPick(const PillarPick &pick, float diameter)
{
    Item item;
    item.width = item.depth = item.radius = diameter;
    item.height = std::fabs(pick.trunk);
    Vector3D<float> position = pick.knee;
    if (pick.trunk > 0.0f)
        position.z -= pick.trunk;
    if (position.z < 0.0f)
        position.z = 0.0f;
    // A foot almost on the plate is set onto it and the height takes up the difference, so the top
    // stays where it was: knee at 10 and trunk 9.995 put the foot at 0.005, which becomes foot 0
    // and height 10.
    if (position.z < 0.01f) {
        item.height = std::fabs(position.z) + std::fabs(pick.trunk);
        position.z = 0.0f;
    }
    item.position = position;
    item.base = position;
    item.contactPoint = pick.contact;
    item.kneePoint = pick.knee;
    return item;
}

bool BuildPreviewPillar(const PillarPick &pick, float diameter, const std::vector<ModelRender *> &models,
                        const PillarSupportelement *tip, const PillarSupportelement *body, Item &out)
{
    out = Item();
    if (!pick.hit || pick.trunk == 0.0f || pick.model < 0 || pick.model >= int(models.size()))
        return false;
    out.width = out.depth = out.radius = diameter;
    out.position = pick.knee;
    out.kneePoint = pick.knee;
    out.contactPoint = pick.contact;
    // The trunk enters with its sign, so a negative one puts the base above the knee. Unlike in
    // PillarFromPick, position stays at the knee and nothing is moved onto the plate.
    out.base = Vector3D<float>(pick.knee.x, pick.knee.y, pick.knee.z - pick.trunk);
    out.height = std::fabs(pick.trunk);
    if (!out.makeVertices(tip, body, nullptr) || out.vertices.empty())
        return false;
    out.makeNormals();
    return true;
}

// A plain click clears the selection and then selects the hit model, if there is one. With Shift a
// hit toggles that model alone, and a click beside the models changes nothing and returns false.
// The selection count is taken after the flags are set.
bool ApplySelectionClick(ModelManager &scene, int hitModel, bool shift)
{
    const bool valid = hitModel >= 0 && hitModel < int(scene.models.size());
    if (!valid) {
        if (shift)
            return false;
        scene.setSelectedAll(false, -1);
    } else if (shift) {
        scene.setSelected(hitModel, !scene.isSelected(hitModel), -1);
    } else {
        scene.setSelectedAll(false, -1);
        scene.setSelected(hitModel, true, -1);
    }
    scene.selectionCount = scene.GetSelectedModelCount();
    return true;
}

AddResult AddHandPillar(ModelManager &scene, const PillarPick &pick, float diameter, int *newIndex)
{
    if (!pick.hit || pick.model < 0 || pick.model >= int(scene.models.size()) || !scene.models[pick.model])
        return AddResult::NoPick;
    if (!templatesUsable(scene.supportTemplates))
        return AddResult::NoTemplates;
    ModelRender *model = scene.models[pick.model];

    Item item = PillarFromPick(pick, diameter);
    item.modelInnerPosition = model->getModelInnerPosition();
    item.modelPosition = model->getModelPosition();
    item.modelMatrix = model->getModelMatrix();

    // One bracing job per placement: every pillar of the scene is a partner,
    // and a bar may not pass through a model.
    PillarBracing bracing;
    // Corners are refreshed for all models, as the obstruction test below reads the stored ones
    // and does not refresh them itself.
    for (ModelRender *m : scene.models) {
        bracing.models.push_back(BracingModel::of(*m));
        m->transformVertices();
    }
    bracing.nextNetworkId = PillarBracing::nextFreeNetworkId(scene.models);
    const std::vector<ModelRender *> models = scene.models;
    bracing.obstructed = [&models](const Vector3D<float> &from, const Vector3D<float> &to) {
        for (const ModelRender *m : models)
            if (PillarBracing::segmentCrossesTriangles(from, to, m->getTransformVertices()))
                return true;
        return false;
    };

    const PillarSupportelement *body = scene.supportTemplates[0], *tip = scene.supportTemplates[1];
    // Works on the local item, so on a refusal nothing has been appended, no links applied and no
    // undo step recorded.
    if (!model->transformSupportsToModel(item, tip, body, true, true, -0.03f, &bracing) || item.vertices.empty())
        return AddResult::NotBuildable;

    PillarSupportManager &set = model->getPillarManager();
    set.spacing = diameter;
    set.items.push_back(std::move(item));
    PillarBracing::applyLinks(bracing.links, scene.models);
    // Taken after the append, so it names the new last pillar; the undo step and newIndex both use
    // it.
    const int index = int(set.items.size()) - 1;
    {
        QMutexLocker lock(&scene.releaseListLock);
        scene.undoRedo.setPillarAddState(model, pick.model, index, scene.releaseList);
    }
    scene.sceneModified = true;
    if (newIndex)
        *newIndex = index;
    return AddResult::Added;
}

QString AddRefusalText(AddResult result)
{
    switch (result) {
    case AddResult::NoTemplates:
        // A free function has no tr() of its own, so the context is named outright. Translations
        // are looked up by context and text together; changing either loses them.
        return QCoreApplication::translate("GLMainWidget",
                                           "The support templates are missing, so no pillar can be added.");
    case AddResult::NotBuildable:
        return QCoreApplication::translate(
            "GLMainWidget", "This pillar cannot be built. Check that the pillar diameter is greater than zero and "
                            "that the model is not scaled to nothing along an axis.");
    default:
        return QString();
    }
}

void ClearBracesOf(std::vector<Item> &items, const std::vector<int> &ids)
{
    for (int id : ids)
        for (Item &item : items) {
            // A bound of 65536 takes the pillar out of the clearing altogether.
            if (item.networkId != id || item.braceVertexBegin == 65536 || item.braceVertexEnd == 65536)
                continue;
            const long size = long(item.vertices.size());
            const long begin = std::max<long>(0, item.braceVertexBegin);
            // With 100 vertices a range of 90 to 120 clears 90 to 99. The vertices are zeroed, not
            // erased, so the list keeps its length and the positions of all others stay valid.
            const long end = std::min<long>(size, item.braceVertexEnd);
            for (long v = begin; v < end; ++v)
                item.vertices[size_t(v)] = Vector3D<float>(0.0f, 0.0f, 0.0f);
        }
}

bool RemovePillar(ModelRender &model, int pillar, Item *removed)
{
    std::vector<Item> &items = model.getPillarManager().items;
    if (pillar < 0 || pillar >= int(items.size()))
        return false;
    // Copied before the pillar is moved out on the next line, since the move takes its id list
    // along.
    const std::vector<int> ids = items[size_t(pillar)].linkedIds;
    Item copy = std::move(items[size_t(pillar)]);
    // Later pillars move down by one, so an index kept from before may now name a neighbour.
    // Erasing ahead of the clearing also leaves the removed pillar's own vertices intact for undo.
    items.erase(items.begin() + pillar);
    ClearBracesOf(items, ids);
    if (removed)
        *removed = std::move(copy);
    return true;
}

bool RemoveHandPillar(ModelManager &scene, int model, int pillar, Item *removed)
{
    if (model < 0 || model >= int(scene.models.size()) || !scene.models[model])
        return false;
    Item copy;
    if (!RemovePillar(*scene.models[model], pillar, &copy))
        return false;
    {
        QMutexLocker lock(&scene.releaseListLock);
        // Undo gets the index the pillar had before removal, and reads the copy before it is moved
        // out to the caller.
        scene.undoRedo.setPillarDeleteState(scene.models[model], model, pillar, copy, scene.releaseList);
    }
    scene.sceneModified = true;
    if (removed)
        *removed = std::move(copy);
    return true;
}

} // namespace manualpillar
