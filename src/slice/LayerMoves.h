#pragma once
// One layer of the print file between its ordering and its writing: the
// ordered path lists with the kinds of path they point to, the head as the
// layer finds it, and, once formatted, the layer's lines and time steps.
// Formatting needs nothing outside the record, so any thread may do it.
#include "slice/Gcode.h"
#include "slice/GcodeLogic.h"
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

// Moves head as writing the layer would, writing and timing nothing; the
// next layer's order starts from there.
void AdvanceHeadOverLayer(LayerMoves &layer, Gcode &head);

// The layer's lines (";LAYER", then the fill block and the wall block) into
// layer.text and every time step, in the order the run adds them, into
// layer.seconds; then frees the path lists. With straightTo the lines go
// through that writer instead (text stays empty).
void FormatLayerMoves(LayerMoves &layer, PrintFileEncoder *straightTo = nullptr);
