#pragma once
// The "Print Setup" tab: a printer chooser and six slicing settings of the
// current printer and its first extruder. Edits go into the panel's own copy
// of the settings and are committed into the master when the pointer leaves
// the panel (or at the first leave after a running job has ended).
#include "settings/PrintSetupEdits.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class Slicesettingwidget;
}

class Slicesettingwidget : public QWidget
{
    Q_OBJECT
public:
    // Edits the scene's master settings.
    explicit Slicesettingwidget(QWidget *parent = nullptr);
    // Edits the given master; busy tells whether a job is reading it.
    Slicesettingwidget(Config &master, std::function<bool()> busy, QWidget *parent = nullptr);
    ~Slicesettingwidget() override;

    const PrintSetupEdits &edits() const { return m_edits; }

signals:
    void reslice();
    void meshupdate();

public slots:
    // Shows what the master now holds; pending edits stay pending.
    void updata();
    void ComboBox_PrinterType_Changed(int index);

    void DoubleSpinBox_layer_height_Changed(double v);
    void DoubleSpinBox_layer_height_0_Changed(double v);
    void SpinBox_wall_line_count_Changed(double v);
    void DoubleSpinBox_infill_sparse_density_Changed(double v);
    void DoubleSpinBox_speed_mark_Changed(double v);
    void DoubleSpinBox_laser_power_Changed(double v);
    void DoubleSpinBox_speed_jump_Changed(double v);
    void DoubleSpinBox_speed_layer_0_Changed(double v);

protected:
    void leaveEvent(QEvent *event) override;

private:
    void fillPrinterCombo();
    void Slicesetting_build();
    QTreeWidgetItem *addGroup(const QString &caption, const QColor &background);
    QDoubleSpinBox *addRow(QTreeWidgetItem *group, const QString &caption, double minimum, double maximum, double step,
                           int decimals, const QString &suffix, double value);

    Ui::Slicesettingwidget *ui;
    Config *m_master;
    std::function<bool()> m_busy;
    PrintSetupEdits m_edits;
    bool m_committing = false;
    QComboBox *m_printerCombo = nullptr;
    QTreeWidget *m_tree = nullptr;
};
