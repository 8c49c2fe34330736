// The main window's selection commands and supports. The rules are the
// scene's (scene/SelectionCommands.h); the window adds the messages, the
// worker and the refresh of its actions.
#include "app/MainWindow.h"

#include "app/ModelSupportWidget.h"
#include "app/Modellistwidget.h"
#include "model/ModelRender.h"
#include "scene/SceneSled.h"
#include "scene/SelectionCommands.h"
#include "standard/Utility.h"
#include "standard/WidgetUtility.h"

using namespace selectioncommands;

namespace {

// The busy guard (silent) and the two refusals; true when the command goes on.
bool passesGuard(QWidget *parent, const ModelManager &scene, bool widgetBox)
{
    const Guard guard = CheckSelection(scene);
    if (guard == Guard::Ok)
        return true;
    // A busy scene is refused without a message, so a command triggered during a job simply does
    // nothing.
    if (guard == Guard::Busy)
        return false;
    // Ok and Busy have returned by now, so every result other than EmptyPlate gets the
    // no-selection text.
    const QString text = guard == Guard::EmptyPlate ? MainWindow::tr("The platform is empty, please add model!")
                                                    : MainWindow::tr("Please select at least one model!");
    // Both branches show the same text; the flag just picks the helper. Centre, platform and the
    // resets pass true, max fit and auto support pass false.
    if (widgetBox)
        WidgetUtility::MessageWarning(parent, text, QString(), QMessageBox::Ok);
    else
        Utility::MessageWarning(parent, text, QString(), QMessageBox::Ok);
    return false;
}

// Stops at the first model that has a pillar. Null entries are skipped, and an empty list gives
// false.
bool anyPillars(const ModelManager &scene)
{
    for (const ModelRender *model : scene.models)
        if (model && !model->getPillarManager().items.empty())
            return true;
    return false;
}

} // namespace

void MainWindow::onModelCenter()
{
    if (!passesGuard(this, *m_pModelManager, true))
        return;
    // The list is refreshed when the command returns true; a false result leaves it alone.
    if (CenterSelection(*m_pModelManager))
        onModelListInfoUpdate(false);
}

void MainWindow::onModelPutOnPlatform()
{
    if (!passesGuard(this, *m_pModelManager, true))
        return;
    if (PutSelectionOnPlatform(*m_pModelManager))
        onModelListInfoUpdate(false);
}

void MainWindow::onModelPosReset()
{
    if (!passesGuard(this, *m_pModelManager, true))
        return;
    // Nothing is asked back from a reset, so the list is refreshed after each one that passes the
    // guard.
    ResetSelection(*m_pModelManager, Reset::Position);
    onModelListInfoUpdate(false);
}

void MainWindow::onModelRotReset()
{
    if (!passesGuard(this, *m_pModelManager, true))
        return;
    ResetSelection(*m_pModelManager, Reset::Rotation);
    onModelListInfoUpdate(false);
}

void MainWindow::onModelScaleReset()
{
    if (!passesGuard(this, *m_pModelManager, true))
        return;
    ResetSelection(*m_pModelManager, Reset::Scale);
    onModelListInfoUpdate(false);
}

void MainWindow::onModelMaxfit()
{
    if (!passesGuard(this, *m_pModelManager, false))
        return;
    if (!MaxFitSelection(*m_pModelManager))
        Utility::MessageWarning(this, tr("The selection cannot be fitted to the printer."), QString(), QMessageBox::Ok);
}

void MainWindow::onCreateAutoSupport(double overhangAngle, double pillarSize, bool touchPlateOnly)
{
    ModelManager *scene = m_pModelManager;
    if (!passesGuard(this, *scene, false))
        return;
    // Releases what an earlier run may have left before the member is overwritten. The new
    // snapshot must be taken before the worker starts, because it is the "before" state that the
    // result is compared with.
    FreePillarSnapshot(pillarSnapshot);
    pillarSnapshot = TakePillarSnapshot(*scene);
    autoSupportTask.overhangAngle = overhangAngle;
    autoSupportTask.pillarSize = static_cast<float>(pillarSize);
    autoSupportTask.touchPlateOnly = touchPlateOnly;
    QString why;
    // The three parameters must be set by now, since the task starts with them. After a failed
    // start the snapshot is freed at once; after a good one it stays until
    // onUIModelAutoSupportResult has used it.
    if (!autoSupportTask.startGeneration(scene, &why)) {
        FreePillarSnapshot(pillarSnapshot);
        Utility::MessageWarning(this, why, QString(), QMessageBox::Ok);
    }
}

void MainWindow::onUIModelAutoSupportResult(bool result)
{
    ModelManager *scene = m_pModelManager;
    // The new pillars arrive here, on the GUI thread, and only here.
    const bool made = autoSupportTask.finishGeneration(scene);
    // The outcome is judged by what finishGeneration returned, not by the value that came with the
    // signal.
    Q_UNUSED(result);
    scene->supportMode = SupportModeNone;
    if (modelsupportWidget)
        modelsupportWidget->uncheckManualTools();
    // Must run before the snapshot is freed, and before onCreateSled, so that sled changes do not
    // count in this comparison.
    const bool changed = RecordAutoSupportResult(*scene, made, pillarSnapshot);
    FreePillarSnapshot(pillarSnapshot);
    onCreateSled();
    onModelSupport();
    if (changed)
        onModelListInfoUpdate(false);
}

void MainWindow::clearSupport()
{
    ModelManager *scene = m_pModelManager;
    if (scene->busy)
        return;
    // When the call returns false the scene is not marked modified and the list is not refreshed.
    if (!ClearSelectedSupports(*scene))
        return;
    scene->sceneModified = true;
    onModelListInfoUpdate(false);
}

void MainWindow::onCreateSled()
{
    ModelManager *scene = m_pModelManager;
    if (scene->busy)
        return;
    // Sampled before the call because the sled step may change the pillars. If there were pillars
    // before and none after, the scene still counts as modified; with none before and none after
    // it does not.
    const bool hadPillars = anyPillars(*scene);
    QString why;
    // The leading :: selects the free function; without it the name would find this member
    // function.
    if (!::onCreateSled(*scene, footCircle, &why))
        return;
    if (hadPillars || anyPillars(*scene)) {
        scene->sceneModified = true;
        onModelListInfoUpdate(false);
    }
}

void MainWindow::SetSelectedModelPosDelta(const Vector3D<float> &delta) { MoveSelectionBy(*m_pModelManager, delta); }

void MainWindow::SetSelectedModelRotGlobalDelta(const Vector3D<float> &delta)
{
    RotateSelectionBy(*m_pModelManager, delta);
}

void MainWindow::SetSelectedModelScaleDelta(const Vector3D<float> &delta, bool ratio)
{
    ScaleSelectionBy(*m_pModelManager, delta, ratio);
}
