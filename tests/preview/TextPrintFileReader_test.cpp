// The text form of the print file: moves, comments of this program and of
// other slicers, figures, how a load ends, and the faults of bad files.
#include "GermanLocale.h"
#include "PrintFileFixtures.h"

#include "settings/ExtruderInfo.h"

#include <cmath>
#include <limits>

namespace text_print_file_reader_test {

using namespace printfile;

namespace {

// Feeds short print file texts to a GcodeParser through a Loader and compares what the parser then
// holds: points, paths, layers, tools and figures. Tables whose rows are loaded build a new parser
// and loader per row, so no offset, tool or figure of one row reaches the next. X and Y are
// shifted by 60 mm on the way from the text to the point, which is why X1 is expected at 61. The
// functions that read a number from a line, and the one that fills the offset table, are called
// directly, without a load.
struct PointCase
{
    const char *name;
    const char *text;
    Vector3D<float> position;
};

} // namespace

TEST(TextPrintFileReader, MovesPlaceTheNozzle)
{
    // The shift is added each time an axis is named, so after G91 it counts again: 60 + 10 + 60 =
    // 130. Under G20 it is scaled along with the number: (1 + 60) * 25.4. After G92 X5, X1 lands
    // at 1 + 5 + 60 = 66. G28 goes to a plain 0, without the shift, and an axis that is not named
    // keeps its place, 0 at the start.
    const PointCase cases[] = {
        {"absolute, 60 mm origin", "G1 X0 Y0 Z0.2\n", {60, 60, 0.2f}},
        {"relative adds the shift too", "G1 X0 Y0 Z0.2\nG91\nG1 X10\n", {130, 60, 0.2f}},
        {"inches", "G20\nG1 X1\n", {61 * 25.4f, 0, 0}},
        {"G92 offset as written", "G92 X5 Z1\nG1 X1 Z1\n", {66, 0, 2}},
        {"G28 with an axis zeroes it", "G1 X1 Y2 Z3\nG28 Z0\nG1\n", {61, 62, 0}},
        {"G28 alone zeroes all", "G1 X1 Y2 Z3\nG28\nG1\n", {0, 0, 0}},
        {"M117 text counts as a move", "G1 X1\nM117 Get ready\n", {61, 0, 0}},
        {"letter without number", "G1 X\n", {60, 0, 0}},
        {"blank after letter", "G1 X 12\n", {60, 0, 0}},
        {"no final line end", "G1 X5\r\nG1 X6", {66, 0, 0}},
    };
    for (const PointCase &c : cases) {
        SCOPED_TRACE(c.name);
        GcodeParser parser;
        Loader loader;
        EXPECT_EQ(loader.loadText(parser, c.text), PrintFileLoadEnd::Read);
        expectUnbrokenChain(parser);
        const Vector3D<float> p = lastPoint(parser).position;
        // X and Y get the wider tolerance because the inch row lands near 1549.4, where
        // neighbouring floats are already about 0.0001 apart.
        EXPECT_NEAR(p.x, c.position.x, 1e-3);
        EXPECT_NEAR(p.y, c.position.y, 1e-3);
        EXPECT_NEAR(p.z, c.position.z, 1e-5);
    }
}

TEST(TextPrintFileReader, EveryMoveLineAddsOnePointAndBlankLinesNothing)
{
    GcodeParser parser;
    Loader loader;
    // The three points are those of X5, X6 and the bare G0: a lone carriage return ends a line
    // too, and a move line needs no axis to add a point. The G4 and M106 lines add none.
    loader.loadText(parser, "G1 X5\r\n\r\n\nG1 X6\rG0\nG4 P100\nM106\n");
    EXPECT_EQ(movePoints(parser).size(), 3u);
}

TEST(TextPrintFileReader, TypesLayersWidthsAndHeightsFromComments)
{
    struct Case
    {
        const char *name;
        const char *text;
        PathType type;
        std::size_t layers;
        float width;
    };
    // The layer count starts at 1 and grows with each layer comment, so LAYER:0 and LAYER:1 give
    // 3. DOWN-FILL has to clear the outer wall type set just before it, not leave it standing. A
    // TYPE comment counts only directly after the semicolon, while the words of other slicers are
    // found further inside a comment.
    const Case cases[] = {
        {"type fill", ";TYPE:FILL\nG1 X1\n", PathFill, 1, 0.0f},
        {"down skin is untyped", ";TYPE:WALL-OUTER\n;TYPE:DOWN-FILL\nG1 X1\n", PathNone, 1, 0.0f},
        {"upper skin is untyped", ";TYPE:UPSKIN-FILL\nG1 X1\n", PathNone, 1, 0.0f},
        {"outer wall", ";TYPE:WALL-OUTER\nG1 X1\n", PathWallOuter, 1, 0.0f},
        {"blank before TYPE", "; TYPE:WALL-OUTER\nG1 X1\n", PathNone, 1, 0.0f},
        {"comment word", "G1 X1 ; outer perimeter\nG1 X2\n", PathWallOuter, 1, 0.0f},
        {"layer with number", "; layer 5, z = 1.2\nG1 X1\n", PathNone, 2, 0.0f},
        {"layer count is no layer", "; layer count\nG1 X1\n", PathNone, 1, 0.0f},
        {"program layers", ";LAYER:0\nG1 X1\n;LAYER:1\nG1 X2\n", PathNone, 3, 0.0f},
        {"width", ";WIDTH:0.450\nG1 X1\n", PathNone, 1, 0.45f},
        {"other slicer's width", "; Extrusion Width 0.45\nG1 X1\n", PathNone, 1, 0.45f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GcodeParser parser;
        Loader loader;
        loader.loadText(parser, c.text);
        expectUnbrokenChain(parser);
        EXPECT_EQ(parser.readLayers.size(), c.layers);
        // The last path of the last layer is the one looked at, so a row shows what was in force
        // at its final move. Layer comments come before that move, which keeps the path list from
        // being empty.
        const GcodePath *path = &parser.readLayers.back().paths.back();
        EXPECT_EQ(path->pathType, c.type);
        EXPECT_FLOAT_EQ(path->width, c.width);
    }
}

TEST(TextPrintFileReader, ExtrusionGivesMoveTypes)
{
    GcodeParser parser;
    Loader loader;
    // E values are absolute here: E-1 pulls back and E0 returns to where the filament was, so the
    // length used ends at 0 although two lines moved filament.
    loader.loadText(parser, "G0 X1\nG1 F1200\nG1 E-1\nG1 E0\n");
    const std::vector<MovePoint> points = movePoints(parser);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].path->moveType, MoveTravel);
    // F alone: a point at the unchanged place that starts a print path.
    EXPECT_EQ(points[1].path->moveType, MoveExtrude);
    // A line without axes still adds a point, so code that walks the points meets neighbours with
    // no distance between them.
    EXPECT_EQ(points[1].point->position, points[0].point->position);
    EXPECT_EQ(points[2].path->moveType, MoveRetract);
    EXPECT_FLOAT_EQ(points[2].point->e, -1.0f);
    EXPECT_FLOAT_EQ(points[3].point->e, 0.0f);
    EXPECT_FLOAT_EQ(parser.filamentLength, 0.0f);
    // Only the G0 moved: 1 mm at 3600 mm/min.
    EXPECT_NEAR(parser.computedTime, 61.0f / 3600.0f, 1e-6);
}

