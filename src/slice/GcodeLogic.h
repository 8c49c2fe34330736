#pragma once
// One layer's path list (walls or fills): paths in output order, each begun by
// a travel to its start.
#include "slice/CombInfo.h"
#include "slice/GCodeLine.h"
#include "slice/LineConfig.h"

#include <deque>
#include <memory>
#include <polyclipping/clipper.hpp>

class Gcode;

class GcodeLogic
{
public:
    GcodeLogic() = default;
    GcodeLogic(const GcodeLogic &) = delete;
    GcodeLogic &operator=(const GcodeLogic &) = delete;

    // The last path when it has this config and is not finished; otherwise a
    // new empty path of this config. The pointer stays valid for the list's life.
    GCodeLine *GetLatestLine(LineConfig *config);
    // Appends a travel to target (routed around the holes of the comb record's
    // boundary when there is one and the route can be found).
    void AddMovePt(ClipperLib::IntPoint target);

    Gcode *gcode = nullptr; // borrowed
    ClipperLib::IntPoint lastPosition;
    std::deque<GCodeLine> lines;
    std::unique_ptr<CombInfo> combInfo;
    LineConfig travelConfig;
    bool forceRetract = false;
};
