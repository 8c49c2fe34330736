/*
 * Runs the printer dialog on a private clone of the settings. Widgets are filled from the clone,
 * and handlers pass the user's requests to PrinterListEdits together with the clone and, for some
 * operations, the master. The extruder pages hold pointers into the clone's records, so a handler
 * that changes them first discards the pages, then makes the edit, then lets InitUIData rebuild
 * everything from the result. The fields on the first tab are read back only when OK is pressed.
 */
#include "dialogs/SettingPrinterForm.h"

#include "dialogs/SceneSettings.h"
#include "dialogs/SettingExtruderForm.h"
#include "preview/PrintFilePlate.h"
#include "settings/PrinterChoice.h"
#include "settings/PrinterListEdits.h"
#include "standard/TraceCategory.h"
#include "standard/WidgetUtility.h"
#include "ui_SettingPrinterForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

using PrinterListEdits::Outcome;

namespace {
// Encodes as UTF-8, which is what QString::fromStdString expects, so names and G-code with
// non-ASCII letters survive the trip to the settings and back.
std::string textOf(const QString &text) { return text.toUtf8().toStdString(); }
} // namespace

SettingPrinterForm::SettingPrinterForm(QWidget *parent) : SettingPrinterForm(sceneConfig(), parent) {}

// Only a pointer to the master is kept, so the master must outlive the dialog.
SettingPrinterForm::SettingPrinterForm(Config &master, QWidget *parent)
    : QDialog(parent), ui(new Ui::SettingPrinterForm), m_master(&master)
{
    // Also connects the on_<object>_<signal> slots by name, so renaming a widget or such a slot
    // breaks the link without a compile error. The findChild lookups below depend on the same
    // object names.
    ui->setupUi(this);
    master.clone(m_copy);
    ensureCurrentPrinterUsable(m_copy);

    m_tabs = findChild<QTabWidget *>("tabWidget_printer");
    m_ok = findChild<QPushButton *>("button_ok");
    m_cancel = findChild<QPushButton *>("button_cancel");
    m_delete = findChild<QPushButton *>("button_delete");
    m_printerType = findChild<QComboBox *>("comboBox_printertype");
    m_mainExtruder = findChild<QComboBox *>("comboBox_main_extruder");
    m_width = findChild<QDoubleSpinBox *>("doublespin_width");
    m_depth = findChild<QDoubleSpinBox *>("doublespin_depth");
    m_height = findChild<QDoubleSpinBox *>("doublespin_height");
    m_heatbed = findChild<QCheckBox *>("check_heatbed");
    m_xMin = findChild<QDoubleSpinBox *>("doublespin_x_min");
    m_yMin = findChild<QDoubleSpinBox *>("doublespin_y_min");
    m_xMax = findChild<QDoubleSpinBox *>("doublespin_x_max");
    m_yMax = findChild<QDoubleSpinBox *>("doublespin_y_max");
    m_gantry = findChild<QDoubleSpinBox *>("doublespin_gantry_height");
    m_multiToOne = findChild<QCheckBox *>("checkBox_multi2one");
    m_startGcode = findChild<QPlainTextEdit *>("plainTextEdit_start_gcode");
    m_endGcode = findChild<QPlainTextEdit *>("plainTextEdit_end_gcode");

    connect(m_printerType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingPrinterForm::ComboBox_PrinterType_Changed);
    // The preview refuses a print file's plate outside these sides.
    for (QDoubleSpinBox *size : {m_width, m_depth, m_height})
        size->setRange(kPlateSideMin, kPlateSideMax);
    // A QDoubleSpinBox starts with the range 0 to 99.99 and setValue clamps to it, so the ranges
    // must be set before InitUIData fills the boxes. A gantry height of 150 would otherwise show
    // as 99.99 and be read back like that on OK.
    m_gantry->setRange(1, 100000);
    for (QDoubleSpinBox *head : {m_xMin, m_yMin, m_xMax, m_yMax})
        head->setRange(0, 100000);

    // The actions belong to the dialog, not to the menu, so clearing the menu for each popup takes
    // them out without deleting them.
    m_deleteExtruder = new QAction(tr("Delete Extruder"), this);
    m_addExtruder = new QAction(tr("Add Extruder"), this);
    m_renameExtruder = new QAction(tr("Rename"), this);
    connect(m_deleteExtruder, &QAction::triggered, this, &SettingPrinterForm::onMenuDeleteExtruder);
    connect(m_addExtruder, &QAction::triggered, this, &SettingPrinterForm::onMenuAppendExtruder);
    connect(m_renameExtruder, &QAction::triggered, this, &SettingPrinterForm::onMenuRenameExtruder);
    m_tabMenu = new QMenu(this);

    InitUIData(false);
    m_ok->setFocus();
    // Until a context menu has been asked for, the extruder slots work out index -1 - 1 = -2 and
    // return.
    m_contextTab = -1;
}

