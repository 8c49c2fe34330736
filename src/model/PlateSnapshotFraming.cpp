/*
 * Works out the view that takes in a set of models. A first pass joins their bounding boxes and
 * sums their positions, and a second measures the radius from the centre that the first one found.
 * Null entries are dropped beforehand, so they count in neither the box nor the mean.
 */
#include "model/PlateSnapshotFraming.h"

#include "model/BoundingBox.h"
#include "model/ModelRender.h"

#include <algorithm>

PlateSnapshotFraming framePlateSnapshot(const std::vector<ModelRender *> &models)
{
    PlateSnapshotFraming framing;
    std::vector<const ModelRender *> present;
    for (const ModelRender *model : models)
        if (model)
            present.push_back(model);
    // Also guards the front() call and the division by the count below.
    if (present.empty())
        return framing;

    BoundingBox box = *present.front()->getBoundingBox();
    double sumX = 0.0;
    double sumY = 0.0;
    for (const ModelRender *model : present) {
        const BoundingBox &b = *model->getBoundingBox();
        box.minX = std::min(box.minX, b.minX);
        box.minY = std::min(box.minY, b.minY);
        box.minZ = std::min(box.minZ, b.minZ);
        box.maxX = std::max(box.maxX, b.maxX);
        box.maxY = std::max(box.maxY, b.maxY);
        box.maxZ = std::max(box.maxZ, b.maxZ);
        sumX += model->getModelPosition().x;
        sumY += model->getModelPosition().y;
    }
    framing.centre = Vector3D<float>((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2, (box.minZ + box.maxZ) / 2);
    framing.top = box.maxZ;
    for (const ModelRender *model : present)
        framing.radius = std::max(framing.radius, model->getBoundingSphereRadius(framing.centre));
    // The cap takes over above radius 300: radius 100 gives 300, radius 400 gives 900 instead of
    // 1200.
    framing.distance = std::min(static_cast<float>(3.0 * framing.radius), 900.0f);
    const double count = static_cast<double>(present.size());
    framing.meanPosition = Vector3D<float>(static_cast<float>(sumX / count), static_cast<float>(sumY / count), 0.0f);
    framing.valid = true;
    return framing;
}
