// The support panel: its form, the signal of "Create Auto Supports", the
// lift, the manual tools and the save on leave.
#include "../model/ModelTestMeshes.h"
#include "AppFixtures.h"
#include "app/ModelSupportWidget.h"
#include "settings/SettingsFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace model_support_widget_test {

namespace {
using V = Vector3D<float>;

// Puts the scene into a known state. Call it before building a panel, which fills its fields from
// this config; the expected numbers below, such as the angle of 45, rest on these values.
ModelManager *panelScene()
{
    ModelManager *s = apptest::emptyScene();
    s->undoRedo.resetAll(s->releaseList);
    s->releaseList.clear();
    // The manual tool is kept in the scene and not in the panel, so one left on by an earlier test
    // would carry over.
    s->supportMode = SupportModeNone;
    Config &c = s->config;
    c.overhang_angle = 45;
    c.pillar_diameter = 1.0f;
    c.pillar_branch_length = 3;
    c.pillar_contact_depth = 0.2f;
    c.density = 100;
    c.touch_buildplate = true;
    c.display_overhang = true;
    return s;
}

// The scene's list takes over the raw pointer that release() gives up; the pointer returned is for
// looking only. The model is selected by its index, which is size - 1 only after the push_back.
ModelRender *addBox(ModelManager *s, const V &lo, const V &hi, bool selected)
{
    ModelRender *m = modeltest::modelFromSoup(modeltest::boxSoup(lo, hi)).release();
    s->ReCalcBoundingBox(m);
    s->models.push_back(m);
    if (selected)
        s->setSelected(int(s->models.size()) - 1, true, -1);
    return m;
}

// The form's widgets by their object names.
QDoubleSpinBox *spin(QWidget &panel, const char *name) { return panel.findChild<QDoubleSpinBox *>(name); }
QPushButton *button(QWidget &panel, const char *name) { return panel.findChild<QPushButton *>(name); }
QCheckBox *check(QWidget &panel, const char *name) { return panel.findChild<QCheckBox *>(name); }

// Sends the event directly, without moving a mouse. sendEvent returns after the panel has handled
// it, so the event can live on the stack and the results can be checked at once.
void leave(QWidget *w)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

// Closes the message boxes that open while it lives and keeps their texts.
struct BoxCloser
{
    QStringList texts;
    // An open modal box runs its own event loop, and this timer fires inside it while the calling
    // code waits. The closer must therefore exist before the action that opens the box.
    QTimer timer;
    BoxCloser()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // The cast gives null both when no modal widget is open and when it is not a message
            // box; the next tick looks again.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text() + " | " + box->informativeText();
                box->done(QMessageBox::Ok);
            }
        });
        timer.start(20);
    }
};

// The scene's settings saved into a folder of the test's choice.
struct SettingsPlace
{
    // Deleted with its content when the struct goes, after the destructor's body has put the old
    // folders back.
    QTemporaryDir folder;
    SettingsFolders kept;
    Config &config;
    // The old folders are copied in the initialiser list, before the body redirects the config. In
    // the other order the destructor would restore the temporary folder.
    explicit SettingsPlace(Config &c) : kept(c.settingsFolders()), config(c) { use(folder.path()); }
    ~SettingsPlace() { config.setSettingsFolders(kept); }
    void use(const QString &path) { config.setSettingsFolders(SettingsFolders(path, path)); }
    // Names the file in the temporary folder, even while use() has pointed the config elsewhere.
    QString file() const { return folder.path() + "/SysConfig.xml"; }
};
} // namespace

TEST(ModelSupportWidget, FormFieldsAndRanges)
{
    // Set before the panel is built, so the field is filled with 1.27 and shows 1.3.
    panelScene()->config.pillar_diameter = 1.27f;
    ModelSupportWidget panel;
    EXPECT_EQ(panel.size(), QSize(361, 421));
    EXPECT_EQ(panel.findChild<QGroupBox *>("groupBox_model_support")->title(), "Support Structure");
    EXPECT_TRUE(panel.findChild<QGroupBox *>("groupBox_model_support")->isFlat());
    EXPECT_EQ(spin(panel, "spin_overhang_angle")->maximum(), 90.0);
    EXPECT_EQ(spin(panel, "spin_overhang_angle")->suffix(), " Deg");
    EXPECT_EQ(spin(panel, "spin_contact_depth")->maximum(), 5.0);
    EXPECT_EQ(spin(panel, "spin_density")->suffix(), " %");
    EXPECT_DOUBLE_EQ(spin(panel, "spin_diameter")->value(), 1.3) << "one decimal";
    EXPECT_TRUE(button(panel, "tool_add")->isCheckable());
    EXPECT_TRUE(button(panel, "tool_remove")->isCheckable());
    EXPECT_FALSE(check(panel, "checkBox")->isChecked());
    EXPECT_EQ(button(panel, "button_create")->text(), "Create Auto Supports");
    EXPECT_EQ(button(panel, "sled_create")->styleSheet(), QString());
    EXPECT_EQ(button(panel, "button_clear")->styleSheet(), "color: rgb(0, 0, 0);");
    QDoubleSpinBox *density = spin(panel, "spin_density");
    QWidget *next = density->nextInFocusChain();
    // A spin box has an inner line edit that is part of the focus chain too. The loop skips such
    // children to reach the next field of the form.
    while (next && density->isAncestorOf(next))
        next = next->nextInFocusChain();
    EXPECT_EQ(next, button(panel, "button_create")) << "the tab order";
    EXPECT_TRUE(panel.settingsChanged()) << "filling the fields counts as a change";
}

