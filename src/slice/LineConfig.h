#pragma once
// One kind of printed path: its speed, line width and the name the print file
// gives it. A width of 0 marks a travel.
#include <string>

struct LineConfig
{
    int speed = 0;     // mm/s
    int lineWidth = 0; // micrometres
    std::string name;
};
