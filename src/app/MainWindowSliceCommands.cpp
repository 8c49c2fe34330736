// The main window's slice, save and preview commands (to come).
#include "app/MainWindow.h"

#include <QEvent>

void MainWindow::onSliceStart()
{
}

void MainWindow::customEvent(QEvent *event)
{
    Q_UNUSED(event);
}

void MainWindow::onUISliceResult(bool result, int64_t printtime, double filamentused)
{
    Q_UNUSED(result);
    Q_UNUSED(printtime);
    Q_UNUSED(filamentused);
}

void MainWindow::onSaveGcode()
{
}

void MainWindow::onUIPrintFileExportResult(QString targetName, bool result)
{
    Q_UNUSED(targetName);
    Q_UNUSED(result);
}

int64_t MainWindow::FileSize(const char *path)
{
    Q_UNUSED(path);
    return -1;
}

void MainWindow::onPrintPreview()
{
}

void MainWindow::onviewFile()
{
}

void MainWindow::drap_onviewFile(QString path)
{
    Q_UNUSED(path);
}
