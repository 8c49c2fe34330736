#pragma once
// The general settings dialog: the interface language of the next start.
#include <QDialog>

class Config;
class QComboBox;

namespace Ui {
class SettingsForm;
}

class SettingsForm : public QDialog
{
    Q_OBJECT
public:
    // Edits the scene's master settings.
    explicit SettingsForm(QWidget *parent = nullptr);
    SettingsForm(Config &master, QWidget *parent = nullptr);
    ~SettingsForm() override;

private slots:
    void on_button_ok_clicked();
    void on_button_cancel_clicked();

private:
    Ui::SettingsForm *ui;
    QComboBox *m_language = nullptr;
    Config *m_master;
};
