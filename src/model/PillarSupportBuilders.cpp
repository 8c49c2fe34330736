// Pillars built from the tip and body templates: the tree pillar placed by
// hand and the automatic pillar, and their conversion into a model's frame.
#include "PillarSupportManager.h"

#include "FiniteChecks.h"
#include "PillarBracing.h"
#include "PillarSupportelement.h"
#include "SupportTemplateInstance.h"
#include "standard/TraceCategory.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

using namespace supportpieces;

namespace {
constexpr double halfTurn = 3.1415926;

bool templatesUsable(const PillarSupportelement *tip, const PillarSupportelement *body)
{
    return tip && tip->isUsable() && body && body->isUsable();
}

// Appends the piece when its size is usable; a piece of no size is left out.
void addPiece(std::vector<Vector3D<float>> &out, const PillarSupportelement *piece, const Matrix3<double> &r, double a,
              double b, double h, const Vector3D<float> &at)
{
    if (usableScale(a, b, h))
        appendTemplate(piece, rotationTimesScale(r, a, b, h), at, out);
}

const Matrix3<double> &identity()
{
    static const Matrix3<double> m;
    return m;
}
} // namespace

bool PillarSupportManager::PillarSupportItem::makeVertices(const PillarSupportelement *tip,
                                                           const PillarSupportelement *body, PillarBracing *bracing)
{
    vertices.clear();
    builtContactPoint = contactPoint;
    builtKneePoint = kneePoint;
    if (!templatesUsable(tip, body) || !(radius > 0.0f) || !std::isfinite(height) || !isFinitePoint(contactPoint) ||
        !isFinitePoint(kneePoint))
        return false;
    const Vector3D<float> a = contactPoint, b = kneePoint;
    const double r = radius;
    const float h = height;

    // Strut: the tip template's -z direction turned onto the way from the
    // contact down to the knee.
    Vector3D<double> d(Vector3D<double>(b) - Vector3D<double>(a));
    d.Normalize();
    const double cosine = std::max(-1.0, std::min(1.0, d.Dot(Vector3D<double>(0.0, 0.0, -1.0))));
    Vector3D<double> axis(d.y, -d.x, 0.0);
    axis.Normalize();
    const float strutLength = (a - b).Length();
    addPiece(vertices, tip, rotation(std::acos(cosine), axis), r, r, strutLength, (a - b) * 0.5f + b);

    // The strut's slope shortens or lengthens the trunk by k.
    Vector3D<float> e = a - b;
    e.Normalize();
    Vector3D<float> u(a.x - b.x, a.y - b.y, 0.0f);
    u.Normalize();
    const float k = u.Dot(e) * (0.5f * radius);

    if (b.z - h > 0.1f) {
        // Standing on a model: trunk, then a foot piece turned upside down.
        const float length = (h - 3.0f) + 0.5f;
        const Vector3D<float> centre(b.x, b.y, b.z - ((h - k) - 3.0f) * 0.5f);
        addPiece(vertices, body, identity(), r, r, length, centre);
        hasTrunk = true;
        trunkCenter = centre;
        trunkLength = std::max(h - 3.0f, 0.0f);
        Network_structure_generation(trunkCenter, trunkLength, body, bracing);
        qCDebug(lcTrace) << halfTurn;
        addPiece(vertices, tip, rotation(halfTurn, axis), r, r, 4.0,
                 Vector3D<float>(b.x, b.y, b.z - ((h - k) + h - 3.0f) * 0.5f));
    } else {
        reachesPlate = true;
        const float length = (k + h) + 0.5f;
        const Vector3D<float> centre(b.x, b.y, b.z - (h - k) * 0.5f);
        addPiece(vertices, body, identity(), r, r, length, centre);
        footPoint = centre;
        hasTrunk = true;
        trunkCenter = centre;
        trunkLength = std::max(k + h, 0.0f);
        Network_structure_generation(trunkCenter, trunkLength, body, bracing);
    }
    return true;
}

