// The printer dialog: what it shows, OK, the printer buttons and the
// extruder tab menu.
#include "DialogTestStores.h"
#include "ModalAnswer.h"
#include "dialogs/SettingPrinterForm.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

namespace setting_printer_form_gl_test {

namespace {
// Gives an empty list while the menu is hidden, so actions left over from an earlier opening are
// not mistaken for a menu on screen.
QStringList menuEntries(SettingPrinterForm &form)
{
    QStringList entries;
    if (form.tabMenu()->isVisible())
        for (QAction *action : form.tabMenu()->actions())
            entries << action->text();
    return entries;
}

// A right click on a tab of the dialog's tab bar.
void rightClickTab(SettingPrinterForm &form, int tab)
{
    // Hiding the menu first means that if it is visible afterwards, this click opened it and not
    // an earlier one.
    form.tabMenu()->hide();
    QTabBar *bar = form.findChild<QTabWidget *>("tabWidget_printer")->tabBar();
    const QPoint at = bar->tabRect(tab).center();
    QTest::mouseClick(bar, Qt::RightButton, Qt::NoModifier, at);
    // QTest's click delivers only the press and release; the context menu event normally comes
    // from the platform, so it is built and sent by hand. sendEvent returns after the event has
    // been handled, so callers can read the menu straight away.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &event);
}

// Finds an action by its exact text, or gives nullptr if there is none, which the caller has to
// check before triggering. It does not look at visibility, so open the menu with rightClickTab
// first.
QAction *menuAction(SettingPrinterForm &form, const QString &text)
{
    for (QAction *action : form.tabMenu()->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Gives a printer two named extruders. The count is stored apart from the vector, so both are
// updated together. The printer must already have its first extruder, and the call belongs before
// the form is built, as the form shows what the master holds at that point.
void addSecondExtruder(Config &master, int printer)
{
    master.printers[printer].extruders[0].name = "E0";
    master.printers[printer].extruders.push_back(ExtruderInfo());
    master.printers[printer].extruders[1].name = "E1";
    master.printers[printer].machine_extruder_count = 2;
}
} // namespace

TEST(SettingPrinterForm, OkKeepsNozzleDiameterAndWidth)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    PrinterInfo &p = master.printers[0];
    // Both this width and the -5 below lie outside their editors' ranges, and OK treats them
    // differently: the width shows as 140.0 but stays 200 in the record and the file, while the -5
    // shows as 0.0 and is stored as 0.
    p.machine_width = 200;
    p.head_polygon_x_min = -5;
    p.extruders[0].machine_nozzle_size = 0.4f;
    p.extruders[0].material_diameter = 1.75f;
    SettingPrinterForm form(master);
    form.show();
    EXPECT_EQ(form.findChild<QDoubleSpinBox *>("doublespin_width")->text(), "140.0 mm");
    EXPECT_EQ(form.findChild<QDoubleSpinBox *>("doublespin_x_min")->text(), "0.0 mm");
    // With a single extruder there is nothing to merge, so the box is disabled; the tab menu test
    // sees it enabled for a printer with two.
    EXPECT_FALSE(form.findChild<QCheckBox *>("checkBox_multi2one")->isEnabled());
    auto *tabs = form.findChild<QTabWidget *>("tabWidget_printer");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Printer");
    EXPECT_EQ(tabs->tabText(1), "Extruder_0");
    // The search starts at the tab's own page because every extruder page uses the same object
    // names; starting at the form could find another page's editor.
    EXPECT_EQ(tabs->widget(1)->findChild<QDoubleSpinBox *>("spin_nozzle_diameter")->text(), "0.40 mm");
    EXPECT_EQ(tabs->widget(1)->findChild<QDoubleSpinBox *>("spin_material_diameter")->text(), "1.75 mm");

    QTest::mouseClick(form.findChild<QPushButton *>("button_ok"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(master.printers[0].machine_width, 200);
    EXPECT_FLOAT_EQ(master.printers[0].head_polygon_x_min, 0);
    EXPECT_FLOAT_EQ(master.printers[0].extruders[0].machine_nozzle_size, 0.4f);
    EXPECT_FLOAT_EQ(master.printers[0].extruders[0].material_diameter, 1.75f);
    // The file holds numbers as text with two decimals, so 0.4f is read back as "0.40" and not as
    // a longer float expansion.
    EXPECT_EQ(savedKey(folder.program + "/A.xml", "machine_nozzle_size"), "0.40");
    EXPECT_EQ(savedKey(folder.program + "/A.xml", "material_diameter"), "1.75");
    EXPECT_EQ(savedKey(folder.program + "/A.xml", "machine_width"), "200.00");
    // The second printer's file must be there as well, although only the first was on display.
    EXPECT_TRUE(QFileInfo::exists(folder.program + "/B.xml"));
}

TEST(SettingPrinterForm, TabMenuEntriesFollowTheExtruderCount)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    addSecondExtruder(master, 1);
    SettingPrinterForm form(master);
    form.show();
    // The clicks rely on tab positions and on a popup becoming visible, so the window has to be on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    rightClickTab(form, 0); // "Printer": no menu
    EXPECT_TRUE(menuEntries(form).isEmpty());
    rightClickTab(form, 1); // one extruder: no delete
    EXPECT_EQ(menuEntries(form), (QStringList{"Add Extruder", "Rename"}));

    auto *printers = form.findChild<QComboBox *>("comboBox_printertype");
    printers->setFocus();
    // Moves from A, with one extruder, to B, with two. The tabs and the menu must follow the
    // chosen printer, which is why the delete entry appears below.
    QTest::keyClick(printers, Qt::Key_Down);
    EXPECT_EQ(printers->currentText(), "B");
    EXPECT_TRUE(form.findChild<QCheckBox *>("checkBox_multi2one")->isEnabled());
    // Tab 0 is the printer page, so extruder n sits on tab n + 1 and tab 2 is the second extruder.
    rightClickTab(form, 2);
    EXPECT_EQ(menuEntries(form), (QStringList{"Add Extruder", "Rename", "Delete Extruder"}));
}

TEST(SettingPrinterForm, DeleteRemovesTheNamedExtruder)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    addSecondExtruder(master, 0);
    SettingPrinterForm form(master);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    rightClickTab(form, 2);
    QAction *remove = menuAction(form, "Delete Extruder");
    ASSERT_NE(remove, nullptr);
    QString question;
    // Has to exist before the trigger: the confirmation is modal and holds up trigger() until
    // something answers it. The handler stores the question's text and then presses OK.
    ModalAnswerer answerer(recordAndPress(&question, QMessageBox::Ok), &form);
    remove->trigger();
    EXPECT_EQ(question, "Are you sure you wish to remove extruder \"E1\" ?");
    auto *tabs = form.findChild<QTabWidget *>("tabWidget_printer");
    ASSERT_EQ(tabs->count(), 2);
    // E0 moves no tab, but it must be the one left, which shows that the clicked extruder was
    // removed and not simply the first.
    EXPECT_EQ(tabs->tabText(1), "E0");
    EXPECT_EQ(master.printers[0].extruders.size(), 2u); // the master waits for OK

    QTest::mouseClick(form.findChild<QPushButton *>("button_ok"), Qt::LeftButton);
    ASSERT_EQ(master.printers[0].extruders.size(), 1u);
    EXPECT_EQ(master.printers[0].extruders[0].name, "E0");
    // The separate count has to drop along with the vector when OK copies the edit to the master.
    EXPECT_EQ(master.printers[0].machine_extruder_count, 1);
}

TEST(SettingPrinterForm, UncheckedMultiToOneSetsAllAtOnce)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    // Needed because the box is disabled for a printer with one extruder and would ignore the key.
    addSecondExtruder(master, 0);
    master.printers[0].extruder_multi_to_one = true;
    // Starts from the opposite of the expected sequence, so the final check passes only if
    // unchecking the box really changed it.
    master.printers[0].print_sequence = PRINT_ONE_AT_A_TIME;
    SettingPrinterForm form(master);
    form.show();
    auto *box = form.findChild<QCheckBox *>("checkBox_multi2one");
    ASSERT_TRUE(box->isChecked());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(box->isChecked());
    QTest::mouseClick(form.findChild<QPushButton *>("button_ok"), Qt::LeftButton);
    EXPECT_FALSE(master.printers[0].extruder_multi_to_one);
    EXPECT_EQ(master.printers[0].print_sequence, PRINT_ALL_AT_ONCE);
}

TEST(SettingPrinterForm, AddPrinterReachesTheMasterAtOnce)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    SettingPrinterForm form(master);
    form.show();
    // Types a name that is already taken. The new printer must get a "#" appended, giving "A#", so
    // that names and the settings files named after them stay distinct.
    ModalAnswerer answerer([](QWidget *modal) { typeIntoInput(modal, "A"); }, &form);
    QTest::mouseClick(form.findChild<QPushButton *>("button_add"), Qt::LeftButton);
    ASSERT_EQ(master.printers.size(), 3u);
    EXPECT_EQ(master.printers[2].name, "A#");
    EXPECT_EQ(form.findChild<QComboBox *>("comboBox_printertype")->currentText(), "A#");
    // Checked before any button closes the dialog: adding writes the file at once, unlike deleting
    // an extruder, which waits for OK.
    EXPECT_TRUE(QFileInfo::exists(folder.program + "/A#.xml"));
    QTest::mouseClick(form.findChild<QPushButton *>("button_cancel"), Qt::LeftButton);
    EXPECT_EQ(master.printers.size(), 3u); // stays after Cancel
}

