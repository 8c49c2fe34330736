// The main window's way into the print preview for a given print file (the
// command line, a drop on the workspace, "Import LCP file").
#include "app/MainWindow.h"

#include "dialogs/PrintPreviewOpener.h"
#include "preview/GcodeModel.h"
#include "standard/Utility.h"

void MainWindow::previewPrintFile(const QString &path)
{
    ModelManager *scene = m_pModelManager;
    if (scene->busy)
        return;
    scene->config.open_dir = Utility::GetFilePath(path);
    scene->config.saveSysfile();
    scene->printFilePath = path;
    scene->gcodeModel->reload = true;
    if (!printFileReadyForPreview(this, path))
        return;
    openPrintPreview({this, glWidget, false});
}
