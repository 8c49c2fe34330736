/*
 * Joins a support pillar to a nearby pillar with slanted bars appended to its vertices. Each
 * candidate's trunk is first brought from the model placement saved with it to the present one, so
 * that distances and heights can be compared across models. The chosen partner goes to buildBars,
 * which fills the height range both trunks share. Automatic bracing also queues links by model and
 * item index, and applyLinks writes them to the partners as a separate step.
 */
#include "PillarBracing.h"

#include "FiniteChecks.h"
#include "ModelRender.h"
#include "SupportTemplateInstance.h"
#include "standard/IntersectTriangle.h"
#include "standard/TraceCategory.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace {
using Item = PillarSupportManager::PillarSupportItem;

// Exact comparison: if the model has not moved, the stored centre is used as it is, without
// rounding through the inverse.
bool sameFrame(const Item &item, const BracingModel &model)
{
    return item.modelMatrix == model.matrix && item.modelPosition == model.position &&
           item.modelInnerPosition == model.innerPosition;
}
} // namespace

BracingModel BracingModel::of(const ModelRender &model)
{
    BracingModel m;
    // items points at the manager's own list while the placement is copied, so the result must not
    // outlive the model and must be made again after the model moves.
    m.items = &model.getPillarManager().items;
    m.innerPosition = model.getModelInnerPosition();
    m.position = model.getModelPosition();
    m.matrix = model.getModelMatrix();
    return m;
}

bool PillarBracing::currentTrunkCenter(const Item &item, const BracingModel &model, Vector3D<float> &out)
{
    if (sameFrame(item, model)) {
        out = item.trunkCenter;
        return isFinitePoint(out);
    }
    Matrix4<double> inverse;
    if (!finiteInverse(item.modelMatrix, inverse))
        return false;
    // Undo the saved placement, then apply the present one. With identity matrices, equal inner
    // positions and a move from (0, 0, 0) to (10, 0, 0), a centre at (1, 2, 3) comes out as (11,
    // 2, 3).
    Vector3D<float> v = item.trunkCenter - item.modelPosition;
    v.Multiple4(inverse.m);
    v -= item.modelInnerPosition;
    v += model.innerPosition;
    v.Multiple4(model.matrix.m);
    v += model.position;
    out = v;
    return isFinitePoint(out);
}

bool PillarBracing::candidate(const Item &item, const BracingModel &model, Partner &out, const Vector3D<float> &from)
{
    // The sled and pillars without a trunk have nothing to brace to.
    if (item.isSled || !item.hasTrunk)
        return false;
    if (!currentTrunkCenter(item, model, out.center))
        return false;
    // A centre at z = 10 with trunk length 8 spans 6 to 14.
    out.top = out.center.z + item.trunkLength * 0.5;
    out.bottom = out.center.z - item.trunkLength * 0.5;
    // Height is left out: the distance is measured in the xy plane.
    const double dx = static_cast<double>(from.x) - out.center.x;
    const double dy = static_cast<double>(from.y) - out.center.y;
    out.distance = std::sqrt(dx * dx + dy * dy);
    return true;
}

void PillarBracing::braceAuto(Item &pillar, const Vector3D<float> &center, float length,
                              const PillarSupportelement *body)
{
    bool scanned = false;
    Partner best;
    int partnerModel = -1, partnerItem = -1;
    for (size_t m = 0; m < models.size(); ++m) {
        const std::vector<Item> *items = models[m].items;
        if (!items || items->size() < 2)
            continue;
        // The last item of a list is the pillar being built (or was, when
        // the list was made); it is never a partner.
        for (size_t i = 0; i + 1 < items->size(); ++i) {
            const Item &item = (*items)[i];
            Partner p;
            if (&item == &pillar || !candidate(item, models[m], p, center))
                continue;
            if (!scanned) {
                scanned = true;
                best = p;
                pillar.networkId = 0;
            } else if (p.distance < best.distance) {
                best = p;
                partnerModel = static_cast<int>(m);
                partnerItem = static_cast<int>(i);
                pillar.networkId = nextNetworkId;
            }
        }
    }
    if (!scanned || best.distance > maxDistance || partnerModel < 0)
        return;
    // The partner is recorded by its indices and not changed here. Its link carries the same
    // network id as the pillar, and the counter then moves on so that the id is not handed out
    // twice.
    links.push_back({partnerModel, partnerItem, pillar.networkId});
    ++nextNetworkId;
    // Bars are appended to the vertices, so the counts before and after mark their range. The end
    // is set only when buildBars succeeds.
    pillar.braceVertexBegin = static_cast<int>(pillar.vertices.size());
    if (buildBars(pillar, center, length, best, body))
        pillar.braceVertexEnd = static_cast<int>(pillar.vertices.size());
}

void PillarBracing::braceManual(Item &pillar, const Vector3D<float> &center, float length,
                                const PillarSupportelement *body)
{
    bool found = false;
    Partner best;
    for (const BracingModel &model : models) {
        if (!model.items)
            continue;
        for (const Item &item : *model.items) {
            Partner p;
            if (&item == &pillar || !candidate(item, model, p, center))
                continue;
            // The first candidate is taken whatever its distance; a later one must be nearer and
            // not at horizontal distance 0.
            if (!found) {
                found = true;
                best = p;
                pillar.networkId = 0;
            } else if (p.distance < best.distance && p.distance != 0.0)
                best = p;
        }
    }
    if (!found)
        return;
    // A partner at the very same point gives nothing to brace; the pillar
    // starts a network of its own.
    if (best.center == center) {
        pillar.networkId = nextNetworkId++;
        return;
    }
    if (best.distance > maxDistance)
        return;
    pillar.braceVertexBegin = static_cast<int>(pillar.vertices.size());
    if (buildBars(pillar, center, length, best, body))
        pillar.braceVertexEnd = static_cast<int>(pillar.vertices.size());
}

