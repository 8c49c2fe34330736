/*
 * Replays one layer's ordered lists as a fill block followed by a wall block, either to find where
 * the head ends or to produce the layer's lines and times. Both uses go through writeBlocks, so
 * they walk the same paths. A layer has to be advanced over before it is formatted, because
 * formatting frees the path lines that advancing walks.
 */
#include "slice/LayerMoves.h"

#include "slice/GCodeEncoder.h"
#include "slice/LayerOutput.h"
#include "slice/TimeCalc.h"

#include <deque>

namespace {

// The fill block, then the wall block, each after its laser set-up lines,
// through g (its writer gets the lines, its estimate the time).
void writeBlocks(LayerMoves &layer, Gcode &g)
{
    struct Block
    {
        GcodeLogic *list;
        int level;
    };
    PrintFileEncoder *out = g.output();
    for (const Block &block : {Block{&layer.fillList, layer.fillLevel}, Block{&layer.wallList, layer.wallLevel}}) {
        if (out) {
            out->encodeArgCodeToBuffer("M728 P500");
            out->encodeArgCodeToBuffer("G0");
            out->encodeArgCodeToBuffer("M706 S%d", block.level);
            out->encodeArgCodeToBuffer("M728 P500");
        }
        // OutputLayerGcode returns at once on a list without a gcode, so each list is pointed at g
        // first.
        block.list->gcode = &g;
        OutputLayerGcode(*block.list);
        g.addTime(1.0);
    }
}

} // namespace

LayerMoves::LayerMoves() : fills(10, LineConfig{0, 0, "FILL"}), textWriter(new GCodeEncoder)
{
    textWriter->writeToMemory();
}

LayerMoves::~LayerMoves() = default;

bool LastPointOfList(const GcodeLogic &list, ClipperLib::IntPoint &point)
{
    for (auto line = list.lines.rbegin(); line != list.lines.rend(); ++line)
        if (!line->path.empty()) {
            point = line->path.back();
            return true;
        }
    return false;
}

ClipperLib::IntPoint LayerEndPoint(const LayerMoves &layer, const ClipperLib::IntPoint &start)
{
    ClipperLib::IntPoint end = start;
    // The wall block is written last, so its last point wins; a list without points leaves end as
    // it was, down to start.
    if (!LastPointOfList(layer.wallList, end))
        LastPointOfList(layer.fillList, end);
    return end;
}

void AdvanceHeadOverLayer(LayerMoves &layer, Gcode &head)
{
    const bool was = head.positionsOnly;
    head.positionsOnly = true;
    writeBlocks(layer, head);
    head.positionsOnly = was;
}

void FormatLayerMoves(LayerMoves &layer, PrintFileEncoder *straightTo)
{
    if (layer.formatted)
        return;
    layer.formatted = true;
    PrintFileEncoder &out = straightTo ? *straightTo : *layer.textWriter;
    TimeCalc timer;
    Gcode g = layer.start;
    g.writer = &out;
    g.timer = &timer;
    g.timeSteps = &layer.seconds;
    g.positionsOnly = false;
    g.seedTimer(timer);
    out.encodeArgCodeToBuffer(";LAYER:%d", layer.index);
    writeBlocks(layer, g);
    if (!straightTo)
        layer.text = layer.textWriter->takeText();
    // g is local, so the lists must not keep pointing at it once this returns.
    for (GcodeLogic *list : {&layer.wallList, &layer.fillList}) {
        std::deque<GCodeLine>().swap(list->lines);
        list->gcode = nullptr;
    }
}
