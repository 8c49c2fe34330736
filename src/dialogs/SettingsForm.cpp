/*
 * Edits the language number in the master settings and closes on OK only after it has been saved.
 */
#include "dialogs/SettingsForm.h"

#include "dialogs/SceneSettings.h"
#include "settings/Config.h"
#include "ui_SettingsForm.h"

#include <QComboBox>
#include <QMessageBox>

SettingsForm::SettingsForm(QWidget *parent) : SettingsForm(sceneConfig(), parent) {}

SettingsForm::SettingsForm(Config &master, QWidget *parent)
    : QDialog(parent), ui(new Ui::SettingsForm), m_master(&master)
{
    ui->setupUi(this);
    m_language = findChild<QComboBox *>("combo_language");
    m_language->addItem(tr("English"));
    m_language->addItem(tr("Chinese"));
    // List and stored number run opposite ways: lang 0 selects Chinese at index 1, any other value
    // English at index 0. OK maps index 0 back to 1.
    m_language->setCurrentIndex(m_master->lang == 0 ? 1 : 0);
}

SettingsForm::~SettingsForm() { delete ui; }

void SettingsForm::on_button_ok_clicked()
{
    const int previous = m_master->lang;
    // Set before saving, because saveSysfile takes no argument and works from the master itself.
    m_master->lang = m_language->currentIndex() == 1 ? 0 : 1;
    if (!m_master->saveSysfile()) {
        // Memory and file stay as they were; the user may try again.
        m_master->lang = previous;
        showSettingsSaveFailure(this);
        return;
    }
    QMessageBox restart(QMessageBox::Warning, "Language", "Please restart the software!!",
                        QMessageBox::Yes | QMessageBox::No);
    restart.exec();
    accept();
}

void SettingsForm::on_button_cancel_clicked() { reject(); }
