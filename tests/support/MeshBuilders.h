#pragma once
// Closed meshes built in code, as triangle soups, shared by the tests and the
// benchmarks (so free of any test framework).
#include "standard/Vector3D.h"

#include <cmath>
#include <vector>

namespace meshbuilders {
using V = Vector3D<float>;

// Latitude-longitude sphere around centre, from the top pole down: two
// triangles per band cell, one at each pole. 2 x rings x segments triangles.
inline std::vector<V> sphereSoupFromTop(const V &centre, float radius, int rings, int segments)
{
    auto at = [&](int i, int j) {
        if (i == 0 || i == rings)
            return V(centre.x, centre.y, centre.z + (i == 0 ? radius : -radius));
        const double theta = M_PI * i / rings, phi = 2.0 * M_PI * (j % segments) / segments;
        return V(static_cast<float>(centre.x + radius * std::sin(theta) * std::cos(phi)),
                 static_cast<float>(centre.y + radius * std::sin(theta) * std::sin(phi)),
                 static_cast<float>(centre.z + radius * std::cos(theta)));
    };
    std::vector<V> soup;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const V a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if (i > 0)
                soup.insert(soup.end(), {a, b, d});
            if (i + 1 < rings)
                soup.insert(soup.end(), {d, b, c});
        }
    return soup;
}

// Latitude-longitude sphere around centre with outward faces, from the bottom
// pole up: a quad per band cell, one triangle at each pole.
inline std::vector<V> sphereSoupFromBottom(const V &centre, float r, int rings, int segments)
{
    auto at = [&](int ring, int seg) {
        if (ring == 0)
            return centre + V(0, 0, -r);
        if (ring == rings)
            return centre + V(0, 0, r);
        const double phi = -M_PI / 2 + M_PI * ring / rings;
        const double theta = 2.0 * M_PI * (seg % segments) / segments;
        return centre + V(static_cast<float>(r * std::cos(phi) * std::cos(theta)),
                          static_cast<float>(r * std::cos(phi) * std::sin(theta)),
                          static_cast<float>(r * std::sin(phi)));
    };
    std::vector<V> soup;
    for (int ring = 0; ring < rings; ++ring)
        for (int seg = 0; seg < segments; ++seg) {
            const V a = at(ring, seg), b = at(ring, seg + 1), c = at(ring + 1, seg + 1), d = at(ring + 1, seg);
            if (ring == 0)
                soup.insert(soup.end(), {a, c, d});
            else if (ring == rings - 1)
                soup.insert(soup.end(), {a, b, c});
            else
                soup.insert(soup.end(), {a, b, c, a, c, d});
        }
    return soup;
}
} // namespace meshbuilders