TEST(SettingPrinterForm, RefusedNameIsTold)
{
    // Each row names the button to press, the text to type and the notice expected. The overlong
    // name is tried through both buttons, since adding and renaming must each refuse it.
    const struct
    {
        const char *button;
        QString typed;
        const char *notice;
    } cases[] = {
        {"button_rename", "a/b", "This name cannot be used for a printer."},
        // Its settings file name would be longer than the file system takes.
        {"button_add", QString(300, 'p'), "This name is too long for a printer."},
        {"button_rename", QString(300, 'p'), "This name is too long for a printer."},
    };
    // Folder, master and form are rebuilt for each row, so a name or file left by one case cannot
    // affect the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        SettingsTestFolder folder;
        Config master = masterWithTwoPrinters(folder);
        SettingPrinterForm form(master);
        form.show();
        QString notice;
        // One handler serves two dialogs in turn: the name input first, then the message box with
        // the refusal. It tells them apart by type, as the cast gives null for anything but an
        // input dialog.
        ModalAnswerer answerer(
            [&](QWidget *modal) {
                if (qobject_cast<QInputDialog *>(modal))
                    typeIntoInput(modal, c.typed);
                else
                    recordAndPress(&notice, QMessageBox::Ok)(modal);
            },
            &form);
        QTest::mouseClick(form.findChild<QPushButton *>(c.button), Qt::LeftButton);
        // Exactly two answers means one input and one notice; a second prompt for the name would
        // raise the count.
        EXPECT_EQ(answerer.answered(), 2);
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(master.printers.size(), 2u);
        EXPECT_EQ(master.printers[0].name, "A");
        // A refused name must also leave the disk alone, so no system settings file may have been
        // written.
        EXPECT_FALSE(QFileInfo::exists(folder.program + "/SysConfig.xml"));
    }
}

} // namespace setting_printer_form_gl_test
