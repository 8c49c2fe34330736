/*
 * Goes through the parts of one layer, turning sparse areas into lines first and skin areas
 * second, and releases each group of areas once its lines exist. The run flag is read again before
 * each area, so a stopped run returns early with the layer partly filled. Run it once per layer:
 * on a finished layer skinAreas is empty, and the resize to its size would drop the skin lines.
 */
#include "LayerFill.h"

#include "slice/BridgeAngle.h"
#include "slice/InfillPatterns.h"
#include "standard/SliceRunFlag.h"

#include <algorithm>

using ClipperLib::Paths;

namespace {

bool keepRunning() { return SliceRunFlag::sliceFlag.load(); }

} // namespace

void PrepareLayerFills(std::vector<LayerInfo> &layers, int layer, int sparseSpacing, int width, int overlap,
                       int sparsePattern, int skinPattern, int firstLayerWidth)
{
    if (layer < 0 || static_cast<size_t>(layer) >= layers.size())
        return;
    LayerInfo &current = layers[static_cast<size_t>(layer)];
    // Odd layers turn by 90 degrees against even ones, so the lines of neighbouring layers cross.
    const double defaultAngle = layer % 2 == 1 ? 135.0 : 45.0;
    const int w = layer == 0 ? firstLayerWidth : width;
    const LayerInfo *below = layer > 0 ? &layers[static_cast<size_t>(layer - 1)] : nullptr;
    if (current.parts.empty() || !keepRunning())
        return;

    for (PolyPart &part : current.parts) {
        if (!keepRunning())
            return;

        if (sparseSpacing > 0 && !part.infillAreas.empty()) {
            if (!part.infillAreas.front().empty())
                MakeSparseInfill(sparsePattern, part.infillAreas.front(), part.infillLines, w, sparseSpacing, overlap,
                                 defaultAngle);
            const size_t n = part.infillAreas.size();
            if (n > 1) {
                // Sets past the last infill type all go into the last one.
                const size_t sets = std::min<size_t>(n - 1, kMaxMoreInfillSets);
                // With 12 areas, sets is 9: areas 1 to 8 get lists 0 to 7, and areas 9, 10 and 11
                // share list 8. Sharing works because the fill routines append.
                part.moreInfillLines.resize(sets);
                for (size_t k = 1; k < n; ++k) {
                    if (!keepRunning())
                        return;
                    MakeSparseInfill(sparsePattern, part.infillAreas[k],
                                     part.moreInfillLines[std::min(k - 1, sets - 1)], w, sparseSpacing, overlap,
                                     defaultAngle);
                }
            }
            // Swapping with an empty vector gives the memory back at once, which clear would not
            // do.
            std::vector<Paths>().swap(part.infillAreas);
        }
        if (!keepRunning())
            return;

        part.skinLines.resize(part.skinAreas.size());
        for (size_t i = 0; i < part.skinAreas.size(); ++i) {
            if (!keepRunning())
                return;
            double angle = defaultAngle;
            if (layer != 0) {
                // A negative result means no bridge direction, and the layer's default angle
                // stays.
                const int bridge = GetBridgeAngle(part.skinAreas[i], below);
                if (bridge >= 0)
                    angle = bridge;
            }
            MakeSkinInfill(skinPattern, part.skinAreas[i], part.skinLines[i], w, overlap, angle);
        }
        std::vector<Paths>().swap(part.skinAreas);
    }
}
