#include "preview/GcodeParser.h"

#include "preview/RenderMemory.h"
#include "settings/ExtruderInfo.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace {
[[maybe_unused]] bool holdsGLBuffers(const GcodeLayer *layer)
{
    const auto held = [](const std::vector<GLVBO *> &list) {
        return std::any_of(list.begin(), list.end(), [](const GLVBO *b) { return b != nullptr; });
    };
    return held(layer->blockVBOs) || held(layer->lineVBOs);
}
} // namespace

GcodeParser::GcodeParser() = default;

GcodeParser::~GcodeParser()
{
    for (GcodeLayer *layer : layers) {
        layer->freeAll(true);
        delete layer;
    }
    layers.clear();
    extruderColors.clear();
}

void GcodeParser::clear()
{
    // The render store is unmapped below, and the GL buffers made over its
    // blocks (the layers' buffers are ranges of them) would be left on freed
    // memory: resetVBO() must have released every buffer on the GUI thread.
    assert(storeBuffers.empty() && std::none_of(layers.begin(), layers.end(), holdsGLBuffers) &&
           "resetVBO() must run before clear()");
    for (GcodeLayer *layer : layers)
        delete layer;
    layers.clear();
    readLayers.clear();
    readMemory.give(pathBytes + builtBytes);
    pathBytes = 0;
    builtBytes = 0;
    storeBuffers.clear();
    storeBuffersMade = false;
    uploadedBlocks = 0;
    uploadedLines = 0;
    renderStore.reset();
}

void GcodeParser::resetForLoad()
{
    printTime = 0;
    printTimeCapped = false;
    materialUsed[0] = materialUsed[1] = 0.0;
    materialCost[0] = materialCost[1] = 0.0;
    currency[0] = currency[1] = 0;
    materialVolume = 0.0;
    filamentLength = 0.0f;
    computedTime = 0.0f;
    miracleGrueFile = false;
    clear();
    const std::size_t available = renderMemoryAvailable();
    // No figure: no limit; a figure all reserved: no room at all.
    readMemory.start(available == 0 ? 0 : std::max<std::size_t>(available - std::min(available, readMemoryReserve), 1));
}

PrintFileLoadEnd GcodeParser::readWithinMemory(const std::function<PrintFileLoadEnd()> &read)
{
    try {
        return read();
    } catch (const std::bad_alloc &) {
        clear();
        return PrintFileLoadEnd::OutOfMemory;
    }
}

void GcodeParser::setExtruderOffset(std::vector<ExtruderInfo> *extruders)
{
    if (!extruders)
        return;
    // The table has one entry per tool number the files can address.
    const std::size_t count = std::min<std::size_t>(extruders->size(), kExtruderOffsetCount);
    for (std::size_t i = 0; i < count; ++i) {
        extruderOffsets[i].x = (*extruders)[i].machine_nozzle_offset_x;
        extruderOffsets[i].y = (*extruders)[i].machine_nozzle_offset_y;
    }
}
