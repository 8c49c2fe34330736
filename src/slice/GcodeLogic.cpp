/*
 * Builds a layer's path list by extending the last open path of the same config or starting a new
 * one. A travel adds its detour points, if a route was found, then its target, which is kept as
 * the start for routing the next travel.
 */
#include "slice/GcodeLogic.h"

#include "slice/TravelCombing.h"

GCodeLine *GcodeLogic::GetLatestLine(LineConfig *config)
{
    if (!lines.empty() && lines.back().config == config && !lines.back().finished)
        return &lines.back();
    lines.emplace_back();
    lines.back().config = config;
    return &lines.back();
}

void GcodeLogic::AddMovePt(ClipperLib::IntPoint target)
{
    GCodeLine *line = GetLatestLine(&travelConfig);
    if (forceRetract) {
        line->retract = true;
        // One-shot: the request covers a single travel.
        forceRetract = false;
    } else if (combInfo) {
        ClipperLib::Path route;
        if (GetCombPath(lastPosition, target, route, *combInfo))
            line->path.insert(line->path.end(), route.begin(), route.end());
        else
            line->retract = true;
    } else {
        line->retract = true;
    }
    line->path.push_back(target);
    lastPosition = target;
}
