/*
 * Takes finished layer parts to written moves on inputs small enough to work out by hand.
 * DumpModelLayerGcode turns a model layer into a wall list and a fill list, OutputLayerGcode sends
 * a list through its Gcode to the writer, and the tests compare either the lists or the text
 * lines. The writer and the time estimator are globals, so a WrittenMoves object has to exist
 * before moves are written, and the run flag must be set or nothing comes out. Coordinates are
 * micrometres, written as millimetres after taking off 60 mm: 61000 becomes X1.000.
 */
#include "slice/LayerOutput.h"

#include "slice/GCodeEncoder.h"
#include "slice/Gcode.h"
#include "slice/TimeCalc.h"

#include "ClipperShapes.h"
#include "SliceTestMeshes.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace layer_output_test {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

using shapes::squarePath;

namespace {

// Installs a writer and a time estimator for a test, as a run does, and
// hands back the lines written.
class WrittenMoves
{
public:
    WrittenMoves()
    {
        // Both globals are overwritten whatever they held, so two of these objects must not be
        // alive at once.
        encoder = new GCodeEncoder;
        timeCalculator = new TimeCalc;
        path = dir.filePath("moves.lcp");
        encoder->setFilename(path.toStdString());
    }
    ~WrittenMoves()
    {
        // This body runs before the members are destroyed, so the writer is gone by the time
        // QTemporaryDir removes the folder. The pointers go back to null so that no later test
        // finds a deleted object.
        delete encoder;
        encoder = nullptr;
        delete timeCalculator;
        timeCalculator = nullptr;
    }
    // Finishes the file before reading it, so call it once, after the last move.
    QStringList lines()
    {
        encoder->finishFile();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QStringList out = QString::fromLatin1(file.readAll()).split('\n');
        // Splitting text that ends in a newline leaves an empty last string, which would spoil the
        // comparison.
        out.removeAll(QString());
        return out;
    }

private:
    QTemporaryDir dir;
    QString path;
};

// A part of three nested square walls with one skin set and infill lines.
PolyPart wallsPart()
{
    PolyPart part;
    part.outline = {squarePath(0, 0, 10000)};
    part.innerBoundary = {squarePath(50, 50, 9900)};
    // Listed from the outside in, the reverse of the order in which the walls are expected.
    part.insets = {{squarePath(25, 25, 9950)}, {squarePath(75, 75, 9850)}, {squarePath(125, 125, 9750)}};
    part.skinLines = {{{{1000, 1000}, {9000, 1000}}}};
    part.infillLines = {{{1000, 5000}, {9000, 5000}}};
    return part;
}

// The two lists share one Gcode, so position, speed and time carry on from one to the other. They
// hold its address, so a copy of this struct would still write through the original.
struct Lists
{
    Gcode gcode;
    GcodeLogic walls;
    GcodeLogic fills;
    Lists()
    {
        for (GcodeLogic *l : {&walls, &fills}) {
            l->gcode = &gcode;
            l->travelConfig.name = "travel";
            l->travelConfig.speed = 150;
        }
    }
};

// Several kinds have equal speed and width, so the tests tell them apart by address. The line
// lists store these addresses, which means a Kinds object must outlive the lists filled from it.
struct Kinds
{
    LineConfig outer{40, 50, "WALL-OUTER"};
    LineConfig inner{45, 50, "WALL-INNER"};
    LineConfig down{50, 50, "DOWN-FILL"};
    LineConfig top{50, 50, "UPSKIN-FILL"};
    std::vector<LineConfig> fills = std::vector<LineConfig>(10, LineConfig{50, 50, "FILL"});
};

} // namespace

TEST(LayerOutput, SpeedRampAndLaserLevels)
{
    // The speed climbs evenly from 20 to 50 and drops the fraction: layer 1 of 4 gives 20 + 30 * 1
    // / 4 = 27.5, so 27. From layer 4 on, or with a ramp of 0 layers, the full speed holds.
    const struct
    {
        int layer, layers, speed;
    } ramp[] = {
        {0, 4, 20}, {1, 4, 27}, {2, 4, 35}, {3, 4, 42}, {4, 4, 50}, {9, 4, 50}, {0, 0, 50},
    };
    for (const auto &r : ramp)
        EXPECT_EQ(RampedSpeed(50, 20, r.layer, r.layers), r.speed) << r.layer << "/" << r.layers;
    // A first-layer speed above the kind's own is capped.
    EXPECT_EQ(RampedSpeed(30, 80, 0, 2), 30);
    // The levels fit a line through 5 -> 1400 and 100 -> 4095, with the distance from 1400 cut
    // toward zero: 45 * 2695 / 95 = 1276.6 gives 2676 for a power of 50, and -5 * 2695 / 95 =
    // -141.8 gives 1259 for 0.
    const struct
    {
        int power, level;
    } levels[] = {{100, 4095}, {5, 1400}, {50, 2676}, {0, 1259}};
    for (const auto &l : levels)
        EXPECT_EQ(LaserLevel(l.power), l.level) << l.power;
}

