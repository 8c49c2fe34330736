#pragma once
// One layer of the print file between its ordering and its writing: the
// ordered path lists with the kinds of path they point to, the head as the
// layer finds it, and, once formatted, the layer's lines and time steps.
// Formatting needs nothing outside the record, so any thread may do it.
#include "slice/Gcode.h"
#include "slice/GcodeLogic.h"
#include "slice/LayerOutput.h"
#include "slice/LineConfig.h"

#include <memory>
#include <string>
#include <vector>

class GCodeEncoder;
class PrintFileEncoder;

struct LayerMoves
{
    LayerMoves();
    ~LayerMoves();
    LayerMoves(const LayerMoves &) = delete;
    LayerMoves &operator=(const LayerMoves &) = delete;

    int index = 0;
    // The kinds of path of this layer (speeds ramp over the first layers).
    LineConfig outerWall{0, 0, "WALL-OUTER"};
    LineConfig innerWall{0, 0, "WALL-INNER"};
    LineConfig downFill{0, 0, "DOWN-FILL"};
    LineConfig topFill{0, 0, "UPSKIN-FILL"};
    std::vector<LineConfig> fills;
    GcodeLogic wallList;
    GcodeLogic fillList;
    // Laser levels of the fill block and of the wall block.
    int fillLevel = 0;
    int wallLevel = 0;
    // The fill sets still to be ordered into fillList (from the layer's start
    // point); empty once they are.
    LayerFillSets fillSets;
    // The height of the layer's moves, micrometres.
    int64_t layerZ = 0;
    // Where the layer leaves the head, as the next layer's order assumed it.
    ClipperLib::IntPoint end;
    // The head when the layer starts (its layerZ is this layer's).
    Gcode start;

    // Made and ended with the record on the ordering thread, so that no
    // formatting thread makes or ends a Qt object.
    std::unique_ptr<GCodeEncoder> textWriter;
    // Made by FormatLayerMoves.
    std::string text;
    std::vector<double> seconds;
    bool formatted = false; // a second FormatLayerMoves does nothing
};

// The last point of the list's last path that has one: where writing the
// list leaves the head. False when the list has no point.
bool LastPointOfList(const GcodeLogic &list, ClipperLib::IntPoint &point);

// Where writing the layer leaves a head that starts at start: the last point
// of the wall block, else of the fill block, else start.
ClipperLib::IntPoint LayerEndPoint(const LayerMoves &layer, const ClipperLib::IntPoint &start);

// Moves head as writing the layer would, writing and timing nothing; the
// next layer's order starts from there.
void AdvanceHeadOverLayer(LayerMoves &layer, Gcode &head);

// The layer's lines (";LAYER", then the fill block and the wall block) into
// layer.text and every time step, in the order the run adds them, into
// layer.seconds; then frees the path lists. With straightTo the lines go
// through that writer instead (text stays empty).
void FormatLayerMoves(LayerMoves &layer, PrintFileEncoder *straightTo = nullptr);