bool PillarBracing::buildBars(Item &pillar, const Vector3D<float> &a, float length, const Partner &partner,
                              const PillarSupportelement *body)
{
    const Vector3D<float> &q = partner.center;
    const float mx = a.x + (q.x - a.x) * 0.5f;
    const float my = a.y + (q.y - a.y) * 0.5f;
    // The height range both trunks share: 0 to 20 and 5 to 30 give 5 to 20. Trunks that do not
    // overlap leave top below bottom, and the loops add no bar.
    const float top = std::min(a.z + length * 0.5f, static_cast<float>(partner.top));
    const float bottom = std::max(a.z - length * 0.5f, static_cast<float>(partner.bottom));
    const double d = partner.distance;
    if (d > maxDistance)
        return false;

    // One bar centred at (mx, my, z) along the direction (a - q) with the
    // given z slope, stretched to 1 + d.
    auto bar = [&](float z, double slope) {
        // v points from the partner to this pillar, so a negative slope makes the bar fall towards
        // this pillar. For a gap of 4 along x, (4, 0, -3) normalises to (0.8, 0, -0.6); length 5
        // then gives half = (2, 0, -1.5), which reaches both trunk axes.
        Vector3D<double> v(static_cast<double>(a.x) - q.x, static_cast<double>(a.y) - q.y, slope);
        v.Normalize();
        const Vector3D<float> middle(mx, my, z);
        const Vector3D<float> half(static_cast<float>(v.x * (1.0 + d) * 0.5), static_cast<float>(v.y * (1.0 + d) * 0.5),
                                   static_cast<float>(v.z * (1.0 + d) * 0.5));
        // The obstruction test is optional. A refused bar ends the bracing, and bars appended
        // before it stay in the vertices.
        if (obstructed && obstructed(middle - half, middle + half)) {
            qCDebug(lcTrace) << "point and face";
            return false;
        }
        const Vector3D<double> down(0.0, 0.0, -1.0);
        // The rotation turns the downward axis onto v, about the normal of the two.
        const double angle = Vector3D<double>::GetVectorAngleRad(down, v);
        const Matrix3<double> r = supportpieces::rotation(angle, down.Cross(v));
        return supportpieces::appendTemplate(body, supportpieces::rotationTimesScale(r, 0.5, 0.5, 1.0 + d), middle,
                                             pillar.vertices);
    };

    // Two rows with opposite slopes, each spaced 6 apart and offset by 3, form the lattice. A
    // range of 5 to 20 gets bars at 8 and 14, then at 11 and 17. A range of 3 or less gets none
    // and still counts as success.
    for (float z1 = bottom + 3.0f; top > z1; z1 += 6.0f)
        if (!bar(z1, -3.0))
            return false;
    for (float z2 = bottom + 6.0f; top > z2; z2 += 6.0f)
        if (!bar(z2, 3.0))
            return false;
    return true;
}

int PillarBracing::nextFreeNetworkId(const std::vector<ModelRender *> &models)
{
    int next = 0;
    for (const ModelRender *model : models) {
        if (!model)
            continue;
        for (const Item &item : model->getPillarManager().items) {
            // Id 0 without links does not count as a used network. An item with id 3 and a link to
            // 5 gives 6; no used ids give 0.
            if (item.networkId != 0 || !item.linkedIds.empty())
                next = std::max(next, item.networkId + 1);
            for (int id : item.linkedIds)
                next = std::max(next, id + 1);
        }
    }
    return next;
}

void PillarBracing::applyLinks(const std::vector<Link> &links, const std::vector<ModelRender *> &models)
{
    for (const Link &link : links) {
        // Links hold positions, so models must come in the same order as during bracing, with the
        // items unmoved in their lists. Entries out of range are skipped.
        if (link.model < 0 || link.model >= static_cast<int>(models.size()) || !models[link.model])
            continue;
        std::vector<Item> &items = models[link.model]->getPillarManager().items;
        if (link.item < 0 || link.item >= static_cast<int>(items.size()))
            continue;
        items[link.item].footSet = true;
        items[link.item].linkedIds.push_back(link.networkId);
    }
}

bool PillarBracing::segmentCrossesTriangles(const Vector3D<float> &from, const Vector3D<float> &to,
                                            const std::vector<Vector3D<float>> &corners)
{
    // dir is not normalised, so t is a fraction of the segment. Going from z = 0 to 10, a flat
    // triangle at z = 5 gives 0.5 and counts, while one at z = 12 gives 1.2 and does not. The
    // small lower limit ignores contact at the starting point.
    const Vector3D<float> dir = to - from;
    for (size_t k = 0; k + 2 < corners.size(); k += 3) {
        float t = 0.0f, u = 0.0f, v = 0.0f;
        if (IntersectTriangle(from, dir, corners[k], corners[k + 1], corners[k + 2], t, u, v) && t > 1e-6f && t < 1.0f)
            return true;
    }
    return false;
}
