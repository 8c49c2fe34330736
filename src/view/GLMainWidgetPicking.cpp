// Picking, selection clicks and hand-placed pillars of the workspace. The
// rules are the scene's (scene/ManualPillar.h); this file casts the frame's
// ray and turns the results into signals.
#include "view/GLMainWidget.h"

#include "model/ModelRender.h"
#include "scene/ManualPillar.h"
#include "scene/ModelManager.h"
#include "standard/DisplayScale.h"
#include "standard/TraceCategory.h"
#include "view/WorkspaceFrameRules.h"

#include <GL/glu.h>
#include <QDebug>
#include <QTimer>
#include <cmath>

using namespace manualpillar;

// Sets a flag and does no picking, so that the click is resolved with the matrices of a frame.
// Support modes other than add, remove and select fall through to an ordinary selection.
void GLMainWidget::RaiseClickRequest()
{
    if (scene->editMode == ViewModeSupport) {
        switch (scene->supportMode) {
        case SupportModeAddPillar:
            addPillarRequest = true;
            return;
        case SupportModeRemovePillar:
            removePillarRequest = true;
            return;
        case SupportModeSelectPillar:
            selectPillarRequest = true;
            return;
        default:
            break;
        }
    }
    selectionRequest = true;
}

// Returns false when the pointer is outside, marked by a negative position, or when no ray can be
// built; ray is then not to be used.
bool GLMainWidget::PickRay(manualpillar::Ray &ray) const
{
    if (mouseX < 0 || mouseY < 0)
        return false;
    // The mouse counts y from the top and GL from the bottom: at a viewport height of 600, a mouse
    // y of 20 becomes 580. The depths 0 and 1 below give the points on the near and far planes.
    const double wx = mouseX, wy = viewport[3] - mouseY;
    double nearPoint[3], farPoint[3];
    const bool nearOk = gluUnProject(wx, wy, 0.0, modelviewMatrix, projectionMatrix, viewport, &nearPoint[0],
                                     &nearPoint[1], &nearPoint[2]) == GL_TRUE;
    const bool farOk = gluUnProject(wx, wy, 1.0, modelviewMatrix, projectionMatrix, viewport, &farPoint[0],
                                    &farPoint[1], &farPoint[2]) == GL_TRUE;
    return RayFromUnprojection(nearOk, nearPoint, farOk, farPoint, ray);
}

// The way back from world to widget: y is flipped to count from the top and device pixels are
// divided down. With height_ 600, a projected y of 500 and a factor of 2, the widget y is 50.
QPoint GLMainWidget::widgetPointOf(const Vector3D<float> &world) const
{
    double x = 0.0, y = 0.0, z = 0.0;
    gluProject(world.x, world.y, world.z, modelviewMatrix, projectionMatrix, viewport, &x, &y, &z);
    return QPoint(int(std::lround(x / MacDPIX)), int(std::lround((height_ - y) / MacDPIY)));
}

// Handles at most one click per call, and in the pillar modes also refreshes what the pointer
// hovers over when there was no click.
void GLMainWidget::ResolveClickRequests()
{
    const int mode = scene->editMode;
    const int sub = scene->supportMode;
    pillarAddedThisFrame = false;
    // Hover results hold only in the modes that renew them. Cleared here, they cannot point at an
    // old pillar after a mode change; pickHit below is cleared for the same reason.
    if (!(mode == ViewModeSupport && (sub == SupportModeRemovePillar || sub == SupportModeSelectPillar)))
        hoverPillarModel = hoverPillar = -1;
    if (!(mode == ViewModeSupport && sub == SupportModeAddPillar))
        pickHit = false;

    if (selectionRequest) {
        selectionRequest = false;
        if (!scene->models.empty() && !scene->busy) {
            bool hit = false;
            Vector3D<float> contact, knee;
            float trunk = 0.0f, distance = 0.0f;
            int model = -1, pillarModel = -1, pillar = -1;
            const int result = Selection(hit, contact, knee, trunk, model, distance, pillarModel, pillar, mode, sub);
            if (!(mode == ViewModeSupport && sub != SupportModeNone))
                emit signalSelection(result);
        }
    } else if (!scene->busy && !IsSlicingState(scene->operationState) && mode == ViewModeSupport) {
        if (sub == SupportModeAddPillar)
            AddPillarStep();
        else if (sub == SupportModeRemovePillar || sub == SupportModeSelectPillar)
            PillarPickStep(sub);
    }
    // Dropped even if nothing acted on them, so a click made while the scene was busy does not
    // take effect later.
    addPillarRequest = removePillarRequest = selectPillarRequest = false;
}

// The pick runs without a click too, because RenderPillarPreview draws from the members filled
// here. Only a click goes on to add a pillar.
void GLMainWidget::AddPillarStep()
{
    float distance = 0.0f;
    int pillarModel = -1, pillar = -1;
    Selection(pickHit, pickContact, pickKnee, pickTrunk, pickModel, distance, pillarModel, pillar, ViewModeSupport,
              SupportModeAddPillar);
    if (!addPillarRequest)
        return;
    selectedPillarModel = selectedPillar = -1;
    qCDebug(lcTrace) << (pickHit ? "true" : "false") << pickModel << pickModel;
    if (!pickHit || pickModel < 0 || pickModel >= int(scene->models.size()))
        return;
    PillarPick pick;
    pick.hit = pickHit;
    pick.contact = pickContact;
    pick.knee = pickKnee;
    pick.trunk = pickTrunk;
    pick.model = pickModel;
    int index = -1;
    const AddResult result = AddHandPillar(*scene, pick, scene->config.pillar_diameter, &index);
    if (result == AddResult::Added) {
        // Keeps the preview from being drawn over the new pillar in the same frame.
        pillarAddedThisFrame = true;
        emit signalSupportPillarAdd(pickModel, index);
        return;
    }
    // Told after the frame: a message box must not open inside paintGL.
    const QString why = AddRefusalText(result);
    // An empty text means the refusal is not reported. The text is captured by value since this
    // call has returned by then, and passing this as context cancels the timer if the widget is
    // destroyed first.
    if (!why.isEmpty())
        QTimer::singleShot(0, this, [this, why] { emit signalSupportPillarRefused(why); });
}

