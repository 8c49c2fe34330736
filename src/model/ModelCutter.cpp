// The plane cut with capped parts. The mesh is taken to world coordinates and
// rotated so that the plane becomes horizontal at height h; faces are sorted
// or split by their side, the section's segments become the caps, and both
// parts are rotated back.
#include "model/ModelCutter.h"

#include "model/CutCapPolygons.h"
#include "model/CutSection.h"
#include "model/CutSectionPoints.h"
#include "standard/SliceRunFlag.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using V = Vector3D<float>;

// Coordinates beyond this (mm) are refused: the caps' integer points must
// stay far inside the clipping library's range.
constexpr float kMaxCoordinate = 1.0e6f;

struct Rotation
{
    double r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    V apply(const V &p) const
    {
        const double x = p.x, y = p.y, z = p.z;
        return V(static_cast<float>(r[0] * x + r[1] * y + r[2] * z), static_cast<float>(r[3] * x + r[4] * y + r[5] * z),
                 static_cast<float>(r[6] * x + r[7] * y + r[8] * z));
    }

    Matrix4<double> inverse() const
    {
        Matrix4<double> m;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                m(row, col) = r[3 * row + col];
        m.Inverse();
        return m;
    }
};

// Rotation taking the unit normal n onto +Z; (a, b, c) is the plane's own,
// unnormalised normal.
Rotation rotationToZ(const Vector3D<double> &n, double a, double b, double c)
{
    Rotation rot;
    const double w = 0.0 * n.x + 0.0 * n.y + n.z;
    if (w >= 1.0)
        return rot;
    float qx, qy, qz, qw;
    if (w < -0.999999) {
        // Half turn about an axis perpendicular to the normal.
        Vector3D<double> axis(0.0, -c, b);
        if (axis.LengthSquared() < 1e-12)
            axis = Vector3D<double>(c, 0.0, -a);
        axis.Normalize();
        axis.Normalize();
        qx = static_cast<float>(axis.x);
        qy = static_cast<float>(axis.y);
        qz = static_cast<float>(axis.z);
        qw = 6.123234e-17f;
    } else {
        const double s = std::sqrt(2.0 * (1.0 + w));
        qx = static_cast<float>(n.y / s);
        qy = static_cast<float>(-n.x / s);
        qz = 0.0f;
        qw = static_cast<float>(s / 2.0);
        const float len2 = qx * qx + qy * qy + qz * qz + qw * qw;
        if (std::fabs(len2 - 1.0) > 1e-12 && len2 > 1e-12) {
            const float len = std::sqrt(len2);
            qx /= len;
            qy /= len;
            qz /= len;
            qw /= len;
        }
    }
    auto one = [](float products) { return 1.0 - 2.0 * static_cast<double>(products); };
    auto two = [](float products) { return 2.0 * static_cast<double>(products); };
    rot.r[0] = one(qy * qy + qz * qz);
    rot.r[1] = two(qx * qy - qz * qw);
    rot.r[2] = two(qx * qz + qy * qw);
    rot.r[3] = two(qx * qy + qz * qw);
    rot.r[4] = one(qx * qx + qz * qz);
    rot.r[5] = two(qy * qz - qx * qw);
    rot.r[6] = two(qx * qz - qy * qw);
    rot.r[7] = two(qy * qz + qx * qw);
    rot.r[8] = one(qx * qx + qy * qy);
    return rot;
}

bool usable(const V &p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::fabs(p.x) <= kMaxCoordinate &&
           std::fabs(p.y) <= kMaxCoordinate && std::fabs(p.z) <= kMaxCoordinate;
}

// Crossing of edge u-v with the plane z = h, always interpolated from the
// lower end, so that the two faces sharing the edge get the same point.
V crossing(const V &u, const V &v, float h)
{
    const V &lo = u.z < v.z ? u : v;
    const V &hi = u.z < v.z ? v : u;
    const float t = (h - lo.z) / (hi.z - lo.z);
    return V(lo.x + (hi.x - lo.x) * t, lo.y + (hi.y - lo.y) * t, h);
}

