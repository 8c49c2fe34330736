// A large print file read in pieces on several threads gives exactly what
// reading it from the start on one thread gives: layers, paths, points,
// figures, totals and how the load ended, wherever the pieces are cut and
// whatever state crosses a cut.
#include "PrintFileFixtures.h"

#include "preview/GcodeLayer.h"
#include "preview/LargePageBlocks.h"
#include "preview/PrintFileSplit.h"
#include "slice/PrintFileImageTrailer.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>

namespace print_file_pieces_test {

using namespace printfile;
using namespace BinaryPrintFile;

namespace {

template <typename T>
void expectSameBits(const T &a, const T &b, const char *what)
{
    EXPECT_TRUE(sameBits(a, b)) << what;
}

void expectSameNozzle(const NozzleInfo &a, const NozzleInfo &b)
{
    EXPECT_TRUE(sameBits(a.position, b.position) && sameBits(a.e, b.e) && sameBits(a.flow, b.flow))
        << a.position.x << " " << a.position.y << " " << a.position.z << " / " << b.position.x << " " << b.position.y
        << " " << b.position.z;
}

// Everything a load leaves, bit for bit.
void expectSameLoad(const GcodeParser &one, const GcodeParser &pieces)
{
    EXPECT_TRUE(sameFigures(figuresOf(one), figuresOf(pieces)));
    expectSameBits(one.computedTime, pieces.computedTime, "computed time");
    expectSameBits(one.filamentLength, pieces.filamentLength, "filament length");
    ASSERT_EQ(one.readLayers.size(), pieces.readLayers.size());
    for (std::size_t l = 0; l < one.readLayers.size(); ++l) {
        SCOPED_TRACE(l);
        const ReadLayer a = one.readLayers[l];
        const ReadLayer b = pieces.readLayers[l];
        ASSERT_EQ(a.paths.size(), b.paths.size());
        ASSERT_EQ(a.points.size(), b.points.size());
        for (std::size_t p = 0; p < a.paths.size(); ++p) {
            const GcodePath &x = a.paths[p];
            const GcodePath &y = b.paths[p];
            EXPECT_EQ(x.moveType, y.moveType);
            EXPECT_EQ(x.pathType, y.pathType);
            expectSameBits(x.width, y.width, "width");
            expectSameBits(x.height, y.height, "height");
            EXPECT_EQ(x.extruder, y.extruder);
            EXPECT_EQ(x.firstPoint, y.firstPoint);
            EXPECT_EQ(x.pointCount, y.pointCount);
        }
        for (std::size_t i = 0; i < a.points.size(); ++i)
            expectSameNozzle(a.points[i], b.points[i]);
        if (::testing::Test::HasFailure())
            return;
    }
}

// Whether the state a piece was guessed to start from held at every cut.
enum class Guesses
{
    Hold,      // no piece was read again
    ReadAgain, // some were: the pieces before read on over them
    Any,
    Uncut, // nowhere to cut: one piece
};

// Loads the bytes once on one thread and once in pieces of each size, and
// expects the same load every time. Only the first commandBytes (default:
// all) are shared out.
void expectPiecesReadAsOne(const QByteArray &bytes, Guesses guesses, bool stopFirst = false, int commandBytes = -1)
{
    Loader loader;
    ASSERT_TRUE(writeFile(loader.path(), bytes));
    std::atomic<bool> stop{stopFirst};
    GcodeParser one;
    const PrintFileLoadEnd oneEnd = loadPrintFile(one, loader.path(), stop, split(1, 0));
    for (long long pieceBytes : {97LL, 700LL, 4096LL}) {
        SCOPED_TRACE(pieceBytes);
        ASSERT_GT(printFilePieceCount(bytes.size(), 4, pieceBytes), 1);
        GcodeParser pieces;
        pieces.printTime = 77; // what the last load left goes
        PrintFileReadSplit::Pieces counts;
        PrintFileReadSplit s = split(4, pieceBytes);
        s.pieces = &counts;
        EXPECT_EQ(loadPrintFile(pieces, loader.path(), stop, s), oneEnd);
        expectSameLoad(one, pieces);
        EXPECT_LE(counts.cut, printFilePieceCount(commandBytes < 0 ? bytes.size() : commandBytes, 4, pieceBytes));
        if (guesses == Guesses::Uncut) {
            EXPECT_EQ(counts.cut, 1);
        } else if (!stopFirst) { // a stopped load looks for no cuts
            EXPECT_GE(counts.cut, 2);
        }
        if (guesses == Guesses::Hold) {
            EXPECT_EQ(counts.readAgain, 0);
        }
        if (guesses == Guesses::ReadAgain) {
            EXPECT_GT(counts.readAgain, 0);
        }
    }
}

// A text file in the program's own shape: a head, layers that each set the
// height, type and width and then move, and the figures at the end. Layers
// differ in length so that the cuts fall at different places.
std::string programText(int layers, const std::string &head = "", const std::string &perLayer = "",
                        const char *lineEnd = "\n")
{
    std::ostringstream out;
    out << "M718 L" << layers << lineEnd << "G28 Z0" << lineEnd << head;
    char number[32];
    for (int l = 0; l < layers; ++l) {
        out << ";LAYER:" << l << lineEnd << "M728 P500" << lineEnd << "G0" << lineEnd << ";LAYER_CHANGE" << lineEnd;
        std::snprintf(number, sizeof number, "%.3f", 0.05 * (l + 1));
        out << "G0 F300 Z" << number << lineEnd << perLayer;
        out << (l % 3 == 0 ? ";TYPE:WALL-OUTER" : ";TYPE:FILL") << lineEnd << ";WIDTH:0.050" << lineEnd;
        const int moves = 3 + (l * 7) % 11;
        for (int i = 0; i < moves; ++i) {
            std::snprintf(number, sizeof number, "X%.3f Y%.3f", -10.0 + 0.37 * i + 0.01 * l, 4.0 - 0.29 * i);
            out << (i % 2 ? "G1 F1800 " : "G0 F36000 ") << number << lineEnd;
        }
    }
    out << "M724 V178.69" << lineEnd << "M714 T100482.9" << lineEnd << "G28";
    return out.str();
}

TEST(PrintFilePieces, TextReadInPiecesEqualsOneRead)
{
    struct Case
    {
        const char *name;
        std::string text;
        Guesses guesses;
    };
    const Case cases[] = {
        {"the program's own file", programText(120) + "\n", Guesses::Hold},
        {"CR LF line ends", programText(60, "", "", "\r\n") + "\r\n", Guesses::Hold},
        {"CR line ends", programText(60, "", "", "\r") + "\r", Guesses::Hold},
        {"last line without a line end", programText(60), Guesses::Hold},
        {"empty layers and layer lines side by side",
         ";LAYER:0\n;LAYER:1\n;LAYER:2\n" + programText(40) + "\n;LAYER:99\n;LAYER:100\n", Guesses::Any},
        {"layer lines a piece may not start at",
         programText(30, "", ";LAYER:x\n;LAYER:7 G1 X3\nG1 X1 ;LAYER:5\n;LAYER:\n") + "\n", Guesses::Any},
        {"image trailer after the commands",
         programText(40) + "\nM715 1\n;LAYER:5\nG1 X5 Y5\n" + std::string(3000, 'x') + "\n;LAYER:6\nG1 X9\n",
         Guesses::Any},
        {"relative moves and extrusion across the cuts", programText(50, "G91\nM83\n", "G1 X0.5 E0.25\n") + "\n",
         Guesses::ReadAgain},
        {"tools, offsets and flow set in the head", programText(50, "M5002 T1 X3 Y-2\nT1\nM221 S90\nG20\n") + "\n",
         Guesses::ReadAgain},
        {"tool changes and offsets inside layers", programText(50, "", "T1\nG92 X2\nT0\nM5002 T1 X1.5 Y1\n") + "\n",
         Guesses::ReadAgain},
        {"figures in the head",
         "; Material#1 Cost(JPY): 120\n;Print Time: 99.7\nM5001 X100 Y90 Z80 D0.3\n" + programText(50) + "\n",
         Guesses::ReadAgain},
        {"a figure line in every layer", programText(50, "", ";Print Time: 7\nM4002 T1 F2.5\n") + "\n", Guesses::Hold},
        {"no layer lines at all", std::string(20000, '\n') + "G1 X1\nG1 X2 Y3\n", Guesses::Uncut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectPiecesReadAsOne(QByteArray::fromStdString(c.text), c.guesses);
    }
}

// Lines that end in CR alone read as their LF copy, on one thread and in
// pieces, which start at layer lines after either line end.
TEST(PrintFilePieces, CROnlyLineEndsReadAsTheirLFCopy)
{
    Loader lf;
    ASSERT_TRUE(writeFile(lf.path(), QByteArray::fromStdString(programText(120) + "\n")));
    Loader cr;
    ASSERT_TRUE(writeFile(cr.path(), QByteArray::fromStdString(programText(120, "", "", "\r") + "\r")));
    std::atomic<bool> stop{false};
    GcodeParser one;
    ASSERT_EQ(loadPrintFile(one, lf.path(), stop, split(1, 0)), PrintFileLoadEnd::Read);
    ASSERT_GT(one.readLayers.size(), 120u);
    for (long long pieceBytes : {0LL, 97LL, 4096LL}) {
        SCOPED_TRACE(pieceBytes);
        GcodeParser parser;
        PrintFileReadSplit::Pieces counts;
        PrintFileReadSplit s = split(pieceBytes > 0 ? 4 : 1, pieceBytes);
        s.pieces = &counts;
        EXPECT_EQ(loadPrintFile(parser, cr.path(), stop, s), PrintFileLoadEnd::Read);
        expectSameLoad(one, parser);
        EXPECT_EQ(counts.cut > 1, pieceBytes > 0);
        EXPECT_EQ(counts.readAgain, 0);
    }
}

// A saved copy's images may be many times its commands and hold lines that
// read as layers and moves: only the commands are shared out.
TEST(PrintFilePieces, ASavedCopysImagesAreNotSharedOut)
{
    const QByteArray commands = QByteArray::fromStdString(programText(60) + "\n");
    std::string image;
    for (int i = 0; i < 3000; ++i)
        image += ";LAYER:" + std::to_string(i) + "\nG1 X" + std::to_string(i % 50) + " Y1\n";
    QByteArray trailer;
    ASSERT_TRUE(
        PrintFileImageTrailer::build(QByteArray::fromStdString(image), QByteArray::fromStdString(image), trailer));
    expectPiecesReadAsOne(commands + trailer, Guesses::Hold, false, commands.size());
}

TEST(PrintFilePieces, StoppedBeforeTheStartLeavesTheFirstLayerOnly)
{
    const QByteArray bytes = QByteArray::fromStdString(programText(80) + "\n");
    expectPiecesReadAsOne(bytes, Guesses::Any, true);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        Loader loader;
        GcodeParser parser;
        Records r;
        for (int l = 0; l < 80; ++l)
            r.layer(l).g(0, {{'Z', 0.05f * l}}).g(1, {{'X', 1.0f * l}});
        ASSERT_TRUE(writeFile(loader.path(), binary ? binaryFile(r.body()) : bytes));
        std::atomic<bool> stop{true};
        EXPECT_EQ(loadPrintFile(parser, loader.path(), stop, split(4, 97)), PrintFileLoadEnd::Stopped);
        EXPECT_EQ(parser.readLayers.size(), 1u);
        expectUnbrokenChain(parser);
    }
}

// A binary body in the program's own shape: per layer the layer record, the
// lift and lowering, a type and width, and moves.
Records programRecords(int layers, const std::function<void(Records &, int)> &perLayer = {})
{
    Records r;
    r.m(718, {{'S', static_cast<float>(layers)}}).g(28, {{'Z', 0}});
    for (int l = 0; l < layers; ++l) {
        const float z = 0.05f * (l + 1);
        r.layer(l).g(0).g(0, {{'F', 300}, {'Z', z + 10}}).g(4, {{'P', 1000}}).g(0, {{'Z', z}});
        r.marker(l % 3 == 0 ? KindOuterWall : KindFill).marker(LineWidth, 0.05f);
        if (perLayer)
            perLayer(r, l);
        const int moves = 3 + (l * 7) % 11;
        for (int i = 0; i < moves; ++i)
            r.g(i % 2,
                {{'F', i % 2 ? 1800.0f : 36000.0f}, {'X', -10.0f + 0.37f * i + 0.01f * l}, {'Y', 4.0f - 0.29f * i}});
    }
    // A long print's time, at the two bytes' ceiling: every piece read must
    // agree that it is only a lower bound.
    r.m(724, {{'V', 178.69f}}).code('M', 714, {}, 65535);
    return r;
}

// A float whose bytes hold a layer start record and a record head: the cut
// search finds bytes that are no record there.
float layerStartInside()
{
    const std::uint8_t bytes[4] = {MarkerRecord, LayerStart, 0x00, 0x3f};
    float v;
    std::memcpy(&v, bytes, 4);
    return v;
}

TEST(PrintFilePieces, BinaryReadInPiecesEqualsOneRead)
{
    struct Case
    {
        const char *name;
        std::string body;
        Guesses guesses;
    };
    const float lookalike = layerStartInside();
    const std::string plain = programRecords(120).body();
    const Case cases[] = {
        {"the program's own file", plain, Guesses::Hold},
        {"record bytes that look like a layer start",
         programRecords(80,
                        [&](Records &r, int l) {
                            r.g(1, {{'X', lookalike}, {'Y', lookalike}, {'E', lookalike}});
                            r.message(std::string("\xff\x01\x00\x00\x00\x00\x05", 7).substr(0, 2) + "ab" +
                                      std::string(l % 5, '\xff'));
                        })
             .body(),
         Guesses::Any},
        {"relative moves and extrusion across the cuts",
         programRecords(60,
                        [](Records &r, int l) {
                            if (l == 0)
                                r.g(91).m(83);
                            r.g(1, {{'X', 0.5f}, {'E', 0.25f}});
                        })
             .body(),
         Guesses::ReadAgain},
        {"tools, offsets and flow",
         programRecords(60,
                        [](Records &r, int l) {
                            if (l == 0)
                                r.m(5002, {{'X', 3}, {'Y', -2}}, 1).code('T', 1).m(221, {{'S', 90}});
                            if (l % 7 == 3)
                                r.code('T', l % 2).g(92, {{'X', 2}});
                        })
             .body(),
         Guesses::ReadAgain},
        {"figures in every layer",
         programRecords(60,
                        [](Records &r, int l) {
                            r.m(4001, {{'F', static_cast<float>(l)}}).m(5001, {{'X', 100.0f + l}});
                        })
             .body(),
         Guesses::Hold}, // the layer before a cut sets them as they are there
        {"cut short inside a record", plain.substr(0, plain.size() * 2 / 3 + 1), Guesses::Any},
        {"ends inside a message", plain + Records().message("no end").body().substr(0, 9), Guesses::Any},
        {"a byte no record has",
         plain.substr(0, plain.size() / 2) + std::string(1, '\x70') + plain.substr(plain.size() / 2), Guesses::Any},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectPiecesReadAsOne(binaryFile(c.body), c.guesses);
    }
}

// Both readers count what their layers keep, on one thread and in pieces
// (the pieces read again included), and clearing the parser gives all of it
// back (the preview reopens files in the same parser).
TEST(PrintFilePieces, WhatTheLayersKeepIsCountedAndGivenBack)
{
    const QByteArray text = QByteArray::fromStdString(programText(80, "G91\nM83\n", "G1 X0.5 E0.25\n") + "\n");
    const QByteArray binary = binaryFile(programRecords(80).body());
    for (const QByteArray *bytes : {&text, &binary}) {
        for (int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << (bytes == &text ? "text" : "binary") << ", threads " << threads);
            Loader loader;
            ASSERT_TRUE(writeFile(loader.path(), *bytes));
            GcodeParser parser;
            std::atomic<bool> stop{false};
            ASSERT_EQ(loadPrintFile(parser, loader.path(), stop, split(threads, 700)), PrintFileLoadEnd::Read);
            ASSERT_GT(parser.readLayers.size(), 10u);
            std::size_t records = 0;
            for (std::size_t l = 0; l < parser.readLayers.size(); ++l) {
                const ReadLayer layer = parser.readLayers[l];
                records += layer.paths.size() * sizeof(GcodePath) + layer.points.size() * sizeof(NozzleInfo);
            }
            const std::size_t kept = parser.readLayers.keptBytes();
            EXPECT_EQ(parser.readMemory.held(), kept);
            EXPECT_GE(kept, records + parser.readLayers.size() * 16); // and an entry a layer
            expectUnbrokenChain(parser);
            parser.clear();
            EXPECT_EQ(parser.readLayers.keptBytes(), 0u);
            EXPECT_EQ(parser.readMemory.held(), 0u);
        }
    }
}

} // namespace

} // namespace print_file_pieces_test
