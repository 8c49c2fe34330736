// The main window's selection commands and supports (to come).
#include "app/MainWindow.h"

void MainWindow::onModelCenter()
{
}

void MainWindow::onModelPutOnPlatform()
{
}

void MainWindow::onModelPosReset()
{
}

void MainWindow::onModelRotReset()
{
}

void MainWindow::onModelScaleReset()
{
}

void MainWindow::onModelMaxfit()
{
}

void MainWindow::onCreateAutoSupport(double overhangAngle, double pillarSize, bool touchPlateOnly)
{
    Q_UNUSED(overhangAngle);
    Q_UNUSED(pillarSize);
    Q_UNUSED(touchPlateOnly);
}

void MainWindow::onUIModelAutoSupportResult(bool result)
{
    Q_UNUSED(result);
}

void MainWindow::clearSupport()
{
}

void MainWindow::onCreateSled()
{
}

void MainWindow::SetSelectedModelPosDelta(const Vector3D<float> &delta)
{
    Q_UNUSED(delta);
}

void MainWindow::SetSelectedModelRotGlobalDelta(const Vector3D<float> &delta)
{
    Q_UNUSED(delta);
}

void MainWindow::SetSelectedModelScaleDelta(const Vector3D<float> &delta, bool ratio)
{
    Q_UNUSED(delta);
    Q_UNUSED(ratio);
}
