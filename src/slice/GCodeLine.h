#pragma once
// One path of a layer's path list: the points to move to, in order.
#include "slice/LineConfig.h"

#include <polyclipping/clipper.hpp>

struct GCodeLine
{
    ClipperLib::Path path;
    // Set on travels that were not routed around holes; nothing reads it.
    bool retract = false;
    // Nothing more is appended once set.
    bool finished = false;
    // Borrowed.
    LineConfig *config = nullptr;
};
