// The Print Setup panel: what it shows, and what leaving it commits.
#include "DialogTestStores.h"
#include "ModalAnswer.h"
#include "WaitFor.h"
#include "dialogs/Slicesettingwidget.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTreeWidget>

namespace slicesettingwidget_gl_test {

namespace {
// Builds the panel on the given master and finds its tree and printer list once it is shown. The
// widget keeps asking through the busy pointer, so a test can flip its flag later, and the flag
// has to outlive the panel; a null pointer means never busy.
struct Panel
{
    explicit Panel(Config &master, bool *busy = nullptr) : widget(master, [busy] { return busy && *busy; })
    {
        widget.show();
        tree = widget.findChild<QTreeWidget *>("treeWidget_slicesetting");
        combo = widget.findChild<QComboBox *>("comboBox_printer_type");
    }
    // The editors are item widgets in column 1 of a group's child rows: group 0 holds the slice
    // settings, group 1 the power settings. The result is null if the cell holds something other
    // than a double spin box.
    QDoubleSpinBox *editor(int group, int row) const
    {
        return qobject_cast<QDoubleSpinBox *>(tree->itemWidget(tree->topLevelItem(group)->child(row), 1));
    }
    Slicesettingwidget widget;
    QTreeWidget *tree = nullptr;
    QComboBox *combo = nullptr;
};
} // namespace

TEST(Slicesettingwidget, ShowsTheFormAndTheCurrentValues)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    ExtruderInfo &e = master.printers[0].extruders[0];
    e.wall_line_count = 6;
    e.infill_sparse_density = 20;
    e.laser_power = 80;
    master.printers[0].layer_height = 0.3f; // outside the editor's range: shown clamped
    Panel panel(master);

    EXPECT_EQ(panel.widget.findChild<QGroupBox *>("groupBox_printer_type")->title(), "Printer");
    EXPECT_EQ(panel.widget.findChild<QGroupBox *>("groupBox_slicesetting")->title(), "Print Setting");
    ASSERT_EQ(panel.combo->count(), 2);
    EXPECT_EQ(panel.combo->currentText(), "A");
    ASSERT_EQ(panel.tree->topLevelItemCount(), 2);
    EXPECT_EQ(panel.tree->topLevelItem(0)->text(0), "Slice settings");
    EXPECT_EQ(panel.tree->topLevelItem(1)->text(0), "Power");
    const QStringList captions = {"Layer Height",     "Outer Wall Thickness", "Fill rate",
                                  "Outer Wall Power", "Fill Power",           "Initial Layer Speed"};
    // Six wall lines read as 0.30 mm, which is 0.05 mm a line, and the layer height of 0.3 appears
    // as 0.10 mm because of the clamping. The last two texts come from values this test does not
    // set.
    const QStringList texts = {"0.10 mm", "0.30 mm", "20.00 %", "80 %", "100 %", "30 mm/s"};
    for (int i = 0; i < 6; ++i) {
        // Three rows to a group: i = 4 gives group 1, row 1, "Fill Power".
        QTreeWidgetItem *row = panel.tree->topLevelItem(i / 3)->child(i % 3);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(0), captions[i]);
        EXPECT_EQ(panel.editor(i / 3, i % 3)->text(), texts[i]) << captions[i].toStdString();
    }
    EXPECT_TRUE(panel.tree->topLevelItem(0)->isExpanded());
    // Building changed nothing.
    EXPECT_FALSE(panel.widget.edits().settingsChanged());
    // The editor shows 0.10, but the clamped figure must not flow back into the settings, or
    // merely opening the panel would alter the printer.
    EXPECT_FLOAT_EQ(panel.widget.edits().printer().layer_height, 0.3f);

    // The group rows carry their background.
    QApplication::processEvents();
    // Column 1 of a group row is empty: only its background shows there.
    const QRect groupRect = panel.tree->visualItemRect(panel.tree->topLevelItem(0));
    const QImage image = panel.tree->viewport()->grab().toImage();
    // The middle of column 1, clear of the caption in column 0 and of the column's borders.
    const int x = panel.tree->header()->sectionPosition(1) + panel.tree->header()->sectionSize(1) / 2;
    // A column reaching past the viewport would put the sampled pixel outside the image.
    ASSERT_LT(x, image.width());
    EXPECT_EQ(QColor(image.pixel(x, groupRect.center().y())), QColor("#d8d8d8"));
}

// Leaving is what commits, so an untouched panel must neither ask for a new slicing nor create a
// settings file.
TEST(Slicesettingwidget, LeavingWithoutEditsSavesNothing)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    Panel panel(master);
    QSignalSpy reslice(&panel.widget, &Slicesettingwidget::reslice);
    leave(&panel.widget);
    EXPECT_EQ(reslice.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder.program + "/SysConfig.xml"));
}

