#pragma once
// Closed meshes of the kind real models have, for the plane cut tests: a
// latitude-longitude sphere, a gear outline extruded through several vertex
// rings with a bore, a torus and a twisted prism. Rings run counter-clockwise
// seen from +Z and all faces point outward.
#include "CutTestMeshes.h"

#include <cmath>
#include <vector>

namespace cutshapes {

using V = Vector3D<float>;
using Ring = std::vector<V>;

// Wall between two rings of equal length; the upper ring lies above the lower.
// Outward walls face away from the axis, inward ones (a bore) towards it.
inline void addWall(std::vector<V> &soup, const Ring &lower, const Ring &upper, bool outward)
{
    const std::size_t n = lower.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        if (outward)
            cuttest::addQuad(soup, lower[i], lower[j], upper[j], upper[i]);
        else
            cuttest::addQuad(soup, lower[j], lower[i], upper[i], upper[j]);
    }
}

// Fan from an apex to a ring: facing up for the top, down for the bottom.
inline void addFan(std::vector<V> &soup, const V &apex, const Ring &ring, bool top)
{
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        if (top)
            soup.insert(soup.end(), {apex, ring[i], ring[j]});
        else
            soup.insert(soup.end(), {apex, ring[j], ring[i]});
    }
}

// A stack of rings closed by a fan to an apex at each end.
inline std::vector<V> stackSoup(const std::vector<Ring> &rings, const V &bottomApex, const V &topApex)
{
    std::vector<V> soup;
    for (std::size_t k = 0; k + 1 < rings.size(); ++k)
        addWall(soup, rings[k], rings[k + 1], true);
    addFan(soup, bottomApex, rings.front(), false);
    addFan(soup, topApex, rings.back(), true);
    return soup;
}

// Latitude-longitude sphere; ring k (1 .. rings - 1) can be moved to another
// height, keeping its radius, as a mesh written with rounded numbers has it.
inline std::vector<V> sphereSoup(const V &centre, float r, int rings, int segments, int movedRing = -1,
                                 float movedZ = 0.0f)
{
    std::vector<Ring> stack;
    for (int k = 1; k < rings; ++k) {
        const double phi = -M_PI / 2 + M_PI * k / rings;
        Ring ring;
        for (int s = 0; s < segments; ++s) {
            const double theta = 2.0 * M_PI * s / segments;
            const float z = k == movedRing ? movedZ : static_cast<float>(centre.z + r * std::sin(phi));
            ring.push_back(V(static_cast<float>(centre.x + r * std::cos(phi) * std::cos(theta)),
                             static_cast<float>(centre.y + r * std::cos(phi) * std::sin(theta)), z));
        }
        stack.push_back(ring);
    }
    return stackSoup(stack, centre - V(0, 0, r), centre + V(0, 0, r));
}

// Outline of a gear around the origin: trapezoid teeth between the root and
// tip radius, four corners per tooth.
inline std::vector<std::pair<double, double>> gearOutline(int teeth, double root, double tip)
{
    std::vector<std::pair<double, double>> polar; // angle, radius
    const double pitch = 2.0 * M_PI / teeth;
    for (int t = 0; t < teeth; ++t) {
        const double a = t * pitch;
        polar.emplace_back(a, root);
        polar.emplace_back(a + 0.2 * pitch, tip);
        polar.emplace_back(a + 0.45 * pitch, tip);
        polar.emplace_back(a + 0.65 * pitch, root);
    }
    return polar;
}

// Gear extruded from z = 0 to height through evenly spaced vertex rings, with
// a round bore sampled at the outline's angles.
inline std::vector<V> gearSoup(int teeth = 12, float height = 10.0f, int levels = 4, double bore = 4.0)
{
    const auto outline = gearOutline(teeth, 10.0, 12.0);
    std::vector<Ring> outer, inner;
    for (int l = 0; l <= levels; ++l) {
        const float z = height * static_cast<float>(l) / static_cast<float>(levels);
        Ring o, i;
        for (const auto &p : outline) {
            o.push_back(V(static_cast<float>(p.second * std::cos(p.first)),
                          static_cast<float>(p.second * std::sin(p.first)), z));
            i.push_back(
                V(static_cast<float>(bore * std::cos(p.first)), static_cast<float>(bore * std::sin(p.first)), z));
        }
        outer.push_back(o);
        inner.push_back(i);
    }
    std::vector<V> soup;
    for (int l = 0; l < levels; ++l) {
        addWall(soup, outer[static_cast<std::size_t>(l)], outer[static_cast<std::size_t>(l + 1)], true);
        addWall(soup, inner[static_cast<std::size_t>(l)], inner[static_cast<std::size_t>(l + 1)], false);
    }
    const Ring &ob = outer.front(), &ib = inner.front(), &ot = outer.back(), &it = inner.back();
    for (std::size_t k = 0; k < ob.size(); ++k) {
        const std::size_t j = (k + 1) % ob.size();
        cuttest::addQuad(soup, ot[k], ot[j], it[j], it[k]); // top
        cuttest::addQuad(soup, ib[k], ib[j], ob[j], ob[k]); // bottom
    }
    return soup;
}

// Torus around the Z axis through centre.
inline std::vector<V> torusSoup(const V &centre, float major, float minor, int around, int tube)
{
    auto at = [&](int i, int j) {
        const double u = 2.0 * M_PI * (i % around) / around, v = 2.0 * M_PI * (j % tube) / tube;
        const double w = major + minor * std::cos(v);
        return V(static_cast<float>(centre.x + w * std::cos(u)), static_cast<float>(centre.y + w * std::sin(u)),
                 static_cast<float>(centre.z + minor * std::sin(v)));
    };
    std::vector<V> soup;
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j)
            cuttest::addQuad(soup, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    return soup;
}

// Regular polygon turned a little more at every ring: its side quads are not
// flat, so each is split into two triangles meeting at a fold.
inline std::vector<V> twistedPrismSoup(int sides = 6, float radius = 8.0f, float height = 20.0f, int levels = 10,
                                       double twist = M_PI / 3)
{
    std::vector<Ring> stack;
    for (int l = 0; l <= levels; ++l) {
        const double turn = twist * l / levels;
        const float z = height * static_cast<float>(l) / static_cast<float>(levels);
        Ring ring;
        for (int s = 0; s < sides; ++s) {
            const double a = turn + 2.0 * M_PI * s / sides;
            ring.push_back(V(static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a)), z));
        }
        stack.push_back(ring);
    }
    return stackSoup(stack, V(0, 0, 0), V(0, 0, height));
}

// The shapes several cut tests share, with their default sizes: a sphere 31 mm
// across resting on the plate, a gear and a torus.
inline std::vector<V> sphere() { return sphereSoup(V(0, 0, 15.5f), 15.5f, 12, 72); }
inline std::vector<V> gear() { return gearSoup(); }
inline std::vector<V> torus() { return torusSoup(V(0, 0, 5), 12.0f, 4.0f, 48, 24); }

} // namespace cutshapes
