// The plane cut with capped parts. The mesh is taken to world coordinates and
// rotated so that the plane becomes horizontal at height h; faces are sorted
// or split by their side, the section's segments become the caps, and both
// parts are rotated back.
#include "model/ModelCutter.h"

#include "model/CutCapPolygons.h"
#include "model/CutSection.h"
#include "standard/SliceRunFlag.h"

#include <algorithm>
#include <cmath>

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
        return V(static_cast<float>(r[0] * x + r[1] * y + r[2] * z),
                 static_cast<float>(r[3] * x + r[4] * y + r[5] * z),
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
    if (w < -0.999999)
    {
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
    }
    else
    {
        const double s = std::sqrt(2.0 * (1.0 + w));
        qx = static_cast<float>(n.y / s);
        qy = static_cast<float>(-n.x / s);
        qz = 0.0f;
        qw = static_cast<float>(s / 2.0);
        const float len2 = qx * qx + qy * qy + qz * qz + qw * qw;
        if (std::fabs(len2 - 1.0) > 1e-12 && len2 > 1e-12)
        {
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

using ExactPointTable = std::map<long long, std::vector<std::pair<ClipperLib::IntPoint, V>>>;

const V *findExact(const ExactPointTable &table, const ClipperLib::IntPoint &p)
{
    const auto it = table.find(p.X + p.Y);
    if (it == table.end())
        return nullptr;
    for (const auto &entry : it->second)
        if (entry.first.X == p.X && entry.first.Y == p.Y)
            return &entry.second;
    return nullptr;
}

// Records for a segment end the face point nearest to it (within 0.001 mm).
void recordExact(ExactPointTable &table, const ClipperLib::IntPoint &p, const std::vector<V> &candidates)
{
    const float x = static_cast<float>(static_cast<double>(p.X) * 1e-6);
    const float y = static_cast<float>(static_cast<double>(p.Y) * 1e-6);
    const V *best = nullptr;
    float bestDistance = 0.0f;
    for (const V &c : candidates)
    {
        const float dx = c.x - x, dy = c.y - y;
        if (!(std::fabs(dx) < 0.001f && std::fabs(dy) < 0.001f))
            continue;
        const float d = dx * dx + dy * dy;
        if (!best || d < bestDistance)
        {
            best = &c;
            bestDistance = d;
        }
    }
    if (!best || findExact(table, p))
        return;
    table[p.X + p.Y].emplace_back(p, *best);
}

struct PartBuild
{
    std::vector<V> soup;
    std::vector<IntersectLine> lines;
};

void buildPart(PartBuild &part, bool isFirst, const ModelMesh &src, float h, const Matrix4<double> &inverse,
               const ExactPointTable &table, ModelMesh **out)
{
    std::vector<PolygonWithHoles1> polygons;
    BuildPolyWithHoles(part.lines, polygons, static_cast<int>(src.GetVerticesVecPtr()->size()),
                       static_cast<int>(src.GetFacesVecPtr()->size()));
    ClipperLib::Paths triangles;
    for (const PolygonWithHoles1 &polygon : polygons)
        TriangulatePolygon(polygon, triangles);

    for (V &corner : part.soup)
        corner.Multiple4(inverse.m);
    for (const ClipperLib::Path &triangle : triangles)
    {
        if (triangle.size() != 3)
            continue;
        // The first part lies above its cap, so its caps turn the other way.
        for (int k = 0; k < 3; ++k)
        {
            const ClipperLib::IntPoint &p = triangle[static_cast<std::size_t>(isFirst ? 2 - k : k)];
            const V *exact = findExact(table, p);
            V corner = exact ? V(exact->x, exact->y, h)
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

bool ModelCutter::keepRunning() const
{
    return !stopFlag || SliceRunFlag::sliceFlag.load();
}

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

    PartBuild parts[2]; // 0 first (above), 1 second (below)
    ExactPointTable table;
    const float scaledH = h * 1000000.0f;
    std::vector<V> rotated(3), scaled(3), candidates;
    std::vector<IntersectLine> segments;
    for (std::size_t fi = 0; fi < faces.size(); ++fi)
    {
        if (!keepRunning())
            break;
        const TriangleFace &face = faces[fi];
        for (int k = 0; k < 3; ++k)
        {
            const int vi = face.index[k];
            if (vi < 0 || static_cast<std::size_t>(vi) >= vertices.size())
                return CutStatus::InvalidInput;
            rotated[static_cast<std::size_t>(k)] = rot.apply(toWorld(vertices[static_cast<std::size_t>(vi)]));
            if (!usable(rotated[static_cast<std::size_t>(k)]))
                return CutStatus::InvalidInput;
            scaled[static_cast<std::size_t>(k)] = rotated[static_cast<std::size_t>(k)] * 1000000.0f;
        }
        const float minZ = std::min(rotated[0].z, std::min(rotated[1].z, rotated[2].z));
        const float maxZ = std::max(rotated[0].z, std::max(rotated[1].z, rotated[2].z));

        segments.clear();
        sliceTriangleFace(scaledH, rotated, scaled, face, static_cast<int>(fi), minZ, maxZ, segments, faceEdges);
        for (const IntersectLine &line : segments)
        {
            if (line.sideTag == 0)
            {
                parts[1].lines.push_back(line);
                parts[0].lines.push_back(line);
            }
            else if (line.sideTag == 1)
                parts[1].lines.push_back(line);
            else if (line.sideTag == 2)
                parts[0].lines.push_back(line);
        }

        candidates.clear();
        if (minZ > h || (minZ == h && maxZ > minZ))
        {
            parts[0].soup.insert(parts[0].soup.end(), rotated.begin(), rotated.end());
            candidates = rotated;
        }
        else if (maxZ < h || (maxZ == h && maxZ > minZ))
        {
            parts[1].soup.insert(parts[1].soup.end(), rotated.begin(), rotated.end());
            candidates = rotated;
        }
        else if (minZ < h && h < maxZ)
        {
            const bool above0 = rotated[0].z > h, above1 = rotated[1].z > h, above2 = rotated[2].z > h;
            int lone = 2;
            if (above0 != above1)
                lone = above2 == above0 ? 1 : 0;
            const V L = rotated[static_cast<std::size_t>(lone)];
            const V A = rotated[static_cast<std::size_t>((lone + 1) % 3)];
            const V B = rotated[static_cast<std::size_t>((lone + 2) % 3)];
            const V P = crossing(A, L, h);
            const V Q = crossing(B, L, h);
            PartBuild &loneSide = L.z > h ? parts[0] : parts[1];
            PartBuild &otherSide = L.z > h ? parts[1] : parts[0];
            loneSide.soup.insert(loneSide.soup.end(), {L, P, Q});
            otherSide.soup.insert(otherSide.soup.end(), {A, B, P, B, Q, P});
            candidates = {L, P, Q, A, B};
        }
        for (const IntersectLine &line : segments)
        {
            recordExact(table, line.startPoint, candidates);
            recordExact(table, line.endPoint, candidates);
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
        buildPart(parts[0], true, *src, h, inverse, table, first);
    if (mode != KeepFirst)
        buildPart(parts[1], false, *src, h, inverse, table, second);
    return CutStatus::CutMade;
}

CutStatus ModelCutter::NewClip(const ModelMesh *src, ModelMesh **first, std::vector<Vector3D<float>> &corners)
{
    ModelMesh *scratch = src ? new ModelMesh(src->GetWeldThreadhold()) : nullptr;
    const CutStatus status = NewCutter(src, first, &scratch, corners, KeepFirst);
    delete scratch;
    return status;
}
