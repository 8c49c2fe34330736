#pragma once
// The scene and the main window for the window tests: the test scene with its
// slicer, as the program's start-up makes it; each window test starts from an
// empty scene.
#include "TestScene.h"
#include "WaitFor.h"
#include "app/MainWindow.h"
#include "app/Modellistwidget.h"
#include "model/ModelRender.h"
#include "scene/ModelManager.h"
#include "view/GLMainWidget.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <gtest/gtest.h>
#include <memory>

namespace apptest {

// The test scene with its slicer, as the program's start-up makes it.
inline ModelManager *scene()
{
    ModelManager *s = scenetest::scene();
    s->InitializeSlicer();
    return s;
}

// The scene as built, with its slicer; a load asks nothing.
inline ModelManager *emptyScene()
{
    scenetest::emptyScene();
    ModelManager *s = scene();
    s->config.load_mode = false;
    return s;
}

// An ASCII STL box from (x0, y0, z0) to (x1, y1, z1).
inline QString writeBoxStl(const QString &path, float x0, float y0, float z0, float x1, float y1, float z1)
{
    const float p[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    QTextStream out(&file);
    out << "solid box\n";
    for (const auto &f : faces) {
        out << "facet normal 0 0 0\nouter loop\n";
        for (int k : f)
            out << "vertex " << p[k][0] << " " << p[k][1] << " " << p[k][2] << "\n";
        out << "endloop\nendfacet\n";
    }
    out << "endsolid box\n";
    return path;
}

// A binary STL of `count` small separate triangles: slow enough to read that
// a close lands while the load worker still reads it.
inline QString writeLargeStl(const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray header(80, ' ');
    file.write(header);
    const quint32 n = quint32(count);
    file.write(reinterpret_cast<const char *>(&n), 4);
    QByteArray records;
    records.reserve(count * 50);
    for (int i = 0; i < count; ++i) {
        const float x = float(i % 1000) * 0.1f, y = float(i / 1000) * 0.1f;
        const float tri[12] = {0, 0, 1, x, y, 0, x + 0.05f, y, 0, x, y + 0.05f, 0.01f};
        records.append(reinterpret_cast<const char *>(tri), sizeof tri);
        records.append(2, '\0');
    }
    file.write(records);
    return path;
}

inline QAction *action(QWidget *window, const char *name) { return window->findChild<QAction *>(QLatin1String(name)); }

// A shown main window on an empty scene.
inline std::unique_ptr<MainWindow> shownWindow()
{
    emptyScene();
    auto window = std::make_unique<MainWindow>();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(waitFor([&window] { return window->workspace()->isValid(); }));
    return window;
}

} // namespace apptest
