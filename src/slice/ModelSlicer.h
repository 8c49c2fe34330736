#pragma once
// One slicing run: from the placed models to the print file. The front end
// (SliceGeneratorNew) creates one per run, binds it and deletes it afterwards.
// The stages live in their own source files.
#include "slice/ValueObject.h"
#include "standard/SliceRunFlag.h"

#include <string>

class PrinterInfo;
class QObject;

class ModelSlicer : public SliceRunFlag
{
public:
    // Both clear the keep-running flag; the destructor also deletes the
    // run's writer and time estimator when they are still there.
    ModelSlicer();
    ~ModelSlicer();
    ModelSlicer(const ModelSlicer &) = delete;
    ModelSlicer &operator=(const ModelSlicer &) = delete;

    // Reads an engine setting; 0 when there is no map or no such key. Never
    // inserts.
    template <typename T>
    T SETTING(const std::string &key) const;

    // Bound by the front end before the run.
    EngineSettingsMap *settings = nullptr;
    QObject *progressReceiver = nullptr;
    // Results of the run.
    double printSeconds = 0.0;
    double volume = 0.0;
    // Refusal reasons found by the model checks.
    bool sizeExceeded = false;
    bool heightTooSmall = false;
    // Running overall progress fraction.
    double progressFraction = 0.0;
    // The current printer (build width and depth).
    PrinterInfo *printer = nullptr;
};

template <>
inline int ModelSlicer::SETTING<int>(const std::string &key) const
{
    return settings ? EngineSettingInt(*settings, key) : 0;
}