TEST(LayerOutput, MovesWriteFeedOnlyOnChangeAndLiftOnNewLayers)
{
    SliceRunning running;
    WrittenMoves out;
    Gcode gcode;
    gcode.firstLayerHeight = 0.1f;
    gcode.zSpeed = 5;
    gcode.layerZ = 100;
    gcode.DumpMoveCode(IntPoint(61000, 62000), 150, 0);
    const double afterFirstTravel = gcode.totalTime;
    gcode.DumpMoveCode(IntPoint(63000, 62000), 20, 50);
    gcode.DumpMoveCode(IntPoint(63000, 64000), 20, 50);
    gcode.DumpMoveCode(IntPoint(63000, 64000), 20, 50); // already there
    gcode.layerZ = 200;
    const double beforeLift = gcode.totalTime;
    gcode.DumpMoveCode(IntPoint(60000, 60000), 150, 0);
    gcode.DumpMoveCode(IntPoint(61000, 60000), 20, 50);
    // Feeds are speeds times 60, so 150 mm/s is F9000. F1200 is written again after the second
    // lift because the travel changed the speed in between. The repeated move adds no line. A
    // travel onto a new layer comes before the lift; the first lift goes straight up, the second
    // overshoots by 10 mm, waits and comes down.
    const QStringList expected = {
        "G0 F9000 X1.000 Y2.000", ";LAYER_CHANGE",          "G0 F300 Z0.100",
        "G1 F1200 X3.000 Y2.000", "G1 X3.000 Y4.000",       "G0 F9000 X0.000 Y0.000",
        ";LAYER_CHANGE",          "G0 F300 Z10.200",        "G4 P1000",
        "G0 F300 Z0.200",         "G1 F1200 X1.000 Y0.000",
    };
    EXPECT_EQ(out.lines(), expected);
    // Travel at 150 mm/s, then a Z move of length 0 (5 mm/s over 100 mm/s^2).
    EXPECT_NEAR(afterFirstTravel, std::hypot(61.0, 62.0) / 150.0 + 0.05, 1e-6);
    // Two 10 mm Z moves at 5 mm/s, one second of dwell, the travel and the print.
    const double travel = std::hypot(3.0, 4.0) / 150.0;
    EXPECT_NEAR(gcode.totalTime - beforeLift, travel + 2 * 2.0707107 + 1.0 + 1.0 / 20.0, 1e-5);
    EXPECT_EQ(gcode.currentSpeed, 20);
}

TEST(LayerOutput, ShortFillSegmentsMergeIntoMovesThroughTheirGaps)
{
    SliceRunning running;
    WrittenMoves out;
    Lists lists;
    // Already at the layer's height, so no lift lines mix with the merged moves.
    lists.gcode.positionZ = lists.gcode.layerZ = 100;
    LineConfig fill{50, 50, "FILL"};
    // Four segments 60 um long, each next one 0.1 mm further up.
    const Path ends = {{1000, 1000}, {1060, 1000}, {1060, 1100}, {1000, 1100},
                       {1000, 1200}, {1060, 1200}, {1060, 1300}, {1000, 1300}};
    for (std::size_t i = 0; i < ends.size(); ++i) {
        GCodeLine line;
        line.config = i % 2 == 0 ? &lists.fills.travelConfig : &fill;
        line.path = {ends[i]};
        lists.fills.lines.push_back(line);
    }
    // A later path of the same kind writes no second type line.
    GCodeLine far;
    far.config = &lists.fills.travelConfig;
    far.path = {{5000, 5000}};
    lists.fills.lines.push_back(far);
    GCodeLine last;
    last.config = &fill;
    last.path = {{9000, 5000}};
    lists.fills.lines.push_back(last);
    OutputLayerGcode(lists.fills);
    // Each merged move ends in the middle of the gap to the next segment: the gap from (1060,
    // 1000) to (1060, 1100) gives (1060, 1050), written as X-58.940 Y-58.950. The last one ends at
    // the final segment's own end, (1000, 1300).
    const QStringList expected = {
        "G0 F9000 X-59.000 Y-59.000", ";TYPE:FILL",           ";WIDTH:0.050",         "G1 F3000 X-58.940 Y-58.950",
        "G1 X-59.000 Y-58.850",       "G1 X-58.940 Y-58.750", "G1 X-59.000 Y-58.700", "G0 F9000 X-55.000 Y-55.000",
        "G1 F3000 X-51.000 Y-55.000",
    };
    EXPECT_EQ(out.lines(), expected);
}

