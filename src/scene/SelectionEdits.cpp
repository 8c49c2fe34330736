/*
 * Carries out whole edits of the selection, from buttons or typed values, as opposed to single
 * drag steps. An edit checks that it may run, changes the models, settles or measures them where
 * their shape on the plate changed, records one undo step and marks the scene modified, in that
 * order. The field functions at the end touch no scene; they only compute the delta, or the change
 * and ratio flag, in the form MoveSelection and ScaleSelection take.
 */
#include "scene/SelectionEdits.h"

#include "model/ModelRender.h"
#include "scene/ModelManager.h"

#include <QMutexLocker>
#include <cmath>
#include <vector>

namespace {

constexpr float kTinyExtent = 1e-6f;

// This trusts the stored counter, while selectedModels reads the models' own flags, which is why
// the edits still test their list for being empty.
bool canEdit(const ModelManager &scene) { return !scene.busy && scene.selectionCount > 0 && !scene.models.empty(); }

std::vector<ModelRender *> selectedModels(const ModelManager &scene)
{
    std::vector<ModelRender *> out;
    for (ModelRender *m : scene.models)
        if (m->isSelected())
            out.push_back(m);
    return out;
}

void dropOrMeasure(ModelManager &scene)
{
    if (scene.config.drop_to_plate)
        scene.ValidateSelectedModel();
    else
        scene.ReCalcBoundingBoxSelectedModel();
}

} // namespace

void RecordSelectionTransform(ModelManager &scene)
{
    // The lock is taken here, and the edits below call this without holding it.
    QMutexLocker locker(&scene.releaseListLock);
    scene.undoRedo.setTransformState(scene.models, scene.releaseList, true);
}

bool MoveSelection(ModelManager &scene, const Vector3D<float> &delta)
{
    if (!canEdit(scene))
        return false;
    const std::vector<ModelRender *> selected = selectedModels(scene);
    if (selected.empty())
        return false;
    for (ModelRender *m : selected)
        m->translationModel(delta.x, delta.y, delta.z);
    RecordSelectionTransform(scene);
    scene.sceneModified = true;
    return true;
}

bool RotateSelection(ModelManager &scene, const Vector3D<float> &delta)
{
    if (!canEdit(scene))
        return false;
    const std::vector<ModelRender *> selected = selectedModels(scene);
    int axis = -1;
    // The search stops at the first usable component, so a delta of (0, 30, 45) turns 30 degrees
    // about Y and ignores the 45. A NaN component is passed over like a zero.
    for (int k = 0; k < 3 && axis < 0; ++k)
        if (std::fabs(delta[k]) > 0.0f)
            axis = k;
    if (selected.empty() || axis < 0)
        return false;
    const float degrees = delta[axis];
    const bool aboutCentre = selected.size() > 1;
    // Fixed before the first turn, so that the models keep their arrangement around one common
    // point.
    const Vector3D<float> centre = scene.GetSelectedModelCenter();
    for (ModelRender *m : selected) {
        if (axis == 0)
            aboutCentre ? m->rotateXModel(degrees, centre) : m->rotateXModel(degrees);
        else if (axis == 1)
            aboutCentre ? m->rotateYModel(degrees, centre) : m->rotateYModel(degrees);
        else
            aboutCentre ? m->rotateZModel(degrees, centre) : m->rotateZModel(degrees);
        m->setMeshUpdate(false);
    }
    dropOrMeasure(scene);
    RecordSelectionTransform(scene);
    scene.sceneModified = true;
    return true;
}

bool ScaleSelection(ModelManager &scene, const Vector3D<float> &change, bool ratio)
{
    if (!canEdit(scene))
        return false;
    const std::vector<ModelRender *> selected = selectedModels(scene);
    if (selected.empty())
        return false;
    const bool aboutCentre = selected.size() > 1;
    const Vector3D<float> centre = scene.GetSelectedModelCenter();
    bool changed = false;
    for (ModelRender *m : selected) {
        const Vector3D<float> before = m->getModelScale();
        if (ratio)
            aboutCentre ? m->scaleModelRatio(change.x, change.y, change.z, centre)
                        : m->scaleModelRatio(change.x, change.y, change.z);
        else
            aboutCentre ? m->scaleModel(change.x, change.y, change.z, centre)
                        : m->scaleModel(change.x, change.y, change.z);
        const Vector3D<float> after = m->getModelScale();
        // A model can refuse its new scale, so the scales before and after are compared to learn
        // whether anything happened. One changed model is enough for a record.
        changed = changed || after.x != before.x || after.y != before.y || after.z != before.z;
    }
    if (!changed)
        return false;
    dropOrMeasure(scene);
    RecordSelectionTransform(scene);
    scene.sceneModified = true;
    return true;
}

