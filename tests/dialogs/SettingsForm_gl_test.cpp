// The language dialog.
#include "DialogTestStores.h"
#include "ModalAnswer.h"
#include "WaitFor.h"
#include "dialogs/SettingsForm.h"

#include <QFileInfo>
#include <QGroupBox>

namespace settings_form_gl_test {

namespace {
// Looked up by object name, so a renamed widget gives null here, and the callers dereference the
// result unchecked.
QComboBox *languageOf(SettingsForm &form) { return form.findChild<QComboBox *>("combo_language"); }
QPushButton *button(SettingsForm &form, const char *name) { return form.findChild<QPushButton *>(name); }
} // namespace

// The list holds English at index 0 and Chinese at index 1, the reverse of the stored numbers:
// lang 0 must select Chinese. The value 7 stands for a number with no entry of its own and must
// fall back to English.
TEST(SettingsForm, SelectsTheStoredLanguage)
{
    for (int lang : {0, 1, 7}) {
        SettingsTestFolder folder;
        Config master = masterWithTwoPrinters(folder);
        master.lang = lang;
        SettingsForm form(master);
        ASSERT_EQ(languageOf(form)->count(), 2);
        EXPECT_EQ(languageOf(form)->itemText(0), "English");
        EXPECT_EQ(languageOf(form)->currentText(), lang == 0 ? "Chinese" : "English") << lang;
        EXPECT_EQ(form.findChild<QGroupBox *>("groupBox")->title(), "GenGeneral");
    }
}

// Key Down moves from English to Chinese, so lang goes from 1 to 0 and the file gets "chn".
// Answering No to the notice still leaves the dialog accepted.
TEST(SettingsForm, OkStoresSavesAndAsksForARestart)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    SettingsForm form(master);
    form.show();
    languageOf(form)->setFocus();
    QTest::keyClick(languageOf(form), Qt::Key_Down);
    QString notice;
    // The notice is compared right after the click, so the box has to be answered while the click
    // is still being handled; the answerer must exist before it.
    ModalAnswerer answerer(recordAndPress(&notice, QMessageBox::No), &form);
    QTest::mouseClick(button(form, "button_ok"), Qt::LeftButton);
    EXPECT_EQ(notice, "Please restart the software!!");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(master.lang, 0);
    EXPECT_EQ(savedKey(folder.program + "/SysConfig.xml", "lang"), "chn");
}

TEST(SettingsForm, CancelLeavesEverything)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    SettingsForm form(master);
    form.show();
    languageOf(form)->setCurrentIndex(1);
    QTest::mouseClick(button(form, "button_cancel"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(master.lang, 1);
    EXPECT_FALSE(QFileInfo::exists(folder.program + "/SysConfig.xml"));
}

TEST(SettingsForm, FailedSaveRestoresTheLanguageAndStaysOpen)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    // A folder bearing the file's name cannot be opened for writing, so neither place can take
    // SysConfig.xml.
    ASSERT_TRUE(QDir().mkpath(folder.program + "/SysConfig.xml"));
    ASSERT_TRUE(QDir().mkpath(folder.user + "/SysConfig.xml"));
    SettingsForm form(master);
    form.show();
    languageOf(form)->setCurrentIndex(1);
    QStringList texts;
    // Records every message box, not just the expected one. A box without an Ok button is answered
    // No, so a wrongly shown restart question ends up in the list instead of waiting for a user.
    ModalAnswerer answerer(
        [&texts](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                texts << box->text();
                pressMessageButton(box, box->button(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No);
            }
        },
        &form);
    QTest::mouseClick(button(form, "button_ok"), Qt::LeftButton);
    deliverPostedEvents(); // a restart notice would come up now
    EXPECT_EQ(texts, QStringList{"Cannot save file: Access is denied."});
    EXPECT_EQ(master.lang, 1);
    EXPECT_TRUE(form.isVisible());
    // A dialog that has not finished also reports Rejected, so the visibility check above is what
    // proves it stayed open.
    EXPECT_NE(form.result(), QDialog::Accepted);
}

} // namespace settings_form_gl_test
