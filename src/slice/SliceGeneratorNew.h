#pragma once
// The slicing front end owned by the scene: fills the engine settings map from
// the current printer and its first extruder before every run, and keeps the
// print time and model volume of the last run.
#include "slice/PrintFileEncoder.h"
#include "slice/ValueObject.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class Config;
class ModelRender;
class ModelSlicer;
class ModelSliceThread;
class QObject;

// Truncation towards zero that forgives float error: a value less than 0.001
// below an integer counts as that integer.
int INTTRUNC(float x);

class SliceGeneratorNew
{
public:
    // Why the settings cannot feed a run, as the user is told.
    struct SettingsRefusal
    {
        QString text;
        QString informativeText;
    };

    SliceGeneratorNew();
    ~SliceGeneratorNew();
    SliceGeneratorNew(const SliceGeneratorNew &) = delete;
    SliceGeneratorNew &operator=(const SliceGeneratorNew &) = delete;

    void AttachGeneralConfig(Config *config) { m_config = config; }
    // The window that receives the slice progress events.
    void AttachWnd(QObject *window) { m_window = window; }

    // Stores the defaults of every key, in table order.
    void SetDefaultSettings();
    // The defaults, then the current printer's and its first extruder's values.
    // False when they cannot feed a run: no settings, no current printer, a
    // printer without extruder, or a speed, layer height or infill distance
    // that the run would divide by. lastRefusal() then tells why; the map
    // holds the defaults (and whatever could be read).
    bool SetSettings();
    const SettingsRefusal &lastRefusal() const { return m_refusal; }

    // One slicing run of the models into the print file at path (UTF-8):
    // the settings are filled from the current printer, then one ModelSlicer
    // runs. False when the list is empty, the settings cannot feed a run (the
    // user is told through thread) or the run was refused or failed.
    bool RunSlicer(std::vector<ModelRender *> &models, std::string path, ModelSliceThread *thread);
    // Handed to each run's slicer: told the name of every stage as it begins.
    std::function<void(const char *stage)> stageObserver;
    // Handed to each run's slicer: makes its print-file writer (empty: text).
    PrintFileWriterFactory writerFactory;

    // Creates the key with the value, or writes the value into the key.
    template <typename T>
    void AddSettingArgument(const std::string &key, T value);

    EngineSettingsMap &settings() { return m_settings; }
    const EngineSettingsMap &settings() const { return m_settings; }
    Config *generalConfig() const { return m_config; }
    QObject *window() const { return m_window; }

    // Print time (whole seconds) and model volume (ml) of the last run.
    int printSeconds = 0;
    float modelVolume = 0.0f;
    bool success = false;
    // The run in progress; owned, null between runs.
    ModelSlicer *slicer = nullptr;

private:
    bool refuse(const QString &text, const QString &informativeText);
    bool validateRunSettings();

    Config *m_config = nullptr;
    EngineSettingsMap m_settings;
    QObject *m_window = nullptr;
    SettingsRefusal m_refusal;
};

template <>
void SliceGeneratorNew::AddSettingArgument<int>(const std::string &key, int value);
template <>
void SliceGeneratorNew::AddSettingArgument<std::string>(const std::string &key, std::string value);