TEST(TextPrintFileReader, FiguresOfThisProgramAndOthers)
{
    GcodeParser parser;
    Loader loader;
    // Materials are numbered from 1 in the text and from 0 in the arrays, so Material#2 fills
    // index 1. Two lines give a print time; the later M714 one stands, with its fraction cut:
    // 5400.6 becomes 5400.
    loader.loadText(parser, "; Material#1 Cost(JPY): 120\n;Print Time: 99.7\n;Material#2 Used: 3.5\n"
                            "M5001 X100 Y90 Z80 D0.3\nM724 V1.25\nM714 T5400.6\n");
    EXPECT_DOUBLE_EQ(parser.materialCost[0], 120.0);
    EXPECT_EQ(parser.currency[0], 2);
    EXPECT_DOUBLE_EQ(parser.materialUsed[1], 3.5);
    EXPECT_FLOAT_EQ(parser.bedWidth, 100.0f);
    EXPECT_FLOAT_EQ(parser.nozzleDiameter, 0.3f);
    EXPECT_DOUBLE_EQ(parser.materialVolume, 1.25);
    EXPECT_EQ(parser.printTime, 5400);

    // A new load starts from zero.
    loader.loadText(parser, "G1 X1\n");
    EXPECT_EQ(parser.printTime, 0);
    EXPECT_EQ(parser.materialVolume, 0.0);
    EXPECT_EQ(parser.materialCost[0], 0.0);
}

