/*
 * Fills the settings with their start values, copies the persisted part to another object, and
 * translates between stored numbers and what the rest of the program needs. Colours go from a
 * material index to red, green and blue, and for the current printer from each extruder through
 * its material. Mouse bindings go from words to codes and back. Bad input raises no error here: it
 * ends in a default, an empty list or no change.
 */
#include "settings/Config.h"
#include "settings/PrinterChoice.h"

#include <QDir>

// The trailing slash lets a file name be appended directly to either folder.
Config::Config() : save_dir(QDir::homePath() + "/"), open_dir(QDir::homePath() + "/")
{
    rotate_modifier = ConvertModifierToValue("none");
    rotate_button = ConvertKeyToValue("right");
    pan_modifier = ConvertModifierToValue("ctrl");
    pan_button = ConvertKeyToValue("left");
    zoom_modifier = ConvertModifierToValue("alt");
    zoom_button = ConvertKeyToValue("left");
    fine_modifier = ConvertModifierToValue("shift");
    fine_button = ConvertKeyToValue("left");
}

void Config::clone(Config &target) const
{
    // Fields are copied one by one, so a setting added to the class stays out of every clone until
    // it gets a line here.
    target.preview_distance = preview_distance;
    target.preview_pan_x = preview_pan_x;
    target.preview_pan_y = preview_pan_y;
    target.preview_pitch = preview_pitch;
    target.preview_yaw = preview_yaw;
    target.lang = lang;
    target.inch_units = inch_units;
    target.overhang_angle = overhang_angle;
    target.pillar_diameter = pillar_diameter;
    target.pillar_branch_length = pillar_branch_length;
    target.pillar_min_trunk_length = pillar_min_trunk_length;
    target.pillar_contact_depth = pillar_contact_depth;
    target.display_overhang = display_overhang;
    target.density = density;
    target.touch_buildplate = touch_buildplate;
    target.weld_on_load = weld_on_load;
    target.weld_threshold = weld_threshold;
    target.printers = printers;
    target.select_item = select_item;
    target.materials = materials;
    target.pcode = pcode;
}

Vector3D<int> Config::getMaterialColor(int material) const
{
    // An index outside the list gives white, so callers need no check of their own.
    if (material < 0 || static_cast<std::size_t>(material) >= materials.size())
        return Vector3D<int>(255, 255, 255);
    const MaterialInfo &m = materials[static_cast<std::size_t>(material)];
    return Vector3D<int>(m.red, m.green, m.blue);
}

void Config::setMaterialColor(int material, const Vector3D<int> &colour)
{
    // An unknown index is ignored; no material is added for it.
    if (material < 0 || static_cast<std::size_t>(material) >= materials.size())
        return;
    MaterialInfo &m = materials[static_cast<std::size_t>(material)];
    m.red = colour.x;
    m.green = colour.y;
    m.blue = colour.z;
}

std::vector<Vector3D<int>> Config::getExtruderColors() const
{
    std::vector<Vector3D<int>> colours;
    const PrinterInfo *printer = currentPrinter(*this);
    if (!printer)
        return colours;
    // One colour per extruder, in the printer's order. An extruder with an unknown material still
    // gets its white entry, so positions match the extruder numbers.
    for (const ExtruderInfo &extruder : printer->extruders)
        colours.push_back(getMaterialColor(extruder.material));
    return colours;
}

// The comparison is exact, so "Ctrl" with a capital is not recognised and gives kBindingUnknown.
int Config::ConvertModifierToValue(const std::string &text)
{
    if (text == "none")
        return kModifierNone;
    if (text == "ctrl")
        return kModifierCtrl;
    if (text == "alt")
        return kModifierAlt;
    if (text == "shift")
        return kModifierShift;
    return kBindingUnknown;
}

int Config::ConvertKeyToValue(const std::string &text)
{
    if (text == "left")
        return kButtonLeft;
    if (text == "middle")
        return kButtonMiddle;
    if (text == "right")
        return kButtonRight;
    return kBindingUnknown;
}

std::string Config::ConvertValueToModifier(int value)
{
    switch (value) {
    case kModifierCtrl:
        return "ctrl";
    case kModifierAlt:
        return "alt";
    case kModifierShift:
        return "shift";
    default:
        return "none";
    }
}

std::string Config::ConvertValueToKey(int value)
{
    switch (value) {
    case kButtonLeft:
        return "left";
    case kButtonMiddle:
        return "middle";
    case kButtonRight:
        return "right";
    // Any other code becomes "none", a word ConvertKeyToValue does not know, so reading it back
    // gives kBindingUnknown. For modifiers "none" is a valid word and does survive the round trip.
    default:
        return "none";
    }
}
