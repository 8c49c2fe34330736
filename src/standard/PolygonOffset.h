#pragma once
// Offsets of closed polygons and open polylines (mitred joins, miter limit 2, arc tolerance 0.25).
// Inputs with coordinates or distances out of the toolkit's range give an empty result.
#include <polyclipping/clipper.hpp>

ClipperLib::Paths PolyOffset(const ClipperLib::Paths &polys, long long distance, bool unused = false);
ClipperLib::Paths PolyOffset(const ClipperLib::Path &poly, long long distance, bool unused = false);
// Closed band of half-width `distance` around the polyline, cut square at both ends.
ClipperLib::Paths OpenPolyOffset(const ClipperLib::Path &line, long long distance, bool unused = false);

// With `safe`, offsets past the target by about half the line width and back, so
// that pieces (or gaps) narrower than about width - 40 vanish. `out` is replaced.
void PolyOffsetSafe(const ClipperLib::Paths &polys, int distance, int width, ClipperLib::Paths &out, bool safe);
// As above; with `safe` and an `extra` set, also appends the band between the
// input offset by distance2 and the safe result (the strip the safe offset gave up).
void PolyOffsetSafe(const ClipperLib::Paths &polys, int distance, int distance2, int width, ClipperLib::Paths &out,
                    ClipperLib::Paths *extra, bool safe);
