/*
 * Builds a flat plate with slanted edges under a model's pillars and keeps it as one more pillar
 * item, marked isSled. buildSled collects where the pillars stand now, sledParts merges a disc
 * around each into polygons, and sledTriangles makes the bottom, the slanted ring and the top from
 * them, after which the triangles go back to the model's own frame. Outlines are handled in
 * integer micrometres and heights in millimetres. A region that cannot be triangulated is left out
 * and counted, and the rest is still built.
 */
#include "SledBuilder.h"

#include "FiniteChecks.h"
#include "ModelRender.h"
#include "PillarBracing.h"
#include "PolygonTriangulation.h"
#include "standard/TraceCategory.h"

#include <QCoreApplication>
#include <QDebug>
#include <algorithm>
#include <cmath>

namespace {
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

ClipperLib::JoinType joinOf(bool round) { return round ? ClipperLib::jtRound : ClipperLib::jtMiter; }

int micrometres(double mm) { return static_cast<int>(std::lround(1000.0 * mm)); }

Vector3D<float> corner(const IntPoint &p, float z)
{
    return Vector3D<float>(static_cast<float>(p.X / 1000.0), static_cast<float>(p.Y / 1000.0), z);
}

// Every path of the parts grown by offset, united into parts again.
std::vector<geom::PolygonsPart> grownParts(const std::vector<geom::PolygonsPart> &parts, double offsetMm, bool round,
                                           double miterLimit)
{
    // Parts are offset one by one, so neighbours can grow into each other: two that lie 1 mm apart
    // overlap when each grows by 1 mm. The split at the end merges them.
    geom::Polygons all;
    for (const geom::PolygonsPart &part : parts)
        all.add(part.offset(micrometres(offsetMm), joinOf(round), miterLimit));
    return all.splitIntoParts(true);
}

bool triangulate(const PolygonWithHolesAndDir &region, Paths &triangles)
{
    // TriangulatePolygonWithHoles appends, and callers reuse one list for many regions; without
    // the clear, earlier triangles would be put out again.
    triangles.clear();
    if (region.outline.size() < 3)
        return false;
    if (!TriangulatePolygonWithHoles(region.outline, region.holes, triangles)) {
        qCDebug(lcTrace) << "sled region of" << region.outline.size() << "points left out: it cannot be triangulated";
        return false;
    }
    return true;
}

// The triangles of flat regions at height z, facing up or (corners reversed)
// down; returns how many regions could not be triangulated.
int appendFlat(const std::vector<PolygonWithHolesAndDir> &regions, float z, bool facingUp,
               std::vector<Vector3D<float>> &out)
{
    int leftOut = 0;
    Paths triangles;
    for (const PolygonWithHolesAndDir &region : regions) {
        if (!triangulate(region, triangles)) {
            ++leftOut;
            continue;
        }
        for (const Path &t : triangles) {
            // The triangles arrive counter-clockwise seen from above, which faces up; reading the
            // corners backwards turns them over.
            if (facingUp)
                out.insert(out.end(), {corner(t[0], z), corner(t[1], z), corner(t[2], z)});
            else
                out.insert(out.end(), {corner(t[2], z), corner(t[1], z), corner(t[0], z)});
        }
    }
    return leftOut;
}
} // namespace

// Appends 30 points on a circle of radius 6, 12 degrees apart and running clockwise: k = 0 is 360
// degrees, k = 1 is 348 and k = 29 is 12. The ring is left open, without a repeated first point.
// With 3.14 for pi the first point lies at y of about -0.02 instead of 0.
void SledBuilder::UntilPoint(QVector<QPointF> &footCircle)
{
    for (int k = 0; k < 30; ++k) {
        const double a = 360.0 - 12.0 * k;
        footCircle.append(QPointF(6.0 * std::cos(3.14 * a / 180.0), 6.0 * std::sin(3.14 * a / 180.0)));
    }
}

void SledBuilder::Cal_Offset_PlanePolys(std::vector<geom::PolygonsPart> &parts, double offsetMm, bool round,
                                        std::vector<PolygonWithHolesAndDir> &out)
{
    for (const geom::PolygonsPart &part : grownParts(parts, offsetMm, round, -0.5)) {
        if (part.empty())
            continue;
        PolygonWithHolesAndDir region;
        // Relies on a part holding its outline first and its holes after it.
        region.outline = part.paths[0];
        region.holes.assign(part.paths.begin() + 1, part.paths.end());
        out.push_back(std::move(region));
    }
}

// Unlike the overload above, this one adds the offset paths as they come, without merging parts
// that overlap after growing.
void SledBuilder::Cal_Offset_PlanePolys(std::vector<geom::PolygonsPart> &parts, double offsetMm, bool round,
                                        geom::Polygons &out)
{
    for (const geom::PolygonsPart &part : parts)
        out.add(part.offset(micrometres(offsetMm), joinOf(round), 0.95));
}

