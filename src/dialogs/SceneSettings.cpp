/*
 * Gives settings panels access to the configuration and busy flag of the one ModelManager, and
 * shows the save failure warning.
 */
#include "dialogs/SceneSettings.h"

#include "scene/ModelManager.h"
#include "standard/WidgetUtility.h"

#include <QCoreApplication>

Config &sceneConfig() { return ModelManager::GetInstance()->config; }

std::function<bool()> sceneBusyFlag()
{
    // The flag is read at each call, so a stored function keeps giving the current state.
    return [] { return ModelManager::GetInstance()->busy.load(); };
}

void showSettingsSaveFailure(QWidget *parent)
{
    WidgetUtility::MessageWarning(
        parent, QCoreApplication::translate("SettingsFiles", "Cannot save file: Access is denied."),
        QCoreApplication::translate(
            "SettingsFiles", "Make sure the disk is not write-protected and that the file is not currently in use."));
}
