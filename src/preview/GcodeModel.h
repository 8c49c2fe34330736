#pragma once
// The preview's print-file data: one per process, owned by the scene.
#include "preview/GcodeParser.h"

class GcodeModel
{
public:
    GcodeModel() = default;
    ~GcodeModel() = default;
    GcodeModel(const GcodeModel &) = delete;
    GcodeModel &operator=(const GcodeModel &) = delete;

    // Forgets the layers; the next preview reads the file again.
    void ClearGCode()
    {
        parser.clear();
        reload = true;
    }

    bool reload = false; // the preview must (re)read the print file
    GcodeParser parser;
};