bool SledBuilder::IntersectionPolygon(const Path &a, const Path &b)
{
    if (a.empty() || b.empty())
        return false;
    // PointInPolygon gives -1 only for a point exactly on the boundary. The test therefore asks
    // whether a corner of a lies on the edge of b; a polygon lying wholly inside b without
    // touching it gives false. Swapping a and b can change the answer.
    for (const IntPoint &p : a)
        if (ClipperLib::PointInPolygon(p, b) == -1)
            return true;
    return false;
}

bool SledBuilder::IntersectionPolygon(const Path &a, const Paths &set)
{
    for (const Path &b : set)
        if (IntersectionPolygon(a, b))
            return true;
    return false;
}

void SledBuilder::Cal_Side_PlanePolys(std::vector<geom::PolygonsPart> &parts, double innerMm, double outerMm,
                                      bool round, std::vector<PolygonWithHolesAndDir> &out)
{
    const std::vector<geom::PolygonsPart> inner = grownParts(parts, innerMm, round, 1.2);
    const std::vector<geom::PolygonsPart> outer = grownParts(parts, outerMm, round, 1.2);

    // With the non-zero rule the inner boundaries as they are, the outer
    // outlines clockwise and the outer holes counter-clockwise leave the
    // band between each inner boundary and its outer one.
    geom::Polygons ring;
    Paths innerBoundaries;
    for (const geom::PolygonsPart &part : inner)
        for (const Path &p : part.paths) {
            ring.add(p);
            // Kept to tell later which boundaries of the finished band came from the inner offset.
            innerBoundaries.push_back(p);
        }
    for (const geom::PolygonsPart &part : outer)
        for (size_t i = 0; i < part.paths.size(); ++i) {
            Path p = part.paths[i];
            const double area = ClipperLib::Area(p);
            // For a single disc the winding inside the inner circle is +1 - 1 = 0, between the
            // circles -1 and outside 0, so only the band stays filled. A hole works the same way
            // with the signs turned round.
            if ((i == 0 && area > 0.0) || (i > 0 && area < 0.0))
                std::reverse(p.begin(), p.end());
            ring.add(p);
        }

    for (const geom::PolygonsPart &part : ring.splitIntoParts(true)) {
        if (part.empty())
            continue;
        PolygonWithHolesAndDir region;
        region.outline = part.paths[0];
        // Around a plain disc the band's outline is the outer circle, giving dir 0, and its hole
        // is the inner one. Around a hole of the plate it is the other way round, giving dir 1.
        region.dir = IntersectionPolygon(region.outline, innerBoundaries) ? 1 : 0;
        Paths touching;
        for (size_t i = 1; i < part.paths.size(); ++i) {
            if (IntersectionPolygon(part.paths[i], innerBoundaries))
                touching.push_back(part.paths[i]);
            else {
                // Holes on the outer offset go to the front and the touching ones are appended
                // after the loop, so outerHoleCount divides the list. Touching A, then free B and
                // C end up as C, B, A with a count of 2.
                region.holes.insert(region.holes.begin(), part.paths[i]);
                ++region.outerHoleCount;
            }
        }
        region.holes.insert(region.holes.end(), touching.begin(), touching.end());
        out.push_back(std::move(region));
    }
}

std::vector<geom::PolygonsPart> SledBuilder::sledParts(const std::vector<Vector3D<float>> &trunkCentres,
                                                       const QVector<QPointF> &footCircle)
{
    Path chain;
    geom::Polygons discs;
    for (const Vector3D<float> &t : trunkCentres) {
        // Rounding a NaN or an infinity to an integer has no defined result, so such a centre is
        // skipped.
        if (!std::isfinite(t.x) || !std::isfinite(t.y))
            continue;
        Path disc;
        // Subtracting y mirrors the foot circle, so the clockwise ring of UntilPoint becomes
        // counter-clockwise here.
        for (const QPointF &f : footCircle)
            disc.push_back(IntPoint(micrometres(t.x + f.x()), micrometres(t.y - f.y())));
        // All discs form one long path in the order of the centres. Its edges from one disc to the
        // next are what fill the area between them, so the order of the pillars shapes the plate.
        chain.insert(chain.end(), disc.begin(), disc.end());
        // All discs must turn the same way, or overlapping ones could cancel out in the union.
        if (ClipperLib::Area(disc) < 0.0)
            std::reverse(disc.begin(), disc.end());
        discs.add(disc);
    }
    if (chain.size() < 3)
        return {};
    // The chain alone can wind one way around a disc and the other way
    // around the area between the discs, cancelling out over part of a disc;
    // uniting its filled area with the discs themselves keeps every disc.
    geom::Polygons filled;
    for (const geom::PolygonsPart &part : geom::Polygons(Paths{chain}).splitIntoParts(true))
        filled.add(part);
    filled.add(discs);
    return filled.splitIntoParts(true);
}

