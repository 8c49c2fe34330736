// Selection bookkeeping and the measures of the selected models.
#include "scene/ModelManager.h"

#include "model/ModelRender.h"

#include <cmath>

namespace {
// One inverted axis is enough. A flat box, with minimum equal to maximum, is not empty.
bool isEmptyBox(const BoundingBox &b) { return b.minX > b.maxX || b.minY > b.maxY || b.minZ > b.maxZ; }

Vector3D<float> extent(const BoundingBox &b)
{
    return Vector3D<float>(b.maxX - b.minX, b.maxY - b.minY, b.maxZ - b.minZ);
}

// Multiplies the extents by the scale axis by axis, so an extent of 10 at scale 1.5 gives 15.
Vector3D<float> scaledSize(const ModelRender &m)
{
    const Vector3D<float> e = extent(*m.getOrignBoundingBox());
    const Vector3D<float> s = m.getModelScale();
    return Vector3D<float>(std::fabs(e.x) * s.x, std::fabs(e.y) * s.y, std::fabs(e.z) * s.z);
}

// fmin and fmax return the other operand when one is NaN, so a single NaN bound does not spread
// into the union.
void unite(BoundingBox &into, const BoundingBox &b)
{
    into.minX = std::fmin(into.minX, b.minX);
    into.minY = std::fmin(into.minY, b.minY);
    into.minZ = std::fmin(into.minZ, b.minZ);
    into.maxX = std::fmax(into.maxX, b.maxX);
    into.maxY = std::fmax(into.maxY, b.maxY);
    into.maxZ = std::fmax(into.maxZ, b.maxZ);
}

// Mean of a per-model value over the selected models; zero with none.
template <typename F>
Vector3D<float> selectedMean(const std::vector<ModelRender *> &models, F value)
{
    Vector3D<float> sum;
    int n = 0;
    for (const ModelRender *m : models) {
        if (!m->isSelected())
            continue;
        sum += value(*m);
        ++n;
    }
    // Every selected model weighs the same, whatever its size. The test keeps an empty selection
    // from dividing by zero.
    return n > 0 ? sum / static_cast<float>(n) : Vector3D<float>();
}
} // namespace

// An index outside the list counts as not selected, so the -1 that CalcMaxSelectionOrderValue can
// leave may be passed in directly.
bool ModelManager::isSelected(int index) const
{
    if (index < 0 || index >= static_cast<int>(models.size()))
        return false;
    return models[static_cast<std::size_t>(index)]->isSelected();
}

// Counts the models' own flags on each call; the stored selectionCount is not consulted and can
// differ.
int ModelManager::GetSelectedModelCount() const
{
    int n = 0;
    for (const ModelRender *m : models)
        n += m->isSelected() ? 1 : 0;
    return n;
}

// Selected models with orders 0, 4 and 2 give 4 and index 1; on a tie the first in the list wins.
// Value and index are both -1 when no selected model has an order of 0 or more.
int ModelManager::CalcMaxSelectionOrderValue(int &index) const
{
    int best = -1;
    index = -1;
    for (std::size_t i = 0; i < models.size(); ++i) {
        const ModelRender *m = models[i];
        if (m->isSelected() && m->getSelectionOrder() > best) {
            best = m->getSelectionOrder();
            index = static_cast<int>(i);
        }
    }
    return best;
}

int ModelManager::CalcMaxSelectionOrderValue() const
{
    int index = -1;
    return CalcMaxSelectionOrderValue(index);
}

// Returns false only for an index outside the list. Deselecting leaves maxSelectionOrder as it
// was.
bool ModelManager::setSelected(int index, bool select, int order)
{
    if (index < 0 || index >= static_cast<int>(models.size()))
        return false;
    ModelRender *model = models[static_cast<std::size_t>(index)];
    if (!select) {
        model->setSelected(false, -1);
        return true;
    }
    // The order argument only chooses the base and is not stored. With 3 the highest order among
    // the selected models and maxSelectionOrder at 7, a zero or positive argument gives 8 and a
    // negative one gives 4.
    const int base = order >= 0 ? maxSelectionOrder : CalcMaxSelectionOrderValue();
    model->setSelected(true, base + 1);
    maxSelectionOrder = base + 1;
    return true;
}

// The model at exceptIndex keeps its flag and order; a negative exceptIndex spares none.
void ModelManager::setSelectedAll(bool select, int exceptIndex)
{
    // New orders continue above the highest one in use, in list order: after 3 come 4, 5 and 6.
    // Clearing the whole selection goes back to -1, so counting can start again at 0.
    maxSelectionOrder = (select || exceptIndex >= 0) ? CalcMaxSelectionOrderValue() : -1;
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (static_cast<int>(i) == exceptIndex)
            continue;
        if (select)
            models[i]->setSelected(true, ++maxSelectionOrder);
        else
            models[i]->setSelected(false, -1);
    }
}

