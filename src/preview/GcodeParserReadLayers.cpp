// The layers a reader left that draw something, turned into the layers the
// preview builds and draws (loader thread, before their render arrays are
// built); the others are dropped.
#include "preview/GcodeParser.h"

#include "preview/ModelVBOLoadThread.h"
#include "preview/RenderMemory.h"
#include "slice/ParallelLayers.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

bool GcodeParser::takeReadLayers(ModelVBOLoadThread *loader)
{
    if (readLayers.empty())
        return true;
    std::atomic<bool> keepRunning{true};
    auto stopped = [&] {
        if (loader && loader->stopRequested())
            keepRunning = false;
        return !keepRunning.load();
    };
    std::vector<GcodeLayer *> made;
    std::atomic<std::size_t> handed{0};
    try {
        std::vector<std::size_t> drawn;
        for (std::size_t l = 0; l < readLayers.size(); ++l)
            if (readLayers.draws(l))
                drawn.push_back(l);
        // Their paths come over as they are, still counted; their records
        // are new.
        const std::size_t records = drawn.size() * GcodeLayer::emptyBytes();
        if (!readMemory.take(records))
            throw std::bad_alloc();
        builtBytes += records;
        made.resize(drawn.size(), nullptr);
        layers.reserve(layers.size() + drawn.size());
        forEachLayerInParallel(static_cast<int64_t>(drawn.size()), keepRunning, [&](int64_t k) {
            if (stopped())
                return;
            auto layer = std::make_unique<GcodeLayer>();
            handed += readLayers.handOver(drawn[static_cast<std::size_t>(k)], layer->paths, layer->points);
            made[static_cast<std::size_t>(k)] = layer.release();
        });
    } catch (const std::bad_alloc &) {
        for (GcodeLayer *layer : made)
            delete layer;
        readMemory.give(handed.load()); // their paths went with them
        reportOutOfMemory(loader);
        return false;
    }
    pathBytes += handed.load();
    for (GcodeLayer *layer : made)
        if (layer)
            layers.push_back(layer);
    readLayers.clear();
    return true;
}