namespace {
// Outside the handler because Qt takes a plain function pointer, which cannot capture a local
// list.
QStringList warnings;
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
}
} // namespace

// Every slot the form joins by name has its field: building the panel warns
// of no slot left without a signal.
TEST(ModelSupportWidget, FormJoinsNoSlotToAMissingField)
{
    panelScene();
    warnings.clear();
    // The handler is swapped only around the life of the panel, and the previous one is put back
    // before the check. Other messages than warnings are dropped meanwhile.
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    {
        ModelSupportWidget panel;
    }
    qInstallMessageHandler(previous);
    // Only warnings about joining slots by name fail the test, but a failure prints all that were
    // kept.
    EXPECT_TRUE(warnings.filter("connectSlotsByName").isEmpty()) << warnings.join('\n').toStdString();
}

TEST(ModelSupportWidget, CreateSignalCarriesAngleSpacingAndTouch)
{
    struct Case
    {
        double density, diameter;
        bool touch;
        double spacing;
    };
    // Density and diameter both set the spacing. At diameter 1.0, going from 100 to 0 percent
    // widens it from 4 to 14; at 0 percent, a diameter of 2.5 instead of 1.0 adds the same 1.5,
    // giving 15.5.
    const Case cases[] = {{100, 1.0, true, 4.0}, {0, 2.5, false, 15.5}, {0, 1.0, true, 14.0}};
    for (const Case &c : cases) {
        ModelManager *s = panelScene();
        addBox(s, V(0, 0, 0), V(10, 10, 10), true);
        ModelSupportWidget panel;
        spin(panel, "spin_density")->setValue(c.density);
        spin(panel, "spin_diameter")->setValue(c.diameter);
        check(panel, "check_touch_plate")->setChecked(c.touch);
        QSignalSpy spy(&panel, &ModelSupportWidget::createAutoSupportClick);
        button(panel, "button_create")->click();
        // An ASSERT, because the lines below read the first entry of the spy. The 45 was never
        // typed: it comes from the config through the form.
        ASSERT_EQ(spy.count(), 1);
        EXPECT_DOUBLE_EQ(spy[0][0].toDouble(), 45.0);
        EXPECT_NEAR(spy[0][1].toDouble(), c.spacing, 1e-9);
        EXPECT_EQ(spy[0][2].toBool(), c.touch);
    }
    // While a job runs the panel's buttons do nothing.
    ModelManager *s = panelScene();
    ModelSupportWidget panel;
    QSignalSpy create(&panel, &ModelSupportWidget::createAutoSupportClick);
    QSignalSpy clear(&panel, &ModelSupportWidget::clearSupportClick);
    QSignalSpy sled(&panel, &ModelSupportWidget::creatsledClick);
    s->busy = true;
    button(panel, "button_create")->click();
    button(panel, "button_clear")->click();
    button(panel, "sled_create")->click();
    // A checkable button switches itself on when clicked, so the panel must undo that as well as
    // leave the scene's mode alone.
    button(panel, "tool_add")->click();
    EXPECT_EQ(create.count() + clear.count() + sled.count(), 0);
    EXPECT_EQ(s->supportMode, SupportModeNone);
    EXPECT_FALSE(button(panel, "tool_add")->isChecked());
    s->busy = false;
    // The same buttons answer once the flag is off, which shows that the flag held them back. They
    // signal even though this scene has no model.
    button(panel, "button_clear")->click();
    button(panel, "sled_create")->click();
    EXPECT_EQ(clear.count(), 1);
    EXPECT_EQ(sled.count(), 1);
}

TEST(ModelSupportWidget, AddAndRemoveAreExclusiveToggles)
{
    ModelManager *s = panelScene();
    ModelSupportWidget panel;
    QSignalSpy cleared(&panel, &ModelSupportWidget::signalSelectedPillarClear);
    button(panel, "tool_add")->click();
    EXPECT_EQ(s->supportMode, SupportModeAddPillar);
    // Clicked while add is still on: the panel must release add and change the scene's mode in one
    // go.
    button(panel, "tool_remove")->click();
    EXPECT_FALSE(button(panel, "tool_add")->isChecked());
    EXPECT_TRUE(button(panel, "tool_remove")->isChecked());
    EXPECT_EQ(s->supportMode, SupportModeRemovePillar);
    button(panel, "tool_remove")->click();
    EXPECT_FALSE(button(panel, "tool_remove")->isChecked());
    EXPECT_EQ(s->supportMode, SupportModeNone);
    // Three tool clicks have been made by now, but only two of them may send the signal.
    EXPECT_EQ(cleared.count(), 2);
    button(panel, "tool_add")->click();
    panel.uncheckManualTools();
    EXPECT_FALSE(button(panel, "tool_add")->isChecked());
}