bool DeleteSelectedModels(ModelManager &scene)
{
    if (scene.busy)
        return false;
    bool removed = false;
    {
        // Both locks are held from the selection test to the counter reset. Code that needs both
        // must take them in this order, or two threads could block each other.
        QMutexLocker stateLocker(&scene.stateLock);
        QMutexLocker releaseLocker(&scene.releaseListLock);
        if (selectedModels(scene).empty())
            return false;
        // The record is made while the selected models are still in the list, because the loop
        // below takes them out.
        scene.undoRedo.setDeleteState(scene.models, scene.releaseList);
        auto &models = scene.models;
        for (auto it = models.begin(); it != models.end();) {
            if (!(*it)->isSelected()) {
                ++it;
                continue;
            }
            // The buffers are queued before the model's handles are cleared, since clearing first
            // would lose them. The model lives on in the history and must not keep handles that
            // are due for release.
            scene.releaseList.push_back((*it)->getVBOs());
            (*it)->setVBONull();
            it = models.erase(it); // the history keeps the model
            scene.sceneModified = true;
            removed = true;
        }
        // Keeps the counter in step with the list, as canEdit relies on it.
        scene.selectionCount = 0;
    }
    return removed;
}

bool SetSelectedScissorCentre(ModelManager &scene, int axis, double value)
{
    if (!canEdit(scene) || axis < 0 || axis > 2)
        return false;
    for (ModelRender *m : scene.models) {
        if (!m->isSelected())
            continue;
        // Only the value is stored; no undo step is recorded and the modified flag stays as it
        // was.
        m->scissorPos[axis] = value;
        return true;
    }
    return false;
}

double TrimAngle(double angle)
{
    // Infinity cannot be cast to int in the steps below, and NaN would pass both comparisons and
    // be returned.
    if (!std::isfinite(angle))
        return 0.0;
    for (;;) {
        // Whole turns are removed at once: 725 loses 2 * 360 and becomes 5. Below -359 one turn
        // more than the whole ones is added, so -725 becomes 355 and -359.5 becomes 0.5. Exactly
        // 360 stays.
        if (angle > 360.0)
            angle -= 360.0 * static_cast<int>(angle / 360.0);
        else if (angle < -359.0)
            angle += 360.0 * (static_cast<int>(-angle / 360.0) + 1);
        else
            return angle;
    }
}

Vector3D<float> PositionEditDelta(int axis, double value, const Vector3D<float> &mean)
{
    Vector3D<float> delta(0.0f, 0.0f, 0.0f);
    delta[axis] = static_cast<float>(value - static_cast<double>(mean[axis]));
    return delta;
}

ScaleEdit SizeFieldEdit(int axis, double value, const Vector3D<float> &size, bool uniform)
{
    ScaleEdit edit;
    edit.ratio = true;
    // Written as a negated comparison so that a NaN size is refused too.
    if (!(std::fabs(size[axis]) >= kTinyExtent))
        return edit;
    // A value of 30 on a size of 20 gives a factor of 1.5. Zero, negative and overflowing results
    // leave apply false.
    const float f = static_cast<float>(value) / size[axis];
    if (!std::isfinite(f) || f <= 0.0f)
        return edit;
    edit.change = uniform ? Vector3D<float>(f, f, f) : Vector3D<float>(1.0f, 1.0f, 1.0f);
    edit.change[axis] = f;
    edit.apply = true;
    return edit;
}

ScaleEdit PercentFieldEdit(int axis, double value, const Vector3D<float> &size, const Vector3D<float> &extent,
                           bool uniform)
{
    ScaleEdit edit;
    edit.ratio = false;
    const float q = static_cast<float>(value / 100.0);
    for (int k = 0; k < 3; ++k) {
        if (k != axis && !uniform)
            continue;
        // Leaving here can follow axes already filled in, so callers must test apply before they
        // use change.
        if (!(std::fabs(extent[k]) >= kTinyExtent))
            return edit;
        // With size 20 and extent 10 the current scale is 2, so 150 percent gives 1.5 - 2 = -0.5.
        // When uniform, all axes end at the same scale, whatever their proportions were.
        edit.change[k] = q - size[k] / extent[k];
    }
    edit.apply = std::isfinite(edit.change.x) && std::isfinite(edit.change.y) && std::isfinite(edit.change.z);
    return edit;
}
