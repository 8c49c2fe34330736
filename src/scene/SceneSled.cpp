// The sled command over the whole scene.
#include "scene/SceneSled.h"

#include "model/ModelRender.h"
#include "model/SledBuilder.h"
#include "scene/ModelManager.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>

bool onCreateSled(ModelManager &scene, const QVector<QPointF> &footCircle, QString *refusal)
{
    if (scene.busy) {
        if (refusal)
            *refusal = QCoreApplication::translate("SledBuilder",
                                                   "Another job is running. Please wait until it has finished.");
        return false;
    }
    bool anyBottom = false;
    for (ModelRender *model : scene.models) {
        // Starts at false for each model and counts only when buildSled succeeds, so one model's
        // result cannot carry over to the next.
        bool bottom = false;
        if (model && SledBuilder::buildSled(*model, footCircle, &bottom))
            anyBottom = anyBottom || bottom;
    }
    if (anyBottom)
        std::fill(std::begin(scene.dragAngles), std::end(scene.dragAngles), 0.0f);
    // Also true when no model received a sled; false is kept for the busy refusal, so callers can
    // tell the two apart.
    return true;
}
