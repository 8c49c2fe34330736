// Layers formatted apart, on any number of threads, give the very lines and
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

using ClipperLib::IntPoint;

namespace {

constexpr int kLayers = 9;

// Layer k: a travel and a fill of short segments (merged into wider moves),
// then two wall loops at changing speeds; layer 4 is empty, so layer 5
// climbs two heights at once.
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
    for (LineConfig *kind : {&layer->innerWall, &layer->outerWall}) {
        layer->wallList.AddMovePt(IntPoint(x + 500, 500));
        layer->wallList.GetLatestLine(kind)->path = {{x + 9000, 500}, {x + 9000, 9000}, {x + 500, 500}};
    }
    return layer;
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
            gcode.layerZ = layer->start.layerZ;
            encoder->encodeArgCodeToBuffer(";LAYER:%d", k);
            for (GcodeLogic *list : {&layer->fillList, &layer->wallList}) {
                encoder->encodeArgCodeToBuffer("M728 P500");
                encoder->encodeArgCodeToBuffer("G0");
                encoder->encodeArgCodeToBuffer("M706 S%d", list == &layer->fillList ? layer->fillLevel
                                                                                       : layer->wallLevel);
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

TEST(LayerMoves, LayersFormattedApartMatchOneWriterInOrder)
{
    SliceRunning running;
    OneWriter one;
    one.gcode.firstLayerHeight = 0.05f;
    one.gcode.zSpeed = 5;
    const QByteArray expected = one.write();
    ASSERT_TRUE(expected.contains(";LAYER_CHANGE\nG0 F300 Z10.300\nG4 P1000\nG0 F300 Z0.300\n"));

    // Workers 0 format on the handing thread; a window of 3 makes the
    // handing thread write while later layers are still being formatted.
    for (const int workers : {0, 1, 4}) {
        SCOPED_TRACE(workers);
        LayerFormatQueue queue(workers, 3);
        Gcode head;
        head.firstLayerHeight = 0.05f;
        head.zSpeed = 5;
        QByteArray text;
        double total = 0.0;
        int nextIndex = 0;
        auto take = [&](bool wait) {
            const std::unique_ptr<LayerMoves> layer = queue.takeOldest(wait);
            if (!layer)
                return false;
            EXPECT_EQ(layer->index, nextIndex++);
            EXPECT_TRUE(layer->wallList.lines.empty()); // freed once formatted
            text += QByteArray::fromStdString(layer->text);
            for (const double s : layer->seconds)
                total += s;
            return true;
        };
        for (int k = 0; k < kLayers; ++k) {
            auto layer = makeLayer(k, head);
            head.layerZ = layer->start.layerZ;
            AdvanceHeadOverLayer(*layer, head);
            while (!queue.hasRoom())
                take(true);
            queue.hand(std::move(layer));
        }
        while (take(true)) {
        }
        EXPECT_EQ(nextIndex, kLayers);
        EXPECT_TRUE(text == expected) << text.toStdString();
        EXPECT_EQ(total, one.gcode.totalTime); // the same sum, to the last bit
        EXPECT_EQ(head.positionXY, one.gcode.positionXY);
        EXPECT_EQ(head.positionZ, one.gcode.positionZ);
        EXPECT_EQ(head.currentSpeed, one.gcode.currentSpeed);
    }
}
