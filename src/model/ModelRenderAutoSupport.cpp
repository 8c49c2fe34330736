// Automatic pillars under a model's overhangs: the face bucket grid over all
// models, the pillar grid of one model with its merged intervals, and where
// each pillar's foot lands. Grid work is in integer micrometres.
#include "ModelRender.h"

#include "PillarBracing.h"
#include "standard/IntersectTriangle.h"

#include <algorithm>
#include <cmath>

namespace {
// Nearest integer, halves away from zero.
int rnd(float v) { return static_cast<int>(std::lround(v)); }

// The double overload's partner: lengths computed as double stay in double until this one
// rounding, where rnd would first narrow them to float.
int rndDouble(double v) { return static_cast<int>(std::lround(v)); }

// Millimetres to micrometres, truncating toward zero.
int micro(float v) { return static_cast<int>(1000.0f * v); }

// Box limits are rounded while corner coordinates go through micro, which truncates. The two can
// differ by a micrometre, so a corner may fall just outside its own box; clampIndex takes care of
// that when cells are chosen.
Vector3D<int> microBox(float x, float y, float z)
{
    return Vector3D<int>(rnd(1000.0f * x), rnd(1000.0f * y), rnd(1000.0f * z));
}

// The upper bound is inclusive, so callers passing nx can get nx itself. The grids are allocated
// with two spare columns and rows for this reason.
int clampIndex(int v, int hi) { return std::max(0, std::min(v, hi)); }

// Inserts by bottom, then merges intervals that touch or overlap.
void addInterval(std::vector<PillarPt> &cell, const PillarPt &pt)
{
    // Relies on the cell being sorted by bottom already, which holds because this function is what
    // fills it. A new highest bottom can simply be appended; otherwise the interval goes in front
    // of the first one that starts at or above it.
    if (cell.empty() || pt.bottom >= cell.back().bottom)
        cell.push_back(pt);
    else {
        auto at = std::find_if(cell.begin(), cell.end(), [&](const PillarPt &p) { return p.bottom >= pt.bottom; });
        cell.insert(at, pt);
    }
    std::vector<PillarPt> merged;
    for (const PillarPt &p : cell) {
        // length counts from bottom, so bottom + length is the top. With {0, 5000} stored, adding
        // {4000, 3000} gives one interval {0, 7000}. The max keeps the longer top when the new
        // interval lies wholly inside the old one.
        if (!merged.empty() && p.bottom <= merged.back().bottom + merged.back().length) {
            PillarPt &last = merged.back();
            last.length = std::max(last.length, p.bottom + p.length - last.bottom);
        } else
            merged.push_back(p);
    }
    cell.swap(merged);
}
} // namespace

// Writes three corners per face in face order, so face f owns entries 3f to 3f+2. The bucket and
// the foot search depend on that layout to get from a face index to its corners. Without a mesh
// the list is left empty.
void ModelRender::computeWorldCorners(std::vector<Vector3D<float>> &out) const
{
    out.clear();
    if (!mesh)
        return;
    const std::vector<Vector3D<float>> &verts = *mesh->GetVerticesVecPtr();
    const std::vector<TriangleFace> &faces = *mesh->GetFacesVecPtr();
    const int vertexTotal = static_cast<int>(verts.size());
    out.reserve(3 * faces.size());
    for (const TriangleFace &f : faces)
        for (int k = 0; k < 3; ++k) {
            const int i = f.index[k];
            // A corner with an index out of range still gets an entry. Leaving it out would shift
            // each later face away from its 3f position.
            out.push_back(i >= 0 && i < vertexTotal ? toWorld(verts[static_cast<size_t>(i)]) : Vector3D<float>());
        }
}

bool ModelRender::transformSupportsToModel1(const PillarSupportelement *tip, const PillarSupportelement *body,
                                            PillarSupportManager::PillarSupportItem &item, bool build, bool normals,
                                            float f, int i, double d, PillarBracing *bracing) const
{
    return PillarSupportManager::transformSupportsToModel(tip, body, item, build, normals, innerPosition, position,
                                                          modelMatrix, f, i, d, bracing);
}

bool ModelRender::transformSupportsToModel(PillarSupportManager::PillarSupportItem &item,
                                           const PillarSupportelement *tip, const PillarSupportelement *body,
                                           bool build, bool normals, float grow, PillarBracing *bracing) const
{
    return PillarSupportManager::transformSupportsToModel(item, tip, body, build, normals, innerPosition, position,
                                                          modelMatrix, grow, bracing);
}

