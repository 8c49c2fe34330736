/*
 * Shows a printer chooser and a tree of spin boxes whose values live in m_edits, a copy separate
 * from the master. A changed box calls its slot, which hands the number to m_edits; the master is
 * touched only when the pointer leaves and leaveEvent commits. The commit's result decides which
 * signals go out. Choosing a printer or calling updata refills the chooser and builds the tree
 * anew from the copy.
 */
#include "dialogs/Slicesettingwidget.h"

#include "dialogs/SceneSettings.h"
#include "ui_Slicesettingwidget.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>

Slicesettingwidget::Slicesettingwidget(QWidget *parent) : Slicesettingwidget(sceneConfig(), sceneBusyFlag(), parent) {}

// The master is kept by pointer and must outlive the widget. An empty busy function is allowed and
// counts as not busy.
Slicesettingwidget::Slicesettingwidget(Config &master, std::function<bool()> busy, QWidget *parent)
    : QWidget(parent), ui(new Ui::Slicesettingwidget), m_master(&master), m_busy(std::move(busy)), m_edits(master)
{
    ui->setupUi(this);
    m_printerCombo = findChild<QComboBox *>("comboBox_printer_type");
    m_tree = findChild<QTreeWidget *>("treeWidget_slicesetting");
    connect(m_printerCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Slicesettingwidget::ComboBox_PrinterType_Changed);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    fillPrinterCombo();
    Slicesetting_build();
}

Slicesettingwidget::~Slicesettingwidget() { delete ui; }

void Slicesettingwidget::updata()
{
    // Must come first, since the two steps after it read only the copy.
    m_edits.reload(*m_master);
    fillPrinterCombo();
    Slicesetting_build();
}

void Slicesettingwidget::fillPrinterCombo()
{
    // Filling the box would otherwise emit currentIndexChanged and choose a printer that the user
    // did not pick.
    const QSignalBlocker blocker(m_printerCombo);
    m_printerCombo->clear();
    for (const PrinterInfo &printer : m_edits.copy().printers)
        m_printerCombo->addItem(QString::fromStdString(printer.name));
    m_printerCombo->setCurrentIndex(m_edits.copy().select_item);
}

void Slicesettingwidget::ComboBox_PrinterType_Changed(int index)
{
    m_edits.choosePrinter(index);
    // The refill happens inside the box's own signal; the blocker in fillPrinterCombo prevents a
    // loop.
    fillPrinterCombo();
    Slicesetting_build();
}

QTreeWidgetItem *Slicesettingwidget::addGroup(const QString &caption, const QColor &background)
{
    auto *group = new QTreeWidgetItem(m_tree);
    group->setText(0, caption);
    group->setBackground(0, background);
    group->setBackground(1, background);
    return group;
}

QDoubleSpinBox *Slicesettingwidget::addRow(QTreeWidgetItem *group, const QString &caption, double minimum,
                                           double maximum, double step, int decimals, const QString &suffix,
                                           double value)
{
    auto *row = new QTreeWidgetItem(group);
    row->setText(0, caption);
    auto *editor = new QDoubleSpinBox;
    // The range and decimals go in before the value because setValue clamps and rounds to them: a
    // stored fill rate of 120 shows as 100. The copy keeps its 120 until the box is changed.
    editor->setRange(minimum, maximum);
    editor->setSingleStep(step);
    editor->setDecimals(decimals);
    editor->setSuffix(suffix);
    editor->setValue(value);
    // The tree takes ownership of the editor, which was created without a parent. The row must
    // already be in the tree, as it is through its group.
    m_tree->setItemWidget(row, 1, editor);
    return editor;
}