// Corners closer to the plane than this (mm) lie on it: a little above the
// float resolution of the coordinates, and never below 1e-5 mm.
float planeTolerance(float magnitude)
{
    return std::max(1.0e-5f, magnitude * 4.0f * std::numeric_limits<float>::epsilon());
}

// A corner lies on the plane when it is within the tolerance of it, or when
// its scaled height cannot be told from the scaled cut height: the section's
// segments then see it on the plane too.
bool onPlane(float z, float h, float scaledH, float tolerance)
{
    return std::fabs(z - h) <= tolerance || std::fabs(z * 1000000.0f - scaledH) < 2.0f;
}

struct PartBuild
{
    std::vector<V> soup;
    std::vector<IntersectLine> lines;
};

// The section point a wall corner on the plane is replaced by, so that walls
// and cap share it exactly.
V onSection(CutSectionPoints &section, const V &p, int vertex, int edge)
{
    return section.Record(p, vertex, edge).position;
}

// Gives each segment end the integer point and ids of the section point it
// stands for: a corner on the plane, or the crossing of an edge computed as the
// walls compute it. Segments whose two ends became one point are dropped.
void settleSegments(std::vector<IntersectLine> &segments, const std::vector<V> &corners, const TriangleFace &face,
                    const std::vector<int> *edgeIds, float h, CutSectionPoints &section)
{
    auto settle = [&](ClipperLib::IntPoint &point, int &vertex, int &edge) {
        const CutSectionPoint *entry = nullptr;
        for (int k = 0; k < 3 && !entry; ++k) {
            const std::size_t a = static_cast<std::size_t>(k), b = static_cast<std::size_t>((k + 1) % 3);
            if (vertex >= 0 && face.index[k] == vertex)
                entry = &section.Record(corners[a], vertex, -1);
            else if (vertex < 0 && edge >= 0 && edgeIds && (*edgeIds)[a] == edge)
                entry = &section.Record(crossing(corners[a], corners[b], h), -1, edge);
        }
        if (!entry)
            return; // not a point of this face: left as it came
        point = CutSectionPoints::Key(entry->position);
        vertex = entry->vertex;
        edge = entry->edge;
    };
    for (IntersectLine &line : segments) {
        settle(line.startPoint, line.startVertex, line.startEdge);
        settle(line.endPoint, line.endVertex, line.endEdge);
    }
    segments.erase(std::remove_if(segments.begin(), segments.end(),
                                  [](const IntersectLine &l) {
                                      return l.startPoint.X == l.endPoint.X && l.startPoint.Y == l.endPoint.Y;
                                  }),
                   segments.end());
}

void buildPart(PartBuild &part, bool isFirst, const ModelMesh &src, float h, const Matrix4<double> &inverse,
               const CutSectionPoints &section, ModelMesh **out)
{
    std::vector<PolygonWithHoles1> polygons;
    BuildPolyWithHoles(part.lines, polygons, static_cast<int>(src.GetVerticesVecPtr()->size()),
                       static_cast<int>(src.GetFacesVecPtr()->size()));
    ClipperLib::Paths triangles;
    for (const PolygonWithHoles1 &polygon : polygons)
        TriangulatePolygon(polygon, triangles);

    for (V &corner : part.soup)
        corner.Multiple4(inverse.m);
    for (const ClipperLib::Path &triangle : triangles) {
        if (triangle.size() != 3)
            continue;
        // The first part lies above its cap, so its caps turn the other way.
        for (int k = 0; k < 3; ++k) {
            const ClipperLib::IntPoint &p = triangle[static_cast<std::size_t>(isFirst ? 2 - k : k)];
            const CutSectionPoint *exact = section.Find(p);
            V corner = exact ? exact->position
                             : V(static_cast<float>(static_cast<double>(p.X) * 1e-6),
                                 static_cast<float>(static_cast<double>(p.Y) * 1e-6), h);
            corner.Multiple4(inverse.m);
            part.soup.push_back(corner);
        }
    }
    if (!*out)
        *out = new ModelMesh(src.GetWeldThreadhold());
    (*out)->Construct(part.soup);
}

} // namespace