void ModelRender::makeGlobalBucket(const std::vector<ModelRender *> &models, const SupportWorldCorners &corners,
                                   float cellSize, std::vector<Vector3D<int>> &maxBoxes,
                                   std::vector<Vector3D<int>> &minBoxes, Vector3D<int> &overallMax,
                                   Vector3D<int> &overallMin, std::vector<std::vector<CandidateFaceInfo>> &cells)
{
    maxBoxes.clear();
    minBoxes.clear();
    cells.clear();
    BoundingBox all;
    for (size_t m = 0; m < models.size(); ++m) {
        BoundingBox box;
        if (m < corners.size())
            for (const Vector3D<float> &v : corners[m])
                box.include(v);
        // A box that included no corner still has its minimum above its maximum. Default boxes are
        // pushed for it so that maxBoxes and minBoxes stay indexed like models.
        if (box.minX > box.maxX) {
            // A model without faces takes no room.
            maxBoxes.emplace_back();
            minBoxes.emplace_back();
            continue;
        }
        maxBoxes.push_back(microBox(box.maxX, box.maxY, box.maxZ));
        minBoxes.push_back(microBox(box.minX, box.minY, box.minZ));
        all.include(Vector3D<float>(box.minX, box.minY, box.minZ));
        all.include(Vector3D<float>(box.maxX, box.maxY, box.maxZ));
    }
    if (all.minX > all.maxX) {
        overallMax = overallMin = Vector3D<int>();
        return;
    }
    overallMax = microBox(all.maxX, all.maxY, all.maxZ);
    overallMin = microBox(all.minX, all.minY, all.minZ);

    // A cell size that rounds to zero micrometres returns with cells empty, and makePillarSupport
    // refuses an empty bucket. The check also keeps the divisions below from dividing by zero.
    const int c = rnd(1000.0f * cellSize);
    if (c <= 0)
        return;
    // One more than the whole cells in the extent: 25000 micrometres with c = 10000 gives 2 + 1 =
    // 3 columns. The cell of column x and row y is x + y * nx, and the two spare rows and columns
    // keep that in bounds even for x = nx and y = ny.
    const int nx = (overallMax.x - overallMin.x) / c + 1;
    const int ny = (overallMax.y - overallMin.y) / c + 1;
    cells.assign(static_cast<size_t>(nx + 2) * static_cast<size_t>(ny + 2), {});
    for (size_t m = 0; m < models.size() && m < corners.size(); ++m) {
        const std::vector<TriangleFace> *faces =
            models[m] && models[m]->getRawMesh() ? models[m]->getRawMesh()->GetFacesVecPtr() : nullptr;
        const std::vector<Vector3D<float>> &w = corners[m];
        for (size_t f = 0; 3 * f + 2 < w.size(); ++f) {
            // The range starts inverted, so the first corner sets both ends of it.
            int x0 = nx, x1 = 0, y0 = ny, y1 = 0;
            for (int k = 0; k < 3; ++k) {
                const Vector3D<float> &v = w[3 * f + k];
                const int col = clampIndex((micro(v.x) - overallMin.x) / c, nx);
                const int row = clampIndex((micro(v.y) - overallMin.y) / c, ny);
                x0 = std::min(x0, col);
                x1 = std::max(x1, col);
                y0 = std::min(y0, row);
                y1 = std::max(y1, row);
            }
            // The face pointer refers into the mesh's own face list, so the bucket must be rebuilt
            // once that mesh is replaced or its list changes. It is null when the model or its
            // mesh is missing; the indices alone are enough for the foot search.
            const CandidateFaceInfo info{static_cast<int>(m), static_cast<int>(f),
                                         faces && f < faces->size() ? &(*faces)[f] : nullptr};
            // The face is entered in each cell of its bounding rectangle, including cells that the
            // triangle itself doesn't touch. That costs extra candidates but misses none, and the
            // ray test sorts them out later.
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    cells[static_cast<size_t>(x + y * nx)].push_back(info);
        }
    }
}

