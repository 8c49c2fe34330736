#!/usr/bin/env python3
"""Writes the two pillar templates into support/ as ASCII STL.

Both are one unit tall and one unit wide, centred on the origin, so the pillar
builders' scale factors are piece sizes in millimetres:
  support.STL      the body: a closed cylinder of diameter 1
  support_top.STL  the tip: a closed frustum, diameter 1 at z = -0.5 narrowing
                   to the contact end at z = +0.5
Run from anywhere: scripts/make_support_templates.py
"""
import math
import os

SEGMENTS = 24
TIP_RADIUS = 0.15


def ring(radius, z):
    return [(radius * math.cos(2 * math.pi * i / SEGMENTS),
             radius * math.sin(2 * math.pi * i / SEGMENTS), z) for i in range(SEGMENTS)]


def solid(bottom_radius, top_radius):
    """Triangles of a closed frustum, counter-clockwise seen from outside."""
    low = ring(bottom_radius, -0.5)
    high = ring(top_radius, 0.5)
    tris = []
    for i in range(SEGMENTS):
        j = (i + 1) % SEGMENTS
        tris.append((low[i], low[j], high[j]))
        tris.append((low[i], high[j], high[i]))
        tris.append(((0.0, 0.0, -0.5), low[j], low[i]))
        tris.append(((0.0, 0.0, 0.5), high[i], high[j]))
    return tris


def normal(a, b, c):
    u = [b[k] - a[k] for k in range(3)]
    v = [c[k] - a[k] for k in range(3)]
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    length = math.sqrt(sum(x * x for x in n))
    return tuple(x / length for x in n) if length > 1e-12 else (0.0, 0.0, 0.0)


def write(path, name, tris):
    fmt = lambda p: " ".join("%.6f" % (0.0 if abs(x) < 5e-7 else x) for x in p)
    with open(path, "w", newline="\n") as f:
        f.write("solid %s\n" % name)
        for t in tris:
            f.write("  facet normal %s\n    outer loop\n" % fmt(normal(*t)))
            for p in t:
                f.write("      vertex %s\n" % fmt(p))
            f.write("    endloop\n  endfacet\n")
        f.write("endsolid %s\n" % name)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "support.STL"), "support_body", solid(0.5, 0.5))
    write(os.path.join(folder, "support_top.STL"), "support_tip", solid(0.5, TIP_RADIUS))


if __name__ == "__main__":
    main()
