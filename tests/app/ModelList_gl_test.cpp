// The model list: rows from the scene with defect marks, the selection both
// ways, the panel of each edit mode, the cut panel's plane centre and "Start
// Cut", and what a running job refuses.
#include "ModelJobFixtures.h"

#include "app/ModelInfoWidget.h"
#include "app/ModelPositionWidget.h"
#include "app/ModelRotateWidget.h"
#include "app/ModelSizeWidget.h"
#include "app/ModelSupportWidget.h"

#include <QDoubleSpinBox>
#include <QPushButton>

namespace model_list_gl_test {

using namespace apptest;

namespace {

// The name must be that of an existing push button: findChild gives null for an unknown one, and
// the callers here use the result without a check.
QPushButton *button(Modellistwidget *list, const char *name) { return list->findChild<QPushButton *>(name); }

// Three models, the middle one read from an OBJ file with an edge shared by
// three faces (the OBJ reader counts such edges).
void threeModelsMiddleDefective(const QTemporaryDir &folder)
{
    addBoxModel(folder, "first.stl", 10, 10, 10);
    QFile obj(folder.filePath("fin.obj"));
    ASSERT_TRUE(obj.open(QIODevice::WriteOnly));
    // OBJ face lines count vertices from 1. The edge from vertex 1 (0,0,0) to vertex 2 (10,0,0)
    // lies in 1 2 3, in 2 1 4 and in 1 2 5, so it is the one with three faces.
    obj.write("v 0 0 0\nv 10 0 0\nv 5 8 0\nv 5 -8 0\nv 5 0 8\nf 1 2 3\nf 2 1 4\nf 1 2 5\n");
    // Closed before it is read, since QFile may still hold written data in its buffer.
    obj.close();
    ModelRender *fin = addModelFile(folder.filePath("fin.obj"));
    ASSERT_NE(fin, nullptr);
    // A failed ASSERT leaves only this helper and the calling test runs on. The third box is then
    // missing, so the caller's check for three rows stops it.
    ASSERT_GT(fin->getRawMesh()->GetNonManifoldEdgeNum(), 0);
    addBoxModel(folder, "third.stl", 10, 10, 10);
}

} // namespace

TEST(ModelList, RowsMarkDefectiveMeshesAndTheSelectedRowIsBlue)
{
    QTemporaryDir folder;
    auto window = roomyWindow();
    threeModelsMiddleDefective(folder);
    Modellistwidget *list = window->modelList();
    window->onModelListInfoUpdate(true);
    QTreeWidget *tree = list->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    const char *texts[] = {"first.stl", "fin.obj", "third.stl"};
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem *row = tree->topLevelItem(i);
        EXPECT_EQ(row->text(0), texts[i]);
        EXPECT_FALSE(row->icon(0).isNull());
        // Comparing two bools tests both directions at once: row 1 must have the red text, and
        // rows 0 and 2 must not.
        EXPECT_EQ(row->foreground(0).color() == QColor("#DF403F"), i == 1) << i;
    }
    // Row icons differ: the warning icon marks the defective mesh.
    EXPECT_NE(tree->topLevelItem(1)->icon(0).pixmap(16).toImage(), tree->topLevelItem(0)->icon(0).pixmap(16).toImage());

    clickRow(tree, 2);
    QCoreApplication::processEvents();
    // visualItemRect answers in viewport coordinates, so the picture is taken of the viewport and
    // not of the tree, whose frame and header would shift the pixels. Using the same numbers as
    // pixel positions holds for a device pixel ratio of 1.
    const QRect rect = tree->visualItemRect(tree->topLevelItem(2));
    const QImage shot = tree->viewport()->grab().toImage();
    // Pictures are written only when the variable names a folder. The comma joins both saves into
    // one statement, so both depend on the condition.
    if (qEnvironmentVariableIsSet("LUMACAST_TEST_SHOTS"))
        shot.save(qEnvironmentVariable("LUMACAST_TEST_SHOTS") + "/model-list-rows.png"),
            window->grab().save(qEnvironmentVariable("LUMACAST_TEST_SHOTS") + "/model-list-window.png");
    // The row's background behind the end of its text is the selection blue;
    // the first row's is not.
    const int y0 = tree->visualItemRect(tree->topLevelItem(0)).center().y();
    EXPECT_EQ(QColor(shot.pixel(rect.width() - 20, rect.center().y())), QColor("#3d8ec9"));
    EXPECT_NE(QColor(shot.pixel(rect.width() - 20, y0)), QColor("#3d8ec9"));
}

