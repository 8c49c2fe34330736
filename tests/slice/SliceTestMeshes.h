#pragma once
// Small closed (or deliberately broken) meshes for the slicing tests, in
// millimetres, outward-facing.
#include "model/TriangleFace.h"
#include "standard/SliceRunFlag.h"
#include "standard/Vector3D.h"

#include <cmath>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

struct TestMesh
{
    std::vector<Vector3D<float>> vertices;
    std::vector<TriangleFace> faces;

    int add(float x, float y, float z)
    {
        vertices.emplace_back(x, y, z);
        return static_cast<int>(vertices.size()) - 1;
    }
    void face(int a, int b, int c) { faces.emplace_back(a, b, c); }
    // Three corners per face, in winding order.
    std::vector<Vector3D<float>> soup() const
    {
        std::vector<Vector3D<float>> out;
        for (const TriangleFace &f : faces)
            for (int i = 0; i < 3; ++i)
                out.push_back(vertices[static_cast<std::size_t>(f.index[i])]);
        return out;
    }
    void append(const TestMesh &other)
    {
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
        for (const TriangleFace &f : other.faces)
            face(f.index[0] + base, f.index[1] + base, f.index[2] + base);
    }
};

using Outline = std::vector<std::pair<float, float>>; // counter-clockwise, mm

struct PrismOptions
{
    // Side quads (by edge index) left out: a hole in the surface.
    std::set<int> missingSides;
    // The side quad after this vertex starts on its own copy of the vertex,
    // moved by seamShift along x: a crack the neighbour faces cannot cross.
    int seamVertex = -1;
    float seamShift = 0.0f;
    bool caps = true;
};

// Walls of outline between z0 and z1; inward = walls facing the inside (a hole).
inline void addWalls(TestMesh &m, const Outline &o, float z0, float z1, bool inward, const PrismOptions &opt,
                     std::vector<int> &bottom, std::vector<int> &top)
{
    const int n = static_cast<int>(o.size());
    bottom.clear();
    top.clear();
    for (const auto &p : o) {
        bottom.push_back(m.add(p.first, p.second, z0));
        top.push_back(m.add(p.first, p.second, z1));
    }
    for (int i = 0; i < n; ++i) {
        if (opt.missingSides.count(i))
            continue;
        const int j = (i + 1) % n;
        int b0 = bottom[static_cast<std::size_t>(i)], t0 = top[static_cast<std::size_t>(i)];
        if (i == opt.seamVertex) {
            b0 = m.add(o[static_cast<std::size_t>(i)].first + opt.seamShift, o[static_cast<std::size_t>(i)].second, z0);
            t0 = m.add(o[static_cast<std::size_t>(i)].first + opt.seamShift, o[static_cast<std::size_t>(i)].second, z1);
        }
        const int b1 = bottom[static_cast<std::size_t>(j)], t1 = top[static_cast<std::size_t>(j)];
        if (!inward) {
            m.face(b0, b1, t1);
            m.face(b0, t1, t0);
        } else {
            m.face(b1, b0, t0);
            m.face(b1, t0, t1);
        }
    }
}

// A closed prism over a convex counter-clockwise outline.
inline TestMesh prism(const Outline &o, float z0, float z1, const PrismOptions &opt = PrismOptions())
{
    TestMesh m;
    std::vector<int> bottom, top;
    addWalls(m, o, z0, z1, false, opt, bottom, top);
    if (opt.caps) {
        for (std::size_t i = 1; i + 1 < o.size(); ++i) {
            m.face(top[0], top[i], top[i + 1]);
            m.face(bottom[0], bottom[i + 1], bottom[i]);
        }
    }
    return m;
}

inline Outline square(float x0, float y0, float size)
{
    return {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
}

inline TestMesh box(float x0, float y0, float z0, float size, float height)
{
    return prism(square(x0, y0, size), z0, z0 + height);
}

// The same mesh with every face turned to point the other way.
inline TestMesh insideOut(TestMesh mesh)
{
    for (TriangleFace &f : mesh.faces)
        std::swap(f.index[1], f.index[2]);
    return mesh;
}

// A closed tube: outer square with a square hole, both of four corners.
inline TestMesh tube(float x0, float y0, float outer, float wall, float z0, float z1)
{
    TestMesh m;
    std::vector<int> ob, ot, ib, it;
    const PrismOptions opt;
    addWalls(m, square(x0, y0, outer), z0, z1, false, opt, ob, ot);
    addWalls(m, square(x0 + wall, y0 + wall, outer - 2 * wall), z0, z1, true, opt, ib, it);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        m.face(ot[i], ot[j], it[j]);
        m.face(ot[i], it[j], it[i]);
        m.face(ob[j], ob[i], ib[i]);
        m.face(ob[j], ib[i], ib[j]);
    }
    return m;
}

// A twisted tube with wavy outer and inner walls, closed by caps: outlines
// with many small bumps and a hole in every layer.
inline TestMesh wavyTube(float cx, float cy, float height, int around, int rings)
{
    TestMesh m;
    const float pi = 3.14159265f;
    auto radius = [&](int wall, float phi, float z) {
        return wall == 0 ? 8.0f + 1.2f * std::sin(9 * phi + z / 2) + 0.3f * std::sin(31 * phi)
                         : 4.0f + 0.7f * std::sin(7 * phi - z / 3);
    };
    for (int wall = 0; wall < 2; ++wall)
        for (int r = 0; r <= rings; ++r)
            for (int i = 0; i < around; ++i) {
                const float z = height * static_cast<float>(r) / static_cast<float>(rings);
                const float phi = 2 * pi * static_cast<float>(i) / static_cast<float>(around) + z / 10;
                const float rad = radius(wall, phi, z);
                m.add(cx + rad * std::cos(phi), cy + rad * std::sin(phi), z);
            }
    auto at = [&](int wall, int r, int i) { return (wall * (rings + 1) + r) * around + (i % around); };
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < around; ++i) {
            m.face(at(0, r, i), at(0, r, i + 1), at(0, r + 1, i + 1));
            m.face(at(0, r, i), at(0, r + 1, i + 1), at(0, r + 1, i));
            m.face(at(1, r, i + 1), at(1, r, i), at(1, r + 1, i));
            m.face(at(1, r, i + 1), at(1, r + 1, i), at(1, r + 1, i + 1));
        }
    for (int i = 0; i < around; ++i) {
        m.face(at(0, rings, i), at(0, rings, i + 1), at(1, rings, i + 1));
        m.face(at(0, rings, i), at(1, rings, i + 1), at(1, rings, i));
        m.face(at(0, 0, i + 1), at(0, 0, i), at(1, 0, i));
        m.face(at(0, 0, i + 1), at(1, 0, i), at(1, 0, i + 1));
    }
    return m;
}

// Raises the slicing keep-running flag for the length of a test (the mesh
// and polygon helpers stop at once while it is clear).
struct SliceRunning
{
    SliceRunning() { SliceRunFlag::sliceFlag = true; }
    ~SliceRunning() { SliceRunFlag::sliceFlag = false; }
    SliceRunning(const SliceRunning &) = delete;
    SliceRunning &operator=(const SliceRunning &) = delete;
};
