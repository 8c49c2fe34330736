// The Preference and Help commands that open the settings dialogs and the
// update check, triggered from the main window's own actions.
#include "../dialogs/ModalAnswer.h"
#include "AppFixtures.h"

#include "app/version.h"
#include "dialogs/SettingPrinterForm.h"

namespace main_window_settings_commands_gl_test {

using namespace apptest;

TEST(MainWindowSettingsCommands, PrinterIsRefusedWhileAJobRuns)
{
    auto window = shownWindow();
    int dialogsOpened = 0;
    // The answerer is set up before the trigger, because a modal dialog keeps trigger() from
    // returning until it is closed; rejecting it here lets the test go on.
    ModalAnswerer answerer([&](QWidget *modal) {
        if (qobject_cast<SettingPrinterForm *>(modal))
            ++dialogsOpened;
        qobject_cast<QDialog *>(modal)->reject();
    });

    // No job really runs: the flag alone must refuse the dialog. The second trigger, with the flag
    // cleared, shows that the 0 came from the flag and not from a dead action.
    scene()->busy = true;
    action(window.get(), "action_printer_setting")->trigger();
    EXPECT_EQ(dialogsOpened, 0);

    scene()->busy = false;
    action(window.get(), "action_printer_setting")->trigger();
    EXPECT_EQ(dialogsOpened, 1);
}

TEST(MainWindowSettingsCommands, CheckForUpdatesTellsWhyNothingIsKnown)
{
    auto window = shownWindow();
    QString notice;
    ModalAnswerer answerer([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            notice = box->text();
            pressMessageButton(box, QMessageBox::Ok);
        }
    });
    action(window.get(), "actionCheck_for_updates")->trigger();
    EXPECT_EQ(notice, "No update information is available.");
    // findChildren also sees hidden widgets, so no such child may be left under the window.
    EXPECT_TRUE(window->findChildren<version *>().isEmpty());
}

} // namespace main_window_settings_commands_gl_test
