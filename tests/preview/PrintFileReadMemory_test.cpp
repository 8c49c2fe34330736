// What a read keeps, by the readers' own count: a layer costs what it holds,
// so a file of empty layers takes a few times its size, and a file whose
// layers would take more memory than there is is refused, keeping nothing.
#include "MemoryLimitGuard.h"
#include "PrintFileFixtures.h"

#include "preview/PrintFileSplit.h"

namespace print_file_read_memory_test {

using namespace printfile;

namespace {

// A layer line and nothing else, `layers` times: each layer holds its first
// path of one point.
QByteArray emptyLayersText(int layers) { return QByteArray(";LAYER:1\n").repeated(layers); }

QByteArray emptyLayersBinary(int layers)
{
    Records r;
    for (int l = 0; l < layers; ++l)
        r.layer(l);
    return binaryFile(r.body());
}

// Layers of one short extrusion each: cheap to read, far dearer to draw.
QByteArray oneMoveLayersText(int layers)
{
    QByteArray text;
    for (int l = 0; l < layers; ++l)
        text += ";LAYER:" + QByteArray::number(l) + "\nG1 X" + QByteArray::number(l & 1) + " Y1\n";
    return text;
}

// Many short segments in one layer each few hundred moves, binary form.
QByteArray shortSegmentsBinary(int layers, int moves)
{
    Records r;
    for (int l = 0; l < layers; ++l) {
        r.layer(l);
        for (int m = 0; m < moves; ++m)
            r.g(1, {{'X', float(m % 7)}, {'Y', float(m % 5)}, {'E', float(l * moves + m)}});
    }
    return binaryFile(r.body());
}

// Moves without a layer mark: one layer that grows to the file's end.
QByteArray movesWithoutLayerMarks(int moves)
{
    QByteArray text;
    for (int m = 0; m < moves; ++m)
        text +=
            "G1 X" + QByteArray::number(m % 7) + " Y" + QByteArray::number(m % 5) + " E" + QByteArray::number(m) + "\n";
    return text;
}

} // namespace

TEST(PrintFileReadMemory, AnEmptyLayerCostsAFewDozenBytes)
{
    constexpr int kLayers = 100000;
    struct Case
    {
        const char *name;
        QByteArray bytes;
        PrintFileReadSplit split;
    };
    const QByteArray text = emptyLayersText(kLayers);
    const QByteArray binary = emptyLayersBinary(kLayers);
    const Case cases[] = {
        {"text, one thread", text, split(1, 0)},
        {"text in pieces", text, split(4, 256 * 1024)},
        {"binary, one thread", binary, split(1, 0)},
        {"binary in pieces", binary, split(4, 256 * 1024)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Loader loader;
        ASSERT_TRUE(writeFile(loader.path(), c.bytes));
        GcodeParser parser;
        std::atomic<bool> stop{false};
        ASSERT_EQ(loadPrintFile(parser, loader.path(), stop, c.split), PrintFileLoadEnd::Read);
        ASSERT_EQ(parser.readLayers.size(), static_cast<std::size_t>(kLayers) + 1);
        // A path and a point (48 bytes), a 16-byte entry, and the entries'
        // room to grow.
        const double perLayer = static_cast<double>(parser.readLayers.keptBytes()) / parser.readLayers.size();
        EXPECT_GE(perLayer, 64.0);
        EXPECT_LE(perLayer, 96.0);
        EXPECT_EQ(parser.readMemory.held(), parser.readLayers.keptBytes());
        // None of them draws anything: building keeps no layer.
        ASSERT_TRUE(parser.prepareLayersVBO(1.75f, 0.4f, nullptr));
        EXPECT_TRUE(parser.layers.empty());
        EXPECT_TRUE(parser.readLayers.empty());
        EXPECT_EQ(parser.readMemory.held(), 0u);
    }
}

TEST(PrintFileReadMemory, AFileOverTheLimitIsRefusedAndKeepsNothing)
{
    Loader loader;
    ASSERT_TRUE(writeFile(loader.path(), emptyLayersText(50000)));
    std::atomic<bool> stop{false};
    std::size_t kept = 0;
    std::size_t peak = 0; // the layers kept and, while reading, the open layer's room
    {
        GcodeParser parser;
        ASSERT_EQ(loadPrintFile(parser, loader.path(), stop, split(1, 0)), PrintFileLoadEnd::Read);
        kept = parser.readLayers.keptBytes();
        peak = parser.readMemory.peak();
        EXPECT_EQ(parser.readMemory.held(), kept);
        EXPECT_GT(peak, kept);
    }
    struct Case
    {
        const char *name;
        std::size_t limit;
        PrintFileLoadEnd end;
    };
    const Case cases[] = {
        {"a tenth", kept / 10, PrintFileLoadEnd::OutOfMemory},
        {"one byte short", peak - 1, PrintFileLoadEnd::OutOfMemory},
        {"exactly enough", peak, PrintFileLoadEnd::Read},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryLimitGuard guard(c.limit);
        GcodeParser parser;
        parser.printTime = 7; // what the last load left goes either way
        EXPECT_EQ(loadPrintFile(parser, loader.path(), stop, split(1, 0)), c.end);
        EXPECT_EQ(parser.printTime, 0);
        if (c.end == PrintFileLoadEnd::Read) {
            EXPECT_EQ(parser.readLayers.keptBytes(), kept);
            continue;
        }
        EXPECT_TRUE(parser.readLayers.empty());
        EXPECT_EQ(parser.readMemory.held(), 0u);
    }
    // Read in pieces, the threads share one count.
    MemoryLimitGuard guard(kept / 2);
    GcodeParser parser;
    EXPECT_EQ(loadPrintFile(parser, loader.path(), stop, split(4, 64 * 1024)), PrintFileLoadEnd::OutOfMemory);
    EXPECT_TRUE(parser.readLayers.empty());
    EXPECT_EQ(parser.readMemory.held(), 0u);
}

// The limit holds for the whole load, not the read alone: the layers built
// for drawing, their arrays and their buffers count too, and an open layer
// counts while it grows. A file whose drawing would pass the limit is refused
// before its arrays are made, whatever its read kept.
TEST(PrintFileReadMemory, TheWholeLoadIsCountedAgainstTheLimit)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"one-move layers", oneMoveLayersText(20000)},
        {"short segments, binary", shortSegmentsBinary(50, 400)},
        {"no layer marks", movesWithoutLayerMarks(20000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Loader loader;
        ASSERT_TRUE(writeFile(loader.path(), c.bytes));
        std::atomic<bool> stop{false};
        std::size_t readPeak = 0, wholePeak = 0;
        {
            GcodeParser parser;
            ASSERT_EQ(loadPrintFile(parser, loader.path(), stop, split(1, 0)), PrintFileLoadEnd::Read);
            readPeak = parser.readMemory.peak();
            ASSERT_TRUE(parser.prepareLayersVBO(1.75f, 0.4f, nullptr));
            ASSERT_FALSE(parser.layers.empty());
            wholePeak = parser.readMemory.peak();
            // Drawing costs several times what reading kept.
            EXPECT_GT(wholePeak, 2 * readPeak);
            parser.clear();
            EXPECT_EQ(parser.readMemory.held(), 0u);
        }
        {
            // Enough for the read, not for the drawing: refused when the
            // layers are built, nothing kept.
            MemoryLimitGuard guard((readPeak + wholePeak) / 2);
            GcodeParser parser;
            ASSERT_EQ(loadPrintFile(parser, loader.path(), stop, split(1, 0)), PrintFileLoadEnd::Read);
            EXPECT_FALSE(parser.prepareLayersVBO(1.75f, 0.4f, nullptr));
            EXPECT_TRUE(parser.layers.empty());
            EXPECT_TRUE(parser.readLayers.empty());
            EXPECT_EQ(parser.readMemory.held(), 0u);
        }
        {
            MemoryLimitGuard guard(wholePeak);
            GcodeParser parser;
            ASSERT_EQ(loadPrintFile(parser, loader.path(), stop, split(1, 0)), PrintFileLoadEnd::Read);
            EXPECT_TRUE(parser.prepareLayersVBO(1.75f, 0.4f, nullptr));
            EXPECT_FALSE(parser.layers.empty());
            EXPECT_LE(parser.readMemory.peak(), wholePeak);
        }
    }
}

// A layer without end is counted while it grows: a limit below the room it
// takes refuses the read, where counting it only once it closed would let it
// take that room first.
TEST(PrintFileReadMemory, AnOpenLayerIsCountedWhileItGrows)
{
    Loader loader;
    ASSERT_TRUE(writeFile(loader.path(), movesWithoutLayerMarks(20000)));
    std::atomic<bool> stop{false};
    std::size_t kept = 0, peak = 0;
    {
        GcodeParser parser;
        ASSERT_EQ(loadPrintFile(parser, loader.path(), stop, split(1, 0)), PrintFileLoadEnd::Read);
        kept = parser.readLayers.keptBytes();
        peak = parser.readMemory.peak();
    }
    // The open layer's room, and its copy as it closes.
    EXPECT_GT(peak, kept + kept / 2);
    for (PrintFileReadSplit how : {split(1, 0), split(4, 64 * 1024)}) {
        MemoryLimitGuard guard(kept + kept / 4);
        GcodeParser parser;
        EXPECT_EQ(loadPrintFile(parser, loader.path(), stop, how), PrintFileLoadEnd::OutOfMemory);
        EXPECT_LE(parser.readMemory.peak(), kept + kept / 4);
        EXPECT_EQ(parser.readMemory.held(), 0u);
    }
}

// The preview takes the arrays of the layers it draws without a copy: such a
// layer reads as empty afterwards, and what it took counts for the taker,
// who gives it back.
TEST(PrintFileReadMemory, ALayerHandedOverReadsAsEmpty)
{
    Loader loader;
    GcodeParser parser;
    ASSERT_EQ(loader.loadText(parser, ";LAYER:0\nG0 X0 Y0 Z0.1\nG1 X10 Y0 E1\n;LAYER:1\nG1 X10 Y10 E2\n"),
              PrintFileLoadEnd::Read);
    ASSERT_EQ(parser.readLayers.size(), 3u); // the one before the first layer line too
    const std::size_t last = 2;
    ASSERT_TRUE(parser.readLayers.draws(last));
    const std::size_t kept = parser.readLayers.keptBytes();
    GcodePathArray paths;
    NozzleInfoArray points;
    const std::size_t handed = parser.readLayers.handOver(last, paths, points);
    EXPECT_GT(handed, 0u);
    EXPECT_FALSE(paths.empty());
    EXPECT_FALSE(points.empty());
    const ReadLayer taken = parser.readLayers[last];
    EXPECT_TRUE(taken.paths.empty());
    EXPECT_TRUE(taken.points.empty());
    EXPECT_TRUE(parser.readLayers.back().points.empty());
    EXPECT_TRUE(parser.readLayers.draws(last));
    EXPECT_EQ(parser.readLayers.keptBytes(), kept - handed);
    // Handed over twice, it gives nothing more.
    GcodePathArray again;
    NozzleInfoArray againPoints;
    EXPECT_EQ(parser.readLayers.handOver(last, again, againPoints), 0u);
    EXPECT_TRUE(again.empty());
    parser.clear();
    EXPECT_EQ(parser.readMemory.held(), handed);
    parser.readMemory.give(handed);
}

} // namespace print_file_read_memory_test
