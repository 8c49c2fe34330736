// Layers finished apart, on any number of threads, give the very lines and
// the very print-time sum that one writer moving through the layers in
// order gives.
#include "slice/LayerFormatQueue.h"
#include "slice/LayerMoves.h"

#include "slice/GCodeEncoder.h"
#include "slice/LayerOutput.h"
#include "slice/TimeCalc.h"

#include "SliceTestMeshes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace layer_moves_test {

using ClipperLib::IntPoint;

namespace {

constexpr int kLayers = 9;

// Layer k: a travel and a fill of short segments (merged into wider moves),
// a set of fill lines still to be ordered, then two wall loops at changing
// speeds; layer 4 is empty, so layer 5 climbs two heights at once, and
// layer 6 has no walls, so its fills end it.
std::unique_ptr<LayerMoves> makeLayer(int k, const Gcode &head)
{
    auto layer = std::make_unique<LayerMoves>();
    layer->index = k;
    layer->fillLevel = 1400 + k;
    layer->wallLevel = 4095 - k;
    layer->outerWall = LineConfig{20 + k, 50, "WALL-OUTER"};
    layer->innerWall = LineConfig{30 + 2 * k, 50, "WALL-INNER"};
    layer->fills[0] = LineConfig{25, 50, "FILL"};
    layer->start = head;
    layer->start.layerZ = 50 + 50LL * k;
    layer->layerZ = layer->start.layerZ;
    for (GcodeLogic *list : {&layer->wallList, &layer->fillList}) {
        list->travelConfig = LineConfig{150, 0, "travel"};
        list->lastPosition = head.positionXY;
    }
    if (k == 4)
        return layer;
    const ClipperLib::cInt x = 1000 * k;
    for (int i = 0; i < 6; ++i) {
        GCodeLine line;
        line.config = i % 2 == 0 ? &layer->fillList.travelConfig : &layer->fills[0];
        line.path = {IntPoint(x + 60 * (i % 2), 3000 + 100 * i)};
        layer->fillList.lines.push_back(line);
    }
    LayerFillSets::Set lines;
    lines.config = &layer->fills[0];
    lines.open = true;
    for (int i = 0; i < 4; ++i)
        lines.paths.push_back({IntPoint(x + 2000, 4000 + 700 * i), IntPoint(x + 6000 + 100 * i, 4000 + 700 * i)});
    layer->fillSets.sets.push_back(std::move(lines));
    if (k == 6)
        return layer;
    for (LineConfig *kind : {&layer->innerWall, &layer->outerWall}) {
        layer->wallList.AddMovePt(IntPoint(x + 500, 500));
        layer->wallList.GetLatestLine(kind)->path = {{x + 9000, 500}, {x + 9000, 9000}, {x + 500, 500}};
    }
    return layer;
}

// What the ordering thread does before handing a layer on: the fills are
// ordered there only when no wall ends the layer.
void setEnd(LayerMoves &layer, const IntPoint &start)
{
    IntPoint last;
    if (!LastPointOfList(layer.wallList, last))
        OrderLayerFills(layer.fillSets, layer.fillList);
    layer.end = LayerEndPoint(layer, start);
}

// The reference: one writer through all layers, as a run without threads writes them.
struct OneWriter
{
    QTemporaryDir dir;
    Gcode gcode;

    QByteArray write()
    {
        const QString path = dir.filePath("one.lcp");
        encoder = new GCodeEncoder;
        timeCalculator = new TimeCalc;
        encoder->setFilename(path.toStdString());
        for (int k = 0; k < kLayers; ++k) {
            const auto layer = makeLayer(k, gcode);
            OrderLayerFills(layer->fillSets, layer->fillList);
            gcode.layerZ = layer->start.layerZ;
            encoder->encodeArgCodeToBuffer(";LAYER:%d", k);
            for (GcodeLogic *list : {&layer->fillList, &layer->wallList}) {
                encoder->encodeArgCodeToBuffer("M728 P500");
                encoder->encodeArgCodeToBuffer("G0");
                encoder->encodeArgCodeToBuffer("M706 S%d",
                                               list == &layer->fillList ? layer->fillLevel : layer->wallLevel);
                encoder->encodeArgCodeToBuffer("M728 P500");
                list->gcode = &gcode;
                OutputLayerGcode(*list);
                gcode.totalTime += 1.0;
            }
        }
        encoder->finishFile();
        delete encoder;
        encoder = nullptr;
        delete timeCalculator;
        timeCalculator = nullptr;
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
};

} // namespace

TEST(LayerMoves, LayersFinishedApartMatchOneWriterInOrder)
{
    SliceRunning running;
    OneWriter one;
    one.gcode.firstLayerHeight = 0.05f;
    one.gcode.zSpeed = 5;
    const QByteArray expected = one.write();
    ASSERT_TRUE(expected.contains(";LAYER_CHANGE\nG0 F300 Z10.300\nG4 P1000\nG0 F300 Z0.300\n"));

    // Workers 0 do every step on the handing thread; a window of 3 makes the
    // handing thread wait while earlier layers are still being finished.
    for (const int workers : {0, 1, 4}) {
        SCOPED_TRACE(workers);
        QByteArray text;
        double total = 0.0;
        int nextIndex = 0;
        auto write = [&](LayerMoves &layer) {
            EXPECT_EQ(layer.index, nextIndex++);
            EXPECT_TRUE(layer.wallList.lines.empty()); // freed once formatted
            EXPECT_TRUE(layer.fillSets.sets.empty());
            text += QByteArray::fromStdString(layer.text);
            for (const double s : layer.seconds)
                total += s;
        };
        Gcode head;
        head.firstLayerHeight = 0.05f;
        head.zSpeed = 5;
        LayerFormatQueue queue(workers, 3, head, write);
        IntPoint at = head.positionXY;
        for (int k = 0; k < kLayers; ++k) {
            Gcode start = head;
            start.positionXY = at;
            auto layer = makeLayer(k, start);
            setEnd(*layer, at);
            at = layer->end;
            ASSERT_TRUE(queue.hand(std::move(layer)));
        }
        const Gcode last = queue.finish();
        EXPECT_EQ(nextIndex, kLayers);
        EXPECT_TRUE(text == expected) << text.toStdString();
        EXPECT_EQ(total, one.gcode.totalTime); // the same sum, to the last bit
        EXPECT_EQ(last.positionXY, one.gcode.positionXY);
        EXPECT_EQ(last.positionZ, one.gcode.positionZ);
        EXPECT_EQ(last.currentSpeed, one.gcode.currentSpeed);
    }
}

TEST(LayerMoves, LayerEndingAwayFromWhereTheNextStartsFailsTheRun)
{
    SliceRunning running;
    for (const int workers : {0, 2}) {
        SCOPED_TRACE(workers);
        int written = 0;
        LayerFormatQueue queue(workers, 3, Gcode(), [&](LayerMoves &) { ++written; });
        auto layer = makeLayer(0, Gcode());
        setEnd(*layer, IntPoint(0, 0));
        layer->end.X += 1;
        queue.hand(std::move(layer));
        EXPECT_THROW(queue.finish(), std::logic_error);
        EXPECT_EQ(written, 0);
    }
}

} // namespace layer_moves_test
