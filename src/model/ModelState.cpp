/*
 * Fills, copies and frees the per-model records that undo keeps. Plain fields are assigned
 * directly, while the pillar and support pointers are owned by the state and go through
 * DeepCopyPtr, which creates, refills or frees the target to match its source. Copy construction
 * and assignment both end in copyToOther, so a new field has to be added there to survive a copy.
 */
#include "model/ModelState.h"

#include "model/ModelRender.h"
#include "standard/TraceCategory.h"

#include <QDebug>

namespace {
// Returns true when there are fields to copy. An existing object is reused without being reset, so
// the caller's copy step decides which of its fields change.
template <typename T>
bool prepareTarget(const T *source, T **target, const QString &text)
{
    if (!source) {
        delete *target;
        *target = nullptr;
        return false;
    }
    if (!*target)
        *target = new T;
    else if (!text.isEmpty())
        qCDebug(lcTrace).noquote() << text;
    return true;
}
} // namespace

void DeepCopyPtr(const PillarSupportManager::PillarSupportItem *source,
                 PillarSupportManager::PillarSupportItem **target, const QString &text)
{
    if (prepareTarget(source, target, text))
        copyPillarRecordFields(*source, **target);
}

void DeepCopyPtr(const PillarSupportManager *source, PillarSupportManager **target, const QString &text)
{
    if (prepareTarget(source, target, text))
        source->cloneBasic(*target);
}

ModelState::~ModelState()
{
    // The state owns these four objects; deleting a null pointer does nothing.
    delete oldPillar;
    delete newPillar;
    delete oldSupports;
    delete newSupports;
}

// The default member initializers have already set the pointers to null, so copyToOther allocates
// fresh objects here.
ModelState::ModelState(const ModelState &other) { other.copyToOther(*this); }

ModelState &ModelState::operator=(const ModelState &other)
{
    if (this != &other)
        other.copyToOther(*this);
    return *this;
}

void ModelState::setData(const ModelRender *model)
{
    position = model->getModelPosition();
    rotation = model->getModelRotation();
    scale = model->getModelScale();
    modelMatrix = model->getModelMatrix();
    const Vector3D<double> clip = model->getModelClipPlane();
    clipPlanePos[0] = clip.x;
    clipPlanePos[1] = clip.y;
    clipPlanePos[2] = clip.z;
    clipEnable = model->getClipPlaneEnableState(0);
    for (int i = 0; i < 3; ++i)
        clipReverse[i] = model->getClipPlaneReverseState(i);
}

void ModelState::setData(const ModelRender *model, int pillar, const PillarSupportManager::PillarSupportItem *oldOne,
                         const PillarSupportManager::PillarSupportItem *newOne)
{
    setData(model);
    pillarIndex = pillar;
    // A null pillar clears that side of the record; oldSupports and newSupports keep their
    // contents.
    DeepCopyPtr(oldOne, &oldPillar, QStringLiteral("old pillar not null"));
    DeepCopyPtr(newOne, &newPillar, QStringLiteral("new pillar not null"));
}

void ModelState::copyToOther(ModelState &target) const
{
    target.position = position;
    target.rotation = rotation;
    target.scale = scale;
    for (int i = 0; i < 3; ++i) {
        target.clipPlanePos[i] = clipPlanePos[i];
        target.clipReverse[i] = clipReverse[i];
    }
    target.clipEnable = clipEnable;
    target.modelMatrix = modelMatrix;
    target.pillarIndex = pillarIndex;
    DeepCopyPtr(oldPillar, &target.oldPillar, QString());
    DeepCopyPtr(newPillar, &target.newPillar, QString());
    DeepCopyPtr(oldSupports, &target.oldSupports, QString());
    DeepCopyPtr(newSupports, &target.newSupports, QString());
}
