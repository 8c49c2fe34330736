#pragma once
// The build plate a print file declares, held against the plates a printer
// can have: a file may say anything, and the views draw what it says.

// The printer settings' limits of a plate side, mm.
constexpr float kPlateSideMin = 1.0f;
constexpr float kPlateSideMax = 100000.0f;

struct PlateSize
{
    float width = 0.0f;
    float depth = 0.0f;
    float height = 0.0f;
};

// Every side within the printer settings' limits.
bool printerCanHavePlate(const PlateSize &plate);

// The plate a read leaves, against the one the loader set before it: a plate
// no printer can have becomes `before` again. True when the file's plate was
// replaced so; a plate the file did not change (equal to `before`) is kept
// whatever it is.
bool replaceImpossiblePlate(PlateSize &read, const PlateSize &before);