// Casts a ray straight down from point and keeps the nearest face it meets. When nothing is hit,
// hitFace stays -1 and the results describe the plate: distance is point.z and hitPoint lies at z
// = 0.
void findSupportPillarBottom(const SupportWorldCorners &corners, const std::vector<CandidateFaceInfo> &cellFaces,
                             const Vector3D<float> &point, int skipFace, int skipModel, int &hitModel, int &hitFace,
                             double &distance, Vector3D<float> &hitPoint)
{
    hitModel = hitFace = -1;
    distance = point.z;
    hitPoint = Vector3D<float>(point.x, point.y, 0.0f);
    // Distances are compared squared, and the start value limits the search to 1 mm below the
    // plate. From z = 10 the limit is 121, so a face at z = -0.5 (10.5 squared is 110.25) still
    // counts and one at z = -1 does not.
    double best = (1.0 + point.z) * (1.0 + point.z);
    bool found = false;
    const Vector3D<float> down(0.0f, 0.0f, -1.0f);
    for (const CandidateFaceInfo &e : cellFaces) {
        // The face the pillar is to hold up contains the start point and would otherwise be found
        // as its own foot.
        if (e.modelIndex == skipModel && e.faceIndex == skipFace)
            continue;
        if (e.modelIndex < 0 || static_cast<size_t>(e.modelIndex) >= corners.size() || e.faceIndex < 0)
            continue;
        const std::vector<Vector3D<float>> &w = corners[static_cast<size_t>(e.modelIndex)];
        const size_t k = 3 * static_cast<size_t>(e.faceIndex);
        if (k + 2 >= w.size())
            continue;
        float t = 0.0f, u = 0.0f, v = 0.0f;
        // The small lower bound on t drops faces that touch the start point, such as neighbours
        // sharing an edge with the skipped face. Written as a negation, it also rejects a NaN.
        if (!IntersectTriangle(point, down, w[k], w[k + 1], w[k + 2], t, u, v) || !(t > 1e-6f))
            continue;
        const float squared = t * t;
        if (squared < best) {
            best = squared;
            found = true;
            hitModel = e.modelIndex;
            hitFace = e.faceIndex;
            hitPoint = point + down * t;
        }
    }
    if (found)
        distance = std::sqrt(best);
}

