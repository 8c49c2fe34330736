// The binary form of the print file: records, markers, figures, how a load
// ends, the form test, and the faults of bad files.
#include "PrintFileFixtures.h"

#include "slice/ICodeEncoder.h"

#include <cmath>
#include <limits>

namespace binary_print_file_reader_test {

using namespace printfile;
using namespace BinaryPrintFile;

// Every case starts from a fresh parser, so its words are applied to a nozzle at the origin with
// nothing left from the case before. The checks look at the last point and the last path only.
TEST(BinaryPrintFileReader, RecordsPlaceTheNozzleWithoutTheTextShift)
{
    struct Case
    {
        const char *name;
        Records records;
        Vector3D<float> position;
        MoveType move;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The G92 case goes to 5, declares that place to be 0 and asks for 1, which lands at 5 + 1 =
    // 6. The relative case adds 1 to 1, and one inch becomes 25.4 mm. A NaN word leaves its axis
    // alone: X stays 1 while Y of the same record still moves to 2.
    const Case cases[] = {
        {"G1 X10 is x 10", Records().g(1, {{'X', 10}}), {10, 0, 0}, MoveExtrude},
        {"G1 without words prints in place", Records().g(1), {0, 0, 0}, MoveExtrude},
        {"G0 travels", Records().g(0, {{'X', 1}, {'Y', 2}, {'Z', 3}}), {1, 2, 3}, MoveTravel},
        {"relative", Records().g(0, {{'X', 1}}).g(91).g(0, {{'X', 1}}), {2, 0, 0}, MoveTravel},
        {"G92 makes the place read as given",
         Records().g(0, {{'X', 5}}).g(92, {{'X', 0}}).g(0, {{'X', 1}}),
         {6, 0, 0},
         MoveTravel},
        {"inches", Records().g(20).g(0, {{'X', 1}}), {25.4f, 0, 0}, MoveTravel},
        {"not a number is absent", Records().g(0, {{'X', 1}}).g(0, {{'X', nan}, {'Y', 2}}), {1, 2, 0}, MoveTravel},
        {"E below the last retracts", Records().g(1, {{'X', 1}, {'E', -1}}), {1, 0, 0}, MoveRetract},
        {"E unchanged travels", Records().g(1, {{'X', 1}, {'E', 0}}), {1, 0, 0}, MoveTravel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GcodeParser parser;
        Loader loader;
        EXPECT_EQ(loader.loadBody(parser, c.records), PrintFileLoadEnd::Read);
        // The chain is checked before the last point is read, so a broken link between paths shows
        // up as its own failure.
        expectUnbrokenChain(parser);
        EXPECT_EQ(lastPoint(parser).position, c.position);
        EXPECT_EQ(parser.readLayers.back().paths.back().moveType, c.move);
    }
}

// The six moves go to X 1 to 6, so points[i] below is the move to X i + 1. Markers stand between
// the moves, which shows whether one acts on the path before it or on what follows.
TEST(BinaryPrintFileReader, MarkersSetLayersTypesAndWidths)
{
    GcodeParser parser;
    Loader loader;
    Records r;
    r.g(0, {{'X', 1}}).marker(KindOuterWall).g(1, {{'X', 2}}).marker(LineWidth, 0.45f).g(1, {{'X', 3}});
    r.layer(1).g(1, {{'X', 4}}).marker(KindFill).g(1, {{'X', 5}}).marker(77).g(1, {{'X', 6}});
    EXPECT_EQ(loader.loadBody(parser, r), PrintFileLoadEnd::Read);
    expectUnbrokenChain(parser);
    // One layer marker gives two layers, because the moves ahead of it already belong to a first
    // layer.
    ASSERT_EQ(parser.readLayers.size(), 2u);
    const std::vector<MovePoint> points = movePoints(parser);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[1].path->pathType, PathWallOuter);
    EXPECT_FLOAT_EQ(points[1].path->width, 0.45f); // the marker changes the current path
    EXPECT_FLOAT_EQ(points[2].path->width, 0.45f);
    EXPECT_EQ(points[3].path->pathType, PathNone); // a layer starts untyped
    // Unlike the type, the width outlives the layer change: 0.45 was set in the first layer and is
    // not given again.
    EXPECT_FLOAT_EQ(points[3].path->width, 0.45f);
    EXPECT_EQ(points[4].path->pathType, PathFill);
    // The pointers are compared, not the types: the unknown marker 77 must not even start a new
    // path of the same kind.
    EXPECT_EQ(points[5].path, points[4].path); // an unknown marker changes nothing
}

TEST(BinaryPrintFileReader, PathHeightsFollowThePrintHeightsNotTheLift)
{
    GcodeParser parser;
    Loader loader;
    Records r;
    // Layer at 0.2, lift by 10 mm, down to 0.25; then a layer at 0.3 the same way.
    r.g(0, {{'Z', 0.2f}}).g(1, {{'X', 1}});
    // After the layer marker the nozzle goes back to X 0, rises 10 mm above the coming height,
    // dwells for 1000 ms, comes down and prints to X 1. The highest Z of the layer is therefore
    // never the one printed at.
    for (float z : {0.25f, 0.3f})
        r.layer(1).g(0, {{'X', 0}}).g(0, {{'Z', z + 10}}).g(4, {{'P', 1000}}).g(0, {{'Z', z}}).g(1, {{'X', 1}});
    loader.loadBody(parser, r);
    ASSERT_EQ(parser.readLayers.size(), 3u);
    for (std::size_t l = 0; l < 3; ++l) {
        const GcodePath *print = &parser.readLayers[l].paths.back();
        ASSERT_EQ(print->moveType, MoveExtrude);
        // Heights are differences between printing heights: 0.2 from the plate, then 0.25 - 0.2
        // and 0.3 - 0.25, both 0.05. Measured from the lift at 10.25, the third layer would come
        // out wrong.
        EXPECT_NEAR(print->height, l == 0 ? 0.2f : 0.05f, 1e-6) << l;
    }
    // The first term is the two dwells, one second each as a fraction of a minute. The second is
    // the distance over 3600: 0.2 up and 1 across in the first layer, then twice 1 back, 10.05 up,
    // 10 down and 1 across, 45.3 in all. The rise is 10.05 because it starts from the lower
    // layer's height.
    EXPECT_NEAR(parser.computedTime, 1000 / 60.0 / 1000 * 2 + (0.2 + 1 + 2 * (1 + 1 + 10 + 10.05)) / 3600, 1e-5);
}

// The move in these cases asks for X 0, so the x found is exactly the offset that was applied: 2
// when tool 1 is selected after its offset was stored, otherwise 0. The last three cases carry a
// number in M714, M5003 and M5004, and only the one in M5004 changes the extruder.
TEST(BinaryPrintFileReader, ToolsOffsetsAndWordsThatAreNoTool)
{
    struct Case
    {
        const char *name;
        Records records;
        float x;
        int extruder;
    };
    const Case cases[] = {
        {"T record adds the offset", Records().m(5002, {{'X', 2}, {'Y', 3}}, 1).code('T', 1).g(1, {{'X', 0}}), 2, 1},
        {"tool beyond the table", Records().m(5002, {{'X', 2}}, 1).code('T', 40000).g(1, {{'X', 0}}), 0, 40000},
        {"print time is no tool", Records().m(5002, {{'X', 2}}, 1).m(714, {}, 1).g(1, {{'X', 0}}), 0, 0},
        {"diameter is no tool", Records().m(5003, {{'D', 1.2f}}, 2).g(1, {{'X', 0}}), 0, 0},
        {"third value is", Records().m(5004, {{'D', 1.2f}}, 2).g(1, {{'X', 0}}), 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GcodeParser parser;
        Loader loader;
        loader.loadBody(parser, c.records);
        GcodeParser &p = parser;
        EXPECT_FLOAT_EQ(lastPoint(p).position.x, c.x);
        EXPECT_EQ(p.readLayers.back().paths.back().extruder, c.extruder);
    }
}

TEST(BinaryPrintFileReader, Figures)
{
    GcodeParser parser;
    // A width is set beforehand so that the record's X of -5 can be seen to leave it alone, while
    // Y 90 of the same record is taken as the depth.
    parser.bedWidth = 200.0f;
    Loader loader;
    Records r;
    r.m(4004, {{'F', 2.5f}}, 1).m(4002, {{'F', 3}}, 2).m(5004, {{'D', 1.2f}}, 2).m(5001, {{'X', -5}, {'Y', 90}});
    r.m(724, {{'V', 1.25f}}).m(714, {}, 5400);
    loader.loadBody(parser, r);
    // Tools count from 1 in the records and from 0 in the arrays: the cost given for tool 1 is at
    // index 0, the amount for tool 2 at index 1.
    EXPECT_DOUBLE_EQ(parser.materialCost[0], 2.5);
    EXPECT_EQ(parser.currency[0], 1);
    EXPECT_EQ(parser.currency[1], 1);
    EXPECT_DOUBLE_EQ(parser.materialUsed[1], 3.0);
    EXPECT_FLOAT_EQ(parser.thirdMaterialValue[1], 1.2f);
    EXPECT_FLOAT_EQ(parser.bedWidth, 200.0f);
    EXPECT_FLOAT_EQ(parser.bedDepth, 90.0f);
    EXPECT_DOUBLE_EQ(parser.materialVolume, 1.25);
    EXPECT_EQ(parser.printTime, 5400);
}

// The time's T word has two bytes: at their largest value the file says no
// more than that the print takes at least that long.
TEST(BinaryPrintFileReader, ATimeAtTheTwoByteCeilingIsALowerBound)
{
    struct Case
    {
        const char *name;
        Records records;
        int time;
        // 65534 is still an exact time, while 65535 may stand for a longer one. The third case
        // shows that a time given in full afterwards replaces the value and also lifts the cap.
        bool capped;
    } cases[] = {
        {"below the ceiling", Records().m(714, {}, 65534), 65534, false},
        {"at the ceiling", Records().m(714, {}, 65535), 65535, true},
        {"a later time in full", Records().m(714, {}, 65535).m(4001, {{'F', 90000}}), 90000, false},
        {"no time", Records().g(28), 0, false},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        GcodeParser parser;
        parser.printTimeCapped = true; // what the last load left goes
        Loader loader;
        loader.loadBody(parser, c.records);
        EXPECT_EQ(parser.printTime, c.time);
        EXPECT_EQ(parser.printTimeCapped, c.capped);
    }
}

// The text is made of the letter G, which also heads a move record. Were the skip to stop early,
// the rest of the message would be read as records and the load would not end with the one move at
// X 5.
TEST(BinaryPrintFileReader, ALongMessageIsSkippedToItsEnd)
{
    GcodeParser parser;
    Loader loader;
    EXPECT_EQ(loader.loadBody(parser, Records().message(std::string(10000, 'G')).g(1, {{'X', 5}})),
              PrintFileLoadEnd::Read);
    EXPECT_EQ(movePoints(parser).size(), 1u);
    EXPECT_FLOAT_EQ(lastPoint(parser).position.x, 5.0f);
}

TEST(BinaryPrintFileReader, HowALoadEnds)
{
    struct Case
    {
        const char *name;
        std::string body;
        PrintFileLoadEnd end;
        std::size_t points;
    };
    // Two whole moves come first in most cases, so the number of points tells how far the load got
    // before its end.
    const std::string two = Records().g(1, {{'X', 1}}).g(1, {{'X', 2}}).body();
    const Case cases[] = {
        {"whole", two, PrintFileLoadEnd::Read, 2},
        {"head byte above 100 first", Records().raw("\x65").g(1).body(), PrintFileLoadEnd::Unreadable, 0},
        {"letter other than G, M, T", Records().g(1).raw("\x02\x01\x01\x01").body(), PrintFileLoadEnd::Unreadable, 1},
        {"record cut in its value", two.substr(0, two.size() - 2), PrintFileLoadEnd::CutShort, 1},
        {"marker cut", two + "\xff", PrintFileLoadEnd::CutShort, 2},
        {"message without its end", two + Records().message("hi").body().substr(0, 6), PrintFileLoadEnd::CutShort, 2},
        {"message ended", two + Records().message("hi").body(), PrintFileLoadEnd::Read, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GcodeParser parser;
        Loader loader;
        // Points read before a fault stay in the parser: a bad letter after one good move still
        // leaves 1 point, and a cut second move leaves the first.
        EXPECT_EQ(loader.load(parser, binaryFile(c.body)), c.end);
        expectUnbrokenChain(parser);
        EXPECT_EQ(movePoints(parser).size(), c.points);
    }
    GcodeParser parser;
    Loader loader;
    // With the last argument true the load ends as stopped before any move is taken, although the
    // body is whole.
    EXPECT_EQ(loader.load(parser, binaryFile(two), true), PrintFileLoadEnd::Stopped);
    EXPECT_TRUE(movePoints(parser).empty());
}

TEST(BinaryPrintFileReader, TheFormIsTestedBySizeMagicAndSignature)
{
    const QByteArray header = binaryFile("");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        PrintFileForm form;
    };
    QByteArray otherSignature = header + "x";
    // The extra byte makes this file long enough to be binary, so the changed signature byte is
    // the only reason left for taking it as text.
    otherSignature[20] = 'Z';
    const Case cases[] = {
        {"header alone (29 bytes)", header, PrintFileForm::Text},
        {"header and one byte", header + "x", PrintFileForm::Binary},
        {"another signature", otherSignature, PrintFileForm::Text},
        {"text", "G1 X1 Y1 Z1 ; a text print file of some length\n", PrintFileForm::Text},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Loader loader;
        ASSERT_TRUE(writeFile(loader.path(), c.bytes));
        EXPECT_EQ(printFileForm(loader.path()), c.form);
    }
    Loader loader;
    // A file that cannot be opened is reported as text, not as an error.
    EXPECT_EQ(printFileForm(loader.path("missing.lcp")), PrintFileForm::Text);
}

TEST(BinaryPrintFileReader, TheWritersRecordsReadBack)
{
    Loader loader;
    const QString path = loader.path("written.lcp");
    ICodeEncoder writer;
    ASSERT_TRUE(writer.setFilename(path.toStdString()));
    writer.encodeArgCodeToBuffer(";LAYER:%d", 0);
    writer.encodeArgCodeToBuffer(";TYPE:WALL-OUTER");
    writer.encodeArgCodeToBuffer("M4101 D%.3f", 0.45);
    writer.encodeArgCodeToBuffer("M117 %s", "hello");
    writer.g01Encode(0, 10, 20, 0.1f, 3000, true, true, true, true);
    // Z is passed as 0 with its flag off, so it must not reach the file: the point read back keeps
    // 0.1 from the move before.
    writer.g01Encode(1, 11, 20, 0, 0, true, true, false, false);
    writer.encodeCodeToBuffer(true, "M724 V0.50\nM714 T100000.0\n");
    // The file is finished before the form test and the load open it by path.
    ASSERT_TRUE(writer.finishFile());

    GcodeParser parser;
    std::atomic<bool> stop{false};
    EXPECT_EQ(printFileForm(path), PrintFileForm::Binary);
    EXPECT_EQ(loadPrintFile(parser, path, stop), PrintFileLoadEnd::Read);
    // The marker for layer 0 opens a second layer after the one a load starts with, so both moves
    // are in the second.
    ASSERT_EQ(parser.readLayers.size(), 2u);
    const std::vector<MovePoint> points = movePoints(parser);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].point->position, Vector3D<float>(11, 20, 0.1f));
    EXPECT_EQ(points[1].path->pathType, PathWallOuter);
    EXPECT_FLOAT_EQ(points[1].path->width, 0.45f);
    EXPECT_DOUBLE_EQ(parser.materialVolume, 0.5);
    // Two bytes hold the time: a longer one is kept at their largest.
    EXPECT_EQ(parser.printTime, 65535);
    EXPECT_TRUE(parser.printTimeCapped);
}

TEST(BinaryPrintFileReader, EveryTruncationOfASmallFileLoads)
{
    Records r;
    r.marker(KindOuterWall).g(0, {{'F', 3000}, {'X', 1}, {'Z', 0.1f}}).g(1, {{'X', 3}}).m(5002, {{'X', 1}}, 1);
    r.code('T', 1).message("ready").layer(1).marker(LineWidth, 0.4f).g(4, {{'P', 1000}}).m(724, {{'V', 0.25f}});
    r.m(714, {}, 12).g(28);
    const std::string body = r.body();
    // Whole-file prefixes: the key no longer fits, whatever comes out is safe.
    const QByteArray whole = binaryFile(body);
    // The prefixes run from no bytes at all, through a cut header, to the whole file. How the load
    // ends is left open here; only the chain is checked.
    for (int n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        GcodeParser parser;
        Loader loader;
        loader.load(parser, whole.left(n));
        expectUnbrokenChain(parser);
    }
    // Body prefixes scrambled for their own size: read, or cut short inside a
    // record, never more.
    std::size_t readEnds = 0;
    // Starts at 1, since a header without a body is not taken as binary.
    for (std::size_t n = 1; n <= body.size(); ++n) {
        SCOPED_TRACE(n);
        GcodeParser parser;
        Loader loader;
        const PrintFileLoadEnd end = loader.load(parser, binaryFile(body.substr(0, n)));
        EXPECT_TRUE(end == PrintFileLoadEnd::Read || end == PrintFileLoadEnd::CutShort);
        readEnds += end == PrintFileLoadEnd::Read;
        expectUnbrokenChain(parser);
    }
    // The body holds 12 records, and a prefix reads to its end only if it stops right after one of
    // them; the last of the 12 is the whole body.
    EXPECT_EQ(readEnds, 12u); // at the record ends only
}

namespace {
// The body of `layers` layers of a few moves; that of fewer layers is its
// beginning.
std::string layerBody(int layers)
{
    Records r;
    for (int l = 0; l < layers; ++l)
        r.layer(l).g(0, {{'Z', 0.05f * (l + 1)}}).g(1, {{'X', 1.0f + l}}).g(1, {{'Y', 2.0f + l}});
    // Since a shorter body is a prefix of a longer one, the test can find the offset of a record
    // boundary from the length of a shorter body.
    return r.body();
}

constexpr int kShrinkLayers = 40;

// The file as the load measured it is kShrinkLayers layers; by the time it is read
// another program has left `keptLayers` layers and `extraBytes` more of it,
// or added bytes after it (grows).
struct ShrinkCase
{
    const char *name;
    // Left unused when the file grows, as is extraBytes.
    int keptLayers;
    // Bytes kept past the boundary: 0 cuts between two records, 3 leaves the start of the next
    // one.
    int extraBytes;
    bool grows;
    int threads;
    PrintFileLoadEnd end;
};

class BinaryFileChangedDuringTheRead : public ::testing::TestWithParam<ShrinkCase>
{};
} // namespace

// The body's size is known when the read starts: a body that ends before it,
// between records or inside one, was cut short, on one thread and in pieces
// alike; bytes added after it are not read.
TEST_P(BinaryFileChangedDuringTheRead, EndsAsTheSizeMeasuredSays)
{
    const ShrinkCase &c = GetParam();
    Loader loader;
    ASSERT_TRUE(writeFile(loader.path(), binaryFile(layerBody(kShrinkLayers))));
    QFile file(loader.path());
    // Opened unbuffered and before the change, so that the read meets the file as the other
    // program left it and not bytes fetched earlier.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    // Measured before the file is changed; this is the size handed to the load below.
    const qint64 size = file.size();
    ASSERT_EQ(printFileForm(file, size), PrintFileForm::Binary);
    if (c.grows) {
        QFile more(loader.path());
        ASSERT_TRUE(more.open(QIODevice::Append));
        ASSERT_EQ(more.write("\x70\x70\x70"), 3);
    } else {
        const qint64 kept =
            static_cast<qint64>(HeaderSize + layerBody(c.keptLayers).size()) + static_cast<qint64>(c.extraBytes);
        // Guards the case itself: a cut that did not shorten the file would prove nothing.
        ASSERT_LT(kept, size);
        ASSERT_TRUE(QFile::resize(loader.path(), kept));
    }
    GcodeParser parser;
    std::atomic<bool> stop{false};
    PrintFileReadSplit::Pieces pieces;
    PrintFileReadSplit s = split(c.threads, 97);
    // The load fills this through the pointer, so pieces has to outlive the call.
    s.pieces = &pieces;
    EXPECT_EQ(parser.load(&file, size, stop, s), c.end);
    // Makes sure that the cases with 4 threads were really read in pieces and those with 1 thread
    // were not.
    EXPECT_EQ(pieces.cut > 1, c.threads > 1);
    expectUnbrokenChain(parser);
    if (c.end == PrintFileLoadEnd::Read) {
        // 40 layer markers and the layer a load starts with make 41.
        EXPECT_EQ(parser.readLayers.size(), static_cast<std::size_t>(kShrinkLayers) + 1);
    }
}

// The case names become test names, so they may hold only letters, digits and underscores. With 0
// kept layers the body is empty and just the header remains, which still counts as cut short
// because the measured size was larger.
INSTANTIATE_TEST_SUITE_P(
    Reads, BinaryFileChangedDuringTheRead,
    ::testing::Values(ShrinkCase{"CutBetweenRecords", 25, 0, false, 1, PrintFileLoadEnd::CutShort},
                      ShrinkCase{"CutInsideARecord", 25, 3, false, 1, PrintFileLoadEnd::CutShort},
                      ShrinkCase{"CutToTheHeader", 0, 0, false, 1, PrintFileLoadEnd::CutShort},
                      ShrinkCase{"GrownAfterTheBody", 0, 0, true, 1, PrintFileLoadEnd::Read},
                      ShrinkCase{"PiecesCutBetweenRecords", 25, 0, false, 4, PrintFileLoadEnd::CutShort},
                      ShrinkCase{"PiecesCutInsideARecord", 25, 3, false, 4, PrintFileLoadEnd::CutShort},
                      ShrinkCase{"PiecesCutEarly", 8, 0, false, 4, PrintFileLoadEnd::CutShort},
                      ShrinkCase{"PiecesGrownAfterTheBody", 0, 0, true, 4, PrintFileLoadEnd::Read}),
    [](const ::testing::TestParamInfo<ShrinkCase> &info) { return std::string(info.param.name); });

} // namespace binary_print_file_reader_test