TEST(TextPrintFileReader, CostLineWithToolChangesTheTool)
{
    GcodeParser parser;
    // The offset is set before the load and must outlive it: X0 ends at 60 + 2 = 62. The currency
    // set next to it must not, and is back at 0 after the load.
    parser.extruderOffsets[3] = Vector3D<float>(2, 0, 0);
    parser.currency[0] = 3;
    Loader loader;
    // The T3 of the M4003 line selects tool 3, as a line of its own would, and the F2.5 is not
    // booked as a cost of the first material.
    loader.loadText(parser, "M4003 F2.5 T3\nG1 X0\n");
    EXPECT_EQ(parser.materialCost[0], 0.0);
    EXPECT_EQ(parser.currency[0], 0);
    EXPECT_EQ(parser.currency[1], 0);
    EXPECT_EQ(lastPoint(parser).position.x, 62.0f);
    EXPECT_EQ(parser.readLayers.back().paths.back().extruder, 3);
}

TEST(TextPrintFileReader, ToolChangesMoveByTheOffsetTable)
{
    struct Case
    {
        const char *name;
        const char *text;
        float x;
        int extruder;
    };
    // A tool change takes away the old tool's offset and adds the new one's, so T1 followed by T0
    // is back at 60. T40000 has no entry in the table and counts as offset 0 both on entering and
    // on leaving, yet the path still records 40000 as its extruder. The T of M5002 and M714
    // belongs to those commands and selects nothing.
    const Case cases[] = {
        {"T1 adds its offset", "M5002 T1 X2 Y3\nT1\nG1 X0\n", 62.0f, 1},
        {"T0 takes it away", "M5002 T1 X2 Y3\nT1\nT0\nG1 X0\n", 60.0f, 0},
        {"tool beyond the table moves nothing", "T40000\nG1 X0\n", 60.0f, 40000},
        {"and leaving it neither", "M5002 T1 X2\nT40000\nT1\nG1 X0\n", 62.0f, 1},
        {"print time is no tool", "M5002 T1 X2\nM714 T1\nG1 X0\n", 60.0f, 0},
        {"offset line is no tool", "M5002 T1 X2\nG1 X0\n", 60.0f, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GcodeParser parser;
        Loader loader;
        loader.loadText(parser, c.text);
        EXPECT_FLOAT_EQ(lastPoint(parser).position.x, c.x);
        EXPECT_EQ(parser.readLayers.back().paths.back().extruder, c.extruder);
    }
}

TEST(TextPrintFileReader, NumbersThatAreNotFiniteCountAsAbsent)
{
    GcodeParser parser;
    // Bed and nozzle sizes are set first because a load keeps them when the file gives no usable
    // value, unlike the print time, which restarts at 0.
    parser.bedWidth = 200.0f;
    parser.bedHeight = 150.0f;
    parser.nozzleDiameter = 0.4f;
    Loader loader;
    // 1e39 is a valid number but beyond the range of float, so it is dropped like nan and inf. The
    // second move keeps 61, 61, 0 and still adds a point. Of the four dimensions only the depth of
    // 100 is taken: nan, -5 and 0 leave width, height and nozzle as they were, for a size must be
    // above zero.
    loader.loadText(parser, "G1 X1 Y1\nG1 Xnan Yinf Z1e39\n; Dimension: nan 100 -5 0\nM5001 Xinf Z0\n"
                            ";WIDTH:nan\nG1 X2\nM714 Tnan\n");
    const std::vector<MovePoint> points = movePoints(parser);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].point->position, Vector3D<float>(61, 61, 0));
    EXPECT_FLOAT_EQ(parser.bedWidth, 200.0f);
    EXPECT_FLOAT_EQ(parser.bedDepth, 100.0f);
    EXPECT_FLOAT_EQ(parser.bedHeight, 150.0f);
    EXPECT_FLOAT_EQ(parser.nozzleDiameter, 0.4f);
    EXPECT_FLOAT_EQ(points[2].path->width, 0.0f);
    EXPECT_EQ(parser.printTime, 0);
}

