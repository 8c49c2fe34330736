#pragma once
// The settings store: printers with their extruders, materials, the
// automatic-support parameters, remembered folders and the values that live
// only while the program runs.
#include "settings/MaterialInfo.h"
#include "settings/MouseBindings.h"
#include "settings/PrinterInfo.h"
#include "settings/SettingsFileProblem.h"
#include "settings/SettingsFolders.h"
#include "standard/Vector3D.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class Config
{
public:
    Config();

    // Preview camera (start values of the print-preview view).
    float preview_distance = 270.0f;
    float preview_pan_x = 0.0f;
    float preview_pan_y = -20.0f;
    float preview_pitch = 310.0f;
    float preview_yaw = 0.0f;

    std::vector<PrinterInfo> printers;
    std::vector<MaterialInfo> materials;
    bool inch_units = false; // size panel in inches; nothing sets it

    // Automatic supports (saved in SysConfig.xml).
    float overhang_angle = 45.0f;
    float pillar_diameter = 1.0f;
    float pillar_branch_length = 3.0f;
    float pillar_min_trunk_length = 5.0f;
    float pillar_contact_depth = 0.2f;
    bool display_overhang = true;
    float density = 100.0f;
    bool touch_buildplate = true;

    bool weld_on_load = false; // nothing sets it
    float weld_threshold = 0.03f;

    QString save_dir;
    QString open_dir;
    QString pcode; // carried unchanged
    QString export_dir;
    int slice_thread_count = 4;

    // Remembered print-preview options (applied only with the remember flag).
    bool preview_remember = false;
    bool preview_only_current_layer = false;
    bool preview_hide_travel = true;
    bool preview_show_retraction = false;
    bool preview_2d_view = false;
    QString preview_render_mode = "color";

    bool drop_to_plate = true;
    bool load_mode = true;

    // Workspace display flags; the first is also read by the print preview.
    bool show_tips = true;
    bool support_wireframe = false;
    bool display_unused_flag = false;
    bool defect_coloring = true;
    bool perspective_view = true;

    // Mouse bindings: a modifier and a button code each (MouseBindings.h).
    int rotate_modifier = kModifierNone;
    int rotate_button = kButtonRight;
    int pan_modifier = kModifierCtrl;
    int pan_button = kButtonLeft;
    int zoom_modifier = kModifierAlt;
    int zoom_button = kButtonLeft;
    int fine_modifier = kModifierShift;
    int fine_button = kButtonLeft;

    int select_item = 0; // index of the current printer
    int lang = 1;        // 1 English, 0 Chinese

    // Copies the persisted settings (printers, materials, support block,
    // select_item, lang, pcode) and the preview camera, inch units and weld
    // fields; target's folders, flags and bindings stay as they were.
    void clone(Config &target) const;

    Vector3D<int> getMaterialColor(int material) const;
    void setMaterialColor(int material, const Vector3D<int> &colour);
    std::vector<Vector3D<int>> getExtruderColors() const;
    float get_density() const { return density; }

    static int ConvertModifierToValue(const std::string &text);
    static int ConvertKeyToValue(const std::string &text);
    static std::string ConvertValueToModifier(int value);
    static std::string ConvertValueToKey(int value);

    // Start-up: SysConfig.xml, every printer's slice config file, then the
    // derived extruder settings of every extruder. Returns the files that
    // exist but could not be read, with the reason; their settings keep the
    // defaults and the files are left untouched.
    std::vector<SettingsFileProblem> loadFile();
    // The files the loads since the last loadFile() could not read.
    const std::vector<SettingsFileProblem> &unreadFiles() const { return m_unreadFiles; }
    // Writes SysConfig.xml and every printer's slice config file; true when
    // all were written.
    bool saveAllfile();

    bool loadSysfile(const QString &path);
    bool saveSysfile();
    bool loadSlicefile(int printer);
    bool saveSlicerfile(int printer);
    // Removes the slice config file of a printer name (after a rename or a
    // deletion); true when no such file remains.
    bool removeSlicerfile(const std::string &printerName);

    const SettingsFolders &settingsFolders() const { return m_folders; }
    void setSettingsFolders(const SettingsFolders &folders) { m_folders = folders; }
    // Path of SysConfig.xml to read at start-up.
    QString sysFilePath() const;

private:
    void noteUnreadFile(const QString &path, const QString &reason);
    // Before fileName is written over an unread file of that name, the
    // unread file is moved aside to "<path>.unread" (or ".unread-2", ...),
    // so what the user had is never lost. False when it cannot be moved.
    bool moveUnreadFileAside(const QString &fileName);

    SettingsFolders m_folders;
    std::vector<SettingsFileProblem> m_unreadFiles;
    QStringList m_movedAside;
};
