#pragma once
// The sled: a slab 2 mm thick joining the feet of a model's plate-reaching
// pillars. A disc of radius 6 mm around each such trunk, all discs chained
// into one outline, a flat bottom on the plate, a top grown by 2 mm at z 2 and
// a chamfered side between them, stored as one more support item of the model.
#include <QPointF>
#include <QString>
#include <QVector>
#include <vector>

#include "PolygonWithHolesAndDir.h"
#include "standard/Vector3D.h"
#include "standard/polygon.h"

class ModelRender;

class SledBuilder
{
public:
    static constexpr double thickness = 2.0; // mm, also how far the top grows

    // The 30 points of the foot circle (radius 6, clockwise).
    static void UntilPoint(QVector<QPointF> &footCircle);

    // The regions of the parts grown by offsetMm.
    static void Cal_Offset_PlanePolys(std::vector<geom::PolygonsPart> &parts, double offsetMm, bool round,
                                      std::vector<PolygonWithHolesAndDir> &out);
    static void Cal_Offset_PlanePolys(std::vector<geom::PolygonsPart> &parts, double offsetMm, bool round,
                                      geom::Polygons &out);
    // The ring regions between the parts grown by innerMm and by outerMm.
    static void Cal_Side_PlanePolys(std::vector<geom::PolygonsPart> &parts, double innerMm, double outerMm, bool round,
                                    std::vector<PolygonWithHolesAndDir> &out);
    // True when both are non-empty and a vertex of a lies on the boundary of b.
    static bool IntersectionPolygon(const ClipperLib::Path &a, const ClipperLib::Path &b);
    static bool IntersectionPolygon(const ClipperLib::Path &a, const ClipperLib::Paths &set);

    // The sled outline around these trunk centres (world, mm): the foot
    // circles chained into one polygon, everything it winds around, and
    // every circle itself, as parts in micrometres.
    static std::vector<geom::PolygonsPart> sledParts(const std::vector<Vector3D<float>> &trunkCentres,
                                                     const QVector<QPointF> &footCircle);
    // The sled's triangles in world coordinates. Returns how many regions
    // could not be triangulated and were left out.
    static int sledTriangles(std::vector<geom::PolygonsPart> &parts, std::vector<Vector3D<float>> &out,
                             bool *anyBottom = nullptr);
    // Bottom triangles (facing down, z 0) of each region; returns the number
    // of regions left out.
    static int appendBottom(const std::vector<PolygonWithHolesAndDir> &regions, std::vector<Vector3D<float>> &out);

    // Builds or rebuilds the sled item of one model that has supports, under
    // its plate-reaching pillars where they are now. False (nothing changed)
    // for a model without supports or with a transform that cannot be
    // inverted. anyBottom tells whether a bottom triangle was made.
    static bool buildSled(ModelRender &model, const QVector<QPointF> &footCircle, bool *anyBottom = nullptr,
                          int *regionsLeftOut = nullptr);
};
