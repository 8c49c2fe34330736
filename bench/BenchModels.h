#pragma once
// Detailed test models for the slicing benchmarks, built in code so every
// run (and any other slicer given the STL) sees exactly the same triangles.
#include "model/TriangleFace.h"
#include "standard/Vector3D.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace benchmodels {

struct Mesh
{
    std::vector<Vector3D<float>> vertices;
    std::vector<TriangleFace> faces;
};

// A lumpy ellipsoid about 78 x 60 x 77 mm standing on a flat base at z = 0
// (its lowest 6 mm are pressed flat, so the first layer has area):
// `rings` bands from pole to pole, 2 * rings facets around, so
// 4 * rings * (rings - 1) triangles (158 rings: 99,224). The surface is
// shaken by a fixed sum of waves of many frequencies, so every layer's outline
// has hundreds of small bumps, as a scan would.
inline Mesh noisySphere(int rings = 158)
{
    Mesh m;
    const int around = 2 * rings;
    const double pi = 3.14159265358979323846;
    auto radiusScale = [](double theta, double phi) {
        return 1.0 + 0.045 * std::sin(5 * theta) * std::cos(3 * phi) + 0.025 * std::sin(13 * phi + 2 * theta) +
               0.012 * std::sin(29 * theta + 1.3) * std::sin(31 * phi) + 0.006 * std::cos(61 * phi - 47 * theta);
    };
    std::vector<Vector3D<double>> points;
    points.emplace_back(0.0, 0.0, -39.3 * radiusScale(0.0, 0.0));
    for (int r = 1; r < rings; ++r) {
        const double theta = pi * r / rings; // from the bottom pole
        for (int i = 0; i < around; ++i) {
            const double phi = 2 * pi * i / around;
            const double s = radiusScale(theta, phi);
            points.emplace_back(37.9 * s * std::sin(theta) * std::cos(phi), 28.8 * s * std::sin(theta) * std::sin(phi),
                                -39.3 * s * std::cos(theta));
        }
    }
    points.emplace_back(0.0, 0.0, 39.3 * radiusScale(pi, 0.0));
    double lowest = points[0].z;
    for (const auto &p : points)
        lowest = std::min(lowest, p.z);
    const double base = lowest + 6.0;
    for (const auto &p : points)
        m.vertices.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y),
                                static_cast<float>(std::max(p.z, base) - base));

    const int top = static_cast<int>(points.size()) - 1;
    auto at = [around](int r, int i) { return 1 + (r - 1) * around + (i % around); };
    for (int i = 0; i < around; ++i)
        m.faces.emplace_back(0, at(1, i + 1), at(1, i));
    for (int r = 1; r < rings - 1; ++r)
        for (int i = 0; i < around; ++i) {
            m.faces.emplace_back(at(r, i), at(r, i + 1), at(r + 1, i + 1));
            m.faces.emplace_back(at(r, i), at(r + 1, i + 1), at(r + 1, i));
        }
    for (int i = 0; i < around; ++i)
        m.faces.emplace_back(at(rings - 1, i), at(rings - 1, i + 1), top);
    return m;
}

// A closed torus about 80 x 80 x 24 mm lying on the plate, its tube shaken by
// a sum of waves: `steps` facets around the ring and as many around the tube,
// so 2 * steps * steps triangles (708 steps: 1,002,528).
inline Mesh lumpyTorus(int steps = 708)
{
    Mesh m;
    const double pi = 3.14159265358979323846;
    const double ring = 28.0, tube = 11.0;
    for (int i = 0; i < steps; ++i) {
        const double u = 2 * pi * i / steps;
        for (int j = 0; j < steps; ++j) {
            const double v = 2 * pi * j / steps;
            const double r = tube * (1.0 + 0.04 * std::sin(7 * u) * std::cos(3 * v) + 0.015 * std::sin(23 * u + 5 * v));
            m.vertices.emplace_back(static_cast<float>((ring + r * std::cos(v)) * std::cos(u)),
                                    static_cast<float>((ring + r * std::cos(v)) * std::sin(u)),
                                    static_cast<float>(12.5 + r * std::sin(v)));
        }
    }
    auto at = [steps](int i, int j) { return (i % steps) * steps + (j % steps); };
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < steps; ++j) {
            m.faces.emplace_back(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            m.faces.emplace_back(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return m;
}

// Writes a binary STL; false on any write error.
inline bool writeBinaryStl(const Mesh &mesh, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    char header[80] = "lumacast benchmark model";
    bool ok = file.write(header, 80) == 80;
    const uint32_t count = static_cast<uint32_t>(mesh.faces.size());
    ok = ok && file.write(reinterpret_cast<const char *>(&count), 4) == 4;
    for (const TriangleFace &f : mesh.faces) {
        float record[12] = {0, 0, 0};
        for (int c = 0; c < 3; ++c) {
            const Vector3D<float> &v = mesh.vertices[static_cast<std::size_t>(f.index[c])];
            record[3 + 3 * c] = v.x;
            record[4 + 3 * c] = v.y;
            record[5 + 3 * c] = v.z;
        }
        const Vector3D<float> &a = mesh.vertices[static_cast<std::size_t>(f.index[0])];
        const Vector3D<float> &b = mesh.vertices[static_cast<std::size_t>(f.index[1])];
        const Vector3D<float> &c = mesh.vertices[static_cast<std::size_t>(f.index[2])];
        const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (len > 0) {
            nx /= len;
            ny /= len;
            nz /= len;
        }
        record[0] = nx;
        record[1] = ny;
        record[2] = nz;
        char bytes[50] = {};
        std::memcpy(bytes, record, 48);
        ok = ok && file.write(bytes, 50) == 50;
    }
    return ok && file.flush();
}

} // namespace benchmodels
