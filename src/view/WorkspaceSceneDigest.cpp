/*
 * Reduces the workspace scene and its camera to one 64-bit number each, so that a change shows as
 * a different number without keeping a copy. Values go into a FrameDigest in a fixed order, and
 * the order counts. Scene and camera are separate, so moving the camera leaves the scene's number
 * alone. Different states can in rare cases share a number. A new property that affects the
 * picture must be added here, or its changes go unnoticed.
 */
#include "view/WorkspaceSceneDigest.h"

#include "model/BuildVolume.h"
#include "model/ModelRender.h"
#include "scene/ModelManager.h"
#include "settings/PrinterChoice.h"
#include "view/WorkspaceCamera.h"
#include "view/WorkspaceFrameRules.h"

namespace {
// Adds the coordinates one by one, so that no padding of the struct can get into the hash.
template <typename T>
void addPoint(FrameDigest &d, const Vector3D<T> &p)
{
    d.add(p.x);
    d.add(p.y);
    d.add(p.z);
}

void addBox(FrameDigest &d, const BoundingBox &b)
{
    for (float v : {b.minX, b.maxX, b.minY, b.maxY, b.minZ, b.maxZ})
        d.add(v);
}

// What a pillar's drawing depends on; its vertices follow from these.
void addPillars(FrameDigest &d, const PillarSupportManager &pillars)
{
    // The count goes first, so that the end of one list and the start of what follows cannot be
    // mistaken for each other.
    d.add(pillars.items.size());
    for (const PillarSupportManager::PillarSupportItem &item : pillars.items) {
        addPoint(d, item.position);
        addPoint(d, item.base);
        addPoint(d, item.contactPoint);
        addPoint(d, item.kneePoint);
        addPoint(d, item.footPoint);
        d.add(item.height);
        d.add(item.radius);
        d.add(item.trunkLength);
        d.add(item.hasTrunk);
        d.add(item.isSled);
        d.add(item.vertices.size());
    }
}

void addModel(FrameDigest &d, const ModelManager &scene, const ModelRender &model)
{
    // Model and mesh go in as pointers, so a replaced object is noticed. A mesh edited in place
    // shows only through the counts, the box and the update flags below.
    d.add(&model);
    d.add(model.getRawMesh());
    d.add(model.getModelFaceCount());
    d.add(model.getModelVertexNum());
    addPoint(d, model.getModelPosition());
    addPoint(d, model.getModelInnerPosition());
    addPoint(d, model.getModelRotation());
    addPoint(d, model.getModelScale());
    d.add(model.getModelMatrix().m);
    addBox(d, *model.getBoundingBox());
    d.add(model.isSelected());
    // The resolved colour rather than the extruder index, so a changed material colour is noticed
    // too.
    addPoint(d, ModelColour(scene.config, model.getExtruder()));
    // Stale buffers are rebuilt by the next frame.
    d.add(model.isMeshUpdate());
    d.add(model.isTransformUpdate());
    d.add(model.isOverhangUpdate());
    for (int axis = 0; axis < 3; ++axis) {
        d.add(model.getClipPlaneEnableState(axis));
        d.add(model.getClipPlaneReverseState(axis));
    }
    addPoint(d, model.getModelClipPlane());
    addPoint(d, model.scissorPos);
    d.add(model.scissorRotation.m);
    addPillars(d, model.getPillarManager());
}
} // namespace

void FrameDigest::add(const void *bytes, std::size_t size)
{
    const unsigned char *p = static_cast<const unsigned char *>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        // The FNV-1a step: first the byte, then the multiplication, which wraps modulo 2^64 as
        // unsigned arithmetic does. Unsigned bytes matter, since a negative char would flip the
        // upper bits too.
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
}

std::uint64_t WorkspaceSceneDigest(const ModelManager &scene)
{
    FrameDigest d;
    const Config &config = scene.config;
    d.add(config.select_item);
    if (const PrinterInfo *printer = currentPrinter(config)) {
        d.add(printer->machine_width);
        d.add(printer->machine_depth);
        d.add(EffectiveBuildHeight(*printer));
    }
    d.add(scene.editMode);
    d.add(scene.supportMode);
    d.add(int(scene.operationState));
    d.add(scene.viewHandleStates);
    d.add(scene.viewDragFlags);
    d.add(scene.dragAngles);
    d.add(scene.models.size());
    for (const ModelRender *model : scene.models)
        addModel(d, scene, *model);
    return d.value();
}

// The blend's ends and quaternions are left out, because AdvanceCameraFrame writes each blended
// pose back into these five values. The settled flag goes in, since the last frame of a blend
// switches to the unblended way of drawing.
std::uint64_t WorkspaceCameraDigest(const WorkspaceCamera &camera)
{
    FrameDigest d;
    for (float v : {camera.distance, camera.pitch, camera.yaw, camera.panX, camera.panY})
        d.add(v);
    d.add(camera.orthographic);
    d.add(camera.presetIndex);
    d.add(camera.settled);
    return d.value();
}