TEST(ModelList, SelectionBothWays)
{
    QTemporaryDir folder;
    auto window = roomyWindow();
    Modellistwidget *list = window->modelList();
    // Before any model: nothing to select, the buttons stay off.
    list->SelectItem({0});
    EXPECT_FALSE(button(list, "tool_delete")->isEnabled());
    for (const char *name : {"a.stl", "b.stl", "c.stl"})
        addBoxModel(folder, name, 10, 10, 10);
    window->onModelListInfoUpdate(true);
    QTreeWidget *tree = list->tree();
    // Keeps each report in order. The checks look at the last one, so they don't fix how many
    // signals a click may cause.
    std::vector<std::vector<int>> reported;
    QObject::connect(list, &Modellistwidget::signalSelectionChanged, list,
                     [&](std::vector<int> rows) { reported.push_back(rows); });

    clickRow(tree, 2);
    // Control adds row 0 to row 2. The rows are clicked as 2, 0 but expected as 0, 2: the report
    // is in row order, not in click order.
    clickRow(tree, 0, Qt::ControlModifier);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), (std::vector<int>{0, 2}));
    EXPECT_EQ(sceneSelection(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(button(list, "tool_delete")->isEnabled());
    EXPECT_TRUE(button(list, "tool_clone")->isEnabled());

    // With three rows, 7 is out of range and is dropped while 1 still counts. The call replaces
    // the earlier selection of 0 and 2 and must reach the scene as well as the tree.
    list->SelectItem({1, 7});
    EXPECT_EQ(selectedRows(tree), (std::vector<int>{1}));
    EXPECT_EQ(sceneSelection(), (std::vector<int>{1}));
    EXPECT_TRUE(button(list, "tool_clone")->isEnabled());

    // Cleared on the tree itself, not through SelectItem: this too must report an empty selection
    // and turn the buttons off.
    tree->clearSelection();
    EXPECT_TRUE(reported.back().empty());
    EXPECT_FALSE(button(list, "tool_delete")->isEnabled());
    EXPECT_FALSE(button(list, "tool_clone")->isEnabled());
}

TEST(ModelList, OnePanelPerEditMode)
{
    auto window = roomyWindow();
    Modellistwidget *list = window->modelList();
    // The order matters: the numbers in the table below are positions in this array.
    QWidget *panels[] = {list->cutPanel(), list->positionPanel(), list->rotationPanel(), list->sizePanel(),
                         modelsupportWidget};
    // Which panel each mode from none to support shows, in the modes' order:
    // index into panels, -1 none.
    const int shown[] = {-1, -1, 1, 2, -1, -1, -1, 3, -1, 0, 4};
    // The mode is the index into the table, so the table needs one entry for each value up to
    // ViewModeSupport. Mode 9, for example, holds 0 and shows the cut panel. The window is kept
    // between modes, so each call must also hide the panel of the mode before; an entry of -1
    // equals no p and demands that all five are hidden.
    for (int mode = ViewModeNone; mode <= ViewModeSupport; ++mode) {
        list->DisplayModelEditParameter(mode);
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(panels[p]->isVisible(), shown[mode] == p) << "mode " << mode << " panel " << p;
    }
}

TEST(ModelList, CutPanelShowsAndMovesThePlaneCentreOfTheSelectedModelOnly)
{
    QTemporaryDir folder;
    auto window = roomyWindow();
    ModelRender *a = addBoxModel(folder, "a.stl", 10, 10, 10);
    ModelRender *b = addBoxModel(folder, "b.stl", 10, 10, 10);
    window->onModelListInfoUpdate(true);
    Modellistwidget *list = window->modelList();
    clickRow(list->tree(), 1);
    // The centres are set after the row was clicked, so the fields can only be right if they are
    // read when the cut panel is shown or later. Different numbers for the two models tell which
    // one was read.
    a->scissorPos = Vector3D<double>(1, 2, 3);
    b->scissorPos = Vector3D<double>(4, 5, 6);
    list->DisplayModelEditParameter(ViewModeScissor);
    auto *x = list->cutPanel()->findChild<QDoubleSpinBox *>("spin_x");
    auto *z = list->cutPanel()->findChild<QDoubleSpinBox *>("spin_z");
    EXPECT_DOUBLE_EQ(x->value(), 4.0);
    EXPECT_DOUBLE_EQ(z->value(), 6.0);

    // Typing in x may change only x of the selected model b: its y stays 5 and model a keeps its
    // 1.
    typeInto(x, "12.5");
    EXPECT_DOUBLE_EQ(b->scissorPos.x, 12.5);
    EXPECT_DOUBLE_EQ(b->scissorPos.y, 5.0);
    EXPECT_DOUBLE_EQ(a->scissorPos.x, 1.0);
    // A step moves the plane by the step from where it is.
    z->setFocus();
    // One step of the field is 1, so the plane goes from 6 to 7.
    QTest::keyClick(z, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(b->scissorPos.z, 7.0);
}

TEST(ModelList, ARunningJobRefusesTreePlaneFieldsEditsAndButtons)
{
    QTemporaryDir folder;
    auto window = roomyWindow();
    ModelRender *a = addBoxModel(folder, "a.stl", 10, 10, 10);
    addBoxModel(folder, "b.stl", 10, 10, 10);
    window->onModelListInfoUpdate(true);
    Modellistwidget *list = window->modelList();
    clickRow(list->tree(), 0);
    ModelManager *s = scene();
    a->scissorPos = Vector3D<double>(1, 2, 3);
    list->DisplayModelEditParameter(ViewModeScissor);
    // Undo steps and position are noted before the job, to compare with after the refused edit.
    const std::size_t steps = s->undoRedo.records().size();
    const Vector3D<float> position = a->getModelPosition();

    // The flag alone stands for the job; no worker runs. It is set after the selection and the
    // panel are ready, because a busy scene would refuse those clicks.
    s->busy = true;
    clickRow(list->tree(), 1);
    EXPECT_EQ(sceneSelection(), (std::vector<int>{0}));
    // The tree must take back its own highlight too, or it would show another row than the scene
    // has selected.
    EXPECT_EQ(selectedRows(list->tree()), (std::vector<int>{0}));

    auto *x = list->cutPanel()->findChild<QDoubleSpinBox *>("spin_x");
    typeInto(x, "40");
    EXPECT_DOUBLE_EQ(a->scissorPos.x, 1.0);
    // The refused 40 must not stay in the field, which goes back to the model's value.
    EXPECT_DOUBLE_EQ(x->value(), 1.0);

    list->DisplayModelEditParameter(ViewModeMove);
    auto *posx = list->positionPanel()->findChild<QDoubleSpinBox *>("spin_posx");
    typeInto(posx, "90");
    EXPECT_FLOAT_EQ(a->getModelPosition().x, position.x);
    EXPECT_EQ(s->undoRedo.records().size(), steps);

    // Should a button open a message after all, Ok is pressed on it and the count of answers below
    // shows it.
    ModalAnswerer answerer([](QWidget *modal) { pressMessageButton(modal, QMessageBox::Ok); });
    for (const char *name : {"tool_delete", "tool_clone", "tool_add"})
        QTest::mouseClick(button(list, name), Qt::LeftButton);
    // Anything the clicks have queued runs now, so the count of models below would show a late
    // delete or clone.
    deliverPostedEvents();
    EXPECT_EQ(answerer.answered(), 0);
    EXPECT_EQ(s->models.size(), 2u);
    s->busy = false;
}

TEST(ModelList, StartCutRefusesAnEmptyPlateAndNoSelection)
{
    QTemporaryDir folder;
    auto window = roomyWindow();
    Modellistwidget *list = window->modelList();
    ModelManager *s = scene();
    list->DisplayModelEditParameter(ViewModeScissor);
    QPushButton *start = list->cutPanel()->findChild<QPushButton *>("button_cut");
    QString text;
    {
        // Made before the click, so that it is there when the message opens. The braces end it
        // before the second one is made.
        ModalAnswerer answerer(recordAndPress(&text, QMessageBox::Ok));
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_EQ(text, "The platform is empty, please add model!");
    }
    // Two models but no selected row: the plate is no longer empty, so the second refusal is
    // reached.
    addBoxModel(folder, "a.stl", 10, 10, 10);
    addBoxModel(folder, "b.stl", 10, 10, 10);
    window->onModelListInfoUpdate(true);
    {
        ModalAnswerer answerer(recordAndPress(&text, QMessageBox::Ok));
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_EQ(text, "Please select model to cut!");
    }
    EXPECT_FALSE(s->busy);
    EXPECT_FALSE(list->cuttingWorker().isRunning());
    EXPECT_EQ(s->models.size(), 2u);
}

} // namespace model_list_gl_test
