/*
 * Fills the engine's settings map before a run and decides whether a run may start on it.
 * SetSettings writes the defaults first, overwrites them with values of the current printer and
 * its first extruder, and ends in validateRunSettings, which reads the finished map back. Every
 * failure goes through refuse, which stores the message in m_refusal for the caller to show. The
 * conversions saturate, so an absurd setting reaches the checks as a limit instead of as undefined
 * behaviour.
 */
#include "slice/SliceGeneratorNew.h"

#include "settings/Config.h"
#include "settings/PrinterChoice.h"
#include "slice/ModelSlicer.h"

#include <QCoreApplication>
#include <climits>
#include <cmath>

namespace {

// Float to int, truncating; values no int can hold become the nearest limit
// (and not a number 0), so that the checks below see them.
int truncToInt(double x)
{
    // NaN fails both range tests below, and casting it to int would be undefined, so it is caught
    // first.
    if (std::isnan(x))
        return 0;
    // Both limits are exact in a double, so the cast below only sees values that int can hold.
    if (x >= 2147483647.0)
        return INT_MAX;
    if (x <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(x);
}

QString tr(const char *text) { return QCoreApplication::translate("SliceGeneratorNew", text); }

} // namespace

int INTTRUNC(float x)
{
    // The nudge away from zero absorbs float error: 1999.9995 becomes 2000.0005 and gives 2000,
    // while 1999.5 still gives 1999. NaN fails both comparisons and ends at 0.
    const double d = x;
    if (d > 0.0)
        return truncToInt(d + 0.001);
    if (d < 0.0)
        return truncToInt(d - 0.001);
    return 0;
}

SliceGeneratorNew::SliceGeneratorNew() = default;

SliceGeneratorNew::~SliceGeneratorNew()
{
    delete slicer;
    slicer = nullptr;
}

template <>
void SliceGeneratorNew::AddSettingArgument<int>(const std::string &key, int value)
{
    const auto it = m_settings.find(key);
    if (it == m_settings.end())
        m_settings.emplace(key, ValueObject(value));
    else
        it->second.setInt(value);
}

template <>
void SliceGeneratorNew::AddSettingArgument<std::string>(const std::string &key, std::string value)
{
    const auto it = m_settings.find(key);
    if (it == m_settings.end())
        m_settings.emplace(key, ValueObject(value));
    else
        it->second.setString(value);
}

// Rewrites each of these keys on every call, so a value left by an earlier run or set by hand does
// not survive. Keys outside this list stay as they are.
void SliceGeneratorNew::SetDefaultSettings()
{
    AddSettingArgument<int>("layerThickness", 100);
    AddSettingArgument<int>("initialLayerThickness", 100);
    AddSettingArgument<int>("filamentDiameter", 100);
    AddSettingArgument<int>("filamentDiameter2", 100);
    AddSettingArgument<int>("extrusionWidth", 50);
    AddSettingArgument<int>("insetCount", 2);
    AddSettingArgument<int>("downSkinCount", 1);
    AddSettingArgument<int>("upSkinCount", 1);
    AddSettingArgument<int>("initialSpeedupLayers", 1);
    AddSettingArgument<int>("initialLayerSpeed", 20);
    AddSettingArgument<int>("printSpeed", 50);
    AddSettingArgument<int>("infillSpeed", 50);
    AddSettingArgument<int>("inset0Speed", 50);
    AddSettingArgument<int>("insetXSpeed", 50);
    AddSettingArgument<int>("moveSpeed", 150);
    AddSettingArgument<int>("moveZSpeed", 5);
    AddSettingArgument<std::string>("startCode", std::string());
    AddSettingArgument<std::string>("endCode", std::string());
    AddSettingArgument<int>("enableOuterThinWall", 0);
    AddSettingArgument<int>("thinWallMaxWidth", 2000);
    AddSettingArgument<int>("thinWallMinWidth", 2000);
    AddSettingArgument<int>("externalShellsFirst", 0);
    AddSettingArgument<int>("laserPower", 100);
    AddSettingArgument<int>("fillPower", 100);
}

// Returns false in every case, so a check can store its message and leave in one return statement.
bool SliceGeneratorNew::refuse(const QString &text, const QString &informativeText)
{
    m_refusal.text = text;
    m_refusal.informativeText = informativeText;
    return false;
}

bool SliceGeneratorNew::SetSettings()
{
    // Cleared first, so that lastRefusal() cannot report the reason of an earlier run after this
    // one succeeds.
    m_refusal = SettingsRefusal();
    SetDefaultSettings();
    AddSettingArgument<int>("extrusionWidth", 50);
    AddSettingArgument<int>("fixHorrible", 0);
    // Reads back the 0 just stored and sets the lowest bit, leaving other bits of the value
    // untouched.
    AddSettingArgument<int>("fixHorrible", EngineSettingInt(m_settings, "fixHorrible") | 1);
    AddSettingArgument<int>("thinWallMaxWidth", 2000);

    // The run reads the current printer and its first extruder only; without
    // them there is nothing to slice with.
    if (!m_config)
        return refuse(tr("No printer settings are loaded."), QString());
    const PrinterInfo *current = currentPrinter(*m_config);
    if (!current)
        return refuse(tr("No printer is selected."), tr("Please choose a printer in the printer settings."));
    const PrinterInfo &printer = *current;
    if (printer.extruders.empty())
        return refuse(tr("The printer \"%1\" has no extruder.").arg(QString::fromStdString(printer.name)),
                      tr("Please add an extruder in the printer settings."));
    const ExtruderInfo &extruder = printer.extruders.front();

    // A density of zero would divide by zero, so the distance becomes -1, the one negative value
    // validateRunSettings accepts.
    if (extruder.infill_sparse_density != 0.0f) {
        // Worked in float, step by step: a nozzle of 0.4 and a density of 20 give 40, then 40000,
        // then 2000.
        float distance = 100.0f * extruder.machine_nozzle_size;
        distance = distance * 1000.0f;
        distance = distance / extruder.infill_sparse_density;
        AddSettingArgument<int>("sparseInfillLineDistance", INTTRUNC(distance));
    } else {
        AddSettingArgument<int>("sparseInfillLineDistance", -1);
    }
    // Millimetres become micrometres by plain truncation, without INTTRUNC's tolerance: 0.25 gives
    // 250, while 0.0009 gives 0 and is refused below.
    AddSettingArgument<int>("layerThickness", truncToInt(1000.0f * printer.layer_height));
    AddSettingArgument<int>("initialLayerThickness", truncToInt(1000.0f * printer.layer_height_0));
    AddSettingArgument<int>("initialLayerSpeed", truncToInt(extruder.speed_layer_0));
    // printSpeed and infillSpeed share one source, so the check on infillSpeed covers both.
    AddSettingArgument<int>("printSpeed", truncToInt(printer.speed_infill));
    AddSettingArgument<int>("infillSpeed", truncToInt(printer.speed_infill));
    AddSettingArgument<int>("inset0Speed", truncToInt(extruder.speed_wall_0));
    AddSettingArgument<int>("insetXSpeed", truncToInt(extruder.speed_wall_x));
    AddSettingArgument<int>("moveSpeed", truncToInt(extruder.speed_travel));
    AddSettingArgument<int>("insetCount", extruder.wall_line_count);
    AddSettingArgument<int>("laserPower", truncToInt(extruder.laser_power));
    AddSettingArgument<int>("fillPower", truncToInt(extruder.fill_power));
    return validateRunSettings();
}

bool SliceGeneratorNew::validateRunSettings()
{
    // Keys the run divides by or steps with, and the settings they come from.
    static const struct
    {
        const char *key;
        const char *setting;
    } positive[] = {
        {"layerThickness", "layer_height"},     {"initialLayerThickness", "layer_height_0"},
        {"initialLayerSpeed", "speed_layer_0"}, {"infillSpeed", "speed_infill"},
        {"inset0Speed", "speed_wall_0"},        {"insetXSpeed", "speed_wall_x"},
        {"moveSpeed", "speed_travel"},          {"moveZSpeed", "moveZSpeed"},
        {"extrusionWidth", "extrusionWidth"},
    };
    // Stops at the first bad key, so the user hears of one setting at a time. The message names
    // the printer setting, not the engine key. moveZSpeed and extrusionWidth have no printer value
    // in SetSettings and arrive here with their defaults.
    for (const auto &p : positive) {
        if (EngineSettingInt(m_settings, p.key) <= 0)
            return refuse(tr("The slice settings are not valid."),
                          tr("\"%1\" is too small: it must be at least 1 after rounding down to the "
                             "engine's units.")
                              .arg(QString::fromLatin1(p.setting)));
    }
    // -1 passes because it marks zero density. A zero nozzle size gives 0 and a negative size or
    // density usually a value below -1; both are refused.
    const int distance = EngineSettingInt(m_settings, "sparseInfillLineDistance");
    if (distance == 0 || distance < -1)
        return refuse(tr("The slice settings are not valid."),
                      tr("\"machine_nozzle_size\" and \"infill_sparse_density\" must be greater than 0."));
    return true;
}
