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
    {
        GcodeParser parser;
        ASSERT_EQ(loadPrintFile(parser, loader.path(), stop, split(1, 0)), PrintFileLoadEnd::Read);
        kept = parser.readLayers.keptBytes();
    }
    struct Case
    {
        const char *name;
        std::size_t limit;
        PrintFileLoadEnd end;
    };
    const Case cases[] = {
        {"a tenth", kept / 10, PrintFileLoadEnd::OutOfMemory},
        {"one byte short", kept - 1, PrintFileLoadEnd::OutOfMemory},
        {"exactly enough", kept, PrintFileLoadEnd::Read},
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

// The preview takes the arrays of the layers it draws without a copy: such a
// layer reads as empty afterwards, and what it took stays counted until the
// layers are cleared.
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
    parser.readLayers.handOver(last, paths, points);
    EXPECT_FALSE(paths.empty());
    EXPECT_FALSE(points.empty());
    const ReadLayer taken = parser.readLayers[last];
    EXPECT_TRUE(taken.paths.empty());
    EXPECT_TRUE(taken.points.empty());
    EXPECT_TRUE(parser.readLayers.back().points.empty());
    EXPECT_TRUE(parser.readLayers.draws(last));
    EXPECT_EQ(parser.readLayers.keptBytes(), kept);
    // Handed over twice, it gives nothing more.
    GcodePathArray again;
    NozzleInfoArray againPoints;
    parser.readLayers.handOver(last, again, againPoints);
    EXPECT_TRUE(again.empty());
    parser.clear();
    EXPECT_EQ(parser.readMemory.held(), 0u);
}

} // namespace print_file_read_memory_test
