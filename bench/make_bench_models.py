#!/usr/bin/env python3
"""Writes the slicing benchmark's models as binary STL files (millimetres).

    make_bench_models.py [FOLDER]

cube.stl          a 20 mm cube (12 triangles)
sphere_200k.stl   a sphere of radius 20 mm, exactly 200,000 triangles
twisted_gear.stl  a 40-tooth gear, 50 mm across and 30 mm high, twisted by a
                  quarter turn over its height (160,000 triangles)
"""
import math
import os
import struct
import sys


def write_stl(path, triangles):
    with open(path, "wb") as f:
        header = b"Binary STL for the Lumacast slicing benchmark"
        f.write(header.ljust(80, b"\0"))
        f.write(struct.pack("<I", len(triangles)))
        pack = struct.Struct("<12fH").pack
        for a, b, c in triangles:
            ux, uy, uz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
            vx, vy, vz = c[0] - a[0], c[1] - a[1], c[2] - a[2]
            n = (uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx)
            length = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2) or 1.0
            f.write(pack(n[0] / length, n[1] / length, n[2] / length, *a, *b, *c, 0))


def cube(size=20.0):
    s = size
    p = [(x, y, z) for z in (0, s) for y in (0, s) for x in (0, s)]
    quads = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    tris = []
    for a, b, c, d in quads:
        tris.append((p[a], p[b], p[c]))
        tris.append((p[a], p[c], p[d]))
    return tris


def sphere(radius=20.0, rings=201, segments=500):
    """Latitude rings x longitude segments: 2 * segments * (rings - 1) triangles."""
    def point(i, j):
        theta = math.pi * i / rings
        phi = 2 * math.pi * j / segments
        return (radius * math.sin(theta) * math.cos(phi), radius * math.sin(theta) * math.sin(phi),
                radius + radius * math.cos(theta))
    top = (0.0, 0.0, 2 * radius)
    bottom = (0.0, 0.0, 0.0)
    tris = []
    for j in range(segments):
        k = (j + 1) % segments
        tris.append((top, point(1, j), point(1, k)))
        for i in range(1, rings - 1):
            a, b, c, d = point(i, j), point(i + 1, j), point(i + 1, k), point(i, k)
            tris.append((a, b, c))
            tris.append((a, c, d))
        tris.append((bottom, point(rings - 1, k), point(rings - 1, j)))
    # The two rows next to the poles: 2 * segments, rows between: 2 * segments * (rings - 2).
    return tris


def twisted_gear(teeth=40, radius=25.0, depth=2.0, height=30.0, points=400, levels=200):
    def outline_radius(angle):
        # Smooth teeth: a raised cosine per tooth.
        return radius - depth + depth * max(0.0, math.cos(angle * teeth)) ** 0.5

    rings = []
    for level in range(levels):
        z = height * level / (levels - 1)
        twist = (math.pi / 2) * level / (levels - 1)
        ring = []
        for i in range(points):
            a = 2 * math.pi * i / points
            r = outline_radius(a)
            ring.append((r * math.cos(a + twist), r * math.sin(a + twist), z))
        rings.append(ring)
    tris = []
    for level in range(levels - 1):
        lo, hi = rings[level], rings[level + 1]
        for i in range(points):
            k = (i + 1) % points
            tris.append((lo[i], lo[k], hi[k]))
            tris.append((lo[i], hi[k], hi[i]))
    bottom_centre = (0.0, 0.0, 0.0)
    top_centre = (0.0, 0.0, height)
    for i in range(points):
        k = (i + 1) % points
        tris.append((bottom_centre, rings[0][k], rings[0][i]))
        tris.append((top_centre, rings[-1][i], rings[-1][k]))
    return tris


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    for name, tris in (("cube.stl", cube()), ("sphere_200k.stl", sphere()), ("twisted_gear.stl", twisted_gear())):
        path = os.path.join(folder, name)
        write_stl(path, tris)
        print(f"{path}: {len(tris)} triangles")


if __name__ == "__main__":
    main()
