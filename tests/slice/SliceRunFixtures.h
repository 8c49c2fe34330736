#pragma once
// What the slicing-run tests share: placed models made from test meshes, a
// printer to slice with, a stand-in for the main window that answers the
// run's messages and questions on the GUI thread, and a reader of the text
// print file.
#include "model/ModelMesh.h"
#include "model/ModelRender.h"
#include "settings/Config.h"
#include "slice/ModelSliceThread.h"
#include "slice/SliceGeneratorNew.h"
#include "slice/SliceProgressEvent.h"

#include "SliceTestMeshes.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTest>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace slicerun {

// A model whose mesh is given in millimetres, centred at position; named
// after file when one is given.
inline std::unique_ptr<ModelRender> placed(const TestMesh &mesh, Vector3D<float> position, const char *file = nullptr)
{
    ModelMesh raw(0.0f);
    raw.Construct(mesh.soup());
    auto model = std::make_unique<ModelRender>();
    model->loadModelFromMesh(nullptr, raw, nullptr);
    model->setModelFromPosRotScale(position, Vector3D<float>(0, 0, 0), Vector3D<float>(1, 1, 1));
    if (file)
        model->setFilename(file);
    return model;
}

// An axis-aligned box of the given size standing on the plate at (x, y).
inline std::unique_ptr<ModelRender> boxOnPlate(float x, float y, float size, float height, const char *file,
                                               float lift = 0.0f)
{
    return placed(box(0, 0, 0, size, height), Vector3D<float>(x, y, height / 2 + lift), file);
}

struct RunSettings
{
    float layerHeight = 0.1f;
    float firstLayerHeight = 0.1f;
    float speedInfill = 50.0f;
    float speedLayer0 = 20.0f;
    float speedWall0 = 40.0f;
    float speedWallX = 45.0f;
    float speedTravel = 150.0f;
    float laserPower = 80.0f;
    float fillPower = 50.0f;
    int walls = 2;
};

inline Config runConfig(const RunSettings &s = RunSettings())
{
    Config config;
    PrinterInfo printer;
    printer.name = "laser";
    printer.machine_width = 120.0f;
    printer.machine_depth = 120.0f;
    printer.layer_height = s.layerHeight;
    printer.layer_height_0 = s.firstLayerHeight;
    printer.speed_infill = s.speedInfill;
    ExtruderInfo extruder;
    extruder.machine_nozzle_size = 0.4f;
    extruder.infill_sparse_density = 20.0f;
    extruder.wall_line_count = s.walls;
    extruder.speed_layer_0 = s.speedLayer0;
    extruder.speed_wall_0 = s.speedWall0;
    extruder.speed_wall_x = s.speedWallX;
    extruder.speed_travel = s.speedTravel;
    extruder.laser_power = s.laserPower;
    extruder.fill_power = s.fillPower;
    printer.extruders = {extruder};
    config.printers = {printer};
    config.select_item = 0;
    return config;
}

// Plays the main window: records messages and answers questions with a
// chosen button (the default one when none is chosen); counts the progress
// events it receives.
class FakeWindow : public QObject
{
public:
    QStringList messages;
    QStringList questions;
    int answer = -1; // -1: the default button
    std::vector<SliceProgressInfo> progress;

    void onUIMessageBox(QString text, QString, QMessageBox::StandardButtons)
    {
        messages << text;
        sender()->setProperty("messageRet", static_cast<int>(QMessageBox::Ok));
    }
    void onUIMessageBoxWithDefaultButton(QString text, QString, QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton defaultButton)
    {
        questions << text;
        sender()->setProperty("messageRet", answer < 0 ? static_cast<int>(defaultButton) : answer);
    }
    void attach(ModelSliceThread &worker)
    {
        QObject::connect(&worker, &ModelSliceThread::triggerMessageBox, this, &FakeWindow::onUIMessageBox,
                         Qt::QueuedConnection);
        QObject::connect(&worker, &ModelSliceThread::triggerMessageBoxBlock, this,
                         &FakeWindow::onUIMessageBoxWithDefaultButton, Qt::BlockingQueuedConnection);
    }

protected:
    void customEvent(QEvent *event) override
    {
        if (event->type() == SliceProgressEvent::EventType)
            progress.push_back(static_cast<SliceProgressEvent *>(event)->info);
    }
};

// Runs RunSlicer on a thread of its own, as the slicing worker does, while
// this (GUI) thread answers; returns the run's result once every message
// and progress event has been delivered.
inline bool runOnWorker(SliceGeneratorNew &generator, std::vector<ModelRender *> models, const QString &path,
                        FakeWindow &window)
{
    ModelSliceThread worker;
    window.attach(worker);
    generator.AttachWnd(&window);
    std::atomic<bool> done{false};
    bool result = false;
    std::thread run([&] {
        result = generator.RunSlicer(models, path.toUtf8().toStdString(), &worker);
        done = true;
    });
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 600000);
    run.join();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return finished && result;
}

inline QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value after a letter in a move line ("G1 F1200 X1.000"), or false.
inline bool word(const QString &line, QChar letter, double &value)
{
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    for (int i = 1; i < words.size(); ++i) {
        if (words[i].startsWith(letter)) {
            bool ok = false;
            value = words[i].mid(1).toDouble(&ok);
            return ok;
        }
    }
    return false;
}

} // namespace slicerun
