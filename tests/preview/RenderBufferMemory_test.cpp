// The render arrays are sized before they are built: a print that needs more
// memory than the system has is refused with a message instead of having the
// program killed.
#include "MemoryLimitGuard.h"
#include "PreviewLayerBuilders.h"
#include "preview/GcodeParser.h"
#include "preview/ModelVBOLoadThread.h"
#include "preview/RenderBuffers.h"
#include "preview/RenderMemory.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace render_buffer_memory_test {

namespace {
// Layers are generated from their index alone, so these are the same layers that neededBytes()
// measures and its total applies to this parser to the byte.
void fill(GcodeParser &parser, int layers)
{
    for (int i = 0; i < layers; ++i)
        parser.layers.push_back(makeGeneratedLayer(i));
}

// Adds up the sizes of freshly generated layers without building any of them, each layer being
// released again before the next one is made.
std::size_t neededBytes(int layers)
{
    RenderArraySizes total;
    for (int i = 0; i < layers; ++i) {
        std::unique_ptr<GcodeLayer> layer(makeGeneratedLayer(i));
        total += renderArraySizes(*layer);
    }
    return total.bytes();
}
} // namespace

TEST(RenderBufferMemory, OverTheAvailableMemoryTheBuildIsRefusedWithAMessage)
{
    // The cases sit on both sides of the boundary: need - 1 is refused, and need itself is still
    // accepted.
    const std::size_t need = neededBytes(30);
    struct Case
    {
        const char *name;
        std::size_t limit;
        bool built;
    } cases[] = {{"one byte short", need - 1, false}, {"exactly enough", need, true}, {"plenty", need * 10, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryLimitGuard guard(c.limit);
        // A fresh parser per case, because a build uses up its input: a refusal empties the layer
        // list, and a success empties the layers' paths.
        GcodeParser parser;
        fill(parser, 30);
        ModelVBOLoadThread loader;
        // The spy records only what is emitted after it is connected, so it has to exist before
        // the build starts.
        QSignalSpy messages(&loader, &ModelVBOLoadThread::triggerMessageBox);
        EXPECT_EQ(parser.prepareLayersVBO(1.75f, 0.4f, &loader), c.built);
        if (c.built) {
            EXPECT_EQ(parser.layers.size(), 30u);
            EXPECT_EQ(messages.count(), 0);
        } else {
            // A refusal leaves no layers at all, rather than some with arrays and some without.
            EXPECT_TRUE(parser.layers.empty());
            // Fatal on purpose: the lines below index the first message.
            ASSERT_EQ(messages.count(), 1);
            EXPECT_EQ(messages[0][0].toString(), "Quorvel");
            EXPECT_EQ(messages[0][1].toString(), "Memory not enough!");
            EXPECT_EQ(messages[0][2].value<QMessageBox::StandardButtons>(),
                      QMessageBox::StandardButtons(QMessageBox::Ok));
        }
    }
}

TEST(RenderBufferMemory, TheSystemFigureIsReadWhenNoLimitIsSet)
{
    // Zero means that no limit is set and the system's own figure is used; another value is
    // returned as it stands.
    setRenderMemoryLimit(0);
    EXPECT_GT(renderMemoryAvailable(), 0u);
    setRenderMemoryLimit(1234);
    EXPECT_EQ(renderMemoryAvailable(), 1234u);
    // The limit outlasts the test, so it is cleared again; later builds would otherwise be
    // measured against 1234 bytes.
    setRenderMemoryLimit(0);
}

TEST(RenderBufferMemory, AStopRequestLeavesTheBuildWithoutAMessage)
{
    GcodeParser parser;
    fill(parser, 5);
    ModelVBOLoadThread loader;
    QSignalSpy messages(&loader, &ModelVBOLoadThread::triggerMessageBox);
    // The stop is requested before the build begins, so no layer should get built.
    loader.onThreadStop();
    // A stopped build still returns true, because false is kept for the refusal over memory.
    // Callers cannot read true as proof that the arrays exist.
    EXPECT_TRUE(parser.prepareLayersVBO(1.75f, 0.4f, &loader));
    EXPECT_EQ(messages.count(), 0);
    // Building a layer empties its paths, so paths that are still there show that this one was
    // left untouched.
    EXPECT_FALSE(parser.layers.front()->paths.empty());
}

} // namespace render_buffer_memory_test
