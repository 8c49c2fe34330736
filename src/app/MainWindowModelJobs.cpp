// The main window's model jobs: opening models, the load result, the message
// exchange with the workers, and (to come) export, duplication and deletion.
#include "app/MainWindow.h"

#include "app/Modellistwidget.h"
#include "app/StartUp.h"
#include "model/ModelRender.h"
#include "standard/Utility.h"
#include "view/GLMainWidget.h"

#include <QAction>
#include <QDebug>
#include <QDropEvent>
#include <QMimeData>
#include <QMutexLocker>
#include <QTabWidget>

void MainWindow::OpenFile(QString path)
{
    switch (ClassifyCommandLineFile(path)) {
    case CommandLineFileKind::Model:
        onLoadModel(path, Vector3D<float>(300.0f, 200.0f, 0.0f));
        break;
    case CommandLineFileKind::PrintFile:
        drap_onviewFile(path);
        break;
    case CommandLineFileKind::Ignored:
        break;
    }
}

void MainWindow::onLoadModel(QString path, Vector3D<float> pos)
{
    if (m_pModelManager->busy)
        return;
    loadPos = pos;
    startLoad({path});
}

void MainWindow::startLoad(const std::vector<QString> &files)
{
    ModelManager *scene = m_pModelManager;
    scene->currentFile = files.front();
    scene->loadList = files;
    {
        QMutexLocker locker(&scene->stateLock);
        scene->setSelectedAll(false, -1);
        scene->selectionCount = 0;
        scene->operationState = 6;
        scene->sliceProgress = 0.0f;
        scene->busy = true;
    }
    loadThread.wait();
    loadThread.start();
}

void MainWindow::onUIModelLoadResult(int count, int firstIndex)
{
    ModelManager *scene = m_pModelManager;
    qDebug() << "load result" << count;
    if (count < 1) {
        if (!scene->sceneModified && scene->models.empty()) {
            scene->currentFile.clear();
            scene->loadList.clear();
        }
        scene->operationState = 7;
        return;
    }
    if (count == 1 && firstIndex >= 0 && firstIndex < static_cast<int>(scene->models.size())) {
        QMutexLocker locker(&scene->stateLock);
        scene->setSelected(firstIndex, true, -1);
        scene->selectionCount = 1;
        loadPos = Vector3D<float>(0.0f, 0.0f, 0.0f);
    }
    actionScissor->setEnabled(true);
    actionMaxfit->setEnabled(true);
    actionSlice->setEnabled(true);
    actionSave->setEnabled(false);
    actionPreview->setEnabled(false);
    onModelListInfoUpdate(true);
    scene->operationState = 7;
}

void MainWindow::onModelListInfoUpdate(bool list_flag)
{
    ModelManager *scene = m_pModelManager;
    if (list_flag) {
        std::vector<int> selected;
        for (int i = 0; i < static_cast<int>(scene->models.size()); ++i) {
            if (scene->models[static_cast<std::size_t>(i)]->isSelected())
                selected.push_back(i);
        }
        modelListWidget->ReloadUI();
        modelListWidget->SelectItem(selected);
        tabWidget->setCurrentIndex(0);
    } else {
        actionMaxfit->setEnabled(true);
        actionScissor->setEnabled(true);
        actionSlice->setEnabled(true);
        actionSave->setEnabled(false);
        actionPreview->setEnabled(false);
    }
    modelListWidget->ModelInfoUpdate(scene->editMode);
    glWidget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::answerQuestion(QMessageBox::StandardButton answer)
{
    QObject *worker = sender();
    if (worker)
        worker->setProperty("messageRet", static_cast<unsigned int>(answer));
}

void MainWindow::onUIMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons)
{
    onUIMessageBoxWithDefaultButton(msg, info, buttons, QMessageBox::NoButton);
}

void MainWindow::onUIMessageBoxWithDefaultButton(QString msg, QString info, QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    if (!sender())
        return;
    // While the window shuts down nobody is there to answer: the default
    // answer is given at once so the worker can end.
    if (closing()) {
        answerQuestion(defaultButton);
        return;
    }
    const int pressed = Utility::MessageWarning(this, msg, info, buttons, defaultButton);
    answerQuestion(static_cast<QMessageBox::StandardButton>(pressed));
}

// ---- built with the rest of the model jobs ----

void MainWindow::file_onCommandLineFileOpen(QString path)
{
    Q_UNUSED(path);
}

void MainWindow::onFileAddModel()
{
}

void MainWindow::dropEvent(QDropEvent *event)
{
    Q_UNUSED(event);
}

void MainWindow::onUIDropFiles(const QMimeData *mimeData)
{
    Q_UNUSED(mimeData);
}

void MainWindow::onCommandLineFileOpen()
{
}

void MainWindow::onFileExportModel()
{
}

void MainWindow::onEditClone()
{
}

void MainWindow::onUIModelCloneResult(bool result)
{
    Q_UNUSED(result);
}

void MainWindow::onEditDelete()
{
}

void MainWindow::onUIModelCutResult(bool result)
{
    Q_UNUSED(result);
}

void MainWindow::onUIModelSplitResult(bool result)
{
    Q_UNUSED(result);
}