TEST(LayerOutput, PartWallsInnermostFirstThenFillsByLayer)
{
    SliceRunning running;
    SModel model;
    model.layers.resize(20);
    for (LayerInfo &layer : model.layers)
        layer.parts = {wallsPart()};
    model.topLayer = 19;
    Kinds kinds;

    // Walls: inner, inner, outer; each loop returns to its start.
    {
        Lists lists;
        DumpModelLayerGcode(lists.walls, lists.fills, 5, &model, kinds.outer, kinds.inner, kinds.fills, kinds.down,
                            kinds.top, false, 2000, 50, 3, 2, 3, 0, 2, false, false, 0);
        std::vector<const LineConfig *> kindsSeen;
        for (const GCodeLine &line : lists.walls.lines) {
            // A travel is recognised by the address of the list's own travelConfig, not by its
            // name.
            if (line.config == &lists.walls.travelConfig)
                continue;
            kindsSeen.push_back(line.config);
            ASSERT_EQ(line.path.size(), 4u);
        }
        EXPECT_EQ(kindsSeen, (std::vector<const LineConfig *>{&kinds.inner, &kinds.inner, &kinds.outer}));
        const GCodeLine &outer = lists.walls.lines.back();
        // The line before a wall is the travel to its start, so equal end points show that the
        // loop is closed.
        EXPECT_EQ(outer.path.back(), lists.walls.lines[lists.walls.lines.size() - 2].path.back());
        EXPECT_EQ(model.lastPoint, lists.walls.lines[0].path.back());
    }

    // Skin and infill kinds over 20 layers with 2 bottom and 3 top skins.
    for (int k = 0; k < 20; ++k) {
        // The call empties the fill sets it has used, so each pass needs a fresh part, layer 5
        // included.
        model.layers[static_cast<std::size_t>(k)].parts = {wallsPart()};
        Lists lists;
        DumpModelLayerGcode(lists.walls, lists.fills, k, &model, kinds.outer, kinds.inner, kinds.fills, kinds.down,
                            kinds.top, false, 2000, 50, 3, 2, 3, 0, 2, false, false, 0);
        std::vector<const LineConfig *> printed;
        for (const GCodeLine &line : lists.fills.lines)
            if (line.config != &lists.fills.travelConfig)
                printed.push_back(line.config);
        // With the top layer at 19 and 3 top skins, layers 17 to 19 use the top kind for both
        // sets. Layers 0 and 1 take the down kind for infill as well, and layers 2 to 16 take
        // fills[0].
        const LineConfig *skin = k <= 16 ? &kinds.down : &kinds.top;
        const LineConfig *infill = k < 2 ? &kinds.down : (k <= 16 ? &kinds.fills[0] : &kinds.top);
        EXPECT_EQ(printed, (std::vector<const LineConfig *>{skin, infill})) << k;
        // The fill sets are freed once appended.
        EXPECT_TRUE(model.layers[static_cast<std::size_t>(k)].parts[0].infillLines.empty());
    }

    // A part without wall loops or thin walls has no place in the order.
    SModel bare;
    bare.layers.resize(1);
    PolyPart part = wallsPart();
    // The skin and infill lines stay in the part, so the empty fill list below comes from the
    // missing walls alone.
    part.insets.clear();
    bare.layers[0].parts = {part};
    Lists lists;
    DumpModelLayerGcode(lists.walls, lists.fills, 0, &bare, kinds.outer, kinds.inner, kinds.fills, kinds.down,
                        kinds.top, false, 2000, 50, 3, 2, 3, 0, 2, false, false, 0);
    EXPECT_TRUE(lists.walls.lines.empty());
    EXPECT_TRUE(lists.fills.lines.empty());
}

TEST(LayerOutput, StoppedRunEmitsNothing)
{
    SModel model;
    model.layers.resize(1);
    model.layers[0].parts = {wallsPart()};
    Kinds kinds;
    Lists lists;
    // No SliceRunning is made in this test. The check stops it early if the flag were still set,
    // since the empty lists would then not be due to a stopped run.
    ASSERT_FALSE(SliceRunFlag::sliceFlag);
    DumpModelLayerGcode(lists.walls, lists.fills, 0, &model, kinds.outer, kinds.inner, kinds.fills, kinds.down,
                        kinds.top, false, 2000, 50, 3, 2, 3, 0, 2, false, false, 0);
    EXPECT_TRUE(lists.walls.lines.empty());
    EXPECT_TRUE(lists.fills.lines.empty());

    WrittenMoves out;
    // The stopped call added no lines, so one is put in by hand; with an empty list, an empty file
    // would say nothing about OutputLayerGcode.
    GCodeLine line;
    line.config = &kinds.outer;
    line.path = {{1000, 1000}, {2000, 1000}};
    lists.walls.lines.push_back(line);
    OutputLayerGcode(lists.walls);
    EXPECT_TRUE(out.lines().isEmpty());
}

} // namespace layer_output_test
