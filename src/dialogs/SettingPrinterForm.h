#pragma once
// The printer dialog: choose, add, rename and delete printers, edit the
// chosen printer's volume, print head and G-code, and its extruders on pages
// of their own. Edits go into the dialog's copy and reach the master on OK;
// adding, renaming and deleting printers and renaming extruders reach the
// master and the files at once.
#include "settings/Config.h"

#include <QDialog>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class SettingExtruderForm;

namespace Ui {
class SettingPrinterForm;
}

class SettingPrinterForm : public QDialog
{
    Q_OBJECT
public:
    // Edits the scene's master settings.
    explicit SettingPrinterForm(QWidget *parent = nullptr);
    SettingPrinterForm(Config &master, QWidget *parent = nullptr);
    ~SettingPrinterForm() override;

    // The tab menu as last shown (for the tab under the pointer).
    QMenu *tabMenu() const { return m_tabMenu; }

public slots:
    void InitUIData(bool lastExtruderCurrent);
    void ComboBox_PrinterType_Changed(int index);
    void onMenuAppendExtruder();
    void onMenuDeleteExtruder();
    void onMenuRenameExtruder();

private slots:
    void on_button_ok_clicked();
    void on_button_cancel_clicked();
    void on_button_add_clicked();
    void on_button_delete_clicked();
    void on_button_rename_clicked();
    void on_tabWidget_printer_customContextMenuRequested(const QPoint &pos);

private:
    // Removes the extruder tabs and deletes their pages; done before the
    // extruder records they edit can move.
    void discardPages();
    const PrinterInfo &currentPrinter() const;
    // Shows what a printer-list operation's outcome needs to be told.
    void report(int outcome);

    Ui::SettingPrinterForm *ui;
    Config m_copy;
    Config *m_master;
    std::vector<SettingExtruderForm *> m_pages;
    int m_contextTab = -1;
    QMenu *m_tabMenu = nullptr;
    QAction *m_deleteExtruder = nullptr;
    QAction *m_addExtruder = nullptr;
    QAction *m_renameExtruder = nullptr;

    QTabWidget *m_tabs = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_delete = nullptr;
    QComboBox *m_printerType = nullptr;
    QComboBox *m_mainExtruder = nullptr;
    QDoubleSpinBox *m_width = nullptr;
    QDoubleSpinBox *m_depth = nullptr;
    QDoubleSpinBox *m_height = nullptr;
    QCheckBox *m_heatbed = nullptr;
    QDoubleSpinBox *m_xMin = nullptr;
    QDoubleSpinBox *m_yMin = nullptr;
    QDoubleSpinBox *m_xMax = nullptr;
    QDoubleSpinBox *m_yMax = nullptr;
    QDoubleSpinBox *m_gantry = nullptr;
    QCheckBox *m_multiToOne = nullptr;
    QPlainTextEdit *m_startGcode = nullptr;
    QPlainTextEdit *m_endGcode = nullptr;
};