// A typed value first lives only in the panel's own edits. Leaving copies it to the master, saves
// it to the printer's file with two decimals, and emits each of the two signals once.
TEST(Slicesettingwidget, FillRateEditIsCommittedOnLeave)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    master.printers[0].extruders[0].infill_sparse_density = 20;
    Panel panel(master);
    QSignalSpy reslice(&panel.widget, &Slicesettingwidget::reslice);
    QSignalSpy meshupdate(&panel.widget, &Slicesettingwidget::meshupdate);
    typeValue(panel.editor(0, 2), "30");
    // Still the old value: typing alone must not reach the master.
    EXPECT_FLOAT_EQ(master.printers[0].extruders[0].infill_sparse_density, 20.0f);
    leave(&panel.widget);
    EXPECT_EQ(reslice.count(), 1);
    EXPECT_EQ(meshupdate.count(), 1);
    EXPECT_FLOAT_EQ(master.printers[0].extruders[0].infill_sparse_density, 30.0f);
    EXPECT_EQ(savedKey(folder.program + "/A.xml", "infill_sparse_density"), "30.00");
}

// While the job runs, leaving commits nothing but keeps the choice in the panel, so a later leave
// with the job done can still commit it without the user choosing again.
TEST(Slicesettingwidget, PrinterChoiceWaitsForTheJobThenCommits)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    bool busy = true;
    Panel panel(master, &busy);
    QSignalSpy reslice(&panel.widget, &Slicesettingwidget::reslice);
    panel.combo->setFocus();
    QTest::keyClick(panel.combo, Qt::Key_Down);
    EXPECT_EQ(panel.combo->currentText(), "B");
    leave(&panel.widget);
    EXPECT_EQ(master.select_item, 0);
    EXPECT_EQ(reslice.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder.program + "/SysConfig.xml"));

    // The panel reads this same variable through its pointer, so nothing else has to be told that
    // the job ended.
    busy = false;
    leave(&panel.widget);
    EXPECT_EQ(master.select_item, 1);
    EXPECT_EQ(reslice.count(), 1);
    EXPECT_EQ(savedKey(folder.program + "/SysConfig.xml", "select_item"), "1");
    // Choosing a printer changes only select_item in SysConfig.xml; B's own settings were not
    // edited, so no file is written for it.
    EXPECT_FALSE(QFileInfo::exists(folder.program + "/B.xml"));
}

// The master is changed behind the panel's back, by a third printer and a new laser power. One
// call of updata must bring both the list and the editors in line with it.
TEST(Slicesettingwidget, UpdataShowsTheMaster)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    Panel panel(master);
    master.printers.push_back(master.printers[1]);
    master.printers[2].name = "C";
    master.printers[0].extruders[0].laser_power = 55;
    panel.widget.updata();
    EXPECT_EQ(panel.combo->count(), 3);
    EXPECT_EQ(panel.editor(1, 0)->text(), "55 %");
}

// A failed save must not lose the edit: it stays pending, is reported in one box, and goes out at
// the next leave that can write.
TEST(Slicesettingwidget, FailedSaveIsToldOnceAndWrittenAtTheNextLeave)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    // Folders standing where the files belong make every write of the two files fail, in the
    // program folder and in the user folder alike.
    ASSERT_TRUE(QDir().mkpath(folder.program + "/A.xml"));
    ASSERT_TRUE(QDir().mkpath(folder.user + "/A.xml"));
    ASSERT_TRUE(QDir().mkpath(folder.program + "/SysConfig.xml"));
    ASSERT_TRUE(QDir().mkpath(folder.user + "/SysConfig.xml"));
    Panel panel(master);
    // There and back again: the selection ends on A, so the value typed next belongs to A and
    // select_item is later expected as 0.
    panel.combo->setCurrentIndex(1);
    panel.combo->setCurrentIndex(0);
    typeValue(panel.editor(1, 1), "40");
    // Every box is answered and counted, a second one too.
    QString text;
    // One answerer serves the whole test, so its count runs on across the leaves: still 1 after
    // the second leave means that no further box came up.
    ModalAnswerer answerer(recordAndPress(&text, QMessageBox::Ok));
    leave(&panel.widget);
    deliverPostedEvents();
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(text, "Cannot save file: Access is denied.");

    // The folder repaired: the next leave writes the edit, without a word;
    // the one after that writes nothing.
    for (const char *file : {"A.xml", "SysConfig.xml"})
        for (const QString &place : {folder.program, folder.user})
            ASSERT_TRUE(QDir(place + "/" + file).removeRecursively());
    leave(&panel.widget);
    deliverPostedEvents();
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(savedKey(folder.program + "/A.xml", "fill_power"), "40.00");
    EXPECT_EQ(savedKey(folder.program + "/SysConfig.xml", "select_item"), "0");
    // With the file removed, a needless write at the third leave would show by bringing it back.
    ASSERT_TRUE(QFile::remove(folder.program + "/A.xml"));
    leave(&panel.widget);
    EXPECT_FALSE(QFileInfo::exists(folder.program + "/A.xml"));
}

} // namespace slicesettingwidget_gl_test
