#pragma once
// The print preview dialog on a 20 mm cube sliced by the engine at the plate
// centre, once for the test program: the scene as built, and the dialog
// opened on the cube's print file.
#include "dialogs/PrintPreviewForm.h"
#include "preview/GcodeModel.h"
#include "scene/ModelManager.h"
#include "settings/MaterialInfo.h"
#include "view/GLLayerWidget.h"

#include "../slice/SliceRunFixtures.h"
#include "TestScene.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QScrollBar>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace previewtest {
using namespace slicerun;

constexpr float kPlate = 120.0f;

// Closes every modal box that appears while the test waits, remembering
// their texts.
class BoxCloser : public QObject
{
public:
    QStringList texts;
    BoxCloser()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        timer.start(20);
    }

private:
    QTimer timer;
};

class PreviewDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The program's surface format: four samples.
        QSurfaceFormat format;
        format.setDepthBufferSize(24);
        format.setStencilBufferSize(8);
        format.setSamples(4);
        QSurfaceFormat::setDefaultFormat(format);
        dir = new QTemporaryDir;
        cubeFile = dir->filePath("cube.gcode");
        ModelManager *scene = previewScene();
        SliceGeneratorNew generator;
        generator.AttachGeneralConfig(&scene->config);
        auto cube = boxOnPlate(0, 0, 20, 20, "cube.stl");
        FakeWindow window;
        sliced = runOnWorker(generator, {cube.get()}, cubeFile, window);
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    // The scene as built, its printer the one the cube was sliced for; the
    // extruder's material gives the tubes their colour (orange).
    static ModelManager *previewScene()
    {
        ModelManager *s = scenetest::emptyScene();
        s->config = runConfig();
        s->config.materials = {MaterialInfo()};
        s->config.printers[0].extruders[0].material = 0;
        return s;
    }

    void SetUp() override
    {
        ASSERT_TRUE(sliced);
        scene = previewScene();
        scene->printFilePath = cubeFile;
        scene->gcodeModel->reload = true;
    }

    std::unique_ptr<PrintPreviewForm> openDialog()
    {
        auto form = std::make_unique<PrintPreviewForm>(true);
        form->resize(1000, 700);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    template <typename T>
    static T *child(PrintPreviewForm &form, const char *name)
    {
        return form.findChild<T *>(name);
    }

    static bool waitLoaded(PrintPreviewForm &form)
    {
        return QTest::qWaitFor([&] { return child<QScrollBar>(form, "scrollbar_animation")->isEnabled(); }, 60000);
    }

    // Paints until a preset's transition has ended, for tests that need its
    // end rather than its own painting: the view paints a transition only
    // while its window is active, and on the shared X server another test's
    // window may hold the activation (taking it back in a loop would take it
    // from that test in turn).
    static bool transitionEnds(PrintPreviewForm &form)
    {
        return QTest::qWaitFor(
            [&] {
                form.layerView()->update();
                return form.layerView()->presetAnimation().idle();
            },
            60000);
    }

    // A new frame of the view's present state (grabbing paints it).
    static QImage frame(GLLayerWidget *view) { return view->grabFramebuffer(); }

    static inline QTemporaryDir *dir = nullptr;
    static inline QString cubeFile;
    static inline bool sliced = false;
    ModelManager *scene = nullptr;
};

// The gl tests share one X server and run in parallel, so another test's
// window can take the input focus at any moment; make ours the active one.
inline bool makeActive(QWidget *window)
{
    for (int i = 0; i < 100 && !window->isActiveWindow(); ++i) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QTest::qWait(20);
    }
    return window->isActiveWindow();
}

inline bool reddish(const QColor &c) { return c.red() > c.green() + 60 && c.red() > c.blue() + 60; }

} // namespace previewtest