BoundingBox ModelManager::GetSelectedModelBoundingBox() const
{
    BoundingBox box;
    int n = 0;
    for (const ModelRender *m : models) {
        if (!m->isSelected())
            continue;
        // The first box is copied whole, so a single selected model keeps its own corners.
        if (n == 0)
            box = *m->getBoundingBox();
        else
            unite(box, *m->getBoundingBox());
        ++n;
    }
    // The union changes only the extents, so the corners copied from the first model must be
    // rebuilt.
    if (n > 1)
        box.buildCornersFromExtents();
    return box;
}

// This is the mean of the box middles, not the middle of the joint box: x ranges 0 to 10 and 0 to
// 30 give 10, while the joint box has its middle at 15.
Vector3D<float> ModelManager::GetSelectedModelCenter() const
{
    return selectedMean(models, [](const ModelRender &m) { return m.getBoundingBox()->middle(); });
}

Vector3D<float> ModelManager::GetSelectedModelPosition() const
{
    return selectedMean(models, [](const ModelRender &m) { return m.getModelPosition(); });
}

Vector3D<float> ModelManager::GetSelectedModelRotation() const
{
    return selectedMean(models, [](const ModelRender &m) { return m.getModelRotation(); });
}

Vector3D<float> ModelManager::GetSelectedModelGlobalRotation() const
{
    return selectedMean(models, [](const ModelRender &m) { return m.getModelGlobalRotation(); });
}

// The first selected model in list order speaks for the selection, not the one selected last.
Vector3D<double> ModelManager::GetSelectedModelScissorPos() const
{
    for (const ModelRender *m : models)
        if (m->isSelected())
            return m->scissorPos;
    return Vector3D<double>();
}

Vector3D<double> ModelManager::GetSelectedModelClipPlane(Vector3D<float> *min, Vector3D<float> *max) const
{
    for (const ModelRender *m : models) {
        if (!m->isSelected())
            continue;
        // The outputs are written only when both pointers are given and a model is selected;
        // otherwise the caller's values stay as they were.
        if (min && max) {
            const BoundingBox &b = *m->getBoundingBox();
            *min = Vector3D<float>(b.minX, b.minY, b.minZ);
            *max = Vector3D<float>(b.maxX, b.maxY, b.maxZ);
        }
        return m->getModelClipPlane();
    }
    return Vector3D<double>();
}

// Returns -1 both for an empty selection and for a mixed one: extruders 1 and 1 give 1, while 1
// and 2 give -1.
int ModelManager::GetSelectedModelExtruder() const
{
    int extruder = -1;
    bool any = false;
    for (const ModelRender *m : models) {
        if (!m->isSelected())
            continue;
        if (!any)
            extruder = m->getExtruder();
        else if (m->getExtruder() != extruder)
            return -1;
        any = true;
    }
    return extruder;
}

// Adds the sizes up axis by axis, so widths of 10 and 20 give 30 wherever the models stand.
Vector3D<float> ModelManager::GetSelectedModelSize() const
{
    Vector3D<float> sum;
    for (const ModelRender *m : models)
        if (m->isSelected())
            sum += scaledSize(*m);
    return sum;
}

Vector3D<float> ModelManager::GetSelectedOrignModelSize() const
{
    // The stored count decides first here: below 1 the size is zero, whatever the models' flags
    // say.
    if (selectionCount < 1)
        return Vector3D<float>();
    BoundingBox box;
    for (const ModelRender *m : models)
        if (m->isSelected())
            unite(box, *m->getOrignBoundingBox());
    // The stored count can run ahead of the flags: nothing selected, no size.
    return isEmptyBox(box) ? Vector3D<float>() : extent(box);
}

const ModelRender *ModelManager::lastSelectedModel() const
{
    int index = -1;
    CalcMaxSelectionOrderValue(index);
    if (index >= 0)
        return models[static_cast<std::size_t>(index)];
    // Reached when no selected model has an order of 0 or more; the last selected one in the list
    // then stands in.
    for (auto it = models.rbegin(); it != models.rend(); ++it)
        if ((*it)->isSelected())
            return *it;
    return nullptr;
}

Vector3D<float> ModelManager::GetLastSelectedModelSize() const
{
    const ModelRender *m = lastSelectedModel();
    return m ? scaledSize(*m) : Vector3D<float>();
}

// Measures the same model as GetLastSelectedModelSize but leaves the scale out.
Vector3D<float> ModelManager::GetLastSelectedOrignModelSize() const
{
    const ModelRender *m = lastSelectedModel();
    return m ? extent(*m->getOrignBoundingBox()) : Vector3D<float>();
}