// Samples each overhanging face at the centres of a grid laid over this model, drops a ray from
// each sample to find the foot, and gathers the resulting intervals per grid cell. Only when all
// faces are done do the merged intervals become pillar items, so overlapping faces yield one
// pillar instead of several.
bool ModelRender::makePillarSupport(const std::vector<ModelRender *> & /*models: faces come from corners*/,
                                    const SupportWorldCorners &corners, int modelIndex, double angle, bool allowOnModel,
                                    float spacing, const Vector3D<int> &maxBox, const Vector3D<int> &minBox,
                                    const Vector3D<int> &overallMax, const Vector3D<int> &overallMin,
                                    const std::vector<std::vector<CandidateFaceInfo>> &cells,
                                    const PillarSupportelement *tip, const PillarSupportelement *body,
                                    PillarBracing *bracing, PillarSupportManager &out) const
{
    // Cleared before any check, so a false return leaves no pillars of an earlier run behind.
    out.clear();
    if (angle < 0.0)
        return false;
    out.spacing = spacing;
    const int c = rnd(1000.0f * spacing);
    if (c <= 0 || modelIndex < 0 || static_cast<size_t>(modelIndex) >= corners.size() || cells.empty())
        return false;
    // Worked out exactly as in makeGlobalBucket, because nxG is the row stride needed to read
    // cells. The overall box and the spacing must therefore be the ones the bucket was built with.
    const int nxG = (overallMax.x - overallMin.x) / c + 1;
    const int nyG = (overallMax.y - overallMin.y) / c + 1;
    if (cells.size() < static_cast<size_t>(nxG + 2) * static_cast<size_t>(nyG + 2))
        return false; // the bucket grid was made with another cell size
    const int half = c / 2;
    // Equals sin(angle) - 0.01. An angle of 45 gives about 0.697, so a face qualifies when its
    // unit normal has z at or below -0.697; a flat underside has -1. A larger angle therefore
    // leaves fewer faces, and the 0.01 lets borderline ones in.
    const double threshold = std::cos((90.0 - angle) / 180.0 * 3.141592653589793) - 0.01;

    const int nx = (maxBox.x - minBox.x) / c + 1;
    const int ny = (maxBox.y - minBox.y) / c + 1;
    std::vector<std::vector<PillarPt>> grid(static_cast<size_t>(nx + 2) * static_cast<size_t>(ny + 2));

    const std::vector<Vector3D<float>> &w = corners[static_cast<size_t>(modelIndex)];
    for (size_t f = 0; 3 * f + 2 < w.size(); ++f) {
        const Vector3D<float> &p0 = w[3 * f], &p1 = w[3 * f + 1], &p2 = w[3 * f + 2];
        // A face lying on the plate needs no pillar.
        if (p0.z < 0.01f && p1.z < 0.01f && p2.z < 0.01f)
            continue;
        const Vector3D<float> n = (p1 - p0).Cross(p2 - p0);
        const double length =
            std::sqrt(static_cast<double>(n.x) * n.x + static_cast<double>(n.y) * n.y + static_cast<double>(n.z) * n.z);
        // Zero-area faces have no direction, and dividing by their length would give NaN.
        if (!(length > 0.0))
            continue;
        const double r = n.z / length;
        if (!(r < 0.0 && std::fabs(r) >= threshold))
            continue;

        const Vector3D<int> q[3] = {{micro(p0.x), micro(p0.y), micro(p0.z)},
                                    {micro(p1.x), micro(p1.y), micro(p1.z)},
                                    {micro(p2.x), micro(p2.y), micro(p2.z)}};
        int x0 = nx, x1 = 0, y0 = ny, y1 = 0;
        // The exact extent of the face in micrometres, kept beside the cell range because the
        // clamped range can include cells that the face doesn't reach.
        int tx0 = q[0].x, tx1 = q[0].x, ty0 = q[0].y, ty1 = q[0].y;
        for (const Vector3D<int> &v : q) {
            const int col = clampIndex((v.x - minBox.x) / c, nx);
            const int row = clampIndex((v.y - minBox.y) / c, ny);
            x0 = std::min(x0, col);
            x1 = std::max(x1, col);
            y0 = std::min(y0, row);
            y1 = std::max(y1, row);
            tx0 = std::min(tx0, v.x);
            tx1 = std::max(tx1, v.x);
            ty0 = std::min(ty0, v.y);
            ty1 = std::max(ty1, v.y);
        }

        const Vector3D<float> e1 = p1 - p0, e2 = p2 - p0;
        // Dot products of the two edges with z left out, so the face is treated as its shadow on
        // the plate. The denominator is the square of twice the shadow's area, and is zero when
        // that shadow is only a line.
        const float d00 = e1.x * e1.x + e1.y * e1.y;
        const float d01 = e1.x * e2.x + e1.y * e2.y;
        const float d11 = e2.x * e2.x + e2.y * e2.y;
        const float denominator = d11 * d00 - d01 * d01;
        if (!(denominator != 0.0f))
            continue; // seen edge-on from above
        const float k = 1.0f / denominator;

        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const int cellX = minBox.x + x * c, cellY = minBox.y + y * c;
                if (!(cellX < tx1 && cellY < ty1 && cellX + c > tx0 && cellY + c > ty0))
                    continue;
                // Each cell has a single sample, at its centre. A face that covers no cell centre
                // gets no pillar, so the spacing also sets the smallest overhang that is sure to
                // be noticed.
                const Vector3D<int> p(cellX + half, cellY + half, 0);
                const float px = static_cast<float>(p.x / 1000.0), py = static_cast<float>(p.y / 1000.0);

                // Inside the face seen from above?
                const float wx = px - p0.x, wy = py - p0.y;
                // a is the weight of p1 and b that of p2. For a shadow (0,0), (10,0), (0,10) and
                // the sample (2,3), d20 = 30, d21 = 20 and k = 0.0001, giving b = 0.3 and a = 0.2.
                // Their sum is 0.5, so the sample is inside.
                const float d20 = e2.x * wx + e2.y * wy;
                const float d21 = e1.x * wx + e1.y * wy;
                const float b = (d00 * d20 - d01 * d21) * k;
                if (b < 0.0f || b > 1.0f)
                    continue;
                const float a = (d11 * d21 - d01 * d20) * k;
                if (a < 0.0f || a > 1.0f)
                    continue;
                // The tolerance accepts samples on the edge between p1 and p2, where rounding can
                // push the sum slightly over 1.
                if (!(std::fabs(a + b - 1.0f) < 1e-5f || a + b < 1.0f))
                    continue;

                // Height of the face's plane at the sample point.
                const float z = static_cast<float>(
                    q[0].z / 1000.0 - ((p.x - q[0].x) / 1000.0 * n.x + (p.y - q[0].y) / 1000.0 * n.y) / n.z);
                // z solves the plane equation through p0; n.z can't be zero here, since only
                // downward faces came this far. Samples at plate level are dropped, as there is no
                // height left to support.
                if (!(z >= 0.01f))
                    continue;
                const int zr = rnd(1000.0f * z);

                std::vector<PillarPt> &cell = grid[static_cast<size_t>(x + y * nx)];
                // The interval starts at 0, so its length is also its top. Skipping here saves the
                // ray search and changes nothing, since the new interval would vanish in the
                // merge.
                if (!cell.empty() && cell.front().bottom == 0 && cell.front().length >= zr)
                    continue; // a plate pillar here already reaches this high

                // The foot: the nearest surface below in the bucket cells
                // around the point.
                const int gx = (p.x - overallMin.x) / c, gy = (p.y - overallMin.y) / c;
                double best = 1e60;
                bool hit = false;
                Vector3D<float> foot;
                for (int bx = gx - 1; bx <= gx + 1; ++bx)
                    for (int by = gy - 1; by <= gy + 1; ++by) {
                        if (bx < 0 || bx > nxG || by < 0 || by > nyG)
                            continue;
                        int hitModel = -1, hitFace = -1;
                        double distance = 0.0;
                        Vector3D<float> hitPoint;
                        findSupportPillarBottom(corners, cells[static_cast<size_t>(bx + by * nxG)],
                                                Vector3D<float>(px, py, z), static_cast<int>(f), modelIndex, hitModel,
                                                hitFace, distance, hitPoint);
                        // A cell without a hit reports the plate distance with hitFace at -1. That
                        // must not compete with real hits; if no cell has one, the pillar stands
                        // on the plate.
                        if (hitFace >= 0 && distance < best) {
                            best = distance;
                            foot = hitPoint;
                            hit = true;
                        }
                    }

                PillarPt pt;
                if (!hit)
                    pt = PillarPt{0, zr};
                else {
                    double distance = best;
                    float hz = foot.z;
                    if (hz < 0.0f) {
                        hz = 0.0f;
                        pt.bottom = 0;
                    } else if (hz < 0.01f) {
                        // A foot less than 0.01 mm up is moved down to the plate and the gap added
                        // to the length, so the top stays put: z = 10 over a foot at 0.005 has
                        // distance 9.995 and becomes {0, 10000}.
                        distance += hz;
                        pt.bottom = 0;
                    } else
                        pt.bottom = rnd(1000.0f * hz);
                    pt.length = rndDouble(1000.0 * distance);
                }
                addInterval(cell, pt);
            }
    }

    const Vector3D<float> inner = innerPosition, where = position;
    for (int pos = 0; pos < nx * ny; ++pos) {
        std::vector<PillarPt> &cell = grid[static_cast<size_t>(pos)];
        // Removes pillars under 0.1 mm: 99 goes, 100 stays. It runs after merging, so a short
        // piece that joined a taller interval survives.
        cell.erase(std::remove_if(cell.begin(), cell.end(), [](const PillarPt &p) { return p.length <= 99; }),
                   cell.end());
        // Turns the cell number back into column and row and arrives at the same centre the faces
        // were sampled at, now in millimetres.
        const float cx = static_cast<float>((half + c * (pos % nx) + minBox.x) / 1000.0);
        const float cy = static_cast<float>((half + c * (pos / nx) + minBox.y) / 1000.0);
        for (const PillarPt &pt : cell) {
            // Without allowOnModel only pillars starting on the plate remain. One interval in a
            // cell can be dropped while another in the same cell is kept.
            if (!allowOnModel && pt.bottom >= 1)
                continue;
            out.items.emplace_back();
            PillarSupportManager::PillarSupportItem &item = out.items.back();
            item.position = item.base = Vector3D<float>(cx, cy, static_cast<float>(pt.bottom / 1000.0));
            item.width = item.depth = spacing;
            item.height = static_cast<float>(pt.length / 1000.0);
            // The transform is stored with the pillar because loadModelFromRawBuf places loaded
            // pillars by these item fields, not by the model's own.
            item.modelInnerPosition = inner;
            item.modelPosition = where;
            item.modelMatrix = modelMatrix;
            item.radius = 1.0f;
            transformSupportsToModel1(tip, body, item, true, true, 1.0f, 0, 1.0, bracing);
        }
    }
    return !out.items.empty();
}
