#pragma once
#include <string>

// One material of the settings store; extruders refer to it by index.
class MaterialInfo
{
public:
    std::string name = "new filament";
    float diameter = 1.75f; // filament diameter, mm
    float density = 0.0f;
    float price = 0.0f;
    int red = 255;
    int green = 128;
    int blue = 0;
    float printtemp = 200.0f;        // print temperature, degrees Celsius
    float additional_value = 100.0f; // not saved; read by the print preview
};
