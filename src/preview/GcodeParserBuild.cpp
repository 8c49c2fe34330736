// Building the render arrays of every layer after a read (loader thread).
#include "preview/GcodeParser.h"

#include "preview/ModelVBOLoadThread.h"
#include "preview/RenderBuffers.h"
#include "preview/RenderMemory.h"

#include <QCoreApplication>

#include <new>

namespace {
bool stopRequested(const ModelVBOLoadThread *loader)
{
    return loader && loader->stopRequested();
}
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
    std::vector<RenderArraySizes> sizes;
    try {
        sizes.reserve(layers.size());
        RenderArraySizes total;
        for (const GcodeLayer *layer : layers) {
            if (stopRequested(loader))
                return true;
            sizes.push_back(renderArraySizes(*layer));
            total += sizes.back();
        }
        const std::size_t available = renderMemoryAvailable();
        if (available != 0 && total.bytes() > available) {
            reportOutOfMemory(loader);
            return false;
        }
    } catch (const std::bad_alloc &) {
        reportOutOfMemory(loader);
        return false;
    }

    for (std::size_t l = 0; l < layers.size(); ++l) {
        if (stopRequested(loader))
            return true;
        GcodeLayer *layer = layers[l];
        bool outOfMemory = false;
        bool built = false;
        try {
            resetLayerArrays(layer);
            built = buildLayerWithSizes(layer, sizes[l], outOfMemory, loader);
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
        }
        (void)nozzle;
        if (stopRequested(loader))
            return true;
        if (outOfMemory) {
            reportOutOfMemory(loader);
            return false;
        }
        if (!built)
            return true;
    }
    return true;
}