SettingPrinterForm::~SettingPrinterForm()
{
    // Left to Qt's parent-child cleanup, the pages would be deleted by the base class destructor,
    // after m_copy and the records they point to are gone.
    discardPages();
    delete ui;
}

// Does no range check: select_item must already be valid, which is why ensureCurrentPrinterUsable
// runs before the first use. The reference points into the clone and must not be kept across an
// edit of the printer list.
const PrinterInfo &SettingPrinterForm::currentPrinter() const
{
    return m_copy.printers[static_cast<std::size_t>(m_copy.select_item)];
}

void SettingPrinterForm::discardPages()
{
    // Tab 0 holds the printer's own fields and stays. The later tabs move down after each removal,
    // so index 1 is the one to remove every time. removeTab does not delete the page, hence the
    // loop below.
    while (m_tabs->count() > 1)
        m_tabs->removeTab(1);
    for (SettingExtruderForm *page : m_pages)
        delete page;
    // Handlers discard the pages and InitUIData then does so again; without the clear the second
    // call would delete the same pages twice.
    m_pages.clear();
}

void SettingPrinterForm::InitUIData(bool lastExtruderCurrent)
{
    discardPages();
    // Repeated on each rebuild because the edit just made may have changed the printers or the
    // selection that currentPrinter relies on.
    ensureCurrentPrinterUsable(m_copy);
    {
        // Clearing and refilling the box emits currentIndexChanged, which would run
        // ComboBox_PrinterType_Changed and enter this function again with the list half filled.
        const QSignalBlocker blocker(m_printerType);
        m_printerType->clear();
        for (const PrinterInfo &printer : m_copy.printers)
            m_printerType->addItem(QString::fromStdString(printer.name));
        m_printerType->setCurrentIndex(m_copy.select_item);
    }
    // The last printer cannot be deleted from here, so there is still one to show.
    m_delete->setEnabled(m_copy.printers.size() >= 2);

    const PrinterInfo &printer = currentPrinter();
    const PrinterListEdits::PrinterPage page = PrinterListEdits::pageOf(printer);
    m_width->setValue(page.width);
    m_depth->setValue(page.depth);
    m_height->setValue(page.height);
    m_heatbed->setChecked(page.heatedBed);
    m_xMin->setValue(page.xMin);
    m_yMin->setValue(page.yMin);
    m_xMax->setValue(page.xMax);
    m_yMax->setValue(page.yMax);
    m_gantry->setValue(page.gantryHeight);
    // With a single extruder the box is greyed out but still gets its check mark, which OK reads
    // back.
    const bool several = printer.machine_extruder_count >= 2;
    findChild<QLabel *>("label_9")->setEnabled(several);
    m_multiToOne->setEnabled(several);
    m_multiToOne->setChecked(page.multiToOne);
    m_startGcode->setPlainText(QString::fromStdString(page.startGcode));
    m_endGcode->setPlainText(QString::fromStdString(page.endGcode));

    const QSignalBlocker blocker(m_mainExtruder);
    m_mainExtruder->clear();
    // The same record as printer, but writable: each page gets the address of its extruder and
    // edits it in place. Nothing may add, remove or move extruders while the pages exist.
    PrinterInfo &editable = m_copy.printers[static_cast<std::size_t>(m_copy.select_item)];
    for (ExtruderInfo &extruder : editable.extruders) {
        auto *extruderPage = new SettingExtruderForm(&extruder, &m_copy.materials, this);
        m_pages.push_back(extruderPage);
        const QString name = QString::fromStdString(extruder.name);
        m_tabs->addTab(extruderPage, name);
        // Entries are added in the order of the extruders, so the box's index is the extruder's
        // index, both here and when OK reads it.
        m_mainExtruder->addItem(name);
    }
    m_mainExtruder->setCurrentIndex(printer.main_extruder);
    // With two extruders there are three tabs and index 2 is selected. Otherwise the first tab is
    // current, as it was the only one left after the discard.
    if (lastExtruderCurrent)
        m_tabs->setCurrentIndex(m_tabs->count() - 1);
}