TEST(ModelSupportWidget, AscendingModelLiftsOnceAndLowersToThePlate)
{
    ModelManager *s = panelScene();
    ModelRender *m = addBox(s, V(0, 0, 0), V(10, 10, 10), true);
    ModelSupportWidget panel;
    check(panel, "checkBox")->setChecked(true);
    button(panel, "button_create")->click();
    EXPECT_NEAR(m->getBoundingBox()->minZ, 5.0f, 1e-3);
    // The box already stands at 5; a second lift would bring it to 10.
    button(panel, "button_create")->click();
    EXPECT_NEAR(m->getBoundingBox()->minZ, 5.0f, 1e-3) << "the first time only";
    check(panel, "checkBox")->setChecked(false);
    button(panel, "button_create")->click();
    EXPECT_NEAR(m->getBoundingBox()->minZ, 0.0f, 1e-3);

    // Lifted, then set down by hand to 2 mm: lowering stops at the plate.
    check(panel, "checkBox")->setChecked(true);
    button(panel, "button_create")->click();
    // 5 - 3 leaves the box at 2. Lowering by the full lift of 5 would sink it to -3, so the
    // expected 0 shows the stop at the plate.
    m->translationModel(0, 0, -3);
    // The panel's work is checked by the bounding box, so it is brought up to date after the move
    // by hand.
    s->ReCalcBoundingBox(m);
    check(panel, "checkBox")->setChecked(false);
    button(panel, "button_create")->click();
    EXPECT_NEAR(m->getBoundingBox()->minZ, 0.0f, 1e-3);
    EXPECT_FALSE(m->liftedForSupports);
}

TEST(ModelSupportWidget, LiftStateBelongsToTheModel)
{
    ModelManager *s = panelScene();
    // Only the last of the 121 boxes, index 120, is selected.
    for (int i = 0; i < 121; ++i)
        addBox(s, V(0, 0, 0), V(1, 1, 1), i == 120);
    ModelSupportWidget panel;
    check(panel, "checkBox")->setChecked(true);
    button(panel, "button_create")->click();
    EXPECT_NEAR(s->models[120]->getBoundingBox()->minZ, 5.0f, 1e-3) << "the model at position 120";

    // After a delete the next model in that place inherits nothing.
    delete s->models[120];
    s->models.pop_back();
    ModelRender *fresh = addBox(s, V(0, 0, 0), V(1, 1, 1), false);
    s->setSelectedAll(false, -1);
    s->setSelected(120, true, -1);
    check(panel, "checkBox")->setChecked(false);
    // The new box was never lifted. With the tick off it must stay at 0, and with the tick on it
    // must get its own lift to 5, whatever happened to the model before it.
    button(panel, "button_create")->click();
    EXPECT_NEAR(fresh->getBoundingBox()->minZ, 0.0f, 1e-3);
    check(panel, "checkBox")->setChecked(true);
    button(panel, "button_create")->click();
    EXPECT_NEAR(fresh->getBoundingBox()->minZ, 5.0f, 1e-3);
}

TEST(ModelSupportWidget, LeaveSavesChangedSettingsAndRetriesAFailedSave)
{
    ModelManager *s = panelScene();
    // Declared before the panel, so the panel is destroyed first and the old folders come back
    // after it.
    SettingsPlace place(s->config);
    s->config.pillar_diameter = 1.27f;
    ModelSupportWidget panel;
    leave(&panel);
    ASSERT_TRUE(QFileInfo::exists(place.file())) << "the first leave saves the rounded values";
    EXPECT_FLOAT_EQ(s->config.pillar_diameter, 1.3f);
    EXPECT_FALSE(panel.settingsChanged());
    // With the file gone, its existence after the next leave tells whether that leave has written.
    QFile::remove(place.file());
    leave(&panel);
    EXPECT_FALSE(QFileInfo::exists(place.file())) << "nothing changed: nothing written";

    spin(panel, "spin_diameter")->setValue(1.5);
    // /dev/null is not a folder, so nothing can be created below it and the save must fail,
    // whatever rights the user has.
    place.use("/dev/null/no-folder");
    {
        // In place before the leave, because the message opens inside it.
        BoxCloser closer;
        leave(&panel);
        ASSERT_EQ(closer.texts.size(), 1);
        EXPECT_TRUE(closer.texts[0].startsWith("Cannot save file: Access is denied. | Make sure the disk"));
    }
    EXPECT_TRUE(panel.settingsChanged()) << "kept, so the next leave tries again";
    // No field is touched between the two leaves. The file was removed above, so finding it again
    // proves that the kept change alone caused the second save.
    place.use(place.folder.path());
    leave(&panel);
    EXPECT_TRUE(QFileInfo::exists(place.file()));
    EXPECT_FALSE(panel.settingsChanged());
    EXPECT_FLOAT_EQ(s->config.pillar_diameter, 1.5f);
}

} // namespace model_support_widget_test