int SledBuilder::appendBottom(const std::vector<PolygonWithHolesAndDir> &regions, std::vector<Vector3D<float>> &out)
{
    return appendFlat(regions, 0.0f, false, out);
}

int SledBuilder::sledTriangles(std::vector<geom::PolygonsPart> &parts, std::vector<Vector3D<float>> &out,
                               bool *anyBottom)
{
    const float top = static_cast<float>(thickness);
    std::vector<PolygonWithHolesAndDir> regions;
    // The bottom is the parts at offset 0 and the top the parts grown by the thickness, so the
    // edge slopes at 45 degrees. With thickness 2, a disc of radius 6 has radius 6 at z 0 and
    // radius 8 at z 2.
    Cal_Offset_PlanePolys(parts, 0.0, true, regions);
    // The list may already hold triangles, so only growth shows that a bottom was made.
    const size_t before = out.size();
    int leftOut = appendBottom(regions, out);
    if (anyBottom)
        *anyBottom = out.size() > before;

    // The chamfer: corners on the inner offset stay on the plate.
    std::vector<PolygonWithHolesAndDir> rings;
    Cal_Side_PlanePolys(parts, 0.0, thickness, true, rings);
    Paths triangles;
    for (const PolygonWithHolesAndDir &ring : rings) {
        if (!triangulate(ring, triangles)) {
            ++leftOut;
            continue;
        }
        // The triangulation adds no points, so each corner lies on one of the ring's own
        // boundaries, and the exact integer test finds which. Corners on the inner offset get
        // height 0 and the others the top.
        auto height = [&](const IntPoint &p) {
            if (ring.dir == 1 && ClipperLib::PointInPolygon(p, ring.outline) == -1)
                return 0.0f;
            for (size_t h = static_cast<size_t>(ring.outerHoleCount); h < ring.holes.size(); ++h)
                if (ClipperLib::PointInPolygon(p, ring.holes[h]) == -1)
                    return 0.0f;
            return top;
        };
        for (const Path &t : triangles)
            out.insert(out.end(), {corner(t[2], height(t[2])), corner(t[1], height(t[1])), corner(t[0], height(t[0]))});
    }

    // The offset function appends, so the bottom's regions would otherwise appear again at the
    // top.
    regions.clear();
    Cal_Offset_PlanePolys(parts, thickness, true, regions);
    return leftOut + appendFlat(regions, top, true, out);
}

bool SledBuilder::buildSled(ModelRender &model, const QVector<QPointF> &footCircle, bool *anyBottom,
                            int *regionsLeftOut)
{
    PillarSupportManager &supports = model.getPillarManager();
    if (supports.items.empty())
        return false;
    Matrix4<double> inverse;
    // Checked before anything is changed, so a matrix without a usable inverse leaves the pillar
    // items as they were.
    if (!finiteInverse(model.getModelMatrix(), inverse))
        return false;

    // The feet where the pillars are now, whatever the model did since they
    // were built.
    const BracingModel frame = BracingModel::of(model);
    std::vector<Vector3D<float>> centres;
    for (const PillarSupportManager::PillarSupportItem &item : supports.items) {
        Vector3D<float> c;
        if (item.reachesPlate && PillarBracing::currentTrunkCenter(item, frame, c))
            centres.push_back(c);
    }
    std::vector<geom::PolygonsPart> parts = sledParts(centres, footCircle);
    std::vector<Vector3D<float>> soup;
    const int leftOut = sledTriangles(parts, soup, anyBottom);
    if (regionsLeftOut)
        *regionsLeftOut = leftOut;

    auto sled = std::find_if(supports.items.begin(), supports.items.end(),
                             [](const PillarSupportManager::PillarSupportItem &i) { return i.isSled; });
    // An existing sled item is reused, so building again replaces its triangles instead of
    // stacking a second plate.
    if (sled == supports.items.end()) {
        PillarSupportManager::PillarSupportItem copy = supports.items.front();
        copy.isSled = true;
        supports.items.push_back(std::move(copy));
        supports.spacing += 1.0f;
        // The push_back can move the items and invalidates the old end iterator, so the position
        // is taken afresh.
        sled = supports.items.end() - 1;
    }
    // World to the model's own frame. The reference point stays as it was.
    const Vector3D<float> c = model.getModelInnerPosition(), p = model.getModelPosition();
    for (Vector3D<float> &v : soup) {
        // Undoes the placement in reverse order: first the position, then the matrix, then the
        // inner offset. Another order would shift the plate as soon as the model is turned or
        // scaled.
        v -= p;
        v.Multiple4(inverse.m);
        v -= c;
    }
    // When no triangles were made, the sled item ends up empty and the result is still true;
    // anyBottom tells the caller whether a bottom exists.
    sled->vertices.swap(soup);
    sled->makeNormals();
    return true;
}