// Runs inside the combo box's own signal. InitUIData refills that box, but with its signals
// blocked, so this does not recurse.
void SettingPrinterForm::ComboBox_PrinterType_Changed(int index)
{
    discardPages();
    PrinterListEdits::choosePrinter(m_copy, index);
    InitUIData(false);
}

// The outcome arrives as an int and is cast back here. Outcomes other than the three tested show
// no message.
void SettingPrinterForm::report(int outcome)
{
    if (static_cast<Outcome>(outcome) == Outcome::SaveFailed) {
        showSettingsSaveFailure(this);
    } else if (static_cast<Outcome>(outcome) == Outcome::Refused) {
        WidgetUtility::MessageWarning(this, tr("This name cannot be used for a printer."),
                                      tr("A printer name names its settings file: it cannot contain \"/\", \"\\\" "
                                         "or control characters, and cannot be \".\", \"..\" or \"SysConfig\"."));
    } else if (static_cast<Outcome>(outcome) == Outcome::TooLong) {
        // The settings file is the name with ".xml".
        const int longest = m_master->settingsFolders().longestFileName() - 4;
        // With a file name limit of 255, for example, the message gives 255 - 4 = 251.
        WidgetUtility::MessageWarning(this, tr("This name is too long for a printer."),
                                      tr("A printer name names its settings file, and the file system takes names "
                                         "of at most %1 letters here (fewer for letters outside the Latin "
                                         "alphabet).")
                                          .arg(longest));
    }
}

void SettingPrinterForm::on_button_add_clicked()
{
    bool ok = false;
    const QString answer = QInputDialog::getText(this, tr("Add Printer"), tr("Please Input Printer Name"),
                                                 QLineEdit::Normal, tr("my printer"), &ok);
    qCDebug(lcTrace) << answer;
    if (!ok || answer.isEmpty())
        return;
    discardPages();
    // The master is passed along because the new printer takes effect at once; pressing Cancel
    // later does not take it back.
    const Outcome outcome = PrinterListEdits::addPrinter(m_copy, *m_master, textOf(answer));
    // The rebuild runs whatever the outcome, since the pages are already gone, and before the
    // report, so that the warning appears over a complete dialog.
    InitUIData(false);
    report(static_cast<int>(outcome));
}

void SettingPrinterForm::on_button_rename_clicked()
{
    bool ok = false;
    const QString answer = QInputDialog::getText(this, tr("Rename"), tr("Please Input New Name"), QLineEdit::Normal,
                                                 QString::fromStdString(currentPrinter().name), &ok);
    if (!ok || answer.isEmpty())
        return;
    discardPages();
    const Outcome outcome = PrinterListEdits::renamePrinter(m_copy, *m_master, textOf(answer));
    InitUIData(false);
    report(static_cast<int>(outcome));
}