void GLMainWidget::PillarPickStep(int sub)
{
    bool hit = false;
    Vector3D<float> contact, knee;
    float trunk = 0.0f, distance = 0.0f;
    int model = -1;
    Selection(hit, contact, knee, trunk, model, distance, hoverPillarModel, hoverPillar, ViewModeSupport, sub);
    // With no pillar under the pointer the method ends here, so a click on empty space keeps the
    // current pillar selection.
    if (hoverPillarModel < 0 || hoverPillar < 0)
        return;
    if (sub == SupportModeRemovePillar) {
        selectedPillarModel = selectedPillar = -1;
        if (!removePillarRequest)
            return;
        // The indices are copied because the hover members are reset before the signal that
        // reports them.
        const int pillarModel = hoverPillarModel, pillar = hoverPillar;
        PillarSupportManager::PillarSupportItem removed;
        if (RemoveHandPillar(*scene, pillarModel, pillar, &removed)) {
            hoverPillarModel = hoverPillar = -1;
            emit signalSupportPillarRemove(removed, pillarModel, pillar);
        }
        return;
    }
    if (!selectPillarRequest)
        return;
    const auto &items = scene->models[hoverPillarModel]->getPillarManager().items;
    // The index is checked against the current list; if it does not fit, the selection is cleared
    // and listeners get -1 for both indices.
    if (hoverPillar < int(items.size())) {
        const auto &item = items[hoverPillar];
        selectedPillarModel = hoverPillarModel;
        selectedPillar = hoverPillar;
        emit signalSupportPillarSelection(hoverPillarModel, hoverPillar, item.base.z, item.height);
    } else {
        selectedPillarModel = selectedPillar = -1;
        emit signalSupportPillarSelection(-1, -1, 0.0f, 0.0f);
    }
}

// Builds the pillar a click would add in a temporary manager that never enters the scene. Two
// templates are required because both entry 0 and entry 1 are used, and a trunk of 0 means there
// is nothing to draw.
void GLMainWidget::RenderPillarPreview()
{
    if (pillarAddedThisFrame || !pickHit || pickTrunk == 0.0f || scene->supportTemplates.size() < 2)
        return;
    PillarPick pick;
    pick.hit = pickHit;
    pick.contact = pickContact;
    pick.knee = pickKnee;
    pick.trunk = pickTrunk;
    pick.model = pickModel;
    PillarSupportManager preview;
    preview.spacing = scene->config.pillar_diameter;
    preview.items.emplace_back();
    if (!BuildPreviewPillar(pick, scene->config.pillar_diameter, scene->models, scene->supportTemplates[1],
                            scene->supportTemplates[0], preview.items.back()))
        return;
    ModelRender::renderSupport(preview, Vector3D<int>(0, 255, 0), false, -1, -1);
}

// The mode decides which outputs are filled. All but distance are reset first, while contact and
// knee are written only when adding, and distance only for the remove and select modes. The return
// value is the model index, or -1.
int GLMainWidget::Selection(bool &hit, Vector3D<float> &contact, Vector3D<float> &knee, float &trunk, int &model,
                            float &distance, int &pillarModel, int &pillar, int mode, int sub)
{
    hit = false;
    trunk = 0.0f;
    model = -1;
    pillarModel = -1;
    pillar = -1;
    Ray ray;
    // A failed unprojection picks nothing and changes nothing.
    if (!PickRay(ray))
        return -1;

    if (mode == ViewModeSupport && sub == SupportModeAddPillar) {
        const Config &c = scene->config;
        const PillarPick pick = hoverCaster.pillarPick(scene->models, ray, c.overhang_angle, c.pillar_contact_depth,
                                                       c.pillar_branch_length);
        hit = pick.hit;
        contact = pick.contact;
        knee = pick.knee;
        trunk = pick.trunk;
        model = pick.model;
        return model;
    }
    // The result is carried by pillarModel and pillar; the return value stays -1 even when a
    // pillar is found.
    if (mode == ViewModeSupport && (sub == SupportModeRemovePillar || sub == SupportModeSelectPillar)) {
        const PillarHit found = hoverCaster.pillarHit(scene->models, ray);
        pillarModel = found.model;
        pillar = found.pillar;
        distance = float(found.distance2);
        return -1;
    }
    // Unlike the pillar branches, this one can change the selection in the scene, so it belongs to
    // a click and must not run on each frame for hovering. A held shift key is passed on to the
    // selection rule.
    const ModelHit found = PickNearestModel(scene->models, ray, false);
    if (ApplySelectionClick(*scene, found.model, heldKeys.shift))
        emit signalSetModelListInfo(true);
    return found.model;
}