void Slicesettingwidget::Slicesetting_build()
{
    // The old spin boxes go with their rows, and their connections with them, so a rebuild does
    // not leave two sets reporting changes.
    m_tree->clear();
    const PrinterInfo &p = m_edits.printer();
    const ExtruderInfo &e = m_edits.firstExtruder();
    using Spin = QDoubleSpinBox;
    const auto changed = QOverload<double>::of(&Spin::valueChanged);

    QTreeWidgetItem *slice = addGroup(tr("Slice settings"), QColor("#d8d8d8"));
    Spin *height = addRow(slice, tr("Layer Height"), 0.05, 0.1, 0.05, 2, " mm", p.layer_height);
    // The range holds just two steps, 0.05 and 0.10, so stepping up from 0.10 goes round to 0.05.
    height->setWrapping(true);
    Spin *wall =
        addRow(slice, tr("Outer Wall Thickness"), 0.2, 5.0, 0.05, 2, " mm", PrintSetupEdits::wallThicknessOf(e));
    Spin *fill = addRow(slice, tr("Fill rate"), 0, 100, 1, 2, " %", e.infill_sparse_density);

    QTreeWidgetItem *power = addGroup(tr("Power"), QColor("#e0e0e0"));
    Spin *wallPower = addRow(power, tr("Outer Wall Power"), 5, 100, 1, 0, " %", e.laser_power);
    Spin *fillPower = addRow(power, tr("Fill Power"), 5, 100, 1, 0, " %", e.fill_power);
    Spin *firstSpeed = addRow(power, tr("Initial Layer Speed"), 0, 100000, 1, 0, " mm/s", e.speed_layer_0);

    // Connected only after the values are in, so building changes nothing.
    connect(height, changed, this, &Slicesettingwidget::DoubleSpinBox_layer_height_Changed);
    // One box drives two settings: entering 0.05 sets the layer height and then the first layer's
    // height to 0.05.
    connect(height, changed, this, &Slicesettingwidget::DoubleSpinBox_layer_height_0_Changed);
    connect(wall, changed, this, &Slicesettingwidget::SpinBox_wall_line_count_Changed);
    connect(fill, changed, this, &Slicesettingwidget::DoubleSpinBox_infill_sparse_density_Changed);
    connect(wallPower, changed, this, &Slicesettingwidget::DoubleSpinBox_speed_mark_Changed);
    // The wall power box also has two receivers: the same percentage goes to setWallSpeeds first
    // and then to setWallPower.
    connect(wallPower, changed, this, &Slicesettingwidget::DoubleSpinBox_laser_power_Changed);
    connect(fillPower, changed, this, &Slicesettingwidget::DoubleSpinBox_speed_jump_Changed);
    connect(firstSpeed, changed, this, &Slicesettingwidget::DoubleSpinBox_speed_layer_0_Changed);
    m_tree->expandAll();
}

void Slicesettingwidget::DoubleSpinBox_layer_height_Changed(double v) { m_edits.setLayerHeight(v); }
void Slicesettingwidget::DoubleSpinBox_layer_height_0_Changed(double v) { m_edits.setFirstLayerHeight(v); }
void Slicesettingwidget::SpinBox_wall_line_count_Changed(double v) { m_edits.setWallThickness(v); }
void Slicesettingwidget::DoubleSpinBox_infill_sparse_density_Changed(double v) { m_edits.setFillRate(v); }
// The argument is the wall power in percent, not a speed. Likewise
// DoubleSpinBox_speed_jump_Changed below receives the fill power, so go by the setter called
// rather than by the slot's name.
void Slicesettingwidget::DoubleSpinBox_speed_mark_Changed(double v) { m_edits.setWallSpeeds(v); }
void Slicesettingwidget::DoubleSpinBox_laser_power_Changed(double v) { m_edits.setWallPower(v); }
void Slicesettingwidget::DoubleSpinBox_speed_jump_Changed(double v) { m_edits.setFillPower(v); }
void Slicesettingwidget::DoubleSpinBox_speed_layer_0_Changed(double v) { m_edits.setFirstLayerSpeed(v); }

void Slicesettingwidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // The warning of a failed save can make the pointer leave again while it
    // shows: one save, one warning.
    if (m_committing)
        return;
    m_committing = true;
    // The busy state is asked at the moment of the commit, so a job that has ended since the last
    // leave no longer counts.
    const PrintSetupEdits::CommitResult result = m_edits.commit(*m_master, m_busy && m_busy());
    if (result.saveFailed)
        showSettingsSaveFailure(this);
    // Lowered before the signals go out, so a leave event during a receiver's work can commit
    // again. The result is a local value and is unaffected by what receivers do to m_edits.
    m_committing = false;
    if (result.reslice)
        emit reslice();
    if (result.meshupdate)
        emit meshupdate();
}