TEST(TextPrintFileReader, NumbersIgnoreTheUserLocale)
{
    GcodeParser parser;
    Loader loader;
    {
        const GermanLocale german;
        // A German locale has a comma as decimal sign. A number read by its rules would stop at
        // the point, and X1.5 would land at 61 instead of 61.5. The exponent form in Y goes
        // through the same check.
        loader.loadText(parser, "G1 X1.5 Y2.5e0 Z0.125\n;WIDTH:0.45\nM724 V1.5\n");
    }
    EXPECT_EQ(lastPoint(parser).position, Vector3D<float>(61.5f, 62.5f, 0.125f));
    EXPECT_FLOAT_EQ(lastPoint(parser).position.x, 61.5f);
    EXPECT_FLOAT_EQ(parser.readLayers.back().paths.back().width, 0.45f);
    EXPECT_DOUBLE_EQ(parser.materialVolume, 1.5);
}

TEST(TextPrintFileReader, TheImageTrailerOfASavedCopyIsNoCommand)
{
    GcodeParser parser;
    Loader loader;
    // The zero bytes are appended as std::string(7, '\0') because a plain literal would end at the
    // first of them. X7 and X9 look like moves but stand after M715, so the last point must stay
    // at 62, that of X2.
    const std::string text = "G1 X1\r\nG1 X2\r\nM715\n;G1 X5\nG1 X7\nM716 L6" + std::string(7, '\0') +
                             ";\nG1 X9\nM717 L6" + std::string(7, '\0');
    EXPECT_EQ(loader.loadText(parser, text), PrintFileLoadEnd::Read);
    EXPECT_EQ(movePoints(parser).size(), 2u);
    EXPECT_FLOAT_EQ(lastPoint(parser).position.x, 62.0f);
}

