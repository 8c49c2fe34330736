#pragma once
// The scene's master settings and busy flag, as the settings panels and
// dialogs reach them when they are built without their own.
#include <functional>

class Config;
class QWidget;

Config &sceneConfig();
// True while a job runs and reads the master settings.
std::function<bool()> sceneBusyFlag();

// The notice of a settings file that could not be written.
void showSettingsSaveFailure(QWidget *parent);
