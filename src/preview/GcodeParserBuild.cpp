// Building the render arrays of every layer after a read (loader thread).
#include "preview/GcodeParser.h"

#include "model/GLVBO.h"
#include "preview/ModelVBOLoadThread.h"
#include "preview/RenderBuffers.h"
#include "preview/RenderMemory.h"
#include "preview/RenderStore.h"
#include "slice/FreedMemory.h"
#include "slice/ParallelLayers.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

namespace {
bool stopRequested(const ModelVBOLoadThread *loader) { return loader && loader->stopRequested(); }
} // namespace

void GcodeParser::setExtruderColors(const std::vector<Vector3D<int>> &colors)
{
    extruderColors.clear();
    for (const Vector3D<int> &c : colors)
        extruderColors.emplace_back(c.x / 255.0f * 0.8f, c.y / 255.0f * 0.8f, c.z / 255.0f * 0.8f);
}

void GcodeParser::reportOutOfMemory(ModelVBOLoadThread *loader)
{
    if (loader)
        loader->callMessageBox(QCoreApplication::translate("GcodeParser", "Quorvel"),
                               QCoreApplication::translate("GcodeParser", "Memory not enough!"), QMessageBox::Ok);
    clear();
}

bool GcodeParser::prepareLayersVBO(float, float nozzle, ModelVBOLoadThread *loader)
{
    if (!takeReadLayers(loader))
        return false;
    // Drop the layers without extrusion; the rest keep their order.
    std::size_t kept = 0;
    std::size_t i = 0;
    for (; i < layers.size() && !stopRequested(loader); ++i) {
        if (layerHasExtrusion(*layers[i]))
            layers[kept++] = layers[i];
        else
            delete layers[i];
    }
    for (; i < layers.size(); ++i)
        layers[kept++] = layers[i];
    layers.resize(kept);

    // Count what the arrays need and compare it with the memory there is:
    // Linux seldom refuses an allocation, it ends the whole program instead.
    // Layers are independent, so they are counted and built in parallel; the
    // result does not depend on the thread count.
    const auto count = static_cast<int64_t>(layers.size());
    // The table of sizes counts too while it lives: a print of a million
    // small layers makes it a few hundred megabytes.
    struct CountedWhileAlive
    {
        ReadMemory &memory;
        std::size_t bytes;
        ~CountedWhileAlive() { memory.give(bytes); }
    };
    const std::size_t sizesBytes = layers.size() * sizeof(RenderArraySizes);
    if (!readMemory.take(sizesBytes)) {
        reportOutOfMemory(loader);
        return false;
    }
    const CountedWhileAlive sizesCounted{readMemory, sizesBytes};
    std::vector<RenderArraySizes> sizes;
    try {
        sizes.resize(layers.size());
    } catch (const std::bad_alloc &) {
        reportOutOfMemory(loader);
        return false;
    }
    std::atomic<bool> keepRunning{true};
    std::atomic<bool> outOfMemory{false};
    auto stopped = [&] {
        if (stopRequested(loader))
            keepRunning = false;
        return !keepRunning.load();
    };
    forEachLayerInParallel(count, keepRunning, [&](int64_t l) {
        if (stopped())
            return;
        try {
            sizes[static_cast<std::size_t>(l)] = renderArraySizes(*layers[static_cast<std::size_t>(l)]);
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
            keepRunning = false;
        }
    });
    if (stopRequested(loader))
        return true;
    RenderArraySizes total;
    for (const RenderArraySizes &s : sizes)
        total += s;
    // The whole load is counted against one limit: the arrays and what
    // drawing them holds come on top of the layers read, whose paths stay
    // until their layer is built. The render memory the read left to be
    // made ready, and what was made before it, is the arrays' own, made
    // ready by now or still free.
    ReadyBlocks ready = loader ? loader->takeReadyMemory() : ReadyBlocks();
    readMemory.raiseLimit(readMemoryReserve + readMemoryAhead);
    const bool intoStore = GLVBO::isPinnedMemorySupported();
    const std::size_t need = total.bytes() + drawingBytes(total, layers.size(), intoStore);
    const std::size_t available = renderMemoryAvailable();
    if (outOfMemory || (available != 0 && total.bytes() > available + ready.bytes()) || !readMemory.take(need)) {
        reportOutOfMemory(loader);
        return false;
    }
    builtBytes += need;

    // Where the buffers will be made over our memory, the arrays are built
    // straight into the store they will be read from.
    renderStore.reset();
    if (intoStore) {
        try {
            renderStore = std::make_shared<RenderStore>(layers.size());
        } catch (const std::bad_alloc &) {
            reportOutOfMemory(loader);
            return false;
        }
        // What was made ready beyond the arrays goes back before the build
        // takes fresh memory of its own. (The total counts the print order
        // too, which is not built into the store: room for the rooms'
        // alignment and the ends of blocks.)
        ready.keepEnoughFor(total.bytes());
        renderStore->useReadyMemory(std::move(ready));
    }
    ready.clear(); // what the build cannot use
    forEachLayerInParallel(count, keepRunning, [&](int64_t l) {
        if (stopped())
            return;
        const auto index = static_cast<std::size_t>(l);
        GcodeLayer *layer = layers[index];
        bool failed = false;
        try {
            resetLayerArrays(layer);
            if (renderStore)
                buildLayerIntoStore(layer, sizes[index], *renderStore, renderStore->layers[index], failed, loader);
            else
                buildLayerWithSizes(layer, sizes[index], failed, loader);
        } catch (const std::bad_alloc &) {
            failed = true;
        }
        if (failed) {
            outOfMemory = true;
            keepRunning = false;
        }
    });
    (void)nozzle;
    if (renderStore)
        renderStore->releaseReadyMemory();
    // The paths went as their layers were built.
    if (!stopRequested(loader) && !outOfMemory) {
        readMemory.give(pathBytes);
        pathBytes = 0;
    }
    // The paths were freed as their layers were built: their pages go back to
    // the system rather than staying in the build threads' heaps. That takes
    // seconds on a busy machine, so a pool thread does it while the arrays
    // are uploaded and the first frame is drawn (neither needs that memory).
    ReturnFreedMemoryInBackground();
    if (stopRequested(loader))
        return true;
    if (outOfMemory) {
        reportOutOfMemory(loader);
        return false;
    }
    return true;
}