TEST(TextPrintFileReader, CodeWordsReadAsTheCLibraryReadsThem)
{
    struct Case
    {
        const char *line;
        const char *letter;
        int integer;
        float number;
        bool found;
    };
    // The integer form stops at the first character that is no digit, so 1e2 gives 1 and 0x10
    // gives 0 where the float form gives 100 and 16. Too large an integer is held at 2147483647. A
    // blank after the letter is not skipped: the value is 0.
    const Case cases[] = {
        {"G1 X12.5", "X", 12, 12.5f, true}, {"G1 X-3.25 Y1", "X", -3, -3.25f, true},
        {"G1 X", "X", 0, 0.0f, true},       {"G1 X 5", "X", 0, 0.0f, true},
        {"G1", "X", -1, -1.0f, false},      {"T99999999999", "T", 2147483647, 99999999999.0f, true},
        {"G1 X1e2", "X", 1, 100.0f, true},  {"G1 X0x10", "X", 0, 16.0f, true},
        {"G1 Xnan", "X", 0, -1.0f, false},  {"G1 X1e300", "X", 1, -1.0f, false},
        {"G1 X.5", "X", 0, 0.5f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(GcodeParser::getCodeInt(c.line, c.letter), c.integer);
        // The flag starts as the opposite of what is expected, so a call that leaves it unwritten
        // fails. Callers need it, as the -1 returned for an absent number could also stand in the
        // line.
        bool found = !c.found;
        EXPECT_FLOAT_EQ(GcodeParser::getCodeFloat(c.line, c.letter, found), c.number);
        EXPECT_EQ(found, c.found);
    }
}

TEST(TextPrintFileReader, ValuesAfterAKey)
{
    double d = -7;
    // Here blanks before the number are skipped and text after it is ignored. Integers are cut
    // towards zero, -12.75 to -12, and held at the limit when too large. Nothing after the key, or
    // nan, counts as no value, but a word such as abc is read as 0 and reported as found.
    EXPECT_TRUE(ParseValueFromLine("Print Time:  12.75 s", "Print Time:", d));
    EXPECT_DOUBLE_EQ(d, 12.75);
    int i = -7;
    EXPECT_TRUE(ParseValueFromLine("Print Time: -12.75", "Print Time:", i));
    EXPECT_EQ(i, -12);
    EXPECT_TRUE(ParseValueFromLine("Print Time: 1e30", "Print Time:", i));
    EXPECT_EQ(i, 2147483647);
    float f = -7;
    EXPECT_FALSE(ParseValueFromLine("Print Time:   ", "Print Time:", f));
    EXPECT_FALSE(ParseValueFromLine("Print Time: nan", "Print Time:", f));
    EXPECT_TRUE(ParseValueFromLine("Print Time: abc", "Print Time:", f));
    EXPECT_EQ(f, 0.0f);
}

TEST(TextPrintFileReader, HowALoadEnds)
{
    GcodeParser parser;
    Loader loader;
    std::atomic<bool> stop{false};
    // A load that fails still leaves one path, the same as an empty file does, so code that reads
    // the last path after a load finds one.
    EXPECT_EQ(parser.load(loader.path("missing.lcp"), stop), PrintFileLoadEnd::Unreadable);
    expectUnbrokenChain(parser);
    EXPECT_EQ(pathCount(parser), 1u);

    EXPECT_EQ(loader.loadText(parser, ""), PrintFileLoadEnd::Read);
    EXPECT_EQ(pathCount(parser), 1u);

    // Stopped is reported apart from Read, and the two moves in the text leave no points behind.
    EXPECT_EQ(loader.load(parser, "G1 X1\nG1 X2\n", true), PrintFileLoadEnd::Stopped);
    expectUnbrokenChain(parser);
    EXPECT_TRUE(movePoints(parser).empty());
}

TEST(TextPrintFileReader, ALineWithoutEndIsReadInBoundedMemory)
{
    GcodeParser parser;
    Loader loader;
    // The comment is 3 MB long and follows a move on the same line. However the line is taken in,
    // it must give one point, and the X2 after it must still be seen as a line of its own.
    std::string text = "G1 X1 ;" + std::string(3 << 20, 'x') + "\nG1 X2\n";
    EXPECT_EQ(loader.loadText(parser, text), PrintFileLoadEnd::Read);
    EXPECT_EQ(movePoints(parser).size(), 2u);
}

TEST(TextPrintFileReader, EveryTruncationOfASmallFileLoads)
{
    const std::string text = ";LAYER:0\n;TYPE:WALL-OUTER\n;WIDTH:0.400\nG0 F3000 X1.000 Y2.000 Z0.100\r\n"
                             "G1 X3.000 Y2.000\nM5002 T1 X1 Y1\nT1\nG1 E-1\n; Material#1 Cost(CNY): 3\n"
                             ";LAYER:1\nG4 P1000\nM724 V0.25\nM714 T12.0\nG28\n";
    // The cuts run from the empty text to the whole one and fall inside numbers, keys, comments
    // and between the two characters of a line end. Each prefix counts as a complete file: the end
    // is Read, not a fault.
    for (std::size_t n = 0; n <= text.size(); ++n) {
        SCOPED_TRACE(n);
        GcodeParser parser;
        Loader loader;
        EXPECT_EQ(loader.loadText(parser, text.substr(0, n)), PrintFileLoadEnd::Read);
        expectUnbrokenChain(parser);
    }
}

TEST(GcodeParserOffsets, ExtruderOffsetsFillAtMostTheTable)
{
    struct Case
    {
        std::size_t extruders;
        int lastSet;
    };
    // Three extruders set entries 0 to 2. Twenty set 0 to 15 and the rest are left out, since
    // writing them would run past the table.
    for (const Case &c : {Case{3, 2}, Case{20, 15}, Case{0, -1}}) {
        SCOPED_TRACE(c.extruders);
        GcodeParser parser;
        // The values put in first show which entries were touched. Z stays 7 even in the entries
        // that are set, because only X and Y are taken from the extruder.
        for (auto &o : parser.extruderOffsets)
            o = Vector3D<float>(-1, -1, 7);
        std::vector<ExtruderInfo> extruders(c.extruders);
        for (std::size_t i = 0; i < extruders.size(); ++i) {
            extruders[i].machine_nozzle_offset_x = static_cast<float>(i);
            extruders[i].machine_nozzle_offset_y = static_cast<float>(10 * i);
        }
        parser.setExtruderOffset(&extruders);
        for (int i = 0; i < GcodeParser::kExtruderOffsetCount; ++i) {
            const Vector3D<float> expected =
                i <= c.lastSet ? Vector3D<float>(float(i), float(10 * i), 7) : Vector3D<float>(-1, -1, 7);
            EXPECT_EQ(parser.extruderOffsets[i], expected) << i;
        }
    }
    GcodeParser parser;
    // A null list is allowed and has no result to compare: the test fails only if the call
    // crashes.
    parser.setExtruderOffset(nullptr);
}

} // namespace text_print_file_reader_test