bool PillarSupportManager::PillarSupportItem::makeVertices(const PillarSupportelement *tip,
                                                           const PillarSupportelement *body,
                                                           const Vector3D<float> &foot, float, int, double,
                                                           PillarBracing *bracing)
{
    vertices.clear();
    footPoint = foot;
    footSet = true;
    if (!templatesUsable(tip, body) || !(radius > 0.0f) || !std::isfinite(height) || !isFinitePoint(foot))
        return false;
    const double r = radius;
    const float h = height;

    if (foot.z == 0.0f && h > 0.55f) {
        // On the plate. A pillar shorter than its tip gets no trunk rather
        // than one scaled by a negative length.
        addPiece(vertices, tip, identity(), r, r, 3.6, Vector3D<float>(foot.x, foot.y, h - 1.5f));
        const float length = std::max(h - 3.0f, 0.0f);
        const Vector3D<float> centre(foot.x, foot.y, length * 0.5f);
        addPiece(vertices, body, identity(), r, r, length, centre);
        hasTrunk = true;
        trunkCenter = centre;
        trunkLength = length;
        Network_structure_generation_auto(trunkCenter, trunkLength, body, bracing);
        reachesPlate = true;
    } else if (h >= 4.0f) {
        // On a model: tip, trunk, braces, then the tip template turned upside
        // down (half a turn about the x axis) as the foot.
        addPiece(vertices, tip, identity(), r, r, 2.6, Vector3D<float>(foot.x, foot.y, foot.z + h - 1.0f));
        const Vector3D<float> centre(foot.x, foot.y, foot.z + h * 0.5f);
        addPiece(vertices, body, identity(), r, r, h - 4.0f, centre);
        hasTrunk = true;
        trunkCenter = centre;
        trunkLength = h - 3.0f;
        Network_structure_generation_auto(trunkCenter, trunkLength, body, bracing);
        // It reaches 0.2 into the trunk instead of ending on the trunk's end
        // face, so the two never share a face.
        addPiece(vertices, tip, rotation(halfTurn, Vector3D<double>(1.0, 0.0, 0.0)), r, r, 2.2,
                 Vector3D<float>(foot.x, foot.y, foot.z + 1.1f));
    }
    return true;
}

void PillarSupportManager::PillarSupportItem::Network_structure_generation(Vector3D<float> center, float length,
                                                                           const PillarSupportelement *body,
                                                                           PillarBracing *bracing)
{
    if (bracing)
        bracing->braceManual(*this, center, length, body);
}

void PillarSupportManager::PillarSupportItem::Network_structure_generation_auto(Vector3D<float> center, float length,
                                                                                const PillarSupportelement *body,
                                                                                PillarBracing *bracing)
{
    if (bracing)
        bracing->braceAuto(*this, center, length, body);
}

bool PillarSupportManager::transformSupportsToModel(PillarSupportItem &item, const PillarSupportelement *tip,
                                                    const PillarSupportelement *body, bool build, bool normals,
                                                    const Vector3D<float> &c, const Vector3D<float> &p,
                                                    const Matrix4<double> &m, float grow, PillarBracing *bracing)
{
    if (!isInvertible(m))
        return false;
    const bool built = !build || item.makeVertices(tip, body, bracing);
    return transformSupportsToModel(item, false, normals, c, p, m, grow) && built;
}

bool PillarSupportManager::transformSupportsToModel(const PillarSupportelement *tip, const PillarSupportelement *body,
                                                    PillarSupportItem &item, bool build, bool normals,
                                                    const Vector3D<float> &c, const Vector3D<float> &p,
                                                    const Matrix4<double> &m, float f, int i, double d,
                                                    PillarBracing *bracing)
{
    if (!isInvertible(m))
        return false;
    const bool built = !build || item.makeVertices(tip, body, item.position, f, i, d, bracing);
    return transformSupportsToModel(item, false, normals, c, p, m, 0.0f) && built;
}