ModelCutter::~ModelCutter()
{
    // Points left by a direct GetIntersectPt call; Cut and Clip free theirs.
    for (auto &entry : intersectionCache)
        delete entry.second;
}

void ModelCutter::SetModelInfo(const Matrix4<double> &m, const Vector3D<float> &inner, const Vector3D<float> &p)
{
    modelMatrix = m;
    innerPosition = inner;
    position = p;
}

bool ModelCutter::keepRunning() const { return !stopFlag || SliceRunFlag::sliceFlag.load(); }

Vector3D<float> ModelCutter::toWorld(const Vector3D<float> &v) const
{
    V w = v + innerPosition;
    w.Multiple4(modelMatrix.m);
    return w + position;
}

CutStatus ModelCutter::NewCutter(const ModelMesh *src, ModelMesh **first, ModelMesh **second,
                                 std::vector<Vector3D<float>> &corners, CutterKeepMode mode)
{
    const double a = cutPlane.x, b = cutPlane.y, c = cutPlane.z;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(cutPlane.w))
        return CutStatus::InvalidPlane;
    Vector3D<double> n(a, b, c);
    if (!(n.Length() > 1e-6))
        return CutStatus::InvalidPlane;
    if (!src || !first || !second || corners.size() != 4)
        return CutStatus::InvalidInput;
    for (const V &corner : corners)
        if (!usable(corner))
            return CutStatus::InvalidInput;
    n.Normalize();

    const Rotation rot = rotationToZ(n, a, b, c);
    for (V &corner : corners)
        corner = rot.apply(corner);
    V N = (corners[0] - corners[2]).Cross(corners[1] - corners[3]);
    N.Normalize();
    const float h = (N.x * corners[0].x + N.y * corners[0].y + N.z * corners[0].z) / N.z;
    if (!std::isfinite(h))
        return CutStatus::InvalidInput;

    std::vector<std::vector<int>> faceEdges;
    src->BuildFaceEdgeMap(faceEdges);
    const std::vector<V> &vertices = *src->GetVerticesVecPtr();
    const std::vector<TriangleFace> &faces = *src->GetFacesVecPtr();

    // Every vertex is taken to the rotated frame once, so all faces sharing
    // it see the same point and put it on the same side of the plane.
    std::vector<V> rotatedVertices(vertices.size());
    float magnitude = std::fabs(h);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        rotatedVertices[i] = rot.apply(toWorld(vertices[i]));
        const V &p = rotatedVertices[i];
        if (usable(p))
            magnitude = std::max(magnitude, std::max(std::fabs(p.x), std::max(std::fabs(p.y), std::fabs(p.z))));
    }
    const float tolerance = planeTolerance(magnitude);

    PartBuild parts[2]; // 0 first (above), 1 second (below)
    CutSectionPoints section;
    const float scaledH = h * 1000000.0f;
    std::vector<V> rotated(3), scaled(3);
    bool cornerOnPlane[3] = {false, false, false};
    std::vector<IntersectLine> segments;
    for (std::size_t fi = 0; fi < faces.size(); ++fi) {
        if (!keepRunning())
            break;
        const TriangleFace &face = faces[fi];
        for (int k = 0; k < 3; ++k) {
            const int vi = face.index[k];
            if (vi < 0 || static_cast<std::size_t>(vi) >= vertices.size())
                return CutStatus::InvalidInput;
            V &corner = rotated[static_cast<std::size_t>(k)];
            corner = rotatedVertices[static_cast<std::size_t>(vi)];
            if (!usable(corner))
                return CutStatus::InvalidInput;
            // A corner on the plane is put exactly into it.
            cornerOnPlane[k] = onPlane(corner.z, h, scaledH, tolerance);
            if (cornerOnPlane[k])
                corner.z = h;
            scaled[static_cast<std::size_t>(k)] = corner * 1000000.0f;
        }
        const float minZ = std::min(rotated[0].z, std::min(rotated[1].z, rotated[2].z));
        const float maxZ = std::max(rotated[0].z, std::max(rotated[1].z, rotated[2].z));

        const std::vector<int> *edgeIds = fi < faceEdges.size() && faceEdges[fi].size() >= 3 ? &faceEdges[fi] : nullptr;
        segments.clear();
        sliceTriangleFace(scaledH, rotated, scaled, face, static_cast<int>(fi), minZ, maxZ, segments, faceEdges);
        settleSegments(segments, rotated, face, edgeIds, h, section);
        for (const IntersectLine &line : segments) {
            if (line.sideTag == 0) {
                parts[1].lines.push_back(line);
                parts[0].lines.push_back(line);
            } else if (line.sideTag == 1)
                parts[1].lines.push_back(line);
            else if (line.sideTag == 2)
                parts[0].lines.push_back(line);
        }

        const int edgeOf[3] = {edgeIds ? (*edgeIds)[0] : -1, edgeIds ? (*edgeIds)[1] : -1,
                               edgeIds ? (*edgeIds)[2] : -1};
        if (minZ < h && h < maxZ) {
            const bool above0 = rotated[0].z > h, above1 = rotated[1].z > h, above2 = rotated[2].z > h;
            int lone = 2;
            if (above0 != above1)
                lone = above2 == above0 ? 1 : 0;
            const int ia = (lone + 1) % 3, ib = (lone + 2) % 3;
            const V L = rotated[static_cast<std::size_t>(lone)];
            V A = rotated[static_cast<std::size_t>(ia)];
            V B = rotated[static_cast<std::size_t>(ib)];
            // The lone corner is never on the plane; a corner beside it that is
            // stands for the crossing of its edge itself.
            if (cornerOnPlane[ia])
                A = onSection(section, A, face.index[ia], -1);
            if (cornerOnPlane[ib])
                B = onSection(section, B, face.index[ib], -1);
            const V P = cornerOnPlane[ia] ? A : onSection(section, crossing(A, L, h), -1, edgeOf[lone]);
            const V Q = cornerOnPlane[ib] ? B : onSection(section, crossing(B, L, h), -1, edgeOf[ib]);
            PartBuild &loneSide = L.z > h ? parts[0] : parts[1];
            PartBuild &otherSide = L.z > h ? parts[1] : parts[0];
            loneSide.soup.insert(loneSide.soup.end(), {L, P, Q});
            otherSide.soup.insert(otherSide.soup.end(), {A, B, P, B, Q, P});
            continue;
        }
        PartBuild *whole = nullptr;
        if (minZ > h || (minZ == h && maxZ > minZ))
            whole = &parts[0];
        else if (maxZ < h || (maxZ == h && maxZ > minZ))
            whole = &parts[1];
        if (!whole)
            continue; // lying in the plane: the caps stand in for it
        for (int k = 0; k < 3; ++k) {
            V corner = rotated[static_cast<std::size_t>(k)];
            if (cornerOnPlane[k])
                corner = onSection(section, corner, face.index[k], -1);
            whole->soup.push_back(corner);
        }
    }

    const bool firstEmpty = parts[0].soup.empty();
    const bool secondEmpty = parts[1].soup.empty();
    if (firstEmpty && secondEmpty)
        return CutStatus::NoFaces;
    if (firstEmpty)
        return CutStatus::WholeInSecond;
    if (secondEmpty)
        return CutStatus::WholeInFirst;

    const Matrix4<double> inverse = rot.inverse();
    if (mode != KeepSecond)
        buildPart(parts[0], true, *src, h, inverse, section, first);
    if (mode != KeepFirst)
        buildPart(parts[1], false, *src, h, inverse, section, second);
    return CutStatus::CutMade;
}

CutStatus ModelCutter::NewClip(const ModelMesh *src, ModelMesh **first, std::vector<Vector3D<float>> &corners)
{
    ModelMesh *scratch = src ? new ModelMesh(src->GetWeldThreadhold()) : nullptr;
    const CutStatus status = NewCutter(src, first, &scratch, corners, KeepFirst);
    delete scratch;
    return status;
}
