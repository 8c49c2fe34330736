#pragma once
// Snapshot of one model inside an undo record: its transform, clip planes and,
// for support edits, light copies of the pillars involved (no meshes).
#include "model/PillarSupportManager.h"
#include "standard/Matrix4.h"
#include "standard/Vector3D.h"

#include <QString>

class ModelRender;

class ModelState
{
public:
    ModelState() = default;
    ~ModelState();
    ModelState(const ModelState &other);
    ModelState &operator=(const ModelState &other);

    // Transform and clip fields from the model; pillar fields stay.
    void setData(const ModelRender *model);
    // The same, then the pillar index and copies of the two pillars.
    void setData(const ModelRender *model, int pillar, const PillarSupportManager::PillarSupportItem *oldOne,
                 const PillarSupportManager::PillarSupportItem *newOne);
    void copyToOther(ModelState &target) const;

    Vector3D<float> position;
    Vector3D<float> rotation;
    Vector3D<float> scale;
    double clipPlanePos[3] = {0.0, 0.0, 0.0};
    bool clipEnable = false; // plane 0's flag stands for all three
    bool clipReverse[3] = {false, false, false};
    Matrix4<double> modelMatrix;
    int pillarIndex = -1;
    PillarSupportManager::PillarSupportItem *oldPillar = nullptr;
    PillarSupportManager::PillarSupportItem *newPillar = nullptr;
    PillarSupportManager *oldSupports = nullptr;
    PillarSupportManager *newSupports = nullptr;
};

// Light copy of a pillar or a pillar set into *target: a null source frees the
// target; otherwise the target is created when missing and filled with the
// support-record fields. A non-empty text is written to the debug output when
// an existing target is reused.
void DeepCopyPtr(const PillarSupportManager::PillarSupportItem *source,
                 PillarSupportManager::PillarSupportItem **target, const QString &text);
void DeepCopyPtr(const PillarSupportManager *source, PillarSupportManager **target, const QString &text);
