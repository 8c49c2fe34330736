#pragma once
// Travel combing: a travel inside a part is routed around the part's holes,
// 0.2 mm off their outlines, instead of crossing them.
#include "slice/CombInfo.h"

#include <cstdint>
#include <polyclipping/clipper.hpp>

// Appends to path the points of a route from `from` to `to` inside
// info.boundary (the target itself only when it had to be moved inside).
// False when the travel cannot be combed.
bool GetCombPath(ClipperLib::IntPoint from, ClipperLib::IntPoint to, ClipperLib::Path &path, CombInfo &info);

// Moves point `distance` inside the boundary from the nearest edge that lies
// closer than 2 mm. False, point unchanged, when there is none.
bool MoveInsidePolygon(ClipperLib::IntPoint &point, int64_t distance, const ClipperLib::Paths &boundary);

// True when the straight travel crosses the boundary. Also sets the record's
// rotation, which turns the travel onto the x axis, and the turned ends.
bool TestCollisionPolygon(ClipperLib::IntPoint from, ClipperLib::IntPoint to, CombInfo &info);