void SettingPrinterForm::on_button_delete_clicked()
{
    const int answer = WidgetUtility::MessageWarning(
        this, tr("Are you sure you wish to remove printer \"%1\" ?").arg(QString::fromStdString(currentPrinter().name)),
        tr("This cannot be undone!"), QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    discardPages();
    // Takes no index: it works on the clone's current printer, the one named in the question.
    const Outcome outcome = PrinterListEdits::deletePrinter(m_copy, *m_master);
    InitUIData(false);
    report(static_cast<int>(outcome));
}

void SettingPrinterForm::on_tabWidget_printer_customContextMenuRequested(const QPoint &pos)
{
    QTabBar *bar = m_tabs->tabBar();
    // The position is relative to the tab widget, while tabAt expects tab bar coordinates. The
    // result is kept in a member because popup returns at once and the action fires later.
    m_contextTab = bar->tabAt(bar->mapFrom(m_tabs, pos));
    // Covers both a miss, where tabAt gives -1, and tab 0, which is not an extruder.
    if (m_contextTab < 1)
        return;
    m_tabMenu->clear();
    m_tabMenu->addAction(m_addExtruder);
    m_tabMenu->addAction(m_renameExtruder);
    if (currentPrinter().extruders.size() >= 2)
        m_tabMenu->addAction(m_deleteExtruder);
    m_tabMenu->popup(m_tabs->mapToGlobal(pos));
}

void SettingPrinterForm::onMenuAppendExtruder()
{
    // Extruder pages start at tab 1, so tab 3 stands for extruder 2. Here the index only supplies
    // the suggested name; addExtruder is not told about it.
    const int index = m_contextTab - 1;
    if (index < 0 || static_cast<std::size_t>(index) >= currentPrinter().extruders.size())
        return;
    bool ok = false;
    const QString answer = QInputDialog::getText(
        this, tr("Add Extruder"), tr("Please Input New Extruder Name"), QLineEdit::Normal,
        QString::fromStdString(currentPrinter().extruders[static_cast<std::size_t>(index)].name), &ok);
    if (!ok || answer.isEmpty())
        return;
    discardPages();
    // Only the clone is changed, so the new extruder reaches the master with OK and is dropped by
    // Cancel.
    PrinterListEdits::addExtruder(m_copy, textOf(answer));
    InitUIData(true);
}

void SettingPrinterForm::onMenuDeleteExtruder()
{
    const int index = m_contextTab - 1;
    if (index < 0 || static_cast<std::size_t>(index) >= currentPrinter().extruders.size())
        return;
    const QString name = QString::fromStdString(currentPrinter().extruders[static_cast<std::size_t>(index)].name);
    const int answer =
        WidgetUtility::MessageWarning(this, tr("Are you sure you wish to remove extruder \"%1\" ?").arg(name),
                                      tr("This cannot be undone!"), QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    discardPages();
    // Like adding, this touches the clone alone, so there is no outcome to report.
    PrinterListEdits::deleteExtruder(m_copy, index);
    InitUIData(false);
}

void SettingPrinterForm::onMenuRenameExtruder()
{
    const int index = m_contextTab - 1;
    if (index < 0 || static_cast<std::size_t>(index) >= currentPrinter().extruders.size())
        return;
    bool ok = false;
    const QString answer = QInputDialog::getText(
        this, tr("Rename"), tr("Please Input New Name"), QLineEdit::Normal,
        QString::fromStdString(currentPrinter().extruders[static_cast<std::size_t>(index)].name), &ok);
    if (!ok || answer.isEmpty())
        return;
    discardPages();
    // Unlike adding and deleting an extruder, renaming is given the master as well and can fail,
    // so its outcome is reported.
    const Outcome outcome = PrinterListEdits::renameExtruder(m_copy, *m_master, index, textOf(answer));
    InitUIData(false);
    report(static_cast<int>(outcome));
}

void SettingPrinterForm::on_button_ok_clicked()
{
    // Gathers the first tab only; the extruder pages have been writing into the clone all along.
    PrinterListEdits::PrinterPage page;
    page.width = m_width->value();
    page.depth = m_depth->value();
    page.height = m_height->value();
    page.heatedBed = m_heatbed->isChecked();
    page.mainExtruder = m_mainExtruder->currentIndex();
    page.xMin = m_xMin->value();
    page.yMin = m_yMin->value();
    page.xMax = m_xMax->value();
    page.yMax = m_yMax->value();
    page.gantryHeight = m_gantry->value();
    page.multiToOne = m_multiToOne->isChecked();
    page.startGcode = textOf(m_startGcode->toPlainText());
    page.endGcode = textOf(m_endGcode->toPlainText());
    report(static_cast<int>(PrinterListEdits::commit(m_copy, *m_master, page)));
    accept();
}

// The clone is simply dropped with the dialog; changes already passed to the master remain.
void SettingPrinterForm::on_button_cancel_clicked() { reject(); }
