#pragma once
// Models put straight into the scene for the model-list and model-job tests,
// and clicks on the list's rows.
#include "../dialogs/ModalAnswer.h"
#include "AppFixtures.h"

#include <QTreeWidget>
#include <cfloat>

namespace apptest {

// Reads a model file into the scene (set down on the plate, placed beside
// the others) as the load worker would, without a job.
inline ModelRender *addModelFile(const QString &path)
{
    ModelManager *s = scene();
    auto *model = new ModelRender;
    if (!model->loadModel(path, Vector3D<float>(FLT_MAX, FLT_MAX, FLT_MAX), false, nullptr, 0.0f)) {
        delete model;
        return nullptr;
    }
    s->ValidateModel(model);
    ModelManager::PutModelInValidPosition(s->models, model);
    model->resetClipPlane();
    s->models.push_back(model);
    return model;
}

inline ModelRender *addBoxModel(const QTemporaryDir &folder, const char *name, float x, float y, float z)
{
    return addModelFile(writeBoxStl(folder.filePath(name), 0, 0, 0, x, y, z));
}

// A shown main window large enough for the list's rows and panels.
inline std::unique_ptr<MainWindow> roomyWindow()
{
    auto window = shownWindow();
    window->resize(1100, 800);
    EXPECT_TRUE(waitFor([&window] { return window->size() == QSize(1100, 800); }));
    deliverPostedEvents(); // the layouts
    return window;
}

// Clicks a row of the list's tree (with modifiers for extended selection).
inline void clickRow(QTreeWidget *tree, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    tree->scrollToItem(tree->topLevelItem(row));
    const QRect rect = tree->visualItemRect(tree->topLevelItem(row));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, rect.center());
}

inline std::vector<int> selectedRows(QTreeWidget *tree)
{
    std::vector<int> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->isSelected())
            rows.push_back(i);
    return rows;
}

inline std::vector<int> sceneSelection()
{
    std::vector<int> rows;
    for (int i = 0; i < static_cast<int>(scene()->models.size()); ++i)
        if (scene()->isSelected(i))
            rows.push_back(i);
    return rows;
}

// Replaces a spin box's text by typing, as a user would.
inline void typeInto(QAbstractSpinBox *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

} // namespace apptest
